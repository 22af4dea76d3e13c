/*
 * Holds the editor's state as text fields, list indices and flags, turns user changes into a
 * consistent person record, and produces the label texts shown beside them. Cargar and SetPersona
 * fill the state, the Cambio, Carry and Click methods alter it, and RefrescarEtiquetas recomputes
 * the labels after a change. Guardar checks the date and then has ConstruirPersona assemble the
 * result. PersonaOriginal keeps what the fields do not show, such as zone, place id and events,
 * and supplies it again on saving. Dates pass between methods as astronomical years, where 44 BC
 * is -43, while AnioTexto holds the positive number and AC the era.
 */
#include "FormDatosCartaModelo.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "ComunData.h"
#include "DateTimeRtl.h"
#include "IniFile.h"
#include "JPLAstro.h"
#include "NumText.h"
#include "ProgramFolder.h"
#include "SucesosCalc.h"
#include "TextUtil.h"
#include "TimezoneOnline.h"

namespace fs = std::filesystem;
using TextUtil::Trim;

namespace {

// Indexed by month minus one, so callers must pass a month from 1 to 12.
constexpr const char* kMesesCortos[12] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                          "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
// Sunday is index 0; DiaSemana computes its index to match this order.
constexpr const char* kDiasSemana[7] = {"domingo", "lunes",   "martes", "miércoles",
                                        "jueves",  "viernes", "sábado"};
constexpr const char* kFechaNoValida = "Fecha no válida. Revise día, mes y año.";
constexpr const char* kSinArchivo =
    "No hay archivo de datos cargado. Abra un .qvx o .age desde el programa principal.";

// Valor is left untouched on failure, and callers such as CambioHora rely on that to keep the
// previous value.
bool LeerEntero(const std::string& Texto, int& Valor) {
    Int32 v;
    if (!NumText::TryParseInt32(Trim(Texto), v)) return false;
    Valor = v;
    return true;
}

// Blank or non-numeric text counts as 0 and numbers are pulled into range: with Max 59, "75" gives
// 59 and "-3" gives 0.
int LeerEnRango(const std::string& Texto, int Max) {
    int v;
    if (!LeerEntero(Texto, v)) return 0;
    return std::clamp(v, 0, Max);
}

// Julian rule: every fourth astronomical year is a leap year.
int DiasMesJuliano(Int32 Y, int M) {
    static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days makes every day from 1 up fail the caller's comparison.
    if (M < 1 || M > 12) return 0;
    // Y is astronomical: -44 (45 BC) leaves 0 and has 29 days in February, while -43 (44 BC)
    // leaves 1 and has 28.
    if (M == 2 && ((Y % 4) + 4) % 4 == 0) return 29;
    return dias[M - 1];
}

// First index of a text in a list, trimmed and without regard to ASCII case.
int Buscar(const std::vector<std::string>& Lista, const std::string& Texto) {
    const std::string t = Trim(Texto);
    for (size_t i = 0; i < Lista.size(); ++i)
        if (TextUtil::SameText(Trim(Lista[i]), t)) return static_cast<int>(i);
    return -1;
}

// Selects Texto in the list (added when missing), or the first item.
int Seleccionar(std::vector<std::string>& Lista, const std::string& Texto) {
    const std::string t = Trim(Texto);
    // An empty name selects the first item, or -1 when the list has none; callers pass "" when
    // they have no preference.
    if (t.empty()) return Lista.empty() ? -1 : 0;
    int i = Buscar(Lista, t);
    if (i < 0) {
        Lista.push_back(t);
        AgeFile::OrdenarLista(Lista);
        // Sorting may have moved the new item, so its index has to be looked up again.
        i = Buscar(Lista, t);
    }
    return i;
}

std::string TextoGMS(const char* Prefijo, double Valor, const char* Hemisferio) {
    const ComunData::TGMS g = ComunData::DescomponerGMS(Valor, ComunData::TPrecisionGMS::Decimas);
    return std::string(Prefijo) + NumText::FormatInt(g.Grados, 2) + "° " +
           NumText::FormatInt(g.Minutos, 2) + "' " + NumText::FormatInt(g.Segundos, 2) + "." +
           NumText::FormatInt(g.Fraccion, 1) + "\" " + Hemisferio;
}

std::string TextoHora(int H, int M, int S) {
    return DateTimeRtl::FormatDateTime("hh:nn:ss am/pm", DateTimeRtl::EncodeTime(H, M, S, 0));
}

// Read by Cargar and both read and rewritten by GuardarFormaHora, so the two must agree on this
// path.
fs::path RutaIni() {
    return ProgramFolder::Path() / "Quorvalind.ini";
}

}  // namespace

