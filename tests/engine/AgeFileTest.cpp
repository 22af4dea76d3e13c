// Chart data file: format, persons, places, countries, cache and listing.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "../support/ChildProcess.h"
#include "AgeFile.h"
#include "AtomicFile.h"
#include "TextUtil.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Exercises the chart data file from single bytes up to the sorted listing. A typical test writes
// raw bytes with Escribir into a fresh temporary folder, calls AgeFile on that path, and then
// checks the outcome through AgeFile and as plain bytes, lines or fields through Leer, Lineas and
// Campos. Texts are UTF-8 in the program and one byte per character in the file, where 0xE2
// separates the fields of a line and 0xEA and 0xDF the parts of events. AgeFile keeps a cache and
// other state between calls, hence the reset around a test.
class AgeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared by the fixture objects of one process. Together with the process id it keeps
        // folders apart when test programs run side by side.
        static std::atomic<int> n{0};
        dir_ = fs::temp_directory_path() /
               ("qv_agefile_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::create_directories(dir_);
        AgeFile::ReiniciarEstado();
    }
    void TearDown() override {
        AgeFile::ReiniciarEstado();
        // With an error code a failed removal stays silent instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Replaces a file of the same name, which the cache test uses to change a file from outside.
    // Binary mode and an explicit length keep bytes and line ends as given.
    fs::path Escribir(const std::string& nombre, const std::string& bytes) {
        const fs::path p = dir_ / nombre;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string Leer(const fs::path& p) {
        std::string s;
        // A failed read marks the test as failed but doesn't stop it.
        EXPECT_TRUE(AtomicFile::ReadFile(p, s));
        return s;
    }
    static std::vector<std::string> Lineas(const fs::path& p) {
        AgeFile::TLineas l;
        AgeFile::CargarLineas(p, l);
        return l;
    }
    static std::vector<std::string> Campos(const std::string& linea) {
        std::vector<std::string> f;
        AgeFile::SepararCampos(linea, f);
        return f;
    }
    fs::path dir_;
};

// Four fields, each closed by 0xE2. The literals are cut after an escape because a hex escape
// takes in all hex digits that follow: "\xE21" would be read as one number too big for a
// character.
const std::string kCab =
    "A\xE2"
    "1\xE2"
    "Quorvalind\xE2"
    "1.0\xE2";

// A person line in the current form with one event at a stored place.
std::string LineaPersona(int id, const std::string& nombre, const std::string& apellidos, int locId,
                         const std::string& momento, const std::string& eventos = "") {
    // Builds 14 fields, numbered from 0: the birth moment is field 7, the legacy event column
    // field 10 and the events field 13. The names go in as given, so accents must already be in
    // the file's single-byte form.
    return "I\xE2" + std::to_string(id) + "\xE2" + nombre + "\xE2" + apellidos + "\xE2" +
           std::to_string(locId) +
           "\xE2"
           "1\xE2"
           "1\xE2" +
           momento +
           "\xE2"
           "0\xE2"
           "1\xE2"
           "\xDF-1\xDF\xDF\xDF\xDF\xDF\xDF"
           "0\xDF\xDF\xE2\xDF-1\xDF\xDF\xDF\xDF\xDF\xDF"
           "0\xDF\xDF\xE2"
           "\xDF\xE2" +
           eventos + "\xE2";
}

// ---------------------------------------------------------------- format

TEST_F(AgeFileTest, NewFileIsTheHeaderLineAloneAndAgeFilesNeverGetOne) {
    // No lines at all: the header comes from the save itself, because of the extension.
    AgeFile::TLineas vacio;
    const fs::path qvx = dir_ / "nuevo.QVX";
    ASSERT_TRUE(AgeFile::GuardarLineas(vacio, qvx));
    EXPECT_EQ(Leer(qvx), "\x41\xE2\x31\xE2Quorvalind\xE2\x31\x2E\x30\xE2\x0D\x0A"s);
    // 1 + 1 + 10 + 3 characters, four separators and the line end make 21 bytes.
    EXPECT_EQ(Leer(qvx).size(), 21u);

    // The header read back is an ordinary line, and saving it must not put a second one above it.
    auto l = Lineas(qvx);
    ASSERT_TRUE(AgeFile::GuardarLineas(l, qvx));
    EXPECT_EQ(Leer(qvx).size(), 21u);

    AgeFile::TLineas age = {
        "P\xE2"
        "1\xE2"
        "Italia\xE2"};
    const fs::path agePath = dir_ / "viejo.age";
    ASSERT_TRUE(AgeFile::GuardarLineas(age, agePath));
    EXPECT_EQ(Leer(agePath),
              "P\xE2"
              "1\xE2"
              "Italia\xE2\r\n");
    // The extension is recognised in either case and with blanks around the name.
    EXPECT_TRUE(AgeFile::EsArchivoQVX(" datos.QvX "));
    EXPECT_FALSE(AgeFile::EsArchivoQVX(agePath));
}

TEST_F(AgeFileTest, LineEndsAndSplitting) {
    // A lone CR, a lone LF and the pair CR LF each end one line. The empty line between two pairs
    // is kept, and the last line needs no end.
    const fs::path p = Escribir("a.age", "uno\rdos\nd\xF1s\r\n\r\ncuatro");
    EXPECT_EQ(Lineas(p), (std::vector<std::string>{"uno", "dos", "d\xF1s", "", "cuatro"}));
    EXPECT_TRUE(Lineas(Escribir("b.age", "")).empty());
    // Lines of every length around the reader's 16-byte blocks, each end kind
    // at every offset within a block.
    std::string largo;
    std::vector<std::string> esperadas;
    const char* const fines[] = {"\r\n", "\n", "\r"};
    // A lone CR closes the lines where n % 3 is 2; the next line then has at least three letters,
    // so that CR is not followed by an LF and can't be taken for a pair.
    for (int n = 0; n < 50; ++n) {
        esperadas.push_back(std::string(static_cast<size_t>(n), static_cast<char>('a' + n % 26)));
        largo += esperadas.back() + fines[n % 3];
    }
    EXPECT_EQ(Lineas(Escribir("c.age", largo)), esperadas);

    // Outer blanks, tabs and the CR are dropped, and the separator at the end of the header opens
    // no fifth field.
    EXPECT_EQ(Campos(" \t" + kCab + " \r").size(), 4u);
    EXPECT_EQ(Campos("a\xE2\xE2"
                     "b"),
              (std::vector<std::string>{"a", "", "b"}));
    // One closing separator is dropped, whereas an empty field in the middle keeps its place.
    EXPECT_EQ(Campos("a\xE2"
                     "b\xE2"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Campos("   ").empty());
    std::vector<std::string> partes;
    // Unlike SepararCampos, this split keeps the empty piece after the last separator.
    AgeFile::SepararPor("x\xEAy\xEA", '\xEA', partes);
    EXPECT_EQ(partes, (std::vector<std::string>{"x", "y", ""}));
    // No separator is added at the end, so joining the fields of a line loses its closing one.
    EXPECT_EQ(AgeFile::UnirCampos({"a", "", "b"}),
              "a\xE2\xE2"
              "b");
}

TEST_F(AgeFileTest, RealNumbersAsText) {
    // Up to eighteen significant digits with a decimal comma, which is why 0.1 shows its binary
    // remainder. Very large and very small values take an exponent, as in 1E20.
    const struct {
        double v;
        const char* texto;
    } casos[] = {
        {0.1, "0,100000000000000006"},
        {41.5, "41,5"},
        {-12.5, "-12,5"},
        {1, "1"},
        {0, "0"},
        {-4.75, "-4,75"},
        {123456789012, "123456789012"},
        {0.0001, "0,000100000000000000005"},
        {1e20, "1E20"},
        {-1.5e-7, "-1,49999999999999993E-7"},
    };
    for (const auto& c : casos) EXPECT_EQ(AgeFile::RealATexto(c.v), c.texto) << c.v;
    // Exact equality is meant: the digits written are enough to get the same double back.
    for (double v : {0.1, -4.75, 12345.678, 1e-9, 6.02214076e23, 2.0 / 3.0})
        EXPECT_EQ(AgeFile::LeerReal(AgeFile::RealATexto(v)), v) << v;

    EXPECT_EQ(AgeFile::LeerReal("12.5"), 12.5);
    EXPECT_EQ(AgeFile::LeerReal(" 12,5 "), 12.5);
    // Unreadable text gives 0 and no error, so a caller can't tell it from a stored zero.
    EXPECT_EQ(AgeFile::LeerReal("12,5,1"), 0);
    EXPECT_EQ(AgeFile::LeerReal(""), 0);
    EXPECT_EQ(AgeFile::LeerReal("abc"), 0);
    EXPECT_EQ(AgeFile::LeerReal("1,5E-7"), 1.5e-7);
}

TEST_F(AgeFileTest, PlaceLineBytes) {
    // The arguments are id, name, country id, zone, latitude and longitude; the line adds a
    // constant 0 after the country id and an empty last field.
    const std::string linea = AgeFile::LineaLugar(7, "Roma", 3, 1, 41.5, -12.5);
    EXPECT_EQ(linea + "\r\n",
              "\x4C\xE2\x37\xE2\x52\x6F\x6D\x61\xE2\x33\xE2\x30\xE2\x31\xE2\x34\x31\x2C\x35\xE2"
              "\x2D\x31\x32\x2C\x35\xE2\xE2\x0D\x0A"s);
    // The line ends in two separators. One is dropped as the closing one and the other leaves the
    // empty ninth field.
    EXPECT_EQ(Campos(linea),
              (std::vector<std::string>{"L", "7", "Roma", "3", "0", "1", "41,5", "-12,5", ""}));
}

// Untouched lines keep their bytes whatever their line ends, kinds or blanks.
TEST_F(AgeFileTest, SaveKeepsEveryOtherLineByteForByte) {
    const std::vector<std::string> original = {
        "P\xE2"
        "3\xE2"
        "Espa\xF1"
        "a\xE2",
        "X\xE2 l\xEDnea desconocida \x80\x9D\xFF",
        "",
        "  L\xE2"
        "7\xE2"
        "Roma\xE2"
        "3\xE2"
        "0\xE2"
        "1\xE2"
        "41,5\xE2-12,5\xE2\xE2  ",
        "I\xE2"
        "1\xE2"
        "Ana\xE2"
        "Ruiz\xE2"
        "7\xE2"
        "1\xE2"
        "1\xE2"
        "20000,5",
        "Isin separador",
        LineaPersona(2, "Juan", "P\xE9rez", 7, "30000,25"),
    };
    // The three kinds of line end are mixed and the last line has none, so the save has to bring
    // them all to CR LF.
    const std::string bytes = original[0] + "\n" + original[1] + "\r" + original[2] + "\r\n" +
                              original[3] + "\n" + original[4] + "\r" + original[5] + "\n" +
                              original[6];  // no final line end
    for (const char* nombre : {"datos.qvx", "datos.age"}) {
        const fs::path p = Escribir(nombre, bytes);
        const bool qvx = AgeFile::EsArchivoQVX(p);
        TPersona ana;
        ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, ana));
        // The two UTF-8 bytes of the accented letter become the single byte 0xF3 in the file, as
        // the check on field 3 shows.
        ana.Apellidos = "Ruiz G\xC3\xB3mez";  // UTF-8 inside the program
        ASSERT_TRUE(AgeFile::ActualizarPersona(p, 1, ana));

        const auto despues = Lineas(p);
        // The text has no header, so the .qvx file gains one line on its first save and the .age
        // file gains none.
        ASSERT_EQ(despues.size(), original.size() + (qvx ? 1 : 0));
        size_t k = 0;
        if (qvx) {
            EXPECT_EQ(despues[k++], kCab);
        }
        // i counts the original lines and k the saved ones; they differ by one when a header was
        // added.
        for (size_t i = 0; i < original.size(); ++i, ++k) {
            // Ana's line, the one that was changed; her surname is field 3.
            if (i == 4) {
                EXPECT_EQ(Campos(despues[k])[3], "Ruiz G\xF3mez");
            } else {
                EXPECT_EQ(despues[k], original[i]) << i;
            }
        }
        const std::string primera = Leer(p);
        EXPECT_EQ(primera.substr(primera.size() - 2), "\r\n");
        // The first LF stands right after the first CR, so the line that ended in a bare LF now
        // ends in the pair.
        EXPECT_EQ(primera.find('\n'), primera.find("\r\n") + 1);

        // Reading and writing the same person again changes nothing.
        TPersona otra;
        ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, otra));
        ASSERT_TRUE(AgeFile::ActualizarPersona(p, 1, otra));
        EXPECT_EQ(Leer(p), primera) << nombre;
    }
}

