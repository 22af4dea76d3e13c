/*
 * Holds a fixed table of life events and turns its text lists into bit masks. A row is reached by
 * its 1-based number, directly or after a lookup by name. Its lists are then split at commas, each
 * item is mapped to a house or body number, and each number sets the bit of the same index. Items
 * that are not recognised map to 0 and set nothing, so a bad item never stops the parse. There is
 * no mutable state: the table is built on first use and only read afterwards.
 */
#include "RectificacionDPCatalogo.h"

#include <array>

#include "TextUtil.h"

namespace RectificacionDPCatalogo {

namespace {

// One table row: the event name with its full stop, then houses, bodies, houses at times and
// bodies at times, in the member order of TRectifDPSugerencia.
struct TFila {
    const char* Nombre;
    TRectifDPSugerencia Sugerencia;
};

// Houses as tokens, bodies as glyph letters, items separated by ", ".
const std::array<TFila, NumFilas>& Filas() {
    // The position in this list is the row number less one, so inserting or moving a row renumbers
    // those after it. NumFilas has to match the number of rows: an extra one does not compile, and
    // a missing one would leave a null Nombre at the end.
    static const std::array<TFila, NumFilas> filas = {{
        {"Nacimiento de hermano.", {"III, IC, DS", "f, j", "", "s, d, g, k, F, J"}},
        {"Nacimiento de hermana.", {"III, IC, DS", "d, f, g", "", "s, j, k, F, J"}},
        {"Nacimiento de hijo.", {"V, AS, IC", "h, s, j, k", "", "J, F, d, g, f"}},
        {"Nacimiento de hija.", {"V, AS, IC", "g, d, j, k", "", "h, F, J, s, f"}},
        {"Nacimiento de nieto.", {"V, AS, IC", "h, s, j, k", "IX", "J, F, d, g, f"}},
        {"Nacimiento de nieta.", {"V, AS, IC", "g, d, j, k", "IX", "h, F, J, s, f"}},
        {"Boda (para un hombre).", {"DS, MC, V", "g, d, k, j", "", "f, F, h, s"}},
        {"Boda (para una mujer).", {"DS, MC, V", "s, j, h, k", "", "f, F, g, d, J"}},
        {"Boda de un hijo o hija.", {"DS, MC, V", "f, g, d, k, j, s", "", "F, h, J"}},
        {"Divorcio o separación.", {"DS, IC", "h, S, G, ?, J", "XII", "f, F, g, d, J"}},
        {"Fallecimiento del padre o abuelo.", {"MC, AS, VIII", "S, s, G, J, h, ?", "XII", "d, F"}},
        {"Fallecimiento de la madre o la abuela.",
         {"IC, AS, VIII", "d, g, S, G, J, ?, h", "XII", "s, F"}},
        {"Fallecimiento de un hijo.", {"V, IC, DS, VIII", "h, S, G, J, ?", "XII", "s, f, F"}},
        {"Fallecimiento de una hija.", {"V, IC, DS, VIII", "g, d, G, J, ?", "XII", "h, F, f"}},
        {"Fallecimiento de la esposa.", {"DS, IC, VIII", "d, g, S, G, J, ?, h", "XII, V", "F"}},
        {"Fallecimiento del esposo.", {"DS, IC, VIII", "S, s, G, J, ?, h", "XII, V", "F"}},
        {"Fallecimiento del hermano.", {"III, AS, IC, VIII", "f, h, S, G, J, ?", "XII", "d, s"}},
        {"Fallecimiento de la hermana.",
         {"III, AS, IC, VIII", "d, f, g, h, S, G, J, ?", "XII", ""}},
        {"Fallecimiento del nativo.", {"AS, MC, VIII", "S, J, G, ?, s", "XII", "F, h, d"}},
        {"Asesinato o suicidio del nativo.", {"AS, MC, VIII", "S, J, F, G, ?, h", "XII", "d"}},
        {"Éxito o elección política.", {"III, MC, AS", "s, j, d, f, F, g", "", "?"}},
        {"Trabajo o empleo.", {"III, MC, AS", "s, j, d, f, F, g", "XI, II (dinero)", "J, k"}},
        {"Fracaso.", {"III (elecciones), MC, AS", "S, G, ?, h, s", "XII", "F, d, f, J"}},
        {"Renuncia o retiro.", {"III, MC, AS", "S, s, G, h, ?", "XII", "F, d, f, J"}},
        {"Viaje transoceánico (positivo).", {"IX, MC, AS", "d, f, F, j", "", "g, G, s, k"}},
        {"Viaje (positivo).", {"IX, MC, AS", "d, f, F, j", "", "g, s, k"}},
        {"Viaje (negativo).", {"IX, MC, AS", "S, h, G, J, f, F", "XII", ""}},
        {"Movilización o incorporación a filas (ejército).",
         {"XII, MC, AS", "h, S, J", "III", "d, f"}},
        {"Desmovilización (ejército).", {"XII, MC, AS", "j, g, F", "III", "d, f, k"}},
        {"Arresto.", {"XII, MC, AS", "S, F, G, h, J, ?", "III", "s, f"}},
        {"Accidente.", {"III, MC, AS", "h, F, S, f", "XII", "G, ?, J, d"}},
        {"Hospitalización o enfermedad.", {"XII, AS, MC", "S, G, h", "", "F, J, d"}},
        {"Violencia.", {"AS, MC", "h, J, S, F", "XII", "f"}},
        {"Intriga o complot.", {"AS, MC, XII", "G, f", "", "J, h"}},
        {"Pérdidas.", {"II, AS, MC", "G, F, f, h, S", "", "J, ?"}},
        {"Pérdida en el juego.", {"V, II, AS, MC", "G, S, F, h", "", "J, ?"}},
        {"Ganancia en el juego.", {"V, II, AS, MC", "j, g, F", "", "J"}},
        {"Graduación o publicación.", {"III, MC, AS", "f, d, j, s, F, g", "", "k"}},
        {"Cambio de domicilio.", {"III, IC, AS", "f, d, k, j, g, s", "", "F"}},
        {"Ascenso en el ejército.",
         {"III, MC, AS", "s, h, J, j, d, f, F", "XI, II (dinero)", "g, k"}},
    }};
    return filas;
}

// Guards the lookups by number: rows count from 1, so 0 and 41 are both outside and no index is
// formed from them.
bool FilaValida(Int32 fila) { return fila >= 1 && fila <= NumFilas; }

// Calls f with each comma-separated item of the list.
template <class F>
void ParaCadaItem(std::string_view lista, F f) {
    // An empty list makes no call. Without a comma the whole rest is the last item. Items are
    // passed untrimmed, so "f, j" yields "f" and " j" and the callbacks have to trim.
    while (!lista.empty()) {
        const size_t coma = lista.find(',');
        f(lista.substr(0, coma));
        lista = coma == std::string_view::npos ? std::string_view() : lista.substr(coma + 1);
    }
}

// Number 0 means not recognised, and it gives an empty mask instead of bit 0, so callers can OR
// the result in without a test. The parsers here pass at most 12, well inside 31 bits.
Int32 Bit(Int32 n) { return n > 0 ? Int32{1} << n : 0; }

}  // namespace

TRectifDPSugerencia Sugerencia(Int32 fila) {
    return FilaValida(fila) ? Filas()[fila - 1].Sugerencia : TRectifDPSugerencia{};
}

std::string Nombre(Int32 fila) { return FilaValida(fila) ? Filas()[fila - 1].Nombre : ""; }

// The row number is cleared first, so a failed search does not leave an old one in it. Both sides
// are trimmed but the full stop still counts: "Arresto." is found and "Arresto" is not.
bool BuscarPorNombre(std::string_view texto, Int32& fila) {
    fila = 0;
    const std::string buscado = TextUtil::Trim(texto);
    for (Int32 f = 1; f <= NumFilas; ++f)
        if (TextUtil::SameTextLatin(buscado, TextUtil::Trim(Filas()[f - 1].Nombre))) {
            fila = f;
            return true;
        }
    return false;
}

// Case carries meaning here: 's' is body 1 and 'S' is body 7, so a letter must not be folded
// before the call. The letters 'k' and '?' share number 11 and end up as the same bit in a mask.
Int32 LetraAPlaneta(char letra) {
    switch (letra) {
    case 's': return 1;
    case 'd': return 2;
    case 'f': return 3;
    case 'g': return 4;
    case 'h': return 5;
    case 'j': return 6;
    case 'S': return 7;
    case 'F': return 8;
    case 'G': return 9;
    case 'J': return 10;
    case 'k':
    case '?': return 11;
    default: return 0;
    }
}

// The angles share numbers with the houses they open: "AS" and "I" are both 1, "IC" and "IV" both
// 4. The whole token has to match, so the order of entries does not matter and "I" cannot be taken
// for the start of "III". Lower case gives 0.
Int32 TokenACasa(std::string_view token) {
    static constexpr std::array<std::pair<std::string_view, Int32>, 16> kCasas = {{
        {"AS", 1},
        {"I", 1},
        {"II", 2},
        {"III", 3},
        {"IC", 4},
        {"IV", 4},
        {"V", 5},
        {"VI", 6},
        {"DS", 7},
        {"VII", 7},
        {"VIII", 8},
        {"IX", 9},
        {"MC", 10},
        {"X", 10},
        {"XI", 11},
        {"XII", 12},
    }};
    const std::string t = TextUtil::Trim(token);
    for (const auto& [nombre, casa] : kCasas)
        if (t == nombre) return casa;
    return 0;
}

// The second trim removes the space left before the parenthesis. Text that begins with a
// parenthesis gives an empty string, which TokenACasa maps to 0.
std::string QuitarNota(std::string_view texto) {
    std::string t = TextUtil::Trim(texto);
    const size_t p = t.find('(');
    if (p != std::string::npos) t = TextUtil::Trim(std::string_view(t).substr(0, p));
    return t;
}

// For "XI, II (dinero)" the items give 11 and 2, so the mask is 2048 + 4 = 2052. The note has to
// go before the lookup, since the token must match whole.
Int32 MascaraCasas(std::string_view lista) {
    Int32 mascara = 0;
    ParaCadaItem(lista,
                 [&](std::string_view item) { mascara |= Bit(TokenACasa(QuitarNota(item))); });
    return mascara;
}

// For "f, j" the bodies are 3 and 6, so the mask is 8 + 64 = 72. An item longer than one byte
// after trimming is ignored and not read by its first letter.
Int32 MascaraPlanetas(std::string_view lista) {
    Int32 mascara = 0;
    ParaCadaItem(lista, [&](std::string_view item) {
        const std::string t = TextUtil::Trim(item);
        if (t.size() == 1) mascara |= Bit(LetraAPlaneta(t[0]));
    });
    return mascara;
}

// Both masks are overwritten, not added to. For row 5 the houses "V, AS, IC" give 32 + 2 + 16 =
// 50, and with inclAVeces the "IX" adds 512, making 562.
void MascarasDeSugerencia(const TRectifDPSugerencia& sugerencia, bool inclAVeces,
                          Int32& mascaraCasas, Int32& mascaraPlanetas) {
    mascaraCasas = MascaraCasas(sugerencia.Casas);
    mascaraPlanetas = MascaraPlanetas(sugerencia.Planetas);
    if (inclAVeces) {
        mascaraCasas |= MascaraCasas(sugerencia.CasasAVeces);
        mascaraPlanetas |= MascaraPlanetas(sugerencia.PlanetasAVeces);
    }
}

}  // namespace RectificacionDPCatalogo
