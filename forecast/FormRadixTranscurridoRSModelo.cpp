/*
 * Computes, compares, sorts and words the pairs that the dialog shows. Calcular is the entry: it
 * checks the birth data, obtains the return chart, directs the natal chart to the return's ARMC,
 * and passes both sets of positions to CalcularPares, whose result it sorts by difference.
 * Ordenar, Filas and TextoResultado then work on that vector alone, so a new order or a redraw
 * needs no new calculation. Body numbers start at 1 throughout, and slot 0 of the planet arrays is
 * not read.
 */
#include "FormRadixTranscurridoRSModelo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "NumText.h"

namespace FormRadixTranscurridoRS {

namespace {
const std::array<const char*, 12> kNombres = {"Sol",     "Luna",    "Mercurio", "Venus",
                                              "Marte",   "Jupiter", "Saturno",  "Urano",
                                              "Neptuno", "Pluton",  "Nodo",     "Fortuna"};

// a comes before b in column c.
bool Antes(const TParTranspuestoRS& a, const TParTranspuestoRS& b, int c) {
    // string_view makes the names compare as text; bare char pointers would compare addresses.
    // Ascending order is thus alphabetical, with "Fortuna" before "Sol", and not by body number.
    // Any column other than 0 to 2 sorts by the orb flag, "No" first.
    switch (c) {
    case 0: return std::string_view(NombreCuerpo(a.Transpuesto)) < NombreCuerpo(b.Transpuesto);
    case 1: return std::string_view(NombreCuerpo(a.PlanetaRS)) < NombreCuerpo(b.PlanetaRS);
    case 2: return a.Diferencia < b.Diferencia;
    default: return !a.DentroDeOrbe && b.DentroDeOrbe;
    }
}
}  // namespace

const char* NombreCuerpo(Int32 cuerpo) {
    return cuerpo >= 1 && cuerpo <= 12 ? kNombres[cuerpo - 1] : "";
}

// Takes the shorter way round the circle: 350 and 10 differ by 340, which becomes 20. A difference
// that is not finite is returned as it is, and then fails the comparison with a finite orb.
Extended DistanciaAscensional(Extended a, Extended b) {
    Extended d = std::fabs(b - a);
    if (!std::isfinite(d)) return d;
    d = std::fmod(d, 360.0L);
    if (d > 180) d = 360 - d;
    return d;
}

TArrParTranspuestoRS CalcularPares(const InfoPlanetas& transpuestos, const InfoPlanetas& rs,
                                   Extended orbe) {
    TArrParTranspuestoRS r;
    for (Int32 i = 1; i <= 12; ++i)
        for (Int32 j = 1; j <= 12; ++j) {
            // Index 12 needs 13 slots; with shorter arrays the pairs lacking a body are left out,
            // so the result can hold fewer than 144.
            if (i >= static_cast<Int32>(transpuestos.size()) || j >= static_cast<Int32>(rs.size()))
                continue;
            TParTranspuestoRS p;
            p.Transpuesto = i;
            p.PlanetaRS = j;
            p.Diferencia = DistanciaAscensional(transpuestos[i].PosicionAscensional,
                                                rs[j].PosicionAscensional);
            // The limit is inclusive: a difference of exactly 1 is inside an orb of 1.
            p.DentroDeOrbe = p.Diferencia <= orbe;
            r.push_back(p);
        }
    return r;
}

void Ordenar(TArrParTranspuestoRS& pares, int columna, bool ascendente) {
    // Descending order swaps the arguments instead of reversing the sorted vector, which would
    // also reverse ties.
    if (ascendente)
        std::stable_sort(pares.begin(), pares.end(),
                         [columna](const auto& a, const auto& b) { return Antes(a, b, columna); });
    else
        std::stable_sort(pares.begin(), pares.end(),
                         [columna](const auto& a, const auto& b) { return Antes(b, a, columna); });
}

std::vector<std::vector<std::string>> Filas(const TArrParTranspuestoRS& pares) {
    std::vector<std::vector<std::string>> f;
    for (const auto& p : pares)
        f.push_back({NombreCuerpo(p.Transpuesto), NombreCuerpo(p.PlanetaRS),
                     NumText::FormatScreen(static_cast<double>(p.Diferencia), 2),
                     p.DentroDeOrbe ? "Si" : "No"});
    return f;
}

std::string TextoResultado(const TArrParTranspuestoRS& pares, Extended orbe) {
    const auto n =
        std::count_if(pares.begin(), pares.end(), [](const auto& p) { return p.DentroDeOrbe; });
    return std::to_string(n) + " de " + std::to_string(pares.size()) +
           " pares dentro del orbe de " + NumText::FormatScreen(static_cast<double>(orbe), 1) +
           " grados.";
}

RevSolarGeo::TDatosNatalesRetorno DatosNatales(const TCartaData& natal) {
    RevSolarGeo::TDatosNatalesRetorno d;
    d.Valido = true;
    d.MomentoUT = natal.FechaHoraUT;
    d.TieneLugar = true;
    d.Latitud = natal.Latitud;
    d.Longitud = natal.Longitud;
    d.UsarHoraLocal = true;
    d.MomentoLocal = natal.FechaLocal + natal.HoraLocal;
    d.ZonaHoras = natal.Zona;
    // Slot 1 is the Sun, so two slots are the least that can supply it; otherwise TieneSolNatal is
    // not set here.
    if (natal.Planetas.size() >= 2) {
        d.TieneSolNatal = true;
        d.SolNatal = natal.Planetas[1].Longitud;
    }
    return d;
}

// From the initial -1, presses on 2, 2 and 0 give 2 ascending, 2 descending and 0 ascending.
void TOrden::Pulsar(int columna) {
    if (columna == Columna) {
        Ascendente = !Ascendente;
    } else {
        Columna = columna;
        Ascendente = true;
    }
}

std::string Calcular(const TPersona& persona, const TCartaData& natal, int anio, double latitud,
                     double longitudOeste, Extended orbe, bool polich,
                     TArrParTranspuestoRS& pares) {
    if (!AgeFile::PersonaTieneFechaHora(persona)) return TextoSinFecha;
    double momento = 0;
    InfoCasas cus, ar;
    TCartaData rs;
    // Stored longitudes are west positive and this call takes the opposite sign: 58.4 west is
    // passed as -58.4.
    RevSolarGeo::CalcularRevolucionSolar(persona, anio, momento, cus, ar, DatosNatales(natal),
                                         latitud, -longitudOeste, nullptr, polich, rs);
    // A zero moment or fewer than 13 slots counts as no return. Both early exits leave the
    // caller's pares untouched.
    if (momento == 0 || rs.Planetas.size() < 13) return TextoSinRetorno;
    Extended arco = 0;
    InfoCasas casasAR, casas;
    InfoPlanetas dirigidos;
    // Of the results, the directed planets go on to the pairing; the arc and the house cusps are
    // not used further.
    CalcAstrol::CalcularDireccionPorArco(
        natal.Planetas, natal.Casas, natal.CasasAR, arco, casasAR, casas, dirigidos,
        CalcAstrol::TLatitud(natal.Latitud), CalcAstrol::TOblicuidad(natal.Oblicuidad),
        CalcAstrol::TArmcRadix(natal.ARMC), CalcAstrol::TArmcDestino(rs.ARMC));
    pares = CalcularPares(dirigidos, rs.Planetas, orbe);
    Ordenar(pares, 2, true);
    return {};
}

}  // namespace FormRadixTranscurridoRS