TEST_F(AgeFileTest, FailedWriteLeavesTheFileAndDropsTheCache) {
    // Without a line end after the last line, a save that went through would change the bytes,
    // even with equal contents.
    const std::string bytes = kCab + "\r\n" + LineaPersona(1, "Ana", "Ruiz", -1, "20000,5");
    const fs::path p = Escribir("d.qvx", bytes);
    TPersona ana;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, ana));
    ana.Nombre = "Otra";
    // Makes the next write fail.
    AtomicFile::InjectWriteFailures(1);
    EXPECT_FALSE(AgeFile::ActualizarPersona(p, 1, ana));
    EXPECT_EQ(Leer(p), bytes);
    // The change had been made to the lines in memory. If they stayed cached, this read would
    // return "Otra", a name that isn't on disk.
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, ana));
    EXPECT_EQ(ana.Nombre, "Ana");

    // One failure is set for each operation, since the one before has used up its own.
    AtomicFile::InjectWriteFailures(1);
    EXPECT_FALSE(AgeFile::AgregarPais(p, "Italia"));
    AtomicFile::InjectWriteFailures(1);
    EXPECT_FALSE(AgeFile::EliminarPersona(p, 1));
    EXPECT_EQ(Leer(p), bytes);
    // Clears what might be left, because the setting would otherwise reach into later tests.
    AtomicFile::InjectWriteFailures(0);
}

