#pragma once
// The rules of the agenda window without its widgets: modes and relations,
// captions and titles, the orb group, the date range, which filter boxes the
// focus marks, and the checks and arguments of a calculation.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AgendaBarrido.h"
#include "ComunData.h"
#include "FiltroAgenda.h"

namespace AgendaAstrologicaModelo {

// cmbProgresion.
enum TModo : int {
    mTransitoEcliptico = 0,
    mTransitoAscensional = 1,
    mDPDirecta = 2,
    mDPConversa = 3,
    mSecundaria = 4,
    mArcoSolar = 5,
};
enum TRelacion : int { rPlaPla = 0, rPlaCasa = 1, rCasaPla = 2 };

inline bool EsAscensional(int m) { return m == mTransitoAscensional; }
inline bool EsDP(int m) { return m == mDPDirecta || m == mDPConversa; }
inline bool EsSecundaria(int m) { return m == mSecundaria; }
inline bool EsArcoSolar(int m) { return m == mArcoSolar; }
inline bool EsTransito(int m) { return m == mTransitoEcliptico || m == mTransitoAscensional; }
inline bool EsDireccional(int m) { return EsDP(m) || EsSecundaria(m) || EsArcoSolar(m); }
// The sweep kind of a mode.
inline AgendaBarrido::TTipoBarrido TipoBarrido(int m) {
    if (EsDP(m)) return m == mDPConversa ? AgendaBarrido::tbDPConversa : AgendaBarrido::tbDPDirecta;
    if (EsSecundaria(m)) return AgendaBarrido::tbSecundaria;
    if (EsArcoSolar(m)) return AgendaBarrido::tbArcoSolar;
    return AgendaBarrido::tbTransito;
}
std::string CodigoDP(int m);  // "DPC" or "DPD"

extern const char* const NombresFoco[12];
extern const char* const NombresModo[6];
extern const char* const NombresRango[8];
extern const char* const CabecerasColumnas[8];  // column 0 is by mode

// The seven orb buttons, in the order the group shows them.
enum TOrbe : int { o0300 = 0, o0800, o1000, o30, o5908, o60, o0200, NumOrbes };
extern const char* const NombresBotonOrbe[NumOrbes];
Extended ValorOrbe(int boton);
std::string TextoOrbe(int boton);

struct TEstadoOrbes {
    std::array<bool, NumOrbes> Habilitado{};
    int Seleccion = o30;  // -1: none
};
// The value of the first selected button in the order 3', 2, 1, 59'08", 30', 10', 8'.
Extended OrbeDeGrupo(const TEstadoOrbes& e);
// foco 1..12, or 0 for none.
void AjustarOrbes(int modo, bool elegirOrbe, int foco, TEstadoOrbes& e);

std::array<std::string, 3> TitulosRelacion(int modo);
std::string CabeceraMovil(int modo, int relacion);
std::string TituloCalculo(int modo, int relacion);
// "" for no name.
std::string NombreArchivo(const std::string& persona, int modo);
std::string TituloVentana(const std::string& persona);

// Desde plus range button 0..7 (one month for -1).
double FinDeRango(double desde, int boton);

// Which host filter boxes the focus ticks and enables (index 1..12; vectors
// 0..12).
struct TMarcado {
    std::array<bool, 13> Planetas{}, Casas{}, Vectores{}, VectoresHabilitados{};
    bool PlanetasHabilitados = false, CasasHabilitadas = false;
};
TMarcado MarcadoDeFoco(const TCartaData& natal, const TTablasOrbes& orbes, int modo,
                       int relacion, int foco);

// Local birth date-time: the stored local date and time when after
// 1900-01-01, else universal time plus the zone.
double NacimientoLocal(const TCartaData& natal);

// Directional sweeps run on a window widened by 800 days each side, never
// before the birth day; "" when it fits, else the message.
std::string VentanaAmpliada(const TCartaData& natal, double desde, double hasta, double& inicio,
                            double& fin);
// The question when Desde falls before the birth day, "" otherwise.
std::string PreguntaAntesDeNacer(const TCartaData& natal, int modo, int relacion, double desde);

// What a calculation reads besides the window's own controls.
struct TEntradaCalculo {
    int Modo = 0, Relacion = 0, Foco = 1;
    TCartaData Natal;
    TFiltroAgenda Filtro{};
    TTablasOrbes Orbes{};
};
// The host's filter record once the focus has marked its boxes: the marked
// bodies, cusps and vectors replace the host's, its relation switches stay.
TFiltroAgenda FiltroMarcado(const TFiltroAgenda& host, const TMarcado& m);
// Whether the mode reads the event place (and brings the event panel up to date first).
bool PideLugar(int modo, int relacion);
// The moving points and targets, or the message that stops the calculation.
std::string MovilesYBlancos(const TEntradaCalculo& e, std::vector<Int32>& moviles,
                            AgendaBarrido::TArrBlancos& blancos);

// One calculation's sweep: its arguments, the range asked for (directional
// modes sweep the widened window and keep the range) and its source's place.
struct TBarridoAgenda {
    AgendaBarrido::TParametros Parametros;
    double Desde = 0, Hasta = 0;
    bool Direccional = false;
    double Latitud = 0, Longitud = 0;      // transits: the event place, east positive
    double NacimientoLocal = 0, Zona = 0;  // directional modes
};
// The window's calculation up to the sweep: the widened window, the moving
// points and targets, the orb of the group. "" and the sweep, or the message
// that stops the calculation. latitud, longitud: the event place.
std::string PrepararBarrido(const TEntradaCalculo& e, double desde, double hasta,
                            const TEstadoOrbes& orbes, double latitud, double longitud,
                            TBarridoAgenda& b);
// The sweep on the calculator's charts, its events cut to the range asked for.
AgendaBarrido::TResultadoBarrido BarrerAgenda(const TEntradaCalculo& e, const TBarridoAgenda& b,
                                              AgendaBarrido::TArrEventos& eventos);

std::string TextoResultado(std::size_t eventos, double segundos, bool incompleto);
std::string TextoResumen(int modo, int relacion, std::size_t eventos, double segundos);
std::string TextoLimite(const std::string& fecha);

// Grid texts of columns 2, 4, 6 without glyphs.
std::string TextoPosicion(Extended longitud);

}  // namespace AgendaAstrologicaModelo
