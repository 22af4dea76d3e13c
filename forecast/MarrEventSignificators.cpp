/*
 * Turns a free event title into a catalogue row number, and a row number into its house and planet
 * masks. A title goes through the catalogue's names first and reaches the keyword rules when both
 * name lookups fail; the resulting row can then be handed to the mask function. Row 0 means that
 * nothing matched.
 */
#include "MarrEventSignificators.h"

#include <initializer_list>
#include <string>

#include "RectificacionDPCatalogo.h"
#include "TextUtil.h"

namespace MarrEventSignificators {

namespace {

bool ContieneAlguna(std::string_view texto, std::initializer_list<std::string_view> palabras) {
    for (const std::string_view p : palabras)
        if (Contiene(texto, p)) return true;
    return false;
}

// Row of the first keyword rule that holds, 0 when none does. The order
// matters: "PADRE" before "MADRE", the birth rules before everything else.
Int32 FilaPorPalabras(std::string_view u) {
    const bool nacimiento = Contiene(u, "NACIMIENTO");
    const bool muerte = ContieneAlguna(u, {"MUERTE", "FALLEC"});
    // The grandchild is tested again inside the rule, so a title holding both HIJA and NIETA gives
    // 6, not 4.
    if (nacimiento && ContieneAlguna(u, {"HIJA", "NIETA"})) return Contiene(u, "NIETA") ? 6 : 4;
    if (nacimiento && ContieneAlguna(u, {"HIJO", "NIETO"})) return Contiene(u, "NIETO") ? 5 : 3;
    if (nacimiento && Contiene(u, "HERMANA")) return 2;
    if (nacimiento && Contiene(u, "HERMANO")) return 1;
    if (muerte && Contiene(u, "PADRE")) return 11;
    if (muerte && Contiene(u, "MADRE")) return 12;
    if (Contiene(u, "ASESIN")) return 20;
    // SUICID without NATIV falls through to the rules below.
    if (Contiene(u, "SUICID") && Contiene(u, "NATIV")) return 20;
    if (ContieneAlguna(u, {"DIVORCIO", "SEPARAC"})) return 10;
    if (ContieneAlguna(u, {"MATRIMONIO", "BODA", "COMPROMISO"})) return 7;
    // Ahead of the work rule, so "ENTREVISTA DE TRABAJO" gives 26, not 22.
    if (Contiene(u, "ENTREVISTA")) return 26;
    if (ContieneAlguna(u, {"ARRIBO", "CANADA", "INMIG", "PASAPORT", "VISA", "TRANSCEAN"}))
        return 25;
    if (ContieneAlguna(u, {"EMPLEO", "TRABAJO", "EB2", "LGS", "PAQUETE", "ARC"})) return 22;
    if (ContieneAlguna(u, {"MUDANZA", "DOMICILIO"})) return 39;
    // The narrower travel rule must come first: "VIAJE DE NEGOCIOS" gives 27, while a plain
    // "VIAJE" gives 26.
    if (Contiene(u, "VIAJE") && ContieneAlguna(u, {"NEG", "MAL"})) return 27;
    if (Contiene(u, "VIAJE")) return 26;
    return 0;
}

}  // namespace

void MascarasDeEvento(Int32 fila, bool inclAVeces, Int32& mascaraCasas, Int32& mascaraPlanetas) {
    RectificacionDPCatalogo::MascarasDeSugerencia(RectificacionDPCatalogo::Sugerencia(fila),
                                                  inclAVeces, mascaraCasas, mascaraPlanetas);
}

bool Contiene(std::string_view texto, std::string_view palabra) {
    return texto.find(palabra) != std::string_view::npos;
}

bool MapearEvento(std::string_view texto, Int32& fila) {
    fila = 0;
    const std::string u = TextUtil::UpperCaseLatin(TextUtil::Trim(texto));
    if (u.empty()) return false;
    if (RectificacionDPCatalogo::BuscarPorNombre(texto, fila)) return true;
    // Finds catalogue names that end in a full stop when the title was typed without it.
    if (RectificacionDPCatalogo::BuscarPorNombre(std::string(texto) + ".", fila)) return true;
    // Overwrites whatever the failed lookups left in fila.
    fila = FilaPorPalabras(u);
    return fila != 0;
}

}  // namespace MarrEventSignificators