TEST_F(AgeFileTest, OperationsOnMissingOrEmptyPathsFailQuietly) {
    const fs::path falta = dir_ / "no.qvx";
    TPersona p;
    p.Nombre = "A";
    TAgeLocation loc;
    loc.Lugar = "Roma";
    loc.Pais = "Italia";
    EXPECT_FALSE(AgeFile::LeerPersona(falta, 1, nullptr, p));
    EXPECT_FALSE(AgeFile::AgregarPersona(falta, p));
    // An empty path is refused in the same way as a missing file.
    EXPECT_FALSE(AgeFile::AgregarPersona("", p));
    EXPECT_FALSE(AgeFile::ActualizarPersona(falta, 1, p));
    EXPECT_FALSE(AgeFile::EliminarPersona(falta, 1));
    EXPECT_FALSE(AgeFile::AgregarPais(falta, "Italia"));
    EXPECT_FALSE(AgeFile::AgregarLugar(falta, loc));
    EXPECT_FALSE(AgeFile::BorrarLugar(falta, 1));
    // -1 means not found, and here also that the file couldn't be read.
    EXPECT_EQ(AgeFile::BuscarIdPais(falta, "Italia"), -1);
    // None of the refused additions may create the file as a side effect.
    EXPECT_FALSE(fs::exists(falta));
    // The cache loader underneath reports by exception, where the operations above return a plain
    // failure.
    EXPECT_THROW(AgeFile::CargarArchivoCache(falta), EArchivoDatos);
}

// ---------------------------------------------------------------- persons

TEST_F(AgeFileTest, ShortPersonLineReadsWithDefaultsAndIsPaddedByARewrite) {
    // Eight fields, ending with the birth moment; the remaining ones must take their defaults.
    const fs::path p = Escribir("p.qvx", kCab +
                                             "\r\nI\xE2"
                                             "4\xE2 Eva \xE2 Sol \xE2"
                                             "5\xE2"
                                             "1\xE2"
                                             "1\xE2-4,75\r\n");
    TPersona eva;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 4, nullptr, eva));
    EXPECT_EQ(eva.Nombre, "Eva");
    EXPECT_EQ(eva.Apellidos, "Sol");
    EXPECT_EQ(eva.LocID, 5);
    EXPECT_EQ(eva.ModoHora, 0);
    EXPECT_EQ(eva.Sexo, 1);
    EXPECT_EQ(eva.AnioAC, 0);
    EXPECT_TRUE(eva.Eventos.empty());
    // Days count from 1899-12-30 and the fraction is the time of day even before that date: -4,75
    // is day -4 at 18:00, not six hours short of day -4.
    EXPECT_EQ(eva.FechaNac, -4);  // 1899-12-26
    EXPECT_EQ(eva.Hora, 0.75);

    // 7 is written to the file as given, but reading it back yields 0. The two checks after the
    // update show both halves.
    eva.ModoHora = 7;
    eva.AnioAC = -500;
    ASSERT_TRUE(AgeFile::ActualizarPersona(p, 4, eva));
    const auto f = Campos(Lineas(p)[1]);
    // The line grows from 8 to 15 fields, since AnioAC belongs in field 14 and the gap up to it
    // has to be filled.
    ASSERT_EQ(f.size(), 15u);
    EXPECT_EQ(f[7], "-4,75");
    EXPECT_EQ(f[8], "7");
    EXPECT_EQ(f[14], "-500");
    TPersona otra;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 4, nullptr, otra));
    EXPECT_EQ(otra.ModoHora, 0);
    EXPECT_EQ(otra.AnioAC, -500);
    // Day and time are joined by the same rule: -4 and 0.75 make -4.75, while a plain sum would
    // give -3.25.
    EXPECT_EQ(AgeFile::FechaHoraPersona(otra), -4.75);

    // Too few fields is no person to read.
    const fs::path q = Escribir("q.qvx",
                                "I\xE2"
                                "9\xE2"
                                "A\xE2"
                                "B\xE2"
                                "1\xE2"
                                "1\xE2"
                                "1\r\n");
    // Seven fields: the birth moment is missing.
    EXPECT_FALSE(AgeFile::LeerPersona(q, 9, nullptr, otra));
}

TEST_F(AgeFileTest, AddPersonToAFileWithoutPersons) {
    // With no person line to copy from, the new line has to be built from fixed defaults.
    const fs::path p = Escribir("p.qvx", kCab + "\r\n");
    TPersona nueva;
    nueva.Nombre = "  Jos\xC3\xA9 ";
    nueva.Apellidos =
        "Garc\xC3\xAD"
        "a";
    nueva.LocID = 3;
    nueva.Sexo = 1;
    // Ends up as 0 in field 8 of the new line, unlike the update of an existing person, which
    // writes the number it is given.
    nueva.ModoHora = 9;
    ASSERT_TRUE(AgeFile::AgregarPersona(p, nueva));
    const auto l = Lineas(p);
    ASSERT_EQ(l.size(), 2u);
    const std::string legado =
        "\xDF-1\xDF\xDF\xDF\xDF\xDF\xDF"
        "0\xDF\xDF";
    // The first id is 1, the name has lost its blanks, and the unset birth moment is a plain 0.
    // The line has 14 fields, as no year is set for the last one.
    EXPECT_EQ(l[1],
              "I\xE2"
              "1\xE2Jos\xE9\xE2Garc\xED"
              "a\xE2"
              "3\xE2"
              "1\xE2"
              "1\xE2"
              "0\xE2"
              "0\xE2"
              "1\xE2" +
                  legado + "\xE2" + legado + "\xE2\xDF\xE2\xE2");
    TPersona leida;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, leida));
    EXPECT_EQ(leida.Nombre, "Jos\xC3\xA9");
    EXPECT_EQ(leida.FechaNac, 0);
    EXPECT_EQ(leida.Hora, 0);
}

TEST_F(AgeFileTest, NewIdsFollowTheHighestAndTemplateExtrasAreKept) {
    // Ids 3 and 8 with a gap: the next id is the highest plus one, 9, and the gap isn't filled.
    // The extra text after person 8 is field 15, a column this program doesn't fill itself.
    const fs::path p = Escribir("p.qvx", kCab + "\r\n" + LineaPersona(3, "A", "B", -1, "1") +
                                             "\r\n" + LineaPersona(8, "C", "D", -1, "1") +
                                             "\xE2"
                                             "extra\r\nL\xE2"
                                             "1\xE2Roma\xE2"
                                             "1\xE2"
                                             "0\xE2"
                                             "1\xE2"
                                             "0\xE2"
                                             "0\xE2\xE2\r\n");
    TPersona nueva;
    nueva.Nombre = "E";
    ASSERT_TRUE(AgeFile::AgregarPersona(p, nueva));
    auto l = Lineas(p);
    ASSERT_EQ(l.size(), 5u);
    auto f = Campos(l[3]);  // right after the last person line
    EXPECT_EQ(f[1], "9");
    ASSERT_EQ(f.size(), 16u);
    // Taken over from the existing person line that served as the model.
    EXPECT_EQ(f[15], "extra");

    ASSERT_TRUE(AgeFile::EliminarPersona(p, 9));
    ASSERT_TRUE(AgeFile::AgregarPersona(p, nueva));
    // With person 9 deleted the highest id is 8 again, so the number 9 is given a second time.
    EXPECT_EQ(Campos(Lineas(p)[3])[1], "9");
    EXPECT_FALSE(AgeFile::EliminarPersona(p, 99));
    EXPECT_FALSE(AgeFile::EliminarPersona(p, -1));
}

