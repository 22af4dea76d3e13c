#pragma once
// Charts with fixed positions for the drawing tests.
#include <array>
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>

#include "ComunData.h"
#include "FormMainServicios.h"
#include "Rueda.h"
#include "StringGrid.h"

// Equal houses from cusp 1; bodies at the given longitudes (ascensional
// positions the same plus 1 degree; cusps of the right-ascension circle the
// same as the ecliptic ones plus 2 degrees).
inline TCartaData FixedChart(double cusp1, const std::array<double, 12>& bodies) {
    TCartaData c;
    c.Planetas.resize(13);
    c.Casas.resize(13);
    c.CasasAR.resize(13);
    for (int k = 1; k <= 12; ++k) {
        const double lon = std::fmod(cusp1 + 30.0 * (k - 1), 360.0);
        c.Casas[k].Longitud = static_cast<Single>(lon);
        c.CasasAR[k].Longitud = static_cast<Single>(std::fmod(lon + 2, 360.0));
    }
    for (int p = 1; p <= 12; ++p) {
        c.Planetas[p].Longitud = bodies[p - 1];
        c.Planetas[p].PosicionAscensional = std::fmod(bodies[p - 1] + 1, 360.0);
        c.Planetas[p].PosicionCuadrante = 10.25 * p;
    }
    c.Planetas[11].Retrogrado = 1;  // the node
    return c;
}

// Bodies well apart: 30 degrees from each other starting at 5.
inline std::array<double, 12> SpreadBodies() {
    std::array<double, 12> b{};
    for (int i = 0; i < 12; ++i) b[i] = 5 + 30.0 * i;
    return b;
}

inline TFiltroAgenda FullFilter() {
    TFiltroAgenda f;
    f.Planetas.fill(1);
    f.Casas.fill(1);
    f.VectoresAngulo.fill(1);
    f.ModoPlanetaPlaneta = f.ModoPlanetaCasa = f.ModoCasaPlaneta = f.ModoCasaCasa = 1;
    return f;
}

inline TTablasOrbes WideOrbs() {
    TTablasOrbes o;
    o.TPE.fill(3);
    o.TCE.fill(2);
    o.TPA.fill(3);
    return o;
}

struct RuedaDefaults {
    RuedaDefaults() {
        Rueda::DefaultRuedaSettings(Rueda::RuedaCfg);
        Rueda::FreeGlyphBitmapCache();
    }
    ~RuedaDefaults() {
        Rueda::DefaultRuedaSettings(Rueda::RuedaCfg);
        Rueda::FreeGlyphBitmapCache();
    }
};

// Each width at least the given one: the given widths are the least, and a
// column grows to its widest text in the font it is drawn with.
template <std::size_t N>
::testing::AssertionResult AtLeast(const std::array<int, N>& widths, const std::array<int, N>& least) {
    for (std::size_t i = 0; i < N; ++i)
        if (widths[i] < least[i])
            return ::testing::AssertionFailure()
                   << "column " << i << ": " << widths[i] << " < " << least[i];
    return ::testing::AssertionSuccess();
}

// The width that shows every column of a grid without a frame.
inline int FullGridWidth(const TStringGrid& g) {
    int w = 0;
    for (int c = 0; c < g.ColCount(); ++c) w += g.ColWidth(c) + g.GridLineWidth();
    return w;
}
