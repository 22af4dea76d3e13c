#pragma once
// What the files of the CalcAstrol unit share among themselves; not part of
// its interface.
#include "CalcAstrol.h"
#include "CalcAstron.h"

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