TEST_F(AgeFileTest, NamesThatWouldBreakTheLineAreRefused) {
    const std::string bytes = kCab + "\r\n" + LineaPersona(1, "A", "B", -1, "1") + "\r\n";
    const fs::path p = Escribir("p.qvx", bytes);
    // Each of these would damage the line or get lost: 0xE2 is the field separator, CR and LF end
    // the line, and a tab is refused as well.
    const std::string malos[] = {"Jo\xC3\xA2n" /* â = 0xE2 */,
                                 "Ana\nMar\xC3\xAD"
                                 "a",
                                 "Ana\rB", "Ana\tB",
                                 "\xE6\x97\xA5" /* not in the file's character set */};
    for (const auto& malo : malos) {
        TPersona x;
        x.Nombre = malo;
        EXPECT_FALSE(AgeFile::AgregarPersona(p, x)) << malo;
        EXPECT_FALSE(AgeFile::ActualizarPersona(p, 1, x)) << malo;
        // A good first name leaves the surname as the sole reason for the refusal.
        x.Nombre = "Ok";
        x.Apellidos = malo;
        EXPECT_FALSE(AgeFile::AgregarPersona(p, x)) << malo;
        EXPECT_FALSE(AgeFile::ActualizarPersona(p, 1, x)) << malo;
        EXPECT_FALSE(AgeFile::AgregarPais(p, malo)) << malo;
        TAgeLocation loc;
        loc.Lugar = malo;
        loc.Pais = "Italia";
        EXPECT_FALSE(AgeFile::AgregarLugar(p, loc)) << malo;
    }
    // One comparison at the end covers all the attempts: none of them may have written.
    EXPECT_EQ(Leer(p), bytes);
}

TEST_F(AgeFileTest, EventsRoundTripWithCleanedTextsAndOwnPlaces) {
    const fs::path p =
        Escribir("p.qvx", kCab + "\r\n" + LineaPersona(1, "A", "B", -1, "1") + "\r\n");
    TPersona a;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, a));
    TPersonaEvent boda;
    // Line ends and the three letters whose bytes are 0xE2, 0xDF and 0xEA would split the event
    // list. In a title each becomes one blank instead of causing a refusal, as it would in a name.
    boda.Titulo = "Boda\r\nen \xC3\xA2 \xC3\x9F \xC3\xAA fin";
    boda.FechaHora = 30000.5;
    boda.LocID = 4;
    boda.TipoLugar = 1;
    boda.Version = 1;
    // Appends to the list in memory; nothing reaches the file before ActualizarPersona.
    AgeFile::AgregarEventoPersona(a.Eventos, boda);
    TPersonaEvent viaje;
    viaje.Titulo = "Viaje";
    viaje.FechaHora = -4.75;
    viaje.TipoLugar = 2;
    viaje.Version = 1;
    // A panel text whose country and place are empty ends in separators.
    viaje.DatosLugar =
        "05.03.1950\x1E"
        "12\x1E"
        "0\x1E"
        "0\x1E"
        "0\x1E"
        "0\x1E"
        "1\x1E"
        "41\x1E"
        "30\x1E"
        "0\x1E"
        "0\x1E"
        "3\x1E"
        "0\x1E"
        "0\x1E"
        "1\x1E"
        "1\x1E"
        "0\x1E\x1E";
    AgeFile::AgregarEventoPersona(a.Eventos, viaje);
    TPersonaEvent vacio;  // a blank title keeps its fields in place
    // Both the title and the place text are empty here, so dropping empty pieces would shift the
    // place id and the moment into the wrong fields.
    vacio.FechaHora = 2;
    vacio.LocID = 6;
    AgeFile::AgregarEventoPersona(a.Eventos, vacio);
    ASSERT_TRUE(AgeFile::ActualizarPersona(p, 1, a));

    // Still the header and one person: the line end inside the title didn't split the line.
    ASSERT_EQ(Lineas(p).size(), 2u);
    TPersona b;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, b));
    ASSERT_EQ(b.Eventos.size(), 3u);
    // CR and LF leave two blanks. After "en" there are seven: three replaced letters and the four
    // blanks around them.
    EXPECT_EQ(b.Eventos[0].Titulo, "Boda  en       fin");
    EXPECT_EQ(b.Eventos[0].LocID, 4);
    EXPECT_EQ(b.Eventos[0].TipoLugar, 1);
    EXPECT_EQ(b.Eventos[0].Version, 1);
    EXPECT_EQ(b.Eventos[0].FechaHora, 30000.5);
    EXPECT_EQ(b.Eventos[0].DatosLugar, "");
    // The separators at the end of the panel text have to survive, although the fields behind them
    // are empty.
    EXPECT_EQ(b.Eventos[1].DatosLugar, viaje.DatosLugar);
    EXPECT_EQ(b.Eventos[1].FechaHora, -4.75);
    EXPECT_EQ(b.Eventos[2].Titulo, "");
    EXPECT_EQ(b.Eventos[2].LocID, 6);
    EXPECT_EQ(b.Eventos[2].FechaHora, 2);
}

TEST_F(AgeFileTest, OlderEventFormsAndTheLegacyColumn) {
    // ParsearSucesos tells the forms apart by the text itself. This first one has title, place id,
    // two numbers, moment, place text and the closing mark.
    TPersonaEventList ev;
    // Flat: seven pieces per event, the seventh a lone 0xDF.
    AgeFile::ParsearSucesos(
        "Uno\xEA"
        "3\xEA"
        "1\xEA"
        "0\xEA"
        "100,5\xEA"
        "0\xEA\xDF\xEA"
        "Dos\xEA"
        "4\xEA"
        "2\xEA"
        "1\xEA"
        "200\xEAlugar\xEA\xDF",
        ev);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].Titulo, "Uno");
    EXPECT_EQ(ev[0].LocID, 3);
    EXPECT_EQ(ev[0].FechaHora, 100.5);
    EXPECT_EQ(ev[1].DatosLugar, "lugar");

    // Nested: events by 0xEA, fields by 0xDF.
    AgeFile::ParsearSucesos(
        "\xDFUno\xDF"
        "3\xDF"
        "1\xDF"
        "0\xDF"
        "100\xEA"
        "Dos\xDF"
        "4\xDF"
        "1\xDF"
        "0\xDF"
        "200\xEA"
        "\xDF\xDF"
        "corto\xDF"
        "1",
        ev);
    // Two and not four: the call replaces the list's earlier contents. The third piece, "corto",
    // has too few fields and is dropped.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].Titulo, "Dos");
    EXPECT_EQ(ev[1].FechaHora, 200);

    // Field 12 is read when field 13 is blank; the legacy column is merged.
    const std::string actual =
        "\xEA"
        "Boda\xEA-1\xEA"
        "0\xEA"
        "0\xEA"
        "1000,5\xEA"
        "0\xEA\xDF";
    // Entries end in 0x02 and their fields are split by 0x01: moment, place id, title. The second
    // entry has no place id, and the third has no 0x01 at all.
    const std::string legado =
        "1000,5\x01"
        "5\x01 BODA \x02"
        "2000\x01Mudanza\x02sin marca\x02";
    std::vector<std::string> f = {"I", "1", "A", "B",    "-1", "1",    "1",
                                  "0", "0", "1", legado, "",   actual, "  "};
    TPersona p;
    AgeFile::ParsearPersona(f, p);
    // " BODA " has the moment of "Boda" and the same title apart from case and blanks, so it only
    // lends its place 5 to that event. "Mudanza" has no twin and is added with place -1, and "sin
    // marca" is skipped.
    ASSERT_EQ(p.Eventos.size(), 2u);
    EXPECT_EQ(p.Eventos[0].Titulo, "Boda");
    EXPECT_EQ(p.Eventos[0].LocID, 5);
    EXPECT_EQ(p.Eventos[1].Titulo, "Mudanza");
    EXPECT_EQ(p.Eventos[1].LocID, -1);
    EXPECT_EQ(p.Eventos[1].FechaHora, 2000);
}

