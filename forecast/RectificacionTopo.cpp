/*
 * Measures how far twelve bodies have moved, in mundane position, between birth and chosen life
 * events, and turns agreement among the events into a suggested ARMC. Calcular leads the work: it
 * finds the place of an event, converts local time to UT, obtains a row through the CalcularFila
 * callback and hands the collected rows to CalcularRectificacion. TablaResultado and
 * TextoResultado then render the outcome. Nothing is kept between calls. Rows are indexed by body
 * from 1 to 12, while Puntos starts at 0, so body p sits at Puntos[p - 1].
 */
#include "RectificacionTopo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "PrediccionVentanaTA.h"
#include "RevSolarGeo.h"
#include "SucesosCalc.h"

namespace RectificacionTopo {

namespace {

// The format must consume exactly one double; text beyond 127 characters is cut.
std::string Formato(const char* f, double v) {
    char b[128];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

}  // namespace

Extended Diferencia(Extended a, Extended b) { return a - b; }

void CalcularRectificacion(const TFilaTopo& Natales, const std::vector<TFilaTopo>& Eventos,
                           TResultadoRectificacionTopo& Resultado, Extended ARMCProvisoria,
                           Extended Tolerancia) {
    // The lists below are filled with push_back, so a reused Resultado must first lose its old
    // corrections.
    Resultado = TResultadoRectificacionTopo{};
    for (int p = 1; p <= 12; ++p) {
        TRectificacionPunto& punto = Resultado.Puntos[p - 1];
        punto.Planeta = p;
        for (const TFilaTopo& fila : Eventos)
            punto.Correcciones.push_back(Diferencia(fila[p], Natales[p]));
        // With no events the iterators below would equal end() and could not be dereferenced.
        if (punto.Correcciones.empty()) continue;
        const auto [mn, mx] =
            std::minmax_element(punto.Correcciones.begin(), punto.Correcciones.end());
        Extended suma = 0;
        for (Extended c : punto.Correcciones) suma += c;
        // The spread decides, limit included. With a tolerance of 0.5, corrections 1.2, 1.4 and
        // 1.6 spread 0.4 and give the mean 1.4; 1.2 and 1.8 spread 0.6 and are refused.
        punto.Consistente = *mx - *mn <= Tolerancia;
        if (!punto.Consistente) continue;
        punto.CorreccionMedia = suma / static_cast<Extended>(punto.Correcciones.size());
        // The first consistent body in order 1 to 12 fixes the overall correction. Later ones
        // still receive their own mean but do not alter it.
        if (!Resultado.Encontrada) {
            Resultado.Encontrada = true;
            Resultado.Correccion = punto.CorreccionMedia;
            Resultado.ARMCCorregida =
                CalcAstron::Normalizar360(ARMCProvisoria + Resultado.Correccion);
        }
    }
}

Extended ARMCProvisoria(const TCartaData& Carta) {
    // Slot 10 is read, so at least 11 entries are needed; a shorter list falls back to the stored
    // ARMC.
    if (Carta.CasasAR.size() >= 11) return Carta.CasasAR[10].Longitud;
    return Carta.ARMC;
}

std::string TextoARMCProvisoria(Extended Armc) {
    return Formato("ARMC provisoria: %.4f grados", static_cast<double>(Armc));
}

TFilaTopo ValoresDeCarta(const TCartaData& Carta) {
    TFilaTopo r{};
    if (Carta.Planetas.size() < 13) return r;
    for (int n = 1; n <= 12; ++n) r[n] = Carta.Planetas[n].PosicionCuadrante;
    return r;
}

std::vector<int> SucesosListables(const TPersona& Persona) {
    std::vector<int> r;
    for (std::size_t i = 0; i < Persona.Eventos.size(); ++i) {
        const TPersonaEvent& e = Persona.Eventos[i];
        // Keeps positions in the full event list, which is how Calcular reads Elegidos; positions
        // in the filtered list would pick other events.
        if (e.TipoLugar == 1 && e.Version == 1 && e.LocID > 0) r.push_back(static_cast<int>(i));
    }
    return r;
}

double MomentoUTDeSuceso(const TPersonaEvent& Evento, const TAgeLocation& Lugar) {
    int anio = 0, mes = 0, dia = 0;
    DateTimeRtl::DecodeDate(Evento.FechaHora, anio, mes, dia);
    bool esLMT = false;
    // Stored longitudes are west positive; the zone rule takes them so.
    const double zona =
        SucesosCalc::ZonaAutomatica(anio, esLMT, Lugar.Zona, Lugar.Longitud, Lugar.Zona);
    // The zone is subtracted to reach UT: with zona = 2, a local 12:00 becomes 10:00.
    return HistoricoTime::SumarHoras(-zona, Evento.FechaHora);
}

bool FilaTopo(TFilaTopo& Fila, double MomentoUT, double Latitud, double LongitudEste,
              double ModoDeltaT) {
    Fila.fill(0);
    TCartaData c;
    if (!CalcAstrol::CalcularCartaEnRegistro(
            CalcAstrol::TFechaUT(MomentoUT), CalcAstrol::TLatitud(Latitud),
            CalcAstrol::TLongitudEste(LongitudEste), CalcAstrol::TModoDeltaT(ModoDeltaT), c))
        return false;
    for (int n = 1; n <= 12; ++n) {
        // A NaN would make the spread comparison meaningless, so one bad body rejects the whole
        // row. Bodies already copied stay in Fila, which is therefore usable only after true.
        if (!std::isfinite(static_cast<double>(c.Planetas[n].PosicionCuadrante))) return false;
        Fila[n] = c.Planetas[n].PosicionCuadrante;
    }
    return true;
}

// On false, Resultado is left as the caller passed it and SucesosCalculados is 0; on true, Mensaje
// is not touched.
bool Calcular(const TCartaData& CartaNatal, const TPersona& Persona,
              const TAgeLocationList& Lugares, const std::vector<int>& Elegidos,
              const TCalcularFilaTopo& CalcularFila, TResultadoRectificacionTopo& Resultado,
              int& SucesosCalculados, std::string& Mensaje) {
    SucesosCalculados = 0;
    if (CartaNatal.Planetas.size() < 13) {
        Mensaje = "La carta activa no tiene planetas calculados.";
        return false;
    }
    const double modo = CartaNatal.ModoDeltaT == 0 ? 1.0 : CartaNatal.ModoDeltaT;
    std::vector<TFilaTopo> filas;
    for (int i : Elegidos) {
        // A bad index, an unknown place or a failed chart drops that event without stopping the
        // rest.
        if (i < 0 || i >= static_cast<int>(Persona.Eventos.size())) continue;
        const TPersonaEvent& e = Persona.Eventos[i];
        TAgeLocation lugar;
        if (!AgeFile::BuscarLugarPorId(&Lugares, e.LocID, lugar)) continue;
        const double ut = RevSolarGeo::AContinuo(MomentoUTDeSuceso(e, lugar));
        TFilaTopo fila{};
        // Stored longitudes are west positive and the callback wants east positive, hence the sign
        // change.
        if (CalcularFila(fila, ut, lugar.Latitud, -lugar.Longitud, modo)) filas.push_back(fila);
    }
    // A single event has a spread of 0 and would make every body look consistent.
    if (static_cast<int>(filas.size()) < SucesosMinimos) {
        Mensaje =
            "No se pudieron calcular al menos 2 de los sucesos elegidos (revise su lugar "
            "guardado).";
        return false;
    }
    CalcularRectificacion(ValoresDeCarta(CartaNatal), filas, Resultado, ARMCProvisoria(CartaNatal),
                          Tolerancia);
    SucesosCalculados = static_cast<int>(filas.size());
    return true;
}

std::vector<std::vector<std::string>> TablaResultado(const TResultadoRectificacionTopo& r,
                                                     int Sucesos) {
    std::vector<std::vector<std::string>> t(13, std::vector<std::string>(Sucesos + 1));
    t[0][0] = "Punto";
    // Numbers count the computed events: if the second of three chosen was dropped, the third
    // appears as "Suceso 2".
    for (int k = 0; k < Sucesos; ++k) t[0][k + 1] = "Suceso " + std::to_string(k + 1);
    for (int p = 1; p <= 12; ++p) {
        const TRectificacionPunto& punto = r.Puntos[p - 1];
        t[p][0] = PrediccionVentanaTA::NombreCuerpo(p) + (punto.Consistente ? "  <--" : "");
        for (int k = 0; k < Sucesos && k < static_cast<int>(punto.Correcciones.size()); ++k)
            t[p][k + 1] = Formato("%.3f", static_cast<double>(punto.Correcciones[k]));
    }
    return t;
}

std::string TextoResultado(const TResultadoRectificacionTopo& r) {
    if (!r.Encontrada)
        return "No se encontro una correccion consistente -- revise la precision horaria de los "
               "sucesos elegidos.";
    // Round half to even, as everywhere in the program.
    const long s =
        static_cast<long>(std::nearbyint(std::fabs(static_cast<double>(r.Correccion)) * 3600));
    char b[256];
    // Seconds are rounded before being split, so 60 cannot appear in a field. A correction of
    // -1.51 gives s = 5436, shown as -1°30'36"; the sign is printed apart because s comes from the
    // absolute value.
    std::snprintf(b, sizeof b,
                  "ARMC corregida sugerida: %.4f grados  (diferencia %s%ld\xC2\xB0%.2ld'%.2ld\")",
                  static_cast<double>(r.ARMCCorregida), r.Correccion < 0 ? "-" : "+", s / 3600,
                  (s % 3600) / 60, s % 60);
    std::string t = b;
    if (std::fabs(static_cast<double>(r.Correccion)) > UmbralAviso)
        t += "  *** Diferencia inusualmente grande (>2 grados) -- verifique los datos de entrada "
             "***";
    return t;
}

}  // namespace RectificacionTopo
