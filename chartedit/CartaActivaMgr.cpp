/*
 * Casts a radix into the caller's chart set and then derives the other charts from it. The present
 * moment and a stored person take the same path: fill a TCartaData, let CalcAstrol compute the
 * radix, copy the input's times back onto it, run the hook if one is set, and last compute the
 * derived charts. That hook, a function-local static, is shared by both. RecalcularCarta redoes
 * just the derived part, so it needs a radix that is already complete.
 */
#include "CartaActivaMgr.h"

#include <exception>

#include "CalcAstrol.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "SucesosCalc.h"

namespace CartaActivaMgr {

namespace {

std::function<void(TCartaData&)>& TrasRadix() {
    static std::function<void(TCartaData&)> paso;
    return paso;
}

}  // namespace

void SetTrasRadixForTests(std::function<void(TCartaData& radix)> paso) {
    TrasRadix() = std::move(paso);
}

void IniciarCartaAhora(TCalculoCarta& Calculo, double& Inicio) {
    const double local = DateTimeRtl::NowLocal();
    Inicio = CalcAstrol::AhoraUTC();
    Calculo.FechaObjetivo = Inicio;
    TCartaData entrada;
    entrada.FechaLocal = DateTimeRtl::Trunc(local);
    entrada.HoraLocal = DateTimeRtl::Frac(local);
    // The wall clock, not the universal time: the start-up chart is drawn
    // for the moment the user reads on the clock, at Greenwich.
    entrada.FechaHoraUT = local;
    entrada.ModoDeltaT = 1.0;
    CalcAstrol::CalcularCarta(entrada, Calculo.Radix);
    // The input's times are put on the radix after the calculation, so they replace whatever
    // CalcularCarta left in those fields.
    Calculo.Radix.FechaHoraUT = entrada.FechaHoraUT;
    Calculo.Radix.Zona = entrada.Zona;
    Calculo.Radix.FechaLocal = entrada.FechaLocal;
    Calculo.Radix.HoraLocal = entrada.HoraLocal;
    if (TrasRadix()) TrasRadix()(Calculo.Radix);
    CalcAstrol::CalcularCartaDelMomento(Calculo, CalcAstrol::TLatitud(0),
                                        CalcAstrol::TLongitudEste(0));
}

bool LeerCartaPorId(const TCartasCrud* Crud, Int32 Id, TCarta& Carta) {
    // A negative id means no chart: SelectedId gives -1 when nothing is selected.
    if (!Crud || Id < 0) return false;
    return Crud->GetCarta(Id, Carta);
}

bool LeerCartaSeleccionada(const TCartasCrud* Crud, TCarta& Carta) {
    if (!Crud) return false;
    return Crud->GetCartaSeleccionada(Carta);
}

bool ActivarCarta(const TCarta& Carta, const std::string& Ruta, TCalculoCarta& Calculo,
                  std::string& Error, double Fecha) {
    Error.clear();
    TCartaData entrada;
    if (!CalcAstrol::CalcularPersonaDelArchivo(Carta.Id, Ruta, entrada, Error)) return false;
    try {
        CalcAstrol::CalcularCartaB(entrada, Calculo.Radix);
        Calculo.Radix.FechaHoraUT = entrada.FechaHoraUT;
        Calculo.Radix.Zona = entrada.Zona;
        Calculo.Radix.FechaLocal = entrada.FechaLocal;
        Calculo.Radix.HoraLocal = entrada.HoraLocal;
        Calculo.Radix.EsLMT = entrada.EsLMT;
        if (TrasRadix()) TrasRadix()(Calculo.Radix);
        Calculo.FechaObjetivo = CalcAstrol::AhoraUTC();
        // The target was set to now just above, so a Fecha that is not valid leaves the new chart
        // on the present moment and not on the previous chart's target.
        RecalcularCarta(Calculo, Fecha);
    } catch (const std::exception& e) {
        Error = std::string("Error en el calculo: ") + e.what();
        return false;
    }
    return true;
}

void RecalcularCarta(TCalculoCarta& Calculo, double Fecha) {
    if (Calculo.Radix.Planetas.size() < 13) return;
    // A valid Fecha wins; otherwise the target already in the set stays, and now is used when that
    // one is not valid either.
    if (SucesosCalc::FechaValidaD(Fecha))
        Calculo.FechaObjetivo = Fecha;
    else if (!SucesosCalc::FechaValidaD(Calculo.FechaObjetivo))
        Calculo.FechaObjetivo = CalcAstrol::AhoraUTC();
    CalcAstrol::CalcularCalculoCarta(Calculo, true, CalcAstrol::TLatitud(Calculo.Radix.Latitud),
                                     CalcAstrol::TLongitudEste(Calculo.Radix.Longitud),
                                     CalcAstrol::TFechaLocal(0), CalcAstrol::TZona(0));
}

double FechaHoraCarta(const TCartaData& Carta) {
    // Whole days plus the fraction of the day: 0.75 in HoraLocal is 18:00.
    const double local = Carta.FechaLocal + Carta.HoraLocal;
    if (SucesosCalc::EsPosterior1900(local)) return local;
    // Before 1900 the calendar convention makes a plain UT + Zona/24 move the
    // wrong way; SumarHoras keeps the time of day right on both sides.
    return HistoricoTime::SumarHoras(Carta.Zona, Carta.FechaHoraUT);
}

}  // namespace CartaActivaMgr
