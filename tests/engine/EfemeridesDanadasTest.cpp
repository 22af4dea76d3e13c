// A catalogued DE file with one damaged record: the moments that read it come
// from the analytic series, as moments outside the file, on every path that
// casts a chart and on any thread; the user hears of it once; the rest of the
// file keeps serving, and nothing reads more of the file than a moment needs.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "Efemerides.h"
#include "EfemeridesSinteticas.h"
#include "JPLEngine.h"
#include "TextUtil.h"

using namespace CalcAstrol;
namespace fs = std::filesystem;

namespace {

constexpr double kJD1899 = 2415018.5;  // 1899-12-30 00:00
// The fixture's records span 32 days from 2451152.5; record 12 holds J2000.
constexpr double kPrimero = 2451152.5;
constexpr double kPaso = 32;
constexpr int kDanado = 12;
constexpr double kDesde = kPrimero + kDanado * kPaso;  // 1999-12-24 0h

class EfemeridesDanadas : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs the cases at once: one folder each.
        dir_ = Sinteticas::CarpetaTemporal(
            std::string("danada_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        archivo_ = dir_ / "lnxp1999p2002.421";
        fs::copy_file(Sinteticas::Fixture("lnxp1999p2002.421"), archivo_);
        // The damage of the report: the record's end date set to its start.
        std::vector<unsigned char> fin(8);
        std::memcpy(fin.data(), &kDesde, 8);
        std::fstream f(archivo_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((kDanado + 2) * 8144 + 8);
        f.write(reinterpret_cast<const char*>(fin.data()), 8);
        f.close();
        Efemerides::EstablecerManejadorAviso([this](const std::string& t) {
            const std::lock_guard<std::mutex> l(cerrojo_);
            avisos_.push_back(t);
        });
        JPLEngine::EscanearCarpeta(dir_.string());
        ASSERT_TRUE(JPLEngine::Activo());
    }
    void TearDown() override {
        JPLEngine::LiberarCatalogo();
        Efemerides::EstablecerManejadorAviso({});
        fs::remove_all(dir_);
    }

    // A chart at a terrestrial Julian day (delta T off, so UT = TT).
    static TCartaData Carta(double jd) {
        TCartaData e;
        e.FechaHoraUT = jd - kJD1899;
        e.Latitud = 40;
        e.Longitud = 3;
        e.ModoDeltaT = 0;
        TCartaData c;
        CalcularCarta(e, c);
        return c;
    }
    // The same chart with no DE file at all (the catalogue, with what its
    // readers found, set aside meanwhile).
    static TCartaData CartaAnalitica(double jd) {
        std::vector<JPLEngine::TDE431CatalogEntry> apartado;
        std::swap(apartado, JPLEngine::Estado().Catalogo);
        const TCartaData c = Carta(jd);
        std::swap(apartado, JPLEngine::Estado().Catalogo);
        return c;
    }
    static bool Iguales(const TCartaData& a, const TCartaData& b) {
        if (a.Oblicuidad != b.Oblicuidad) return false;
        for (int i = 1; i <= 11; ++i)
            if (a.Planetas[i].Longitud != b.Planetas[i].Longitud ||
                a.Planetas[i].Latitud != b.Planetas[i].Latitud ||
                a.Planetas[i].AscensionRecta != b.Planetas[i].AscensionRecta ||
                a.Planetas[i].Retrogrado != b.Planetas[i].Retrogrado)
                return false;
        return true;
    }

    fs::path dir_, archivo_;
    std::mutex cerrojo_;
    std::vector<std::string> avisos_;
};

}  // namespace

TEST_F(EfemeridesDanadas, MomentsOfTheDamagedRecordComeFromTheSeriesAndTheUserHearsOnce) {
    const std::string aviso =
        "El archivo de efemerides JPL " + TextUtil::CitarExterno(archivo_.string()) +
        " esta dañado: el registro 12 (del 24/12/1999 al 25/01/2000) no lleva las fechas que le "
        "corresponden.\r\n\r\nEsas fechas se calculan con las series analiticas (VSOP87), con "
        "menos precision; el resto del archivo se sigue usando. Para recuperar la precision, "
        "reemplace el archivo por una copia sana.";
    // Opening the file and choosing the back-end read no record.
    ASSERT_NE(JPLEngine::ElegirArchivo(2451545.0), nullptr);
    EXPECT_EQ(JPLEngine::ElegirArchivo(2451545.0)->RegistrosLeidos(), 0);

    const struct {
        double jd;
        bool obliquidadDelArchivo, cuerposDelArchivo;
    } casos[] = {
        {2451545.0, false, false},            // J2000, inside the damaged record
        {kDesde, false, false},               // its first day
        {kDesde - 5, true, false},            // the retrograde test reaches into it
        {kDesde + kPaso + 0.2, true, false},  // light time reaches back into it
        {kDesde + kPaso + 1, true, true},     // the next record serves as before
        {kDesde - 40, true, true},
    };
    for (const auto& c : casos) {
        const Efemerides::TMomento m = Efemerides::Decidir(c.jd);
        EXPECT_EQ(m.Archivo != nullptr, c.obliquidadDelArchivo) << c.jd;
        EXPECT_EQ(m.ArchivoCuerpos != nullptr, c.cuerposDelArchivo) << c.jd;
        TCartaData carta;
        ASSERT_NO_THROW(carta = Carta(c.jd)) << c.jd;
        if (!c.obliquidadDelArchivo) {
            EXPECT_TRUE(Iguales(carta, CartaAnalitica(c.jd))) << c.jd;
        }
        if (c.cuerposDelArchivo) {
            EXPECT_FALSE(Iguales(carta, CartaAnalitica(c.jd))) << c.jd;
        }
    }
    EXPECT_EQ(avisos_, std::vector<std::string>{aviso});
    // Only what those moments needed was read.
    EXPECT_LE(JPLEngine::ElegirArchivo(2451545.0)->RegistrosLeidos(), 8);

    // The other paths into the file: the JPL-only bodies of the return and
    // lunation tools, the Earth of the asteroids and one body's longitude,
    // see the damaged days as outside the file.
    InfoPlanetas crudos, aparentes;
    Extended nodo = 0;
    JPLEngine::CalcularCuerposJPL(crudos, aparentes, nodo, 2451545.0);
    EXPECT_TRUE(crudos.empty());
    JPLEngine::CalcularCuerposJPL(crudos, aparentes, nodo, kDesde + kPaso + 1);
    EXPECT_FALSE(crudos.empty());
    double x, y, z;
    EXPECT_FALSE(JPLEngine::TierraBaricentrica(x, y, z, 2451545.0));
    EXPECT_EQ(JPLEngine::ArchivoParaJD(2451545.0), nullptr);
    EXPECT_TRUE(JPLEngine::TierraBaricentrica(x, y, z, kDesde - 40));
    std::array<Extended, 13> lon{};
    EXPECT_TRUE(LongitudesEnFecha(TFechaUT(2451545.0 - kJD1899), TLatitud(40), TLongitudEste(3),
                                  TModoDeltaT(0), 1u << ComunData::cMarte, lon));
    EXPECT_EQ(JPLEngine::ObliquidadVerdadera(2451545.0), CalcAstron::Oblicuidad(true, 2451545.0));
    EXPECT_EQ(avisos_.size(), 1u);
}

// Sweeps on worker threads cross the damaged record at once: none throws,
// every chart is the one cast alone, and the notice comes once.
TEST_F(EfemeridesDanadas, WorkerThreadsCrossingTheDamagedRecord) {
    std::vector<double> momentos;
    for (double jd = kDesde - 40; jd < kDesde + 2 * kPaso; jd += 1.7) momentos.push_back(jd);
    std::vector<TCartaData> solos;
    for (double jd : momentos) solos.push_back(Carta(jd));
    JPLEngine::EscanearCarpeta(dir_.string());  // the threads find the damage afresh
    avisos_.clear();
    std::atomic<int> fallos{0}, diferentes{0};
    std::vector<std::thread> hilos;
    for (int h = 0; h < 4; ++h)
        hilos.emplace_back([&, h] {
            for (size_t k = 0; k < momentos.size(); ++k) {
                const size_t i = (k + h * momentos.size() / 4) % momentos.size();
                try {
                    if (!Iguales(Carta(momentos[i]), solos[i])) ++diferentes;
                } catch (...) {
                    ++fallos;
                }
            }
        });
    for (auto& t : hilos) t.join();
    EXPECT_EQ(fallos.load(), 0);
    EXPECT_EQ(diferentes.load(), 0);
    EXPECT_EQ(avisos_.size(), 1u);
}

// A catalogued file that no longer opens leaves the catalogue's choice: its
// days go to the analytic series, and the user hears of it once.
TEST_F(EfemeridesDanadas, AFileThatNoLongerOpensIsLeftOut) {
    fs::resize_file(archivo_, 5000);
    TCartaData c;
    EXPECT_EQ(JPLEngine::ElegirArchivo(2451545.0), nullptr);
    ASSERT_NO_THROW(c = Carta(2451500.0));
    EXPECT_TRUE(Iguales(c, CartaAnalitica(2451500.0)));
    std::string error;
    EXPECT_TRUE(JPLEngine::ValidarDiaJuliano(error, 2451545.0));
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_EQ(avisos_[0], "No se pudo abrir el archivo de efemerides JPL " +
                              TextUtil::CitarExterno(archivo_.string()) +
                              ".\r\n\r\nLas fechas que cubre se calculan con las series "
                              "analiticas (VSOP87), con menos precision.");
}

// A record that read sound once and no longer reads (the file cut short while
// in use): that moment too comes from the series, and the user hears of it.
TEST_F(EfemeridesDanadas, ARecordThatNoLongerReadsFallsBackToo) {
    const double jd = kDesde + 3 * kPaso + 10;  // record 15
    EXPECT_FALSE(Iguales(Carta(jd), CartaAnalitica(jd)));
    // Other moments take the thread's two held records; then the cut.
    Carta(kDesde - 100);
    Carta(kDesde - 200);
    fs::resize_file(archivo_, 8144 * 16);  // data records 0..13 remain
    TCartaData c;
    ASSERT_NO_THROW(c = Carta(jd));
    EXPECT_TRUE(Iguales(c, CartaAnalitica(jd)));
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_NE(avisos_[0].find(" el registro 15 (del "), std::string::npos) << avisos_[0];
    EXPECT_NE(avisos_[0].find(") no se puede leer."), std::string::npos) << avisos_[0];
}

// Finite values that no ephemeris holds (a damaged disk's 1e300, a body moved
// by thousands of kilometres) make a record damaged as well, whether read by
// a chart or by the whole-file check; the other records keep serving.
TEST_F(EfemeridesDanadas, RecordsThatGiveImpossiblePositionsAreDamagedToo) {
    const JPLBin::TDE431Header h = JPLBin::TDE431Reader(archivo_).Header();
    // The first coefficient of sub-interval s, component c, of an item.
    const auto coef = [&](int item, int s, int c) {
        const int comps = item == JPLBin::ItemNutaciones ? 2 : 3;
        return h.Items[item][0] - 1 + (s * comps + c) * h.Items[item][1];
    };
    const size_t registro = (kDanado + 2) * 8144;
    const auto leer = [&](size_t pos) {
        double v;
        std::ifstream f(archivo_, std::ios::binary);
        f.seekg(static_cast<std::streamoff>(pos));
        f.read(reinterpret_cast<char*>(&v), 8);
        return v;
    };
    const auto poner = [&](size_t pos, double v) {
        std::fstream f(archivo_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(pos));
        f.write(reinterpret_cast<const char*>(&v), 8);
    };
    const auto sumar = [&](int k, double d) {
        poner(registro + 8 * k, leer(registro + 8 * k) + d);
    };
    ASSERT_EQ(h.Items[JPLBin::ItemLuna][2], 8);  // DE405's layout
    ASSERT_EQ(h.Items[JPLBin::ItemMarte][2], 1);
    const struct {
        const char* nombre;
        std::function<void()> dano;
    } casos[] = {
        {"1e300 in the first nutation coefficient",
         [&] { poner(registro + 8 * coef(JPLBin::ItemNutaciones, 0, 0), 1e300); }},
        {"the Moon 50000 km off in its last sub-interval",
         [&] { sumar(coef(JPLBin::ItemLuna, 7, 0), 50000); }},
        {"a Moon term of degree 3 50000 km off",
         [&] { sumar(coef(JPLBin::ItemLuna, 0, 1) + 3, 50000); }},
        {"a Mars term of degree 1 a million km off",
         [&] { sumar(coef(JPLBin::ItemMarte, 0, 2) + 1, 1e6); }},
        {"the contents of the record before",
         [&] {
             for (int k = 2; k < 1018; ++k) poner(registro + 8 * k, leer(registro - 8144 + 8 * k));
         }},
    };
    for (const auto& c : casos) {
        fs::remove(archivo_);
        fs::copy_file(Sinteticas::Fixture("lnxp1999p2002.421"), archivo_);
        c.dano();
        JPLEngine::EscanearCarpeta(dir_.string());
        avisos_.clear();
        const Efemerides::TMomento m = Efemerides::Decidir(2451545.0);
        EXPECT_EQ(m.Archivo, nullptr) << c.nombre;
        EXPECT_TRUE(Iguales(Carta(2451545.0), CartaAnalitica(2451545.0))) << c.nombre;
        EXPECT_NE(Efemerides::Decidir(kDesde + kPaso + 1).ArchivoCuerpos, nullptr) << c.nombre;
        ASSERT_EQ(avisos_.size(), 1u) << c.nombre;
        EXPECT_NE(avisos_[0].find(" el registro 12 (del 24/12/1999 al 25/01/2000) da posiciones "
                                  "imposibles.\r\n"),
                  std::string::npos)
            << avisos_[0];
        JPLBin::TDE431Reader r(archivo_);
        EXPECT_EQ(r.ComprobarTodo(), JPLBin::TComprobacion::Danada) << c.nombre;
        EXPECT_EQ(r.PrimerDanado().Registro, kDanado) << c.nombre;
    }
}

// Another installed file covering the damaged days serves them before the
// analytic series does, and the notice says so.
TEST_F(EfemeridesDanadas, AnotherFileCoveringTheDamagedDaysServesThem) {
    // The damaged file covers one record less, so it is the one preferred.
    {
        std::fstream f(archivo_, std::ios::in | std::ios::out | std::ios::binary);
        const double ultimo = kPrimero + 46 * kPaso;
        f.seekp(2660);
        f.write(reinterpret_cast<const char*>(&ultimo), 8);
    }
    const fs::path sano = dir_ / "lnxp1998p2003.421";
    fs::copy_file(Sinteticas::Fixture("lnxp1999p2002.421"), sano);
    JPLEngine::EscanearCarpeta(dir_.string());
    ASSERT_EQ(JPLEngine::ElegirArchivo(2451545.0)->Archivo(), archivo_);

    struct Caso {
        double jd;
        bool delDanado;  // the preferred file serves it
    } casos[] = {
        {2451545.0, false},   // inside the damaged record
        {kDesde - 5, false},  // the retrograde test reaches into it
        {kDesde - 40, true},  // sound days stay with the preferred file
    };
    std::vector<TCartaData> cartas;
    for (const Caso& c : casos) {
        const Efemerides::TMomento m = Efemerides::Decidir(c.jd);
        ASSERT_NE(m.ArchivoCuerpos, nullptr) << c.jd;
        EXPECT_EQ(m.Archivo, m.ArchivoCuerpos) << c.jd;
        EXPECT_EQ(m.ArchivoCuerpos->Archivo(), c.delDanado ? archivo_ : sano) << c.jd;
        cartas.push_back(Carta(c.jd));
        EXPECT_FALSE(Iguales(cartas.back(), CartaAnalitica(c.jd))) << c.jd;
    }
    InfoPlanetas crudos, aparentes;
    Extended nodo = 0;
    JPLEngine::CalcularCuerposJPL(crudos, aparentes, nodo, 2451545.0);
    EXPECT_FALSE(crudos.empty());
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_EQ(avisos_[0],
              "El archivo de efemerides JPL " + TextUtil::CitarExterno(archivo_.string()) +
                  " esta dañado: el registro 12 (del 24/12/1999 al 25/01/2000) no lleva las fechas "
                  "que le corresponden.\r\n\r\nEsas fechas se calculan con el archivo de "
                  "efemerides JPL " +
                  TextUtil::CitarExterno(sano.string()) +
                  "; el resto del archivo se sigue usando. Reemplace el archivo dañado por una "
                  "copia sana.");
    // The same charts as from the sound file alone.
    JPLEngine::EscanearCarpeta(sano.string());
    for (size_t i = 0; i < cartas.size(); ++i)
        EXPECT_TRUE(Iguales(cartas[i], Carta(casos[i].jd))) << casos[i].jd;
}
