// The event panel controller: date and time, the throttle, the recalculation
// and its dispatch to the active outer-wheel mode, the explicit transit and
// the events list. The place side is in MainForm_SucesosLugares.cpp.
#include "MainForm_Sucesos.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "NumText.h"
#include "TextUtil.h"

using MainForm_Sucesos::TControl;
using MainForm_Sucesos::TModo;

namespace MainForm_Sucesos {

const char* Nombre(TControl c) {
    switch (c) {
        case TControl::Ninguno: return "";
        case TControl::seDay: return "seDay";
        case TControl::cboMonth: return "cboMonth";
        case TControl::seYear: return "seYear";
        case TControl::seHora: return "seHora";
        case TControl::seMin: return "seMin";
        case TControl::seSeg: return "seSeg";
        case TControl::seMS: return "seMS";
        case TControl::rbAM: return "rbAM";
        case TControl::rbPM: return "rbPM";
        case TControl::rb12h: return "rb12h";
        case TControl::rb24h: return "rb24h";
        case TControl::cbPais: return "cbPais";
        case TControl::cbLugar: return "cbLugar";
        case TControl::seLatDeg: return "seLatDeg";
        case TControl::seLatMin: return "seLatMin";
        case TControl::seLatSeg: return "seLatSeg";
        case TControl::seLatMSec: return "seLatMSec";
        case TControl::rbLatN: return "rbLatN";
        case TControl::rbLatS: return "rbLatS";
        case TControl::seLonDeg: return "seLonDeg";
        case TControl::seLonMin: return "seLonMin";
        case TControl::seLonSeg: return "seLonSeg";
        case TControl::seLonMSec: return "seLonMSec";
        case TControl::rbLonE: return "rbLonE";
        case TControl::rbLonW: return "rbLonW";
        case TControl::seTZGra: return "seTZGra";
        case TControl::seTZMin: return "seTZMin";
    }
    // Reached only by a value outside the enumerators above, such as a cast integer.
    return "";
}

// A range test on the enumerators' order: a control declared between seDay and rb24h counts as
// date or time, and Recalculate then reads the moment from the panel again.
bool IsDateTimeControl(TControl c) {
    return c >= TControl::seDay && c <= TControl::rb24h;
}

// Also rests on declaration order. Recalculate keeps the event's moment for the controls in this
// range while an outer-wheel mode is active.
bool IsPlaceControl(TControl c) {
    return c >= TControl::cbPais && c <= TControl::seTZMin;
}

}  // namespace MainForm_Sucesos

