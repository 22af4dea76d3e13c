// The process-wide active and outer chart state.
#include "CalcAstrol.h"

#include <algorithm>
#include <cmath>

#include "CalcAstron.h"
#include "DateTimeRtl.h"

#include "CalcAstrolInterno.h"

namespace CalcAstrol {

using namespace Interno;

// ---- Active and outer chart state -----------------------------------------

void TEstadoCartas::Reiniciar() {
    // All six arrays get length N with default entries, so entries 1..12 can be read straight
    // after a reset. With CartaExternaValida false, CopiarCartaExterna leaves out the computed
    // fields of the blank record.
    PlanetasActivos.assign(N, RecPlaneta{});
    CasasActivas.assign(N, TCuspide{});
    CasasARActivas.assign(N, TCuspide{});
    PlanetasExternos.assign(N, RecPlaneta{});
    CasasExternas.assign(N, TCuspide{});
    CasasARExternas.assign(N, TCuspide{});
    CartaExterna = TCartaData{};
    CartaExternaValida = false;
    ModoRevSolar = false;
}

// The object is built on the first call and lives until the program ends, so callers may hold the
// reference. They all change the same state through it.
TEstadoCartas& Estado() {
    static TEstadoCartas estado;
    return estado;
}

// Takes only the arrays of carta, not its date, place or angles. Too few bodies reject the whole
// chart, cusps included; a short cusp array only leaves the active cusps of that circle as they
// were.
void FijarCartaActiva(const TCartaData& carta) {
    if (carta.Planetas.size() < N) return;
    TEstadoCartas& e = Estado();
    Copiar1a12(carta.Planetas, e.PlanetasActivos);
    if (carta.Casas.size() >= N) Copiar1a12(carta.Casas, e.CasasActivas);
    if (carta.CasasAR.size() >= N) Copiar1a12(carta.CasasAR, e.CasasARActivas);
}

namespace {

// The cast routine comes in as a pointer so that both kinds of cast share one rule for failure: an
// exception or fewer than N bodies gives false. On true, r.Planetas holds at least N entries.
bool CartaEnRegistroCon(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                        TModoDeltaT modoDeltaT, void (*calcular)(const TCartaData&, TCartaData&),
                        TCartaData& r) {
    r = TCartaData{};
    try {
        calcular(EntradaDeMomento(fechaUT.v, latitud, longitudEste, modoDeltaT.v), r);
    } catch (const std::exception&) {
        // The cast may have written part of r before it raised. With Planetas empty, the record is
        // refused by the length checks, for example in FijarCartaActiva and CopiarCartaConArrays.
        r.Planetas.clear();
        return false;
    }
    return r.Planetas.size() >= N;
}

// A failed cast leaves the arrays and clears Valida.
void CartaExternaFijaCon(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                         TModoDeltaT modoDeltaT, void (*calcular)(const TCartaData&, TCartaData&),
                         TCartaExternaFija& externa) {
    // The cast goes into a local record, so a failure halfway cannot leave externa with a mixture
    // of two charts.
    TCartaData r;
    const bool valida = CartaEnRegistroCon(fechaUT, latitud, longitudEste, modoDeltaT, calcular, r);
    // Extended before the outcome is looked at, so that even after a failed cast externa has
    // entries 1..12 in all three arrays.
    Asegurar13(externa.Planetas);
    Asegurar13(externa.Casas);
    Asegurar13(externa.CasasAR);
    if (!valida) {
        // externa.Carta keeps the record of an earlier cast here; the cleared flag is what stops
        // CopiarExternaDe from using its computed fields.
        externa.Valida = false;
        return;
    }
    Copiar1a12(r.Planetas, externa.Planetas);
    if (r.Casas.size() >= N) Copiar1a12(r.Casas, externa.Casas);
    if (r.CasasAR.size() >= N) Copiar1a12(r.CasasAR, externa.CasasAR);
    // Moving comes last because the copies above still read r.
    externa.Carta = std::move(r);
    externa.Valida = true;
}

void CartaExternaCon(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                     TModoDeltaT modoDeltaT, void (*calcular)(const TCartaData&, TCartaData&)) {
    // Starts from a copy of the current outer chart, so whatever the cast does not replace
    // survives when the copy is stored again. It is stored after a failure too, which carries the
    // cleared Valida into the shared state.
    TCartaExternaFija externa = CartaExternaActual();
    CartaExternaFijaCon(fechaUT, latitud, longitudEste, modoDeltaT, calcular, externa);
    FijarCartaExterna(externa);
}

}  // namespace

bool CalcularCartaEnRegistro(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                             TModoDeltaT modoDeltaT, TCartaData& carta) {
    return CartaEnRegistroCon(fechaUT, latitud, longitudEste, modoDeltaT, &CalcularCarta, carta);
}

void CalcularCartaExterna(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                          TModoDeltaT modoDeltaT) {
    CartaExternaCon(fechaUT, latitud, longitudEste, modoDeltaT, &CalcularCarta);
}

// Differs from CalcularCartaExterna only in the cast routine handed on; storing and failure follow
// the same rules.
void CalcularCartaExternaB(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                           TModoDeltaT modoDeltaT) {
    CartaExternaCon(fechaUT, latitud, longitudEste, modoDeltaT, &CalcularCartaB);
}

// The outer chart is cast with the radix's own ModoDeltaT, so both follow one mode. A radix with
// too few bodies leaves the active chart alone, but the outer one is still cast.
void FijarCartaActivaYExterna(const TCartaData& radix, TFechaUT fechaUT, TLatitud latitud,
                              TLongitudEste longitudEste) {
    FijarCartaActiva(radix);
    CalcularCartaExterna(fechaUT, latitud, longitudEste, TModoDeltaT(radix.ModoDeltaT));
}

namespace {

// Copies everything or nothing: one short array leaves carta untouched. The two angles are read
// from the cusps, so they are set even when valida is false; valida decides only about the
// computed fields.
void CopiarExternaDe(const InfoPlanetas& planetas, const InfoCasas& casas, const InfoCasas& casasAR,
                     const TCartaData& calculada, bool valida, TCartaData& carta) {
    if (planetas.size() < N || casas.size() < N || casasAR.size() < N) return;
    carta.Planetas = Nuevo13Con(planetas);
    carta.Casas = Nuevo13Con(casas);
    carta.CasasAR = Nuevo13Con(casasAR);
    carta.Ascendente = casas[ComunData::cAscendente].Longitud;
    carta.MedioCielo = casas[ComunData::cMedioCielo].Longitud;
    if (valida) CopiarCamposCalculados(calculada, carta);
}

}  // namespace

void CopiarCartaExterna(TCartaData& carta) {
    const TEstadoCartas& e = Estado();
    CopiarExternaDe(e.PlanetasExternos, e.CasasExternas, e.CasasARExternas, e.CartaExterna,
                    e.CartaExternaValida, carta);
}

// Returns a copy by value. Changes to it reach the shared state only through FijarCartaExterna.
TCartaExternaFija CartaExternaActual() {
    const TEstadoCartas& e = Estado();
    // The values are matched by position, so this order must follow the members of
    // TCartaExternaFija.
    return {e.PlanetasExternos, e.CasasExternas, e.CasasARExternas, e.CartaExterna,
            e.CartaExternaValida};
}

// Works from the caller's own outer chart and does not read the shared state.
void CopiarCartaExterna(const TCartaExternaFija& externa, TCartaData& carta) {
    CopiarExternaDe(externa.Planetas, externa.Casas, externa.CasasAR, externa.Carta, externa.Valida,
                    carta);
}

void CalcularCartaExternaFijaB(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                               TModoDeltaT modoDeltaT, TCartaExternaFija& externa) {
    CartaExternaFijaCon(fechaUT, latitud, longitudEste, modoDeltaT, &CalcularCartaB, externa);
}

// Each array is judged by itself, and a short one leaves its counterpart in externa. Carta and
// Valida are not touched, so a caller whose arrays no longer match Carta must clear Valida, as
// PrepararRetorno does.
void FijarCartaExternaDesdeArrays(const TCartaData& carta, const InfoCasas& casas,
                                  const InfoCasas& casasAR, TCartaExternaFija& externa) {
    Asegurar13(externa.Planetas);
    Asegurar13(externa.Casas);
    Asegurar13(externa.CasasAR);
    if (carta.Planetas.size() >= N) Copiar1a12(carta.Planetas, externa.Planetas);
    if (casas.size() >= N) Copiar1a12(casas, externa.Casas);
    if (casasAR.size() >= N) Copiar1a12(casasAR, externa.CasasAR);
}

void FijarCartaExterna(const TCartaExternaFija& externa) {
    TEstadoCartas& e = Estado();
    e.PlanetasExternos = externa.Planetas;
    e.CasasExternas = externa.Casas;
    e.CasasARExternas = externa.CasasAR;
    // externa may arrive with short arrays. Asegurar13 only lengthens, so a longer array keeps its
    // extra entries.
    Asegurar13(e.PlanetasExternos);
    Asegurar13(e.CasasExternas);
    Asegurar13(e.CasasARExternas);
    e.CartaExterna = externa.Carta;
    e.CartaExternaValida = externa.Valida;
}

void FijarCartaExternaDesdeArrays(const TCartaData& carta, const InfoCasas& casas,
                                  const InfoCasas& casasAR) {
    // Read, change and store: the outer record and its validity flag pass through unchanged.
    TCartaExternaFija externa = CartaExternaActual();
    FijarCartaExternaDesdeArrays(carta, casas, casasAR, externa);
    FijarCartaExterna(externa);
}

namespace {

// The computed fields, the moment and the place of origen, when destino is
// another chart.
void CopiarCalculoYLugar(const TCartaData& origen, TCartaData& destino) {
    if (&destino != &origen) {
        CopiarCamposCalculados(origen, destino);
        // Zona is not assigned here; PrepararRetorno and ArmarCartaRetorno set it after this call.
        destino.FechaHoraUT = origen.FechaHoraUT;
        destino.Latitud = origen.Latitud;
        destino.Longitud = origen.Longitud;
    }
}

// The cusps handed to a return: kept as the outer chart's and set in destino
// (they may be destino's own array).
void TomarCasasDeRetorno(const InfoCasas& dadas, InfoCasas& externas, InfoCasas& destino) {
    if (dadas.size() < N) return;
    // Finished before anything is written, since dadas may refer to destino itself. It also gives
    // destino exactly 13 entries with a blank entry 0.
    InfoCasas copia = Nuevo13Con(dadas);
    Copiar1a12(dadas, externas);
    destino = std::move(copia);
}

}  // namespace

void CopiarCartaConArrays(TCartaData& destino, const TCartaData& origen) {
    if (origen.Planetas.size() < N) return;
    // A short cusp array of origen leaves destino's own (extended to 13).
    InfoPlanetas p = Nuevo13Con(origen.Planetas);
    const bool conCasas = origen.Casas.size() >= N;
    InfoCasas c = Nuevo13Con(conCasas ? origen.Casas : destino.Casas);
    InfoCasas a = Nuevo13Con(origen.CasasAR.size() >= N ? origen.CasasAR : destino.CasasAR);
    // The angles follow the cusps: when destino keeps its own cusps, this step leaves its angles
    // too.
    if (conCasas) {
        destino.Ascendente = origen.Casas[ComunData::cAscendente].Longitud;
        destino.MedioCielo = origen.Casas[ComunData::cMedioCielo].Longitud;
    }
    CopiarCalculoYLugar(origen, destino);
    // The new arrays go in last, so origen stays readable up to here even when it is the same
    // record as destino.
    destino.Planetas = std::move(p);
    destino.Casas = std::move(c);
    destino.CasasAR = std::move(a);
}

void PrepararRetorno(TCartaData& destino, const TCartaData& origen, const InfoCasas& casas,
                     const InfoCasas& casasAR, TFechaUT fechaUT, TZona zona,
                     TCartaExternaFija& externa) {
    // The arrays written next no longer belong to the record in externa.Carta, so its computed
    // fields must not be used.
    externa.Valida = false;
    // The given cusps go only to externa, while destino takes those of origen. This step comes
    // first so that cusps referring to destino's arrays are read before destino changes.
    FijarCartaExternaDesdeArrays(origen, casas, casasAR, externa);
    CopiarCartaConArrays(destino, origen);
    // Set after the copy, which writes origen's moment into destino. Both fields are set even if
    // origen was too short to be copied.
    destino.FechaHoraUT = fechaUT.v;
    destino.Zona = zona.v;
}

void PrepararRetorno(TCartaData& destino, const TCartaData& origen, const InfoCasas& casas,
                     const InfoCasas& casasAR, TFechaUT fechaUT, TZona zona) {
    TCartaExternaFija externa = CartaExternaActual();
    PrepararRetorno(destino, origen, casas, casasAR, fechaUT, zona, externa);
    FijarCartaExterna(externa);
}

// Unlike PrepararRetorno, this puts the given cusps into destino as well as into the outer chart,
// and destino keeps the moment of origen.
void ArmarCartaRetorno(TCartaData& destino, const TCartaData& origen, const InfoCasas& casas,
                       const InfoCasas& casasAR, TZona zona) {
    TEstadoCartas& e = Estado();
    // The outer chart is rebuilt from the return's arrays.
    e.CartaExternaValida = false;
    if (origen.Planetas.size() >= N) {
        Copiar1a12(origen.Planetas, e.PlanetasExternos);
        // When both are one record the bodies are already in place; the length is at least N here,
        // so the resize can only cut entries after 12.
        if (&destino != &origen)
            destino.Planetas = Nuevo13Con(origen.Planetas);
        else
            destino.Planetas.resize(N);
    }
    // The given cusps may be destino's own arrays.
    TomarCasasDeRetorno(casas, e.CasasExternas, destino.Casas);
    TomarCasasDeRetorno(casasAR, e.CasasARExternas, destino.CasasAR);
    // The angles from the new cusps.
    if (destino.Casas.size() >= 2)
        destino.Ascendente = destino.Casas[ComunData::cAscendente].Longitud;
    // A short casas leaves destino.Casas at whatever length it had, so each angle is read only if
    // its entry exists.
    if (destino.Casas.size() >= 11)
        destino.MedioCielo = destino.Casas[ComunData::cMedioCielo].Longitud;
    // Time and place fields of the source, in the return's zone.
    CopiarCalculoYLugar(origen, destino);
    destino.Zona = zona.v;
    // The outer circles keep the finished length.
    Asegurar13(e.CasasExternas);
    // Needed when the given cusps were short, because TomarCasasDeRetorno then returns before
    // Copiar1a12 can extend the array.
    Asegurar13(e.CasasARExternas);
}

Extended PosicionKVL(const InfoCasas& casasAR, int cuadrante, Extended desplazamiento) {
    constexpr Extended kInvalido = 1e10L;
    if (cuadrante < 1 || cuadrante > 4 || !ComunData::EsNumeroValido(desplazamiento) ||
        casasAR.size() < N)
        return kInvalido;
    // An offset outside the quadrant is held at its edge: 95 counts as 90 and -5 as 0.
    const Extended p = std::clamp<Extended>(desplazamiento, 0, 90);
    const Extended mc = casasAR[ComunData::cMedioCielo].Longitud;
    const Extended asc = casasAR[ComunData::cAscendente].Longitud;
    if (!ComunData::EsNumeroValido(mc) || !ComunData::EsNumeroValido(asc)) return kInvalido;
    // Quadrants 1 and 4 are measured from the midheaven, 2 and 3 from the ascendant. With mc 350,
    // asc 80 and p 30 the results are 20, 50, 110 and 320; the first is 380 brought back into the
    // circle.
    switch (cuadrante) {
    case 1: return CalcAstron::Normalizar360(mc + p);
    case 2: return CalcAstron::Normalizar360(asc - p);
    case 3: return CalcAstron::Normalizar360(asc + p);
    default: return CalcAstron::Normalizar360(mc - p);
    }
}

void ConvertirCartaKVL(const TCartaData& origen, TCartaData& destino) {
    const InfoCasas fuente = origen.CasasAR;  // origen may be destino
    if (&destino != &origen) destino = origen;
    // Row q - 1 names the cusps at 30 and 60 degrees of quadrant q. With the midheaven at 350,
    // cusp 11 falls at 20 and cusp 12 at 50. The angles themselves are not in the table and keep
    // their values.
    static constexpr int kPares[4][2] = {{11, 12}, {3, 2}, {5, 6}, {9, 8}};
    for (int q = 1; q <= 4; ++q) {
        for (int k = 0; k < 2; ++k) {
            const Extended v = PosicionKVL(fuente, q, k == 0 ? 30 : 60);
            // A real position comes back only when fuente has at least N entries, and
            // destino.CasasAR has the same length, so the index is in range.
            if (ComunData::EsNumeroValido(v))
                destino.CasasAR[kPares[q - 1][k]].Longitud = static_cast<Single>(v);
        }
    }
    for (int i = 1; i < static_cast<int>(destino.Planetas.size()); ++i) {
        RecPlaneta& p = destino.Planetas[i];
        // The quadrant and offset of the body stay as they are; only its place on the circle is
        // derived again. Quadrant 3 with offset 12.5 and the ascendant at 80 gives 92.5.
        const Extended v = PosicionKVL(fuente, p.Cuadrante, p.PosicionCuadrante);
        if (ComunData::EsNumeroValido(v)) p.PosicionAscensional = v;
    }
}

}  // namespace CalcAstrol
