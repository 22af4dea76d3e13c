#pragma once
// The body stacks of a drawn wheel, read back from what a recording canvas
// saw: every label (glyph picture or text) whose centre lies on one of the
// stack circles of a ring, grouped into stacks by the angle it stands at. And
// the wheel as the configured spreading alone draws it, to compare with.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/RecordingQtCanvas.h"
#include "CalcAstron.h"
#include "Rueda.h"

struct TEtiquetaDibujada {
    int Fila = 0;  // Rueda::TFilaEtiqueta
    double Angulo = 0;
    QString Texto;  // empty for a picture
    TRect Caja;
    int Puntos = 0;  // font size of a text
};
using TPilaDibujada = std::vector<TEtiquetaDibujada>;

// The stacks of each ring (0 inner, 1 outer) drawn into rect with cfg.
inline std::array<std::vector<TPilaDibujada>, 2> PilasDibujadas(
    const std::vector<TRecordingQtCanvas::TTrazo>& trazos, const TRect& rect, bool doble,
    const TRuedaConfig& cfg) {
    const double cx = (int64_t(rect.Left) + rect.Right) / 2,
                 cy = (int64_t(rect.Top) + rect.Bottom) / 2;
    const int64_t R = std::min(rect.Width(), rect.Height()) / 2;
    Rueda::TRuedaGeom g;
    Rueda::CalcRuedaGeom(Rueda::WheelRadius(R, doble, cfg), g, cfg);
    const int filas[2][Rueda::kFilasEtiqueta] = {
        {g.RGlifo, g.RDeg, g.RMin, g.RSec, g.RSig, g.RRx},
        {g.RGlifoExt, g.RDegExt, g.RMinExt, g.RSecExt, g.RSigExt, g.RRxExt}};
    // What each row holds: a glyph, or a text with its own ending.
    const auto propio = [&](int fila, const TRecordingQtCanvas::TTrazo& t) {
        const bool glifo = t.texto.isEmpty() || t.fuente.Name == cfg.GlyphFontName;
        switch (fila) {
        case Rueda::FilaGlifo:
        case Rueda::FilaSigno: return glifo;
        case Rueda::FilaGrados: return !glifo && t.texto.endsWith(QStringLiteral("°"));
        case Rueda::FilaMinutos: return !glifo && t.texto.endsWith('\'');
        case Rueda::FilaSegundos: return !glifo && t.texto.endsWith('"');
        default: return !glifo && t.texto == QStringLiteral("Rx");
        }
    };
    std::array<std::vector<TEtiquetaDibujada>, 2> sueltas;
    for (const auto& t : trazos) {
        if (!t.texto.isEmpty() && t.fuente.Name != cfg.DmsFontName &&
            t.fuente.Name != cfg.GlyphFontName)
            continue;
        const double x = (t.caja.Left + t.caja.Right) / 2.0 - cx;
        const double y = cy - (t.caja.Top + t.caja.Bottom) / 2.0;
        const double rho = std::hypot(x, y);
        for (int anillo = 0; anillo < (doble ? 2 : 1); ++anillo)
            for (int f = 0; f < Rueda::kFilasEtiqueta; ++f)
                if (std::fabs(rho - filas[anillo][f]) <= 1.5 && propio(f, t)) {
                    double a = std::atan2(y, x) * 180 / M_PI;
                    if (a < 0) a += 360;
                    sueltas[anillo].push_back({f, a, t.texto, t.caja, t.fuente.Size});
                }
    }
    // A stack's labels stand on one ray (to the rounding of a pixel); two
    // stacks stand the configured gap apart at least.
    std::array<std::vector<TPilaDibujada>, 2> pilas;
    for (int anillo = 0; anillo < 2; ++anillo) {
        auto& s = sueltas[anillo];
        std::sort(s.begin(), s.end(),
                  [](const auto& a, const auto& b) { return a.Angulo < b.Angulo; });
        auto& p = pilas[anillo];
        for (size_t i = 0; i < s.size(); ++i) {
            if (p.empty() || s[i].Angulo - s[i - 1].Angulo > 2.5) p.emplace_back();
            p.back().push_back(s[i]);
        }
        if (p.size() > 1 && p.front().front().Angulo + 360 - p.back().back().Angulo <= 2.5) {
            p.front().insert(p.front().end(), p.back().begin(), p.back().end());
            p.pop_back();
        }
    }
    return pilas;
}

// The font sizes of the texts of a ring's stacks.
inline std::set<int> TamanosDeTexto(const std::array<std::vector<TPilaDibujada>, 2>& pilas,
                                    int anillo) {
    std::set<int> t;
    for (const auto& pila : pilas[anillo])
        for (const auto& e : pila)
            if (!e.Texto.isEmpty()) t.insert(e.Puntos);
    return t;
}