namespace {

// On failure v keeps its old value, so callers set a default first or test the result.
bool ParseEntero(const std::string& t, int& v) {
    int32_t x = 0;
    if (!NumText::TryParseInt32(TextUtil::Trim(t), x)) return false;
    v = x;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

void TSucesosPanelGlue::Attach() {
    vista_->Conectar(*this);
    {
        TEscrituraPanel e(*this);
        vista_->PrepararFecha();
    }
    // Sets mode24_, so it comes before EnlazarHora, which takes that mode.
    ApplyHourMode();
    vista_->EnlazarHora(mode24_);
    vista_->EnlazarLugar();
    FillCountries();
    // A panel with no saved state starts at the present, with no place.
    MostrarAhoraSinLugar(host_->AhoraUTC());
    // Loaded after the defaults, so that saved values replace them instead of being overwritten by
    // the present moment.
    CargarPanel();
    InitDateControls();
}

void TSucesosPanelGlue::InitDateControls() {
    TEscrituraPanel e(*this);
    vista_->AsegurarFechaValida();
    vista_->SincronizarEnlaces();
}

void TSucesosPanelGlue::RefrescarFormatoFecha() {
    bool dia = false, h24 = false, pm = false;
    lee_->GetAjustesGenerales(dia, h24, pm);
    if (h24 != mode24_ && vista_->Existe(TControl::seHora)) {
        TEscrituraPanel e(*this);
        // Read before mode24_ changes, because the same text means another hour afterwards: "11"
        // with PM marked is 23 in the old mode and would read as 11 in the new one.
        const int h = GetHour24();
        mode24_ = h24;
        vista_->Marcar(h24 ? TControl::rb24h : TControl::rb12h);
        vista_->MostrarAMPM(!h24);
        ShowHour(h);
        vista_->EnlazarHora(h24);
        vista_->SincronizarEnlaces();
    }
    TEscrituraPanel e(*this);
    vista_->RefrescarRangoAnio();
}

// Leaves pending_ as it is; a caller that wants to drop the waiting recalculation clears the flags
// as well.
void TSucesosPanelGlue::StopTimer() {
    if (!timerArmed_) return;
    reloj_->Matar();
    timerArmed_ = false;
}

// ---------------------------------------------------------------------------
// Reading and writing the date and time

bool TSucesosPanelGlue::ReadDate(Word& anio, Word& mes, Word& dia) const {
    // Zeroed first, so a false result leaves no partial date in the outputs.
    anio = mes = dia = 0;
    int y = 0, m = 0, d = 0;
    if (vista_->AnioEnBlanco() || !vista_->LeerFecha(y, m, d)) return false;
    if (y < 1 || y > 9999) return false;
    anio = static_cast<Word>(y);
    mes = static_cast<Word>(m);
    dia = static_cast<Word>(d);
    return true;
}

// The hour must be present and readable. A missing minute, second or millisecond control counts as
// 0, but one that exists with unreadable text fails the whole read. The hour returned is on the
// 24-hour scale in both modes.
bool TSucesosPanelGlue::ReadTime(Int32& hora, Int32& minuto, Int32& segundo, Int32& ms) const {
    hora = minuto = segundo = ms = 0;
    int h = 0, m = 0, s = 0, x = 0;
    if (!vista_->Existe(TControl::seHora) || !ParseEntero(vista_->Texto(TControl::seHora), h))
        return false;
    const auto opcional = [&](TControl c, int& v) {
        v = 0;
        return !vista_->Existe(c) || ParseEntero(vista_->Texto(c), v);
    };
    if (!opcional(TControl::seMin, m) || !opcional(TControl::seSeg, s) ||
        !opcional(TControl::seMS, x))
        return false;
    // Minutes and seconds stop at the limit instead of carrying: a typed 75 reads as 59 and the
    // hour stays the same.
    m = std::clamp(m, 0, 59);
    s = std::clamp(s, 0, 59);
    if (!mode24_) h = SucesosCalc::Hora12a24(h, vista_->Marcado(TControl::rbPM));
    Int32 H = h, M = m, S = s, MS = x;
    SucesosCalc::NormalizarHMS(H, M, S, MS);
    hora = H;
    minuto = M;
    segundo = S;
    ms = MS;
    return true;
}

// Gives the panel's moment in universal time, or false with momento at 0. The output is cleared at
// the start, so a caller cannot count on its earlier value after a failure. ResyncTZ comes first
// because the zone used for the conversion is asked for right after it.
bool TSucesosPanelGlue::ReadEventJD(double& momento) const {
    momento = 0;
    // Reading shows the zone it uses.
    const_cast<TSucesosPanelGlue*>(this)->ResyncTZ();
    bool lmt = false;
    const double zona = TZForEventDate(lmt);
    Word y, mo, d;
    Int32 h, mi, s, ms;
    if (!ReadDate(y, mo, d) || !ReadTime(h, mi, s, ms)) return false;
    double ut = 0;
    if (!SucesosCalc::FechaHoraLocalAUT(y, mo, d, h, mi, s, ms, zona, ut)) return false;
    if (!HistoricoTime::FechaValida(ut)) return false;
    momento = ut;
    return true;
}

// The panel's clock reading with no zone applied. Unlike ReadEventJD, it leaves the output
// untouched on failure.
bool TSucesosPanelGlue::ReadLocalDateTime(double& local) const {
    Word y, mo, d;
    Int32 h, mi, s, ms;
    if (!ReadDate(y, mo, d) || !ReadTime(h, mi, s, ms)) return false;
    const auto v = SucesosCalc::IntentarCodificarFechaHora(y, mo, d, h, mi, s, ms);
    if (!v) return false;
    local = *v;
    return true;
}

// Everything is decoded before the first write, so a value that cannot be decoded leaves the panel
// as it was.
void TSucesosPanelGlue::ShowDateTime(double local) {
    int32_t y = 0, mo = 0, d = 0;
    double frac = 0;
    if (!HistoricoTime::DecodificarFechaHora(local, 0, y, mo, d, frac)) return;
    int h, m, s, ms;
    DateTimeRtl::DecodeTime(frac, h, m, s, ms);
    TEscrituraPanel e(*this);
    vista_->EscribirFecha(y, mo, d);
    vista_->SetTexto(TControl::seMin, std::to_string(m));
    vista_->SetTexto(TControl::seSeg, std::to_string(s));
    vista_->SetTexto(TControl::seMS, std::to_string(ms));
    WriteHour(h);
    vista_->SincronizarEnlaces();
}

// Takes a 24-hour value and writes it in the current mode: 15 is "15" in 24-hour mode, and "3"
// with rbPM marked in 12-hour mode. mode24_ must therefore be up to date before the call.
void TSucesosPanelGlue::WriteHour(int h24) {
    if (mode24_) {
        vista_->SetTexto(TControl::seHora, std::to_string(h24));
        return;
    }
    Int32 h12 = 12;
    bool pm = false;
    SucesosCalc::Hora24a12(h24, h12, pm);
    vista_->SetTexto(TControl::seHora, std::to_string(h12));
    vista_->Marcar(pm ? TControl::rbPM : TControl::rbAM);
}

// The zone is added to universal time, so 02:00 at zone -5 shows as 21:00 of the day before. An
// invalid moment writes nothing.
void TSucesosPanelGlue::ShowDateTimeOfJD(double momento, double zona) {
    if (!HistoricoTime::FechaValida(momento)) return;
    ShowDateTime(HistoricoTime::SumarHoras(zona, momento));
}

// Unlike ReadTime this cannot fail: unreadable text gives 0 and the result is held to 0..23, so a
// mode change has an hour to write.
int TSucesosPanelGlue::GetHour24() const {
    int h = 0;
    if (!ParseEntero(vista_->Texto(TControl::seHora), h)) return 0;
    if (!mode24_) h = SucesosCalc::Hora12a24(h, vista_->Marcado(TControl::rbPM));
    return std::clamp(h, 0, 23);
}

// With a readable date and time the whole panel is rewritten with the hour replaced; otherwise
// only the hour is written. After a mode change the old text may be misread here, which does no
// harm because h24 takes the place of the hour read.
void TSucesosPanelGlue::ShowHour(int h24) {
    double local = 0;
    if (ReadLocalDateTime(local)) {
        Word y, mo, d;
        Int32 h, mi, s, ms;
        ReadDate(y, mo, d);
        ReadTime(h, mi, s, ms);
        // A date the calendar refuses still gets the hour written.
        if (const auto v = SucesosCalc::IntentarCodificarFechaHora(y, mo, d, h24, mi, s, ms)) {
            ShowDateTime(*v);
            return;
        }
    }
    TEscrituraPanel e(*this);
    WriteHour(h24);
}

void TSucesosPanelGlue::ApplyHourMode() {
    bool dia = false, h24 = false, pm = false;
    lee_->GetAjustesGenerales(dia, h24, pm);
    TEscrituraPanel e(*this);
    mode24_ = h24;
    vista_->Marcar(h24 ? TControl::rb24h : TControl::rb12h);
    if (!h24) vista_->Marcar(pm ? TControl::rbPM : TControl::rbAM);
    vista_->MostrarAMPM(!h24);
}

// Stores the hour mode together with the PM mark, so mode24_ must already hold the new mode when
// this is called.
void TSucesosPanelGlue::SaveMeridian() {
    host_->SetAjustesGeneralesYGuardar(mode24_, vista_->Marcado(TControl::rbPM));
}

// ---------------------------------------------------------------------------
// Change handling and the throttle

void TSucesosPanelGlue::ControlChanged(TControl sender) {
    // Changes made while busy_ is set are ignored. The others only raise flags and arm the timer;
    // the panel is read later, in Recalculate.
    if (busy_) return;
    if (MainForm_Sucesos::IsDateTimeControl(sender)) timeChanged_ = true;
    pending_ = true;
    ArmTimer();
}

// An armed timer is not restarted, so a run of quick changes is served one interval after the
// first of them, not after the last.
void TSucesosPanelGlue::ArmTimer() {
    if (timerArmed_) return;
    timerArmed_ = true;
    reloj_->Armar(MainForm_Sucesos::kIntervaloMs);
}

// Runs at once when a full interval has passed since the last run, or when there was none;
// otherwise it waits for the timer. A held spin button thus updates at a steady rate instead of
// once per step.
void TSucesosPanelGlue::ScheduleRecalc() {
    timeChanged_ = true;
    pending_ = true;
    const uint32_t ahora = reloj_->Ticks();
    // Unsigned: a wrapped tick counter gives a large difference, not a negative one.
    const uint32_t transcurrido =
        lastRunTick_ ? ahora - *lastRunTick_ : uint32_t(MainForm_Sucesos::kIntervaloMs);
    if (transcurrido >= uint32_t(MainForm_Sucesos::kIntervaloMs)) {
        StopTimer();
        lastRunTick_ = ahora;
        RunPending();
    } else {
        ArmTimer();
    }
}

// Stopped on its first tick, which makes the timer one-shot; RunPending arms it again if more work
// arrived.
void TSucesosPanelGlue::TimerFired() {
    reloj_->Matar();
    timerArmed_ = false;
    RunPending();
}

void TSucesosPanelGlue::RunPending() {
    if (!pending_) return;
    pending_ = false;
    // A change that comes due while the panel is busy is dropped, not put off.
    if (busy_) {
        timeChanged_ = false;
        return;
    }
    // seMin stands for any date or time change, since Recalculate only asks whether there is a
    // sender and whether it is a place control. Ninguno marks a change of place alone: it keeps a
    // valid moment in an active mode and shows no vectors note.
    const TControl sender = timeChanged_ ? TControl::seMin : TControl::Ninguno;
    timeChanged_ = false;
    lastRunTick_ = reloj_->Ticks();
    Recalculate(sender);
    // pending_ was cleared before the recalculation, so if it is set now a new change arrived
    // meanwhile and needs its own run.
    if (pending_) ArmTimer();
}

// Moves the panel's whole date and time by one step of a field, so the step carries into the hour,
// day, month and year. 23:59 with a minute up gives 00:00 of the next day.
void TSucesosPanelGlue::Carry(double horas, bool arriba, int anterior, TControl campo) {
    if (busy_) return;
    Word y, mo, d;
    Int32 h, mi, s, ms;
    if (!ReadDate(y, mo, d) || !ReadTime(h, mi, s, ms)) return;
    // The field already shows its value after the step, so the earlier one is put back before
    // adding. From 10:59 the box shows 0: adding a minute to 10:59 gives 11:00, while adding it to
    // 10:00 would give 10:01.
    if (campo == TControl::seMin) mi = anterior;
    if (campo == TControl::seSeg) s = anterior;
    if (campo == TControl::seHora) h = anterior;
    const auto local = SucesosCalc::IntentarCodificarFechaHora(
        y, mo, d, h, std::clamp(mi, 0, 59), std::clamp(s, 0, 59), ms);
    if (!local) return;
    ShowDateTime(HistoricoTime::SumarHoras(arriba ? horas : -horas, *local));
    ScheduleRecalc();
}

void TSucesosPanelGlue::MinuteWrap(bool arriba, int anterior) {
    Carry(1.0 / 60.0, arriba, anterior, TControl::seMin);
}

void TSucesosPanelGlue::SecondWrap(bool arriba, int anterior) {
    Carry(1.0 / 3600.0, arriba, anterior, TControl::seSeg);
}

void TSucesosPanelGlue::HourStep(bool arriba, int anterior) {
    if (busy_) return;
    double local = 0;
    if (!ReadLocalDateTime(local)) return;
    int actual = 0;
    // The result needs no test: ReadLocalDateTime has just parsed this same text.
    ParseEntero(vista_->Texto(TControl::seHora), actual);
    const int dif = std::abs(actual - anterior);
    // One step apart, counting the turn of the dial: 23 and 0 in 24-hour mode, 12 and 1 in 12-hour
    // mode. Going from 9 to 15 is not a step and is taken as typed.
    const bool adyacente =
        mode24_ ? (dif == 1 || (actual == 23 && anterior == 0) || (actual == 0 && anterior == 23))
                : (dif == 1 || (actual == 12 && anterior == 1) || (actual == 1 && anterior == 12));
    if (adyacente) {
        // Carry expects a 24-hour value. From 11 with PM marked the earlier hour is 23, and one
        // hour up gives 00:00 of the next day, shown as 12 with AM marked.
        const int previa =
            mode24_ ? anterior : SucesosCalc::Hora12a24(anterior, vista_->Marcado(TControl::rbPM));
        Carry(1.0, arriba, previa, TControl::seHora);
        return;
    }
    // A typed hour: written back as read, no carry into the date.
    ShowDateTime(local);
    ScheduleRecalc();
}

// Tidies the boxes when focus leaves; it starts no recalculation. An empty box becomes 0, and
// minutes and seconds are rewritten as ReadTime limits them.
void TSucesosPanelGlue::TimeControlExit(TControl sender) {
    if (busy_) return;
    if (TextUtil::Trim(vista_->Texto(sender)).empty()) vista_->SetTexto(sender, "0");
    vista_->EnvolverPorTag(sender);
    Int32 h, m, s, ms;
    if (!ReadTime(h, m, s, ms)) return;
    vista_->SetTexto(TControl::seMin, std::to_string(m));
    vista_->SetTexto(TControl::seSeg, std::to_string(s));
    vista_->SetTexto(TControl::seMS, std::to_string(ms));
    // h is on the 24-hour scale, so in 12-hour mode writing it would turn a 3 with PM into 15.
    if (mode24_) vista_->SetTexto(TControl::seHora, std::to_string(h));
}

// A blank year or an unreadable date, as while typing, starts nothing. A readable one recalculates
// at once through RadioClick, without the throttle.
void TSucesosPanelGlue::DateControlChanged(TControl sender) {
    if (busy_) return;
    vista_->RefrescarRangoAnio();
    int y, m, d;
    if (!vista_->AnioEnBlanco() && vista_->LeerFecha(y, m, d)) RadioClick(sender);
}

void TSucesosPanelGlue::DateControlExit(TControl sender) {
    if (busy_ || vista_->AnioEnBlanco()) return;
    int y = 0, m = 0, d = 0;
    if (vista_->LeerFechaEra(y, m, d)) RadioClick(sender);
}

void TSucesosPanelGlue::RadioClick(TControl sender) {
    if (busy_) return;
    if (sender == TControl::rbAM || sender == TControl::rbPM) SaveMeridian();
    Recalculate(sender);
}

void TSucesosPanelGlue::HourModeClick(TControl sender) {
    if (busy_ || !vista_->Existe(TControl::seHora)) return;
    const bool nuevo = vista_->Marcado(TControl::rb24h);
    // A click on the mode already in force changes nothing and saves nothing.
    if (nuevo == mode24_) return;
    {
        TEscrituraPanel e(*this, false);
        // Taken under the old mode, then rewritten under the new one: "3" with PM is 15 and is
        // shown as "15" in 24-hour mode.
        const int h = GetHour24();
        mode24_ = nuevo;
        vista_->MostrarAMPM(!nuevo);
        ShowHour(h);
        vista_->EnlazarHora(nuevo);
        vista_->SincronizarEnlaces();
    }
    SaveMeridian();
    Recalculate(sender);
}

// ---------------------------------------------------------------------------
// Recalculation

void TSucesosPanelGlue::ShowVectorsTableNote() {
    // The note appears once, then stays quiet until the table has followed the event again, which
    // clears the flag.
    if (!lee_->HayCartaActiva()) return;
    if (host_->TablaVectoresSigueSuceso()) {
        vectorsNoteShown_ = false;
        return;
    }
    if (vectorsNoteShown_ || !host_->TablaVectoresEnPantalla()) return;
    vectorsNoteShown_ = true;
    host_->Informacion(MainForm_Sucesos::kNotaVectores);
}

// Takes the panel into the session by one of two paths. With an outer-wheel mode active the event
// is set and that mode refreshed; without one the event is moved and the notice goes with it. It
// does nothing while busy, without an active chart or in synastry mode, and input that cannot be
// read leaves the event as it was.
void TSucesosPanelGlue::Recalculate(TControl sender) {
    if (busy_ || !lee_->HayCartaActiva() || lee_->ModoSinergiaActivo()) return;
    statusText_.clear();
    const bool conEmisor = sender != TControl::Ninguno;
    if (conEmisor) ShowVectorsTableNote();

    if (const TModo modo = host_->ModoActivo(); modo != TModo::Ninguno) {
        bool mantener = HistoricoTime::FechaValida(lee_->GetMomentoSuceso());
        // A date or time control means a new moment was entered, so it must be read from the
        // panel. A change of place keeps the moment and changes only the local time shown: 12:00
        // universal goes from 09:00 at zone -3 to 07:00 at zone -5.
        if (conEmisor && !MainForm_Sucesos::IsPlaceControl(sender)) mantener = false;
        const double lat = GetLatitude(), lonEste = GetLongitudeEast();
        ResyncTZ();
        bool lmt = false;
        const double zona = TZForEventDate(lmt);
        double momento = lee_->GetMomentoSuceso();
        if (mantener) {
            // The kept moment, shown in the zone of the new place.
            TEscrituraPanel e(*this, false);
            ShowDateTimeOfJD(momento, zona);
        } else if (!ReadEventJD(momento)) {
            return;
        }
        // The notice goes last, so that whoever answers it reads the new event and the refreshed
        // mode.
        host_->FijarSuceso(momento, lat, lonEste);
        host_->RefrescarModo(modo);
        host_->AvisarCambio(TCambioSesion::SucesoMovido);
        return;
    }

    double momento = 0;
    // With no mode active the clock reading is what stays: 09:00 is 12:00 universal at zone -3 and
    // becomes 14:00 if the zone goes to -5.
    if (!ReadEventJD(momento)) return;
    const double lat = GetLatitude(), lonEste = GetLongitudeEast();
    if (!SucesosCalc::CoordenadasValidas(lat, lonEste)) return;
    host_->MoverSuceso(momento, lat, lonEste, TCambioSesion::SucesoMovido);
}

void TSucesosPanelGlue::ReiniciarRuedaExterna(bool invalidarCaches) {
    host_->LimpiarModos();
    if (invalidarCaches) {
        host_->InvalidarCacheSuceso();
        host_->InvalidarCacheCartaActiva();
    }
    host_->ReiniciarRetornos();
}

// The modes are cleared before any check, so they stay off even when a message ends the
// calculation.
void TSucesosPanelGlue::CalcularTransito() {
    ReiniciarRuedaExterna(false);
    if (!lee_->HayCartaActiva()) {
        host_->Mensaje("Seleccione una carta (doble clic en la lista) antes de calcular el transito.");
        return;
    }
    Int32 h, m, s, ms;
    // Tested apart from ReadEventJD, which also fails on a bad time, so that the user is told
    // which part to complete.
    if (!ReadTime(h, m, s, ms)) {
        host_->Mensaje("Complete la hora del panel de Sucesos (hora, minutos y segundos).");
        return;
    }
    double momento = 0;
    if (!ReadEventJD(momento)) {
        host_->Mensaje("Fecha invalida en el panel de Sucesos.");
        return;
    }
    GuardarPanel();
    // The information page is noted before the move and set again after it, so the user stays on
    // the same page.
    const int pagina = host_->GetPaginaInfo();
    host_->MoverSuceso(momento, GetLatitude(), GetLongitudeEast(),
                       TCambioSesion::TransitoCalculado);
    host_->SetPaginaInfo(pagina);
}

void TSucesosPanelGlue::NowClick() {
    {
        TEscrituraPanel e(*this);
        // Done before GetTZHours is read, so that the present is shown in the zone of the place
        // filled in.
        FillPlaceIfZoneUnset();
    }
    const double local = HistoricoTime::SumarHoras(GetTZHours(), host_->AhoraUTC());
    {
        TEscrituraPanel e(*this);
        ShowDateTime(local);
        vista_->SincronizarEnlaces();
    }
    CalcularTransito();
}

// Writes the moment with no shift and sets the zone to 0, so the panel reads back as the same
// universal time.
void TSucesosPanelGlue::MostrarAhoraSinLugar(double ahora) {
    TEscrituraPanel e(*this);
    int32_t y = 0, mo = 0, d = 0;
    double frac = 0;
    if (HistoricoTime::DecodificarFechaHora(ahora, 0, y, mo, d, frac)) {
        int h, m, s, ms;
        DateTimeRtl::DecodeTime(frac, h, m, s, ms);
        vista_->EscribirFecha(y, mo, d);
        // The date goes first because ShowHour reads the panel, and minutes, seconds and
        // milliseconds go after it because ShowHour may rewrite them with their old values.
        ShowHour(h);
        vista_->SetTexto(TControl::seMin, std::to_string(m));
        vista_->SetTexto(TControl::seSeg, std::to_string(s));
        vista_->SetTexto(TControl::seMS, std::to_string(ms));
    }
    vista_->EnlazarHora(mode24_);
    vista_->SincronizarEnlaces();
    WriteDms(true, 0, 0, 0, 0);
    vista_->Marcar(TControl::rbLatN);
    WriteDms(false, 0, 0, 0, 0);
    vista_->Marcar(TControl::rbLonW);
    WriteZoneHM(0);
    if (vista_->Items(TControl::cbPais).size() < 2) FillCountries();
    auto paises = vista_->Items(TControl::cbPais);
    // "*" must stand first and only once, because index 0 is selected next to mean no country.
    if (paises.empty() || paises.front() != "*") {
        paises.erase(std::remove(paises.begin(), paises.end(), "*"), paises.end());
        paises.insert(paises.begin(), "*");
        vista_->SetItems(TControl::cbPais, paises);
    }
    vista_->SetIndice(TControl::cbPais, 0);
    vista_->SetItems(TControl::cbLugar, {});
    vista_->SetIndice(TControl::cbLugar, -1);
}

void TSucesosPanelGlue::ResetToNow() {
    const double ahora = host_->AhoraUTC();
    pickText_.clear();
    pickCountry_.clear();
    pickPlace_.clear();
    MostrarAhoraSinLugar(ahora);
    ReiniciarRuedaExterna(false);
    double momento = 0;
    // Latitude and longitude 0 match the panel just cleared. No change kind is passed with this
    // move.
    if (ReadEventJD(momento)) host_->MoverSuceso(momento, 0, 0, std::nullopt);
}

// Brings the event in line with the panel, passing no change kind. If the panel cannot be read, an
// event already calculated is kept; with none, the starting moment at 0, 0 is used.
void TSucesosPanelGlue::ActualizarSucesoDesdePanel() {
    if (busy_ || lee_->ModoSinergiaActivo() || !lee_->CartaNatalCompleta() ||
        host_->ModoActivo() == TModo::RevSolar)
        return;
    double momento = 0;
    if (ReadEventJD(momento))
        host_->MoverSuceso(momento, GetLatitude(), GetLongitudeEast(), std::nullopt);
    else if (!lee_->HaySucesoCalculado())
        host_->FijarSuceso(lee_->GetMomentoInicio(), 0, 0);
}

void TSucesosPanelGlue::LoadEventRecord(const TCartaData& carta, double momento) {
    const double m = HistoricoTime::NormalizarFechaHora(momento);
    if (!HistoricoTime::FechaValida(m)) return;
    // A recalculation still waiting would read the panel and replace the return about to be
    // placed, so it is dropped first.
    StopTimer();
    pending_ = false;
    timeChanged_ = false;
    // One zone serves the time, the coordinates and the event, so it is read before any of them is
    // written.
    const double zona = GetTZHours();
    {
        TEscrituraPanel e(*this);
        ShowDateTimeOfJD(m, zona);
        ShowCoordinates(zona, carta.Longitud, carta.Latitud);
        vista_->SincronizarEnlaces();
    }
    // The event cache takes the return's moment and place with its chart.
    host_->ColocarRetorno(carta, m, zona);
}

// ---------------------------------------------------------------------------
// Events list

void TSucesosPanelGlue::AbrirListaSucesos() {
    if (!lee_->HayCartaActiva()) {
        host_->Mensaje("Seleccione una carta (doble clic en la lista) antes de ver sus sucesos.");
        return;
    }
    const std::string ruta = TextUtil::Trim(lee_->GetArchivoDatos());
    std::error_code ec;
    // With the error code the check does not throw; a path that cannot be examined counts as
    // having no file.
    if (ruta.empty() || !std::filesystem::exists(ruta, ec)) {
        host_->Mensaje("No hay archivo de datos cargado.");
        return;
    }
    host_->AbrirEventos(
        ruta, PersonaActiva().Id,
        [this](TSucesoPanelState& estado, Int32& id) { EstadoPanelParaEvento(estado, id); },
        [this](const TPersonaEvent& ev) { MostrarEvento(ev); });
}

void TSucesosPanelGlue::EstadoPanelParaEvento(TSucesoPanelState& estado, Int32& locId) {
    ResyncTZ();
    estado = ReadPanelState();
    // No place chosen and all coordinates at zero means an unset place. It is given the same form
    // as a cleared panel: north, west and zone 0.
    if (!HasPlaceSelected() && estado.LatDeg == 0 && estado.LatMin == 0 && estado.LatSeg == 0 &&
        estado.LonDeg == 0 && estado.LonMin == 0 && estado.LonSeg == 0) {
        estado.LatS = estado.LonE = false;
        estado.TZGra = estado.TZMin = 0;
    }
    locId = IdLugarPanel();
}

// Failure is told by a moment of 0 and a place of -1.
void TSucesosPanelGlue::MomentoPanelParaEvento(double& momento, Int32& locId) {
    momento = 0;
    locId = -1;
    double m = 0;
    if (!ReadEventJD(m)) return;
    momento = m;
    locId = IdLugarPanel();
}

// Shows a stored event on the panel and the outer wheel. Its saved panel text is preferred, as it
// restores the whole panel; otherwise the date and place are rebuilt from the record. The event is
// moved directly because Recalculate would clear the title just put in statusText_.
void TSucesosPanelGlue::MostrarEvento(const TPersonaEvent& evento) {
    StopTimer();
    pending_ = false;
    timeChanged_ = false;
    statusText_ = TextUtil::Trim(evento.Titulo);
    ReiniciarRuedaExterna(true);

    TSucesoPanelState estado;
    SucesosCalc::InicializarPanelState(estado);
    if (SucesosCalc::TextoAEventStore(evento.DatosLugar, estado)) {
        TEscrituraPanel e(*this, false);
        ApplyHourMode();
        ApplyPanelState(estado);
        ResyncTZ();
        double momento = 0;
        if (ReadEventJD(momento))
            host_->MoverSuceso(momento, GetLatitude(), GetLongitudeEast(), std::nullopt);
        host_->RecalcularCartaActivaEnSuceso();
    } else {
        TAgeLocation lugar;
        if (!LugarDeEvento(evento.LocID, lugar)) return;
        {
            TEscrituraPanel e(*this, false);
            // A zero date leaves the panel's own date and time in place. The zone is matched
            // afterwards, once both date and place are set.
            if (evento.FechaHora != 0) ShowDateTime(evento.FechaHora);
            SelectCountryAndPlace(lugar.Pais, lugar.Lugar);
            ShowLocation(lugar);
            ResyncTZ();
        }
        CalcularTransito();
    }
    host_->MostrarTransitoEnRuedaExterna();
}
