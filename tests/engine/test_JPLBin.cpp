#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "EfemeridesSinteticas.h"
#include "JPLBin.h"

using JPLBin::EDE431Error;
using JPLBin::TDE431Reader;
namespace fs = std::filesystem;

namespace {

// The made-up files hold straight lines, no ephemeris: their readers check
// the format alone.
constexpr JPLBin::TRevision kFormato = JPLBin::TRevision::SoloFormato;

std::string MensajeAlAbrir(const fs::path& p) {
    return Sinteticas::MensajeAlAbrir<TDE431Reader, EDE431Error>(p);
}

}  // namespace

TEST(JPLBin, EarthFromTheDE405FixtureAtJ2000) {
    TDE431Reader r(Sinteticas::Fixture("lnxp1999p2002.421"));
    EXPECT_EQ(r.Header().NumeroEfemeride, 405);
    EXPECT_EQ(r.Header().NCON, 155);
    EXPECT_EQ(r.Header().Constantes.size(), 155u);
    double x, y, z;
    r.PosicionTierra(2451545.0, x, y, z);
    EXPECT_NEAR(x, -0.18427156, 1e-7);
    EXPECT_NEAR(y, 0.88478150, 1e-7);
    EXPECT_NEAR(z, 0.38381994, 1e-7);
}

TEST(JPLBin, RecordChoiceAtTheEndsAndAtRecordBoundaries) {
    const fs::path dir = Sinteticas::CarpetaTemporal("bin_registros");
    Sinteticas::TDE de;
    de.Escribir(dir / "de.431");
    TDE431Reader r(dir / "de.431", kFormato);
    struct Caso {
        double jd;
        double x;
    } casos[] = {
        {de.Primero, -1.0},      // first record at t = -1
        {de.Primero + 4, 0.0},   // middle of the first record
        {de.Primero + 8, 99.0},  // a boundary opens the next record
        {de.Ultimo(), 201.0},    // last covered day: last record at t = 1
    };
    for (const auto& c : casos) {
        double x, y, z;
        r.Posicion(JPLBin::ItemMercurio, c.jd, x, y, z);
        EXPECT_DOUBLE_EQ(x, c.x) << c.jd;
        EXPECT_DOUBLE_EQ(y, c.x + 1) << c.jd;
        EXPECT_DOUBLE_EQ(z, c.x + 2) << c.jd;
    }
    double dpsi, deps, z;
    r.Posicion(JPLBin::ItemNutaciones, de.Ultimo(), dpsi, deps, z);
    EXPECT_DOUBLE_EQ(dpsi, 311.0);
    EXPECT_DOUBLE_EQ(deps, 312.0);
    EXPECT_EQ(z, 0.0);
}

TEST(JPLBin, OutOfRangeMessageHasBothBoundsWithTwoDecimals) {
    const fs::path dir = Sinteticas::CarpetaTemporal("bin_rango");
    Sinteticas::TDE de;
    de.Escribir(dir / "de.431");
    TDE431Reader r(dir / "de.431", kFormato);
    double x, y, z;
    try {
        r.Posicion(JPLBin::ItemSol, de.Primero - 0.001, x, y, z);
        FAIL() << "no error";
    } catch (const EDE431Error& e) {
        EXPECT_STREQ(e.what(),
                     "DE431: JD 2451536.50 fuera del rango cubierto [2451536.50, 2451560.50]");
    }
    EXPECT_THROW(r.Posicion(JPLBin::ItemSol, de.Ultimo() + 0.001, x, y, z), EDE431Error);
    EXPECT_THROW(r.Posicion(JPLBin::ItemSol, std::nan(""), x, y, z), EDE431Error);
}

