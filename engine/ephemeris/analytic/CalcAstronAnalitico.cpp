#include "CalcAstronAnalitico.h"

#include <cmath>

#include "CalcAstron.h"
#include "CalcAstronFormulas.h"
#include "ConstEarth.h"
#include "ConstJupiter.h"
#include "ConstMars.h"
#include "ConstMercury.h"
#include "ConstMoon.h"
#include "ConstNeptune.h"
#include "ConstPluto1550.h"
#include "ConstPlutoII.h"
#include "ConstSaturn.h"
#include "ConstUrano.h"
#include "ConstVenus.h"
#include "PasosRetrogrado.h"
#include "SeriesVSOP.h"

namespace CalcAstron {

namespace {

constexpr Extended Segundo = 1.0L / 3600.0L;  // arcsecond in degrees

Extended SinG(Extended grados) { return std::sin(grados * GradARad); }
Extended CosG(Extended grados) { return std::cos(grados * GradARad); }

// L, B of a theory in degrees normalised to [0, 360); R as it comes.
void EvaluarTeoria(const TTeoriaVSOP& t, Extended tau, Extended& L, Extended& B, Extended& R) {
    L = Normalizar360(SeriesVSOP::Evaluar(t.L, tau) * RadAGrad);
    B = Normalizar360(SeriesVSOP::Evaluar(t.B, tau) * RadAGrad);
    R = t.R.NumSeries > 0 ? SeriesVSOP::Evaluar(t.R, tau) : 0;
}

const TTeoriaVSOP* TeoriaDe(Int32 planeta) {
    switch (planeta) {
    case 3: return &ConstMercury::Teoria;
    case 4: return &ConstVenus::Teoria;
    case 5: return &ConstMars::Teoria;
    case 6: return &ConstJupiter::Teoria;
    case 7: return &ConstSaturn::Teoria;
    case 8: return &ConstUrano::Teoria;
    case 9: return &ConstNeptune::Teoria;
    default: return nullptr;
    }
}

struct TSol {
    Extended L0, B0, R0;  // the Earth, for the planets
    Extended longitudSinAberracion;
};

TSol CalcularSol(RecPlaneta& sol, Extended jd) {
    const Extended tau = MilenariosJ2000(jd);
    Extended L, B, R;
    EvaluarTeoria(ConstEarth::Teoria, tau, L, B, R);
    if (B >= 180) B -= 360;
    const Extended geo = Normalizar360(L + 180);
    const Extended beta = -B;
    sol.Distancia = R;
    const Extended T = 10 * tau;
    const Extended lp = geo - 1.397L * T - 0.00031L * T * T;
    const Extended dBeta = 0.03916L * Segundo * (CosG(lp) - SinG(lp));
    const Extended dpsi = NutacionLongitud(jd);
    TSol r;
    r.longitudSinAberracion = Normalizar360(geo) + dpsi;
    sol.Longitud = Normalizar360(geo - 0.09033L * Segundo - 20.4898L * Segundo / R + dpsi);
    sol.Latitud = beta + dBeta;
    r.L0 = L * GradARad;
    r.B0 = -sol.Latitud * GradARad;
    r.R0 = R;
    return r;
}

}  // namespace

void VSOPMercurio(Extended tau, Extended& L, Extended& B, Extended& R) {
    EvaluarTeoria(ConstMercury::Teoria, tau, L, B, R);
}
void VSOPVenus(Extended tau, Extended& L, Extended& B, Extended& R) {
    EvaluarTeoria(ConstVenus::Teoria, tau, L, B, R);
}
void VSOPMarte(Extended tau, Extended& L, Extended& B, Extended& R) {
    EvaluarTeoria(ConstMars::Teoria, tau, L, B, R);
}
void VSOPJupiter(Extended tau, Extended& L, Extended& B, Extended& R) {
    EvaluarTeoria(ConstJupiter::Teoria, tau, L, B, R);
}
void VSOPSaturno(Extended tau, Extended& L, Extended& B, Extended& R) {
    EvaluarTeoria(ConstSaturn::Teoria, tau, L, B, R);
}
void VSOPUrano(Extended tau, Extended& L, Extended& B, Extended& R) {
    EvaluarTeoria(ConstUrano::Teoria, tau, L, B, R);
}
void VSOPNeptuno(Extended tau, Extended& L, Extended& B, Extended& R) {
    EvaluarTeoria(ConstNeptune::Teoria, tau, L, B, R);
}

Extended SolYTierra(Extended& L0, Extended& B0, Extended& R0, RecPlaneta& sol, Extended jd) {
    const TSol s = CalcularSol(sol, jd);
    L0 = s.L0;
    B0 = s.B0;
    R0 = s.R0;
    return s.longitudSinAberracion;
}

void PlanetaGeocentrico(Int32 planeta, InfoPlanetas& planetas, Extended L0, Extended B0,
                        Extended R0, Extended jd) {
    const TTeoriaVSOP* teoria = TeoriaDe(planeta);
    if (!teoria || planetas.size() <= static_cast<size_t>(planeta)) return;
    const Extended xT = R0 * std::cos(B0) * std::cos(L0);
    const Extended yT = R0 * std::cos(B0) * std::sin(L0);
    const Extended zT = R0 * std::sin(B0);
    Extended tiempoLuz = 0, anterior, tau, x, y, z;
    // Converges in two or three rounds; the cap only guards non-finite input,
    // for which the stop test would never hold.
    int vueltas = 0;
    do {
        anterior = tiempoLuz;
        tau = MilenariosJ2000(jd - tiempoLuz);
        Extended L, B, R;
        EvaluarTeoria(*teoria, tau, L, B, R);
        CorreccionFK5(L, B, tau);
        L *= GradARad;
        B *= GradARad;
        x = R * std::cos(B) * std::cos(L) - xT;
        y = R * std::cos(B) * std::sin(L) - yT;
        z = R * std::sin(B) - zT;
        tiempoLuz = 0.0057755183L * std::sqrt(x * x + y * y + z * z);
    } while (!(std::fabs(anterior - tiempoLuz) < 1e-7L) && ++vueltas < 50);
    Extended lambda = AnguloDeXY(y, x) * RadAGrad;
    Extended beta = AnguloDeXY(z, std::sqrt(x * x + y * y)) * RadAGrad;
    if (beta >= 180) beta -= 360;
    AberracionYNutacion(lambda, beta, jd, tau, planetas);
    planetas[planeta].Longitud = lambda;
    planetas[planeta].Latitud = beta;
}

void Luna(InfoPlanetas& planetas, Extended jd) {
    if (planetas.size() <= 2) return;
    const Extended T = SiglosJ2000(jd);
    const Extended T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    const Extended Lp = Normalizar360(218.3164477L + 481267.88123421L * T - 0.0015786L * T2 +
                                      T3 / 538841.0L - T4 / 65194000.0L);
    const Extended D = Normalizar360(297.8501921L + 445267.1114034L * T - 0.0018819L * T2 +
                                     T3 / 545868.0L - T4 / 113065000.0L);
    const Extended M =
        Normalizar360(357.5291092L + 35999.0502909L * T - 0.0001536L * T2 + T3 / 24490000.0L);
    const Extended Mp = Normalizar360(134.9633964L + 477198.8675055L * T + 0.0087414L * T2 +
                                      T3 / 69699.0L - T4 / 14712000.0L);
    const Extended F = Normalizar360(93.2720950L + 483202.0175233L * T - 0.0036539L * T2 -
                                     T3 / 3526000.0L + T4 / 863310000.0L);
    const Extended E = 1 - 0.002516L * T - 0.0000074L * T2;

    auto suma = [&](const ConstMoon::TTerminoLuna* tabla, int n, bool coseno) {
        Extended s = 0;
        for (int i = 0; i < n; ++i) {
            const auto& t = tabla[i];
            // Periodic sums in double, like the planets' series: the extended
            // sine's argument reduction costs more than all the rest of the Moon.
            const double arg =
                static_cast<double>((t.D * D + t.M * M + t.Mp * Mp + t.F * F) * GradARad);
            const int m = t.M < 0 ? -t.M : t.M;
            const Extended factor = m == 1 ? E : (m == 2 ? E * E : 1);
            s += t.Coef * factor * (coseno ? std::cos(arg) : std::sin(arg));
        }
        return s;
    };
    Extended sl = suma(ConstMoon::Longitud, ConstMoon::NumLongitud, false);
    const Extended sr = suma(ConstMoon::Distancia, ConstMoon::NumDistancia, true);
    Extended sb = suma(ConstMoon::Latitud, ConstMoon::NumLatitud, false);

    const Extended A1 = Normalizar360(119.75L + 131.849L * T);
    const Extended A2 = Normalizar360(53.09L + 479264.290L * T);
    const Extended A3 = Normalizar360(313.45L + 481266.484L * T);
    sl += 3958 * SinG(A1) + 1962 * SinG(Lp - F) + 318 * SinG(A2);
    sb += -2235 * SinG(Lp) + 382 * SinG(A3) + 175 * SinG(A1 - F) + 175 * SinG(A1 + F) +
          127 * SinG(Lp - Mp) - 115 * SinG(Lp + Mp);

    RecPlaneta& luna = planetas[2];
    luna.Longitud = Normalizar360(Lp + sl * 0.000001L + NutacionLongitud(jd));
    luna.Latitud = sb * 0.000001L;
    luna.Distancia = 385000.56L + sr * 0.001L;
}

void PlutonSerie(Extended jd, Extended& x, Extended& y, Extended& z) {
    using namespace ConstPlutoII;
    const Extended t = (jd - 2341972.5L) * 2 / 146120 - 1;
    const Extended w = 73060 * t;
    // Sines and cosines in double (arguments up to a few thousand radians);
    // the effect on the position is below 1e-11 au.
    double c[NumTerminos], s[NumTerminos];
    for (int i = 0; i < NumTerminos; ++i) {
        const double a = static_cast<double>(Frecuencias[i] * w);
        c[i] = std::cos(a);
        s[i] = std::sin(a);
    }
    Extended v[3];
    for (int k = 0; k < 3; ++k) {
        Extended S[3] = {0, 0, 0};
        for (int i = 0; i < NumTerminos; ++i) {
            const int orden = i < NumOrden0 ? 0 : (i < NumOrden0 + NumOrden1 ? 1 : 2);
            S[orden] += Coseno[k][i] * c[i] + Seno[k][i] * s[i];
        }
        const double* a = Secular[k];
        v[k] =
            (a[0] + a[1] * t + a[2] * t * t + a[3] * t * t * t + S[0] + S[1] * t + S[2] * t * t) *
            1e-10L;
    }
    x = v[0];
    y = v[1];
    z = v[2];
}

void SolJ2000(Extended& X, Extended& Y, Extended& Z, Extended radioTierra, Extended jd) {
    const Extended tau = MilenariosJ2000(jd);
    Extended L, B, R;
    EvaluarTeoria(ConstPlutoII::TierraJ2000, tau, L, B, R);
    if (B >= 180) B -= 360;
    Extended lambda = Normalizar360(L + 180);
    Extended beta = -B;
    const Extended T = 10 * tau;
    const Extended lp = lambda - 1.397L * T - 0.00031L * T * T;
    beta += 0.03916L * Segundo * (CosG(lp) - SinG(lp));
    lambda -= 0.09033L * Segundo;
    const Extended r = radioTierra;
    const Extended cb = CosG(beta), sb = SinG(beta), cl = CosG(lambda), sl = SinG(lambda);
    X = r * cb * cl + 0.00000044036L * r * cb * sl - 0.000000190919L * r * sb;
    Y = -0.000000479966L * r * cb * cl + 0.917482137087L * r * cb * sl - 0.397776982902L * r * sb;
    Z = 0.397776982902L * r * cb * sl + 0.917482137087L * r * sb;
}

int TeoriaPluton(Extended jd) {
    if (jd >= 2341972.5L && jd < 2488092.5L) return 1;
    const double d = static_cast<double>(jd);
    return d >= ConstPluto1550::JDInicio && d < ConstPluto1550::JDFin ? 2 : 0;
}

void Pluton(InfoPlanetas& planetas, Extended oblicuidad, Extended radioTierra, Extended jd) {
    if (planetas.size() <= 10) return;
    RecPlaneta& pluton = planetas[10];
    Extended x, y, z;
    double cx, cy, cz;
    const int teoria = TeoriaPluton(jd);
    if (teoria == 1) {
        PlutonSerie(jd, x, y, z);
    } else if (teoria == 2 && ConstPluto1550::PosicionPluton(static_cast<double>(jd), cx, cy, cz)) {
        constexpr Extended uaPorKm = 1 / 149597870.691L;
        x = cx * uaPorKm;
        y = cy * uaPorKm;
        z = cz * uaPorKm;
    } else {
        pluton.Longitud = 0;
        pluton.Latitud = 0;
        return;
    }
    Extended X, Y, Z;
    SolJ2000(X, Y, Z, radioTierra, jd);
    Extended alfa, delta;
    EsfericasDeSuma(alfa, delta, x, y, z, X, Y, Z);
    PrecesionDesdeJ2000(alfa, delta, jd);
    EcuatorialAEcliptica(pluton.Longitud, pluton.Latitud, alfa, delta, oblicuidad);
}

Byte RetrogradoPorDiferencia(Extended ahora, Extended despues) {
    Extended d = despues - ahora;
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d < 0 ? 1 : 0;
}

namespace {

// Body n (2..11) at jd into planetas, whose body 1 already holds the Sun of jd.
void CalcularCuerpo(int n, InfoPlanetas& planetas, const TSol& sol, Extended jd,
                    Extended oblicuidad) {
    if (n == 2)
        Luna(planetas, jd);
    else if (n <= 9)
        PlanetaGeocentrico(n, planetas, sol.L0, sol.B0, sol.R0, jd);
    else if (n == 10)
        Pluton(planetas, oblicuidad, sol.R0, jd);
    else
        NodoMedio(planetas, jd);
}

}  // namespace

Extended CalcularPlanetasAnaliticos(InfoPlanetas& planetas, TDateTime /*fechaTT*/, Extended jd,
                                    Extended oblicuidad) {
    // The retrograde test steps from jd itself rather than from the decoded
    // date-time, whose year is a placeholder for charts before year 1.
    if (planetas.size() < 13) planetas.resize(13);
    const TSol sol = CalcularSol(planetas[1], jd);
    for (int n = 2; n <= 11; ++n) CalcularCuerpo(n, planetas, sol, jd, oblicuidad);
    for (int n = 1; n <= 11; ++n)
        EclipticaAEcuatorial(planetas[n].AscensionRecta, planetas[n].Declinacion,
                             planetas[n].Longitud, planetas[n].Latitud, oblicuidad);

    InfoPlanetas tmp(planetas);
    for (int n = 3; n <= 11; ++n) {
        const Extended jd2 = jd + Efemerides::PasoRetrogradoAnalitico[n];
        const TSol sol2 = CalcularSol(tmp[1], jd2);
        CalcularCuerpo(n, tmp, sol2, jd2, oblicuidad);
        planetas[n].Retrogrado = RetrogradoPorDiferencia(planetas[n].Longitud, tmp[n].Longitud);
    }
    return sol.longitudSinAberracion;
}

std::uint16_t CuerposAnaliticos(InfoPlanetas& planetas, Extended jd, Extended oblicuidad,
                                std::uint16_t mascara) {
    if (planetas.size() < 13) planetas.resize(13);
    mascara &= 0x0FFE;
    // Bodies 3..10 read the Earth that the Sun's series gives.
    const bool conSol = (mascara & 0x07FA) != 0;
    TSol sol{};
    if (conSol) {
        sol = CalcularSol(planetas[1], jd);
        mascara |= 0x0002;
    }
    for (int n = 2; n <= 11; ++n)
        if (mascara & (1u << n)) CalcularCuerpo(n, planetas, sol, jd, oblicuidad);
    return mascara;
}

}  // namespace CalcAstron
