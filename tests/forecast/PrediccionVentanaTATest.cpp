// The ascensional-transit search on synthetic positions (where every root is
// known) and on the engine's charts, and the window's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "PrediccionVentanaTA.h"

using namespace PrediccionVentanaTA;

namespace {

const double kDia = DateTimeRtl::EncodeDate(2024, 3, 10);
// Moments are counted in days, so an hour is 1/24; it is also the step the search samples at.
constexpr double kHora = 1.0 / 24;

// Every body at 0 except those a test moves; targets all far away (70).
TPosicionesTA Objetivos(double resto = 70) {
    TPosicionesTA o;
    o.fill(resto);
    return o;
}

struct TSintetico {
    std::function<Extended(int, double)> Pos;  // body, moment -> position
    std::function<bool(double)> Ok = [](double) { return true; };
    int Llamadas = 0;
    TCalcularPosicionesTA Callback() {
        // The lambda holds a pointer to this object, so the object must outlive the callback.
        // Place and delta T are ignored, and positions are filled even when ok is false.
        return [this](TPosicionesTA& p, bool& ok, double t, double, double, double) {
            ++Llamadas;
            ok = Ok(t);
            p.fill(0);
            for (int n = 1; n <= 12; ++n) p[n] = Pos(n, t);
        };
    }
};

}  // namespace

// A root on a sample closes one step and opens the next, and both report it. Code that consumes
// the list must expect such twins.
TEST(PrediccionBusqueda, RaizSobreUnaMuestraSeListaDosVeces) {
    // Body 1 gains one degree an hour and meets 45 exactly at the third sample.
    TSintetico s;
    s.Pos = [](int n, double t) -> Extended {
        return n == 1 ? 45 + (t - kDia - 3 * kHora) * 24 : 0;
    };
    TPosicionesTA obj = Objetivos();
    obj[1] = 45;
    TPrediccionCruceArray r;
    // A quarter of a day is six steps. The two final zeros leave body and target unfiltered; the
    // other bodies stay at 0, far from the targets.
    BuscarCruces(obj, s.Callback(), r, kDia, kDia + 0.25, 0, 0, 1, 0, 0);
    ASSERT_EQ(r.size(), 2u);
    for (const auto& c : r) {
        EXPECT_EQ(c.Planeta, 1);
        EXPECT_EQ(c.Punto, 1);
        // Three hours are 10800 seconds; the root may be off by one second.
        EXPECT_NEAR((c.Momento - kDia) * 86400, 3 * 3600, 1.0);
    }
}

// The samples at 2 h and 3 h lie 40 degrees above and 40 below the target, so the sign changes.
// Halving the step closes in on the jump, where the distance is still 40 degrees, and the
// candidate must be discarded.
TEST(PrediccionBusqueda, UnSaltoDePosicionNoEsUnCruce) {
    // 85 -> 5 inside an hour crosses 45 in sign only.
    TSintetico s;
    const double salto = kDia + 2.4 * kHora;
    s.Pos = [salto](int n, double t) -> Extended { return n == 3 ? (t < salto ? 85 : 5) : 0; };
    TPosicionesTA obj = Objetivos();
    obj[2] = 45;
    TPrediccionCruceArray r;
    BuscarCruces(obj, s.Callback(), r, kDia, kDia + 0.25, 0, 0, 1, 0, 0);
    EXPECT_TRUE(r.empty());
}

// At one degree an hour, 48.5 is reached at 1.5 h and 47.5 at 2.5 h, which places them in the
// second and third steps.
TEST(PrediccionBusqueda, OrdenPorPasoCuerpoYObjetivoYFiltros) {
    // Bodies 2 and 5 fall one degree an hour from 50; targets 3 (at 48.5) and
    // 1 (at 47.5) are met in steps 2 and 3.
    TSintetico s;
    s.Pos = [](int n, double t) -> Extended {
        return (n == 2 || n == 5) ? 50 - (t - kDia) * 24 : 0;
    };
    TPosicionesTA obj = Objetivos();
    obj[3] = 48.5;
    obj[1] = 47.5;
    TPrediccionCruceArray r;
    BuscarCruces(obj, s.Callback(), r, kDia, kDia + 0.25, 0, 0, 1, 0, 0);
    ASSERT_EQ(r.size(), 4u);
    // Target 3 comes before target 1 because its step is earlier; within a step the lower body
    // number goes first.
    const int esperado[4][2] = {{2, 3}, {5, 3}, {2, 1}, {5, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].Planeta, esperado[i][0]);
        EXPECT_EQ(r[i].Punto, esperado[i][1]);
    }
    // Here the last two arguments select body 5 and target 1. The result vector is reused, and the
    // size of 1 shows that the old entries are replaced, not appended to.
    BuscarCruces(obj, s.Callback(), r, kDia, kDia + 0.25, 0, 0, 1, 5, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Planeta, 5);
    EXPECT_EQ(r[0].Punto, 1);
    // The unit is hours, so 1/3600 is one second.
    EXPECT_NEAR((r[0].Momento - kDia) * 24, 2.5, 1.0 / 3600);
}

