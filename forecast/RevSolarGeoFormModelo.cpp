#include "RevSolarGeoFormModelo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AsistenteOstrelData.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "NumText.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

namespace RevSolarGeoForm {

namespace {
// A birth moment to work with: 0 stands for none, not for 1899-12-30.
bool Posterior1800(double x) { return x != 0 && x > DateTimeRtl::EncodeDate(1800, 1, 1); }
}  // namespace

double LatitudReferencia(const std::string& texto, double natal) {
    double v = 0;
    if (!NumText::TryParseFloatAny(TextUtil::Trim(texto), v)) return natal;
    return std::clamp(v, -89.0, 89.0);
}

double PasoLatitud(const std::string& texto) {
    double v = 0;
    if (!NumText::TryParseFloatAny(TextUtil::Trim(texto), v) || !(v > 0)) return 1.0;
    return std::min(v, 90.0);
}

std::string TextoLatitud(double v) { return NumText::FormatScreen(v, 4); }

double MoverLatitud(double referencia, double paso, bool norte) {
    return std::clamp(norte ? referencia + paso : referencia - paso, -90.0, 90.0);
}

std::string TextoPosicionSigno(Extended v) {
    const Extended n = CalcAstron::Normalizar360(v);
    const int signo = std::clamp(static_cast<int>(std::trunc(n / 30)), 0, 11);
    Int32 g = 0, m = 0, s = 0;
    SucesosCalc::SepararGMS(static_cast<double>(n - 30 * signo), g, m, s);
    char b[48];
    std::snprintf(b, sizeof b, "%.2d\xC2\xB0 %.2d' %.2d\" ", g, m, s);
    return b + std::string(AsistenteOstrelData::NombresSignos[signo]);
}

std::string NombreObjetivo(int objetivo) {
    if (objetivo >= 1 && objetivo <= 12) return AsistenteOstrelData::NombresPlanetas[objetivo - 1];
    return "Cúspide " + std::to_string(objetivo - 12);
}

void TRevSolarGeoModelo::AsignarPersona(const TPersona& p) {
    Persona = p;
    Ocupado = ResultadoValido = ResultadoMostrado = HayCartaRS = false;
    Diferencia = 0;
    PrepararDatos();
}

bool TRevSolarGeoModelo::AsignarModo(bool polich) {
    bool soltado = false;
    if (ResultadoValido && polich != ModoPolich) {
        HayCartaRS = ResultadoValido = false;
        soltado = true;
    }
    ModoPolich = polich;
    return soltado;
}

std::string TRevSolarGeoModelo::Titulo() const {
    std::string n =
        TextUtil::Trim(TextUtil::Trim(Persona.Nombre) + " " + TextUtil::Trim(Persona.Apellidos));
    if (n.empty()) n = "(sin persona)";
    return (ModoPolich ? "Rev. Solar Polich - " : "Rev. Solar Geométrica - ") + n;
}

void TRevSolarGeoModelo::AsignarCartaNatal(const TCartaData& c) {
    CartaNatal = c;
    ObjetivosAsc = RevSolarLugarFavorable::CalcularObjetivosAsc(c);
}

std::vector<int> TRevSolarGeoModelo::ObjetivosDisponibles() const {
    std::vector<int> r;
    if (CartaNatal.Planetas.size() >= 13)
        for (int k = 1; k <= 12; ++k) r.push_back(k);
    if (CartaNatal.Casas.size() >= 13)
        for (int k = 13; k <= 24; ++k) r.push_back(k);
    return r;
}

void TRevSolarGeoModelo::Reiniciar() {
    HayCartaRS = ResultadoValido = ResultadoMostrado = false;
    MomentoRS = 0;
    Diferencia = 0;
}

void TRevSolarGeoModelo::PrepararDatos() {
    if (Callbacks.OnPrepararDatosNatales) Callbacks.OnPrepararDatosNatales(Datos);
}

void TRevSolarGeoModelo::ActualizarReubicacion() {
    double la = 0, lo = 0, z = 0;
    if (Callbacks.OnReubicacion && Callbacks.OnReubicacion(la, lo, z)) {
        Latitud = la;
        Longitud = lo;
        Zona = z;
    }
    ResultadoMostrado = false;
}

double TRevSolarGeoModelo::MomentoNacimiento() const {
    if (!Datos.Valido && !AgeFile::PersonaTieneFechaHora(Persona)) return 0;
    return RevSolarGeo::MomentoNacimiento(Persona, Datos);
}

bool TRevSolarGeoModelo::RefrescarDiferencia() {
    if (!AgeFile::PersonaTieneFechaHora(Persona)) return false;
    const double b = MomentoNacimiento();
    if (!Posterior1800(b)) return false;
    const Extended natal = RevSolarGeo::LongitudSolNatal(Datos, true, b);
    Extended actual;
    if (ResultadoMostrado && ResultadoValido && HistoricoTime::FechaValida(MomentoRS)) {
        actual = HayCartaRS ? CalcAstron::Normalizar360(CartaRS.LongitudSolVerdadero)
                            : RevSolarGeo::LongitudSolEnLugar(false, Latitud, Longitud, MomentoRS);
    } else {
        double m = 0;
        if (!Callbacks.OnFechaPanel || !Callbacks.OnFechaPanel(m)) m = b;
        actual = RevSolarGeo::LongitudSolEnLugar(false, Latitud, Longitud, m);
    }
    Diferencia = RevSolarGeo::DiferenciaAngular(natal, actual);
    return true;
}

std::string TRevSolarGeoModelo::TextoArmc() const {
    return HayCartaRS ? RevSolarGeo::FormatoGMS(CartaRS.ARMC) : std::string();
}

bool TRevSolarGeoModelo::Calcular(int anio, const RevSolarGeo::TProgresoRetorno& progreso) {
    if (!AgeFile::PersonaTieneFechaHora(Persona)) return false;
    TCartaData carta = CartaRS;
    InfoCasas cus, ar;
    double momento = 0;
    RevSolarGeo::CalcularRevolucionSolar(Persona, anio, momento, cus, ar, Datos, Latitud, Longitud,
                                         progreso, ModoPolich, carta);
    // No return found (a year out of reach): the earlier result stays.
    if (momento == 0) return false;
    CartaRS = carta;
    CuspidesRS = cus;
    CirculoARRS = ar;
    MomentoRS = momento;
    HayCartaRS = ResultadoValido = ResultadoMostrado = true;
    return true;
}

bool TRevSolarGeoModelo::Reubicar(double momento, double latitud, double longitud, double zona) {
    if (!HistoricoTime::FechaValida(momento) || !HayCartaRS) return false;
    PrepararDatos();
    Latitud = latitud;
    Longitud = longitud;
    Zona = zona;
    MomentoRS = momento;
    const double b = MomentoNacimiento();
    if (Posterior1800(b))
        RevSolarGeo::ReubicarCartaRS(ModoPolich, CartaRS, CuspidesRS, CirculoARRS, Longitud,
                                     Latitud, momento, b);
    HayCartaRS = true;
    return true;
}

bool TRevSolarGeoModelo::GetCartaRS(TCartaData& c) const {
    if (HayCartaRS) c = CartaRS;
    return HayCartaRS;
}

bool TRevSolarGeoModelo::GetPosicionesRS(InfoCasas& cus, InfoCasas& ar) const {
    if (HayCartaRS && CuspidesRS.size() >= 13) {
        cus = CuspidesRS;
        ar = CirculoARRS;
        return true;
    }
    cus.clear();
    ar.clear();
    return false;
}

bool TRevSolarGeoModelo::GetSolesNatalYRS(Extended& solNatal, Extended& solRS) const {
    if (!HayCartaRS) return false;
    solNatal = RevSolarGeo::LongitudSolNatal(Datos, true, MomentoNacimiento());
    solRS = CalcAstron::Normalizar360(CartaRS.LongitudSolVerdadero);
    return true;
}

std::string TRevSolarGeoModelo::BuscarLugarFavorable(const std::vector<int>& marcados) {
    if (!HayCartaRS) return TextoCalculePrimero;
    const Extended h = RevSolarLugarFavorable::HoraSidereaDeRetorno(CartaRS);
    std::vector<Extended> valores;
    for (int k : marcados)
        if (k >= 1 && k <= RevSolarLugarFavorable::kObjetivos && ObjetivosAsc.Hay[k])
            valores.push_back(ObjetivosAsc.Valor[k]);
    if (valores.empty()) return TextoMarqueObjetivo;
    std::array<Extended, 12> c{};
    RevSolarLugarFavorable::LongitudesCandidatas(c, h,
                                                 RevSolarLugarFavorable::MediaCircular30(valores));
    Candidatas.assign(c.begin(), c.end());
    return {};
}

std::vector<std::pair<std::string, std::string>> TRevSolarGeoModelo::PanelAscensional(
    const std::vector<int>& marcados) const {
    std::vector<std::pair<std::string, std::string>> filas;
    for (int k : marcados) {
        if (filas.size() == 5) break;
        Extended v = 0;
        bool hay = false;
        if (k >= 1 && k <= 12 && k < static_cast<int>(CartaNatal.Planetas.size())) {
            v = CartaNatal.Planetas[k].PosicionAscensional;
            hay = std::isfinite(v);
        } else if (k >= 13 && k <= 24 && k - 12 < static_cast<int>(CartaNatal.CasasAR.size())) {
            v = CartaNatal.CasasAR[k - 12].Longitud;
            hay = std::isfinite(v);
        }
        filas.emplace_back(NombreObjetivo(k) + ":",
                           hay ? TextoPosicionSigno(v) : std::string(TextoNoDisponible));
    }
    return filas;
}

bool CalcularCartaRSParaRueda(TCartaData& Anillo, const TCartaData& CartaNatal,
                              const TDatosNatalesRetorno& Datos, bool ModoPolich, double Zona,
                              double Longitud, double Latitud, double Momento,
                              TRevSolarGeoModelo* modelo) {
    if (!HistoricoTime::FechaValida(Momento)) return false;
    TCartaData carta;
    InfoCasas cus, ar;
    bool hay = false;
    if (modelo) {
        if (modelo->GetCartaRS(carta)) {
            hay = true;
            if (!modelo->GetPosicionesRS(cus, ar)) {
                cus = carta.Casas;
                ar = carta.CasasAR;
            }
        }
    }
    if (!hay) {
        const double b = RevSolarGeo::ResolverMomentoNatal(Datos, CartaNatal);
        if (!Posterior1800(b)) return false;
        carta = CartaNatal;
        RevSolarGeo::ReubicarCartaRS(ModoPolich, carta, cus, ar, Longitud, Latitud, Momento, b);
    }
    CalcAstrol::ArmarCartaRetorno(Anillo, carta, cus, ar, CalcAstrol::TZona(Zona));
    return true;
}

}  // namespace RevSolarGeoForm
