// The AI prompt: its layout around the lessons, the angle texts and the
// chart blocks on a small hand-made chart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AsistenteIAContenido.h"
#include "AsistenteIAPrompt.h"

namespace {

// Sun, Moon and Mercury only; cusps 30 degrees apart from 22.5.
TCartaData Carta() {
    // Bodies and cusps are numbered from 1, so slot 0 is only filler and the sizes are one more
    // than the last index used.
    TCartaData c;
    c.Planetas.resize(4);
    c.Planetas[1].Longitud = 0.0L;    // exact start of Aries
    // Cusp 5 lies at 22.5 + 120 = 142.5, so the Moon is 2.5 degrees short of it and is still
    // expected in house 5, not 4.
    c.Planetas[2].Longitud = 140.0L;  // within the conjunction orb before cusp 5
    c.Planetas[3].Longitud = 3.25L;
    // The two ascensional positions are exactly 180 apart while the longitudes differ by 140, so
    // an opposition in the ecliptic list would mean that the frames were mixed up.
    c.Planetas[1].PosicionAscensional = 10.0L;  // opposite the Moon only in that frame
    c.Planetas[2].PosicionAscensional = 190.0L;
    c.Planetas[3].PosicionAscensional = 95.5L;
    c.Casas.resize(13);
    c.CasasAR.resize(13);
    for (int i = 1; i <= 12; ++i) {
        // Cusp 12 falls at 352.5 and cusp 1 at 22.5, which puts the Sun at 0 and Mercury at 3.25
        // in house 12, across the start of Aries.
        c.Casas[i].Longitud = static_cast<Single>(22.5 + 30 * (i - 1));
        c.Casas[i].Signo = static_cast<Byte>(i);
        c.CasasAR[i].Longitud = static_cast<Single>(40 + 30 * (i - 1));
    }
    return c;
}

bool Tiene(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

}  // namespace

TEST(AsistenteIAPrompt, TextoPosicion) {
    // A full circle reads as 0 Aries and -30 wraps to 330, the start of Pisces. The last case adds
    // one second, a fraction binary cannot hold exactly, and it must not be cut to zero.
    const struct {
        long double lon;
        const char* texto;
    } casos[] = {
        {0.0L, "00° 00' 00\" Aries"},
        {360.0L, "00° 00' 00\" Aries"},
        {-30.0L, "00° 00' 00\" Piscis"},
        {95.5L, "05° 30' 00\" Cáncer"},
        {345.0L + 1.0L / 3600, "15° 00' 01\" Piscis"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AsistenteIAPrompt::TextoPosicion(c.lon), c.texto) << static_cast<double>(c.lon);
}

TEST(AsistenteIAPrompt, LeccionesYCabecera) {
    const auto con = AsistenteIAPrompt::ConstruirConLecciones(
        Carta(), "Ana Paz", AsistenteIAContenido::TextoDeLecciones("uno\ndos"));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The lessons also show that bare line feeds become CR LF and that the last line gets its own
    // ending.
    EXPECT_EQ(con.rfind("=== LECCIONES DEL SISTEMA Ostrel ===\r\nuno\r\ndos\r\n\r\n\r\n=== "
                        "INSTRUCCIONES ===\r\n",
                        0),
              0u);
    EXPECT_TRUE(Tiene(con, "\r\n=== DATOS DE LA CARTA: Ana Paz ===\r\n\r\nPASSWORD"));

    // Lessons made only of blanks count as none and are replaced by the fixed notice. An empty
    // name leaves the heading in place with its two blanks.
    const auto sin = AsistenteIAPrompt::ConstruirConLecciones(
        Carta(), "", AsistenteIAContenido::TextoDeLecciones(" \r\n\t"));
    EXPECT_TRUE(Tiene(sin, std::string(AsistenteIAContenido::TextoSinLecciones) +
                               "\r\n\r\n=== INSTRUCCIONES ==="));
    EXPECT_TRUE(Tiene(sin, "=== DATOS DE LA CARTA:  ==="));
}

TEST(AsistenteIAPrompt, LeccionesEnUtf8OWindows1252) {
    // Valid UTF-8 is taken as it is, and each lone CR is a line end of its own, so two in a row
    // leave an empty line.
    EXPECT_EQ(AsistenteIAContenido::TextoDeLecciones("J\xC3\xBApiter\r\rfin\n"),
              "Júpiter\r\n\r\nfin\r\n");
    // FA alone is not valid UTF-8, so the text is read as Windows-1252.
    EXPECT_EQ(AsistenteIAContenido::TextoDeLecciones("J\xFApiter"), "Júpiter\r\n");
}

TEST(AsistenteIAPrompt, BloquesDeLaCarta) {
    const auto p = AsistenteIAPrompt::ConstruirConLecciones(Carta(), "X", "L\r\n");
    // Most expected texts carry the line breaks on both sides, so a match covers the whole line
    // and not part of a longer one. Mercury shows that each frame is worked out separately: 3.25
    // gives 03°15' of Aries, 95.5 gives 05°30' of Cancer.
    for (const char* linea : {
             "\r\n  Sol       -- Ecliptico: 00° 00' 00\" Aries  |  Ascensional: 10° 00' 00\" "
             "Aries\r\n",
             "\r\n  Mercurio  -- Ecliptico: 03° 15' 00\" Aries  |  Ascensional: 05° 30' 00\" "
             "Cáncer\r\n",
             "\r\n  Sol conjuncion Mercurio (orbe 03° 15' 00\")\r\n",
             "\r\nPLANETAS EN CASAS:\r\n  Sol -- Casa 12\r\n  Luna -- Casa 5\r\n  Mercurio -- Casa "
             "12\r\n\r\n",
             "\r\n  Casa 1 -- ---\r\n",
             "\r\n  Casa 5 -- Luna\r\n",
             "\r\n  Casa 12 -- Sol, Mercurio\r\n",
         })
        EXPECT_TRUE(Tiene(p, linea)) << linea;
    EXPECT_FALSE(Tiene(p, "Sol oposicion Luna"));  // ascensional only
    EXPECT_FALSE(Tiene(p, "Venus"));               // absent bodies give no vectors
    // Exactly one empty line after the last block.
    EXPECT_EQ(p.substr(p.size() - 4), "\r\n\r\n");
    EXPECT_NE(p.substr(p.size() - 6), "\r\n\r\n\r\n");
}

TEST(AsistenteIAPrompt, SinCuerposHastaMercurio) {
    TCartaData c = Carta();
    // Slots 0 to 2 remain, so Mercury is missing. The heading of the block that needs all three
    // bodies must still appear, followed by one empty line and the next block.
    c.Planetas.resize(3);
    const auto p = AsistenteIAPrompt::ConstruirConLecciones(c, "X", "L\r\n");
    EXPECT_TRUE(Tiene(p, "(Sol, Luna y Mercurio en los 2 marcos):\r\n\r\nVECTORES"));
}

// The whole text byte for byte; a differing prompt is left in the artifacts
// folder for a person to compare.
TEST(AsistenteIAPrompt, PromptDorado) {
    // The nine added bodies use plain multiples, so the chart is the same on every run. The last
    // ascensional value is 31 * 12 = 372, past the full circle.
    TCartaData c = Carta();
    c.Planetas.resize(13);
    for (int i = 4; i <= 12; ++i) {
        c.Planetas[i].Longitud = 29.5L * i;
        c.Planetas[i].PosicionAscensional = 31.0L * i;
    }
    const auto p = AsistenteIAPrompt::ConstruirConLecciones(c, "Ana Ruiz",
                                                            "Lección uno.\r\n\r\nLección dos.\r\n");
    // Read in binary because line endings are part of the comparison. A fixture that cannot be
    // opened gives an empty text, so the test fails and the prompt is still written out.
    std::ifstream f(std::string(QV_FIXTURES_DIR) + "/asistente/prompt_dorado.txt",
                    std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    if (s.str() != p) {
        std::filesystem::create_directories(QV_ARTIFACTS_DIR);
        std::ofstream(std::string(QV_ARTIFACTS_DIR) + "/prompt_dorado.txt", std::ios::binary) << p;
    }
    EXPECT_EQ(s.str(), p);
}
