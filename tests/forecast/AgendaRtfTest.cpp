// The agenda's texts and RTF document: positions, orbs, durations, local
// times by language, the document read back by unrtf, and the atomic write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "AgendaRtf.h"
#include "AtomicFile.h"
#include "DateTimeRtl.h"
#include "NumText.h"

using namespace AgendaRtf;
namespace fs = std::filesystem;

namespace {

// Puts the shared language settings back to their defaults on entry and again on exit, even when
// an assertion leaves the test early. Without the second reset, the switch away from Spanish in
// the local time test would reach later tests.
struct IdiomaEspanol {
    IdiomaEspanol() { Idioma() = TIdiomaUsuario{}; }
    ~IdiomaEspanol() { Idioma() = TIdiomaUsuario{}; }
};

// Binary mode keeps the bytes as stored, which the checks on CR LF and on the E9 byte rely on. A
// file that cannot be opened reads as an empty string.
std::string Leer(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool HayUnrtf() { return std::system("command -v unrtf >/dev/null 2>&1") == 0; }

// The quotes keep a path with blanks as one shell word. If the pipe cannot be opened the result is
// empty, so the text searches that follow fail instead of passing.
std::string UnrtfTexto(const fs::path& p) {
    const std::string cmd = "unrtf --text '" + p.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char b[4096];
        std::size_t n;
        while ((n = fread(b, 1, sizeof b, f)) > 0) out.append(b, n);
        pclose(f);
    }
    return out;
}

// Only the three dates vary between events; everything else is fixed, so a test can derive each
// expected duration and local time from its arguments.
AgendaBarrido::TEventoAgenda Evento(double inicio, double partil, double fin) {
    AgendaBarrido::TEventoAgenda e;
    e.Movil = 5;
    e.Blanco = 10;
    e.BlancoEsCasa = true;
    e.Vector = 6;
    e.Inicio = inicio;
    e.Partil = partil;
    e.Fin = fin;
    e.PosInicio = 10.5L;
    e.PosPartil = 11;
    e.PosFin = 11.5L;
    e.PosBlanco = 101;
    return e;
}

}  // namespace

TEST(AgendaRtfTextos, EscapesGlyphsAndPositions) {
    // Braces and the backslash are RTF syntax and gain a backslash. The accented letter stays as
    // UTF-8 here and becomes a single byte only when EscribirRtf writes the file.
    EXPECT_EQ(EscaparRtf("a{b}\\c José"), "a\\{b\\}\\\\c José");
    EXPECT_EQ(UnicodeRtf(9737), "\\u9737?");
    EXPECT_EQ(UnicodeRtf(40000), "\\u-25536?");
    EXPECT_EQ(GlifoPlanetaRtf(10), "\\f0\\cf1 \\u11219?\\f1\\cf0 ");
    EXPECT_EQ(GlifoPlanetaRtf(13), "13 ");
    EXPECT_EQ(PuntoRtf(4, true), "\\f1\\cf3 C4\\cf0 ");
    // Negative longitudes wrap first: -15 becomes 345, 345 / 30 gives sign index 11, and the
    // zodiac glyphs start at 9800, hence 9811.
    EXPECT_EQ(GlifoSignoRtf(-15), "\\f0\\cf1 \\u9811?\\f1\\cf0 ");  // 345: Pisces
    EXPECT_EQ(GlifoSignoRtf(NAN), "");

    // Longitudes wrap into one circle before the sign is taken out: -0.5 is 359.5, or 29°30', and
    // 725 is 5. Seconds are cut, not rounded, apart from a tiny tolerance: 0.0018" short of 360
    // reads as 0, while 0.0036" short of 30 stays at 29°59'59".
    struct {
        Extended lon;
        Integer g, m, s;
    } casos[] = {{45.5L, 15, 30, 0},  {-0.5L, 29, 30, 0}, {725, 5, 0, 0},
                 {359.9999995L, 0, 0, 0}, {29.999999L, 29, 59, 59}, {30 + 1.0L / 3600, 0, 0, 1}};
    for (const auto& c : casos) {
        Integer g, m, s;
        GradosEnSigno(c.lon, g, m, s);
        // Packs the three parts into one number, so 29°30'00" is 293000 and a single comparison
        // covers them all.
        EXPECT_EQ(g * 10000 + m * 100 + s, c.g * 10000 + c.m * 100 + c.s) << c.lon;
    }
    EXPECT_EQ(PosicionRtf(45.5L), "15\\u176?30'00\"\\f0\\cf1 \\u9801?\\f1\\cf0 ");
    EXPECT_EQ(OrbeRtf(59.0L / 60 + 8.0L / 3600), "00\\u176?59'08\"");
    EXPECT_EQ(OrbeRtf(2), "02\\u176?00'00\"");
    // A negative orb is shown as zero, not as its absolute value.
    EXPECT_EQ(OrbeRtf(-1), "00\\u176?00'00\"");
    // Unlike positions, orbs round to the nearest second, and the 60 that results must carry into
    // the minutes.
    EXPECT_EQ(OrbeRtf(1.0L / 60 - 0.1L / 3600), "00\\u176?01'00\"");  // 59.9" carries
}

