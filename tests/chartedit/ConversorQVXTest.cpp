// The data-file converter: byte-exact copies to ".qvx", and every refusal or
// failure leaves the source and any existing destination as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AtomicFile.h"
#include "FormMain_ConversorQVX.h"

namespace fs = std::filesystem;

namespace {

// Every test works in one folder that is emptied before use and removed afterwards, so what Leer
// and the existence checks find was put there by the test itself.
class ConversorQVXTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests in the same process
        // get the same name, so leftovers must go before the folder is created.
        dir_ = fs::temp_directory_path() / ("qv_conv_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The injected failure count is held outside the fixture. A test that stops early would
        // otherwise make a write in the next one fail.
        AtomicFile::InjectWriteFailures(0);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Ruta(const std::string& nombre) const { return (dir_ / nombre).string(); }
    // Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of the
    // statement, so the bytes are on disk before the converter runs.
    void Escribir(const std::string& nombre, const std::string& bytes) const {
        std::ofstream(dir_ / nombre, std::ios::binary) << bytes;
    }
    // A missing file reads as "", the same as an empty one, so tests that care about absence ask
    // fs::exists.
    std::string Leer(const std::string& nombre) const {
        std::ifstream in(dir_ / nombre, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

std::string TodosLosBytes() {
    // The literal is split after \xF1 because a hex escape takes every hex digit that follows, and
    // the next letter "a" is one.
    std::string b;
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<char>(i));
    return b +
           "P|1|Espa\xF1"
           "a\r\nL|2|1|Z\xFCrich\r\n";
}

}  // namespace

TEST_F(ConversorQVXTest, CopiesByteForByteToTheQvxName) {
    // Only the last extension is replaced: "viejo.datos.bak" keeps ".datos". "MAYUS.QVX" counts as
    // a different file from "MAYUS.qvx", which needs a case-sensitive file system.
    const struct {
        const char* origen;
        const char* destino;
        std::string bytes;
    } casos[] = {
        {"vacio.age", "vacio.qvx", ""},
        {"datos.age", "datos.qvx", TodosLosBytes()},
        {"sin_extension", "sin_extension.qvx", "abc"},
        {"viejo.datos.bak", "viejo.datos.qvx", "xyz\r\n"},
        {"MAYUS.QVX", "MAYUS.qvx", "otro archivo en Linux"},
    };
    for (const auto& c : casos) {
        Escribir(c.origen, c.bytes);
        std::string dst = "basura";
        ASSERT_TRUE(TConversorQVX::Convertir(Ruta(c.origen), dst)) << c.origen;
        EXPECT_EQ(dst, Ruta(c.destino));
        EXPECT_EQ(Leer(c.destino), c.bytes) << c.destino;
        EXPECT_EQ(Leer(c.origen), c.bytes) << c.origen;
    }
}

TEST_F(ConversorQVXTest, ReplacesAnExistingDestinationWhole) {
    // The old content is far longer than the 7 new bytes, so a write that did not truncate would
    // leave a tail of V's.
    Escribir("x.qvx", std::string(5000, 'V'));
    Escribir("x.age", "nuevo\r\n");
    std::string dst;
    ASSERT_TRUE(TConversorQVX::Convertir(Ruta("x.age"), dst));
    EXPECT_EQ(Leer("x.qvx"), "nuevo\r\n");
}

TEST_F(ConversorQVXTest, RefusesWithoutTouchingAnything) {
    Escribir("base.qvx", "P|1|Chile\r\n");
    fs::create_directories(dir_ / "carpeta.age");
    fs::create_symlink(dir_ / "base.qvx", dir_ / "base.age");
    const char* origenes[] = {
        "",             // no name
        "falta.age",    // no such file
        "carpeta.age",  // a folder, not a file
        "base.qvx",     // the destination is the source
        "base.age",     // a link to its own destination: the same file
    };
    for (const char* o : origenes) {
        std::string dst = "basura";
        // Ruta("") would give the folder path with a trailing separator, so the empty name is
        // passed on directly.
        const std::string ruta = *o ? Ruta(o) : std::string();
        EXPECT_FALSE(TConversorQVX::Convertir(ruta, dst)) << o;
        // A refusal clears the output name, so the caller never keeps a stale one.
        EXPECT_EQ(dst, "") << o;
        EXPECT_EQ(Leer("base.qvx"), "P|1|Chile\r\n") << o;
    }
    EXPECT_FALSE(fs::exists(dir_ / "falta.qvx"));
    EXPECT_FALSE(fs::exists(dir_ / "carpeta.qvx"));
}

TEST_F(ConversorQVXTest, AFailedWriteLeavesNoPartialDestination) {
    Escribir("a.age", "P|1|Uruguay\r\n");
    Escribir("b.age", "P|1|Bolivia\r\n");
    Escribir("b.qvx", "previo\r\n");
    // "a" has no destination yet and "b" has one. One failure is armed for each conversion.
    for (const char* o : {"a", "b"}) {
        AtomicFile::InjectWriteFailures(1);
        std::string dst = "basura";
        EXPECT_FALSE(TConversorQVX::Convertir(Ruta(std::string(o) + ".age"), dst)) << o;
        EXPECT_EQ(dst, "");
    }
    EXPECT_FALSE(fs::exists(dir_ / "a.qvx"));
    EXPECT_EQ(Leer("b.qvx"), "previo\r\n");
    // No temporary file is left beside the destination either.
    int archivos = 0;
    for (const auto& e : fs::directory_iterator(dir_)) archivos += e.is_regular_file() ? 1 : 0;
    // The three are a.age, b.age and b.qvx.
    EXPECT_EQ(archivos, 3);
}