TEST_F(AgeFileTest, LegacyEventMergesIntoItsTwinAndTheColumnIsEmptiedOnRewrite) {
    std::string linea = LineaPersona(1, "A", "B", -1, "1",
                                     "\xEA"
                                     "Boda\xEA-1\xEA"
                                     "0\xEA"
                                     "1\xEA"
                                     "1000,5\xEA"
                                     "0\xEA\xDF");
    std::vector<std::string> f = Campos(linea);
    // Field 10 is the legacy column. Its entry has the moment and the title of the event in field
    // 13, which itself has no place.
    f[10] =
        "1000,5\x01"
        "5\x01"
        "boda";
    const fs::path p = Escribir("p.qvx", AgeFile::UnirCampos(f) + "\r\n");
    TPersona a;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, a));
    ASSERT_EQ(a.Eventos.size(), 1u);
    EXPECT_EQ(a.Eventos[0].LocID, 5);
    ASSERT_TRUE(AgeFile::ActualizarPersona(p, 1, a));
    f = Campos(Lineas(p)[1]);
    // The place has moved into the event in field 13, so the old column can be emptied without
    // losing it.
    EXPECT_EQ(f[10], "");
    TPersona b;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, b));
    // Still one event after a second reading: the merge is not repeated.
    ASSERT_EQ(b.Eventos.size(), 1u);
    EXPECT_EQ(b.Eventos[0].LocID, 5);
}

// ---------------------------------------------------------------- places

TEST_F(AgeFileTest, LongitudeRepairOnLoad) {
    // East is negative in these files, so Berlin's 13.4 turns into -13.4, while the same value
    // under Francia stays. For Italia the flip reaches up to 40 and no longer covers 40.5; with an
    // unknown country it depends on the zone, and a negative longitude is left alone.
    const struct {
        const char* lugar;
        const char* pais;
        double lon, lat, zona, esperada;
    } casos[] = {
        {"Berl\xC3\xADn", "Alemania", 13.4, 52.5, 1, -13.4},
        {"Berl\xC3\xADn", "Francia", 13.4, 52.5, 1, 13.4},
        {"Nowhere", "Xland", 5, 52, 1, -5},
        {"Nowhere", "Xland", 5, 52, 0, 5},
        {"Ciudad", "Italia", 40, 41, 1, -40},
        {"Ciudad", "Italia", 40.5, 41, 1, 40.5},
        {"Madrid",
         "ESPA\xC3\x91"
         "A",
         3.7, 52, 1, -3.7},  // accents are not folded
        {"Cardiff", "Gales", 3.2, 51.5, 0, 3.2},
        {"Tokio", "Italia", -139.7, 35, 9, -139.7},
    };
    for (const auto& c : casos) {
        TAgeLocation loc;
        loc.Lugar = c.lugar;
        loc.Pais = c.pais;
        loc.Longitud = c.lon;
        loc.Latitud = c.lat;
        loc.Zona = c.zona;
        AgeFile::CorregirSignoLongitud(loc);
        EXPECT_EQ(loc.Longitud, c.esperada) << c.lugar << " " << c.pais << " " << c.lon;
    }

    // The first place needs its sign turned. The second has seven fields and no coordinates, so it
    // is left out of the list.
    const std::string bytes =
        "P\xE2"
        "2\xE2"
        "Alemania\xE2\r\nL\xE2"
        "1\xE2"
        "Berl\xEDn\xE2"
        "2\xE2"
        "0\xE2"
        "1\xE2"
        "52,5\xE2"
        "13,4\xE2\xE2\r\nL\xE2"
        "2\xE2"
        "Corto\xE2"
        "2\xE2"
        "0\xE2"
        "1\xE2"
        "3\r\n";
    const fs::path p = Escribir("l.age", bytes);
    TAgeLocationList lista;
    AgeFile::CargarLugares(p, lista);
    ASSERT_EQ(lista.Count(), 1);
    TAgeLocation loc;
    lista.GetItem(0, loc);
    EXPECT_EQ(loc.Lugar, "Berl\xC3\xADn");
    EXPECT_EQ(loc.Pais, "Alemania");
    EXPECT_EQ(loc.Longitud, -13.4);
    // The repair is made in memory; loading alone doesn't rewrite the file.
    EXPECT_EQ(Leer(p), bytes);
    // An index outside the list clears loc, so the place read before can't be mistaken for a
    // result.
    for (int i : {-1, 1}) {
        lista.GetItem(i, loc);
        EXPECT_EQ(loc.LocID, 0);
        EXPECT_TRUE(loc.Lugar.empty() && loc.Pais.empty());
    }
}

TEST_F(AgeFileTest, CountriesAndPlacesAreAddedWhereThePartsSay) {
    // Neither countries nor places yet, so the first of each has no line of its kind to follow.
    const fs::path p =
        Escribir("c.qvx", kCab + "\r\nX\xE2otra\r\n" + LineaPersona(1, "A", "B", -1, "1") + "\r\n");
    ASSERT_TRUE(AgeFile::AgregarPais(p, " Italia "));
    auto l = Lineas(p);
    EXPECT_EQ(l[0],
              "P\xE2"
              "1\xE2"
              "Italia\xE2");  // above the header line
    EXPECT_EQ(l[1], kCab);
    ASSERT_TRUE(AgeFile::AgregarPais(p,
                                     "Espa\xC3\xB1"
                                     "a"));
    // The second country goes below the first, still above the header.
    EXPECT_EQ(Lineas(p)[1],
              "P\xE2"
              "2\xE2"
              "Espa\xF1"
              "a\xE2");
    // The search ignores case and outer blanks; a blank name finds nothing.
    EXPECT_EQ(AgeFile::BuscarIdPais(p, " ITALIA "), 1);
    EXPECT_EQ(AgeFile::BuscarIdPais(p, "Francia"), -1);
    EXPECT_EQ(AgeFile::BuscarIdPais(p, "  "), -1);

    TAgeLocation roma;
    roma.Lugar = "Roma";
    // This country isn't in the file. Adding a place doesn't create it: the call is refused and
    // nothing is written.
    roma.Pais = "Francia";
    const std::string antes = Leer(p);
    EXPECT_FALSE(AgeFile::AgregarLugar(p, roma));
    EXPECT_EQ(Leer(p), antes);
    roma.Pais = "italia";
    roma.Zona = 1;
    roma.Latitud = 41.5;
    roma.Longitud = -12.5;
    ASSERT_TRUE(AgeFile::AgregarLugar(p, roma));
    // The new id is handed back in the caller's own record.
    EXPECT_EQ(roma.LocID, 1);
    l = Lineas(p);
    // Above it are two countries, the header and the unknown line.
    EXPECT_EQ(l[4], AgeFile::LineaLugar(1, "Roma", 1, 1, 41.5, -12.5));  // before the first person
    EXPECT_EQ(l[5].substr(0, 3),
              "I\xE2"
              "1");
    // The copy still carries id 1; adding ignores that and gives the next free one.
    TAgeLocation milan = roma;
    milan.Lugar = "Mil\xC3\xA1n";
    ASSERT_TRUE(AgeFile::AgregarLugar(p, milan));
    EXPECT_EQ(milan.LocID, 2);
    EXPECT_EQ(Lineas(p)[5], AgeFile::LineaLugar(2, "Mil\xC3\xA1n", 1, 1, 41.5, -12.5));

    milan.Latitud = 45.5;
    milan.Pais =
        "Espa\xC3\xB1"
        "a";
    // Finds the line by LocID and turns the country's name back into its id.
    ASSERT_TRUE(AgeFile::ActualizarLugar(p, milan));
    TAgeLocationList lista;
    AgeFile::CargarLugares(p, lista);
    TAgeLocation leido;
    ASSERT_TRUE(AgeFile::BuscarLugarPorId(&lista, 2, leido));
    EXPECT_EQ(leido.Latitud, 45.5);
    EXPECT_EQ(leido.Pais,
              "Espa\xC3\xB1"
              "a");
    // No list and a negative id both count as not found.
    EXPECT_FALSE(AgeFile::BuscarLugarPorId(nullptr, 2, leido));
    EXPECT_FALSE(AgeFile::BuscarLugarPorId(&lista, -1, leido));

    // Changes the country line alone. Places refer to the country by id, so they show the new name
    // when loaded again.
    ASSERT_TRUE(AgeFile::RenombrarPais(p, 2,
                                       "Espa\xC3\xB1"
                                       "a del Sur"));
    AgeFile::CargarLugares(p, lista);
    lista.GetItem(1, leido);
    EXPECT_EQ(leido.Pais,
              "Espa\xC3\xB1"
              "a del Sur");
    EXPECT_FALSE(AgeFile::RenombrarPais(p, 9, "Nada"));

    // The old entry has to be gone afterwards: the list is replaced, not extended.
    std::vector<std::string> paises = {"viejo"};
    // The country exists in another case. The call succeeds, and the listing below still shows one
    // Italia under its first spelling.
    ASSERT_TRUE(AgeFile::AgregarPais(p, "ITALIA"));
    AgeFile::ListarPaises(p, paises);
    // Sorted by name; in the file Italia comes first.
    EXPECT_EQ(paises, (std::vector<std::string>{"Espa\xC3\xB1"
                                                "a del Sur",
                                                "Italia"}));
}

