/*
 * Checks the reader of binary SPK ephemeris files against a stored asteroid fixture and against
 * small synthetic files, some with one chosen fault. The synthetic files are written to folders
 * under the system's temporary directory and then opened by path. Faults in the file's layout must
 * surface when the reader is constructed, faults inside a segment only when a position is
 * evaluated, so two helpers capture the message at those two stages. Reading follows a fixed
 * order: open, fetch a segment's description by index, then evaluate it at an epoch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

#include "EfemeridesSinteticas.h"
#include "SpkBin.h"

using SpkBin::ESpkError;
using SpkBin::TSpkReader;
using SpkBin::TSpkSegmento;
namespace fs = std::filesystem;

namespace {

// An empty result stands for a file that opened, so tests that only need a refusal compare with
// "".
std::string MensajeAlAbrir(const fs::path& p) {
    return Sinteticas::MensajeAlAbrir<TSpkReader, ESpkError>(p);
}

fs::path Escribir(const Sinteticas::TSpk& spk, const std::string& carpeta,
                  const std::string& nombre) {
    // Tests that patch raw bytes spell this folder out by hand, so a change of prefix must be made
    // there too.
    const fs::path dir = fs::temp_directory_path() / ("qv_jpl_" + carpeta);
    fs::create_directories(dir);
    spk.Escribir(dir / nombre);
    return dir / nombre;
}

// The message of evaluating the file's first segment, empty when there is none.
std::string MensajeDePosicion(const fs::path& p) {
    // Opening and fetching stay outside the try: a file refused this early fails the test instead
    // of passing for an evaluation error.
    TSpkReader r(p);
    TSpkSegmento s;
    r.Segmento(0, s);
    double x, y, z;
    try {
        // Epoch 10 falls in record 0 of segments starting at 0 with intervals of 100, hence the
        // record number in the RADIUS message.
        r.Posicion(s, x, y, z, 10.0);
    } catch (const ESpkError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(SpkBin, FixtureSegmentsInFileOrder) {
    TSpkReader r(Sinteticas::Fixture("asteroides_1999_2002.bsp"));
    ASSERT_EQ(r.NumeroSegmentos(), 5);
    const int32_t ids[] = {2000001, 2000002, 2000003, 2000004, 2002060};
    for (int i = 0; i < 5; ++i) {
        TSpkSegmento s;
        r.Segmento(i, s);
        EXPECT_EQ(s.Objetivo, ids[i]);
        EXPECT_EQ(s.Centro, 10);
        EXPECT_EQ(s.TipoDatos, 2);
    }
    // Ceres at JD 2451545.0, heliocentric: (-2.379327, 0.545673, 0.741226) au.
    TSpkSegmento ceres;
    r.Segmento(0, ceres);
    double x, y, z;
    // Epochs count seconds from J2000 and positions are in kilometres; the tolerance of 2e-6 au
    // below is about 300 km.
    r.Posicion(ceres, x, y, z, 0.0);
    const double au = 149597870.691;
    EXPECT_NEAR(x / au, -2.379327, 2e-6);
    EXPECT_NEAR(y / au, 0.545673, 2e-6);
    EXPECT_NEAR(z / au, 0.741226, 2e-6);
}

TEST(SpkBin, ChebyshevRecordsAndExtrapolation) {
    Sinteticas::TSpk spk;
    // Three records cover 0 to 300. Coefficient j of coordinate k in record r is 1000r + 100k + j,
    // so a wrong record, coordinate or term shows in the sum.
    spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000433, 0.0, 100.0, 3, 41));
    spk.Resumenes = {{0}};
    TSpkReader r(Escribir(spk, "spk_cheb", "a.bsp"));
    TSpkSegmento s;
    r.Segmento(0, s);
    double x, y, z;
    // At the middle of record 1 (s = 0) only the even terms count: T0 = 1, T2 = -1, ...
    // 13 coefficients per coordinate (RSIZE 41): sum of (-1)^(j/2) c_j for even j.
    auto par = [](double base) {
        double v = 0;
        for (int j = 0; j < 13; j += 2) v += ((j / 2) % 2 ? -1 : 1) * (base + j);
        return v;
    };
    // 150 is the middle of record 1. The terms 0 - 2 + 4 - 6 + 8 - 10 + 12 add 6 to the base,
    // giving 1006, 1106 and 1206.
    r.Posicion(s, x, y, z, 150.0);
    EXPECT_DOUBLE_EQ(x, par(1000));
    EXPECT_DOUBLE_EQ(y, par(1100));
    EXPECT_DOUBLE_EQ(z, par(1200));
    // At the record's end (s = 1) every T_j is 1.
    auto suma = [](double base) { return 13 * base + 78; };
    // Just short of 200, where record 2 begins. The sum is 13 * 1000 + 78 = 13078, and the tiny
    // step back moves it by only about 1e-5.
    r.Posicion(s, x, y, z, 200.0 - 1e-9);
    EXPECT_NEAR(x, suma(1000), 1e-3);
    // Before INIT the first record, after the last interval the last one.
    double xa, ya, za;
    // Here s = (-1e6 - 50) / 50 = -20001, far outside -1 to 1. Clamping the epoch to the segment's
    // start would give the value at 0 and fail the comparison.
    r.Posicion(s, xa, ya, za, -1e6);
    r.Posicion(s, x, y, z, 0.0);
    EXPECT_NE(xa, x);  // extrapolated with record 0
    r.Posicion(s, x, y, z, 50.0);
    EXPECT_DOUBLE_EQ(x, par(0));
    r.Posicion(s, x, y, z, 250.0);
    EXPECT_DOUBLE_EQ(x, par(2000));
    r.Posicion(s, x, y, z, 1e9);
    EXPECT_GT(x, 1e6);
    EXPECT_THROW(r.Segmento(1, s), ESpkError);
}

TEST(SpkBin, SummaryChains) {
    Sinteticas::TSpk spk;
    for (int i = 0; i < 4; ++i)
        spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000001 + i, 0, 100, 1, 5));
    spk.Resumenes = {{0, 1}, {}, {2, 3}};  // NSUM = 0 in the middle adds nothing
    TSpkReader r(Escribir(spk, "spk_cadena", "a.bsp"));
    ASSERT_EQ(r.NumeroSegmentos(), 4);
    TSpkSegmento s;
    r.Segmento(3, s);
    EXPECT_EQ(s.Objetivo, 2000004);

    // Such a file still opens; it just lists no segments.
    spk.SinFward = true;
    EXPECT_EQ(TSpkReader(Escribir(spk, "spk_cadena", "b.bsp")).NumeroSegmentos(), 0);
}

TEST(SpkBin, ForeignAndDamagedFilesAreRefused) {
    Sinteticas::TSpk base;
    base.Segmentos.push_back(Sinteticas::SegmentoLineal(2000001, 0, 100, 2, 41));
    base.Resumenes = {{0}};

    // Each variant is a copy of the same sound file, so a refusal comes from the one field
    // changed.
    auto otro = base;
    otro.Locidw = "DAF/PCK ";
    EXPECT_EQ(MensajeAlAbrir(Escribir(otro, "spk_mal", "pck.bsp")),
              "SpkBin: archivo no es DAF/SPK (LOCIDW no coincide).");
    auto nd = base;
    nd.ND = 3;
    EXPECT_EQ(MensajeAlAbrir(Escribir(nd, "spk_mal", "nd.bsp")),
              "SpkBin: ND/NI inesperados (3/6) -- se esperaba 2/6 (SPK estandar).");
    auto bucle = base;
    bucle.Resumenes = {{0}, {}};
    bucle.BucleHacia = 2;  // the second summary record points back to the first
    EXPECT_EQ(MensajeAlAbrir(Escribir(bucle, "spk_mal", "bucle.bsp")),
              "SpkBin: la cadena de registros de resumen vuelve al registro 2.");
    auto nsum = base;
    // With ND = 2 and NI = 6 a summary takes 5 words, and a 128-word record keeps 3 for its links
    // and count: (128 - 3) / 5 = 25 fit, so 26 is one too many.
    nsum.NsumForzado = 26;
    EXPECT_EQ(MensajeAlAbrir(Escribir(nsum, "spk_mal", "nsum.bsp"))
                  .rfind("SpkBin: registro de resumen 2 no valido", 0),
              0u);
    nsum.NsumForzado = 1e300;
    EXPECT_NE(MensajeAlAbrir(Escribir(nsum, "spk_mal", "nsum2.bsp")), "");

    // Segment addresses beyond the end of the file.
    auto bytes = base.Bytes();
    // Byte 1084 is the segment's final address: past the first record, the 3 control words, two
    // doubles and five integers.
    Sinteticas::Poner(bytes, 1024 + 24 + 36, int32_t{1 << 30});
    const fs::path lejos = fs::temp_directory_path() / "qv_jpl_spk_mal" / "lejos.bsp";
    Sinteticas::Escribir(lejos, bytes);
    EXPECT_EQ(
        MensajeAlAbrir(lejos).rfind("SpkBin: segmento 0 con direcciones fuera del archivo", 0), 0u);

    bytes = base.Bytes();
    bytes.resize(500);
    const fs::path corto = fs::temp_directory_path() / "qv_jpl_spk_mal" / "corto.bsp";
    Sinteticas::Escribir(corto, bytes);
    EXPECT_NE(MensajeAlAbrir(corto), "");
    EXPECT_NE(MensajeAlAbrir(fs::temp_directory_path() / "qv_jpl_spk_mal" / "no_existe.bsp"), "");
    // A FIFO is refused at once, without waiting for a writer.
    const fs::path fifo = fs::temp_directory_path() / "qv_jpl_spk_mal" / "fifo.bsp";
    // A FIFO left by an earlier run would make mkfifo fail.
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(MensajeAlAbrir(fifo).rfind("SpkBin: no se puede abrir el archivo", 0), 0u);
}

TEST(SpkBin, DamagedType2SegmentsAreErrorsOnEvaluation) {
    struct Caso {
        const char* nombre;
        double init, intlen;
        int32_t rsize, tipo;
        double radio;
        const char* mensaje;
    } casos[] = {
        {"tipo3", 0, 100, 41, 3, 50,
         "SpkBin: tipo de segmento 3 no soportado (solo Tipo 2 Chebyshev)."},
        {"intlen", 0, 0, 41, 2, 50, "SpkBin: INTLEN no valido en el segmento tipo 2."},
        {"rsize", 0, 100, 4, 2, 50, "SpkBin: segmento tipo 2 inconsistente (RSIZE=4, N=2)."},
        {"radio", 0, 100, 41, 2, 0, "SpkBin: RADIUS no valido en el registro 0 del segmento."},
    };
    for (const auto& c : casos) {
        Sinteticas::TSpk spk;
        auto seg = Sinteticas::SegmentoLineal(2000001, c.init, 100, 2, 41);
        seg.Intlen = c.intlen;
        seg.Tipo = c.tipo;
        for (auto& r : seg.Registros) r[1] = c.radio;
        // Only the stated size changes; the records keep their 41 words. The smallest usable size
        // is 5: midpoint, radius and one coefficient per coordinate.
        seg.Rsize = c.rsize;
        spk.Segmentos.push_back(seg);
        spk.Resumenes = {{0}};
        EXPECT_EQ(MensajeDePosicion(Escribir(spk, "spk_seg", c.nombre)), c.mensaje) << c.nombre;
    }
    // RSIZE x N larger than the segment.
    Sinteticas::TSpk spk;
    auto seg = Sinteticas::SegmentoLineal(2000001, 0, 100, 2, 41);
    seg.Registros.pop_back();  // data for one record, trailer says... N is taken from the list
    spk.Segmentos.push_back(seg);
    spk.Resumenes = {{0}};
    auto bytes = spk.Bytes();
    // N is the last word of the segment: claim 1000 records.
    const size_t finN = static_cast<size_t>(2 * 128 + 41 + 4 - 1) * 8;
    Sinteticas::Poner(bytes, finN, 1000.0);
    const fs::path p = fs::temp_directory_path() / "qv_jpl_spk_seg" / "n.bsp";
    Sinteticas::Escribir(p, bytes);
    TSpkReader r(p);
    TSpkSegmento s;
    r.Segmento(0, s);
    double x, y, z;
    // Epoch 10 lies in record 0, which does exist, so the error must come from comparing the
    // sizes.
    EXPECT_THROW(r.Posicion(s, x, y, z, 10.0), ESpkError);
}

TEST(SpkBin, RecordSizeWordsThatAreNoIntegerAreRefusedWithoutConversion) {
    // The message shows the word; one that no integer holds shows as -1.
    const struct {
        double rsize;
        const char* mensaje;
    } casos[] = {
        {1e300, "SpkBin: segmento tipo 2 inconsistente (RSIZE=-1, N=2)."},
        {-1e300, "SpkBin: segmento tipo 2 inconsistente (RSIZE=-1, N=2)."},
        {std::nan(""), "SpkBin: segmento tipo 2 inconsistente (RSIZE=-1, N=2)."},
        {std::numeric_limits<double>::infinity(),
         "SpkBin: segmento tipo 2 inconsistente (RSIZE=-1, N=2)."},
        {-7.5, "SpkBin: segmento tipo 2 inconsistente (RSIZE=-7, N=2)."},
    };
    for (const auto& c : casos) {
        Sinteticas::TSpk spk;
        spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000001, 0, 100, 2, 41));
        spk.Resumenes = {{0}};
        auto bytes = spk.Bytes();
        // RSIZE is the last word but one: word 340, byte 2720.
        const size_t finRsize = static_cast<size_t>(2 * 128 + 2 * 41 + 4 - 2) * 8;
        Sinteticas::Poner(bytes, finRsize, c.rsize);
        const fs::path p = fs::temp_directory_path() / "qv_jpl_spk_seg" / "rsize.bsp";
        // This test may run alone, before another has made the folder.
        fs::create_directories(p.parent_path());
        Sinteticas::Escribir(p, bytes);
        // -7.5 is cut toward zero, so the message shows -7.
        EXPECT_EQ(MensajeDePosicion(p), c.mensaje) << c.rsize;
    }
}
