/*
 * Finds the moments when a transiting body's quadrant position meets a target position inside a
 * time window, and prepares the window's inputs and result rows. Targets come from a natal chart
 * or a solar return. The search samples the window hourly, looks for a change of sign between
 * neighbouring samples, bisects that hour and accepts the result if the exact residual is small.
 * The engine variant decides many midpoints from interpolated ephemeris values to save full
 * calculations. Dates are compared on a continuous scale and turned back to calendar form when
 * stored.
 */
#include "PrediccionVentanaTA.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "Biseccion.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "Paralelo.h"
#include "RevSolarGeo.h"

namespace PrediccionVentanaTA {

namespace {

// Indexed by body number, 1 to 12; slot 0 is blank so that no offset is needed.
constexpr std::array<const char*, 13> kNombres = {
    "",       "Sol",     "Luna",    "Mercurio", "Venus",  "Marte",  "Jupiter",
    "Saturno", "Urano",  "Neptuno", "Pluton",   "Nodo",   "Fortuna"};

// Dates from callers pass through here before they are subtracted or compared; NormalizarFechaHora
// is the way back.
double AContinuo(double calendario) { return RevSolarGeo::AContinuo(calendario); }

// The engine's body-only positions; false, and zeros, when the moment cannot
// be cast or a value is not a finite number.
bool PosicionesMotor(TPosicionesTA& Posiciones, double Momento, double Latitud,
                     double LongitudEste, double ModoDeltaT, std::uint16_t Mascara,
                     CalcAstrol::TCuerposEfemeride* Calculados = nullptr,
                     const CalcAstrol::TSustitutoEfemeride* Sustituto = nullptr) {
    bool ok = CalcAstrol::PosicionesCuadranteEnFecha(
        CalcAstrol::TFechaUT(Momento), CalcAstrol::TLatitud(Latitud),
        CalcAstrol::TLongitudEste(LongitudEste), CalcAstrol::TModoDeltaT(ModoDeltaT), Mascara,
        Posiciones, Calculados, Sustituto);
    // All twelve slots are checked whatever Mascara asks for, so one non-finite value rejects the
    // whole moment.
    for (int n = 1; ok && n <= 12; ++n)
        if (!std::isfinite(static_cast<double>(Posiciones[n]))) ok = false;
    if (!ok) Posiciones.fill(0);
    return ok;
}

// The bodies a filter follows (0: all twelve), bit n = body n.
std::uint16_t MascaraDeFiltro(int FiltroPlaneta) {
    // Filter 3 gives 1 << 3 = 8. A filter outside 0..12 gives an empty mask, and Buscar returns
    // before taking a sample with it.
    if (FiltroPlaneta == 0) return TodosLosCuerpos;
    return FiltroPlaneta >= 1 && FiltroPlaneta <= 12
               ? static_cast<std::uint16_t>(1u << FiltroPlaneta)
               : 0;
}

}  // namespace

// Same order as the cells of FilaCruce and the Columna numbers of OrdenarCruces: 0 body, 1 target,
// otherwise the moment.
const std::array<const char*, 3> Encabezados = {"Planeta transito", "Punto objetivo",
                                                "Fecha y hora exacta (UTC)"};

// Casts a complete chart and copies its twelve quadrant positions, where PosicionesCuerposTA
// computes the masked bodies alone. Ok turns true after the last value has passed, so a caller
// that sees false finds zeros.
void PosicionesTA(TPosicionesTA& Posiciones, bool& Ok, double Momento, double Latitud,
                  double LongitudEste, double ModoDeltaT) {
    Posiciones.fill(0);
    Ok = false;
    TCartaData carta;
    if (!CalcAstrol::CalcularCartaEnRegistro(CalcAstrol::TFechaUT(Momento),
                                             CalcAstrol::TLatitud(Latitud),
                                             CalcAstrol::TLongitudEste(LongitudEste),
                                             CalcAstrol::TModoDeltaT(ModoDeltaT), carta))
        return;
    for (int n = 1; n <= 12; ++n) {
        const Extended v = carta.Planetas[n].PosicionCuadrante;
        // A value that is not a number would steer the bisection anywhere.
        if (!std::isfinite(static_cast<double>(v))) {
            Posiciones.fill(0);
            return;
        }
        Posiciones[n] = v;
    }
    Ok = true;
}

// A plain subtraction, with no wrapping at the end of the circle. A moment that cannot be
// calculated gives 0, the same as an exact meeting, so the result alone does not prove a crossing.
Extended DiferenciaCruce(const TPosicionesTA& Objetivos, int Planeta, int Punto, double t,
                         const TCalcularPosicionesTA& Calcular, double Latitud,
                         double LongitudEste, double ModoDeltaT) {
    TPosicionesTA pos{};
    bool ok = false;
    Calcular(pos, ok, t, Latitud, LongitudEste, ModoDeltaT);
    if (!ok) return 0;
    return pos[Planeta] - Objetivos[Punto];
}

namespace {

// Halves [a, b] down to a second; fa is the difference at a. The value at b
// is not needed: the sign at a decides every halving.
template <class F>
double Bisecar(double a, double b, Extended fa, const F& diferencia) {
    return Biseccion::RaizPorSigno(a, b, fa, diferencia, Biseccion::HastaSegundos(1.0));
}

}  // namespace

// Expects a and b to enclose a sign change and does not check it. The difference at a is
// calculated first because its sign steers every halving.
double BisecarCruce(const TPosicionesTA& Objetivos, int Planeta, int Punto, double a, double b,
                    const TCalcularPosicionesTA& Calcular, double Latitud, double LongitudEste,
                    double ModoDeltaT) {
    auto diferencia = [&](double t) {
        return DiferenciaCruce(Objetivos, Planeta, Punto, t, Calcular, Latitud, LongitudEste,
                               ModoDeltaT);
    };
    return Bisecar(a, b, diferencia(a), diferencia);
}

void PosicionesCuerposTA(TPosicionesTA& Posiciones, bool& Ok, double Momento, double Latitud,
                         double LongitudEste, double ModoDeltaT, std::uint16_t Mascara) {
    Ok = PosicionesMotor(Posiciones, Momento, Latitud, LongitudEste, ModoDeltaT, Mascara);
}

void BuscarCruces(const TPosicionesTA& Objetivos, const TCalcularPosicionesTA& Calcular,
                  TPrediccionCruceArray& Cruces, double Desde, double Hasta, double Latitud,
                  double LongitudEste, double ModoDeltaT, int FiltroPlaneta, int FiltroPunto) {
    // Adapts a calculator that knows no masks: the mask is dropped and Calcular does its full work
    // on each call. Capturing it by reference is enough, since the search ends before this
    // function returns.
    const TCalcularCuerposTA todos = [&Calcular](TPosicionesTA& p, bool& ok, double t, double lat,
                                                 double lon, double dt, std::uint16_t) {
        Calcular(p, ok, t, lat, lon, dt);
    };
    BuscarCruces(Objetivos, todos, Cruces, Desde, Hasta, Latitud, LongitudEste, ModoDeltaT,
                 FiltroPlaneta, FiltroPunto);
}

namespace {

// One hourly sample: the positions, and what the series gave each body.
struct TMuestra {
    double t = 0;
    TPosicionesTA Pos{};
    bool Ok = false;
    // Filled by the engine's sampler. With a caller's calculator it keeps its defaults, and is not
    // read because that source sets no Aproximada.
    CalcAstrol::TCuerposEfemeride Efem;
};

// The bodies' series values near a step, as cubics in the Julian day through
// four hourly samples. Between samples they are within about 1e-9 degree of
// the series (the Moon's fourth derivative over an hour); a fifth sample
// predicted worse than Holgura means a seam in the theory or a failed value,
// and nothing is interpolated.
class TInterpolacion {
public:
    // In degrees, a hundred times smaller than kMargenDecision, so an interpolation that passes
    // the control leaves room before a sign could be misjudged.
    static constexpr Extended Holgura = 1e-6L;

