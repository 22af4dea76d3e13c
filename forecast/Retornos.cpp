/*
 * Supplies the fixed rows that describe the seven returns and finds one by its body. De uses the
 * enum value as an index into Tabla, so the order of the rows must follow the order of TCuerpo.
 */
#include "Retornos.h"

namespace Retornos {

using E = TModoCarta;
namespace V = FormRetornoModelo;

// Built on the first call and shared afterwards. The rows hold references to the window
// descriptions, not copies, so those objects must outlive the table's use.
const std::array<TRetorno, Cantidad>& Tabla() {
    static const std::array<TRetorno, Cantidad> tabla = {{
        {TCuerpo::Venus, V::Venus, "mniHerramientasRetornoVenus", "TVenusReturnMainGlue",
         E::RetornoVenus, "Abra la pestaña Control de Sucesos para usar el Retorno de Venus."},
        {TCuerpo::Mercurio, V::Mercurio, "mniHerramientasRetornoMercurio", "TMercuryReturnMainGlue",
         E::RetornoMercurio,
         "Abra la pestaña Control de Sucesos para usar el Retorno de Mercurio."},
        {TCuerpo::Luna, V::Luna, "mniHerramientasRetornoLunar", "TLunarReturnMainGlue",
         E::RetornoLunar, "Abra la pestaña Control de Sucesos para usar el Retorno Lunar."},
        {TCuerpo::Jupiter, V::Jupiter, "mniHerramientasRetornoJupiter", "TJupiterReturnMainGlue",
         E::RetornoJupiter, "Abra la pestaña Control de Sucesos para usar el Retorno de Jupiter."},
        {TCuerpo::Saturno, V::Saturno, "mniHerramientasRetornoSaturno", "TSaturnReturnMainGlue",
         E::RetornoSaturno, "Abra la pestaña Control de Sucesos para usar el Retorno de Saturno."},
        {TCuerpo::Marte, V::Marte, "mniHerramientasRetornoMarte", "TMarsReturnMainGlue",
         E::RetornoMarte, "Abra la pestaña Control de Sucesos para usar el Retorno de Marte."},
        {TCuerpo::Nodo, V::Nodo, "mniHerramientasRetornoNodo", "TNodeReturnMainGlue",
         E::RetornoNodo, "Abra la pestaña Control de Sucesos para usar el Retorno del Nodo."},
    }};
    return tabla;
}

// TCuerpo::Luna has the value 2 and so reads the third row; moving a row without its enumerator
// would return another body's data.
const TRetorno& De(TCuerpo c) { return Tabla()[static_cast<std::size_t>(Indice(c))]; }

}  // namespace Retornos
