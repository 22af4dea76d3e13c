#include "RuedaLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "CalcAstron.h"
#include "DateTimeRtl.h"

namespace Rueda {

namespace {

// Difference of two angles wrapped into -180..180.
Extended Wrap180(Extended d) {
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

struct Item {
    int idx;  // 0..11
    Extended key;
};

// Ascending by key, by exchanges (equal keys are not exchanged).
void SortByKey(std::vector<Item>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (list[j].key < list[i].key) std::swap(list[i], list[j]);
}

// Inner ring: runs of entries closer than their gap are re-spaced around
// their mean. gap(a, b) is the gap between the bodies at vis indices a and b.
// A pass that moves nothing ends the passes (the next would not either).
template <class Gap>
void SpreadRuns(TPlanetaVisArray& vis, const std::vector<Item>& list, int passes, Gap&& gap) {
    const int n = static_cast<int>(list.size());
    auto L = [&](int i) -> Extended& { return vis[list[i].idx].DrawLon; };
    std::vector<int> order;
    std::vector<Extended> offset;
    bool moved = true;
    for (int pass = 0; pass < passes && moved; ++pass) {
        moved = false;
        int i = 0;
        while (i < n) {
            int end = i;  // last entry of the run
            while (end + 1 < n &&
                   std::fabs(Wrap180(L(end + 1) - L(end))) < gap(list[end].idx, list[end + 1].idx))
                ++end;
            const int count = end - i + 1;
            if (count >= 2) {
                const Extended base = L(i);
                Extended sum = 0;
                for (int k = i; k <= end; ++k) sum += Wrap180(L(k) - base);
                const Extended mean = CalcAstron::Normalizar360(base + sum / count);
                // Slots go out in zodiacal order. That is the list order, except when
                // the whole list forms one run around the reference (its last entry
                // then lies just before its first): list order would swap bodies.
                order.resize(count);
                for (int k = 0; k < count; ++k) order[k] = i + k;
                std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                    return Wrap180(L(a) - base) < Wrap180(L(b) - base);
                });
                // Each slot's offset from the first; every gap is taken before
                // anything moves.
                offset.assign(count, 0);
                const Extended g0 = gap(list[order[0]].idx, list[order[1]].idx);
                bool equal = true;
                Extended total = 0;
                for (int k = 1; k < count; ++k) {
                    const Extended g = gap(list[order[k - 1]].idx, list[order[k]].idx);
                    equal = equal && g == g0;
                    offset[k] = offset[k - 1] + g;
                    total += offset[k];
                }
                const Extended centre = total / count;
                for (int k = 0; k < count; ++k) {
                    const Extended at = CalcAstron::Normalizar360(
                        equal ? mean - (count - 1) * g0 / 2 + k * g0 : mean - centre + offset[k]);
                    moved = moved || at != L(order[k]);
                    L(order[k]) = at;
                }
            }
            i = end + 1;
        }
    }
}

// Outer ring: every pair closer than its gap is pushed apart by a fifth of
// what it lacks, both ends alike.
template <class Gap>
void PushPairs(TPlanetaVisArray& vis, const std::vector<Item>& list, int passes, Gap&& gap) {
    const int n = static_cast<int>(list.size());
    auto L = [&](int i) -> Extended& { return vis[list[i].idx].DrawLon; };
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                const Extended d = Wrap180(L(j) - L(i));
                const Extended g = gap(list[i].idx, list[j].idx);
                if (std::fabs(d) >= g) continue;
                const Extended push = 0.2L * (g - std::fabs(d));
                if (d >= 0) {
                    L(j) = CalcAstron::Normalizar360(L(j) + push);
                    L(i) = CalcAstron::Normalizar360(L(i) - push);
                } else {
                    L(j) = CalcAstron::Normalizar360(L(j) - push);
                    L(i) = CalcAstron::Normalizar360(L(i) + push);
                }
            }
        }
    }
}

bool Sized(const TEtiquetasAnillo::TTamano& t) { return t.Ancho > 0 && t.Alto > 0; }

