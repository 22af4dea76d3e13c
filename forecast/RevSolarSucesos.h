#pragma once
// The events of a solar-return year: transits over the return's cusps, and
// the natal points whose own directions or progressions are active in the
// year (their "support"). Plain C++ on the agenda sweep.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AgendaBarrido.h"
#include "ComunData.h"

namespace RevSolarSucesos {

using AgendaBarrido::TArrEventos;
using AgendaBarrido::TProgresoAgenda;

// One active progression of a natal point.
struct TRevSolarProgresionEvento {
    Int32 Tipo = 0;  // AgendaBarrido::tbDPDirecta .. tbArcoSolar
    double Inicio = 0;
    double Partil = 0;
    double Fin = 0;
};
using TRevSolarProgresionEventos = std::vector<TRevSolarProgresionEvento>;

// Direct direction, converse direction, secondary progression, solar arc.
using TBanderasRespaldo = std::array<bool, 4>;

// Index 1..12 (entry 0 empty).
extern const std::array<const char*, 13> NombresPlanetasRS;
// Index 0..12, 15 degrees each.
extern const std::array<const char*, 13> NombresVectoresRS;
// Index 1..4 by progression kind (entry 0 empty).
extern const std::array<const char*, 5> NombresProgresiones;
extern const std::array<const char*, 5> AbreviaturasProgresiones;

// Transits of Planetas over the 12 cusps of the return, Desde .. Desde + Dias.
// Body 12 is left out: a transit chart holds it still, which would make
// year-long events of nothing.
AgendaBarrido::TResultadoBarrido BarrerTransitosCuspidesRS(
    const TCartaData& CartaRS, const InfoCasas& CuspidesRS, const std::vector<Int32>& Planetas,
    double Desde, Integer Dias, const TProgresoAgenda& Progreso, TArrEventos& Eventos);

// The active progressions of natal body or cusp Indice (1..12) in [Desde, Hasta].
bool CalcularRespaldo(const TCartaData& CartaNatal, Integer Indice, bool EsCasa,
                      TRevSolarProgresionEventos& Lista, TBanderasRespaldo& Banderas,
                      double Desde, double Hasta);
bool RespaldoDePlaneta(const TCartaData& CartaNatal, Integer Indice, TBanderasRespaldo& Banderas,
                       double Desde, double Hasta);
bool RespaldoDeCuspide(const TCartaData& CartaNatal, Integer Indice, TBanderasRespaldo& Banderas,
                       double Desde, double Hasta);
void ListarRespaldoPlaneta(const TCartaData& CartaNatal, Integer Indice,
                           TRevSolarProgresionEventos& Lista, double Desde, double Hasta);

// A natal body or cusp whose support is asked for, and what was found.
struct TPuntoRespaldo {
    Integer Indice = 0;
    bool EsCasa = false;
};
struct TRespaldoPunto {
    TRevSolarProgresionEventos Lista;
    TBanderasRespaldo Banderas{};
    bool Hay = false;
    bool Hecho = false;  // false: stopped before this point was done
};
// (points done, in order; of them, those with support; their records) ->
// false to stop.
using TProgresoRespaldo =
    std::function<bool(Integer Hechos, Integer ConRespaldo, Integer Registros)>;

// CalcularRespaldo of every point, the same lists as one after another, the
// sweeps shared out among Hilos threads (0: the cores this process may use).
// Progreso runs on the calling thread, at least every 50 ms; after a stop
// only the points done before the first one left undone count as done.
std::vector<TRespaldoPunto> CalcularRespaldos(const TCartaData& CartaNatal,
                                              const std::vector<TPuntoRespaldo>& Puntos,
                                              double Desde, double Hasta,
                                              const TProgresoRespaldo& Progreso = {},
                                              unsigned Hilos = 0);

// Closed intervals [A1, A2] and [B1, B2] overlap, touching ends included.
bool IntervalosSolapan(double A1, double A2, double B1, double B2);

// The natal body rules the sign on natal cusp Casa, or stands in house Casa.
bool RigeUOcupa(const TCartaData& CartaNatal, Integer Planeta, Integer Casa);

// "HH:MM:SS.mmm", with "Nd " in front from one day up.
std::string TextoDuracion(double Dias);

// ---- The events grid and its spreadsheet ------------------------------------

constexpr int ColumnasSucesos = 9;
extern const std::array<const char*, ColumnasSucesos> TitulosSucesos;
extern const std::array<int, ColumnasSucesos> AnchosSucesos;
extern const std::array<const char*, 13> NombresMeses;  // "Todos", "Enero" .. "Diciembre"

// What the window's filters hold; Hoy is the computer's local date-time now.
struct TFiltroSucesos {
    std::array<bool, 13> Marcados{};  // bodies 1..12 checked
    bool SoloRelacionNatal = false;
    Integer Mes = 0;  // 0 every month, else 1..12
    bool SoloHoy = false;
    double Hoy = 0;
};

struct TFilaSuceso {
    std::array<std::string, ColumnasSucesos> Celdas;
    Int32 Planeta = 0;
    Int32 Signo = -1;  // 0..11 of the exact position
};

// The support of every natal body 1..12, and whether it has been computed.
struct TRespaldos {
    std::array<TRevSolarProgresionEventos, 13> Lista;
    std::array<bool, 13> Hecho{};
};

// The events shown, in list order. ZonaRS: the zone every time is shown in;
// Desde: the return's moment (its year and the next one are the months').
std::vector<TFilaSuceso> FilasSucesos(const TArrEventos& Eventos, const std::vector<bool>& RigeOcupa,
                                      const TRespaldos& Respaldos, const TFiltroSucesos& Filtro,
                                      double ZonaRS, double Desde);
// The calendar year of a date-time, 0 when it has none.
int AnioDe(double Fecha);
// "Sucesos: r de n".
std::string TextoConteo(std::size_t Mostrados, std::size_t Total);

// The kinds present in a support list, by name, joined by ", ".
std::string TiposPresentes(const TRevSolarProgresionEventos& Lista);
// The support check's closing message.
std::string TextoVerificacion(Integer Planetas, const std::string& Informe, double Segundos);

// Latitude and (west positive) longitude as degrees, minutes, seconds and
// hemisphere, for the spreadsheet's header.
std::string TextoLatitud(double Latitud);
std::string TextoLongitud(double Longitud);
// Rows 1..4 of the spreadsheet (the title row first).
std::array<std::string, 4> EncabezadoHoja(const TPersona& Persona, const TCartaData& CartaNatal,
                                          double Desde);

// The workbook: one sheet "Sucesos del año", the header in A1..A4 (A1 bold
// 14), the grid (header row first, bold) from row 6, every cell a string.
// Replaces Archivo whole or leaves it as it was; false with the reason.
bool EscribirXlsx(const std::string& Archivo, const std::array<std::string, 4>& Encabezado,
                  const std::vector<std::vector<std::string>>& Grilla, std::string& Error);

}  // namespace RevSolarSucesos