TEST(AgendaRtfTextos, DurationsAndLocalTimes) {
    IdiomaEspanol es;
    struct {
        // Negative spans clamp to zero and fractions of a second are dropped: 0.0000115 days is
        // 0.99 s and shows as 0. Days are not folded into months or years, so 400.25 stays 400d.
        double dias;
        const char* texto;
    } dur[] = {{1.5, "1d 12:00:00"}, {-2, "0d 00:00:00"}, {0.0000115, "0d 00:00:00"},
               {1.0 / 24 + 1.0 / 1440 + 1.0 / 86400, "0d 01:01:01"}, {400.25, "400d 06:00:00"}};
    for (const auto& c : dur) EXPECT_EQ(FormatoDuracion(c.dias), c.texto) << c.dias;

    // Half an hour before midnight on the last day of January, so a shift of one hour must change
    // day and month together, and 00:30 must read as 12:30 am.
    const double t = DateTimeRtl::EncodeDateTime(2024, 1, 31, 23, 30, 0, 0);
    EXPECT_EQ(FormatoFechaHoraLocal(1, t), "01/feb/2024 12:30:00 am");
    EXPECT_EQ(FormatoFechaHoraLocal(-3, t), "31/ene/2024 08:30:00 pm");
    // An offset that cannot be a zone is ignored and the time is printed unshifted, while an
    // unusable date gives a dash.
    EXPECT_EQ(FormatoFechaHoraLocal(200, t), "31/ene/2024 11:30:00 pm");  // not a zone
    EXPECT_EQ(FormatoFechaHoraLocal(NAN, t), "31/ene/2024 11:30:00 pm");
    EXPECT_EQ(FormatoFechaHoraLocal(0, NAN), "-");
    EXPECT_EQ(FormatoFechaHoraLocal(0, 1.9), "-");  // before 1900
    // Day 2 is 1 January 1900. Five hours are 0.208 days, so 2.1 falls to 1.892 and the range
    // check has to look at the shifted value.
    EXPECT_EQ(FormatoFechaHoraLocal(-5, 2.1), "-");  // before 1900 once local
    // Day 2958466 is 1 January 10000, the first day past the four-digit years.
    EXPECT_EQ(FormatoFechaHoraLocal(0, 2958466.0), "-");

    Idioma().Espanol = false;
    // The month table counts from zero, so index 1 is February.
    Idioma().MesesCortos[1] = "Feb";
    EXPECT_EQ(FormatoFechaHoraLocal(1, t), "2024-Feb-01 12:30:00 am");
}

