/*
 * Converts between stored date-times, whose fraction is a time of day even when the value is
 * negative, and continuous day counts on which hours can be added. DecodificarFechaHora validates
 * first, then shifts through SumarHoras, then splits. The installed information handler is the
 * only state kept here.
 */
#include "HistoricoTime.h"

#include <cmath>

#include "DateTimeRtl.h"

namespace HistoricoTime {
namespace {

struct TEstado {
    TManejadorInformacion Informacion;
};

TEstado& Estado() {
    static TEstado estado;
    return estado;
}

}  // namespace

const char* const TextoAvisoAnterior1900 =
    "La fecha es anterior a 1900. Los cálculos de fechas históricas usan el calendario "
    "gregoriano y la hora local puede ser la hora media del lugar; revise los resultados "
    "con cuidado.";

double CombinarFechaHora(double Hora, double Fecha) {
    const double h = std::fabs(Hora);
    return Fecha >= 0 ? Fecha + h : Fecha - h;
}

bool FechaValida(double Valor) {
    if (Valor == 0 || !std::isfinite(Valor)) return false;
    int y, m, d;
    if (!DateTimeRtl::DecodeDate(Valor, y, m, d)) return false;
    return y >= 100 && y <= 9999;
}

// Goes through a continuous count: -1.25 (06:00 on 1899-12-29) becomes -0.75, 12 hours more make
// -0.25, and floor -1 with fraction 0.75 is stored as -1.75, 18:00 on the same day.
double SumarHoras(double Horas, double FechaHora) {
    double continuo = DateTimeRtl::Trunc(FechaHora) + std::fabs(DateTimeRtl::Frac(FechaHora));
    continuo += Horas / 24.0;
    if (continuo >= 0) return continuo;
    const double d = std::floor(continuo);
    return d - (continuo - d);
}

double NormalizarFechaHora(double Continuo) {
    if (!std::isfinite(Continuo)) return Continuo;
    double d = std::floor(Continuo);
    int64_t ms = DateTimeRtl::Round((Continuo - d) * DateTimeRtl::MSecsPerDay);
    const int64_t dia = static_cast<int64_t>(DateTimeRtl::MSecsPerDay);
    // Rounding to the millisecond can reach a full day, which must carry into the date.
    if (ms >= dia) {
        d += 1;
        ms -= dia;
    }
    return CombinarFechaHora(static_cast<double>(ms) / DateTimeRtl::MSecsPerDay, d);
}

bool DecodificarFechaHora(double FechaHora, double OffsetHoras, int32_t& Anio, int32_t& Mes,
                          int32_t& Dia, double& Hora) {
    Anio = Mes = Dia = 0;
    Hora = 0;
    if (!FechaValida(FechaHora) || !std::isfinite(OffsetHoras)) return false;
    const double v = SumarHoras(OffsetHoras, FechaHora);
    int y, m, d, hh, mi, ss, ms;
    if (!DateTimeRtl::DecodeDateTime(v, y, m, d, hh, mi, ss, ms)) return false;
    Anio = y;
    Mes = m;
    Dia = d;
    Hora = (((hh * 60.0 + mi) * 60.0 + ss) * 1000.0 + ms) / DateTimeRtl::MSecsPerDay;
    return true;
}

// Mostrado is set even when no handler is installed, so the notice is not repeated later.
void AvisarAnterior1900(int32_t Anio, bool& Mostrado) {
    if (Mostrado || Anio >= 1900) return;
    Mostrado = true;
    if (Estado().Informacion) Estado().Informacion(TextoAvisoAnterior1900);
}

void EstablecerManejadorInformacion(TManejadorInformacion Manejador) {
    Estado().Informacion = std::move(Manejador);
}

void ReiniciarEstado() { Estado() = TEstado{}; }

}  // namespace HistoricoTime