namespace FormDatosCartaModelo {

std::string TextoLatitud(double Latitud) {
    return TextoGMS("Lat: ", Latitud, Latitud >= 0 ? "N" : "S");
}

// West is positive here, the reverse of the common east-positive convention; exactly 0 is labelled
// E.
std::string TextoLongitud(double LongitudOeste) {
    return TextoGMS("Lon: ", LongitudOeste, LongitudOeste > 0 ? "W" : "E");
}

std::string DiaSemana(Int32 Y, Int32 M, Int32 D) {
    // Dates from 15 October 1582 on are counted in the Gregorian calendar, earlier ones in the
    // Julian.
    const bool gregoriano = Y > 1582 || (Y == 1582 && (M > 10 || (M == 10 && D >= 15)));
    // Taken at noon, where a Julian day number is whole; adding a half before the floor then
    // absorbs small rounding errors.
    const double jd = JPLAstro::DiaJulianoCal(Y, M, D, gregoriano, 12.0);
    // JD 0 at noon was a Monday.
    const auto n = static_cast<int64_t>(std::floor(jd + 0.5));
    // Day 0 gives index 1, lunes. For 1 January 2000, n is 2451545 and (n + 1) % 7 is 6, sábado.
    // The second remainder keeps the index positive for days before JD 0.
    return kDiasSemana[((n + 1) % 7 + 7) % 7];
}

// Shifts a date and its second of the day by Delta, carrying whole days into the date. For
// example, 01:30 is 5400; with Delta -7200 it becomes -1800, then 84600 with one day back, so
// 23:30 of the day before. On false none of the arguments has changed, because they are written
// only after both conversions succeed.
bool MoverSegundos(Int32& Y, Int32& M, Int32& D, int64_t& SegundosDia, int64_t Delta) {
    int64_t s = SegundosDia + Delta;
    int dias = 0;
    while (s < 0) {
        s += 86400;
        --dias;
    }
    while (s >= 86400) {
        s -= 86400;
        ++dias;
    }
    // Days and months of a date before Christ move in a year of its leap kind.
    const bool ac = Y < 1;
    const int anio = ac ? (((Y % 4) + 4) % 4 == 0 ? 2000 : 2001) : Y;
    TDateTime f;
    if (!DateTimeRtl::TryEncodeDate(anio, M, D, f)) return false;
    int y, m, d;
    if (!DateTimeRtl::DecodeDate(f + dias, y, m, d)) return false;
    if (!ac) Y = y;
    M = m;
    D = d;
    SegundosDia = s;
    return true;
}

}  // namespace FormDatosCartaModelo

using namespace FormDatosCartaModelo;

// Sets the hour limits from the start, so they are valid even before Cargar runs.
TFormDatosCartaModelo::TFormDatosCartaModelo() {
    AplicarFormaHora();
}

// ---------------------------------------------------------------------------
// Loading

void TFormDatosCartaModelo::Cargar() {
    // Resets the mode and id, then restores the 12- or 24-hour form from the ini file.
    ModoHora = 0;
    IdCarta = -1;
    TOpcionesGenerales op;
    ComunData::LimpiarOpcionesGenerales(op);
    const TIniFile ini(RutaIni());
    ComunData::LeerOpcionesGenerales(&ini, op);
    Modo12h = !op.HoraFormato24;
    // The saved half of the day matters only in the 12-hour form; in the 24-hour form
    // AplicarFormaHora derives it from the hour.
    if (Modo12h) {
        PM = op.HoraMeridianoPM;
        AM = !PM;
    }
    // Must be set before AplicarFormaHora, which reads HoraTexto to decide AM or PM in the 24-hour
    // form.
    HoraTexto = "12";
    UltimaHora = 12;
    AplicarFormaHora();
}

// Copies a person into the fields. The original is kept whole, because ConstruirPersona later
// takes zone, events and, when no place is selected, the place id from it.
void TFormDatosCartaModelo::SetPersona(const TPersona& P) {
    PersonaOriginal = P;
    Nombre = P.Nombre;
    Apellidos = P.Apellidos;
    Femenino = P.Sexo == 0;
    ReconstruirListas(P);
    const bool conFecha = AgeFile::PersonaTieneFechaHora(P);
    if (conFecha)
        FijarFechaDePersona(P);
    else
        VaciarFecha();
    if (conFecha) {
        int h, m, s, ms;
        DateTimeRtl::DecodeTime(P.Hora, h, m, s, ms);
        // Goes through FijarHora24 so that the text, the AM/PM flags and UltimaHora all agree with
        // the current hour form.
        FijarHora24(h);
        MinTexto = std::to_string(m);
        SegTexto = std::to_string(s);
        MsTexto = std::to_string(ms);
    } else {
        // Without a date only the hour gets a default; the minute, second and millisecond texts
        // keep what they had.
        HoraTexto = "12";
    }
    int h;
    // CambioHora recognises a spin step by comparing with UltimaHora, so it must match the hour
    // now shown.
    UltimaHora = LeerEntero(HoraTexto, h) ? h : 12;
    // Assigned directly and not through CambioModoHora, which would convert the stored time as if
    // the user had switched modes. Values other than 1 and 2 become 0.
    ModoHora = (P.ModoHora == 1 || P.ModoHora == 2) ? P.ModoHora : 0;
    RefrescarEtiquetas();
}

// Reloads the places and then rebuilds the lists from them, in that order, since the place names
// come from Lugares. A person without a date is offered today's date.
void TFormDatosCartaModelo::AlMostrar() {
    RecargarLugares();
    ReconstruirListas(PersonaOriginal);
    if (AgeFile::PersonaTieneFechaHora(PersonaOriginal)) {
        FijarFechaDePersona(PersonaOriginal);
    } else {
        int y, m, d;
        DateTimeRtl::DecodeDate(DateTimeRtl::NowLocal(), y, m, d);
        FijarFecha(y, m, d);
    }
    RefrescarEtiquetas();
}

