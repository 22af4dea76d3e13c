/*
 * Finds the new and full moons of a month and casts their charts. The Moon's elongation from the
 * Sun, compared with the angle of the phase, gives a difference that is zero at the lunation;
 * BuscarLunaciones scans for those zeros and CalcularLunacion picks one and casts it. A day
 * without positions travels up as an empty optional. The scan runs on a continuous day count, and
 * the moments found are turned back into calendar values.
 */
#include "LunacionesGeo.h"

#include <cmath>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "JPLEngine.h"

namespace LunacionesGeo {

namespace {
// Both values are in days. In a quarter of a day the elongation grows by about 3 degrees, and 35
// days is more than one full lunation.
constexpr Extended kPaso = 0.25L;
constexpr Extended kMargen = 35;
}  // namespace

// The result lies on the circle from 0 to 360: a Moon at 10 and a Sun at 350 differ by -340, which
// becomes 20. Fewer than three entries means the engine gave no usable positions, and a day
// outside the files then gives an empty result.
std::optional<Extended> ElongacionEnDiaJuliano(double JD) {
    InfoPlanetas crudos, aparentes;
    Extended nodo = 0;
    JPLEngine::CalcularCuerposJPL(crudos, aparentes, nodo, JD);
    if (aparentes.size() >= 3)
        return CalcAstron::Normalizar360(aparentes[2].Longitud - aparentes[1].Longitud);
    // Days an installed file covers but cannot serve (a damaged record, a
    // file that no longer opens) come from the series, as in every other
    // tool; the engine has told the user once.
    if (!JPLEngine::Cubre(JD)) return std::nullopt;
    InfoPlanetas a(13);
    CalcAstron::CuerposAnaliticos(a, JD, CalcAstron::Oblicuidad(true, JD), 0x0006);
    return CalcAstron::Normalizar360(a[2].Longitud - a[1].Longitud);
}

// MesCubierto converts its moments in the same way; the two must agree, or the range check would
// test other days than the search reads.
std::optional<Extended> ElongacionEnMomento(Extended Momento) {
    TCartaData e;
    e.FechaHoraUT = static_cast<double>(Momento);
    e.ModoDeltaT = 1.0;
    return ElongacionEnDiaJuliano(CalcAstrol::DiaJulianoTT(e));
}

std::optional<Extended> DiferenciaConFase(Extended Momento, Extended Fase) {
    const auto e = ElongacionEnMomento(Momento);
    if (!e) return std::nullopt;
    return RevSolarGeo::DiferenciaAngular(Fase, *e);
}

std::optional<Extended> RefinarRaiz(Extended Fase, Extended A, Extended B) {
    return RetornosGeo::RefinarRaiz([&](Extended t) { return DiferenciaConFase(t, Fase); }, A, B);
}

Integer BuscarLunaciones(Integer Anio, Integer Mes, std::vector<double>& Momentos, Extended Fase,
                         const TProgresoRetorno& Progreso, Integer UltimoIndice) {
    Momentos.clear();
    double m0 = 0;
    if (Mes < 1 || Mes > 12 || !DateTimeRtl::TryEncodeDate(Anio, Mes, 1, m0)) return 0;
    const Extended desde = RevSolarGeo::AContinuo(m0);
    const Extended hasta = RevSolarGeo::AContinuo(DateTimeRtl::IncMonth(m0, 1));
    const Extended t0 = desde - kMargen;
    // Rounds a partial step up and leaves a whole number alone: a month of 30 days gives 100 /
    // 0.25 = 400 steps.
    const auto n =
        static_cast<Integer>(std::trunc((hasta - desde + 2 * kMargen) / kPaso + 0.999999L));
    std::vector<double> hallados;
    const bool completo = RetornosGeo::Escanear(
        [&](Extended t) { return DiferenciaConFase(t, Fase); }, t0, kPaso, n, t0 + n * kPaso,
        [&](Extended r) {
            // The month is half open, so a root exactly at its end belongs to the next month only.
            // An UltimoIndice of 7 allows eight entries.
            if (r >= desde && r < hasta && static_cast<Integer>(hallados.size()) <= UltimoIndice)
                hallados.push_back(RevSolarGeo::ACalendario(static_cast<double>(r)));
            return true;
        },
        Progreso);
    // An interrupted scan counts as nothing found, and Momentos stays empty instead of holding
    // part of the month.
    if (!completo) return 0;
    Momentos = hallados;
    return static_cast<Integer>(Momentos.size());
}

bool MesCubierto(Integer Anio, Integer Mes) {
    double m0 = 0;
    if (Mes < 1 || Mes > 12 || !DateTimeRtl::TryEncodeDate(Anio, Mes, 1, m0)) return false;
    const auto cubierto = [](Extended t) {
        TCartaData e;
        e.FechaHoraUT = static_cast<double>(t);
        e.ModoDeltaT = 1.0;
        return JPLEngine::Cubre(CalcAstrol::DiaJulianoTT(e));
    };
    // Only the two ends are tested. The extra step covers the last grid point, which rounding up
    // can push past the margin.
    return cubierto(RevSolarGeo::AContinuo(m0) - kMargen) &&
           cubierto(RevSolarGeo::AContinuo(DateTimeRtl::IncMonth(m0, 1)) + kMargen + kPaso);
}

void CalcularLunacion(Integer Anio, Integer Mes, Integer Fase, Integer Cual, double& Momento,
                      InfoCasas& Cuspides, InfoCasas& CirculoAR, double Latitud, double Longitud,
                      double /*Zona: the chart is cast in UT*/, const TProgresoRetorno& Progreso,
                      TCartaData& Carta) {
    Carta = TCartaData{};
    Momento = 0;
    Cuspides.clear();
    CirculoAR.clear();
    if (!JPLEngine::Activo() || (Fase != 0 && Fase != 1) || (Cual != 1 && Cual != 2)) return;
    if (Latitud == -999) Latitud = 0;
    if (Longitud == -999) Longitud = 0;
    std::vector<double> momentos;
    // Phase 1 searches for an elongation of 180 degrees, phase 0 for 0. A month with fewer
    // lunations than Cual returns with Momento still 0.
    const Integer n = BuscarLunaciones(Anio, Mes, momentos, Fase == 1 ? 180 : 0, Progreso, 7);
    if (n < Cual) return;
    CalcularCartaEnLugar(momentos[Cual - 1], Latitud, Longitud, Carta, Cuspides, CirculoAR);
    // Set last, so a moment other than 0 tells the caller that the chart was cast too.
    Momento = momentos[Cual - 1];
}

// Casts the given moment without checking that it is a lunation. Zona goes only into the ring, and
// a false answer leaves Anillo unchanged.
Boolean CalcularCartaLunacionParaRueda(TCartaData& Anillo, double Momento, double Latitud,
                                       double Longitud, double Zona) {
    if (!HistoricoTime::FechaValida(Momento)) return false;
    TCartaData c;
    InfoCasas cus, ar;
    CalcularCartaEnLugar(Momento, Latitud, Longitud, c, cus, ar);
    RetornosGeo::ArmarAnillo(Anillo, c, cus, ar, Zona);
    return true;
}

}  // namespace LunacionesGeo
