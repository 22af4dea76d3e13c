// The event panel's place side: country and place lists over the stored
// places, latitude, longitude and zone, the zone valid at the event date, the
// online zone check, the map, saving a place, and the panel kept in the
// settings file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "ComunData.h"
#include "FormSucesosNuevoLugar.h"
#include "GeoDmsSpin.h"
#include "HistoricoTime.h"
#include "MainForm_Sucesos.h"
#include "NumText.h"
#include "SucesosLugares.h"
#include "SucesosPersistencia.h"
#include "TextUtil.h"
#include "TimezoneOnline.h"

using MainForm_Sucesos::TControl;

namespace {

// The controls of one coordinate, so that WriteDms and PlaceWrap run the same code for latitude
// and longitude.
struct TCamposDms {
    TControl Grados, Minutos, Segundos, Decimas, Positivo, Negativo;
};
constexpr TCamposDms kLat{TControl::seLatDeg, TControl::seLatMin, TControl::seLatSeg,
                          TControl::seLatMSec, TControl::rbLatN, TControl::rbLatS};
// West is on the positive side because GetLongitude and the stored places count west as positive;
// the map and the zone lookup count east as positive.
constexpr TCamposDms kLon{TControl::seLonDeg, TControl::seLonMin, TControl::seLonSeg,
                          TControl::seLonMSec, TControl::rbLonW, TControl::rbLonE};

const TCamposDms& Campos(bool latitud) { return latitud ? kLat : kLon; }

// "*" as the first item, once.
void AsteriscoPrimero(std::vector<std::string>& items) {
    // Removing before inserting keeps a single "*" even when the list was read back from the view
    // and already holds one.
    items.erase(std::remove(items.begin(), items.end(), std::string("*")), items.end());
    items.insert(items.begin(), "*");
}

// Index of the first match, both sides trimmed. Callers treat -1 as not listed.
int Buscar(const std::vector<std::string>& items, const std::string& texto) {
    for (size_t i = 0; i < items.size(); ++i)
        if (TextUtil::SameText(TextUtil::Trim(items[i]), TextUtil::Trim(texto)))
            return static_cast<int>(i);
    return -1;
}

// The hourglass while a lookup runs.
class TEspera {
public:
    // Held by scope, so the cursor is put back on an early return or an exception too.
    explicit TEspera(MainForm_Sucesos::THostSucesos& h) : h_(h) { h_.CursorEspera(true); }
    ~TEspera() { h_.CursorEspera(false); }
    TEspera(const TEspera&) = delete;
    TEspera& operator=(const TEspera&) = delete;

private:
    MainForm_Sucesos::THostSucesos& h_;
};

std::string DosDigitos(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

// Empty, half-typed or out-of-range text counts as 0, so reading the panel never fails. The number
// cannot carry the sign of "-0"; GetTZHours looks at the text for that.
int TSucesosPanelGlue::Entero(TControl c) const {
    int32_t v = 0;
    if (!NumText::TryParseInt32(TextUtil::Trim(vista_->Texto(c)), v)) return 0;
    return v;
}

// ---------------------------------------------------------------------------
// Values of the panel

double TSucesosPanelGlue::GetLatitude() const {
    // The spins hold magnitudes and the sign comes from the radio alone. A degree has 36000 tenths
    // of a second: 40° 25' 30" and 5 tenths give 40 + 25/60 + 30/3600 + 5/36000, about 40.42514,
    // negated when S is checked.
    const double v = SucesosCalc::HMSaHoras(Entero(TControl::seLatDeg), Entero(TControl::seLatMin),
                                            Entero(TControl::seLatSeg)) +
                     Entero(TControl::seLatMSec) / 36000.0;
    return vista_->Marcado(TControl::rbLatS) ? -v : v;
}

// West positive: 3° 42' with E checked gives -3.7. Code that needs east positive goes through
// GetLongitudeEast, which negates this.
double TSucesosPanelGlue::GetLongitude() const {
    const double v = SucesosCalc::HMSaHoras(Entero(TControl::seLonDeg), Entero(TControl::seLonMin),
                                            Entero(TControl::seLonSeg)) +
                     Entero(TControl::seLonMSec) / 36000.0;
    return vista_->Marcado(TControl::rbLonE) ? -v : v;
}

double TSucesosPanelGlue::GetTZHours() const {
    const std::string t = TextUtil::Trim(vista_->Texto(TControl::seTZGra));
    const int h = Entero(TControl::seTZGra);
    const int m = Entero(TControl::seTZMin);
    // "-0" keeps a zone between -1 and 0 hours negative.
    const bool negativa = h < 0 || (!t.empty() && t[0] == '-');
    // The minutes follow the sign of the hours: -3 and 30 give -3.5, and "-0" and 30 give -0.5.
    // Adding the minutes to a negative hour would give -2.5 in the first case.
    return negativa ? h - m / 60.0 : h + m / 60.0;
}

bool TSucesosPanelGlue::LugarGuardado(TAgeLocation& loc) const {
    // Country "*" or an empty list text means there is no stored place to look for. The record is
    // only to be read after a true result.
    if (!HasPlaceSelected()) return false;
    return SucesosLugares::BuscarLugar(lee_->GetArchivoDatos(), GetPaisTexto(), GetLugarTexto(),
                                       loc);
}

bool TSucesosPanelGlue::LugarDeEvento(Int32 locId, TAgeLocation& loc) const {
    // Ids start at 1, so anything lower means no place and the data file is not read.
    if (locId < 1) return false;
    TAgeLocationList lista;
    AgeFile::CargarLugares(lee_->GetArchivoDatos(), lista);
    return AgeFile::BuscarLugarPorId(&lista, locId, loc);
}

Int32 TSucesosPanelGlue::IdLugarPanel() const {
    TAgeLocation loc;
    if (SucesosLugares::BuscarLugar(lee_->GetArchivoDatos(), GetPaisTexto(), GetLugarTexto(), loc))
        return loc.LocID;
    // -1 lies below the first valid id, so LugarDeEvento turns it down without a lookup.
    return -1;
}

double TSucesosPanelGlue::TZForEventDate(bool& esLMT) const {
    esLMT = false;
    Word y, m, d;
    if (!ReadDate(y, m, d)) return 0;
    TAgeLocation loc;
    // A place that is not stored passes 0 as its zone; the panel's own zone goes along as a
    // separate argument, so the calculation has both to choose from.
    const double guardada = LugarGuardado(loc) ? loc.Zona : 0;
    return SucesosCalc::ZonaAutomatica(y, esLMT, guardada, GetLongitude(), GetTZHours());
}

void TSucesosPanelGlue::ResyncTZ() {
    Word y, m, d;
    if (!ReadDate(y, m, d)) return;
    bool lmt = false;
    const double z = TZForEventDate(lmt);
    // Only a local mean time zone is written back, and only when it differs from the panel. In the
    // other cases a zone typed by the user stays as it is.
    if (!lmt || std::fabs(z - GetTZHours()) <= 1e-9) return;
    TEscrituraPanel e(*this);
    WriteZoneHM(z);
}

bool TSucesosPanelGlue::HasPlaceSelected() const {
    const std::string p = GetPaisTexto();
    // "*" is the list entry for no country: the coordinates may then be anything, but they belong
    // to no named place.
    return !p.empty() && p != "*" && !GetLugarTexto().empty();
}

std::string TSucesosPanelGlue::GetPaisTexto() const {
    return TextUtil::Trim(vista_->TextoLista(TControl::cbPais));
}

std::string TSucesosPanelGlue::GetLugarTexto() const {
    return TextUtil::Trim(vista_->TextoLista(TControl::cbLugar));
}

// ---------------------------------------------------------------------------
// Country and place lists

void TSucesosPanelGlue::FillCountries() {
    if (!vista_->Existe(TControl::cbPais)) return;
    // Read before SetItems, since replacing the items can lose the selection.
    const std::string recuerdo = GetPaisTexto();
    {
        // This guard has to end before SyncPlacesToCountry runs: PlaceChanged returns at once
        // while busy_ is set, so inside the block the place's coordinates would be neither shown
        // nor recalculated.
        TEscrituraPanel e(*this);
        std::vector<std::string> paises;
        SucesosLugares::ListarPaises(lee_->GetArchivoDatos(), paises);
        AsteriscoPrimero(paises);
        vista_->SetItems(TControl::cbPais, paises);
        int sel = 0;
        // A remembered country that is no longer in the file gives -1, which max raises to 0, the
        // "*" item.
        if (!recuerdo.empty() && recuerdo != "*") sel = std::max(0, Buscar(paises, recuerdo));
        vista_->SetIndice(TControl::cbPais, sel);
    }
    SyncPlacesToCountry();
}

void TSucesosPanelGlue::EnsureCountries() {
    // One item can be just the "*", so fewer than two means that no country has been listed yet.
    if (vista_->Items(TControl::cbPais).size() < 2) FillCountries();
}

void TSucesosPanelGlue::SyncPlacesToCountry() {
    if (!vista_->Existe(TControl::cbLugar)) return;
    const std::string pais = GetPaisTexto();
    {
        TEscrituraPanel e(*this);
        std::vector<std::string> lugares;
        // With "*" the place list stays empty, and the last line of the method then leaves the
        // coordinates untouched.
        if (pais != "*") SucesosLugares::ListarLugaresDePais(lee_->GetArchivoDatos(), pais, lugares);
        vista_->SetItems(TControl::cbLugar, lugares);
        // The first place is selected, so choosing a country also moves the event to that
        // country's first place.
        vista_->SetIndice(TControl::cbLugar, lugares.empty() ? -1 : 0);
    }
    // The selection above was made under the guard, where the handlers do nothing, so the place's
    // effects are started by hand. If a caller holds its own guard, busy_ is still set here and
    // PlaceChanged does nothing.
    if (pais != "*") PlaceChanged();
}

void TSucesosPanelGlue::CountryChanged() {
    // The controller's own writes to the list end here; only the user's choice goes on.
    if (busy_) return;
    if (GetPaisTexto() == "*") {
        {
            TEscrituraPanel e(*this);
            vista_->SetItems(TControl::cbLugar, {});
            vista_->SetIndice(TControl::cbLugar, -1);
            // Without a country the coordinates and the zone go back to zero, so that no earlier
            // place's position stays under "*".
            ResetCoordinates();
        }
        Recalculate(TControl::cbPais);
        return;
    }
    SyncPlacesToCountry();
}

void TSucesosPanelGlue::PlaceChanged() {
    if (busy_ || !vista_->Existe(TControl::cbPais) || !vista_->Existe(TControl::cbLugar)) return;
    const std::string lugar = GetLugarTexto();
    if (lugar.empty()) return;
    TAgeLocation loc;
    // A name that the data file does not hold leaves coordinates and zone as they are, without a
    // recalculation.
    if (!SucesosLugares::BuscarLugar(lee_->GetArchivoDatos(), GetPaisTexto(), lugar, loc)) return;
    {
        TEscrituraPanel e(*this);
        // ShowLocation opens a second guard inside this one. That nests well: each guard restores
        // the busy_ value it found, and the suppression is a counter.
        ShowLocation(loc);
    }
    Recalculate(TControl::cbLugar);
}

void TSucesosPanelGlue::SelectCountryAndPlace(const std::string& paisDado,
                                              const std::string& lugarDado) {
    const std::string pais = TextUtil::Trim(paisDado), lugar = TextUtil::Trim(lugarDado);
    if (pais.empty() || lugar.empty() || pais == "*" || !vista_->Existe(TControl::cbPais) ||
        !vista_->Existe(TControl::cbLugar))
        return;
    // Only the two lists change here. Coordinates and zone are not written and nothing is
    // recalculated; a caller that needs them calls ShowLocation as well.
    TEscrituraPanel e(*this);
    std::vector<std::string> paises;
    SucesosLugares::ListarPaises(lee_->GetArchivoDatos(), paises);
    AsteriscoPrimero(paises);
    int ip = Buscar(paises, pais);
    // A country that the file does not list is added to the drop-down alone, so that the panel can
    // still show it. The data file is not changed.
    if (ip < 0) {
        paises.push_back(pais);
        ip = static_cast<int>(paises.size()) - 1;
    }
    vista_->SetItems(TControl::cbPais, paises);
    vista_->SetIndice(TControl::cbPais, ip);
    std::vector<std::string> lugares;
    // Uses the list's own spelling of the country, which may differ from the text given, since
    // Buscar compares trimmed text through SameText.
    SucesosLugares::ListarLugaresDePais(lee_->GetArchivoDatos(), paises[ip], lugares);
    if (Buscar(lugares, lugar) < 0) {
        lugares.push_back(lugar);
        AgeFile::OrdenarLista(lugares);
    }
    vista_->SetItems(TControl::cbLugar, lugares);
    // Searched again because sorting may have moved the place just added away from the end.
    vista_->SetIndice(TControl::cbLugar, Buscar(lugares, lugar));
}

// ---------------------------------------------------------------------------
// Writing coordinates and zones

void TSucesosPanelGlue::WriteDms(bool latitud, int g, int m, int s, int t) {
    const TCamposDms& c = Campos(latitud);
    // The clamps change g, m and s in place, so values from a saved record or a calculation stay
    // within the spins' ranges. The hemisphere is not written here; each caller checks the radio
    // itself.
    if (latitud)
        GeoDmsSpin::ClampLatDms(g, m, s);
    else
        GeoDmsSpin::ClampLonDms(g, m, s);
    t = std::clamp(t, 0, 9);
    vista_->SetTexto(c.Grados, std::to_string(g));
    vista_->SetTexto(c.Minutos, std::to_string(m));
    vista_->SetTexto(c.Segundos, std::to_string(s));
    vista_->SetTexto(c.Decimas, std::to_string(t));
}

// Degrees, minutes, seconds and tenths of |valor| with their carries.
void TSucesosPanelGlue::WriteCoordinate(bool latitud, double valor) {
    // The sign of valor is lost in the spins, so callers pick N/S or E/W from the original value.
    const ComunData::TGMS d = ComunData::DescomponerGMS(valor, ComunData::TPrecisionGMS::Decimas);
    WriteDms(latitud, static_cast<int>(d.Grados), d.Minutos, d.Segundos, d.Fraccion);
}

void TSucesosPanelGlue::WriteZoneHM(double zona) {
    int h = 0, m = 0;
    TimezoneOnline::HoursToHM(zona, h, m);
    GeoDmsSpin::ClampTzHM(h, m);
    // The number 0 has no sign, so a zone between -1 and 0 hours needs the text "-0": -0.5 is
    // written as "-0" and 30, which GetTZHours reads back as -0.5.
    vista_->SetTexto(TControl::seTZGra, h == 0 && m > 0 && zona < 0 ? "-0" : std::to_string(h));
    vista_->SetTexto(TControl::seTZMin, std::to_string(m));
}

void TSucesosPanelGlue::ResetCoordinates() {
    // No guard is opened here: the caller must hold a TEscrituraPanel, as CountryChanged does, or
    // each write would reach the change handlers as if the user had typed it.
    WriteDms(true, 0, 0, 0, 0);
    vista_->Marcar(TControl::rbLatN);
    WriteDms(false, 0, 0, 0, 0);
    vista_->Marcar(TControl::rbLonW);
    WriteZoneHM(0);
    // The spin links remember the last values. Without this the next step on a spin would be
    // measured against the values from before the write.
    vista_->SincronizarEnlaces();
}

void TSucesosPanelGlue::ShowLocation(const TAgeLocation& lugar) {
    TEscrituraPanel e(*this);
    WriteCoordinate(true, lugar.Latitud);
    vista_->Marcar(lugar.Latitud >= 0 ? TControl::rbLatN : TControl::rbLatS);
    WriteCoordinate(false, lugar.Longitud);
    // Stored longitudes are west positive, so zero and above check W. ApplyPlace, which receives
    // east positive values, tests the other way round.
    vista_->Marcar(lugar.Longitud >= 0 ? TControl::rbLonW : TControl::rbLonE);
    WriteZoneHM(lugar.Zona);
    vista_->SincronizarEnlaces();
}

void TSucesosPanelGlue::ShowCoordinates(double zona, double lonEste, double lat) {
    TEscrituraPanel e(*this);
    Int32 g, m, s;
    SucesosCalc::SepararGMS(std::fabs(lat), g, m, s);
    // The separation gives whole seconds, so the tenths are set to 0 rather than left over from
    // the previous place.
    WriteDms(true, g, m, s, 0);
    vista_->Marcar(lat < 0 ? TControl::rbLatS : TControl::rbLatN);
    // Turned to west positive before the radio is chosen: 2.5 east becomes -2.5, shown as 2° 30'
    // with E checked. A longitude of 0 checks W, as in ShowLocation.
    const double oeste = -lonEste;
    SucesosCalc::SepararGMS(std::fabs(oeste), g, m, s);
    WriteDms(false, g, m, s, 0);
    vista_->Marcar(oeste < 0 ? TControl::rbLonE : TControl::rbLonW);
    WriteZoneHM(zona);
    vista_->SincronizarEnlaces();
}

void TSucesosPanelGlue::PlaceWrap(TControl spin, bool arriba, int anterior) {
    if (busy_) return;
    if (spin == TControl::seTZMin) {
        // The hour travels as text and not as a number, so that the sign of "-0" survives a step
        // of the minutes.
        std::string hora = vista_->Texto(TControl::seTZGra);
        int m = Entero(TControl::seTZMin);
        SucesosNuevoLugar::PasoMinutos(hora, m, arriba);
        TEscrituraPanel e(*this);
        vista_->SetTexto(TControl::seTZGra, hora);
        vista_->SetTexto(TControl::seTZMin, std::to_string(m));
        vista_->SincronizarEnlaces();
        return;
    }
    // Whatever is not one of these latitude spins is handled as longitude; a spin that has no
    // carry, such as a degrees one, leaves through the last else below.
    const bool latitud = spin == TControl::seLatMin || spin == TControl::seLatSeg ||
                         spin == TControl::seLatMSec;
    const TCamposDms& c = Campos(latitud);
    int g = Entero(c.Grados), m = Entero(c.Minutos), s = Entero(c.Segundos),
        t = std::clamp(Entero(c.Decimas), 0, 9);
    // The typed text may be out of range, so it is clamped before the step does arithmetic on it.
    if (latitud)
        GeoDmsSpin::ClampLatDms(g, m, s);
    else
        GeoDmsSpin::ClampLonDms(g, m, s);
    // The degree limit handed to the steps: a carry must not take latitude past 90 or longitude
    // past 180.
    const int max = latitud ? 90 : 180;
    if (spin == c.Minutos)
        GeoDmsSpin::StepMinutes(max, g, m, anterior, arriba, s);
    else if (spin == c.Segundos)
        GeoDmsSpin::StepSeconds(max, g, m, anterior, arriba, s);
    else if (spin == c.Decimas)
        GeoDmsSpin::StepTenths(max, g, m, anterior, arriba, t, s);
    else
        return;
    TEscrituraPanel e(*this);
    WriteDms(latitud, g, m, s, t);
    vista_->SincronizarEnlaces();
}

// ---------------------------------------------------------------------------
// Map, online zone, saving a place

double TSucesosPanelGlue::MomentoLocalParaZona() const {
    Word y, m, d;
    // Minutes and seconds go in as 0, so a panel time of 14:45 is looked up as 14:00.
    if (ReadDate(y, m, d)) {
        // No calendar date: the zone is looked up for now.
        if (const auto v = SucesosCalc::IntentarCodificarFechaHora(y, m, d, GetHour24(), 0, 0, 0))
            return *v;
    }
    // Also reached when the date fields cannot be read at all.
    return host_->AhoraLocal();
}

void TSucesosPanelGlue::LookupZoneForPlace(double lat, double lonEste) {
    double horas = 0;
    std::string id, fuente, mensaje;
    // A failed lookup keeps the zone already on the panel and shows no message; ValidarZonaOnline
    // is the path that reports failure.
    if (!host_->LookupUtcOffset(horas, id, fuente, lat, lonEste, MomentoLocalParaZona(), mensaje))
        return;
    TEscrituraPanel e(*this);
    WriteZoneHM(horas);
    vista_->SincronizarEnlaces();
}

void TSucesosPanelGlue::ApplyPlace(const std::string& texto, double lat, double lonEste,
                                   const std::string& pais, const std::string& lugar) {
    // Kept for GuardarLugarEnArchivo, which offers these names when the user saves the point.
    pickText_ = TextUtil::Trim(texto);
    pickCountry_ = TextUtil::Trim(pais);
    pickPlace_ = TextUtil::Trim(lugar);
    {
        TEscrituraPanel e(*this);
        WriteCoordinate(true, lat);
        vista_->Marcar(lat >= 0 ? TControl::rbLatN : TControl::rbLatS);
        // The spins take the magnitude only, so an east positive value can go in directly; the
        // radio below settles the side.
        WriteCoordinate(false, lonEste);
        vista_->Marcar(lonEste >= 0 ? TControl::rbLonE : TControl::rbLonW);
        auto paises = vista_->Items(TControl::cbPais);
        if (paises.empty() || paises.front() != "*") {
            AsteriscoPrimero(paises);
            vista_->SetItems(TControl::cbPais, paises);
        }
        // A point from the map is not a stored place, so the lists go to "*" and no place.
        // HasPlaceSelected is then false, and GuardarPanel saves such a point as zeros.
        vista_->SetIndice(TControl::cbPais, 0);
        vista_->SetItems(TControl::cbLugar, {});
        vista_->SetIndice(TControl::cbLugar, -1);
        vista_->SincronizarEnlaces();
    }
    // Coordinates first, then the zone, then one recalculation, so that the chart is not computed
    // at the new position with the old place's zone when the lookup succeeds.
    LookupZoneForPlace(lat, lonEste);
    Recalculate(TControl::seLatDeg);
}

void TSucesosPanelGlue::OpenMapPicker() {
    // The callback holds this, so the controller must outlive the map window's use of it.
    host_->AbrirMapa(GetLatitude(), GetLongitudeEast(),
                     [this](const std::string& texto, double lat, double lon,
                            const std::string& pais, const std::string& lugar) {
                         ApplyPlace(texto, lat, lon, pais, lugar);
                     });
}

void TSucesosPanelGlue::ValidarZonaOnline() {
    const double lat = GetLatitude(), lon = GetLongitudeEast();
    // Taken once before the lookup, so that the message at the end names the same moment that was
    // asked for.
    const double local = MomentoLocalParaZona();
    double horas = 0;
    std::string id, fuente, mensaje;
    bool ok = false;
    {
        // The hourglass covers the lookup and the recalculation, and ends with this block so that
        // it is off when a message is shown.
        TEspera espera(*host_);
        ok = host_->LookupUtcOffset(horas, id, fuente, lat, lon, local, mensaje);
        if (ok) {
            {
                TEscrituraPanel e(*this);
                WriteZoneHM(horas);
                vista_->SincronizarEnlaces();
            }
            // Outside the inner guard, so that busy_ is back to its former value before the
            // recalculation starts.
            Recalculate(TControl::seTZGra);
        }
    }
    if (!ok) {
        host_->Mensaje(TimezoneOnline::TextoFalloValidacion(mensaje));
        return;
    }
    int32_t y = 0, mo = 0, d = 0;
    double frac = 0;
    HistoricoTime::DecodificarFechaHora(local, 0, y, mo, d, frac);
    // The small addition absorbs rounding in the day fraction: 14:00 may come out as 839.9999999
    // minutes, which floor alone would turn into 839 and show as 13:59. With it the result is 840,
    // shown as 14:00.
    const int minutos = static_cast<int>(std::floor(frac * 1440 + 1e-6));
    std::string anio = std::to_string(y);
    // Pads the year to four digits: 987 becomes 0987.
    anio.insert(0, anio.size() < 4 ? 4 - anio.size() : 0, '0');
    host_->Mensaje("TZ validada: " + TimezoneOnline::FormatUtcOffset(horas) + "  (" + fuente +
                   ")\r\n" + "Fecha consultada: " + DosDigitos(d) + "/" + DosDigitos(mo) + "/" +
                   anio + "  hora: " + DosDigitos(minutos / 60) + ":" + DosDigitos(minutos % 60) +
                   ")");
}

void TSucesosPanelGlue::GuardarLugarEnArchivo() {
    const std::string ruta = TextUtil::Trim(lee_->GetArchivoDatos());
    // With an error code, exists reports a path it cannot check as false instead of throwing.
    std::error_code ec;
    if (ruta.empty() || !std::filesystem::exists(ruta, ec)) {
        host_->Mensaje("No hay archivo de datos cargado.");
        return;
    }
    // The names are sought in a fixed order: the map's country and place, then the map's text
    // split in two, then a reverse lookup of the coordinates, then the panel's lists. A later
    // source is used only if the earlier ones left a gap.
    std::string pais = TextUtil::Trim(pickCountry_), lugar = TextUtil::Trim(pickPlace_);
    if ((pais.empty() || lugar.empty()) && !pickText_.empty()) {
        const auto lp = SucesosLugares::SepararLugarPais(pickText_);
        pais = TextUtil::Trim(lp.Pais);
        lugar = TextUtil::Trim(lp.Lugar);
    }
    if (pais.empty() || lugar.empty()) {
        // A half-filled pair is dropped so that country and place both come from the same lookup.
        pickText_.clear();
        pais.clear();
        lugar.clear();
        host_->ReverseGeocode(pickText_, pais, lugar, GetLatitude(), GetLongitudeEast());
    }
    // The lists are used only when both names are missing. If the lookup found one of them, that
    // one goes to the dialog and the user supplies the other.
    if (pais.empty() && lugar.empty()) {
        pais = vista_->Existe(TControl::cbPais) ? vista_->TextoLista(TControl::cbPais) : "";
        lugar = vista_->Existe(TControl::cbLugar) ? vista_->TextoLista(TControl::cbLugar) : "";
    }
    // Nothing has been written to the data file up to here, so cancelling leaves it unchanged. The
    // answers replace both names.
    if (!host_->PedirLugarNuevo(pais, lugar, GetTZHours())) return;

    TAgeLocation loc;
    loc.LocID = 0;
    loc.Lugar = lugar;
    loc.Pais = pais;
    loc.Latitud = GetLatitude();
    // Stored west positive, the form in which ShowLocation reads it back.
    loc.Longitud = GetLongitude();
    loc.Zona = GetTZHours();
    // The country has to be in the file before a place is added under it; an id below 1 means that
    // it is not there yet.
    if (AgeFile::BuscarIdPais(ruta, pais) < 1 && !AgeFile::AgregarPais(ruta, pais)) {
        host_->Mensaje("No se pudo añadir el país al archivo de datos.");
        return;
    }
    if (!AgeFile::AgregarLugar(ruta, loc)) {
        host_->Mensaje("No se pudo guardar el lugar en el archivo de datos.");
        return;
    }
    host_->Mensaje("Lugar guardado: " + lugar + " (" + pais + ").");
    // Cleared only after a successful save, so that cancelling or a write error leaves names to
    // offer at the next attempt.
    pickText_.clear();
    pickCountry_.clear();
    pickPlace_.clear();
    // The lists are read again from the file, now with the new place. The coordinates on the panel
    // are the ones just saved and need no rewrite.
    SelectCountryAndPlace(pais, lugar);
}

void TSucesosPanelGlue::FillPlaceIfZoneUnset() {
    // A zone of 0 is taken as not filled in. For a stored place whose real zone is 0 this does no
    // harm, since its own stored values are written again. With "*" the zeros are intended and
    // stay.
    if (GetPaisTexto() == "*" || std::fabs(GetTZHours()) > 1e-6) return;
    TAgeLocation loc;
    if (vista_->Existe(TControl::cbPais) && vista_->Existe(TControl::cbLugar) &&
        !GetPaisTexto().empty() && !GetLugarTexto().empty() &&
        SucesosLugares::BuscarLugar(lee_->GetArchivoDatos(), GetPaisTexto(), GetLugarTexto(),
                                    loc)) {
        ShowLocation(loc);
        return;
    }
    if (!lee_->HayCartaActiva()) return;
    // Second choice after the place selected on the panel: the place of the active chart entry.
    // The lists are set first, then the coordinates.
    if (LugarDeEvento(PersonaActiva().LocID, loc)) {
        SelectCountryAndPlace(loc.Pais, loc.Lugar);
        ShowLocation(loc);
        return;
    }
    const TCartaData radix = lee_->GetCartaNatal();
    // Last choice, the natal chart's own position. It supplies coordinates and zone but no names,
    // so the lists stay as they are; a natal zone of 0 is again treated as not filled in.
    if (std::fabs(radix.Zona) > 1e-6) {
        TAgeLocation r;
        r.Latitud = radix.Latitud;
        r.Longitud = radix.Longitud;
        r.Zona = radix.Zona;
        ShowLocation(r);
    }
}

// ---------------------------------------------------------------------------
// The panel as a record, and in the settings file

TSucesoPanelState TSucesosPanelGlue::ReadPanelState() const {
    TSucesoPanelState s;
    s.Fecha = vista_->FechaTexto();
    // The hour as displayed, which needs PM and Modo24 to be understood: three in the afternoon is
    // 3 with PM, or 15 in 24-hour form.
    s.Hora = Entero(TControl::seHora);
    s.Min = Entero(TControl::seMin);
    s.Seg = Entero(TControl::seSeg);
    s.MSeg = Entero(TControl::seMS);
    s.PM = vista_->Marcado(TControl::rbPM);
    s.Modo24 = mode24_;
    // The record holds whole seconds. The tenths are not kept, and ApplyPanelState writes them as
    // 0.
    s.LatDeg = Entero(TControl::seLatDeg);
    s.LatMin = Entero(TControl::seLatMin);
    s.LatSeg = Entero(TControl::seLatSeg);
    s.LatS = vista_->Marcado(TControl::rbLatS);
    s.LonDeg = Entero(TControl::seLonDeg);
    s.LonMin = Entero(TControl::seLonMin);
    s.LonSeg = Entero(TControl::seLonSeg);
    s.LonE = vista_->Marcado(TControl::rbLonE);
    s.TZGra = Entero(TControl::seTZGra);
    s.TZMin = Entero(TControl::seTZMin);
    s.Pais = vista_->TextoLista(TControl::cbPais);
    s.Lugar = vista_->TextoLista(TControl::cbLugar);
    return s;
}

void TSucesosPanelGlue::ApplyPanelState(const TSucesoPanelState& s) {
    // busy_ is held for the whole method, but the spin links are suppressed separately, further
    // down, around the spin writes only.
    TEscrituraPanel e(*this, false);
    if (vista_->Existe(TControl::cbPais)) {
        auto paises = vista_->Items(TControl::cbPais);
        AsteriscoPrimero(paises);
        vista_->SetItems(TControl::cbPais, paises);
        if (TextUtil::Trim(s.Pais) == "*") {
            vista_->SetIndice(TControl::cbPais, 0);
            vista_->SetItems(TControl::cbLugar, {});
            vista_->SetIndice(TControl::cbLugar, -1);
        } else {
            const int i = Buscar(paises, s.Pais);
            // A country that is not listed leaves the selection alone; the places loaded next
            // belong to whatever country the list then shows.
            if (i >= 0) vista_->SetIndice(TControl::cbPais, i);
            std::vector<std::string> lugares;
            SucesosLugares::ListarLugaresDePais(lee_->GetArchivoDatos(), GetPaisTexto(),
                                                lugares);
            vista_->SetItems(TControl::cbLugar, lugares);
            // Starts with no place, so a saved place that is no longer in the list is not replaced
            // by another one.
            vista_->SetIndice(TControl::cbLugar, -1);
        }
    }
    const int il = Buscar(vista_->Items(TControl::cbLugar), s.Lugar);
    if (il >= 0) vista_->SetIndice(TControl::cbLugar, il);
    // The record's own mode decides how its hour is read: 3 with PM becomes 15. ShowHour then
    // writes it in the panel's current form, which may be the other one.
    const int hora =
        std::clamp<int>(s.Modo24 ? s.Hora : SucesosCalc::Hora12a24(s.Hora, s.PM), 0, 23);
    vista_->Suprimir(true);
    try {
        vista_->FechaDesdeTexto(s.Fecha);
        ShowHour(hora);
        vista_->SetTexto(TControl::seMin, std::to_string(s.Min));
        vista_->SetTexto(TControl::seSeg, std::to_string(s.Seg));
        vista_->SetTexto(TControl::seMS, std::to_string(std::clamp<int>(s.MSeg, 0, 999)));
        WriteDms(true, s.LatDeg, s.LatMin, s.LatSeg, 0);
        vista_->Marcar(s.LatS ? TControl::rbLatS : TControl::rbLatN);
        WriteDms(false, s.LonDeg, s.LonMin, s.LonSeg, 0);
        vista_->Marcar(s.LonE ? TControl::rbLonE : TControl::rbLonW);
        int h = s.TZGra, m = s.TZMin;
        GeoDmsSpin::ClampTzHM(h, m);
        vista_->SetTexto(TControl::seTZGra, std::to_string(h));
        vista_->SetTexto(TControl::seTZMin, std::to_string(m));
        // The links are set for the current hour form before their remembered values are
        // synchronised, so that both describe the fields just written.
        vista_->EnlazarHora(mode24_);
        vista_->SincronizarEnlaces();
    } catch (...) {
        // The counter was raised by hand, so it has to be lowered on this path too; otherwise the
        // spin links would stay suppressed after the exception.
        vista_->Suprimir(false);
        throw;
    }
    vista_->Suprimir(false);
}

void TSucesosPanelGlue::GuardarPanel() {
    TSucesoPanelState s = ReadPanelState();
    // Without a named place the position and zone are saved as zeros, while date and time are
    // saved as shown. Only the copy is changed, not the controls.
    if (!HasPlaceSelected()) {
        s.LatDeg = s.LatMin = s.LatSeg = 0;
        s.LonDeg = s.LonMin = s.LonSeg = 0;
        s.LatS = s.LonE = false;
        s.TZGra = s.TZMin = 0;
    }
    SucesosPersistencia::GuardarPanelSuceso(host_->RutaAjustes(), s);
}

void TSucesosPanelGlue::CargarPanel() {
    TSucesoPanelState s = ReadPanelState();
    // If nothing can be loaded, the panel keeps what it shows.
    if (!SucesosPersistencia::CargarPanelSuceso(host_->RutaAjustes(), s)) return;
    // The hour form is settled first, because ApplyPanelState links the hour spin according to
    // mode24_.
    ApplyHourMode();
    ApplyPanelState(s);
}