void TFormDatosCartaModelo::FijarFechaDePersona(const TPersona& P) {
    int y = 0, m = 0, d = 0;
    DateTimeRtl::DecodeDate(P.FechaNac, y, m, d);
    // Before Christ the real year is in AnioAC, and FechaNac contributes only month and day;
    // ConstruirPersona stores them the same way.
    FijarFecha(P.AnioAC != 0 ? P.AnioAC : y, m, d);
}

// ---------------------------------------------------------------------------
// Date

bool TFormDatosCartaModelo::AnioEnBlanco() const {
    return Trim(AnioTexto).empty();
}

// Turns the date fields into an astronomical date, the check that the other date steps rest on.
// The results are zeroed first and filled only when year, month and day are all valid, so on false
// they stay 0.
bool TFormDatosCartaModelo::LeerFecha(Int32& Y, Int32& M, Int32& D) const {
    Y = M = D = 0;
    int anio, dia;
    if (AnioEnBlanco() || !LeerEntero(AnioTexto, anio) || !LeerEntero(DiaTexto, dia)) return false;
    if (anio < 1 || anio > 9999 || dia < 1 || dia > 31 || MesIndice < 0 || MesIndice > 11)
        return false;
    const int mes = MesIndice + 1;
    if (AC) {
        // A day its month does not have cannot be placed in any year.
        if (dia > DiasMesJuliano(1 - anio, mes)) return false;
        // There is no year 0 in the BC count, hence the offset of one: 44 BC becomes -43.
        Y = 1 - anio;
    } else {
        if (dia > DateTimeRtl::DaysInMonth(anio, mes)) return false;
        Y = anio;
    }
    M = mes;
    D = dia;
    return true;
}

// The inverse of LeerFecha: -43 is shown as 44 with AC set. The date is also remembered in
// UltimaFecha, which SalirDeFecha falls back on.
void TFormDatosCartaModelo::FijarFecha(Int32 Y, Int32 M, Int32 D) {
    AC = Y < 0;
    if (Y == 0)
        AnioTexto.clear();
    else
        AnioTexto = std::to_string(AC ? 1 - Y : Y);
    MesIndice = (M >= 1 && M <= 12) ? M - 1 : -1;
    DiaTexto = std::to_string(D);
    UltimaFecha = {Y, static_cast<Word>(M), static_cast<Word>(D)};
}

// UltimaFecha is not touched here, and a blank year is what the rest of the class takes as "no
// date".
void TFormDatosCartaModelo::VaciarFecha() {
    DiaTexto.clear();
    AnioTexto.clear();
    MesIndice = -1;
}

// Called when the user leaves the date fields. A blank year is accepted, and an unreadable date is
// replaced by the last good one.
void TFormDatosCartaModelo::SalirDeFecha() {
    Int32 y, m, d;
    if (!AnioEnBlanco()) {
        if (!LeerFecha(y, m, d)) {
            if (UltimaFecha.Anio != 0) {
                const TFechaAstronomica u = UltimaFecha;
                FijarFecha(u.Anio, u.Mes, u.Dia);
            }
        } else if (!ValidarFechaAstronomica || ValidarFechaAstronomica(y, m, d, true)) {
            // Reached only when the date is readable and the validator, if one is set, accepts it;
            // a refused date stays in the fields but never becomes the fallback.
            UltimaFecha = {y, static_cast<Word>(m), static_cast<Word>(d)};
        }
    }
    RefrescarEtiquetas();
}

void TFormDatosCartaModelo::CambioFecha() {
    // Model steps that rewrite several fields set actualizando_, so that change notices they cause
    // are ignored here.
    if (actualizando_) return;
    // A checked zone holds for one date and place, so a change of date discards it.
    TZValidada = false;
    Int32 y, m, d;
    // A half-typed date leaves the labels as they were; they follow once the date is readable or
    // the year is blank.
    if (AnioEnBlanco() || LeerFecha(y, m, d)) RefrescarEtiquetas();
}

void TFormDatosCartaModelo::CambioEra(bool EsAC) {
    AC = EsAC;
    TZValidada = false;
    RefrescarEtiquetas();
}

// ---------------------------------------------------------------------------
// Time

void TFormDatosCartaModelo::AplicarFormaHora() {
    // One beyond each end, so that a step past the end can carry into the date.
    if (Modo12h) {
        HoraMinimo = 0;
        HoraMaximo = 13;
    } else {
        HoraMinimo = -1;
        HoraMaximo = 24;
        int h;
        // In the 24-hour form PM follows from the hour: 12 to 23 is PM, and anything else,
        // including unreadable text, is AM.
        PM = LeerEntero(HoraTexto, h) && h >= 12 && h < 24;
        AM = !PM;
    }
}

// Writes a 24-hour value in the current form and keeps the flags and UltimaHora in step. In the
// 12-hour form 0 becomes "12" AM and 15 becomes "3" PM; values of 24 or more wrap, negative ones
// become 0.
void TFormDatosCartaModelo::FijarHora24(Int32 H) {
    if (H >= 24) H %= 24;
    if (H < 0) H = 0;
    if (Modo12h) {
        int v = H == 0 ? 12 : (H > 12 ? H - 12 : H);
        HoraTexto = std::to_string(std::clamp(v, 1, 12));
    } else {
        HoraTexto = std::to_string(H);
    }
    PM = H >= 12;
    AM = !PM;
    UltimaHora = std::stoi(HoraTexto);
}

