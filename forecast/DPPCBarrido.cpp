#include "DPPCBarrido.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "RectificacionDP.h"

namespace DPPCBarrido {

using namespace DPPCandidato;

namespace {

constexpr int N = ComunData::LongitudArregloCarta;
constexpr Int32 MinutosDia = 1440;

// A pair is in orb for at most one angle, and only by default orbs below
// 7.5 degrees, so the work array of one event holds at most 840 candidates
// for each list entry sharing an angle. Only a list repeating an angle three
// times could fill it; then the candidates are listed as the plain
// generation does, so that the same ones are dropped.
bool PuedeLlenarse(const DPPlanetaCasa::TAspectosArray& aspectos) {
    std::map<Extended, int> porAngulo;
    int maximo = 0;
    for (const Byte c : aspectos)
        maximo = std::max(maximo, ++porAngulo[DPPlanetaCasa::AnguloAspecto(c)]);
    return 840L * maximo > CapacidadPorEvento;
}

struct TMejor {
    bool Hay = false;
    Extended OrbeMin = 1e30L;
    Extended DARMC = 0;
};

// The best typical candidate of one event, scanning only the pairs whose two
// points pass the signature, in generation order (the first of equals wins).
TMejor MejorPorFirma(const TCartaData& carta0, const TCartaData& carta2,
                     const TEventoBarridoDP& evento,
                     const DPPlanetaCasa::TAspectosArray& aspectos) {
    const TParCartaDP par0 = ParDeCarta(carta0, evento.Fecha);
    // Points of each kind passing the signature, as directed and as natal point.
    std::array<std::array<Int32, 12>, 2> pasan{};
    std::array<int, 2> cuantos{};
    for (int esPlaneta = 0; esPlaneta < 2; ++esPlaneta)
        for (Int32 n = 1; n <= 12; ++n)
            if (PuntoEnFirma(esPlaneta, n, evento.MascaraCasas, evento.MascaraPlanetas))
                pasan[esPlaneta][cuantos[esPlaneta]++] = n;

    // Separations of the passing pairs, [pass][kind][directed][natal], and
    // whether an aspect can keep them at all.
    Extended sep[2][3][12][12];
    bool cerca[2][3][12][12];
    for (int pasada = 0; pasada < 2; ++pasada)
        for (int k = 0; k < 3; ++k) {
            const TClasePar t = ClasesPar[k];
            for (int a = 0; a < cuantos[t.SigEsPlaneta]; ++a) {
                const Int32 i = pasan[t.SigEsPlaneta][a];
                const Extended dirigida = PosicionDirigida(par0, t.SigEsPlaneta, i, pasada == 1);
                for (int b = 0; b < cuantos[t.PromEsPlaneta]; ++b) {
                    const Int32 j = pasan[t.PromEsPlaneta][b];
                    const Extended g = CalcAstron::Normalizar360(
                        dirigida - PosicionRadix(par0, t.PromEsPlaneta, j));
                    sep[pasada][k][a][b] = g;
                    cerca[pasada][k][a][b] = PuedeEstarEnOrbe(g, -1);
                }
            }
        }

    TMejor mejor;
    TDesvio desvioMejor;
    int pasadaMejor = 0, kMejor = 0;
    Int32 iMejor = 0, jMejor = 0;
    for (const Byte codigo : aspectos)
        for (int pasada = 0; pasada < 2; ++pasada)
            for (int k = 0; k < 3; ++k) {
                const TClasePar t = ClasesPar[k];
                for (int a = 0; a < cuantos[t.SigEsPlaneta]; ++a)
                    for (int b = 0; b < cuantos[t.PromEsPlaneta]; ++b) {
                        const Int32 i = pasan[t.SigEsPlaneta][a];
                        const Int32 j = pasan[t.PromEsPlaneta][b];
                        if (k == 2 && i == j) continue;
                        if (!cerca[pasada][k][a][b]) continue;
                        TDesvio desvio;
                        Extended orbMin;
                        if (!ParEnOrbe(sep[pasada][k][a][b], codigo, -1, desvio, orbMin)) continue;
                        if (orbMin < mejor.OrbeMin) {
                            mejor.Hay = true;
                            mejor.OrbeMin = orbMin;
                            desvioMejor = desvio;
                            pasadaMejor = pasada;
                            kMejor = k;
                            iMejor = i;
                            jMejor = j;
                        }
                    }
            }
    if (!mejor.Hay) return mejor;

    // Only the winner needs the chart two minutes later.
    const TParCartaDP par2 = ParDeCarta(carta2, evento.Fecha);
    const TClasePar t = ClasesPar[kMejor];
    const Extended s2 =
        CalcAstron::Normalizar360(PosicionDirigida(par2, t.SigEsPlaneta, iMejor, pasadaMejor == 1) -
                                  PosicionRadix(par2, t.PromEsPlaneta, jMejor));
    Extended minutos;
    CorreccionPar(par0, par2, s2, desvioMejor, minutos, mejor.DARMC);
    return mejor;
}

// The same through the full candidate list of the event.
TMejor MejorPorLista(const TCartaData& carta0, const TCartaData& carta2, double fechaUT,
                     const TEventoBarridoDP& evento, Int32 eventoId,
                     const DPPlanetaCasa::TAspectosArray& aspectos, TCandidatoArray& trabajo) {
    Int32 n = 0;
    GenerarCandidatosDePares(ParDeCarta(carta0, evento.Fecha), ParDeCarta(carta2, evento.Fecha),
                             fechaUT, aspectos, -1, n, trabajo, eventoId, TTiposPar{});
    TMejor mejor;
    for (Int32 c = 0; c < n; ++c)
        if (CandidatoEnFirma(trabajo[c], evento.MascaraCasas, evento.MascaraPlanetas) &&
            trabajo[c].OrbeMin < mejor.OrbeMin) {
            mejor.Hay = true;
            mejor.OrbeMin = trabajo[c].OrbeMin;
            mejor.DARMC = trabajo[c].DARMC;
        }
    return mejor;
}

}  // namespace

bool PuntoEnFirma(bool esPlaneta, Int32 numero, Int32 mascaraCasas, Int32 mascaraPlanetas) {
    if (numero < 0 || numero > 30) return false;
    const Int32 mascara = esPlaneta ? mascaraPlanetas : mascaraCasas;
    return (mascara & (Int32{1} << numero)) != 0;
}

bool CandidatoEnFirma(const TCandidatoDP& candidato, Int32 mascaraCasas, Int32 mascaraPlanetas) {
    return PuntoEnFirma(candidato.SigEsPlaneta != 0, candidato.SigIndice, mascaraCasas,
                        mascaraPlanetas) &&
           PuntoEnFirma(candidato.PromEsPlaneta != 0, candidato.PromIndice, mascaraCasas,
                        mascaraPlanetas);
}

double InstanteDePrueba(const TCartaData& natal, Int32 minuto) {
    return RectificacionDP::SumarMinutos(std::trunc(natal.FechaHoraUT), minuto);
}

void Barrer(const TCartaData& natal, std::span<const TEventoBarridoDP> eventos, Int32& cuenta,
            std::vector<TResultadoBarridoDP>& resultados, Int32 pasoMin,
            const DPPlanetaCasa::TAspectosArray& aspectos) {
    cuenta = 0;
    if (eventos.empty()) return;  // no event can be typical anywhere
    const int64_t paso = std::max<Int32>(pasoMin, 1);
    const size_t capacidad = resultados.size();
    const bool porLista = PuedeLlenarse(aspectos);
    TCandidatoArray trabajo(porLista ? CapacidadPorEvento : 0);
    std::vector<Extended> correcciones;
    correcciones.reserve(eventos.size());

    // The trial charts do not depend on the event: the +0 and +2 minute charts
    // once per trial, their directions once per trial and event.
    for (int64_t m = 0; m < MinutosDia; m += paso) {
        TCartaData entrada = natal;
        entrada.FechaHoraUT = InstanteDePrueba(natal, static_cast<Int32>(m));
        TCartaData carta0, carta2;
        CalcAstrol::CalcularCartaB(entrada, carta0);
        TCartaData entrada2 = entrada;
        entrada2.FechaHoraUT = RectificacionDP::SumarMinutos(entrada.FechaHoraUT, 2.0L);
        CalcAstrol::CalcularCartaB(entrada2, carta2);
        if (carta0.Planetas.size() < N || carta0.Casas.size() < N || carta2.Planetas.size() < N ||
            carta2.Casas.size() < N)
            continue;

        Int32 tipicos = 0, exactos = 0;
        Extended sumaOrbe = 0, sumaD = 0;
        correcciones.clear();
        for (size_t k = 0; k < eventos.size(); ++k) {
            const TMejor mejor =
                porLista ? MejorPorLista(carta0, carta2, entrada.FechaHoraUT, eventos[k],
                                         static_cast<Int32>(k), aspectos, trabajo)
                         : MejorPorFirma(carta0, carta2, eventos[k], aspectos);
            if (!mejor.Hay) continue;
            ++tipicos;
            sumaOrbe += mejor.OrbeMin;
            if (DPPlanetaCasa::EsExacto(mejor.OrbeMin)) ++exactos;
            correcciones.push_back(mejor.DARMC);
            sumaD += mejor.DARMC;
        }
        if (tipicos == 0) continue;
        if (static_cast<size_t>(cuenta) >= capacidad) return;

        const Extended media = sumaD / tipicos;
        Extended sumaDesvio = 0;
        for (const Extended d : correcciones) sumaDesvio += std::fabs(d - media);
        TResultadoBarridoDP& r = resultados[cuenta++];
        r = TResultadoBarridoDP{};
        r.Minuto = static_cast<Int32>(m);
        r.FechaHora = entrada.FechaHoraUT;
        r.ARMC = carta0.ARMC;
        r.Tipicos = tipicos;
        r.Exactos = exactos;
        r.OrbeMedio = sumaOrbe / tipicos;
        r.DispersionARMC = sumaDesvio / tipicos;
        r.Score = 1000.0L * tipicos + 100.0L * exactos - 10 * r.OrbeMedio - 20 * r.DispersionARMC;
    }
}

}  // namespace DPPCBarrido
