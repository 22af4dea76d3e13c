#pragma once
// Charts with fixed positions for the drawing tests.
#include <array>
#include <cmath>

#include "ComunData.h"
#include "FormMainServicios.h"
#include "Rueda.h"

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