// Reads the shown hour back as 0 to 23. In the 12-hour form 12 AM gives 0, 12 PM gives 12 and 11
// PM gives 23; when neither half is marked, AM is set, which is why the method is not const.
Int32 TFormDatosCartaModelo::Hora24() {
    int v;
    if (!Modo12h) {
        if (!LeerEntero(HoraTexto, v) || v < 0) return 0;
        return v % 24;
    }
    if (!AM && !PM) AM = true;
    if (!LeerEntero(HoraTexto, v)) v = 12;
    v = std::clamp(v, 1, 12);
    return std::min((v == 12 ? 0 : v) + (PM ? 12 : 0), 23);
}

void TFormDatosCartaModelo::MoverDias(int Dias) {
    Int32 y, m, d;
    // Before Christ, or without a readable date, the hour turns over and the date stays put.
    if (AC || !LeerFecha(y, m, d)) return;
    TDateTime f;
    if (!DateTimeRtl::TryEncodeDate(y, m, d, f)) return;
    int y2, m2, d2;
    if (!DateTimeRtl::DecodeDate(f + Dias, y2, m2, d2)) return;
    FijarFecha(y2, m2, d2);
}

// Takes the hour as typed or stepped. Unreadable text is ignored, so the user can clear the field
// while typing.
void TFormDatosCartaModelo::CambioHora(const std::string& Texto) {
    if (actualizando_) return;
    int v;
    if (!LeerEntero(Texto, v)) return;
    HoraTexto = std::to_string(v);
    if (Modo12h) {
        // In the 12-hour form a value next to the last one is taken as a step, which may cross
        // noon or midnight; anything else is taken as typed within the current half.
        const bool arriba = v == UltimaHora + 1;
        const bool abajo = v == UltimaHora - 1;
        if (arriba || abajo) {
            // The step is made on the 24-hour value of the last hour, not on v: from 11 PM, a
            // shown 12 means 23 plus one, which is midnight of the next day and not noon.
            const Int32 h24 = SucesosCalc::Hora12a24(std::clamp(UltimaHora, 1, 12), PM);
            Int32 nueva, carry;
            SucesosCalc::AjustarHoras(h24, arriba ? 1 : -1, nueva, carry);
            FijarHora24(nueva);
            if (carry != 0) MoverDias(carry);
        } else {
            FijarHora24(SucesosCalc::Hora12a24(std::clamp(v, 1, 12), PM));
        }
    } else if (v < 0) {
        // The value one below the range is a step down from 0, so 23 of the previous day; above 23
        // the reverse happens.
        FijarHora24(23);
        MoverDias(-1);
    } else if (v > 23) {
        FijarHora24(0);
        MoverDias(1);
    } else {
        FijarHora24(v);
    }
    LeerEntero(HoraTexto, UltimaHora);
    RefrescarEtiquetas();
}

// Moves date and time together by Segundos. ConMinuto and ConSegundo replace the field's text with
// a given value, for a spin that has already wrapped. It does nothing before Christ or without a
// readable date.
void TFormDatosCartaModelo::MoverFechaHora(int64_t Segundos, bool ConMinuto, int MinutoLeido,
                                           bool ConSegundo, int SegundoLeido) {
    Int32 y, m, d;
    if (AC || !LeerFecha(y, m, d)) return;
    const int h = Hora24();
    const int mi = ConMinuto ? MinutoLeido : LeerEnRango(MinTexto, 59);
    const int s = ConSegundo ? SegundoLeido : LeerEnRango(SegTexto, 59);
    int64_t sd = int64_t{h} * 3600 + mi * 60 + s;
    if (!MoverSegundos(y, m, d, sd, Segundos)) return;
    // Keeps the guarded handlers from reacting to a state in which the date has moved but the time
    // has not.
    actualizando_ = true;
    FijarFecha(y, m, d);
    FijarHora24(static_cast<Int32>(sd / 3600));
    MinTexto = std::to_string((sd / 60) % 60);
    SegTexto = std::to_string(sd % 60);
    actualizando_ = false;
    RefrescarEtiquetas();
}

void TFormDatosCartaModelo::CarryMinuto(bool Arriba) {
    // The spin has already run round: the minute it left counts.
    MoverFechaHora(Arriba ? 60 : -60, true, Arriba ? 59 : 0, false, 0);
}

void TFormDatosCartaModelo::CarrySegundo(bool Arriba) {
    // Same idea one level down: the second left behind, 59 or 0, is the starting point, and a
    // single second carries into the minute and beyond.
    MoverFechaHora(Arriba ? 1 : -1, false, 0, true, Arriba ? 59 : 0);
}

void TFormDatosCartaModelo::CambioMinSegMs() {
    if (actualizando_) return;
    RefrescarEtiquetas();
}

// Rewrites the hour text for the other form without changing the time it stands for, so "3" PM
// becomes "15" and "0" becomes "12" AM.
void TFormDatosCartaModelo::CambioForma24(bool Es24) {
    if (Es24 == !Modo12h) return;
    int v;
    if (Es24) {
        if (!LeerEntero(HoraTexto, v)) v = 12;
        v = std::clamp(v, 1, 12);
        Modo12h = false;
        // PM still holds the old half here; AplicarFormaHora recomputes it later from this text,
        // so the text must be written first.
        HoraTexto = std::to_string((v == 12 ? 0 : v) + (PM ? 12 : 0));
    } else {
        if (!LeerEntero(HoraTexto, v) || v < 0) v = 0;
        v %= 24;
        Modo12h = true;
        HoraTexto = std::to_string(v == 0 ? 12 : (v > 12 ? v - 12 : v));
        AM = v < 12;
        PM = !AM;
    }
    AplicarFormaHora();
    LeerEntero(HoraTexto, UltimaHora);
    GuardarFormaHora();
    RefrescarEtiquetas();
}