// The angle in degrees that two bodies' display positions must keep so that
// their labels of each row stay the margin apart. Between positions la and lb
// the chord of c pixels runs along the tangent at the screen angle between
// them: c·|sin| across and c·|cos| up or down, and two labels clear each other
// across or up or down.
Extended LabelGap(const TEtiquetasAnillo& e, int a, int b, Extended la, Extended lb) {
    // Double precision is plenty for a gap, and much quicker.
    const double t =
        static_cast<double>((e.Giro + la + Wrap180(lb - la) / 2) * CalcAstron::GradARad);
    const double across = std::fabs(std::sin(t)), upDown = std::fabs(std::cos(t));
    double need = 0;
    for (int f = 0; f < kFilasEtiqueta; ++f) {
        const auto& sa = e.Tamano[a][f];
        const auto& sb = e.Tamano[b][f];
        const double r = std::fabs(static_cast<double>(e.Radio[f]));
        if (!Sized(sa) || !Sized(sb) || r < 1) continue;
        const double w = (double(sa.Ancho) + sb.Ancho) / 2 + e.Margen;
        const double h = (double(sa.Alto) + sb.Alto) / 2 + e.Margen;
        double chord = std::numeric_limits<double>::infinity();
        if (across > 1e-9) chord = w / across;
        if (upDown > 1e-9) chord = std::min(chord, h / upDown);
        const double half = chord / (2 * r);
        need = std::max(need, half >= 1 ? 180.0 : 2 * std::asin(half) * 180 / M_PI);
    }
    return need;
}

// A label's rectangle relative to the wheel's centre, right and bottom
// exclusive.
struct TCajaEtiqueta {
    Int32 Left = 0, Top = 0, Right = 0, Bottom = 0;
};

TCajaEtiqueta CajaEtiqueta(Int32 radio, Extended angulo, Int32 ancho, Int32 alto) {
    // As PolarPoint and TextAtPolar place a text (the centre rounded to the
    // pixel, then half the size back, div truncating).
    const Extended rad = angulo * CalcAstron::GradARad;
    const int64_t x = DateTimeRtl::Round(std::cos(rad) * static_cast<Extended>(radio));
    const int64_t y = -DateTimeRtl::Round(std::sin(rad) * static_cast<Extended>(radio));
    TCajaEtiqueta c;
    c.Left = static_cast<Int32>(x - ancho / 2);
    c.Top = static_cast<Int32>(y - alto / 2);
    c.Right = c.Left + ancho;
    c.Bottom = c.Top + alto;
    return c;
}

// Pairs of labels too close, counted for each pair of bodies p < q at [p][q].
using TChoques = std::array<std::array<int, 12>, 12>;

int Choques(const TPlanetaVisArray& vis, const TEtiquetasAnillo& e, TChoques* porPar) {
    std::array<std::array<TCajaEtiqueta, kFilasEtiqueta>, 12> caja{};
    for (int p = 0; p < 12; ++p) {
        if (!vis[p].Visible) continue;
        const Extended a = CalcAstron::Normalizar360(e.Giro + vis[p].DrawLon);
        for (int f = 0; f < kFilasEtiqueta; ++f)
            if (Sized(e.Tamano[p][f]))
                caja[p][f] = CajaEtiqueta(e.Radio[f], a, e.Tamano[p][f].Ancho, e.Tamano[p][f].Alto);
    }
    const Int32 m = e.Margen;
    int choques = 0;
    for (int p = 0; p < 12; ++p) {
        if (!vis[p].Visible) continue;
        for (int q = p + 1; q < 12; ++q) {
            if (!vis[q].Visible) continue;
            for (int f = 0; f < kFilasEtiqueta; ++f) {
                if (!Sized(e.Tamano[p][f])) continue;
                const TCajaEtiqueta& a = caja[p][f];
                for (int g = 0; g < kFilasEtiqueta; ++g) {
                    if (!Sized(e.Tamano[q][g])) continue;
                    const TCajaEtiqueta& b = caja[q][g];
                    if (a.Left < b.Right + m && b.Left < a.Right + m && a.Top < b.Bottom + m &&
                        b.Top < a.Bottom + m) {
                        ++choques;
                        if (porPar) ++(*porPar)[p][q];
                    }
                }
            }
        }
    }
    return choques;
}

}  // namespace

int ChoquesEtiquetas(const TPlanetaVisArray& vis, const TEtiquetasAnillo& e) {
    return Choques(vis, e, nullptr);
}