TEST(JPLBin, EarthFromBarycentreAndMoonAndOneReadPerRecord) {
    const fs::path dir = Sinteticas::CarpetaTemporal("bin_tierra");
    Sinteticas::TDE de;
    de.Escribir(dir / "de.431");
    TDE431Reader r(dir / "de.431", kFormato);
    const double jd = de.Primero + 4;  // t = 0 in record 0
    double x, y, z;
    r.PosicionTierra(jd, x, y, z);
    EXPECT_DOUBLE_EQ(x, 20.0 - 90.0 / 82.3);
    EXPECT_DOUBLE_EQ(z, 22.0 - 92.0 / 82.3);
    r.Posicion(JPLBin::ItemSol, jd, x, y, z);
    r.Posicion(JPLBin::ItemNutaciones, jd, x, y, z);
    EXPECT_EQ(r.RegistrosLeidos(), 1);
    r.Posicion(JPLBin::ItemSol, jd + 8, x, y, z);
    EXPECT_EQ(r.RegistrosLeidos(), 2);

    // Two records are held, the least recently used one gives way; each
    // date must still be served from its own record (Sun x = 100 r + 100 + t).
    struct Paso {
        double dia;
        double x;
        int64_t leidos;
    } pasos[] = {{jd, 100.0, 2},      {jd + 8, 200.0, 2},  {jd + 16, 300.0, 3},
                 {jd + 9, 200.25, 3}, {jd + 1, 100.25, 4}, {jd + 17, 300.25, 5},
                 {jd + 8, 200.0, 6}};
    for (const Paso& p : pasos) {
        r.Posicion(JPLBin::ItemSol, p.dia, x, y, z);
        EXPECT_DOUBLE_EQ(x, p.x) << p.dia - jd;
        EXPECT_EQ(r.RegistrosLeidos(), p.leidos) << p.dia - jd;
    }
}

// A damaged or foreign file is refused on opening with a message, never read
// beyond its header.
TEST(JPLBin, DamagedHeadersAreRefused) {
    const fs::path dir = Sinteticas::CarpetaTemporal("bin_danados");
    struct Caso {
        const char* nombre;
        std::function<void(Sinteticas::TDE&)> dano;
        const char* mensaje;  // beginning of the message
    } casos[] = {
        {"ncon0", [](auto& d) { d.NCON = 0; }, "DE431: cabecera no valida (NCON=0)"},
        {"ncon", [](auto& d) { d.NCON = 5000; }, "DE431: cabecera no valida (NCON=5000)"},
        {"paso0", [](auto& d) { d.Paso = 0; }, "DE431: cabecera no valida (rango"},
        {"pasoneg", [](auto& d) { d.Paso = -8; }, "DE431: cabecera no valida (rango"},
        {"nan", [](auto& d) { d.Primero = std::nan(""); }, "DE431: cabecera no valida (rango"},
        {"au", [](auto& d) { d.AU = 0; }, "DE431: cabecera no valida (AU/EMRAT)"},
        // Finite numbers no DE file holds.
        {"dias1e300", [](auto& d) { d.Paso = 1e300 / 3; }, "DE431: cabecera no valida (rango"},
        {"emrat", [](auto& d) { d.EMRAT = 1e300; }, "DE431: cabecera no valida (AU/EMRAT)"},
        {"indice", [](auto& d) { d.Items[3][0] = 0; }, "DE431: cabecera no valida (item 3: 0/2/1)"},
        {"nc", [](auto& d) { d.Items[0][1] = 33; }, "DE431: NC=33 demasiado grande"},
        {"nsub", [](auto& d) { d.Items[11][2] = 0; }, "DE431: cabecera no valida (item 11: "},
        {"fuera", [](auto& d) { d.Items[10][0] = 1015; },
         "DE431: cabecera no valida (item 10: 1015/2/1)"},
        {"libr",
         [](auto& d) {
             d.Items[12][0] = 900;
             d.Items[12][1] = 10;
             d.Items[12][2] = 4;
         },
         "DE431: cabecera no valida (item 12: "},
    };
    for (auto& c : casos) {
        Sinteticas::TDE de;
        c.dano(de);
        de.Escribir(dir / c.nombre);
        EXPECT_EQ(MensajeAlAbrir(dir / c.nombre).rfind(c.mensaje, 0), 0u)
            << c.nombre << ": " << MensajeAlAbrir(dir / c.nombre);
    }

    // Last before first (the writer derives the last day from the count).
    Sinteticas::TDE de;
    auto b = de.Bytes();
    Sinteticas::Poner(b, 2660, de.Primero - 1);
    Sinteticas::Escribir(dir / "invertido", b);
    EXPECT_NE(MensajeAlAbrir(dir / "invertido"), "");

    // Part of a record, or no ephemeris number.
    b = de.Bytes();
    Sinteticas::Poner(b, 2660, de.Primero + 8 * 2.5);
    Sinteticas::Escribir(dir / "fraccion", b);
    EXPECT_EQ(MensajeAlAbrir(dir / "fraccion"), "DE431: cabecera no valida (2.50 registros)");
    b = de.Bytes();
    Sinteticas::Poner(b, 2840, int32_t{0});
    Sinteticas::Escribir(dir / "numero", b);
    EXPECT_EQ(MensajeAlAbrir(dir / "numero"), "DE431: cabecera no valida (numero de efemeride 0)");

    // A header that claims far more records than the file holds.
    b = de.Bytes();
    Sinteticas::Poner(b, 2660, de.Primero + 8.0 * 1e12);
    Sinteticas::Escribir(dir / "enorme", b);
    EXPECT_EQ(MensajeAlAbrir(dir / "enorme").rfind("DE431: cabecera no valida (", 0), 0u);
    // Bytes of some other file give no numbers of hundreds of digits.
    Sinteticas::Escribir(dir / "texto", std::vector<unsigned char>(8144 * 3, 'x'));
    EXPECT_EQ(MensajeAlAbrir(dir / "texto"),
              "DE431: cabecera no valida (rango [no valido, no valido], paso no valido)");
    b = de.Bytes();
    b.resize(b.size() - 100);
    Sinteticas::Escribir(dir / "truncado", b);
    EXPECT_EQ(MensajeAlAbrir(dir / "truncado").rfind("DE431: archivo truncado", 0), 0u);
    b.resize(3000);
    Sinteticas::Escribir(dir / "corto", b);
    EXPECT_EQ(MensajeAlAbrir(dir / "corto").rfind("DE431: archivo demasiado corto", 0), 0u);
    EXPECT_EQ(MensajeAlAbrir(dir / "no_existe").rfind("DE431: no se puede abrir", 0), 0u);
    EXPECT_EQ(MensajeAlAbrir(dir).rfind("DE431: no se puede abrir", 0), 0u);  // a folder

    // Librations may be absent (all zero); asking for them then is an error.
    Sinteticas::TDE sinLib;
    sinLib.Escribir(dir / "sinlib");
    TDE431Reader r(dir / "sinlib", kFormato);
    double x, y, z;
    EXPECT_THROW(r.Posicion(JPLBin::ItemLibraciones, sinLib.Primero, x, y, z), EDE431Error);
}