TEST_F(AgeFileTest, CountryAndPlaceInUseCannotBeDeleted) {
    // Place 5 is used by this event and by nobody's birth, since person 12 has -1 there. That is
    // enough to block its deletion.
    const std::string evento =
        "\xEA"
        "Boda\xEA"
        "5\xEA"
        "1\xEA"
        "1\xEA"
        "1000\xEA"
        "0\xEA\xDF";
    const fs::path p =
        Escribir("u.qvx", kCab +
                              "\r\nP\xE2"
                              "1\xE2"
                              "Italia\xE2\r\nP\xE2"
                              "2\xE2"
                              "Vac\xEDo\xE2\r\n" +
                              AgeFile::LineaLugar(5, "Roma", 1, 1, 41.5, -12.5) + "\r\n" +
                              AgeFile::LineaLugar(6, "Mil\xC3\xA1n", 1, 1, 45, -9) + "\r\n" +
                              LineaPersona(12, "", "", -1, "1", evento) + "\r\n" +
                              LineaPersona(13, "Ana", "Ruiz", 6, "1") + "\r\n");
    std::vector<std::string> usan;
    AgeFile::ListarCartasQueUsanLugar(p, 5, &usan);
    // A chart without a name is listed by its id.
    EXPECT_EQ(usan, std::vector<std::string>{"Carta #12"});
    AgeFile::ListarCartasQueUsanLugar(p, 6, &usan);
    // The list was emptied first: "Carta #12" from the call before is gone.
    EXPECT_EQ(usan, std::vector<std::string>{"Ana Ruiz"});
    EXPECT_FALSE(AgeFile::BorrarLugar(p, 5));
    // Countries are held by places: Roma and Milán both name country 1, and country 2 has none.
    EXPECT_FALSE(AgeFile::BorrarPais(p, 1));
    EXPECT_TRUE(AgeFile::BorrarPais(p, 2));

    // Removing the chart removes its event, which frees place 5.
    ASSERT_TRUE(AgeFile::EliminarPersona(p, 12));
    ASSERT_TRUE(AgeFile::BorrarLugar(p, 5));
    // Already deleted, so there is no line left to remove.
    EXPECT_FALSE(AgeFile::BorrarLugar(p, 5));
    ASSERT_TRUE(AgeFile::EliminarPersona(p, 13));
    ASSERT_TRUE(AgeFile::BorrarLugar(p, 6));
    EXPECT_TRUE(AgeFile::BorrarPais(p, 1));
    // Deletions take whole lines out, and the header is what remains.
    EXPECT_EQ(Lineas(p), std::vector<std::string>{kCab});
}

TEST_F(AgeFileTest, PlaceUsageThroughOlderColumns) {
    // Flat list naming place 7 as an event's place id.
    EXPECT_TRUE(
        AgeFile::TextoUsaLugar("T\xEA"
                               "7\xEA"
                               "1\xEA"
                               "0\xEA"
                               "5\xEA"
                               "0\xEA\xDF",
                               7));
    // The id belongs to the second event: the search has to step over seven pieces instead of
    // looking at the first event alone.
    EXPECT_TRUE(
        AgeFile::TextoUsaLugar("A\xEA"
                               "1\xEA"
                               "1\xEA"
                               "0\xEA"
                               "5\xEA"
                               "0\xEA\xDF\xEA"
                               "B\xEA"
                               "7\xEA"
                               "1\xEA"
                               "0\xEA"
                               "5\xEA"
                               "0\xEA\xDF",
                               7));
    EXPECT_FALSE(
        AgeFile::TextoUsaLugar("T\xEA"
                               "8\xEA"
                               "1",
                               7));
    // A digit inside a title, with no separator, is not a place id.
    EXPECT_FALSE(AgeFile::TextoUsaLugar("T7", 7));
    // -1 stands for no place, so it is never in use.
    EXPECT_FALSE(
        AgeFile::TextoUsaLugar("T\xEA"
                               "7",
                               -1));

    std::vector<std::string> f = Campos(LineaPersona(3, "Leo", "", -1, "1"));
    // The legacy column counts too. Here place 7 stands between the moment and the title, and the
    // newer event field is empty.
    f[10] =
        "100\x01"
        "7\x01"
        "Boda";
    const fs::path p = Escribir("u.age", AgeFile::UnirCampos(f) + "\r\n");
    std::vector<std::string> usan;
    AgeFile::ListarCartasQueUsanLugar(p, 7, &usan);
    EXPECT_EQ(usan, std::vector<std::string>{"Leo"});
    // Ids are compared as whole numbers, so 70 doesn't match 7.
    AgeFile::ListarCartasQueUsanLugar(p, 70, &usan);
    EXPECT_TRUE(usan.empty());
}

// ---------------------------------------------------------------- cache and listing