int LayoutPlanets(const InfoPlanetas& bodies, TPlanetaVisArray& vis, bool ascensional,
                  Extended reference, Extended minGap, bool outer,
                  const TEtiquetasAnillo* etiquetas) {
    vis.fill(TPlanetaVis{});
    if (bodies.size() < 13) return 0;
    const Extended gap = minGap < 1.0L ? 1.0L : minGap;

    std::vector<Item> list;
    for (int p = 1; p <= 12; ++p) {
        const RecPlaneta& b = bodies[p];
        const Extended lon = ascensional ? b.PosicionAscensional : b.Longitud;
        if (!ComunData::EsNumeroValido(lon)) continue;
        TPlanetaVis& v = vis[p - 1];
        v.Visible = true;
        v.TrueLon = v.DrawLon = CalcAstron::Normalizar360(lon);
        v.Sign = ComunData::SignoDeLongitud(static_cast<double>(v.TrueLon));  // as SplitDMS sees it
        v.Retro = b.Retrogrado;
        v.Color = ComunData::ColorPlaneta(p);
        const ComunData::TGMS q = ComunData::DescomponerGMS(b.PosicionCuadrante);
        v.Deg = static_cast<Int32>(q.Grados);
        v.Min = q.Minutos;
        v.Sec = q.Segundos;
        list.push_back({p - 1, CalcAstron::Normalizar360(lon - reference)});
    }
    if (list.empty()) return 0;
    SortByKey(list);

    const auto fixed = [gap](int, int) { return gap; };
    if (!outer)
        SpreadRuns(vis, list, 10, fixed);
    else
        PushPairs(vis, list, 50, fixed);
    if (!etiquetas) return 0;
    const TEtiquetasAnillo& e = *etiquetas;
    int least = ChoquesEtiquetas(vis, e);
    if (least == 0) return 0;

    // The labels meet: close bodies are spread by what their labels need.
    // Both rings spread runs then, as the inner ring does: pushing pairs by
    // so much could swap bodies, and it only nears its gap. The runs start
    // after the widest empty arc, so that no crowd is cut in two at the
    // reference.
    TPlanetaVisArray best = vis;
    std::vector<Item> runs = list;
    {
        std::vector<Item> byLon = list;
        for (Item& it : byLon) it.key = vis[it.idx].TrueLon;
        SortByKey(byLon);
        size_t first = 0;
        Extended widest = -1;
        for (size_t k = 0; k < byLon.size(); ++k) {
            const Item& prev = byLon[(k + byLon.size() - 1) % byLon.size()];
            const Extended arc = CalcAstron::Normalizar360(byLon[k].key - prev.key);
            if (arc > widest) widest = arc, first = k;
        }
        const Extended start = byLon[first].key;
        for (Item& it : runs) it.key = CalcAstron::Normalizar360(vis[it.idx].TrueLon - start);
        SortByKey(runs);
    }
    // Each pair of neighbours around the ring (runs[k], runs[k + 1], the last
    // with the first) asks for what its labels need times its own factor;
    // each try raises the factors between the bodies whose labels still meet
    // (rounding, or labels of different rows, can leave a pixel).
    const int n = static_cast<int>(runs.size());
    std::array<int, 12> pos{};
    for (int k = 0; k < n; ++k) pos[runs[k].idx] = k;
    std::array<Extended, 12> factor;
    factor.fill(1);
    const auto needed = [&](int a, int b) {
        Extended f = 1;
        if (pos[b] == (pos[a] + 1) % n)
            f = factor[pos[a]];
        else if (pos[a] == (pos[b] + 1) % n)
            f = factor[pos[b]];
        return std::max(gap, f * LabelGap(e, a, b, vis[a].DrawLon, vis[b].DrawLon));
    };
    for (int step = 0; step < 20; ++step) {
        for (const Item& it : list) vis[it.idx].DrawLon = vis[it.idx].TrueLon;
        SpreadRuns(vis, runs, 30, needed);
        TChoques meet{};
        const int left = Choques(vis, e, &meet);
        if (left < least) least = left, best = vis;
        if (left == 0) return 0;
        // When the gaps the labels ask for go round the whole ring, wider
        // ones cannot help.
        Extended round = 0;
        for (int k = 0; k < n; ++k) round += needed(runs[k].idx, runs[(k + 1) % n].idx);
        if (n > 1 && round >= 360) break;
        for (int p = 0; p < 12; ++p)
            for (int q = p + 1; q < 12; ++q) {
                if (meet[p][q] == 0) continue;
                // The neighbours between the two, the shorter way round.
                int from = pos[p], steps = (pos[q] - pos[p] + n) % n;
                if (steps > n - steps) from = pos[q], steps = n - steps;
                for (int k = 0; k < steps; ++k) factor[(from + k) % n] += 0.1L;
            }
    }
    vis = best;
    return least;
}

}  // namespace Rueda
