/*
 * Decides which bodies and houses of a chart are related to a given body. The answers combine the
 * vectors that CalcAstrol computes for the chart, the rulers of signs and the house a point falls
 * in. RelatedMask and RelatedHouseMask return bit sets, IsRelated tests one bit of the former, and
 * the remaining queries combine the four flags of RelacionesCuerpoCasa. No state is kept between
 * calls; charts or indices that do not qualify give an empty set or false.
 */
#include "AgendaFiltro.h"

#include <cmath>

#include "CalcAstrol.h"

namespace AgendaFiltro {

namespace {

// Bodies and houses are indexed 1 to 12, so a list needs 13 entries before index 12 may be read.
constexpr std::size_t N = 13;

bool CuerpoValido(Integer p) { return p >= 1 && p <= 12; }

// Body or house k sits at bit k, so 3 gives 8 and bit 0 stays clear in the sets built here.
TConjuntoRelacion Bit(Integer k) { return static_cast<TConjuntoRelacion>(1u << k); }

bool RigeSigno(Integer p, Integer signo) {
    Integer a = 0, b = 0, n = 0;
    ComunData::RegentesDeSigno(signo, a, b, n);
    return (n >= 1 && a == p) || (n >= 2 && b == p);
}

void AgregarRegentes(TConjuntoRelacion& set, Integer signo) {
    Integer a = 0, b = 0, n = 0;
    ComunData::RegentesDeSigno(signo, a, b, n);
    if (n >= 1 && CuerpoValido(a)) set |= Bit(a);
    if (n >= 2 && CuerpoValido(b)) set |= Bit(b);
}

// Computed anew on each call. To test many bodies against one, take RelatedMask once and check its
// bits instead of calling IsRelated for each pair.
TVectores Vectores(const TCartaData& c, const TTablasOrbes& orbs) {
    TVectores lista;
    CalcAstrol::CalcularVectores(c.Planetas, c.Casas, c.CasasAR, orbs, lista);
    return lista;
}

Integer CasaEcliptica(const TCartaData& c, const TTablasOrbes& orbs, Extended lon) {
    return CalcAstrol::CasaDePunto(c.Casas, orbs, false, lon);
}

}  // namespace

// A body rules a cusp through the cusp's sign and, in the last 3 degrees, through the next sign as
// well. -2 wraps to 358, which is 28 degrees into sign 11, so the rulers of sign 0 count too.
bool RigeCuspide(Integer p, Extended lon) {
    if (!ComunData::EsNumeroValido(lon)) return false;
    lon -= 360 * std::floor(lon / 360);
    Integer signo = static_cast<Integer>(lon / 30);
    if (signo < 0) signo = 0;
    // A tiny negative longitude can round to exactly 360 when wrapped, which would give sign 12.
    if (signo > 11) signo = 11;
    if (RigeSigno(p, signo)) return true;
    return lon - 30 * signo >= 27 && RigeSigno(p, (signo + 1) % 12);
}

// The set holds p itself, the bodies that share a vector with it in this frame, the rulers of its
// sign and of its house's sign, and the bodies placed in houses whose sign p rules. With no valid
// longitude only the first two remain; without houses the rulers of its own sign are added.
TConjuntoRelacion RelatedMask(const TCartaData& chart, Integer p, const TTablasOrbes& orbs,
                              TMarco frame) {
    if (!CuerpoValido(p) || chart.Planetas.size() < N) return 0;
    TConjuntoRelacion set = Bit(p);
    const Byte marco = static_cast<Byte>(frame);
    for (const TVector& v : Vectores(chart, orbs)) {
        if (v.Marco != marco || v.TipoA != ComunData::TipoPlaneta ||
            v.TipoB != ComunData::TipoPlaneta)
            continue;
        if (v.IndiceA == p && CuerpoValido(v.IndiceB)) set |= Bit(v.IndiceB);
        if (v.IndiceB == p && CuerpoValido(v.IndiceA)) set |= Bit(v.IndiceA);
    }
    const Extended lon = chart.Planetas[p].Longitud;
    if (!ComunData::EsNumeroValido(lon)) return set;
    AgregarRegentes(set, ComunData::SignoDeLongitudD(lon));
    if (chart.Casas.size() < N) return set;
    // The house steps stay ecliptic whatever the frame.
    const Integer h = CasaEcliptica(chart, orbs, lon);
    // Casas stores signs from 1, while the ruler lookup counts them from 0.
    if (h >= 1 && h <= 12) AgregarRegentes(set, chart.Casas[h].Signo - 1);
    for (Integer k = 1; k <= 12; ++k) {
        if (!RigeSigno(p, chart.Casas[k].Signo - 1)) continue;
        for (Integer q = 1; q <= 12; ++q) {
            const Extended lq = chart.Planetas[q].Longitud;
            if (ComunData::EsNumeroValido(lq) && CasaEcliptica(chart, orbs, lq) == k) set |= Bit(q);
        }
    }
    return set;
}

TConjuntoRelacion RelatedHouseMask(const TCartaData& chart, Integer p, const TTablasOrbes& orbs,
                                   TMarco frame) {
    if (!CuerpoValido(p) || chart.Planetas.size() < N || chart.Casas.size() < N) return 0;
    const bool asc = frame == TMarco::Ascensional;
    const bool conAR = chart.CasasAR.size() >= N;
    const RecPlaneta& b = chart.Planetas[p];
    Extended pos = b.Longitud;
    if (asc && conAR && ComunData::EsNumeroValido(b.PosicionAscensional))
        pos = b.PosicionAscensional;
    if (!ComunData::EsNumeroValido(pos)) return 0;

    TConjuntoRelacion set = 0;
    const Byte marco = static_cast<Byte>(frame);
    for (const TVector& v : Vectores(chart, orbs)) {
        if (v.Marco != marco) continue;
        if (v.TipoA == ComunData::TipoPlaneta && v.IndiceA == p && v.TipoB == ComunData::TipoCasa &&
            CuerpoValido(v.IndiceB))
            set |= Bit(v.IndiceB);
        if (v.TipoB == ComunData::TipoPlaneta && v.IndiceB == p && v.TipoA == ComunData::TipoCasa &&
            CuerpoValido(v.IndiceA))
            set |= Bit(v.IndiceA);
    }
    // The ascensional cusps serve both the occupied house and the rulership test below; without
    // them the ecliptic ones stand in.
    const InfoCasas& cuspides = asc && conAR ? chart.CasasAR : chart.Casas;
    const Integer h = CalcAstrol::CasaDePunto(cuspides, orbs, asc, pos);
    if (h >= 1 && h <= 12) set |= Bit(h);
    for (Integer k = 1; k <= 12; ++k)
        if (RigeCuspide(p, cuspides[k].Longitud)) set |= Bit(k);
    return set;
}

// Asks from p1's side only, so swapping the two bodies can change the answer. A body is not
// related to itself here, although its own bit is in the mask.
bool IsRelated(const TCartaData& chart, Integer p1, Integer p2, TMarco frame,
               const TTablasOrbes& orbs) {
    if (!CuerpoValido(p1) || !CuerpoValido(p2) || p1 == p2) return false;
    return (RelatedMask(chart, p1, orbs, frame) & Bit(p2)) != 0;
}

void RelacionesCuerpoCasa(const TCartaData& chart, Integer p, Integer h, const TTablasOrbes& orbs,
                          bool& vectorAscensional, bool& rige, bool& ocupaAscensional,
                          bool& ocupaEcliptica) {
    vectorAscensional = rige = ocupaAscensional = ocupaEcliptica = false;
    if (!CuerpoValido(p) || !CuerpoValido(h) || chart.Planetas.size() < N || chart.Casas.size() < N)
        return;
    const RecPlaneta& b = chart.Planetas[p];
    // Without ascensional cusps or a valid right ascension both ascensional flags stay false; the
    // two ecliptic ones are still worked out below.
    if (chart.CasasAR.size() >= N && ComunData::EsNumeroValido(b.AscensionRecta)) {
        for (const TVector& v : Vectores(chart, orbs)) {
            if (v.Marco != ComunData::MarcoAscensional) continue;
            // The pair may be listed in either order, so both are tried.
            const bool ab = v.TipoA == ComunData::TipoPlaneta && v.IndiceA == p &&
                            v.TipoB == ComunData::TipoCasa && v.IndiceB == h;
            const bool ba = v.TipoB == ComunData::TipoPlaneta && v.IndiceB == p &&
                            v.TipoA == ComunData::TipoCasa && v.IndiceA == h;
            if (ab || ba) {
                vectorAscensional = true;
                break;
            }
        }
        ocupaAscensional =
            CalcAstrol::CasaDePunto(chart.CasasAR, orbs, true, b.AscensionRecta) == h;
    }
    rige = RigeCuspide(p, chart.Casas[h].Longitud);
    if (ComunData::EsNumeroValido(b.Longitud))
        ocupaEcliptica = CasaEcliptica(chart, orbs, b.Longitud) == h;
}

bool IsRelatedAny(const TCartaData& chart, Integer body, Integer house, const TTablasOrbes& orbs) {
    bool va = false, r = false, oa = false, oe = false;
    RelacionesCuerpoCasa(chart, body, house, orbs, va, r, oa, oe);
    return va || r || oa || oe;
}

bool IsRelatedIndirectOnly(const TCartaData& chart, Integer body, Integer house,
                           const TTablasOrbes& orbs) {
    bool va = false, r = false, oa = false, oe = false;
    RelacionesCuerpoCasa(chart, body, house, orbs, va, r, oa, oe);
    // True when rulership or ecliptic occupation holds and neither ascensional link does; a body
    // that rules the house but also occupies it ascensionally gives false.
    return (r || oe) && !(va || oa);
}

}  // namespace AgendaFiltro
