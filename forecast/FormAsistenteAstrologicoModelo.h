#pragma once
// The assistant window without widgets: the table and view chosen, the list
// lines, the editor texts, the selection that "Modificar" changes, and the
// three chart views. The window only copies values in and out.
#include <functional>
#include <string>
#include <vector>

#include "ComunData.h"
#include "RtlTypes.h"

namespace FormAsistenteAstrologicoModelo {

extern const std::vector<const char*> EtiquetasTabla;  // cbTabla, by position
const char* TablaDePosicion(int pos);                   // generic table of 2..7, else ""

constexpr const char* CaptionVerCarta = "Ver mi carta activa";
constexpr const char* CaptionPassword = "Ver Password Astrológico";
constexpr const char* CaptionPerfil = "Ver mi Perfil (Emociones/Acción)";
constexpr const char* CaptionVolver = "Volver al listado";

struct TEditor {
    std::string Orden, Nombre, Rige, Metal, Color, Glandula, Dignidad, Descripcion, Emociones;
    bool operator==(const TEditor&) const = default;
};

// Which controls show, from the layout rule.
struct TDisposicion {
    bool FiltroVisible = false;
    bool TablaHabilitada = true;
    bool NombreVisible = true;
    bool CamposPlaneta = true;  // Rige, Metal, Color, Glándula, Emociones
    bool DignidadVisible = false;
    bool AgregarVisible = true;
};

enum class TVista { Tabla, Carta, Password, Perfil };

// The view lines, from the chart data alone.
std::vector<std::string> LineasCarta(const InfoPlanetas& planetas);
std::vector<std::string> LineasPassword(const InfoPlanetas& planetas);
std::vector<std::string> LineasPerfil(const InfoPlanetas& planetas, const InfoCasas& casas,
                                      const TTablasOrbes& orbes);

class TAsistenteModelo {
public:
    // A plain message box, and the error box for the knowledge base's errors
    // and refused edits.
    std::function<void(const std::string&)> Mensaje;
    std::function<void(const std::string&)> Error;

    void SetDatos(const InfoPlanetas& planetas, const InfoCasas& casas, bool hayCarta,
                  const TTablasOrbes& orbes);
    // First show: planets table, planet filter "Sol", empty editor.
    void Crear();
    void CambiarTabla(int pos);
    void CambiarFiltro(int indice);  // -1: none chosen
    void ClickLinea(const std::string& s);
    void Modificar();
    void Agregar();
    void BotonVerCarta() { Vista(TVista::Carta); }
    void BotonPassword() { Vista(TVista::Password); }
    void BotonPerfil() { Vista(TVista::Perfil); }

    TEditor Editor;  // the window writes the edits here before each command
    int TablaPos() const { return tabla_; }
    int Filtro() const { return filtro_; }
    TVista VistaActiva() const { return vista_; }
    bool HayCarta() const { return hayCarta_; }
    const std::vector<std::string>& Lineas() const { return lineas_; }
    // Changes whenever the list is refilled, so the window refills only then.
    int VersionLineas() const { return versionLineas_; }
    TDisposicion Disposicion() const;
    std::string CaptionCarta() const { return vista_ == TVista::Carta ? CaptionVolver : CaptionVerCarta; }
    std::string CaptionPass() const { return vista_ == TVista::Password ? CaptionVolver : CaptionPassword; }
    std::string CaptionPerf() const { return vista_ == TVista::Perfil ? CaptionVolver : CaptionPerfil; }

    std::string ClavePlaneta, ClavePSPlaneta, ClavePSSigno, ClaveTabla, ClaveNombre;

private:
    void Vista(TVista v);
    void LimpiarEditor();
    void LlenarLista();
    void LlenarTabla();
    void ClickCarta(const std::string& s);
    void ClickPassword(const std::string& s);
    void ClickPerfil(const std::string& s);
    void MostrarPlanetaSigno(const std::string& planeta, const std::string& signo);
    bool Guardar();
    bool Avisar(const std::exception& e);

    InfoPlanetas planetas_;
    InfoCasas casas_;
    TTablasOrbes orbes_{};
    bool hayCarta_ = false;
    int tabla_ = 0;
    int filtro_ = 0;
    TVista vista_ = TVista::Tabla;
    std::vector<std::string> lineas_;
    int versionLineas_ = 0;
    bool compuesta_ = false;  // the selection is a rulership or occupancy line
};

}  // namespace FormAsistenteAstrologicoModelo
