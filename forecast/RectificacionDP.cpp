/*
 * Turns a birth chart and a date into directed ARMC values, and keeps the registry of midpoints.
 * Dates are first put on a continuous day count, whole days lived are scaled to tropical years and
 * then to degrees by the key's rate, and that arc is added to the natal ARMC for the direct value
 * and subtracted for the converse one.
 */
#include "RectificacionDP.h"

#include <cmath>
#include <limits>

#include "CalcAstron.h"

namespace RectificacionDP {

namespace {

// Before 1899-12-30 the integral part (toward zero) is the day and |fraction|
// the time of day; the continuous count runs forward through both.
Extended Continuo(double fecha) {
    const double dia = std::trunc(fecha);
    return static_cast<Extended>(dia) + std::fabs(fecha - dia);
}

// Inverse of Continuo: -0.75 has floor -1 and remainder 0.25, so it is stored as -1.25, which
// Continuo turns back into -0.75.
double DesdeContinuo(Extended c) {
    if (c >= 0) return static_cast<double>(c);
    const Extended dia = std::floor(c);
    return static_cast<double>(dia - (c - dia));
}

}  // namespace

TRegistroPuntosMedios& Registro() {
    static TRegistroPuntosMedios registro;
    return registro;
}

Extended TasaClave(Byte clave, Extended factor) {
    switch (clave) {
    case ClaveTolomeo: return 1.0L;
    case ClavePersonalizada: return factor;
    default: return TasaNaibod;
    }
}

Int32 DiasVividos(const TCartaData& natal, double fecha) {
    const Extended d = std::trunc(Continuo(fecha) - Continuo(natal.FechaHoraUT));
    if (!(d > 0)) return 0;  // also a value that is not a number
    if (d >= std::numeric_limits<Int32>::max()) return std::numeric_limits<Int32>::max();
    return static_cast<Int32>(d);
}

TARMCDirigido CalcularARMCDirigido(const TCartaData& natal, Byte clave, double fecha,
                                   Extended factor) {
    TARMCDirigido r;
    r.Dias = DiasVividos(natal, fecha);
    // With the Ptolemy key, 3652 days give 3652 / 365.242197, about 9.9988 degrees.
    r.Arco = TasaClave(clave, factor) * (static_cast<Extended>(r.Dias) / DiasAnioTropico);
    const Extended ramc = natal.ARMC;
    r.ARMCDirecta = CalcAstron::Normalizar360(ramc + r.Arco);
    r.ARMCConversa = CalcAstron::Normalizar360(ramc - r.Arco);
    return r;
}

Extended GradosAMinutosDeTiempo(Extended grados) { return 4 * grados; }

double SumarMinutos(double fecha, Extended minutos) {
    if (minutos == 0) return fecha;
    return DesdeContinuo(Continuo(fecha) + minutos / 1440.0L);
}

Int32 RegistrarPuntoMedio(Int32 a, Int32 b) {
    auto& puntos = Registro().Puntos;
    puntos.push_back(TPuntoMedioDP{a, b, true});
    // The id comes from the position just filled, so it holds only until the registry is cleared
    // and numbering restarts at 1000.
    return PrimerIdPuntoMedio + static_cast<Int32>(puntos.size() - 1);
}

void LimpiarPuntosMedios() { Registro().Reiniciar(); }

}  // namespace RectificacionDP
