/*
 * Lists the aspects that directed houses and planets make to natal ones at an event date, and
 * estimates how far the ARMC must move to make each exact. A chart is reduced to radix, direct and
 * converse positions; separations from the birth-time chart pick the pairs in orb, and the same
 * pair in a chart two minutes later gives the rate of change from which the correction is
 * extrapolated. Grouping then gathers candidates, possibly of several events, whose corrections
 * lie close together, and grades each group. Positions are in degrees, while orbs and corrections
 * are in arc minutes.
 */
#include "DPPCandidato.h"

#include <algorithm>
#include <cmath>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "RectificacionDP.h"

namespace DPPCandidato {

namespace {

constexpr int N = ComunData::LongitudArregloCarta;

// The order of k must match ClasesPar, because callers use the same k to index both.
bool TipoActivo(const TTiposPar& tipos, int k) {
    return k == 0 ? tipos.CasaAPlaneta : k == 1 ? tipos.PlanetaACasa : tipos.PlanetaAPlaneta;
}

// Separations of every pair of one pass, [kind][directed 0..11][natal 0..11],
// and whether any aspect can keep the pair.
struct TSeparaciones {
    Extended Grados[3][12][12];
    bool Cerca[3][12][12];
};

// Pairs of a planet with its own natal place are filled in too; the generation loop skips them
// later.
void Separaciones(const TParCartaDP& par, bool conversa, Extended orbeMaxMin, TSeparaciones& s) {
    for (int k = 0; k < 3; ++k)
        for (int i = 1; i <= 12; ++i) {
            const Extended dirigida = PosicionDirigida(par, ClasesPar[k].SigEsPlaneta, i, conversa);
            for (int j = 1; j <= 12; ++j) {
                const Extended g = CalcAstron::Normalizar360(
                    dirigida - PosicionRadix(par, ClasesPar[k].PromEsPlaneta, j));
                s.Grados[k][i - 1][j - 1] = g;
                s.Cerca[k][i - 1][j - 1] = PuedeEstarEnOrbe(g, orbeMaxMin);
            }
        }
}

}  // namespace

// The result lies above -180 and up to 180: 350 becomes -10, while 180 stays 180.
Extended Envolver180(Extended x) {
    const Extended n = CalcAstron::Normalizar360(x);
    return n > 180 ? n - 360 : n;
}

// An aspect can fall on either side of the natal point, so both are tried and the signed angle
// that fits better is returned. With separation 302 and angle 60, the first try gives -118 and the
// second 2, so the result is {2, -60}. CorreccionPar needs that sign to measure the second chart
// from the same side.
TDesvio DesvioAspecto(Extended separacion, Extended angulo) {
    const Extended d1 = Envolver180(separacion - angulo);
    // At 0 and 180 both sides are the same point, so a second try would add nothing.
    if (angulo == 0 || angulo == 180) return {d1, angulo};
    const Extended d2 = Envolver180(separacion + angulo);
    if (std::fabs(d2) < std::fabs(d1)) return {d2, -angulo};
    return {d1, angulo};
}

// Chart slots 1..12 move to 0..11 here, which is why the position getters subtract one. Valida is
// set only after both directions are stored, and candidate generation yields nothing unless both
// charts have it.
TParCartaDP ParDeCarta(const TCartaData& carta, double fechaEvento) {
    TParCartaDP par;
    if (carta.Planetas.size() < N || carta.Casas.size() < N) return par;
    par.RAMC = carta.ARMC;
    for (int i = 1; i <= 12; ++i) {
        par.CasasRadix[i - 1] = carta.Casas[i].Longitud;
        par.PlanetasRadix[i - 1] = carta.Planetas[i].Longitud;
    }
    using namespace CalcAstrol;
    const TLatitud latitud(carta.Latitud);
    const TOblicuidad oblicuidad(carta.Oblicuidad);
    const TFechaNacimiento nacimiento(carta.FechaHoraUT);
    const TFechaObjetivo objetivo(fechaEvento);
    InfoPlanetas planetas;
    InfoCasas casas, casasAR;
    Extended arco = 0;
    CalcularDireccionNaibod(carta.Planetas, carta.Casas, carta.CasasAR, arco, casasAR, casas,
                            planetas, latitud, oblicuidad, nacimiento, objetivo);
    // The direct results must be copied out before the converse call, which writes into the same
    // casas and planetas.
    for (int i = 1; i <= 12; ++i) {
        par.CasasDirectas[i - 1] = casas[i].Longitud;
        par.PlanetasDirectos[i - 1] = planetas[i].Longitud;
    }
    CalcularDireccionNaibodConversa(carta.Planetas, carta.Casas, carta.CasasAR, arco, casasAR,
                                    casas, planetas, latitud, oblicuidad, nacimiento, objetivo);
    for (int i = 1; i <= 12; ++i) {
        par.CasasConversas[i - 1] = casas[i].Longitud;
        par.PlanetasConversos[i - 1] = planetas[i].Longitud;
    }
    par.Valida = true;
    return par;
}

// Only the birth instant is shifted; the whole chart is then recalculated, so houses, planets and
// ARMC all belong to the new time.
TParCartaDP CalcularParCarta(const TCartaData& natal, Extended minutos, double fechaEvento) {
    TCartaData entrada = natal;
    entrada.FechaHoraUT = RectificacionDP::SumarMinutos(natal.FechaHoraUT, minutos);
    TCartaData carta;
    CalcAstrol::CalcularCartaB(entrada, carta);
    return ParDeCarta(carta, fechaEvento);
}

// An index outside 1..12 gives 0, which is also a valid longitude, so callers cannot detect the
// error from the result.
Extended PosicionDirigida(const TParCartaDP& par, bool esPlaneta, Int32 indice, bool conversa) {
    if (indice < 1 || indice > 12) return 0;
    if (esPlaneta)
        return conversa ? par.PlanetasConversos[indice - 1] : par.PlanetasDirectos[indice - 1];
    return conversa ? par.CasasConversas[indice - 1] : par.CasasDirectas[indice - 1];
}

Extended PosicionRadix(const TParCartaDP& par, bool esPlaneta, Int32 indice) {
    if (indice < 1 || indice > 12) return 0;
    return esPlaneta ? par.PlanetasRadix[indice - 1] : par.CasasRadix[indice - 1];
}

// A positive orbeMaxMin replaces the aspect's own orb and is inclusive; zero or a negative value
// selects the orb by aspect code. Both outputs are written even when the pair is rejected.
bool ParEnOrbe(Extended separacion, Byte codigo, Extended orbeMaxMin, TDesvio& desvio,
               Extended& orbMin) {
    desvio = DesvioAspecto(separacion, DPPlanetaCasa::AnguloAspecto(codigo));
    orbMin = std::fabs(desvio.Desvio) * 60;
    if (orbeMaxMin > 0) return orbMin <= orbeMaxMin;
    return DPPlanetaCasa::EnOrbe(codigo, orbMin);
}

// A cheap test made before any aspect is known, relying on aspect angles being multiples of 15
// degrees. A separation of 119.9 leaves 14.9, hence a distance of 0.1, within the default limit of
// 10.8 / 60 + 0.01 = 0.19. The extra 0.01 absorbs rounding in the double arithmetic, so borderline
// pairs still reach the exact test.
bool PuedeEstarEnOrbe(Extended separacion, Extended orbeMaxMin) {
    const double orbe = static_cast<double>(orbeMaxMin > 0 ? orbeMaxMin : 10.8L);
    const double resto = std::fmod(static_cast<double>(separacion), 15.0);
    const double distancia = std::min(std::fabs(resto), 15 - std::fabs(resto));
    return !(distancia > orbe / 60 + 0.01);
}

// Fits a line through the deviations at 0 and 2 minutes and finds where it crosses zero. With d0 =
// 0.1 and d2 = 0.3, minutos is -1; if the ARMC advances 0.5 degrees between the charts, it moves
// back 0.25 and darmc is -15. The charts must therefore be exactly two minutes apart.
void CorreccionPar(const TParCartaDP& par0, const TParCartaDP& par2, Extended separacion2,
                   const TDesvio& desvio0, Extended& minutos, Extended& darmc) {
    const Extended d0 = desvio0.Desvio;
    const Extended d2 = Envolver180(separacion2 - desvio0.Angulo);
    Extended armcX;
    // Without change between the charts there is no slope to divide by, so the correction is zero
    // whatever d0 is.
    if (std::fabs(d2 - d0) < 1e-9L) {
        minutos = 0;
        armcX = par0.RAMC;
    } else {
        // Linear in the birth time, extrapolated freely.
        minutos = -2 * d0 / (d2 - d0);
        // Wrapping the difference keeps the step short across 360: from 359.8 to 0.3 counts as
        // 0.5.
        armcX = par0.RAMC + Envolver180(par2.RAMC - par0.RAMC) * (minutos / 2);
    }
    darmc = (CalcAstron::Normalizar360(armcX - par0.RAMC + 180) - 180) * 60;
}

// Fills candidatos from the start without resizing it; entries from cuenta onwards keep their old
// contents. The nesting order decides which candidates survive when the array is full, and
// MejorPorFirma in the sweep follows the same order so that ties resolve alike.
void GenerarCandidatosDePares(const TParCartaDP& par0, const TParCartaDP& par2, double fechaUT,
                              const TAspectosArray& aspectos, Extended orbeMaxMin, Int32& cuenta,
                              TCandidatoArray& candidatos, Int32 eventoId, const TTiposPar& tipos) {
    cuenta = 0;
    if (!par0.Valida || !par2.Valida) return;
    const Int32 capacidad = static_cast<Int32>(std::min<size_t>(candidatos.size(), INT32_MAX));
    // The full check comes after each write, so an empty array has to be turned away here.
    if (capacidad == 0) return;
    // A pair's separation does not depend on the aspect: once per pass.
    std::array<TSeparaciones, 2> sep0;
    Separaciones(par0, false, orbeMaxMin, sep0[0]);
    Separaciones(par0, true, orbeMaxMin, sep0[1]);
    for (const Byte codigo : aspectos) {
        for (int pasada = 0; pasada < 2; ++pasada) {
            const bool conversa = pasada == 1;
            for (int k = 0; k < 3; ++k) {
                if (!TipoActivo(tipos, k)) continue;
                const TClasePar tipo = ClasesPar[k];
                for (int i = 1; i <= 12; ++i)
                    for (int j = 1; j <= 12; ++j) {
                        // Kind 2 is planet to planet, where equal indices would pair a planet with
                        // its own natal position.
                        if (k == 2 && i == j) continue;
                        const TSeparaciones& sep = sep0[pasada];
                        if (!sep.Cerca[k][i - 1][j - 1]) continue;
                        TDesvio desvio;
                        Extended orbMin;
                        if (!ParEnOrbe(sep.Grados[k][i - 1][j - 1], codigo, orbeMaxMin, desvio,
                                       orbMin))
                            continue;
                        // The same pair in the later chart, with the same pass, so that both
                        // deviations describe one direction.
                        const Extended s2 = CalcAstron::Normalizar360(
                            PosicionDirigida(par2, tipo.SigEsPlaneta, i, conversa) -
                            PosicionRadix(par2, tipo.PromEsPlaneta, j));
                        Extended minutos, darmc;
                        CorreccionPar(par0, par2, s2, desvio, minutos, darmc);
                        TCandidatoDP& c = candidatos[cuenta++];
                        c = TCandidatoDP{};
                        c.SigEsPlaneta = tipo.SigEsPlaneta;
                        c.SigIndice = i;
                        c.PromEsPlaneta = tipo.PromEsPlaneta;
                        c.PromIndice = j;
                        c.Aspecto = codigo;
                        c.Conversa = conversa;
                        c.OrbeMin = orbMin;
                        c.DARMC = darmc;
                        c.FechaHora = RectificacionDP::SumarMinutos(fechaUT, minutos);
                        c.EventoId = eventoId;
                        if (cuenta == capacidad) return;  // the rest is dropped
                    }
            }
        }
    }
}

void GenerarCandidatos(const TCartaData& natal, const TAspectosArray& aspectos, Extended orbeMaxMin,
                       Int32& cuenta, TCandidatoArray& candidatos, Int32 eventoId,
                       const TTiposPar& tipos, double fechaEvento) {
    // Cleared first, so the count is already zero if a chart calculation throws.
    cuenta = 0;
    const TParCartaDP par0 = CalcularParCarta(natal, 0, fechaEvento);
    const TParCartaDP par2 = CalcularParCarta(natal, 2.0L, fechaEvento);
    GenerarCandidatosDePares(par0, par2, natal.FechaHoraUT, aspectos, orbeMaxMin, cuenta,
                             candidatos, eventoId, tipos);
}

// The positions must be valid indices into candidatos, as they are not checked. Sorting brings
// equal ids together, which std::unique needs.
Int32 ContarEventosDistintos(std::span<const TCandidatoDP> candidatos,
                             std::span<const Int32> posiciones) {
    std::vector<Int32> ids;
    ids.reserve(posiciones.size());
    for (const Int32 p : posiciones) ids.push_back(candidatos[p].EventoId);
    std::sort(ids.begin(), ids.end());
    return static_cast<Int32>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

// Groups come out in ascending order of correction, not of quality, and those beyond the size of
// grupos are dropped. The input is left untouched: GrupoId is set on the copies stored in each
// group.
void AgruparCandidatos(std::span<const TCandidatoDP> candidatos, std::vector<TDPPCGrupo>& grupos,
                       Int32& cuenta, Extended ventanaMin) {
    for (TDPPCGrupo& g : grupos) g = TDPPCGrupo{};
    cuenta = 0;
    const Int32 n = static_cast<Int32>(candidatos.size());
    if (n == 0) return;

    // Stable: equal corrections keep their input order.
    std::vector<Int32> indice(n);
    for (Int32 i = 0; i < n; ++i) indice[i] = i;
    std::stable_sort(indice.begin(), indice.end(),
                     [&](Int32 a, Int32 b) { return candidatos[a].DARMC < candidatos[b].DARMC; });

    const Int32 total = std::max<Int32>(1, ContarEventosDistintos(candidatos, indice));
    const Int32 capacidad = static_cast<Int32>(std::min<size_t>(grupos.size(), INT32_MAX));

    Int32 inicio = 0;
    while (inicio < n) {
        // A run starts with one member, so the loop advances and the averages never divide by
        // zero. Only neighbouring gaps are compared with the window, so corrections 0, 4 and 8
        // with a window of 5 form one group of spread 8.
        Int32 fin = inicio + 1;  // one past the run
        while (fin < n &&
               candidatos[indice[fin]].DARMC - candidatos[indice[fin - 1]].DARMC <= ventanaMin)
            ++fin;
        if (cuenta < capacidad) {
            TDPPCGrupo& g = grupos[cuenta];
            g.Id = cuenta + 1;
            Extended sumaD = 0, sumaF = 0;
            Extended minD = candidatos[indice[inicio]].DARMC, maxD = minD;
            for (Int32 p = inicio; p < fin; ++p) {
                TCandidatoDP c = candidatos[indice[p]];
                c.GrupoId = g.Id;
                sumaD += c.DARMC;
                sumaF += c.FechaHora;
                minD = std::min(minD, c.DARMC);
                maxD = std::max(maxD, c.DARMC);
                g.Candidatos.push_back(c);
            }
            const Extended miembros = fin - inicio;
            g.DARMCMedio = sumaD / miembros;
            g.FechaHoraMedia = static_cast<double>(sumaF / miembros);
            g.Dispersion = maxD - minD;
            g.EventosDistintos = ContarEventosDistintos(
                candidatos, std::span<const Int32>(indice).subspan(inicio, fin - inicio));
            // Coverage is measured against the distinct events of the whole input, not of the
            // group.
            const Extended cobertura = static_cast<Extended>(g.EventosDistintos) / total;
            Extended compacidad = 1;
            // A chained run can be wider than the window, which would make this negative without
            // the floor at zero. A window of zero or less counts as fully compact.
            if (ventanaMin > 0) compacidad = std::max<Extended>(0, 1 - g.Dispersion / ventanaMin);
            // Three of four events with spread 2 in a window of 5 give 60 * 0.75 + 40 * 0.6 = 69.
            const Extended calidad = std::nearbyint(60 * cobertura + 40 * compacidad);
            g.Calidad = static_cast<Int32>(std::clamp<Extended>(calidad, 0, 100));
            ++cuenta;
        }
        inicio = fin;
    }
}

}  // namespace DPPCandidato