TEST_F(AgeFileTest, CacheReadsOnceAndSeesOutsideChanges) {
    const fs::path p =
        Escribir("c.qvx", kCab + "\r\n" + LineaPersona(1, "Ana", "B", -1, "1") + "\r\n");
    TPersona x;
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, x));
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, x));
    TAgeLocationList lugares;
    AgeFile::CargarLugares(p, lugares);
    // Three calls and one read of the disk: persons and places are served from the same cached
    // copy.
    EXPECT_EQ(AgeFile::LecturasDeArchivo(), 1u);

    // Written past AgeFile, with a longer name, so the cached copy is out of date and the next
    // call has to notice it.
    Escribir("c.qvx", kCab + "\r\n" + LineaPersona(1, "Beatriz", "B", -1, "1") + "\r\n");
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, x));
    EXPECT_EQ(x.Nombre, "Beatriz");
    EXPECT_EQ(AgeFile::LecturasDeArchivo(), 2u);

    AgeFile::TIndiceIds idx;
    // Maps a person's id to its line number. "007" counts as 7, the first line with an id wins
    // over a later one, and lines with a non-numeric id or a small i are passed over.
    AgeFile::ConstruirIndiceIds({"I\xE2"
                                 "007\xE2x",
                                 "I\xE2x\xE2y",
                                 "I\xE2"
                                 "7\xE2z",
                                 "i\xE2"
                                 "8\xE2z"},
                                idx);
    ASSERT_EQ(idx.size(), 1u);
    EXPECT_EQ(idx.at(7), 0);

    int64_t sello, tam;
    EXPECT_TRUE(AgeFile::DatosArchivo(p, sello, tam));
    EXPECT_FALSE(AgeFile::DatosArchivo(dir_ / "no", sello, tam));
    // Both values are set on failure too, so a caller isn't left with uninitialised numbers.
    EXPECT_EQ(sello, -1);
    EXPECT_EQ(tam, -1);
}

TEST_F(AgeFileTest, ChartListingFiltersAndSorts) {
    const fs::path p = Escribir("l.qvx", kCab + "\r\n" + LineaPersona(1, "Mariana", "C", -1, "1") +
                                             "\r\n" + LineaPersona(2, "Juan", "D", -1, "1") +
                                             "\r\n" + LineaPersona(3, "Ana", "B", -1, "1") +
                                             "\r\n" + LineaPersona(4, " ", "", -1, "1") + "\r\n" +
                                             LineaPersona(5, "Ana", "B", -1, "1") + "\r\n" +
                                             "I\xE2"
                                             "6\xE2Tres campos\r\n");
    std::vector<TItemLista> lista;
    // Reads lista by reference, so each call shows the latest listing as text and id.
    const auto textos = [&] {
        std::vector<std::string> t;
        for (const auto& i : lista) t.push_back(i.Texto + "/" + std::to_string(i.Objeto));
        return t;
    };
    // A filter of blanks is no filter.
    ASSERT_TRUE(AgeFile::LlenarListaPersonas(p, lista, "   "));
    // The two "Ana B" compare equal and stay in the order of the file, 3 before 5.
    EXPECT_EQ(textos(), (std::vector<std::string>{"Ana B/3", "Ana B/5", "Juan D/2", "Mariana C/1",
                                                  "Persona #4/4"}));
    EXPECT_EQ(AgeFile::ArchivoDatosActual(), p);
    // The filter matches anywhere in the text and ignores case, so "ana" also finds Mariana.
    ASSERT_TRUE(AgeFile::LlenarListaPersonas(p, lista, "ana"));
    EXPECT_EQ(textos(), (std::vector<std::string>{"Ana B/3", "Ana B/5", "Mariana C/1"}));
    // The filter is trimmed, and it is applied to the text shown, which includes the made-up one.
    ASSERT_TRUE(AgeFile::LlenarListaPersonas(p, lista, " persona "));
    EXPECT_EQ(textos(), (std::vector<std::string>{"Persona #4/4"}));

    // The listing follows changes made through the file operations.
    TPersona nueva;
    nueva.Nombre = "Zoe";
    ASSERT_TRUE(AgeFile::AgregarPersona(p, nueva));
    ASSERT_TRUE(AgeFile::EliminarPersona(p, 3));
    ASSERT_TRUE(AgeFile::LlenarListaPersonas(p, lista, "ana"));
    EXPECT_EQ(textos(), (std::vector<std::string>{"Ana B/5", "Mariana C/1"}));
    ASSERT_TRUE(AgeFile::LlenarListaPersonas(p, lista, "Z"));
    // The new id is 7: the short line with id 6 isn't listed but does count as the highest.
    EXPECT_EQ(textos(), (std::vector<std::string>{"Zoe/7"}));

    // Texts that differ only in case sort alike and keep the file's order.
    const fs::path q = Escribir("c.qvx", kCab + "\r\n" + LineaPersona(1, "ANA", "B", -1, "1") +
                                             "\r\n" + LineaPersona(2, "Bea", "A", -1, "1") +
                                             "\r\n" + LineaPersona(3, "ana", "b", -1, "1") +
                                             "\r\n" + LineaPersona(4, "ANA", "B", -1, "1") +
                                             "\r\n" + LineaPersona(5, "Ana", "B", -1, "1") +
                                             "\r\n");
    // The four forms of "ana b" have ids 1, 3, 4 and 5 and compare equal, so they appear in that
    // order, with Bea moved behind them.
    ASSERT_TRUE(AgeFile::LlenarListaPersonas(q, lista, ""));
    EXPECT_EQ(textos(), (std::vector<std::string>{"ANA B/1", "ana b/3", "ANA B/4", "Ana B/5",
                                                  "Bea A/2"}));

    std::string mensaje;
    // Failures of the listing are reported through this handler as well as by the return value.
    AgeFile::EstablecerManejadorMensaje([&](const std::string& t) { mensaje = t; });
    EXPECT_FALSE(AgeFile::LlenarListaPersonas(dir_ / "falta.qvx", lista, ""));
    // The earlier entries are cleared, so a failed load doesn't leave another file's charts on
    // show.
    EXPECT_TRUE(lista.empty());
    EXPECT_EQ(mensaje.rfind("No se pudo leer el archivo:\r", 0), 0u);
    // The start checked above has 28 characters, 29 with a line feed; a longer text means that
    // more follows.
    EXPECT_GT(mensaje.size(), 29u);
}

}  // namespace

// ---------------------------------------------------------------- limits

namespace {

// A file whose country, place and person lines all carry the id given.
std::string ArchivoConIds(const std::string& id) {
    // The place also uses the id as its country, so the three lines fit together. std::stoi needs
    // an id within int, and 2147483647 is the highest it takes.
    return kCab + "\r\nP\xE2" + id + "\xE2Italia\xE2\r\nL\xE2" + id + "\xE2Roma\xE2" + id +
           "\xE2"
           "0\xE2"
           "1\xE2"
           "41,5\xE2-12,5\xE2\xE2\r\n" +
           LineaPersona(std::stoi(id), "A", "B", -1, "1") + "\r\n";
}

}  // namespace

