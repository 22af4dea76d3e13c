#include "Retornos.h"

namespace Retornos {

using E = TModosCarta;
namespace V = FormRetornoModelo;

const std::array<TRetorno, Cantidad>& Tabla() {
    static const std::array<TRetorno, Cantidad> tabla = {{
        {TCuerpo::Venus, V::Venus, "mniHerramientasRetornoVenus", "TVenusReturnMainGlue",
         &E::ModoRetornoVenus, "Abra la pestaña Control de Sucesos para usar el Retorno de Venus."},
        {TCuerpo::Mercurio, V::Mercurio, "mniHerramientasRetornoMercurio", "TMercuryReturnMainGlue",
         &E::ModoRetornoMercurio,
         "Abra la pestaña Control de Sucesos para usar el Retorno de Mercurio."},
        {TCuerpo::Luna, V::Luna, "mniHerramientasRetornoLunar", "TLunarReturnMainGlue",
         &E::ModoRetornoLunar, "Abra la pestaña Control de Sucesos para usar el Retorno Lunar."},
        {TCuerpo::Jupiter, V::Jupiter, "mniHerramientasRetornoJupiter", "TJupiterReturnMainGlue",
         &E::ModoRetornoJupiter,
         "Abra la pestaña Control de Sucesos para usar el Retorno de Jupiter."},
        {TCuerpo::Saturno, V::Saturno, "mniHerramientasRetornoSaturno", "TSaturnReturnMainGlue",
         &E::ModoRetornoSaturno,
         "Abra la pestaña Control de Sucesos para usar el Retorno de Saturno."},
        {TCuerpo::Marte, V::Marte, "mniHerramientasRetornoMarte", "TMarsReturnMainGlue",
         &E::ModoRetornoMarte, "Abra la pestaña Control de Sucesos para usar el Retorno de Marte."},
        {TCuerpo::Nodo, V::Nodo, "mniHerramientasRetornoNodo", "TNodeReturnMainGlue",
         &E::ModoRetornoNodo, "Abra la pestaña Control de Sucesos para usar el Retorno del Nodo."},
    }};
    return tabla;
}

const TRetorno& De(TCuerpo c) { return Tabla()[static_cast<std::size_t>(Indice(c))]; }

}  // namespace Retornos