void TFormDatosCartaModelo::ClickAMPM(bool EsPM) {
    if (actualizando_) return;
    PM = EsPM;
    AM = !EsPM;
    TZValidada = false;
    // In the 24-hour form the half follows from the hour, so only the 12-hour form saves it.
    if (Modo12h) GuardarFormaHora();
    RefrescarEtiquetas();
}

void TFormDatosCartaModelo::GuardarFormaHora() {
    TOpcionesGenerales op;
    ComunData::LimpiarOpcionesGenerales(op);
    TIniFile ini(RutaIni());
    // The current options are read first so that saving changes just the two time settings and
    // writes the others back as read.
    ComunData::LeerOpcionesGenerales(&ini, op);
    op.HoraFormato24 = !Modo12h;
    op.HoraMeridianoPM = PM;
    ComunData::GuardarOpcionesGenerales(&ini, op);
}

// Fills blanks before the values are used; midday or midnight for "12" depends on the AM/PM flags.
void TFormDatosCartaModelo::CompletarCamposHora() {
    if (Trim(HoraTexto).empty()) HoraTexto = Modo12h ? "12" : "0";
    for (std::string* t : {&MinTexto, &SegTexto, &MsTexto})
        if (Trim(*t).empty()) *t = "0";
}

// Switches the time mode and, when universal time is entered or left, converts the clock so that
// it keeps naming the same instant. Between the two other modes the clock reading stays.
void TFormDatosCartaModelo::CambioModoHora(Int32 Nuevo) {
    if (Nuevo < 0 || Nuevo > 2 || Nuevo == ModoHora) return;
    const Int32 viejo = ModoHora;
    int signo = 0;  // -1 local to universal, +1 universal to local
    // The zone must be that of the non-universal side: the old mode when going to universal time,
    // the new one when leaving it.
    Int32 modoZona = viejo;
    if (Nuevo == ModoHoraTU)
        signo = -1;
    else if (viejo == ModoHoraTU) {
        signo = 1;
        modoZona = Nuevo;
    }
    if (signo != 0) {
        bool lmt, hayLugar;
        double zona = ZonaEfectiva(modoZona, lmt, hayLugar);
        if (!hayLugar) zona = ZonaPersonaOriginal();
        int64_t sd = int64_t{Hora24()} * 3600 + LeerEnRango(MinTexto, 59) * 60 +
                     LeerEnRango(SegTexto, 59);
        // Local time is universal time plus the zone. With zone -5, 22:00 local going to universal
        // has signo -1 and delta +18000, giving 03:00 of the next day.
        const int64_t delta = signo * DateTimeRtl::Round(zona * 3600.0);
        Int32 y, m, d;
        actualizando_ = true;
        if (LeerFecha(y, m, d)) {
            if (MoverSegundos(y, m, d, sd, delta)) FijarFecha(y, m, d);
        } else {
            // No date to carry into: the time of day alone.
            sd = ((sd + delta) % 86400 + 86400) % 86400;
        }
        FijarHora24(static_cast<Int32>(sd / 3600));
        MinTexto = std::to_string((sd / 60) % 60);
        SegTexto = std::to_string(sd % 60);
        // The conversion works in whole seconds, and the milliseconds are dropped.
        MsTexto = "0";
        actualizando_ = false;
    }
    ModoHora = Nuevo;
    RefrescarEtiquetas();
}

// ---------------------------------------------------------------------------
// Places

bool TFormDatosCartaModelo::ArchivoCargado() const {
    const fs::path& p = AgeFile::ArchivoDatosActual();
    // The error_code form of exists reports a failed lookup as false instead of throwing.
    std::error_code ec;
    return !p.empty() && fs::exists(p, ec);
}

void TFormDatosCartaModelo::RecargarLugares() {
    // With no data file the places already in memory are kept.
    if (!Lugares || !ArchivoCargado()) return;
    Lugares->Clear();
    AgeFile::CargarLugares(AgeFile::ArchivoDatosActual(), *Lugares);
}

// With a data file the countries come from it; otherwise they are gathered from the places in
// memory, each name once regardless of case.
void TFormDatosCartaModelo::LlenarPaises(const std::string& Pais) {
    Paises.clear();
    if (ArchivoCargado()) {
        AgeFile::ListarPaises(AgeFile::ArchivoDatosActual(), Paises);
    } else if (Lugares) {
        TAgeLocation l;
        for (int32_t i = 0; i < Lugares->Count(); ++i) {
            Lugares->GetItem(i, l);
            const std::string p = Trim(l.Pais);
            if (!p.empty() && Buscar(Paises, p) < 0) Paises.push_back(p);
        }
    }
    AgeFile::OrdenarLista(Paises);
    PaisIndice = Seleccionar(Paises, Pais);
}