// Twelve halvings bring a bracket of 3600 s down to 0.88 s, below the second asked for, so a limit
// of 15 leaves a few computations for the ends and checks.
TEST(PrediccionBusqueda, CadaBiseccionCuestaALoSumoQuinceCalculos) {
    TSintetico s;
    // Degrees equal hours since kDia, so the target value is itself the expected fraction of the
    // hour.
    s.Pos = [](int, double t) -> Extended { return (t - kDia) * 24; };
    TPosicionesTA obj = Objetivos();
    // Roots near both ends, at the first midpoint and at an ordinary place, because each sends the
    // halving down a different path.
    for (double raiz : {0.0001, 0.37, 0.5, 0.9999}) {
        s.Llamadas = 0;
        obj[4] = raiz;
        const double t = BisecarCruce(obj, 4, 4, kDia, kDia + kHora, s.Callback(), 0, 0, 1);
        EXPECT_LE(s.Llamadas, 15);
        EXPECT_NEAR((t - kDia) * 24, raiz, 1.0 / 3600);
    }
}

// Body 1 meets its target at 3.5 h, inside the fourth step. The targets at 1000 are out of reach,
// so one root is all the search could find.
TEST(PrediccionBusqueda, MuestrasNoCalculablesYVentanas) {
    TSintetico s;
    s.Pos = [](int n, double t) -> Extended {
        return n == 1 ? 45 + (t - kDia - 3.5 * kHora) * 24 : 0;
    };
    TPosicionesTA obj = Objetivos(1000);
    obj[1] = 45;
    TPrediccionCruceArray r;
    // The sample ending the step of the root fails: that step is skipped.
    s.Ok = [](double t) { return std::fabs(t - kDia - 4 * kHora) > 1e-9; };
    BuscarCruces(obj, s.Callback(), r, kDia, kDia + 0.25, 0, 0, 1, 0, 0);
    EXPECT_TRUE(r.empty());
    // Charts fail within 40 s of the root (0.011 degree): whatever the
    // bisection meets, the root is dropped.
    s.Ok = [](double t) { return std::fabs(t - kDia - 3.5 * kHora) > 40.0 / 86400; };
    BuscarCruces(obj, s.Callback(), r, kDia, kDia + 0.25, 0, 0, 1, 0, 0);
    EXPECT_TRUE(r.empty());

    // A window of one day is 24 steps; an empty or reversed one computes nothing.
    s.Ok = [](double) { return true; };
    double desde = 0, hasta = 0;
    std::string msg;
    // The window runs from midnight to 23:59:59, so the last of its 24 steps is a second short.
    ASSERT_TRUE(VentanaBusqueda(10, 3, 2024, 10, 3, 2024, true, desde, hasta, msg));
    s.Llamadas = 0;
    // Body 1 goes from 41.5 to about 65.5 during this day and does not reach 70. No bisection adds
    // calls, and the count is exactly the 25 samples.
    BuscarCruces(Objetivos(), s.Callback(), r, desde, hasta, 0, 0, 1, 0, 0);
    EXPECT_EQ(s.Llamadas, 25);
    s.Llamadas = 0;
    BuscarCruces(Objetivos(), s.Callback(), r, hasta, desde, 0, 0, 1, 0, 0);
    EXPECT_EQ(s.Llamadas, 0);
}