// A damaged record is refused on every read, named with the days the header
// gives it, and leaves the other records serving; the whole-file check finds
// the first one.
TEST(JPLBin, DamagedDataRecordsAreFoundLazilyAndByTheWholeFileCheck) {
    const fs::path dir = Sinteticas::CarpetaTemporal("bin_registro");
    Sinteticas::TDE de;
    de.Registros = 4;
    const size_t r1 = 8144 * 3;  // data record 1
    const char* fechas = "no lleva las fechas que le corresponden";
    // Each row writes one value, or two (then the record keeps its span).
    const struct {
        const char* nombre;
        size_t pos;
        double valor;
        const char* motivo;
        size_t pos2 = 0;
        double valor2 = 0;
    } casos[] = {
        {"ends where it starts", r1 + 8, de.Primero + 8, fechas},
        {"starts off the grid", r1, de.Primero + 8.5, fechas},
        {"dates of record 2", r1, de.Primero + 16, fechas},
        {"both dates those of record 2", r1, de.Primero + 16, fechas, r1 + 8, de.Primero + 24},
        {"shifted half a day", r1, de.Primero + 8.5, fechas, r1 + 8, de.Primero + 16.5},
        {"NaN coefficient", r1 + 8 * 40, std::nan(""), "contiene valores que no son numeros"},
        {"infinite coefficient", r1 + 8 * 3, HUGE_VAL, "contiene valores que no son numeros"},
    };
    for (const auto& c : casos) {
        auto b = de.Bytes();
        Sinteticas::Poner(b, c.pos, c.valor);
        if (c.pos2) Sinteticas::Poner(b, c.pos2, c.valor2);
        Sinteticas::Escribir(dir / "de.431", b);
        {
            TDE431Reader r(dir / "de.431", kFormato);
            EXPECT_EQ(r.PrimerDanado().Registro, -1) << c.nombre;  // nothing read at opening
            double x, y, z;
            EXPECT_NO_THROW(r.Posicion(JPLBin::ItemSol, de.Primero + 1, x, y, z)) << c.nombre;
            EXPECT_FALSE(r.TomarAviso()) << c.nombre;
            for (int vez = 0; vez < 2; ++vez)
                EXPECT_THROW(r.Posicion(JPLBin::ItemSol, de.Primero + 9, x, y, z), EDE431Error)
                    << c.nombre;
            EXPECT_NO_THROW(r.Posicion(JPLBin::ItemSol, de.Primero + 17, x, y, z)) << c.nombre;
            EXPECT_FALSE(r.TramoSano(de.Primero + 7, de.Primero + 17)) << c.nombre;
            EXPECT_TRUE(r.TramoSano(de.Primero + 16, de.Primero + 99)) << c.nombre;
            const JPLBin::TRegistroDanado d = r.PrimerDanado();
            EXPECT_EQ(d.Registro, 1) << c.nombre;
            EXPECT_EQ(d.Desde, de.Primero + 8) << c.nombre;
            EXPECT_EQ(d.Hasta, de.Primero + 16) << c.nombre;
            EXPECT_EQ(d.Motivo, c.motivo) << c.nombre;
            EXPECT_TRUE(r.TomarAviso()) << c.nombre;
            EXPECT_FALSE(r.TomarAviso()) << c.nombre;  // once
        }
        TDE431Reader r(dir / "de.431", kFormato);
        EXPECT_EQ(r.ComprobarTodo(), JPLBin::TComprobacion::Danada) << c.nombre;
        EXPECT_EQ(r.PrimerDanado().Registro, 1) << c.nombre;
    }
    // A sound file passes, in blocks the caller hears of and may stop.
    de.Escribir(dir / "de.431");
    TDE431Reader r(dir / "de.431", kFormato);
    std::vector<int64_t> avance;
    EXPECT_EQ(r.ComprobarTodo([&](int64_t hechos, int64_t total) {
        avance.push_back(hechos);
        EXPECT_EQ(total, 4);
        return true;
    }),
              JPLBin::TComprobacion::Correcta);
    EXPECT_EQ(avance, std::vector<int64_t>{4});
    EXPECT_EQ(r.ComprobarTodo([](int64_t, int64_t) { return false; }),
              JPLBin::TComprobacion::Cancelada);
    // So does the real fixture.
    TDE431Reader f(Sinteticas::Fixture("lnxp1999p2002.421"));
    EXPECT_EQ(f.ComprobarTodo(), JPLBin::TComprobacion::Correcta);
}