// Lists the places of the selected country, so PaisIndice has to be settled first;
// ReconstruirListas keeps that order.
void TFormDatosCartaModelo::LlenarLugares(const std::string& Lugar) {
    LugaresNombres.clear();
    LugarIndice = -1;
    if (PaisIndice < 0 || PaisIndice >= static_cast<int>(Paises.size())) return;
    const std::string pais = Trim(Paises[static_cast<size_t>(PaisIndice)]);
    if (Lugares) {
        TAgeLocation l;
        for (int32_t i = 0; i < Lugares->Count(); ++i) {
            Lugares->GetItem(i, l);
            const std::string n = Trim(l.Lugar);
            if (TextUtil::SameText(Trim(l.Pais), pais) && !n.empty() &&
                Buscar(LugaresNombres, n) < 0)
                LugaresNombres.push_back(n);
        }
    }
    AgeFile::OrdenarLista(LugaresNombres);
    LugarIndice = Seleccionar(LugaresNombres, Lugar);
}

void TFormDatosCartaModelo::ReconstruirListas(const std::string& Pais, const std::string& Lugar) {
    LlenarPaises(Pais);
    LlenarLugares(Lugar);
}

void TFormDatosCartaModelo::ReconstruirListas(const TPersona& P) {
    // A name the person lacks comes from its birth place.
    std::string pais = Trim(P.Pais), lugar = Trim(P.Lugar);
    // Only missing names are looked up, so names the person does carry win over those of the place
    // record.
    if ((pais.empty() || lugar.empty()) && P.LocID >= 0) {
        TAgeLocation l;
        if (AgeFile::BuscarLugarPorId(Lugares, P.LocID, l)) {
            if (pais.empty()) pais = Trim(l.Pais);
            if (lugar.empty()) lugar = Trim(l.Lugar);
        }
    }
    ReconstruirListas(pais, lugar);
}

void TFormDatosCartaModelo::CambioPais(int Indice) {
    if (actualizando_) return;
    PaisIndice = Indice;
    // The places belong to the country, so the old list is replaced and its first place selected.
    LlenarLugares("");
    TZValidada = false;
    RefrescarEtiquetas();
}

void TFormDatosCartaModelo::CambioLugar(int Indice) {
    if (actualizando_) return;
    LugarIndice = Indice;
    TZValidada = false;
    RefrescarEtiquetas();
}

// Finds the record by country and place name, because the lists hold only text. The first match
// wins, and L is left untouched on false, for instance when Seleccionar added a name that has no
// record.
bool TFormDatosCartaModelo::LugarSeleccionado(TAgeLocation& L) const {
    if (!Lugares || PaisIndice < 0 || PaisIndice >= static_cast<int>(Paises.size()) ||
        LugarIndice < 0 || LugarIndice >= static_cast<int>(LugaresNombres.size()))
        return false;
    const std::string pais = Trim(Paises[static_cast<size_t>(PaisIndice)]);
    const std::string lugar = Trim(LugaresNombres[static_cast<size_t>(LugarIndice)]);
    TAgeLocation l;
    for (int32_t i = 0; i < Lugares->Count(); ++i) {
        Lugares->GetItem(i, l);
        if (TextUtil::SameText(Trim(l.Pais), pais) && TextUtil::SameText(Trim(l.Lugar), lugar)) {
            L = l;
            return true;
        }
    }
    return false;
}

// Selects an existing country or writes a new one to the file. An empty return means success;
// otherwise it is the message for the user.
std::string TFormDatosCartaModelo::AgregarPais(const std::string& NombreDialogo) {
    const std::string n = Trim(NombreDialogo);
    if (n.empty()) return "Indique el nombre del país.";
    const int i = Buscar(Paises, n);
    if (i >= 0) {
        PaisIndice = i;
    } else {
        if (!AgeFile::AgregarPais(AgeFile::ArchivoDatosActual(), n))
            return "No se pudo guardar el país en el archivo.";
        LlenarPaises(n);
    }
    LlenarLugares("");
    // LlenarLugares has just selected the first place; this undoes it so the user chooses one
    // deliberately.
    LugarIndice = -1;
    TZValidada = false;
    RefrescarEtiquetas();
    return "";
}

TAgeLocation TFormDatosCartaModelo::NuevoLugar() const {
    TAgeLocation l;
    if (PaisIndice >= 0 && PaisIndice < static_cast<int>(Paises.size())) {
        const std::string p = Trim(Paises[static_cast<size_t>(PaisIndice)]);
        // GuardarLugarNuevo refuses "*" as a country, so it is not offered as a default either.
        if (!p.empty() && p != "*") l.Pais = p;
    }
    return l;
}

bool TFormDatosCartaModelo::FechaConsulta(double& Fecha) const {
    int anio, dia;
    if (!LeerEntero(AnioTexto, anio) || !LeerEntero(DiaTexto, dia) || MesIndice < 0) return false;
    TDateTime f;
    if (!DateTimeRtl::TryEncodeDate(anio, MesIndice + 1, dia, f)) return false;
    Fecha = f;
    return true;
}

std::string TFormDatosCartaModelo::GuardarLugarNuevo(TAgeLocation& L) {
    const fs::path& ruta = AgeFile::ArchivoDatosActual();
    const std::string pais = Trim(L.Pais);
    if (pais.empty() || pais == "*") return "Indique un país válido en el diálogo de lugar.";
    // The country has to be in the file before a place can refer to it, so a missing one is added
    // first.
    if (AgeFile::BuscarIdPais(ruta, pais) < 0 && !AgeFile::AgregarPais(ruta, pais))
        return "No se pudo anadir el pais al archivo de datos.";
    if (!AgeFile::AgregarLugar(ruta, L))
        return "No se pudo guardar la línea L en el archivo de datos.\r"
               "Compruebe: nombre del lugar, que el país exista como línea P en el archivo "
               "(botón \"Agregar Pais\"), y que el nombre no contenga el separador especial.";
    AdoptarLugar(L);
    return "";
}

