// Chart points at a trial moment: the light per-kind computations of the
// date sweeps.
#include "CalcAstrol.h"

#include <cmath>

#include "CalcAstron.h"
#include "ConstDeltaT.h"
#include "Efemerides.h"
#include "HistoricoTime.h"

#include "CalcAstrolInterno.h"

namespace CalcAstrol {

using namespace Interno;

// ---- Chart points at a trial moment ---------------------------------------

namespace {

struct TMomentoTT {
    double tt;
    Extended jd;
    Efemerides::TMomento momento;
    Extended oblicuidad;
};

// conOblicuidad false leaves the obliquity (a nutation series) to the caller.
TMomentoTT MomentoTT(double fechaUT, double modoDeltaT, bool conOblicuidad = true) {
    const double dtDias = modoDeltaT == 1.0 ? ConstDeltaT::DeltaTDeFecha(fechaUT) / 86400.0 : 0;
    TMomentoTT m;
    m.tt = SumarHorasFecha(fechaUT, THoras(dtDias * 24));
    m.jd = DiaJulianoDecodificado(Decodificar(m.tt, Decodificacion::Suelo), 0);
    m.momento = Efemerides::Decidir(static_cast<double>(m.jd));
    m.oblicuidad = conOblicuidad ? Efemerides::OblicuidadVerdadera(m.momento) : 0;
    return m;
}

}  // namespace

void PlanetasEnFecha(const TCartaData& carta, InfoPlanetas& planetas, TFechaUT fechaUT) {
    Asegurar13(planetas);
    const TMomentoTT m = MomentoTT(fechaUT.v, carta.ModoDeltaT);
    Efemerides::CalcularPlanetas(m.momento, planetas, m.tt, m.jd, m.oblicuidad);
}

std::uint16_t CuerposEnFecha(const TCartaData& carta, InfoPlanetas& planetas, TFechaUT fechaUT,
                             std::uint16_t mascara, const TSustitutoEfemeride* sustituto) {
    Asegurar13(planetas);
    TMomentoTT m = MomentoTT(fechaUT.v, carta.ModoDeltaT, false);
    const std::uint16_t cuerpos = mascara & 0x0FFE;
    TCuerposEfemeride dados;
    dados.Archivo = m.momento.ArchivoCuerpos;
    if (sustituto && *sustituto && (*sustituto)(static_cast<double>(m.jd), cuerpos, dados)) {
        for (int n = 1; n <= ComunData::cNodoLunar; ++n)
            if (cuerpos & (1u << n)) {
                planetas[n].Longitud = dados.Longitud[n];
                planetas[n].Latitud = dados.Latitud[n];
            }
        return cuerpos;
    }
    m.oblicuidad = Efemerides::OblicuidadVerdadera(m.momento);
    return Efemerides::CalcularCuerpos(m.momento, planetas, m.jd, m.oblicuidad, mascara);
}

void CasasEnFecha(InfoCasas& casas, TModoDeltaT modoDeltaT, TLatitud latitud,
                  TLongitudEste longitudEste, TFechaUT fechaUT) {
    Asegurar13(casas);
    InfoCasas circulo(N);
    const TMomentoTT m = MomentoTT(fechaUT.v, modoDeltaT.v);
    const Extended jdUT = DiaJulianoDecodificado(Decodificar(fechaUT.v, Decodificacion::Suelo), 0);
    const Extended gst = CalcAstron::TiempoSidereoGreenwich(true, jdUT, m.oblicuidad);
    const Extended armc = CalcAstron::ARMC(gst, -longitudEste.v);
    CalcAstron::CalcularCasas(casas, circulo, latitud.v, m.oblicuidad, armc);
}

void PlanetasYCircloRA(const TCartaData& carta, InfoPlanetas& planetas, InfoCasas& casasAR,
                       TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste) {
    // Cast into a record of its own: a sweep must leave the outer wheel alone.
    TCartaData r;
    CalcularCartaEnRegistro(fechaUT, latitud, longitudEste, TModoDeltaT(carta.ModoDeltaT), r);
    Asegurar13(planetas);
    Asegurar13(casasAR);
    if (r.Planetas.size() >= N) Copiar1a12(r.Planetas, planetas);
    if (r.CasasAR.size() >= N) Copiar1a12(r.CasasAR, casasAR);
}

namespace {

// Naibod directions of the rectification; the bodies and the ecliptic cusps
// go to whichever output the caller keeps.
void DireccionRectif(const TCartaData& radix, bool conversa, InfoPlanetas& planetas,
                     InfoCasas& casas, double fechaObjetivo) {
    if (radix.Planetas.size() < N || radix.Casas.size() < N || radix.CasasAR.size() < N) return;
    const double nacimiento = FechaNacimientoDeCarta(radix);
    if (!HistoricoTime::FechaValida(nacimiento) || !HistoricoTime::FechaValida(fechaObjetivo))
        return;
    InfoCasas casasAR;
    Extended arco = 0;
    auto rutina = conversa ? &CalcularDireccionNaibodBConversa : &CalcularDireccionNaibodB;
    rutina(radix.Planetas, radix.Casas, radix.CasasAR, arco, casasAR, casas, planetas,
           TLatitud(radix.Latitud), TOblicuidad(radix.Oblicuidad), TFechaNacimiento(nacimiento),
           TFechaObjetivo(fechaObjetivo));
}

}  // namespace

void CalcularDireccionRectif(const TCartaData& radix, bool conversa, InfoPlanetas& planetas,
                             TFechaObjetivo fechaObjetivo) {
    Asegurar13(planetas);
    InfoCasas casas;
    DireccionRectif(radix, conversa, planetas, casas, fechaObjetivo.v);
}

void CalcularDireccionRectifConversa(const TCartaData& radix, bool conversa, InfoCasas& casas,
                                     TFechaObjetivo fechaObjetivo) {
    Asegurar13(casas);
    InfoPlanetas planetas;
    DireccionRectif(radix, conversa, planetas, casas, fechaObjetivo.v);
}

void ProgresionSimple(const TCartaData& radix, InfoPlanetas& planetas, TZona zonaAlternativa,
                      TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    InfoCasas casas, casasAR;
    CalcularProgresionSecundaria(radix, planetas, casas, casasAR, zonaAlternativa,
                                 fechaLocalAlternativa, fechaObjetivo);
    Asegurar13(planetas);
}

void ProgresionSimpleB(const TCartaData& radix, InfoCasas& casas, TZona zonaAlternativa,
                       TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    InfoPlanetas planetas;
    InfoCasas casasAR;
    CalcularProgresionSecundaria(radix, planetas, casas, casasAR, zonaAlternativa,
                                 fechaLocalAlternativa, fechaObjetivo);
    Asegurar13(casas);
}

namespace {

void ArcoSolarDeTrabajo(const TCartaData& radix, InfoPlanetas& planetas, InfoCasas& casas,
                        TZona zonaAlternativa, TFechaLocal fechaLocalAlternativa,
                        TFechaObjetivo fechaObjetivo) {
    InfoPlanetas progresados;
    InfoCasas casasP, casasARP;
    CalcularProgresionSecundaria(radix, progresados, casasP, casasARP, zonaAlternativa,
                                 fechaLocalAlternativa, fechaObjetivo);
    InfoCasas casasAR;
    Extended arco = 0;
    CalcularArcoSolar(radix.Planetas, progresados, radix.Casas, arco, casasAR, casas, planetas,
                      TArmcRadix(ArmcDeCarta(radix)), TOblicuidad(radix.Oblicuidad),
                      TLatitud(radix.Latitud), radix.CasasAR);
}

}  // namespace

void ArcoSolarSimple(const TCartaData& radix, InfoPlanetas& planetas, TZona zonaAlternativa,
                     TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    InfoCasas casas;
    ArcoSolarDeTrabajo(radix, planetas, casas, zonaAlternativa, fechaLocalAlternativa,
                       fechaObjetivo);
    Asegurar13(planetas);
}

void ArcoSolarSimpleB(const TCartaData& radix, InfoCasas& casas, TZona zonaAlternativa,
                      TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    InfoPlanetas planetas;
    ArcoSolarDeTrabajo(radix, planetas, casas, zonaAlternativa, fechaLocalAlternativa,
                       fechaObjetivo);
    Asegurar13(casas);
}

}  // namespace CalcAstrol