// Real DE431/DE441 files are 2.6-2.8 GB: records beyond 2 GB must be reached.
TEST(JPLBin, RecordsBeyondTwoGigabytes) {
    const fs::path dir = Sinteticas::CarpetaTemporal("bin_grande");
    Sinteticas::TDE de;
    de.Registros = 1;
    auto b = de.Bytes();
    const int64_t registros = 300000;  // 2.44e9 bytes
    Sinteticas::Poner(b, 2660, de.Primero + de.Paso * registros);
    const fs::path p = dir / "grande.431";
    Sinteticas::Escribir(p, b);
    std::error_code ec;
    fs::resize_file(p, static_cast<uintmax_t>(8144) * (registros + 2), ec);  // sparse
    if (ec) GTEST_SKIP() << "no sparse file: " << ec.message();
    // Write the last record with the same layout as record 0, shifted.
    std::vector<unsigned char> ultimo(b.begin() + 8144 * 2, b.begin() + 8144 * 3);
    Sinteticas::Poner(ultimo, 0, de.Primero + de.Paso * (registros - 1));
    Sinteticas::Poner(ultimo, 8, de.Primero + de.Paso * registros);
    {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(8144) * (registros + 1));
        f.write(reinterpret_cast<const char*>(ultimo.data()), 8144);
    }
    TDE431Reader r(p, kFormato);
    double x, y, z;
    r.Posicion(JPLBin::ItemMercurio, de.Primero + de.Paso * registros, x, y, z);
    EXPECT_DOUBLE_EQ(x, 1.0);
    fs::remove_all(dir);
}