bool TFormDatosCartaModelo::LugarAEditar(TAgeLocation& L) const {
    TAgeLocation l;
    bool hay = PersonaOriginal.LocID >= 0 &&
               AgeFile::BuscarLugarPorId(Lugares, PersonaOriginal.LocID, l);
    if (!hay) hay = LugarSeleccionado(l);
    // Updating the file finds the place by its id, so a record without one cannot be edited.
    if (!hay || l.LocID < 0) return false;
    L = l;
    return true;
}

std::string TFormDatosCartaModelo::GuardarLugarEditado(const TAgeLocation& L) {
    if (!AgeFile::ActualizarLugar(AgeFile::ArchivoDatosActual(), L))
        return "No se pudo actualizar la línea L en el archivo de datos (id no encontrado o país "
               "inexistente en líneas P).";
    AdoptarLugar(L);
    return "";
}

// Makes a place just saved the person's own. The list is reloaded before the combo lists are
// rebuilt, since those are filled from it, and an earlier zone check no longer applies.
void TFormDatosCartaModelo::AdoptarLugar(const TAgeLocation& L) {
    PersonaOriginal.LocID = L.LocID;
    PersonaOriginal.Pais = Trim(L.Pais);
    PersonaOriginal.Lugar = Trim(L.Lugar);
    RecargarLugares();
    ReconstruirListas(PersonaOriginal.Pais, PersonaOriginal.Lugar);
    TZValidada = false;
    RefrescarEtiquetas();
}

// ---------------------------------------------------------------------------
// Online zone check

std::string TFormDatosCartaModelo::PrepararValidarTZ(TAgeLocation& L, double& Fecha) const {
    if (!LugarSeleccionado(L)) return "Seleccione país y lugar antes de validar la zona horaria.";
    if (!TimezoneOnline::HasCoordinates(L.Latitud, L.Longitud))
        return "El lugar seleccionado no tiene coordenadas válidas.";
    Int32 y, m, d;
    TDateTime f;
    if (AC || !LeerFecha(y, m, d) || !DateTimeRtl::TryEncodeDate(y, m, d, f))
        return "Indique una fecha de nacimiento válida antes de validar la zona horaria.";
    Fecha = f;
    return "";
}

std::string TFormDatosCartaModelo::AplicarTZValidada(double Offset, const std::string& Fuente,
                                                     double Fecha) {
    int h, m;
    TimezoneOnline::HoursToHM(Offset, h, m);
    // ConstruirPersona keeps these values while TZValidada is set; otherwise it takes the zone
    // from the place.
    PersonaOriginal.TZHoras = h;
    PersonaOriginal.TZMinutos = m;
    TZValidada = true;
    RefrescarEtiquetas();
    return "TZ para esta fecha: " + TimezoneOnline::FormatUtcOffset(Offset) + "  (" + Fuente +
           ")\r\nFecha consultada: " + DateTimeRtl::FormatDateTime("dd/mm/yyyy", Fecha) +
           ")\r\n\r\nEste valor es solo informativo: el TZ real de la carta es el del Lugar de "
           "Nacimiento. Si no coincide, actualicelo desde \"Modificar Lugar\".";
}

std::string TFormDatosCartaModelo::TextoFalloTZ(const std::string& Mensaje) {
    return TimezoneOnline::TextoFalloValidacion(Mensaje);
}

// ---------------------------------------------------------------------------
// Information lines

double TFormDatosCartaModelo::ZonaPersonaOriginal() const {
    const double h = PersonaOriginal.TZHoras, m = PersonaOriginal.TZMinutos;
    // The minutes carry no sign of their own, so they must follow the hours: -3 and 30 give -3.5,
    // not -2.5.
    return PersonaOriginal.TZHoras < 0 ? h - m / 60.0 : h + m / 60.0;
}

// Gives the zone in hours for a mode and the selected place. HayLugar false means the returned 0
// is no real zone, so callers must test it first.
double TFormDatosCartaModelo::ZonaEfectiva(Int32 Modo, bool& EsLMT, bool& HayLugar) const {
    EsLMT = false;
    TAgeLocation l;
    HayLugar = LugarSeleccionado(l);
    if (!HayLugar) return 0;
    if (Modo == ModoHoraLMT) {
        EsLMT = true;
        return SucesosCalc::ZonaLMT(l.Longitud);
    }
    int anio = 1;
    Int32 y, m, d;
    // Years before Christ and unreadable dates are looked up as year 1.
    if (LeerFecha(y, m, d)) anio = std::max(y, 1);
    return SucesosCalc::ZonaAutomatica(anio, EsLMT, l.Zona, l.Longitud, ZonaPersonaOriginal());
}