TEST_F(AgeFileTest, NoNewIdPastTheTopOfTheRange) {
    TPersona persona;
    persona.Nombre = "Nueva";
    TAgeLocation lugar;
    lugar.Lugar = "Mil\xC3\xA1n";
    // Italia is in both files, so a refusal of the place can come only from the ids.
    lugar.Pais = "Italia";

    // With the highest id taken there is no next one: refused, nothing written.
    const fs::path lleno = Escribir("lleno.qvx", ArchivoConIds("2147483647"));
    const std::string antes = Leer(lleno);
    // One more than 2147483647 doesn't fit a signed 32-bit number and would turn negative.
    EXPECT_FALSE(AgeFile::AgregarPais(lleno, "Francia"));
    EXPECT_FALSE(AgeFile::AgregarLugar(lleno, lugar));
    EXPECT_FALSE(AgeFile::AgregarPersona(lleno, persona));
    EXPECT_EQ(Leer(lleno), antes);

    // One below: the last id is given, and the new place can be edited and deleted.
    const fs::path casi = Escribir("casi.qvx", ArchivoConIds("2147483646"));
    // Countries, places and persons are numbered separately, so each of the three additions gets
    // 2147483647.
    ASSERT_TRUE(AgeFile::AgregarPais(casi, "Francia"));
    ASSERT_TRUE(AgeFile::AgregarLugar(casi, lugar));
    EXPECT_EQ(lugar.LocID, 2147483647);
    ASSERT_TRUE(AgeFile::AgregarPersona(casi, persona));
    EXPECT_EQ(AgeFile::BuscarIdPais(casi, "Francia"), 2147483647);
    TPersona leida;
    ASSERT_TRUE(AgeFile::LeerPersona(casi, 2147483647, nullptr, leida));
    EXPECT_EQ(leida.Nombre, "Nueva");
    // Finding a line by the highest id must work as for any other.
    lugar.Latitud = 45.5;
    EXPECT_TRUE(AgeFile::ActualizarLugar(casi, lugar));
    EXPECT_TRUE(AgeFile::BorrarLugar(casi, 2147483647));
}

// The place's zone into the person's fields: minutes carry (never 5 h 60 min),
// and a zone beyond the integers keeps the default fields.
TEST_F(AgeFileTest, BirthPlaceZoneFieldsCarryAndOutOfRangeKeepsDefaults) {
    // The sign stays with the hours: -5,5 gives -5 and 30, and -0,5 gives 0 and 30. 5,9999 rounds
    // to 60 minutes and becomes 6 and 0, and 2147483646,25 still fits with 15 minutes.
    const struct {
        const char* zona;
        int32_t horas, minutos;
    } casos[] = {{"1E10", 0, 0},         {"-1E10", 0, 0},  {"1E300", 0, 0},
                 {"2147483647,5", 0, 0}, {"-5,5", -5, 30}, {"2147483646,25", 2147483646, 15},
                 {"5,9999", 6, 0},       {"-5,9999", -6, 0}, {"-0,5", 0, 30}};
    for (const auto& c : casos) {
        const fs::path p = Escribir("z.qvx", kCab +
                                                 "\r\nL\xE2"
                                                 "1\xE2Lima\xE2"
                                                 "0\xE2"
                                                 "0\xE2" +
                                                 c.zona +
                                                 "\xE2-12\xE2"
                                                 "77\xE2\xE2\r\n" +
                                                 LineaPersona(1, "A", "B", 1, "20000,5") + "\r\n");
        // The rounds share one file name, and some zones have the same length, such as -1E10 and
        // 1E300. Dropping the state makes sure that each round reads its own file.
        AgeFile::ReiniciarEstado();
        TAgeLocationList lugares;
        AgeFile::CargarLugares(p, lugares);
        TPersona persona;
        // Passing the list of places is what fills the place name and the zone fields from place
        // 1.
        ASSERT_TRUE(AgeFile::LeerPersona(p, 1, &lugares, persona)) << c.zona;
        EXPECT_EQ(persona.Lugar, "Lima");
        EXPECT_EQ(persona.TZHoras, c.horas) << c.zona;
        EXPECT_EQ(persona.TZMinutos, c.minutos) << c.zona;
    }
}

TEST_F(AgeFileTest, ReadOnlySpecialAndHugeDataFilesAreRefused) {
    TPersona persona;
    persona.Nombre = "Nueva";
    TAgeLocation lugar;
    lugar.Lugar = "Roma";
    lugar.Pais = "Italia";
    // Every operation on such a file: each must give False and change nothing.
    const auto todas = [&](const fs::path& p) {
        // The && chain stops at the first operation that doesn't refuse, so true means that all of
        // them did.
        TPersona leida;
        TAgeLocationList lugares;
        std::vector<TItemLista> lista;
        AgeFile::CargarLugares(p, lugares);
        return !AgeFile::LeerPersona(p, 1, nullptr, leida) && lugares.Count() == 0 &&
               !AgeFile::LlenarListaPersonas(p, lista, "") &&
               !AgeFile::AgregarPersona(p, persona) && !AgeFile::ActualizarPersona(p, 1, persona) &&
               !AgeFile::EliminarPersona(p, 1) && !AgeFile::AgregarPais(p, "Francia") &&
               !AgeFile::AgregarLugar(p, lugar) && !AgeFile::BorrarLugar(p, 1) &&
               AgeFile::BuscarIdPais(p, "Italia") == -1;
    };

    // A well-formed file, so what is refused below is refused for its mode or its size and not for
    // its contents.
    const std::string bytes = ArchivoConIds("1");
    const fs::path soloLectura = Escribir("solo.qvx", bytes);
    ::chmod(soloLectura.c_str(), 0444);
    TPersona leida;
    // Read-only bars saving, not opening.
    ASSERT_TRUE(AgeFile::LeerPersona(soloLectura, 1, nullptr, leida));  // reading is fine
    // The folder stays writable, so a save that swaps in a new file could succeed there; the mode
    // of the data file itself has to be respected.
    EXPECT_FALSE(AgeFile::AgregarPersona(soloLectura, persona));
    EXPECT_FALSE(AgeFile::ActualizarPersona(soloLectura, 1, persona));
    EXPECT_FALSE(AgeFile::EliminarPersona(soloLectura, 1));
    EXPECT_FALSE(AgeFile::AgregarPais(soloLectura, "Francia"));
    EXPECT_FALSE(AgeFile::AgregarLugar(soloLectura, lugar));
    EXPECT_EQ(Leer(soloLectura), bytes);
    // The mode is unchanged too: the refusals didn't make the file writable.
    EXPECT_EQ(fs::status(soloLectura).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const fs::path fifo = dir_ / "tubo.qvx";
    // Opening a pipe that nobody writes to normally waits without end, so its kind has to be
    // noticed first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path cero = dir_ / "cero.qvx";
    // A link to a device that delivers bytes for ever, so reading to the end would not finish.
    fs::create_symlink("/dev/zero", cero);
    const fs::path enorme = Escribir("enorme.qvx", bytes);
    // Well-formed lines followed by zeros, one byte over the limit.
    fs::resize_file(enorme, AgeFile::kMaxBytesArchivo + 1);
    // Runs in a child process with a limit, so a hang or a runaway read fails this check instead
    // of stopping the whole run.
    for (const fs::path& p : {fifo, cero, enorme})
        EXPECT_EQ(ChildProcess::Ejecutar([&] { return todas(p); }, 20),
                  ChildProcess::Resultado::Verdadero)
            << p;
    // The pipe is still a pipe: no save has put a regular file in its place.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::file_size(enorme), AgeFile::kMaxBytesArchivo + 1);
}

TEST_F(AgeFileTest, OpeningTheFileRemovesWhatAKilledSaveLeft) {
    const fs::path p = Escribir("d.qvx", ArchivoConIds("1"));
    // The leftover's name is a dot, the data file's name, .tmp- and a random-looking ending, in
    // the same folder as the data file.
    Escribir(".d.qvx.tmp-x1Y2z3", "copia parcial de los datos");
    TPersona leida;
    // A mere read is enough to clear it away; no save is needed.
    ASSERT_TRUE(AgeFile::LeerPersona(p, 1, nullptr, leida));
    EXPECT_FALSE(fs::exists(dir_ / ".d.qvx.tmp-x1Y2z3"));
}