    // The samples around step i (between i-1 and i) of 0..n, for the bodies of
    // cuerpos (bits 1..11).
    bool Preparar(const std::function<const TMuestra&(long)>& M, long i, long n,
                  std::uint16_t cuerpos) {
        cuerpos_ = cuerpos;
        // The step lies in the middle of the four samples: for i = 10 they are 8, 9, 10 and 11.
        // Step 1 and step n lack a neighbour on one side and return false, so their bisections use
        // exact values.
        long k0 = i - 2;
        if (k0 < 0 || i + 1 > n) return false;
        // The control sample is the one before the four, or the one after them when the window
        // starts there: i = 10 uses 7, i = 2 uses 4. With neither available the cubic cannot be
        // checked and is refused.
        const long control = k0 - 1 >= 0 ? k0 - 1 : (i + 2 <= n ? i + 2 : -1);
        if (control < 0) return false;
        // A sample serves if its calculation succeeded, it holds series values for each body asked
        // for, and its Julian day was set.
        auto apta = [&](const TMuestra& m) {
            return m.Ok && (m.Efem.Cuerpos & cuerpos) == cuerpos && m.Efem.DiaJuliano != 0;
        };
        for (int j = 0; j < 4; ++j) {
            const TMuestra& m = M(k0 + j);
            if (!apta(m)) return false;
            x_[j] = m.Efem.DiaJuliano;
            for (int b = 1; b <= 11; ++b)
                if (cuerpos & (1u << b)) {
                    lon_[b][j] = m.Efem.Longitud[b];
                    lat_[b][j] = m.Efem.Latitud[b];
                }
        }
        // Evaluar divides by the differences between these days, so they must be strictly
        // increasing; the negated test also refuses a NaN.
        for (int j = 1; j < 4; ++j)
            if (!(x_[j] > x_[j - 1])) return false;
        // Brings the longitudes to the same turn as the first one: 359.8 followed by 0.3 becomes
        // 359.8 and 360.3. Without this the cubic would be fitted through a false jump of almost a
        // full circle.
        for (int b = 1; b <= 11; ++b)
            if (cuerpos & (1u << b))
                for (int j = 1; j < 4; ++j) lon_[b][j] = Desenvolver(lon_[b][j], lon_[b][0]);
        const TMuestra& c = M(control);
        if (!apta(c)) return false;
        for (int b = 1; b <= 11; ++b)
            if (cuerpos & (1u << b)) {
                const Extended lon = Desenvolver(c.Efem.Longitud[b], lon_[b][0]);
                // Written as "not within Holgura" rather than "greater than", so that a NaN on
                // either side also refuses the interpolation.
                if (!(std::fabs(Evaluar(lon_[b], c.Efem.DiaJuliano) - lon) <= Holgura) ||
                    !(std::fabs(Evaluar(lat_[b], c.Efem.DiaJuliano) - c.Efem.Latitud[b]) <=
                      Holgura))
                    return false;
            }
        return true;
    }

