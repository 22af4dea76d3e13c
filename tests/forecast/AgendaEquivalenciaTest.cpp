// The agenda's sweep against the sweep it replaced (BarridoPlano, kept in the
// tests): every kind of sweep, several natal charts, the analytic series and
// the DE files. The same events; each exact moment within a second, or
// within the old sweep's own last ternary bracket; each entry and exit
// within the sweeps' resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "AgendaAstrologicaModelo.h"
#include "AgendaBarrido.h"
#include "BarridoPlano.h"
#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DEInstalado.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

using namespace AgendaBarrido;

namespace {

constexpr double Segundo = 1.0 / 86400;
// Both sweeps answer any moment within 1e-6 day from the chart they computed
// there, so either's entry and exit may sit that far from the other's.
constexpr double Resolucion = 4e-6;

struct TCaso {
    const char* Nombre;
    Int32 Tipo;
    bool Casas;     // moving cusps
    bool Asc;       // ascensional transits
    bool AClasicas; // targets: natal cusps (else the natal Sun and Moon)
    double Dias;
    Extended Orbe;
};

// Short ranges: the old sweep computes whole charts at every moment.
const TCaso Casos[] = {
    {"ecliptic transits", tbTransito, false, false, false, 8, 0.5L},
    {"transiting cusps", tbTransito, true, false, false, 1, 0.5L},
    {"ascensional body-body", tbTransito, false, true, false, 3, 1},
    {"ascensional body-cusp", tbTransito, false, true, true, 6, 1},
    {"ascensional cusp-body", tbTransito, true, true, false, 0.5, 1},
    {"secondary bodies", tbSecundaria, false, false, false, 200, 0.5L},
    {"secondary cusps", tbSecundaria, true, false, false, 40, 0.5L},
    {"solar arc bodies", tbArcoSolar, false, false, false, 1200, 0.5L},
    {"solar arc cusps", tbArcoSolar, true, false, false, 40, 0.5L},
    {"directions", tbDPDirecta, false, false, true, 1500, 0.98555L},
    {"converse directions", tbDPConversa, false, false, false, 1500, 0.98555L},
    {"converse directed cusps", tbDPConversa, true, false, false, 1500, 0.05L},
};

struct TNatal {
    const char* Nombre;
    double Nacimiento;  // universal time
    double Lat, Lon;    // west positive
    double Desde;       // transits start here, directional sweeps a year after birth
};

struct TTotales {
    std::size_t Eventos = 0, FueraDeSegundo = 0;
    double PeorPartil = 0, PeorBorde = 0;
};

using TClave = std::tuple<Int32, bool, Int32, bool, Int32>;
TClave Clave(const TEventoAgenda& e) {
    return {e.Movil, e.MovilEsCasa, e.Blanco, e.BlancoEsCasa, e.Vector};
}

void Comparar(const TArrEventos& viejo, const TArrEventos& nuevo, const std::string& caso,
              TTotales& t) {
    std::map<TClave, std::vector<const TEventoAgenda*>> a, b;
    for (const auto& e : viejo) a[Clave(e)].push_back(&e);
    for (const auto& e : nuevo) b[Clave(e)].push_back(&e);
    auto porInicio = [](auto& m) {
        for (auto& [k, v] : m)
            std::stable_sort(v.begin(), v.end(),
                             [](auto* x, auto* y) { return x->Inicio < y->Inicio; });
    };
    porInicio(a);
    porInicio(b);
    EXPECT_EQ(viejo.size(), nuevo.size()) << caso;
    for (const auto& [k, va] : a) {
        const auto it = b.find(k);
        const std::size_t nb = it == b.end() ? 0 : it->second.size();
        EXPECT_EQ(va.size(), nb) << caso << ": body " << std::get<0>(k) << " target "
                                 << std::get<2>(k) << " vector " << std::get<4>(k);
        if (va.size() != nb) continue;
        for (std::size_t i = 0; i < va.size(); ++i) {
            const TEventoAgenda &x = *va[i], &y = *it->second[i];
            const std::string donde = caso + ": body " + std::to_string(x.Movil) + " target " +
                                      std::to_string(x.Blanco) + " vector " +
                                      std::to_string(x.Vector) + " at " + std::to_string(x.Partil);
            ++t.Eventos;
            EXPECT_EQ(x.PosBlanco, y.PosBlanco) << donde;
            EXPECT_EQ(x.Ascensional, y.Ascensional) << donde;
            EXPECT_EQ(x.NombreBlanco, y.NombreBlanco) << donde;
            EXPECT_EQ(x.NombreMovil, y.NombreMovil) << donde;
            EXPECT_EQ(x.Retrogrado, y.Retrogrado) << donde;
            EXPECT_NEAR(x.Inicio, y.Inicio, Resolucion) << donde;
            EXPECT_NEAR(x.Fin, y.Fin, Resolucion) << donde;
            t.PeorBorde = std::max({t.PeorBorde, std::fabs(x.Inicio - y.Inicio),
                                    std::fabs(x.Fin - y.Fin)});
            const double d = std::fabs(x.Partil - y.Partil);
            t.PeorPartil = std::max(t.PeorPartil, d);
            if (d > Segundo) {
                // The old exact moment is the middle of its last ternary
                // bracket, (2/3)^24 of the interval wide; an end moved within
                // its resolution may tip the search into the neighbouring one.
                ++t.FueraDeSegundo;
                const double corchete = (x.Fin - x.Inicio) * std::pow(2.0 / 3, 24);
                EXPECT_LE(d, corchete + Segundo) << donde;
            }
        }
    }
    for (const auto& [k, vb] : b)
        EXPECT_TRUE(a.count(k)) << caso << ": extra events for body " << std::get<0>(k)
                                << " target " << std::get<2>(k) << " vector "
                                << std::get<4>(k);
}

void CompararCarta(const TNatal& c, TTotales& t) {
    TCartaData natal;
    CalcAstrol::CalcularCarta(CartasDP::Natal(c.Nacimiento, c.Lat, c.Lon), natal);
    ASSERT_GE(natal.Planetas.size(), 13u);
    TTablasOrbes orbes;
    orbes.TPE.fill(5);
    orbes.TCE.fill(5);
    orbes.TPA.fill(5);
    TFiltroAgenda filtro;
    filtro.VectoresAngulo.fill(1);
    for (const TCaso& k : Casos) {
        std::vector<Int32> moviles;
        if (k.Casas) {
            for (Int32 h = 1; h <= 12; ++h) moviles.push_back(h);
        } else if (k.Asc) {
            moviles = k.AClasicas ? std::vector<Int32>{2} : std::vector<Int32>{1, 2, 3, 5};
        } else {
            // Transits leave out the Part of Fortune, which turns with the
            // houses and would step every minute.
            for (Int32 b = 1; b <= (k.Tipo == tbTransito ? 11 : 12); ++b) moviles.push_back(b);
        }
        TArrBlancos blancos;
        if (k.AClasicas) {
            for (Int32 h = 1; h <= 12; ++h) {
                TBlancoAgenda b;
                b.Indice = h;
                b.EsCasa = true;
                b.Ecliptico = k.Asc && h % 3 == 0;
                b.Longitud = (k.Asc && !b.Ecliptico ? natal.CasasAR : natal.Casas)[h].Longitud;
                blancos.push_back(b);
            }
        } else {
            for (Int32 f : {1, 2}) {
                TBlancoAgenda b;
                b.Indice = f;
                b.Longitud = k.Asc ? natal.Planetas[f].PosicionAscensional
                                   : natal.Planetas[f].Longitud;
                if (k.Asc) b.Nombre = f == 1 ? "Sol" : "Luna";
                blancos.push_back(b);
                if (k.Asc && !k.Casas) break;  // the window's one focus: five-minute steps
            }
        }
        const bool transito = k.Tipo == tbTransito;
        const double desde = transito ? c.Desde : c.Nacimiento + 365;
        const double hasta = desde + k.Dias;
        const double lat = transito ? c.Lat : 0, lon = transito ? -c.Lon : 0;
        const double local = transito ? 0 : natal.FechaHoraUT;  // zone 0
        TArrEventos viejo, nuevo;
        BarridoPlano::Barrer(natal, moviles, blancos, filtro, orbes, desde, hasta, k.Orbe, k.Casas,
                             lat, lon, k.Asc, k.Tipo, local, 0, false, viejo);
        Barrer(natal, moviles, blancos, filtro, orbes, desde, hasta, k.Orbe, nullptr, k.Casas, lat,
               lon, k.Asc, k.Tipo, local, 0, false, nuevo);
        const std::string caso = std::string(c.Nombre) + ", " + k.Nombre;
        Comparar(viejo, nuevo, caso, t);
    }
}

// The window's own inputs: the main window's orb tables, focus on the Sun,
// the filter boxes the focus marks, the mode's orb; directional sweeps on a
// widened window, keeping the range. Bodies move in every mode, cusps too in
// the progressions and the solar arc. The ranges, and a widening of 60 days
// instead of the window's 800, keep the whole-chart sweep affordable: it casts
// whole charts at every step. The secondary progressions run for two years:
// the progressed Part of Fortune moves about as fast as the progressed Moon.
struct TModoVentana {
    int Modo, Relacion;
    int Meses;  // 0: Dias
    double Dias;
};
const TModoVentana ModosVentana[] = {
    {AgendaAstrologicaModelo::mTransitoEcliptico, AgendaAstrologicaModelo::rPlaPla, 3, 0},
    {AgendaAstrologicaModelo::mTransitoAscensional, AgendaAstrologicaModelo::rPlaPla, 0, 4},
    {AgendaAstrologicaModelo::mDPDirecta, AgendaAstrologicaModelo::rPlaPla, 120, 0},
    {AgendaAstrologicaModelo::mDPConversa, AgendaAstrologicaModelo::rPlaPla, 120, 0},
    {AgendaAstrologicaModelo::mSecundaria, AgendaAstrologicaModelo::rPlaPla, 24, 0},
    {AgendaAstrologicaModelo::mArcoSolar, AgendaAstrologicaModelo::rPlaPla, 120, 0},
    {AgendaAstrologicaModelo::mSecundaria, AgendaAstrologicaModelo::rCasaPla, 3, 0},
    {AgendaAstrologicaModelo::mArcoSolar, AgendaAstrologicaModelo::rCasaPla, 3, 0},
};

struct TConteoVentana {
    std::size_t Eventos = 0, Fortuna = 0, Cuspides = 0;
};

// One mode on one chart; what both sweeps found, counted.
TConteoVentana CompararVentana(const TCartaData& natal, const TModoVentana& k, double desde,
                               const std::string& caso, TTotales& t) {
    using namespace AgendaAstrologicaModelo;
    TEntradaCalculo e;
    e.Natal = natal;
    ComunData::OrbesPorDefecto(e.Orbes);
    e.Modo = k.Modo;
    e.Relacion = k.Relacion;
    e.Foco = 1;
    const TMarcado marca = MarcadoDeFoco(e.Natal, e.Orbes, k.Modo, k.Relacion, 1);
    for (int i = 1; i <= 12; ++i) {
        e.Filtro.Planetas[i - 1] = marca.Planetas[i];
        e.Filtro.Casas[i - 1] = marca.Casas[i];
    }
    for (int a = 0; a <= 12; ++a) e.Filtro.VectoresAngulo[a] = marca.Vectores[a];
    std::vector<Int32> moviles;
    TArrBlancos blancos;
    EXPECT_EQ(MovilesYBlancos(e, moviles, blancos), "") << caso;
    TEstadoOrbes orbes;
    AjustarOrbes(k.Modo, false, 1, orbes);
    const double hasta = k.Meses ? DateTimeRtl::IncMonth(desde, k.Meses) : desde + k.Dias;
    const bool direccional = EsDireccional(k.Modo);
    TParametros p;
    p.Moviles = moviles;
    p.Blancos = blancos;
    p.Filtro = e.Filtro;
    p.Desde = desde;
    p.Hasta = hasta;
    if (direccional) {
        p.Desde = desde - 60;
        p.Hasta = hasta + 60;
        p.RangoDesde = desde;
        p.RangoHasta = hasta;
    }
    p.Orbe = OrbeDeGrupo(orbes);
    p.MovilEsCasa = k.Relacion == rCasaPla;
    p.Ascensional = EsAscensional(k.Modo);
    p.Tipo = TipoBarrido(k.Modo);
    p.OrbesEstrechos = direccional && orbes.Seleccion == o0300;
    const double lat = direccional ? 0 : natal.Latitud, lon = direccional ? 0 : -natal.Longitud;
    const double local = direccional ? NacimientoLocal(natal) : 0;
    const double zona = direccional ? natal.Zona : 0;
    TArrEventos viejo, nuevo;
    BarridoPlano::Barrer(natal, p.Moviles, p.Blancos, p.Filtro, e.Orbes, p.Desde, p.Hasta, p.Orbe,
                         p.MovilEsCasa, lat, lon, p.Ascensional, p.Tipo, local, zona,
                         p.OrbesEstrechos, viejo);
    TFuenteCarta fuente(natal, e.Orbes, p.Tipo, p.MovilEsCasa, p.Ascensional, lat, lon, local,
                        zona);
    BarrerCon(fuente, natal, p, nuevo);
    if (direccional) {
        FiltrarRango(viejo, desde, hasta);
        FiltrarRango(nuevo, desde, hasta);
    }
    Comparar(viejo, nuevo, caso, t);
    TConteoVentana c;
    for (const TEventoAgenda& x : viejo) {
        ++c.Eventos;
        c.Fortuna += !x.MovilEsCasa && x.Movil == ComunData::cParteFortuna;
        c.Cuspides += x.MovilEsCasa;
    }
    return c;
}

void Informe(const char* fondo, const TTotales& t, std::size_t minimo = 100) {
    EXPECT_GT(t.Eventos, minimo) << fondo;
    std::printf("%s: %zu events; worst exact moment %.3f s, %zu beyond 1 s; worst entry or exit "
                "%.3g day\n",
                fondo, t.Eventos, t.PeorPartil * 86400, t.FueraDeSegundo, t.PeorBorde);
}

double Fecha(int y, int m, int d, int h = 0) {
    return DateTimeRtl::EncodeDateTime(y, m, d, h, 0, 0, 0);
}


// One test per chart, so that they may run side by side.
const TNatal Madrid1985{"Madrid 1985", Fecha(1985, 6, 1, 12), 40.4168, 3.7038, Fecha(2024, 3, 1)};
const TNatal BuenosAires1962{"Buenos Aires 1962", Fecha(1962, 11, 20, 3), -34.6, 58.38,
                             Fecha(2025, 9, 10)};
const TNatal Oslo1999{"Oslo 1999", Fecha(1999, 12, 24, 22), 59.91, -10.75, Fecha(2026, 1, 15)};
// Births and sweeps inside the committed DE fixture's 1999-2002.
const TNatal Madrid2000{"Madrid 2000", Fecha(2000, 1, 10, 12), 40.4168, 3.7038, Fecha(2001, 4, 1)};
const TNatal Oslo1999DE{"Oslo 1999", Fecha(1999, 6, 24, 22), 59.91, -10.75, Fecha(2002, 2, 15)};

void Analitica(const TNatal& c) {
    JPLEngine::LiberarCatalogo();
    TTotales t;
    CompararCarta(c, t);
    Informe((std::string("analytic series, ") + c.Nombre).c_str(), t);
}

void ConFixture(const TNatal& c) {
    JPLEngine::EscanearCarpeta(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421");
    ASSERT_TRUE(JPLEngine::Activo());
    TTotales t;
    CompararCarta(c, t);
    Informe((std::string("DE fixture, ") + c.Nombre).c_str(), t);
    JPLEngine::LiberarCatalogo();
}

}  // namespace

TEST(AgendaEquivalencia, AnalyticMadrid) { Analitica(Madrid1985); }
TEST(AgendaEquivalencia, AnalyticBuenosAires) { Analitica(BuenosAires1962); }
TEST(AgendaEquivalencia, AnalyticOslo) { Analitica(Oslo1999); }
TEST(AgendaEquivalencia, DEFixtureMadrid) { ConFixture(Madrid2000); }
TEST(AgendaEquivalencia, DEFixtureOslo) { ConFixture(Oslo1999DE); }

// Three charts whose focus on the Sun marks the Part of Fortune, from a
// moment at which a progressed and a solar-arc cusp the focus marks stand
// within orb.
void Ventana(const TNatal& c) {
    JPLEngine::LiberarCatalogo();
    TCartaData natal;
    CalcAstrol::CalcularCarta(CartasDP::Natal(c.Nacimiento, c.Lat, c.Lon), natal);
    ASSERT_GE(natal.Planetas.size(), 13u);
    TTotales t;
    for (const TModoVentana& k : ModosVentana) {
        const std::string caso =
            std::string(c.Nombre) + ", " + AgendaAstrologicaModelo::NombresModo[k.Modo] +
            (k.Relacion == AgendaAstrologicaModelo::rCasaPla ? " C-P" : " P-P");
        const TConteoVentana n = CompararVentana(natal, k, c.Desde, caso, t);
        std::printf("%s: %zu events, %zu of the Part of Fortune, %zu of cusps\n", caso.c_str(),
                    n.Eventos, n.Fortuna, n.Cuspides);
        EXPECT_GE(n.Eventos, 1u) << caso;
        if (k.Relacion == AgendaAstrologicaModelo::rCasaPla) {
            EXPECT_GE(n.Cuspides, 1u) << caso;
        } else if (k.Modo == AgendaAstrologicaModelo::mSecundaria) {
            EXPECT_GE(n.Fortuna, 2u) << caso;
        }
    }
    Informe((std::string("window defaults, ") + c.Nombre).c_str(), t, 30);
}

const TNatal VentanaMadrid{"Madrid 1985", Fecha(1985, 3, 10, 14), 40.4168, 3.7038,
                           Fecha(2021, 1, 1)};
const TNatal VentanaBuenosAires{"Buenos Aires 1962", Fecha(1962, 11, 20, 8), -34.6, 58.38,
                                Fecha(2023, 3, 1)};
const TNatal VentanaOslo{"Oslo 1999", Fecha(1999, 12, 24, 17), 59.91, -10.75, Fecha(2028, 6, 1)};

TEST(AgendaEquivalencia, WindowDefaultsMadrid) { Ventana(VentanaMadrid); }
TEST(AgendaEquivalencia, WindowDefaultsBuenosAires) { Ventana(VentanaBuenosAires); }
TEST(AgendaEquivalencia, WindowDefaultsOslo) { Ventana(VentanaOslo); }

TEST(AgendaEquivalencia, InstalledDE405) {
    QV_REQUIERE_DE_INSTALADO();
    JPLEngine::EscanearCarpeta(ArchivoDEInstalado());
    ASSERT_TRUE(JPLEngine::Activo());
    for (const TNatal& c : {Madrid1985, BuenosAires1962}) {
        TTotales t;
        CompararCarta(c, t);
        Informe((std::string("DE405, ") + c.Nombre).c_str(), t);
    }
    JPLEngine::LiberarCatalogo();
}