// The stored form of 1850-01-01 06:00 is -18260.25, below the value for midnight, so adding hours
// directly to stored values would walk backwards through the day.
TEST(PrediccionBusqueda, VentanaAntesDe1900EnLaCuentaContinua) {
    // Before 1899-12-30 the stored value keeps the day toward zero; the scan
    // must still move forward an hour at a time.
    TSintetico s;
    std::vector<double> momentos;
    s.Pos = [&momentos](int n, double t) -> Extended {
        // Pos runs for twelve bodies at each moment; recording one of them leaves one entry per
        // sample.
        if (n == 1) momentos.push_back(t);
        return 0;
    };
    double desde = 0, hasta = 0;
    std::string msg;
    ASSERT_TRUE(VentanaBusqueda(1, 1, 1850, 1, 1, 1850, true, desde, hasta, msg));
    TPrediccionCruceArray r;
    BuscarCruces(Objetivos(), s.Callback(), r, desde, hasta, 0, 0, 1, 0, 0);
    ASSERT_EQ(momentos.size(), 25u);
    for (std::size_t i = 1; i < momentos.size(); ++i) EXPECT_GT(momentos[i], momentos[i - 1]);
    // One day less one second is 1 - 1/86400 = 0.999988.
    EXPECT_NEAR(momentos.back() - momentos.front(), 0.999988, 1e-6);
}

// Limits count whole days with both ends included: 1 to 30 April is 30 days and passes, 1 to 31
// March is 31 and fails for the natal chart. From March 2024 to March 2035 there are 4017 days,
// beyond 3660.
TEST(PrediccionVentana, ComprobacionDeFechas) {
    struct Caso {
        int d1, m1, a1, d2, m2, a2;
        bool natal;
        const char* mensaje;  // nullptr: accepted
    };
    const Caso casos[] = {
        {1, 4, 2024, 30, 4, 2024, true, nullptr},
        {1, 3, 2024, 31, 3, 2024, true,
         "La ventana no puede superar los 30 dias en modo Carta Natal."},
        {1, 3, 2024, 31, 3, 2024, false, nullptr},
        {1, 3, 2024, 1, 3, 2035, false,
         "La ventana no puede superar los 3660 dias en modo Revolucion Solar."},
        {31, 2, 2024, 3, 3, 2024, true, "Fecha invalida."},
        {5, 3, 2024, 4, 3, 2024, true, "La fecha \"Hasta\" debe ser posterior a \"Desde\"."},
    };
    for (const Caso& c : casos) {
        // The value -1 marks the outputs, so the check below can tell that a refused window leaves
        // desde unwritten.
        double desde = -1, hasta = -1;
        std::string msg;
        const bool ok =
            VentanaBusqueda(c.d1, c.m1, c.a1, c.d2, c.m2, c.a2, c.natal, desde, hasta, msg);
        EXPECT_EQ(ok, c.mensaje == nullptr) << c.d1 << "/" << c.m1 << " " << msg;
        if (c.mensaje) {
            EXPECT_EQ(msg, c.mensaje);
            EXPECT_EQ(desde, -1);
        } else {
            // The end is the last second of the final day, not its midnight.
            EXPECT_NEAR(hasta - DateTimeRtl::EncodeDate(c.a2, c.m2, c.d2), 0.999988, 1e-6);
        }
    }
}

TEST(PrediccionVentana, FechasInicialesLugarYTextos) {
    const TFechasIniciales f =
        FechasIniciales(DateTimeRtl::EncodeDateTime(2024, 12, 28, 15, 0, 0, 0));
    // Packs day, month and year into one number: 28 December 2024 gives 281224, and the end, a
    // week later, 4 January 2025, gives 40125.
    EXPECT_EQ(f.DesdeDia * 10000 + f.DesdeMes * 100 + f.DesdeAnio % 100, 281224);
    EXPECT_EQ(f.HastaDia * 10000 + f.HastaMes * 100 + f.HastaAnio % 100, 40125);
    EXPECT_EQ(f.AnioRS, 2025);

    TAgeLocationList lugares;
    TCartaData carta;
    carta.Latitud = 40.4168;
    // Charts count longitude positive to the west, so Madrid is +3.7038 here, while the searches
    // further down receive -3.7038, positive to the east.
    carta.Longitud = 3.7038;
    // An empty list gives -1; a list without the place of the chart gives its first entry, 0.
    EXPECT_EQ(LugarPreseleccionado(lugares, carta), -1);
    lugares.Add({1, "Lisboa", "Portugal", 38.72, 9.14, 0});
    EXPECT_EQ(LugarPreseleccionado(lugares, carta), 0);
    lugares.Add({2, "Madrid", "España", 40.41685, 3.70375, 1});
    // Both coordinates differ by 0.00005 degree from those of the chart, so the match works with a
    // tolerance.
    EXPECT_EQ(LugarPreseleccionado(lugares, carta), 1);
    carta.Longitud = -3.7038;  // east: another place
    EXPECT_EQ(LugarPreseleccionado(lugares, carta), 0);

    const TPrediccionCruce c{11, 12, DateTimeRtl::EncodeDateTime(2024, 1, 5, 13, 45, 10, 0)};
    const auto fila = FilaCruce(c);
    EXPECT_EQ(fila[0], "Nodo");
    EXPECT_EQ(fila[1], "Fortuna");
    EXPECT_EQ(fila[2], "05-ene-2024 13:45:10");
    EXPECT_EQ(TextoResultado(0), "No se encontraron Transitos Ascensionales en esta ventana.");
    EXPECT_EQ(TextoResultado(7), "7 Transitos Ascensionales encontrados.");
}