    // Writes the longitude and latitude of the requested bodies, all of which must have been in
    // the last successful Preparar. It does not check that jd lies within the sampled hours; the
    // bisection keeps it there.
    bool Dar(double jd, std::uint16_t cuerpos, CalcAstrol::TCuerposEfemeride& v) const {
        if ((cuerpos & cuerpos_) != cuerpos) return false;
        for (int b = 1; b <= 11; ++b)
            if (cuerpos & (1u << b)) {
                // The unwrapped cubic may leave 0..360, and fmod keeps the sign: 360.3 becomes
                // 0.3, while -0.2 stays negative and needs the turn added to give 359.8.
                Extended lon = std::fmod(Evaluar(lon_[b], jd), 360.0L);
                if (lon < 0) lon += 360;
                v.Longitud[b] = lon;
                v.Latitud[b] = Evaluar(lat_[b], jd);
            }
        return true;
    }

private:
    std::uint16_t cuerpos_ = 0;
    double x_[4] = {};
    Extended lon_[12][4] = {}, lat_[12][4] = {};

    static Extended Desenvolver(Extended v, Extended ref) {
        while (v - ref > 180) v -= 360;
        while (v - ref < -180) v += 360;
        return v;
    }
    // Lagrange form: each sample's value is weighted by a product that is 1 on its own day and 0
    // on the other three, so the cubic passes through all four samples.
    Extended Evaluar(const Extended (&y)[4], double jd) const {
        Extended r = 0;
        for (int j = 0; j < 4; ++j) {
            Extended l = 1;
            for (int k = 0; k < 4; ++k)
                if (k != j)
                    l *= (static_cast<Extended>(jd) - x_[k]) /
                         (static_cast<Extended>(x_[j]) - x_[k]);
            r += l * y[j];
        }
        return r;
    }
};

// What a search reads: the samples, a body's exact value, and (optionally) a
// body's value from interpolated series values, within a hair of the exact.
struct TFuenteBusqueda {
    std::function<void(TMuestra&)> Muestra;
    std::function<Extended(int p, double t, bool& ok)> Exacta;
    // May be empty; the search then relies on Exacta alone and does not prepare any cubic.
    std::function<bool(int p, double t, const TInterpolacion&, Extended& v)> Aproximada;
};

// Interpolated values decide a midpoint only when the difference to the
// target is clearly away from zero: the series error times any sensible
// growth through the house circle stays far below it, so the sign is the
// one the full computation would give.
constexpr Extended kMargenDecision = 1e-4L;

// The Part of Fortune has no ephemeris of its own: it is derived from the Sun and Moon, so their
// series values are the ones needed. Any other body needs just its own bit.
std::uint16_t CuerposDeSerie(int p) {
    return p == ComunData::cParteFortuna
               ? static_cast<std::uint16_t>((1u << ComunData::cSol) | (1u << ComunData::cLuna))
               : static_cast<std::uint16_t>(1u << p);
}

// Shared by the public searches, which differ in the source F. Returns false only when Progreso
// asks to stop, and Cruces then keeps what was gathered so far; an empty window or a filter out of
// range returns true with no crossings. Two crossings of the same target within one hour leave the
// sign unchanged and go unnoticed.
bool Buscar(const TPosicionesTA& Objetivos, const TFuenteBusqueda& F, TPrediccionCruceArray& Cruces,
            double Desde, double Hasta, int FiltroPlaneta, int FiltroPunto,
            const TProgresoTA& Progreso, unsigned Hilos) {
    Cruces.clear();
    const double desde = AContinuo(Desde);
    const double hasta = AContinuo(Hasta);
    if (!(desde < hasta)) return true;
    // Rounds the hours up, with a small allowance for rounding error: 24 hours give 24 steps, not
    // 25, and 24.5 hours give 25. The limit below keeps the count within a long.
    const double nReal = std::floor((hasta - desde) * 24 + 0.999999);
    if (!(nReal >= 1) || nReal > 1e7) return true;
    const long n = static_cast<long>(nReal);

    const int p0 = FiltroPlaneta == 0 ? 1 : FiltroPlaneta;
    const int p1 = FiltroPlaneta == 0 ? 12 : FiltroPlaneta;
    const int q0 = FiltroPunto == 0 ? 1 : FiltroPunto;
    const int q1 = FiltroPunto == 0 ? 12 : FiltroPunto;
    if (p0 < 1 || p1 > 12 || q0 < 1 || q1 > 12) return true;

    // Samples 0..n on a ring wide enough for a day and its neighbours.
    constexpr long kAnillo = 64;
    // A day's bisections read at most from sample k0 - 2 (the control of its first step) to k0 +
    // 26, 29 in a row, so 64 slots never put two samples in use on the same place.
    std::vector<TMuestra> anillo(kAnillo);
    auto M = [&](long k) -> TMuestra& { return anillo[static_cast<std::size_t>(k % kAnillo)]; };
    const std::function<const TMuestra&(long)> muestra = [&](long k) -> const TMuestra& {
        return M(k);
    };
    long calculadas = -1;
    // Extends the samples up to hastaK, clamped to n, and does nothing for those already taken.
    // Calls must go forward in time, because older slots are reused.
    auto calcularHasta = [&](long hastaK) {
        hastaK = std::min(hastaK, n);
        const long desdeK = calculadas + 1;
        if (hastaK < desdeK) return;
        for (long k = desdeK; k <= hastaK; ++k) {
            // Clears the slot first, since it may still hold the series values of an older sample.
            M(k) = TMuestra{};
            // Taken from the index instead of adding hours up, so rounding does not accumulate;
            // the last step may be shorter because its end is held at hasta.
            double t = desde + static_cast<double>(k) / 24;
            if (t > hasta) t = hasta;
            M(k).t = t;
        }
        // Each index writes a different slot, so the samples can be calculated at the same time
        // without a lock. F.Muestra must therefore tolerate concurrent calls.
        Paralelo::ParaCada(static_cast<std::size_t>(hastaK - desdeK + 1), Hilos,
                           [&](std::size_t i) { F.Muestra(M(desdeK + static_cast<long>(i))); });
        calculadas = hastaK;
    };

    // The bisections of one body in one step, against each target in turn;
    // the body's values are remembered (they begin at the same midpoints).
    struct TTarea {
        long k = 0;
        int p = 0;
        TPrediccionCruceArray Cruces;
    };
    auto bisecar = [&](TTarea& tarea) {
        const TMuestra& a = M(tarea.k - 1);
        const TMuestra& b = M(tarea.k);
        const int p = tarea.p;
        struct TValor {
            double t;
            Extended v;
            bool ok;
        };
        // Kept apart so that an interpolated value cannot be returned where an exact one is asked
        // for. Comparing t for equality is enough: bisections from the same two ends produce
        // identical midpoints until their signs differ. Failed moments are remembered too and are
        // not calculated again.
        std::vector<TValor> exactos, aproximados;
        auto exacta = [&](double t, bool& ok) -> Extended {
            for (const TValor& x : exactos)
                if (x.t == t) {
                    ok = x.ok;
                    return x.v;
                }
            ok = false;
            const Extended v = F.Exacta(p, t, ok);
            exactos.push_back({t, v, ok});
            return v;
        };
        TInterpolacion interp;
        const bool conSerie =
            F.Aproximada && interp.Preparar(muestra, tarea.k, n, CuerposDeSerie(p));
        auto aproximada = [&](double t, Extended& v) -> bool {
            for (const TValor& x : aproximados)
                if (x.t == t) {
                    v = x.v;
                    return x.ok;
                }
            const bool ok = F.Aproximada(p, t, interp, v);
            aproximados.push_back({t, v, ok});
            return ok;
        };
        for (int q = q0; q <= q1; ++q) {
            const Extended d1 = a.Pos[p] - Objetivos[q];
            const Extended d2 = b.Pos[p] - Objetivos[q];
            // The task exists because at least one target changes sign here; the others are
            // skipped. A product of 0 stays in, so a sample lying exactly on the target is not
            // lost.
            if (d1 * d2 > 0) continue;
            // As BisecarCruce, the value at a known from the sample; a moment
            // that fails counts as difference 0.
            const double tc = Bisecar(a.t, b.t, d1, [&](double m) -> Extended {
                Extended v = 0;
                // With a target at 15.2, an interpolated 15.3 settles the sign at once, but
                // 15.20005 is closer than the margin and goes on to the full calculation.
                if (conSerie && aproximada(m, v) &&
                    std::fabs(v - Objetivos[q]) > kMargenDecision)
                    return v - Objetivos[q];
                bool ok = false;
                v = exacta(m, ok);
                return ok ? v - Objetivos[q] : 0;
            });
            bool okFin = false;
            // Acceptance rests on the full calculation at the final moment, even if interpolated
            // values decided every halving.
            const Extended fin = exacta(tc, okFin);
            // A jump (a quadrant re-chosen near an angle) also changes sign;
            // only a real meeting leaves a small residual.
            if (okFin && std::fabs(fin - Objetivos[q]) < Aceptacion)
                tarea.Cruces.push_back({p, q, HistoricoTime::NormalizarFechaHora(tc)});
        }
    };

    // A day at a time: its samples (and one beyond, for the cubics), then its
    // bisections, each on any core; the crossings are gathered in the order
    // of a plain scan (step, body, target) and progress is told between days.
    constexpr long kDia = 24;
    std::vector<TTarea> tareas;
    for (long k0 = 0; k0 < n; k0 += kDia) {
        const long cuenta = std::min(kDia, n - k0);
        // The extra samples must exist before the bisections start, because the cubic of the day's
        // last step reads the sample after it. At the end of the window calcularHasta stops at n.
        calcularHasta(k0 + cuenta + (F.Aproximada ? 2 : 0));
        tareas.clear();
        for (long k = k0 + 1; k <= k0 + cuenta; ++k) {
            const TMuestra& a = M(k - 1);
            const TMuestra& b = M(k);
            // A failed sample holds no usable sign, so both steps that touch it are passed over.
            if (!a.Ok || !b.Ok) continue;
            for (int p = p0; p <= p1; ++p)
                for (int q = q0; q <= q1; ++q)
                    if ((a.Pos[p] - Objetivos[q]) * (b.Pos[p] - Objetivos[q]) <= 0) {
                        // One task per body and step is enough, hence the break: bisecar goes
                        // through all the targets itself and shares the remembered values among
                        // them.
                        tareas.push_back({k, p, {}});
                        break;
                    }
        }
        // While the tasks run the ring is only read and each task writes its own list, so no lock
        // is needed. Joining the lists in task order makes the result independent of the number of
        // threads.
        Paralelo::ParaCada(tareas.size(), Hilos, [&](std::size_t j) { bisecar(tareas[j]); });
        for (const TTarea& t : tareas) Cruces.insert(Cruces.end(), t.Cruces.begin(), t.Cruces.end());
        const long k = k0 + cuenta;
        // A last part-day shorter than 24 steps makes no call, so the reported fraction need not
        // reach 1; the return value marks the end.
        if (Progreso && k % 24 == 0 &&
            !Progreso(static_cast<double>(k) / static_cast<double>(n), Cruces.size()))
            return false;
    }
    return true;
}

}  // namespace

bool BuscarCruces(const TPosicionesTA& Objetivos, const TCalcularCuerposTA& Calcular,
                  TPrediccionCruceArray& Cruces, double Desde, double Hasta, double Latitud,
                  double LongitudEste, double ModoDeltaT, int FiltroPlaneta, int FiltroPunto,
                  const TProgresoTA& Progreso, unsigned Hilos) {
    // Hourly samples ask for the bodies of the filter, while a bisection asks for its single body.
    // Calcular may be entered from several threads at once, depending on Hilos.
    const std::uint16_t muestra = MascaraDeFiltro(FiltroPlaneta);
    TFuenteBusqueda f;
    f.Muestra = [&](TMuestra& m) {
        Calcular(m.Pos, m.Ok, m.t, Latitud, LongitudEste, ModoDeltaT, muestra);
    };
    f.Exacta = [&](int p, double t, bool& ok) -> Extended {
        TPosicionesTA pos{};
        ok = false;
        Calcular(pos, ok, t, Latitud, LongitudEste, ModoDeltaT, static_cast<std::uint16_t>(1u << p));
        return pos[p];
    };
    return Buscar(Objetivos, f, Cruces, Desde, Hasta, FiltroPlaneta, FiltroPunto, Progreso, Hilos);
}

bool BuscarCrucesMotor(const TPosicionesTA& Objetivos, TPrediccionCruceArray& Cruces,
                       double Desde, double Hasta, double Latitud, double LongitudEste,
                       double ModoDeltaT, int FiltroPlaneta, int FiltroPunto,
                       const TProgresoTA& Progreso, unsigned Hilos) {
    const std::uint16_t muestra = MascaraDeFiltro(FiltroPlaneta);
    TFuenteBusqueda f;
    // Also keeps the series values behind the positions, which TInterpolacion later uses as its
    // nodes.
    f.Muestra = [&](TMuestra& m) {
        m.Ok = PosicionesMotor(m.Pos, m.t, Latitud, LongitudEste, ModoDeltaT, muestra, &m.Efem);
    };
    f.Exacta = [&](int p, double t, bool& ok) -> Extended {
        TPosicionesTA pos{};
        PosicionesCuerposTA(pos, ok, t, Latitud, LongitudEste, ModoDeltaT,
                            static_cast<std::uint16_t>(1u << p));
        return pos[p];
    };
    // Repeats the engine's calculation for one body with interpolated longitudes and latitudes in
    // place of the series. The house geometry still belongs to the moment t, so what is
    // approximated is the ephemeris and not the quadrant position itself.
    f.Aproximada = [&](int p, double t, const TInterpolacion& interp, Extended& v) -> bool {
        TPosicionesTA pos{};
        const CalcAstrol::TSustitutoEfemeride dar =
            [&interp](double jd, std::uint16_t cuerpos, CalcAstrol::TCuerposEfemeride& valores) {
                // Its samples are the series' values.
                return !valores.Archivo && interp.Dar(jd, cuerpos, valores);
            };
        const bool ok = PosicionesMotor(pos, t, Latitud, LongitudEste, ModoDeltaT,
                                        static_cast<std::uint16_t>(1u << p), nullptr, &dar);
        v = pos[p];
        return ok;
    };
    return Buscar(Objetivos, f, Cruces, Desde, Hasta, FiltroPlaneta, FiltroPunto, Progreso, Hilos);
}

// ---- The window's rules ----------------------------------------------------

std::string NombreCuerpo(int n) { return n >= 1 && n <= 12 ? kNombres[n] : ""; }

// Slots 1 to 12 are read, so a chart with fewer than 13 entries gives all zeros, which a caller
// cannot tell from real targets by the return value.
TPosicionesTA ObjetivosDeCarta(const TCartaData& Carta) {
    TPosicionesTA r{};
    if (Carta.Planetas.size() < 13) return r;
    for (int n = 1; n <= 12; ++n) r[n] = Carta.Planetas[n].PosicionCuadrante;
    return r;
}

// Picks the first stored place within 0.0001 degree of the chart, about 11 metres in latitude.
// Without a match it falls back to the first entry, and an empty list gives -1.
int LugarPreseleccionado(const TAgeLocationList& Lugares, const TCartaData& Carta) {
    for (int i = 0; i < Lugares.Count(); ++i) {
        TAgeLocation l;
        Lugares.GetItem(i, l);
        if (std::fabs(l.Latitud - Carta.Latitud) <= 0.0001 &&
            std::fabs(l.Longitud - Carta.Longitud) <= 0.0001)
            return i;
    }
    return Lugares.Count() > 0 ? 0 : -1;
}

TFechasIniciales FechasIniciales(double Hoy) {
    TFechasIniciales f;
    const double hoy = DateTimeRtl::DateOf(Hoy);
    DateTimeRtl::DecodeDate(hoy, f.DesdeAnio, f.DesdeMes, f.DesdeDia);
    DateTimeRtl::DecodeDate(DateTimeRtl::IncDay(hoy, 7), f.HastaAnio, f.HastaMes, f.HastaDia);
    // Taken from the end of the week, not from today: opened on 28 December 2030, the window ends
    // on 4 January 2031 and the return year offered is 2031.
    f.AnioRS = f.HastaAnio;
    return f;
}

// Desde and Hasta are written only when every check passes; on failure they keep their old values
// and Mensaje says why.
bool VentanaBusqueda(int DesdeDia, int DesdeMes, int DesdeAnio, int HastaDia, int HastaMes,
                     int HastaAnio, bool ModoNatal, double& Desde, double& Hasta,
                     std::string& Mensaje) {
    double d = 0, h = 0;
    if (!DateTimeRtl::TryEncodeDate(DesdeAnio, DesdeMes, DesdeDia, d) ||
        !DateTimeRtl::TryEncodeDate(HastaAnio, HastaMes, HastaDia, h)) {
        Mensaje = "Fecha invalida.";
        return false;
    }
    const double desde = AContinuo(d);
    // The last day counts almost whole, so the same date in both fields is a valid window. From 1
    // to 30 June measures 29.999988 days, and from 1 June to 1 July 30.999988.
    const double hasta = AContinuo(h) + 0.999988;  // 23:59:59
    if (hasta <= desde) {
        Mensaje = "La fecha \"Hasta\" debe ser posterior a \"Desde\".";
        return false;
    }
    if (ModoNatal && hasta - desde > DiasMaxNatal) {
        Mensaje = "La ventana no puede superar los 30 dias en modo Carta Natal.";
        return false;
    }
    if (!ModoNatal && hasta - desde > DiasMaxRevolucion) {
        Mensaje = "La ventana no puede superar los 3660 dias en modo Revolucion Solar.";
        return false;
    }
    Desde = d;
    Hasta = HistoricoTime::NormalizarFechaHora(hasta);
    return true;
}

// Casts the return of Anio and takes its positions as targets, with the span of dates they hold
// for. Resultado is assigned at the very end, so a failure leaves the caller's previous targets
// intact.
bool ObjetivosRevolucion(const TPersona& Persona, const TCartaData& CartaNatal,
                         const TAgeLocation* Lugar, int Anio, bool ModoPolich,
                         TObjetivosRetorno& Resultado, std::string& Mensaje) {
    if (!Lugar) {
        Mensaje = "Elija una ubicacion antes de elegir Revolucion Solar.";
        return false;
    }
    if (!AgeFile::PersonaTieneFechaHora(Persona)) {
        Mensaje = "No se pudo cargar la fecha de nacimiento de la persona.";
        return false;
    }
    RevSolarGeo::TDatosNatalesRetorno datos;
    RevSolarGeo::DatosNatalesDeRadix(CartaNatal, datos);
    datos.Valido = true;

    auto retorno = [&](int anio, double& momento, TCartaData& carta) {
        InfoCasas cus, ar;
        // Both outputs are reset so that nothing from an earlier call can pass for a result; a
        // moment of 0 is the mark of failure, also after an exception.
        momento = 0;
        carta = TCartaData{};
        try {
            // The place's longitude is handed over with its sign reversed; dropping the minus
            // would cast the return for the opposite side of Greenwich.
            RevSolarGeo::CalcularRevolucionSolar(Persona, anio, momento, cus, ar, datos,
                                                 Lugar->Latitud, -Lugar->Longitud, nullptr,
                                                 ModoPolich, carta);
        } catch (const std::exception&) {
            momento = 0;
        }
        return momento != 0 && carta.Planetas.size() >= 13;
    };
    const char* kFallo = "No se pudo calcular la Revolucion Solar de ese año";
    if (Anio < 1 || Anio > 9999) {
        Mensaje = kFallo;
        return false;
    }
    double momento = 0;
    TCartaData carta;
    if (!retorno(Anio, momento, carta)) {
        Mensaje = kFallo;
        return false;
    }
    TObjetivosRetorno r;
    r.Objetivos = ObjetivosDeCarta(carta);
    // The span runs at least 366 days and is stretched if the following return falls later. A
    // failed next return is not an error, and for 9999 none is attempted.
    double fin = AContinuo(momento) + 366;
    double siguiente = 0;
    TCartaData cartaSig;
    if (Anio < 9999 && retorno(Anio + 1, siguiente, cartaSig) && AContinuo(siguiente) > fin)
        fin = AContinuo(siguiente);
    // DateOf drops the time, so the span starts at midnight of the return's day, some hours before
    // the return itself.
    r.Desde = DateTimeRtl::DateOf(momento);
    r.Hasta = DateTimeRtl::DateOf(HistoricoTime::NormalizarFechaHora(fin));
    Resultado = r;
    return true;
}

void TOrden::Clic(int c) {
    // The direction must be settled before Columna changes. Starting from column 0 ascending, a
    // click on 0 gives descending and a click on 2 gives ascending.
    Ascendente = c == Columna ? !Ascendente : true;
    Columna = c;
}

void OrdenarCruces(TPrediccionCruceArray& Cruces, int Columna, bool Ascendente) {
    // <0, 0, >0 as a against b.
    auto comparar = [Columna](const TPrediccionCruce& a, const TPrediccionCruce& b) -> int {
        if (Columna == 0 || Columna == 1) {
            // Compares the names shown, not the body numbers, so Jupiter (6) sorts before Luna
            // (2).
            const std::string x = NombreCuerpo(Columna == 0 ? a.Planeta : a.Punto);
            const std::string y = NombreCuerpo(Columna == 0 ? b.Planeta : b.Punto);
            return x.compare(y);
        }
        const double x = AContinuo(a.Momento), y = AContinuo(b.Momento);
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    const std::size_t n = Cruces.size();
    // Neighbours are swapped only when strictly out of order, so equal rows keep their places:
    // sorting by moment and then by body leaves each body's rows in time order. The work grows
    // with the square of the rows.
    for (std::size_t pasada = 1; pasada < n; ++pasada)
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const int c = comparar(Cruces[i + 1], Cruces[i]);
            if (Ascendente ? c < 0 : c > 0) std::swap(Cruces[i], Cruces[i + 1]);
        }
}

std::array<std::string, 3> FilaCruce(const TPrediccionCruce& c) {
    return {NombreCuerpo(c.Planeta), NombreCuerpo(c.Punto),
            DateTimeRtl::FormatDateTime("dd-mmm-yyyy hh:nn:ss", c.Momento)};
}

std::string TextoResultado(std::size_t Encontrados) {
    if (Encontrados == 0) return "No se encontraron Transitos Ascensionales en esta ventana.";
    char b[96];
    std::snprintf(b, sizeof b, "%zu Transitos Ascensionales encontrados.", Encontrados);
    return b;
}

}  // namespace PrediccionVentanaTA