// Recomputes every label from the fields, so it has to run after a change is complete.
void TFormDatosCartaModelo::RefrescarEtiquetas() {
    TAgeLocation l;
    if (LugarSeleccionado(l)) {
        LblGeoLat = TextoLatitud(l.Latitud);
        LblGeoLon = TextoLongitud(l.Longitud);
    } else {
        LblGeoLat = "Lat: ";
        LblGeoLon = "Lon: ";
        LblGeoTZ = "TZ: ";
    }
    bool lmt = false, hayLugar = false;
    const double zona = ModoHora == ModoHoraTU ? 0 : ZonaEfectiva(ModoHora, lmt, hayLugar);
    if (ModoHora == ModoHoraTU)
        LblGeoTZ = "TZ: 0:00";
    else if (!hayLugar)
        LblGeoTZ = "TZ: ---";
    else
        LblGeoTZ = std::string(lmt ? "TZ: LMT " : "TZ: ") + SucesosCalc::FormatearZona(zona);
    // In universal time there is no separate local line to show.
    FechaHLVisible = ModoHora != ModoHoraTU;

    Int32 y, m, d;
    if (AnioEnBlanco() || !LeerFecha(y, m, d)) {
        LblFechaHL.clear();
        LblFechaUTC.clear();
        return;
    }
    const int h = Hora24();
    const int mi = LeerEnRango(MinTexto, 59), s = LeerEnRango(SegTexto, 59);
    const auto linea = [&](Int32 Y, Int32 M, Int32 D, int64_t sd) {
        // Before Christ the year is shown as typed, not as the astronomical number: 44 AC, not
        // -43.
        const std::string anio = AC ? Trim(AnioTexto) + " AC" : std::to_string(Y);
        return DiaSemana(Y, M, D) + ", " + NumText::FormatInt(D, 2) + "-" + kMesesCortos[M - 1] +
               "-" + anio + ", " +
               TextoHora(static_cast<int>(sd / 3600), static_cast<int>(sd / 60 % 60),
                         static_cast<int>(sd % 60));
    };
    const int64_t sd = int64_t{h} * 3600 + mi * 60 + s;
    if (ModoHora == ModoHoraTU) {
        LblFechaUTC = "TU: " + linea(y, m, d, sd);
        return;
    }
    LblFechaHL = std::string(lmt ? "LMT: " : "HL: ") + linea(y, m, d, sd);
    Int32 yu = y, mu = m, du = d;
    int64_t su = sd;
    // Universal time is local time minus the zone, which may fall on another day; if the date
    // cannot be moved, the line is left blank.
    if (MoverSegundos(yu, mu, du, su, -DateTimeRtl::Round(zona * 3600.0)))
        LblFechaUTC = "TU: " + linea(yu, mu, du, su);
    else
        LblFechaUTC.clear();
}

// ---------------------------------------------------------------------------
// Saving

bool TFormDatosCartaModelo::Guardar(std::string& Mensaje) {
    Mensaje.clear();
    if (!AnioEnBlanco()) {
        Int32 y, m, d;
        if (!LeerFecha(y, m, d)) {
            Mensaje = kFechaNoValida;
            return false;
        }
        if (ValidarFechaAstronomica && !ValidarFechaAstronomica(y, m, d, true)) return false;
    }
    Persona = ConstruirPersona();
    return true;
}

TPersona TFormDatosCartaModelo::ConstruirPersona() {
    TPersona p;
    p.Nombre = Trim(Nombre);
    p.Apellidos = Trim(Apellidos);
    p.Sexo = Femenino ? 0 : 1;
    TAgeLocation lugar;
    const bool hayLugar = LugarSeleccionado(lugar);
    if (PaisIndice >= 0 && PaisIndice < static_cast<int>(Paises.size()))
        p.Pais = Trim(Paises[static_cast<size_t>(PaisIndice)]);
    if (LugarIndice >= 0 && LugarIndice < static_cast<int>(LugaresNombres.size()))
        p.Lugar = Trim(LugaresNombres[static_cast<size_t>(LugarIndice)]);
    Int32 y, m, d;
    if (!AnioEnBlanco() && LeerFecha(y, m, d)) {
        if (y >= 1) {
            p.AnioAC = 0;
            p.FechaNac = DateTimeRtl::EncodeDate(y, m, d);
        } else {
            p.AnioAC = y;
            // FechaNac cannot carry the year, which goes in AnioAC; 2000 is a leap year, so 29
            // February can still be stored.
            p.FechaNac = DateTimeRtl::EncodeDate(2000, m, d);
        }
    }
    int ms;
    if (!LeerEntero(MsTexto, ms) || ms < 0) ms = 0;
    int mi, s;
    if (!LeerEntero(MinTexto, mi) || mi < 0) mi = 0;
    if (!LeerEntero(SegTexto, s) || s < 0) s = 0;
    // Values above the range are capped, so a minute of "75" is saved as 59.
    p.Hora = DateTimeRtl::EncodeTime(Hora24() % 24, std::min(mi, 59), std::min(s, 59),
                                     std::min(ms, 999));
    // With no place selected, the person keeps the place id it came with.
    p.LocID = hayLugar ? lugar.LocID : PersonaOriginal.LocID;
    p.TZHoras = PersonaOriginal.TZHoras;
    p.TZMinutos = PersonaOriginal.TZMinutos;
    TAgeLocation l;
    // The place's zone replaces the original one unless an online check has set it for this date
    // and place.
    if (!TZValidada && p.LocID >= 0 && AgeFile::BuscarLugarPorId(Lugares, p.LocID, l)) {
        AgeFile::ZonaEnHorasYMinutos(l.Zona, p.TZHoras, p.TZMinutos);
    }
    // Comes last so that a time in universal mode is stored with zone 0 whatever the place says.
    if (ModoHora == ModoHoraTU) p.TZHoras = p.TZMinutos = 0;
    p.ModoHora = ModoHora;
    p.Eventos = PersonaOriginal.Eventos;
    return p;
}