TEST(PrediccionVentana, OrdenPorColumnas) {
    TPrediccionCruceArray r = {{1, 2, kDia + 0.3}, {6, 1, kDia + 0.1}, {3, 5, kDia + 0.2}};
    TOrden orden;
    orden.Clic(2);
    // One click on a fresh order sorts ascending: body 6 has the earliest moment, kDia + 0.1.
    OrdenarCruces(r, orden.Columna, orden.Ascendente);
    EXPECT_EQ(r[0].Planeta, 6);
    orden.Clic(2);  // twice: descending
    EXPECT_FALSE(orden.Ascendente);
    OrdenarCruces(r, orden.Columna, orden.Ascendente);
    EXPECT_EQ(r[0].Planeta, 1);
    EXPECT_EQ(r[2].Planeta, 6);
    // Clicking another column starts again from ascending, even though the previous one was left
    // descending.
    orden.Clic(0);  // by name, ascending: Jupiter, Mercurio, Sol
    EXPECT_TRUE(orden.Ascendente);
    OrdenarCruces(r, orden.Columna, orden.Ascendente);
    EXPECT_EQ(r[0].Planeta, 6);
    EXPECT_EQ(r[1].Planeta, 3);
    EXPECT_EQ(r[2].Planeta, 1);
    // By number, target 1 would lead; Luna is target 2, so the names decide.
    OrdenarCruces(r, 1, true);  // targets: Luna, Mercurio... by name
    EXPECT_EQ(NombreCuerpo(r[0].Punto), "Luna");
}

namespace {

// Fills the input of the caller and returns the computed chart. The caller keeps entrada as a
// template for charts of other moments at the same place.
TCartaData Natal1985(TCartaData& entrada) {
    entrada.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 6, 15, 10, 30, 0, 0);
    entrada.Latitud = 40.4168;
    entrada.Longitud = 3.7038;
    entrada.ModoDeltaT = 1;
    TCartaData natal;
    CalcAstrol::CalcularCarta(entrada, natal);
    return natal;
}

}  // namespace

// Checks the search against charts computed one at a time, and checks that it leaves the shared
// state of the engine as it found it.
TEST(PrediccionMotor, BusquedaRealDeDiezDiasDejaLaCartaExternaYCadaRaizCierra) {
    // Madrid, ten days, every body against every target of a 1985 chart.
    TCartaData entrada;
    const TPosicionesTA obj = ObjetivosDeCarta(Natal1985(entrada));

    // The flag and the odd ARMC act as markers in shared state: a search that used the external
    // chart as scratch space would change them.
    CalcAstrol::Estado().CartaExternaValida = false;
    CalcAstrol::Estado().CartaExterna.ARMC = 123.25;

    const double desde = DateTimeRtl::EncodeDate(2024, 3, 10);
    TPrediccionCruceArray r;
    EXPECT_TRUE(BuscarCruces(obj, &PosicionesCuerposTA, r, desde, desde + 10 - 1.0 / 86400, 40.4168,
                             -3.7038, 1, 0, 0));
    EXPECT_FALSE(CalcAstrol::Estado().CartaExternaValida);
    EXPECT_EQ(CalcAstrol::Estado().CartaExterna.ARMC, 123.25);

    // Each body meets each target about four times a day.
    EXPECT_GT(r.size(), 144u * 4 * 10 * 9 / 10);
    for (const auto& c : r) {
        // Rebuilds the whole chart for the moment found, so a wrong root cannot hide behind the
        // position routine used by the search.
        TCartaData e = entrada, s;
        e.FechaHoraUT = c.Momento;
        CalcAstrol::CalcularCarta(e, s);
        ASSERT_LT(std::fabs(s.Planetas[c.Planeta].PosicionCuadrante - obj[c.Punto]), 0.01)
            << c.Planeta << " " << c.Punto;
    }
}

