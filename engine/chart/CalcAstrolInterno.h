#pragma once
// What the files of the CalcAstrol unit share among themselves; not part of
// its interface.
#include <cstdint>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "Efemerides.h"

namespace CalcAstrol::Interno {

using CalcAstron::GradARad;
using CalcAstron::RadAGrad;

// Length of every finished body or cusp array (entry 0 empty).
constexpr int N = ComunData::LongitudArregloCarta;

// Raises ECalculoAstral for a value that is not a finite number.
void ExigirFinito(long double x);

// One more chart or chart set cast (CartasCalculadas).
void ContarCarta();

// Two ways of reading a date-time into a calendar date and a time of day.
enum class Decodificacion { Suelo, Calendario };

struct TFechaDecodificada {
    int anio = 0, mes = 0, dia = 0;
    Extended fraccion = 0;  // time of day, to the millisecond
};

// Raises for a value that is not a date of the years 1..9999: no chart is
// computed from it.
TFechaDecodificada Decodificar(double valor, Decodificacion modo);
// Julian day of a decoded date, with the explicit astronomical year when set.
Extended DiaJulianoDecodificado(const TFechaDecodificada& f, Int32 anioExplicito);
// The chart's RAMC: cusp 10 of its right-ascension circle when it has one.
Extended ArmcDeCarta(const TCartaData& c);
// The input of the chart of a moment at a place, in zone 0; the chart keeps
// the longitude west-positive.
TCartaData EntradaDeMomento(double fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                            double modoDeltaT);

// The input fields of a chart, read before anything is written (entrada and
// salida of a cast may be one record).
struct TEntrada {
    double FechaHoraUT, FechaLocal, HoraLocal, Latitud, Longitud, Zona, ModoDeltaT;
    Byte EsLMT;
    Int32 AnioExplicito;
    explicit TEntrada(const TCartaData& c)
        : FechaHoraUT(c.FechaHoraUT),
          FechaLocal(c.FechaLocal),
          HoraLocal(c.HoraLocal),
          Latitud(c.Latitud),
          Longitud(c.Longitud),
          Zona(c.Zona),
          ModoDeltaT(c.ModoDeltaT),
          EsLMT(c.EsLMT),
          AnioExplicito(c.AnioExplicito) {}
};

// The moment's time scales, obliquity, sidereal time and RAMC into salida, and
// both circles of cusps; the ephemeris chosen for the moment is returned.
// gemeloC: the floor-decoded moment rebuilt in the calendar convention.
Efemerides::TMomento MomentoYCasas(const TEntrada& e, TCartaData& salida, InfoCasas& casas,
                                   InfoCasas& casasAR, Decodificacion modo, bool gemeloC);

// The bodies' half of the finishing step (longitudes and signs, the Part of
// Fortune when unset) for the bodies of cuerpos; the cusps' half is
// idempotent, so a chart finished once needs only this part again.
void FinalizarCuerpos(InfoPlanetas& planetas, const InfoCasas& casas,
                      std::uint16_t cuerpos = 0x1FFE);
// The cusps' half: longitudes normalised, signs and rulers.
void FinalizarCuspides(InfoCasas& casas);
// The Part of Fortune from the Ascendant, the Moon and the Sun, then the
// house placement of the bodies of cuerpos (it reads both circles).
void ParteFortunaEn(InfoPlanetas& p, const InfoCasas& casas, const InfoCasas& casasAR,
                    TLatitud latitud, TOblicuidad oblicuidad, std::uint16_t cuerpos = 0x1FFE);

// A chart cast in part: the moment and both circles of cusps as the whole
// cast makes them, and of the bodies only those asked for.
struct TCartaParcial {
    TCartaData Datos;  // the moment's computed fields
    InfoPlanetas Planetas = InfoPlanetas(ComunData::LongitudArregloCarta);
    InfoCasas Casas = InfoCasas(ComunData::LongitudArregloCarta);
    InfoCasas CasasAR = InfoCasas(ComunData::LongitudArregloCarta);
    Efemerides::TMomento Momento;
    std::uint16_t Cuerpos = 0;  // the bodies 1..11 computed
};
// How far the bodies asked for are finished: their longitudes as the whole
// cast leaves them (the Part of Fortune's longitude included), or besides
// that the cusps finished, the Part of Fortune and the house placement.
enum class TAcabado { Longitudes, Ubicacion };
// The one routine of every light cast: the chart of entrada's input fields,
// with the bodies of mascara (bit n = body n, 1..12; the Part of Fortune
// reads the Sun and the Moon). A substitute that answers stands in for the
// analytic series; the series' values may be kept in calculados (never a
// file's). Raises where the whole cast would.
void CalcularCartaParcial(const TCartaData& entrada, std::uint16_t mascara, TAcabado acabado,
                          TCartaParcial& carta, const TSustitutoEfemeride* sustituto = nullptr,
                          TCuerposEfemeride* calculados = nullptr);

inline void Asegurar13(InfoPlanetas& a) {
    if (a.size() < N) a.resize(N);
}
inline void Asegurar13(InfoCasas& a) {
    if (a.size() < N) a.resize(N);
}

// Entries 1..12 of origen into destino (which keeps at least 13 entries).
template <class Arr>
void Copiar1a12(const Arr& origen, Arr& destino) {
    Asegurar13(destino);
    for (int i = 1; i < N && i < static_cast<int>(origen.size()); ++i) destino[i] = origen[i];
}

template <class Arr>
Arr Nuevo13Con(const Arr& origen) {
    Arr r(N);
    for (int i = 1; i < N && i < static_cast<int>(origen.size()); ++i) r[i] = origen[i];
    return r;
}

}  // namespace CalcAstrol::Interno