// The pairs of labels of different stacks whose rectangles overlap, one a
// line; empty when none do.
inline std::string EtiquetasQueSeTocan(const std::array<std::vector<TPilaDibujada>, 2>& pilas) {
    std::vector<std::pair<int, const TEtiquetaDibujada*>> todas;  // stack number, label
    int n = 0;
    for (const auto& anillo : pilas)
        for (const auto& pila : anillo) {
            for (const auto& e : pila) todas.push_back({n, &e});
            ++n;
        }
    const auto nombre = [](const TEtiquetaDibujada& e) {
        std::ostringstream s;
        s << (e.Texto.isEmpty() ? std::string("(glifo)") : e.Texto.toStdString()) << " a "
          << std::lround(e.Angulo) << "° [" << e.Caja.Left << "," << e.Caja.Top << ","
          << e.Caja.Right << "," << e.Caja.Bottom << ")";
        return s.str();
    };
    std::ostringstream out;
    for (size_t i = 0; i < todas.size(); ++i)
        for (size_t j = i + 1; j < todas.size(); ++j) {
            if (todas[i].first == todas[j].first) continue;
            const TRect& a = todas[i].second->Caja;
            const TRect& b = todas[j].second->Caja;
            if (a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
                out << nombre(*todas[i].second) << " toca " << nombre(*todas[j].second) << "\n";
        }
    return out.str();
}

// The wheel as the configured spreading alone lays its rings out: the steps
// of Rueda::DrawRueda, with no label measured.
inline void DrawRuedaSoloSeparacion(TCanvas* canvas, const TRect& rect, const TCartaData& inner,
                                    const Rueda::TRuedaOpciones& o) {
    const TRuedaConfig& cfg = o.Config ? *o.Config : Rueda::RuedaCfg;
    const bool antes = canvas->SetAntialiasing(true);
    Rueda::TRuedaCtx ctx;
    ctx.Canvas = canvas;
    ctx.Glifos = o.Glyphs;
    ctx.Cfg = &cfg;
    ctx.Centro = {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
    const int64_t R = std::min(rect.Width(), rect.Height()) / 2;
    Rueda::CalcRuedaGeom(Rueda::WheelRadius(R, o.DoubleWheel, cfg), ctx.Geom, cfg);
    const auto usable = [](const InfoCasas& c) {
        return c.size() >= 13 && ComunData::EsNumeroValido(c[1].Longitud);
    };
    InfoCasas cusps;
    Rueda::GetCasas(inner, o.InnerAscensional, cusps);
    ctx.Giro = usable(cusps) ? Rueda::GiroDeCuspide(cusps[1].Longitud) : 0;
    if (o.FillWhite) {
        canvas->Brush.Style = TBrushStyle::Solid;
        canvas->Brush.Color = clWhite;
        canvas->FillRect(rect);
    }
    Rueda::DrawRings(ctx);
    const Rueda::TRuedaGeom& g = ctx.Geom;
    if (usable(cusps)) {
        Rueda::DrawCuspSigns(ctx, cusps, o.InnerKVL);
        Rueda::DrawCusps(ctx, cusps, o.InnerKVL);
    }
    if (usable(cusps) && inner.Planetas.size() >= 13) {
        Rueda::TPlanetaVisArray vis;
        Rueda::LayoutPlanets(inner.Planetas, vis, o.InnerAscensional, cusps[10].Longitud,
                             cfg.MinGap, false);
        Rueda::DrawAspectChords(ctx, inner, vis, o.Orbs, o.Filter, o.ImagenVector,
                                o.InnerAscensional);
        Rueda::DrawPlanetStacks(ctx, vis, g.RGlifo, g.RDeg, g.RMin, g.RSec, g.RSig, g.RRx,
                                g.RCasasOut, false, o.InnerKVL);
        InfoCasas ext;
        if (o.DoubleWheel && o.Outer) Rueda::GetCasas(*o.Outer, o.OuterAscensional, ext);
        if (o.DoubleWheel && o.Outer && usable(ext)) {
            Rueda::DrawOuterCusps(ctx, ext);
            if (o.Outer->Planetas.size() >= 13) {
                Rueda::LayoutPlanets(o.Outer->Planetas, vis, o.OuterAscensional, ext[10].Longitud,
                                     cfg.MinGap, true);
                Rueda::DrawPlanetStacks(ctx, vis, g.RGlifoExt, g.RDegExt, g.RMinExt, g.RSecExt,
                                        g.RSigExt, g.RRxExt, g.RCasasOut, true, o.OuterKVL);
            }
        }
    }
    canvas->SetAntialiasing(antes);
}