// PosicionesTA computes whole charts, while PosicionesCuerposTA receives a mask of the bodies
// wanted. Leaving out the others must not alter a bit of the result.
TEST(PrediccionMotor, BuscarSoloElCuerpoQueSeMueveDaLasMismasRaices) {
    // Two days against two targets with whole charts, and the same search
    // asking only for the moving body: the same crossings, bit for bit.
    TCartaData entrada;
    const TPosicionesTA obj = ObjetivosDeCarta(Natal1985(entrada));
    const double desde = DateTimeRtl::EncodeDate(2024, 3, 10);
    // On four threads too: the same list in the same order.
    for (int punto : {2, 12})
        for (unsigned hilos : {1u, 4u}) {
            TPrediccionCruceArray completa, ligera;
            BuscarCruces(obj, &PosicionesTA, completa, desde, desde + 2 - 1.0 / 86400, 40.4168,
                         -3.7038, 1, 0, punto);
            BuscarCruces(obj, &PosicionesCuerposTA, ligera, desde, desde + 2 - 1.0 / 86400,
                         40.4168, -3.7038, 1, 0, punto, {}, hilos);
            ASSERT_EQ(completa.size(), ligera.size()) << punto;
            // Twelve bodies four times a day would give about 96 crossings in two days; 48 is a
            // loose floor that keeps two empty lists from passing.
            EXPECT_GT(completa.size(), 12u * 4);
            for (std::size_t i = 0; i < completa.size(); ++i) {
                EXPECT_EQ(completa[i].Planeta, ligera[i].Planeta);
                EXPECT_EQ(completa[i].Punto, ligera[i].Punto);
                // Exact equality on purpose: a tolerance would hide midpoints decided differently.
                EXPECT_EQ(completa[i].Momento, ligera[i].Momento) << i << " " << hilos;
            }
        }
}

TEST(PrediccionMotor, LaBusquedaConSeriesInterpoladasDaLasMismasRaices) {
    // Every body against every target: deciding midpoints from interpolated
    // series values must give the plain search's list, bit for bit, on one
    // thread or several, in a northern and a southern place.
    TCartaData entrada;
    const TPosicionesTA obj = ObjetivosDeCarta(Natal1985(entrada));
    // The environment variable lengthens the run. Text that is not a number reads as 0, which
    // reverses the window and makes the count check below fail.
    const double dias = std::getenv("QV_DIAS_TA") ? std::atof(std::getenv("QV_DIAS_TA")) : 2;
    struct TCaso {
        double desde, latitud, longitudEste;
    };
    // The 1890 case also covers negative day numbers, since the count starts at 1899-12-30.
    for (const TCaso& c : {TCaso{DateTimeRtl::EncodeDate(2024, 3, 10), 40.4168, -3.7038},
                           TCaso{DateTimeRtl::EncodeDate(1890, 7, 1), -33.45, -70.66}}) {
        TPrediccionCruceArray plana;
        BuscarCruces(obj, &PosicionesCuerposTA, plana, c.desde, c.desde + dias - 1.0 / 86400,
                     c.latitud, c.longitudEste, 1, 0, 0);
        // With the default of two days the floor is 144 * 3 * 2 = 864 crossings.
        EXPECT_GT(plana.size(), 144u * 3 * static_cast<std::size_t>(dias));
        for (unsigned hilos : {1u, 4u}) {
            TPrediccionCruceArray motor;
            EXPECT_TRUE(BuscarCrucesMotor(obj, motor, c.desde, c.desde + dias - 1.0 / 86400,
                                          c.latitud, c.longitudEste, 1, 0, 0, {}, hilos));
            ASSERT_EQ(plana.size(), motor.size()) << hilos;
            for (std::size_t i = 0; i < plana.size(); ++i) {
                ASSERT_EQ(plana[i].Planeta, motor[i].Planeta) << i;
                ASSERT_EQ(plana[i].Punto, motor[i].Punto) << i;
                ASSERT_EQ(plana[i].Momento, motor[i].Momento) << i << " " << hilos;
            }
        }
    }
}

