// The event catalogue, its masks, and the mapping of free event titles.
#include <gtest/gtest.h>

#include "MarrEventSignificators.h"
#include "RectificacionDPCatalogo.h"

using namespace RectificacionDPCatalogo;

namespace {

// Checks that the catalogue's rows give sound house and planet masks, that lists of symbols are
// parsed into those masks, and that free titles lead to the right row. In a mask, bit n stands for
// house or planet number n, so houses 1 and 4 give 2 + 16 = 18; this helper builds the expected
// values. The row tests go through the row number or through its suggestion, while the title test
// goes from text to row, with 0 for no match.
Int32 Bits(std::initializer_list<int> bits) {
    Int32 m = 0;
    for (int b : bits) m |= Int32{1} << b;
    return m;
}

}  // namespace

TEST(RectificacionDPCatalogo, EveryRowHasMasksWithoutBitZero) {
    for (Int32 fila = 1; fila <= NumFilas; ++fila) {
        for (const bool aVeces : {false, true}) {
            Int32 casas = 0, planetas = 0;
            MarrEventSignificators::MascarasDeEvento(fila, aVeces, casas, planetas);
            EXPECT_NE(casas, 0) << fila;
            EXPECT_NE(planetas, 0) << fila;
            EXPECT_EQ(casas & 1, 0) << fila;
            EXPECT_EQ(planetas & 1, 0) << fila;
            // No stray bits: houses end at 12 and planets at 11.
            EXPECT_EQ(casas & ~Bits({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0) << fila;
            EXPECT_EQ(planetas & ~Bits({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 0) << fila;
        }
        // Every name maps back to its own row.
        Int32 encontrada = 0;
        // Two rows sharing a name would fail here, as a lookup can return only one of them.
        EXPECT_TRUE(BuscarPorNombre(Nombre(fila), encontrada));
        EXPECT_EQ(encontrada, fila);
    }
    // Just below the first row, just past the fortieth, and negative.
    for (const Int32 fuera : {0, 41, -1}) {
        const TRectifDPSugerencia s = Sugerencia(fuera);
        EXPECT_TRUE(s.Casas.empty() && s.Planetas.empty() && s.CasasAVeces.empty() &&
                    s.PlanetasAVeces.empty());
        // Starts at -1 so that the zeros expected below must have been written by the call.
        Int32 casas = -1, planetas = -1;
        MarrEventSignificators::MascarasDeEvento(fuera, true, casas, planetas);
        EXPECT_EQ(casas, 0);
        EXPECT_EQ(planetas, 0);
        EXPECT_EQ(Nombre(fuera), "");
    }
}

// Pairs with and without aVeces show what the flag adds: row 1 goes from two planets to eight
// while its houses stay the same, and row 21 gains only planet 11.
TEST(RectificacionDPCatalogo, MasksOfRows) {
    struct Caso {
        Int32 fila;
        bool aVeces;
        Int32 casas, planetas;
    } casos[] = {
        {1, false, Bits({3, 4, 7}), Bits({3, 6})},
        {1, true, Bits({3, 4, 7}), Bits({1, 2, 3, 4, 6, 8, 10, 11})},
        {22, true, Bits({1, 2, 3, 10, 11}), Bits({1, 2, 3, 4, 6, 8, 10, 11})},
        {23, false, Bits({1, 3, 10}), Bits({1, 5, 7, 9, 11})},  // "III (elecciones)", "?"
        {21, false, Bits({1, 3, 10}), Bits({1, 2, 3, 4, 6, 8})},
        {21, true, Bits({1, 3, 10}), Bits({1, 2, 3, 4, 6, 8, 11})},
    };
    for (const Caso& c : casos) {
        Int32 casas = 0, planetas = 0;
        MascarasDeSugerencia(Sugerencia(c.fila), c.aVeces, casas, planetas);
        EXPECT_EQ(casas, c.casas) << c.fila << " " << c.aVeces;
        EXPECT_EQ(planetas, c.planetas) << c.fila << " " << c.aVeces;
    }
}

TEST(RectificacionDPCatalogo, ListParsing) {
    struct Caso {
        const char* lista;
        Int32 casas, planetas;
    } casos[] = {
        {"", 0, 0},
        {", ,", 0, 0},
        {"AS, I, IV, IC", Bits({1, 4}), 0},
        {"III (elecciones)", Bits({3}), 0},
        {"II (dinero), XII", Bits({2, 12}), 0},
        {"as, mc, XIII, 7", 0, 0},  // case-sensitive, unknown tokens ignored
        {"  MC  ,DS", Bits({7, 10}), 0},
        {"s, S, ?, k", 0, Bits({1, 7, 11})},
        {"ss, x, 1", 0, 0},  // one letter only
        {"J,j", 0, Bits({6, 10})},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(MascaraCasas(c.lista), c.casas) << c.lista;
        EXPECT_EQ(MascaraPlanetas(c.lista), c.planetas) << c.lista;
    }
    // The note goes together with the blanks around it; text that is only a note leaves nothing.
    EXPECT_EQ(QuitarNota(" II (dinero) "), "II");
    EXPECT_EQ(QuitarNota("(nota)"), "");
}

// The table also fixes which rule wins when several could apply: a title naming both father and
// mother goes to row 11, the father's, and "Viaje malo" to 27 before the plain "Viaje" can give
// 26.
TEST(MarrEventSignificators, MappingOfTitles) {
    struct Caso {
        const char* titulo;
        Int32 fila;
    } casos[] = {
        {"Nacimiento de hijo", 3},        // the name with "." appended
        {"   nacimiento de hija.  ", 4},  // exact name, trimmed, case ignored
        {"Nacimiento de mi nieta Ana", 6},
        {"Nacimiento de hermanos", 1},
        {"Nacimiento de mi hermana", 2},
        {"Fallecimiento de mi padre", 11},
        {"Muerte de la madre", 12},
        {"Muerte del padre y de la madre", 11},
        {"Fallecimiento de la esposa.", 15},  // by name only
        {"Fallecimiento de la esposa", 15},
        {"Viaje malo a Roma", 27},
        {"Viaje a Roma", 26},
        {"Marcha", 22},  // through "ARC"
        {"Entrevista de trabajo", 26},
        {"Boda de mi hija", 7},
        {"Boda (para una mujer)", 8},
        {"Asesinato", 20},
        {"Suicidio del nativo", 20},
        {"Mudanza a Lima", 39},
        {"Llegada a CANADA", 25},
        {"Divorcio o separación.", 10},
        {"DIVORCIO O SEPARACIÓN.", 10},
        {"ÉXITO O ELECCIÓN POLÍTICA.", 21},  // accented upper case by name
        {"éxito o elección política", 21},
        {"Ascenso en el ejército.", 40},
        {"Ascenso", 0},  // no keyword leads to row 40
        {"Pérdida", 0},
        {"Éxito", 0},
        {"", 0},
        {"   ", 0},
    };
    for (const Caso& c : casos) {
        // Set to -1 so that a title with no match must be seen to write 0, not merely leave the
        // variable alone.
        Int32 fila = -1;
        EXPECT_EQ(MarrEventSignificators::MapearEvento(c.titulo, fila), c.fila != 0) << c.titulo;
        EXPECT_EQ(fila, c.fila) << c.titulo;
    }
    // A single-byte title from an old file still maps through its keyword.
    Int32 fila = 0;
    // The hex escape ends before the n, which is not a hex digit, so the string holds the single
    // byte F3 followed by that letter.
    EXPECT_TRUE(MarrEventSignificators::MapearEvento("Divorcio o separaci\xF3n.", fila));
    EXPECT_EQ(fila, 10);
}
