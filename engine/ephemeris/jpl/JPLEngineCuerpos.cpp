// The JPL back-end's bodies of a chart: computed from a given DE file; which
// file serves a moment is decided in Efemerides.
#include <cmath>

#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "CalcAstronFormulas.h"
#include "Efemerides.h"
#include "JPLAstro.h"
#include "JPLEngine.h"

namespace JPLEngine {

namespace {

// Bodies 1..10 and the mean node (nutation from the same file) at JD, those
// of mascara (bit n = body n).
void CuerposDeArchivo(JPLBin::TDE431Reader& r, InfoPlanetas& Planetas, double JD,
                      std::uint16_t mascara = 0x0FFE) {
    if (Planetas.size() < 12) Planetas.resize(13);
    JPLAstro::TPosicionAparente p[10];
    JPLAstro::PosicionesAparentes(r, JD, p, (mascara >> 1) & 0x3FFu);
    for (int i = 1; i <= 10; ++i) {
        if (!(mascara & (1u << i))) continue;
        Planetas[i].Longitud = p[i - 1].Longitud;
        Planetas[i].Latitud = p[i - 1].Latitud;
        Planetas[i].Distancia = p[i - 1].Distancia;
    }
    if (mascara & (1u << 11))
        NodoMedioConNutacion(Planetas, JD, JPLAstro::NutacionLongitudGrados(r, JD));
}

// Right ascension and declination of a chart's body, as
// CalcAstron::EclipticaAEcuatorial but with the sines and cosines in double
// precision (angles formed in 80 bits) and those of the obliquity shared by
// every body: the results move by under 1e-13 degree.
struct TOblicuidadTrig {
    double Seno, Coseno;
    explicit TOblicuidadTrig(Extended oblicuidad) {
        const double e = static_cast<double>(oblicuidad * CalcAstron::GradARad);
        Seno = std::sin(e);
        Coseno = std::cos(e);
    }
};

void AEcuatorial(RecPlaneta& p, const TOblicuidadTrig& e) {
    const double l = static_cast<double>(p.Longitud * CalcAstron::GradARad);
    const double b = static_cast<double>(p.Latitud * CalcAstron::GradARad);
    const Extended sl = std::sin(l), cl = std::cos(l), sb = std::sin(b), cb = std::cos(b);
    p.AscensionRecta =
        CalcAstron::AnguloDeXY(sl * e.Coseno - sb / cb * e.Seno, cl) * CalcAstron::RadAGrad;
    p.Declinacion =
        std::asin(static_cast<double>(sb * e.Coseno + cb * e.Seno * sl)) * CalcAstron::RadAGrad;
}

}  // namespace

void CuerposJPL(InfoPlanetas& Planetas, double JD) {
    // The light time reads up to a third of a day back.
    JPLBin::TDE431Reader* r = Efemerides::ArchivoSano(JD, JD - Efemerides::LecturaAntes, JD);
    if (!r) return;
    try {
        CuerposDeArchivo(*r, Planetas, JD);
    } catch (const JPLBin::EDE431Error&) {
        Planetas.clear();  // as outside the file
    }
}

void CalcularNodo(InfoPlanetas& Planetas, double JD) {
    NodoMedioConNutacion(Planetas, JD, NutacionLongitud(JD));
}

void NodoMedioConNutacion(InfoPlanetas& Planetas, double JD, Extended Nutacion) {
    if (Planetas.size() < 12) Planetas.resize(13);
    const Extended omega = CalcAstron::LongitudMediaNodo(CalcAstron::SiglosJ2000<Extended>(JD));
    Planetas[11].Longitud = CalcAstron::Normalizar360(omega + Nutacion);
    Planetas[11].Latitud = 1e-12L;
}

void Aberracion(Extended& Longitud, Extended& Latitud, double JD, Extended LongitudSol) {
    // The terms are below 0.006 degree, so double sines and cosines (of the
    // angles formed in 80 bits) move them by under 1e-17 degree, and run
    // several times faster than the 80-bit ones.
    Extended dl, db;
    if (!CalcAstron::AberracionAnual<double>(Longitud, Latitud, LongitudSol,
                                             CalcAstron::SiglosJ2000<Extended>(JD), dl, db))
        return;
    Longitud = CalcAstron::Normalizar360(Longitud + dl);
    Latitud = Latitud + db;
}

void AplicarAberracion(InfoPlanetas& Planetas, double JD) {
    if (Planetas.size() < 11) return;
    Aberracion(Planetas[1].Longitud, Planetas[1].Latitud, JD, Planetas[1].Longitud);
    for (int i = 3; i <= 10; ++i)
        Aberracion(Planetas[i].Longitud, Planetas[i].Latitud, JD, Planetas[1].Longitud);
}

void CopiarPlanetas(const InfoPlanetas& Origen, InfoPlanetas& Destino) { Destino = Origen; }

void CalcularCuerposJPL(InfoPlanetas& Crudos, InfoPlanetas& Aparentes, Extended& LongitudNodo,
                        double JD) {
    Crudos.clear();
    Aparentes.clear();
    LongitudNodo = 0;
    CuerposJPL(Crudos, JD);
    if (Crudos.empty()) return;
    CopiarPlanetas(Crudos, Aparentes);
    AplicarAberracion(Aparentes, JD);
    LongitudNodo = Crudos[11].Longitud;
}

std::uint16_t CuerposDeCartaParciales(JPLBin::TDE431Reader& Lector, InfoPlanetas& Planetas,
                                      double JD, Extended Oblicuidad, std::uint16_t Mascara,
                                      bool Completos) {
    if (Planetas.size() < 13) Planetas.resize(13);
    constexpr std::uint16_t Planetas3a10 = 0x07F8;
    std::uint16_t hechos = Mascara & 0x0FFE;
    if (hechos & Planetas3a10) hechos |= 1u << 1;
    CuerposDeArchivo(Lector, Planetas, JD, hechos);
    // As AplicarAberracion: the Sun with its own longitude, the planets with
    // the Sun's corrected one.
    if (hechos & (1u << 1))
        Aberracion(Planetas[1].Longitud, Planetas[1].Latitud, JD, Planetas[1].Longitud);
    for (int i = 3; i <= 10; ++i)
        if (hechos & (1u << i))
            Aberracion(Planetas[i].Longitud, Planetas[i].Latitud, JD, Planetas[1].Longitud);
    if (!Completos) return hechos;
    const TOblicuidadTrig eps(Oblicuidad);
    for (int i = 1; i <= 11; ++i)
        if (hechos & (1u << i)) AEcuatorial(Planetas[i], eps);
    const Extended sol = Planetas[1].Longitud;
    for (int b = 3; b <= 10; ++b) {
        if (!(hechos & (1u << b))) continue;
        const double jd2 = JD + Efemerides::PasoRetrogradoJPL[b];
        double lon = 0, lat = 0, dist = 0;
        JPLAstro::PosicionAparente(Lector, b - 1, jd2, lon, lat, dist);
        Extended lon2 = lon, lat2 = lat;
        Aberracion(lon2, lat2, jd2, sol);
        Planetas[b].Retrogrado = CalcAstron::RetrogradoPorDiferencia(Planetas[b].Longitud, lon2);
    }
    if (hechos & (1u << 1)) Planetas[1].Retrogrado = 0;
    if (hechos & (1u << 2)) Planetas[2].Retrogrado = 0;
    if (hechos & (1u << 11)) Planetas[11].Retrogrado = 1;
    return hechos;
}

Extended CuerposDeCarta(JPLBin::TDE431Reader& Lector, InfoPlanetas& Planetas, double JD,
                        Extended Oblicuidad) {
    if (Planetas.size() < 13) Planetas.resize(13);
    CuerposDeArchivo(Lector, Planetas, JD);
    const Extended solSinAberracion = Planetas[1].Longitud;
    AplicarAberracion(Planetas, JD);
    const TOblicuidadTrig eps(Oblicuidad);
    for (int i = 1; i <= 11; ++i) AEcuatorial(Planetas[i], eps);

    // Retrograde: the body a step later, with the Sun's corrected longitude of
    // the chart's moment.
    const Extended sol = Planetas[1].Longitud;
    for (int b = 3; b <= 10; ++b) {
        const double jd2 = JD + Efemerides::PasoRetrogradoJPL[b];
        double lon = 0, lat = 0, dist = 0;
        JPLAstro::PosicionAparente(Lector, b - 1, jd2, lon, lat, dist);
        Extended lon2 = lon, lat2 = lat;
        Aberracion(lon2, lat2, jd2, sol);
        Planetas[b].Retrogrado = CalcAstron::RetrogradoPorDiferencia(Planetas[b].Longitud, lon2);
    }
    Planetas[1].Retrogrado = 0;
    Planetas[2].Retrogrado = 0;
    Planetas[11].Retrogrado = 1;
    return solSinAberracion;
}

void CalcularPlanetas(InfoPlanetas& Planetas, double FechaTT, Extended DiaJulianoTT,
                      Extended Oblicuidad) {
    const Efemerides::TMomento m = Efemerides::Decidir(static_cast<double>(DiaJulianoTT));
    Efemerides::CalcularPlanetas(m, Planetas, FechaTT, DiaJulianoTT, Oblicuidad);
}

}  // namespace JPLEngine