// The first call computes the bodies together and keeps their series values. The following calls
// ask for one body each, with a substitute that hands those values back instead of evaluating the
// series.
TEST(PrediccionMotor, LosValoresDeLaSerieDevueltosDanLaMismaPosicion) {
    // Giving a body back the series values the engine kept must give the
    // same mundane position: nothing else of the moment's bodies is read.
    using namespace CalcAstrol;
    for (double t : {DateTimeRtl::EncodeDateTime(2024, 3, 10, 5, 17, 3, 250),
                     DateTimeRtl::EncodeDateTime(1850, 1, 2, 23, 0, 0, 0)}) {
        TPosicionesTA todas{};
        TCuerposEfemeride kept;
        ASSERT_TRUE(PosicionesCuadranteEnFecha(TFechaUT(t), TLatitud(-33.45), TLongitudEste(-70.66),
                                               TModoDeltaT(1), TodosLosCuerpos, todas, &kept));
        // Bit n stands for body n, so 0x0FFE covers bodies 1 to 11; nothing is required of body
        // 12.
        ASSERT_EQ(kept.Cuerpos & 0x0FFE, 0x0FFE);
        int llamadas = 0;
        const TSustitutoEfemeride dar = [&](double jd, std::uint16_t, TCuerposEfemeride& v) {
            ++llamadas;
            // The kept values hold for one instant, so the Julian day must be identical, not
            // merely close.
            EXPECT_EQ(jd, kept.DiaJuliano);
            v = kept;
            return true;
        };
        for (int p = 1; p <= 12; ++p) {
            TPosicionesTA una{};
            ASSERT_TRUE(PosicionesCuadranteEnFecha(TFechaUT(t), TLatitud(-33.45),
                                                   TLongitudEste(-70.66), TModoDeltaT(1),
                                                   static_cast<std::uint16_t>(1u << p), una,
                                                   nullptr, &dar));
            EXPECT_EQ(una[p], todas[p]) << p;
        }
        // One call per requested body, body 12 included, which shows that the substitute was
        // really consulted.
        EXPECT_EQ(llamadas, 12);
    }
}

TEST(PrediccionBusqueda, ElProgresoPuedeDetenerLaBusqueda) {
    TSintetico s;
    s.Pos = [](int n, double t) -> Extended {
        // 240 degrees a day is 10 an hour, folded at 90, so the position restarts from 0 every 9
        // hours and passes 45 at 4.5 h, 13.5 h and so on.
        return n == 1 ? std::fmod((t - kDia) * 240, 90) : 0;
    };
    TPosicionesTA obj = Objetivos(1000);
    obj[1] = 45;
    // Adapts the synthetic callback to the signature with a body mask; the mask is ignored and all
    // positions are filled.
    const TCalcularCuerposTA cuerpos = [&s](TPosicionesTA& p, bool& ok, double t, double la,
                                            double lo, double dt,
                                            std::uint16_t) { s.Callback()(p, ok, t, la, lo, dt); };
    std::vector<double> fracciones;
    TPrediccionCruceArray r;
    EXPECT_TRUE(
        BuscarCruces(obj, cuerpos, r, kDia, kDia + 3, 0, 0, 1, 0, 0, [&](double f, std::size_t) {
            fracciones.push_back(f);
            return true;
        }));
    // Progress arrives once per day of the window, three times here, and ends at exactly 1.
    EXPECT_EQ(fracciones, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
    // Three days hold 72 / 9 = 8 rises.
    EXPECT_EQ(r.size(), 8u);  // rising through 45 every 9 hours; the falls are jumps
    // A callback that returns false stops the search, and the return value tells a stopped search
    // from a finished one.
    EXPECT_FALSE(BuscarCruces(obj, cuerpos, r, kDia, kDia + 3, 0, 0, 1, 0, 0,
                              [](double, std::size_t) { return false; }));
}