TEST(AgendaRtfDocumento, ReadBackByUnrtfWithItsAccentedBytes) {
    IdiomaEspanol es;
    const double d0 = DateTimeRtl::EncodeDate(2024, 3, 1);
    // The first event runs from d0 + 1 to d0 + 3.5, which is the 2d 12:00:00 expected below.
    AgendaBarrido::TArrEventos ev = {Evento(d0 + 1, d0 + 2, d0 + 3.5), Evento(d0 + 4, d0 + 5, d0 + 6)};
    ev[1].Retrogrado = true;
    std::string doc;
    // The title is plain text and gets escaped, whereas the chart heading is already RTF and must
    // go in untouched; the searches below check both.
    ConstruirRtf(ev, "José {prueba}", "\\b Natal Ecliptica\\b0\\par ", doc, false, false, false, 1,
                 1.25, d0, d0 + 30, 0.5L);
    EXPECT_NE(doc.find("Jos\xC3\xA9 \\{prueba\\}"), std::string::npos);
    EXPECT_NE(doc.find("\\b Natal Ecliptica\\b0\\par \\pard"), std::string::npos);
    EXPECT_NE(doc.find("(2d 12:00:00)"), std::string::npos);
    EXPECT_NE(doc.find(" \\f1\\cf1 Rx\\cf0 "), std::string::npos);
    // 250 is the code of the accented u. The seconds go through the same number formatter, and the
    // closing brace shows that this line ends the document.
    EXPECT_NE(doc.find("Eventos listados: 2.\\b0   B\\u250?squeda: " +
                       NumText::FormatScreen(1.25, 2) + " s.\\par}"),
              std::string::npos);

    const fs::path dir = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(dir);
    const fs::path f = dir / "AgendaAstrologica.rtf";
    ASSERT_TRUE(EscribirRtf(f, doc));
    const std::string bytes = Leer(f);
    EXPECT_NE(bytes.find(std::string("Jos\xE9 ")), std::string::npos);  // 4A 6F 73 E9
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // The writer adds one CR LF at the end and the document itself holds no line feed, so the
    // first one found is the last byte.
    EXPECT_EQ(bytes.find('\n'), bytes.size() - 1);  // one line

    // Skipping only here lets the checks on the string and on the bytes count even where unrtf is
    // missing.
    if (!HayUnrtf()) GTEST_SKIP() << "unrtf no está instalado: el documento no se leyó";
    const std::string txt = UnrtfTexto(f);
    EXPECT_NE(txt.find("Quorvalind - Sistema Ostrel"), std::string::npos) << txt;
    EXPECT_NE(txt.find("Rango (HL):"), std::string::npos) << txt;
    std::size_t n = 0;
    for (std::size_t p = txt.find("Partil (HL):"); p != std::string::npos;
         p = txt.find("Partil (HL):", p + 1))
        ++n;
    EXPECT_EQ(n, 2u) << txt;
    EXPECT_NE(txt.find("Eventos listados: 2."), std::string::npos) << txt;
    // The first event's exact moment is d0 + 2, midnight on 3 March, and the zone of +1 moves it
    // to one in the morning.
    EXPECT_NE(txt.find("03/mar/2024 01:00:00 am"), std::string::npos) << txt;
}

TEST(AgendaRtfDocumento, AnEmptyListIsTheFrameAndNoEvents) {
    std::string doc;
    // The first flag selects the solar arc title and, in the second call, the third selects
    // primary directions. With no events the label Partil must be absent, so it belongs to the
    // event rows and not to the frame.
    ConstruirRtf({}, "T", "", doc, true, false, false, 0, 0, 2.5, 3.5, 0.05L);
    EXPECT_NE(doc.find("=== Arco solar ==="), std::string::npos);
    EXPECT_NE(doc.find("Eventos listados: 0."), std::string::npos);
    EXPECT_EQ(doc.find("Partil"), std::string::npos);
    ConstruirRtf({}, "T", "", doc, false, false, true, 0, 0, 2.5, 3.5, 0.05L);
    EXPECT_NE(doc.find("=== Direcciones primarias ==="), std::string::npos);
}

TEST(AgendaRtfDocumento, AFailedWriteKeepsTheOlderExport) {
    // The process id keeps parallel runs apart, and the removal clears what an earlier run with
    // the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("agenda_rtf_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path f = dir / "Agenda.rtf";
    ASSERT_TRUE(EscribirRtf(f, "{\\rtf1 viejo}"));
    const std::string antes = Leer(f);

    // Arms a single failure, which the next write uses up, so the refusals further down come from
    // the permissions alone.
    AtomicFile::InjectWriteFailures(1);
    std::string error;
    EXPECT_FALSE(EscribirRtf(f, "{\\rtf1 nuevo}", &error));
    EXPECT_EQ(Leer(f), antes);

    // A file its owner made read-only is refused; so is a read-only folder
    // (root writes into any folder).
    fs::permissions(f, fs::perms::owner_read);
    EXPECT_FALSE(EscribirRtf(f, "{\\rtf1 nuevo}"));
    // The file must be writable again before the folder is tested, otherwise its own mode would
    // explain the refusal.
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Leer(f), antes);
    if (::geteuid() != 0) {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(EscribirRtf(f, "{\\rtf1 nuevo}"));
        // Write access to the folder has to return before the cleanup, which cannot delete entries
        // without it.
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(Leer(f), antes);
    }
    std::size_t archivos = 0;
    for (const auto& e : fs::directory_iterator(dir)) (void)e, ++archivos;
    EXPECT_EQ(archivos, 1u);  // no temporary left
    fs::remove_all(dir);
}
