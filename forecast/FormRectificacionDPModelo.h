#pragma once
// What the rectification window shows and does, without widgets: its texts,
// the event edits, candidate generation and filters, the consolidated list,
// groups, the result and the sweep. Operations return the text of the box the
// window shows (empty when none); a refused operation changes nothing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "DPPCBarrido.h"
#include "DPPCandidato.h"
#include "RectificacionDPSesion.h"

namespace FormRectificacionDP {

using DPPCandidato::TCandidatoArray;
using DPPCandidato::TCandidatoDP;
using DPPCandidato::TDPPCGrupo;
using DPPCBarrido::TResultadoBarridoDP;
using Fila = std::vector<std::string>;

constexpr const char* TextoMarqueAspecto = "Marque al menos un aspecto (pestania Eventos).";
constexpr const char* TextoEventoBloqueado =
    "Evento bloqueado (ya se analizo). Cargue la sesion guardada para modificar.";
constexpr Extended VentanaFuerzaBruta = 12;  // arc minutes

// Session strings as UTF-8: the bytes when they are UTF-8, else Windows-1252.
std::string TextoVisible(std::string_view bytes);
// "C" + n for a cusp; a body 1..12 by name, else "P" + n.
std::string NombrePunto(bool esPlaneta, Int32 indice);
// Degrees, minutes and seconds after normalising to [0, 360).
std::string GradosGMS(Extended grados);
std::string LineaCandidato(const TCandidatoDP& c);
std::string LineaGrupo(const TDPPCGrupo& g);
// "dd/mm/yyyy" split at its first two "/", a valid calendar date.
bool LeerFecha(std::string_view texto, double& fecha);
std::string TextoOrbe(Extended orbe);

// The filters of the analysis tab as the controls hold them.
struct TFiltroCandidatos {
    std::string OrbeMax;              // "Orbe max (arcmin):" text
    Int32 DirConv = 0;                // 0 both, 1 direct only, 2 converse only
    std::array<bool, 12> Cuspides{};  // C1..C12
    std::array<bool, 13> Aspectos{};  // by code
    std::array<bool, 12> Planetas{};  // bodies 1..12
};

class TRectificacionDPModelo {
public:
    explicit TRectificacionDPModelo(TRectifDPSesion* sesion) : Sesion(sesion) {}

    TRectifDPSesion* Sesion;  // not owned
    Int32 EditandoIndice = -1;
    TCandidatoArray Analisis;  // of the last generation
    std::vector<Int32> Vista;  // positions into Analisis, grid order
    std::vector<TResultadoBarridoDP> Barrido;
    Int32 ColumnaOrden = 6;
    bool Descendente = true;

    // Natal tab.
    std::string TextoNatal() const;
    void FijarClave(Int32 clave);
    // A text that is not a number keeps the factor.
    void FijarFactor(std::string_view texto);

    // Events.
    std::vector<Fila> FilasEventos() const;  // one empty row when there are none
    std::vector<std::string> ItemsEventos() const;
    std::string Agregar(std::string_view fechaTexto, std::string_view nombre);
    // On success fills the date and name for the edits.
    std::string Editar(Int32 fila, std::string& fechaTexto, std::string& nombre);
    void CancelarEdicion() { EditandoIndice = -1; }
    std::string Quitar(Int32 fila);

    // Orb: the edit's text (a non-number is 1.0) into OrbeGlobal.
    void FijarOrbe(std::string_view texto);
    // The analysis orb of an event in degrees: its own, else the global one,
    // else the edit's.
    Extended OrbeDeEvento(const RectificacionDPSesion::TRectifDPEvento& e,
                          std::string_view orbeEdit) const;

    // "Generar candidatos" for the event at position evento.
    std::string Generar(Int32 evento, const DPPlanetaCasa::TAspectosArray& aspectos,
                        bool filtrarMarr, bool inclAVeces, std::string_view orbeMaxTexto,
                        std::string_view orbeEdit);
    // The view: all analysis candidates, or the filtered ones; by |DARMC|.
    void LlenarVista(const TFiltroCandidatos* filtro);
    std::vector<Fila> FilasCandidatos() const;
    // A click in the first column of a grid row (1-based data rows).
    bool AlternarMarcado(Int32 filaVista);
    std::string Volcar();

    // Consolidated list.
    std::vector<std::string> ItemsConsolidado() const;
    void CopiarMarcas(const std::vector<bool>& marcas);
    void BorrarSeleccionadas(const std::vector<bool>& marcas);
    std::string FuerzaBruta();
    std::vector<std::string> ItemsGrupos() const;
    std::vector<std::string> ItemsMiembros(Int32 grupo) const;
    std::string AplicarInhabilitar(Int32 grupo, const std::vector<bool>& marcas);
    void BorrarMiembro(Int32 grupo, Int32 miembro);
    std::string MoverAGrupo(Int32 grupo, Int32 miembro, std::string_view destino);

    // Result.
    Extended ARMCRectificada(Int32 grupo) const;
    std::string CalcularResultado(Int32 grupo, std::string& texto, std::vector<Fila>& filas);

    // Sweep.
    std::string Barrer(const DPPlanetaCasa::TAspectosArray& aspectos, std::string_view pasoTexto,
                       bool inclAVeces, std::string& resumen);
    void OrdenarBarrido(Int32 columna);  // a header click
    std::vector<Fila> FilasBarrido() const;
    std::vector<std::string> EncabezadosBarrido() const;

private:
    bool GrupoValido(Int32 g) const;
};

// The information text when no host applies an hour.
std::string TextoHoraLista(double fechaHora);
std::string TextoHoraCandidata(double fechaHora);

}  // namespace FormRectificacionDP
