/*
 * Writes a chart out as plain text for an AI assistant: lessons and instructions first, then the
 * chart's positions, aspects, houses and rulerships. Construir loads the lessons and passes them
 * to ConstruirConLecciones, which builds each data section in a buffer and appends it to the
 * output. Bodies are numbered from 1, and the number of bodies the chart holds limits the data
 * sections.
 */
#include "AsistenteIAPrompt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AsistenteIAContenido.h"
#include "AsistenteOstrelData.h"
#include "CalcAstrol.h"
#include "NumText.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

namespace AsistenteIAPrompt {

namespace {

constexpr const char* Instrucciones =
    "Instrucciones: interpreta usando UNICAMENTE los principios de las lecciones del Sistema "
    "Ostrel de arriba "
    "-- no uses conocimiento general de astrologia ajeno a ellas. Cuando la combinacion exacta que "
    "se te pide "
    "(por ejemplo un aspecto especifico entre dos planetas) no este escrita de forma literal en "
    "las lecciones, "
    "sintetiza combinando los principios de cada elemento involucrado (el planeta, el signo, la "
    "casa, el tipo "
    "de aspecto) tal como los describen las lecciones, y aclara en la respuesta en que leccion(es) "
    "o "
    "principio(s) te basaste para cada parte.";

// The sign is dropped, so an orb reads the same on either side of the exact aspect.
std::string GMS(double valor) {
    Int32 g = 0, m = 0, s = 0;
    SucesosCalc::SepararGMS(std::fabs(valor), g, m, s);
    return NumText::FormatInt(g, 2) + "° " + NumText::FormatInt(m, 2) + "' " +
           NumText::FormatInt(s, 2) + "\"";
}

// Body numbers start at 1 and the name table at 0; the caller must pass 1..12.
std::string Planeta(int i) { return AsistenteOstrelData::NombresPlanetas[i - 1]; }

// Type 0 is a body, and any other type is read as a house cusp.
std::string Extremo(Byte tipo, Byte indice) {
    return tipo == 0 ? Planeta(indice) : "Cuspide " + std::to_string(indice);
}

void Linea(std::string& o, std::string_view l) {
    o += l;
    o += "\r\n";
}

}  // namespace

std::string TextoPosicion(Extended lon) {
    Extended n = ComunData::NormalizarGrados(lon);
    if (n >= 360) n = 0;  // an exact 0 is the start of Aries, not the end of Pisces
    // Each sign spans 30 degrees: 45.5 / 30 cuts to 1, Tauro, and leaves 15.5 degrees within it.
    Integer signo = static_cast<Integer>(n / 30);
    signo = std::clamp<Integer>(signo, 0, 11);
    return GMS(static_cast<double>(n - 30 * signo)) + " " +
           AsistenteOstrelData::NombresSignos[signo];
}

std::string ConstruirConLecciones(const TCartaData& carta, std::string_view nombre,
                                  std::string_view lecciones) {
    // Slot 0 holds no body, so 13 entries mean 12 bodies. An empty list gives -1, which skips the
    // loops below.
    const int cuerpos = std::min<int>(12, static_cast<int>(carta.Planetas.size()) - 1);
    // Aspects and houses are worked out with the default orbs, not with orbs taken from the chart.
    TTablasOrbes orbes;
    ComunData::OrbesPorDefecto(orbes);

    std::string o;
    Linea(o, "=== LECCIONES DEL SISTEMA Ostrel ===");
    Linea(o, lecciones);
    Linea(o, "");
    Linea(o, "=== INSTRUCCIONES ===");
    Linea(o, Instrucciones);
    Linea(o, "");
    Linea(o, "=== DATOS DE LA CARTA: " + std::string(nombre) + " ===");
    Linea(o, "");

    std::string b;
    Linea(b, "PASSWORD ASTROLOGICO (Sol, Luna y Mercurio en los 2 marcos):");
    // The three bodies are printed together or not at all; a shorter list leaves the heading
    // alone.
    if (cuerpos >= 3) {
        const char* etiquetas[] = {"  Sol       -- Ecliptico: ", "  Luna      -- Ecliptico: ",
                                   "  Mercurio  -- Ecliptico: "};
        for (int i = 1; i <= 3; ++i)
            Linea(b,
                  etiquetas[i - 1] + TextoPosicion(carta.Planetas[i].Longitud) +
                      "  |  Ascensional: " + TextoPosicion(carta.Planetas[i].PosicionAscensional));
    }
    // The buffer already ends in a line break, so the one added here leaves a blank line between
    // sections.
    Linea(o, b);

    b.clear();
    Linea(b, "VECTORES (aspectos eclipticos de la carta):");
    TVectores vectores;
    if (cuerpos > 0)
        CalcAstrol::CalcularVectores(carta.Planetas, carta.Casas, carta.CasasAR, orbes, vectores);
    bool alguno = false;
    for (const auto& v : vectores) {
        // The calculator counts a missing body as one at 0 degrees.
        if (v.Marco != 0 || (v.TipoA == 0 && v.IndiceA > cuerpos) ||
            (v.TipoB == 0 && v.IndiceB > cuerpos))
            continue;
        // Set only for a vector that is printed, so the "sin vectores" line also appears when the
        // filter has dropped them all.
        alguno = true;
        Linea(b, "  " + Extremo(v.TipoA, v.IndiceA) + " " +
                     TextUtil::LowerCase(ComunData::NombreAspecto(v.Aspecto)) + " " +
                     Extremo(v.TipoB, v.IndiceB) + " (orbe " + GMS(v.Desviacion) + ")");
    }
    if (!alguno) Linea(b, "  (sin vectores dentro de tolerancia)");
    Linea(o, b);

    // Indexed by body number, with 0 for no house. The next section fills it and the one on
    // occupancy reads it, so their order matters.
    std::vector<Integer> casaDe(13, 0);
    b.clear();
    Linea(b, "PLANETAS EN CASAS:");
    for (int i = 1; i <= cuerpos; ++i) {
        casaDe[i] = CalcAstrol::CasaDePunto(carta.Casas, orbes, false, carta.Planetas[i].Longitud);
        Linea(b, "  " + Planeta(i) + " -- Casa " + std::to_string(casaDe[i]));
    }
    Linea(o, b);

    b.clear();
    Linea(b, "OCUPANCIAS (que planetas caen en cada casa):");
    for (int c = 1; c <= 12; ++c) {
        std::string lista;
        for (int i = 1; i <= cuerpos; ++i)
            if (casaDe[i] == c) lista += (lista.empty() ? "" : ", ") + Planeta(i);
        Linea(b, "  Casa " + std::to_string(c) + " -- " + (lista.empty() ? "---" : lista));
    }
    Linea(o, b);

    b.clear();
    Linea(b, "REGENCIAS (que casas rige cada planeta):");
    for (int i = 1; i <= cuerpos; ++i) {
        std::string texto;
        CalcAstrol::TextoCasasRegidas(i, carta.Casas, texto);
        Linea(b, "  " + Planeta(i) + " -- rige Casa(s) " + texto);
    }
    Linea(o, b);
    return o;
}

// The lessons are loaded on every call, so an edited file shows in the next prompt.
std::string Construir(const TCartaData& carta, std::string_view nombre) {
    return ConstruirConLecciones(carta, nombre, AsistenteIAContenido::CargarLecciones());
}

}  // namespace AsistenteIAPrompt
