/*
 * Keeps one person's events in memory in step with the data file and turns them into sorted list
 * rows and editable dates. An edit starts in PrepararNuevo or with Editado set to a position, and
 * ends in Aceptar, which updates the event, converts its place, saves and rebuilds the rows. A
 * failed save restores the earlier event list. Time steps go through SumarMs, which carries across
 * days. An event with TipoLugar 2 holds its place and date as text in DatosLugar, while accepted
 * ones normally become type 1 with a LocID.
 */
#include "FormEventosModelo.h"

#include <algorithm>
#include <utility>

#include "DateTimeRtl.h"
#include "SucesosLugares.h"
#include "TextUtil.h"

namespace fs = std::filesystem;
using TextUtil::Trim;

namespace FormEventosModelo {

namespace {

constexpr int64_t kMsDia = 86400000;

// Integer division rounds toward zero in C++, but a time before midnight must count as the
// previous day. For -60000 ms the plain quotient is 0; the floor is -1, which leaves 86340000 ms,
// or 23:59.
int64_t DivSuelo(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

// The birth gets a row of its own unless an event titled "Nacimiento" already stands on the same
// day; the time of day is not compared. Undated events with that title are passed over. Without a
// birth date and time there is no row.
bool HayFilaNacimiento(const TPersona& Persona) {
    if (!AgeFile::PersonaTieneFechaHora(Persona)) return false;
    for (const auto& e : Persona.Eventos) {
        if (!TextUtil::SameText(Trim(e.Titulo), "Nacimiento") || e.FechaHora == 0) continue;
        // Only the first such event decides.
        const double nac = AgeFile::FechaHoraPersona(Persona);
        return DateTimeRtl::DateOf(e.FechaHora) != DateTimeRtl::DateOf(nac);
    }
    return true;
}

std::string TextoFila(const TPersonaEvent& Evento) {
    const std::string titulo = Trim(Evento.Titulo);
    TSucesoPanelState s;
    // For type 2 the date text kept with the place wins over FechaHora, which PrepararNuevo leaves
    // at 0. Text that cannot be decoded falls through to FechaHora, and 0 there means undated, so
    // the title stands alone.
    if (Evento.TipoLugar == 2 && SucesosCalc::TextoAEventStore(Evento.DatosLugar, s))
        return Trim(s.Fecha) + "  " + titulo;
    if (Evento.FechaHora == 0) return titulo;
    int y = 0, m = 0, d = 0;
    DateTimeRtl::DecodeDate(Evento.FechaHora, y, m, d);
    return SucesosCalc::FormatearFecha(y, m, d) + "  " + titulo;
}

// Newest first, by swapping pairs. The order of equal dates is not kept: keys 1a, 1b, 2 end as 2,
// 1b, 1a. Undated rows count as 0, which places them after dates with positive day numbers and
// before those with negative ones.
void OrdenarFilas(std::vector<TDisp>& Filas) {
    for (size_t i = 0; i < Filas.size(); ++i)
        for (size_t j = i + 1; j < Filas.size(); ++j)
            if (Filas[j].FechaHora > Filas[i].FechaHora) std::swap(Filas[i], Filas[j]);
}

// Made from the person's fields when asked for and not stored in Persona.Eventos, so it cannot be
// edited or deleted through a position there.
TPersonaEvent EventoNacimiento(const TPersona& Persona) {
    TPersonaEvent e;
    e.FechaHora = AgeFile::FechaHoraPersona(Persona);
    e.LocID = Persona.LocID;
    e.Titulo = "Nacimiento";
    e.TipoLugar = 0;
    e.Version = 0;
    return e;
}

// The position in Persona.Eventos is put into the row before sorting; it is the link back from a
// shown row to its event.
std::vector<TDisp> ConstruirFilas(const TPersona& Persona) {
    std::vector<TDisp> filas;
    filas.reserve(Persona.Eventos.size() + 1);
    if (HayFilaNacimiento(Persona)) {
        const TPersonaEvent nac = EventoNacimiento(Persona);
        filas.push_back({kIndiceNacimiento, nac.FechaHora, TextoFila(nac)});
    }
    for (size_t i = 0; i < Persona.Eventos.size(); ++i) {
        const TPersonaEvent& e = Persona.Eventos[i];
        filas.push_back({static_cast<Int32>(i), e.FechaHora, TextoFila(e)});
    }
    OrdenarFilas(filas);
    return filas;
}

std::string TextoCuenta(size_t Filas) {
    if (Filas == 1) return "1 suceso";
    return std::to_string(Filas) + " sucesos";
}

double CodificarEdicion(const TFechaHoraEdicion& F) {
    return SucesosCalc::CodificarFechaHora(F.Anio, F.Mes, F.Dia, F.Hora, F.Min, F.Seg, F.MSeg);
}

// Decodes into a local record first, so F is untouched when it fails.
bool DecodificarEdicion(double FechaHora, TFechaHoraEdicion& F) {
    TFechaHoraEdicion r;
    if (!DateTimeRtl::DecodeDateTime(FechaHora, r.Anio, r.Mes, r.Dia, r.Hora, r.Min, r.Seg, r.MSeg))
        return false;
    F = r;
    return true;
}

void LimitarHora(TFechaHoraEdicion& F) {
    F.Hora = std::clamp(F.Hora, 0, 23);
    F.Min = std::clamp(F.Min, 0, 59);
    F.Seg = std::clamp(F.Seg, 0, 59);
    F.MSeg = std::clamp(F.MSeg, 0, 999);
}

// Moves a date and time by Ms and returns false when the date is invalid before or after the move;
// F then keeps its date, though its time may have been clamped. From 00:00:30 on 1 January 2000,
// -60000 gives t = -30000, dias = -1 and resto = 86370000, which is 23:59:30 on 31 December 1999.
bool SumarMs(TFechaHoraEdicion& F, int64_t Ms) {
    TDateTime dia;
    if (!DateTimeRtl::TryEncodeDate(F.Anio, F.Mes, F.Dia, dia)) return false;
    LimitarHora(F);
    // Whole day numbers run on through 1899-12-30; only the time is carried here.
    const int64_t t = ((int64_t{F.Hora} * 60 + F.Min) * 60 + F.Seg) * 1000 + F.MSeg + Ms;
    const int64_t dias = DivSuelo(t, kMsDia);
    const int64_t resto = t - dias * kMsDia;
    TFechaHoraEdicion r;
    if (!DateTimeRtl::DecodeDate(dia + static_cast<double>(dias), r.Anio, r.Mes, r.Dia))
        return false;
    r.Hora = static_cast<Int32>(resto / 3600000);
    r.Min = static_cast<Int32>(resto / 60000 % 60);
    r.Seg = static_cast<Int32>(resto / 1000 % 60);
    r.MSeg = static_cast<Int32>(resto % 1000);
    F = r;
    return true;
}

namespace {

// Campo refers to a field inside F. After a wrap the spin already shows the far end, so the field
// is first put back to the value it left: 10:59 stepped up reads as 10:00, goes back to 10:59 and
// becomes 11:00. Steps that do not cross an end change nothing. If SumarMs fails, the field stays
// at its limit.
void Envolver(TFechaHoraEdicion& F, Int32& Campo, bool Arriba, int Anterior, int64_t Unidad) {
    if (Arriba && Anterior >= 59) {
        Campo = 59;
        SumarMs(F, Unidad);
    } else if (!Arriba && Anterior < 1) {
        Campo = 0;
        SumarMs(F, -Unidad);
    }
}

}  // namespace

void EnvolverMinutos(TFechaHoraEdicion& F, bool Arriba, int Anterior) {
    LimitarHora(F);
    Envolver(F, F.Min, Arriba, Anterior, 60000);
}

void EnvolverSegundos(TFechaHoraEdicion& F, bool Arriba, int Anterior) {
    LimitarHora(F);
    Envolver(F, F.Seg, Arriba, Anterior, 1000);
}

// Just a change of one hour, or between 23 and 0, counts as a step; typing 15 over 10 leaves the
// date alone. The hour goes back to the previous one before adding, so 23 to 0 on 5 March becomes
// 0 h on 6 March instead of 5 March.
void PasoHora(TFechaHoraEdicion& F, int Nuevo, int Anterior) {
    LimitarHora(F);
    const bool sube = Nuevo == Anterior + 1 || (Anterior == 23 && Nuevo == 0);
    const bool baja = Nuevo == Anterior - 1 || (Anterior == 0 && Nuevo == 23);
    if (!sube && !baja) return;
    F.Hora = std::clamp(Anterior, 0, 23);
    SumarMs(F, sube ? 3600000 : -3600000);
}

// The items carry the LocID, so sorting by text does not lose the place behind a row. A place with
// neither name nor country is shown by its number.
std::vector<TItemLista> ItemsLugares(const TAgeLocationList& Lugares) {
    std::vector<TItemLista> items;
    items.reserve(static_cast<size_t>(Lugares.Count()));
    TAgeLocation l;
    for (int32_t i = 0; i < Lugares.Count(); ++i) {
        Lugares.GetItem(i, l);
        std::string texto = Trim(l.Lugar);
        const std::string pais = Trim(l.Pais);
        if (!pais.empty()) texto += ", " + pais;
        if (Trim(texto).empty()) texto = "Lugar #" + std::to_string(l.LocID);
        items.push_back({std::move(texto), l.LocID});
    }
    AgeFile::OrdenarListaSiVarios(items);
    return items;
}

std::string TextoLugarNoEncontrado(Int32 LocID) {
    return "Lugar #" + std::to_string(LocID) + " (no encontrado)";
}

bool TEventosModelo::CargarPersona(const fs::path& ARuta, Int32 AId) {
    Ruta = ARuta;
    Id = AId;
    Editado = -1;
    // The places are loaded first because LeerPersona is given the list.
    AgeFile::CargarLugares(Ruta, Lugares);
    const bool ok = AgeFile::LeerPersona(Ruta, Id, &Lugares, Persona);
    if (!ok) {
        // Keeps the previous person's names and events from showing under the new id. The rows are
        // rebuilt in both cases.
        Persona.Eventos.clear();
        Persona.Nombre.clear();
        Persona.Apellidos.clear();
    }
    LlenarFilas();
    return ok;
}

std::string TEventosModelo::Titulo() const {
    // The outer Trim removes the joining space when one of the two names is missing.
    std::string nombre = Trim(Trim(Persona.Nombre) + " " + Trim(Persona.Apellidos));
    if (nombre.empty()) nombre = "Persona #" + std::to_string(Id);
    return "Sucesos " + nombre;
}

// Returns a copy, so changing it does not touch the person. An index outside the list gives a
// default event.
TPersonaEvent TEventosModelo::EventoDeFila(Int32 Indice) const {
    if (Indice == kIndiceNacimiento) return EventoNacimiento(Persona);
    if (Indice >= 0 && static_cast<size_t>(Indice) < Persona.Eventos.size())
        return Persona.Eventos[static_cast<size_t>(Indice)];
    return {};
}

// Picks the date to edit. Type 2 events take it from their panel data, and one that throws or
// gives 0 yields no date. Others use FechaHora, and an undated one starts at 12:00 on the day of
// Hoy.
TEdicion TEventosModelo::CargarEdicion(const TPersonaEvent& E, double Hoy) const {
    TEdicion r;
    TSucesoPanelState s;
    if (E.TipoLugar == 2 && SucesosCalc::TextoAEventStore(E.DatosLugar, s)) {
        double fh = 0;
        try {
            fh = SucesosCalc::FechaHoraDePanel(s);
        } catch (const std::exception&) {
            fh = 0;
        }
        TFechaHoraEdicion f;
        if (fh != 0 && DecodificarEdicion(fh, f)) {
            // Milliseconds come from the panel data itself rather than from the decoded
            // floating-point date.
            f.MSeg = std::clamp(s.MSeg, 0, 999);
            r.FechaHora = f;
        }
    } else {
        TFechaHoraEdicion f;
        if (E.FechaHora == 0) {
            if (DecodificarEdicion(DateTimeRtl::DateOf(Hoy), f)) {
                f.Hora = 12;
                f.Min = f.Seg = f.MSeg = 0;
                r.FechaHora = f;
            }
        } else if (DecodificarEdicion(E.FechaHora, f)) {
            r.FechaHora = f;
        }
    }
    r.LocID = E.LocID;
    r.Titulo = E.Titulo;
    return r;
}

TPersonaEvent TEventosModelo::PrepararNuevo(const TOnLeerPanelSuceso& OnLeerPanelSuceso) {
    Editado = -1;
    TPersonaEvent e;
    e.LocID = Persona.LocID;
    TSucesoPanelState s;
    SucesosCalc::InicializarPanelState(s);
    if (OnLeerPanelSuceso) {
        // Cleared before the call, so the person's own place does not remain when the callback
        // supplies none.
        e.LocID = -1;
        OnLeerPanelSuceso(s, e.LocID);
    }
    e.DatosLugar = SucesosCalc::PanelStateATexto(s);
    e.FechaHora = 0;
    e.TipoLugar = 2;
    e.Version = 1;
    return e;
}

void TEventosModelo::ActualizarSucesoDesdeEdicion(
    TPersonaEvent& E, const std::optional<TFechaHoraEdicion>& Edicion,
    const TOnLeerPanelSuceso& OnLeerPanelSuceso) const {
    // An unreadable date leaves the event's stored date and place data as they were.
    if (!Edicion) return;
    TFechaHoraEdicion f = *Edicion;
    SucesosCalc::NormalizarHMS(f.Hora, f.Min, f.Seg, f.MSeg);
    E.FechaHora = CodificarEdicion(f);
    TSucesoPanelState s;
    // Stored panel data is decoded and reused, so fields not set below, such as coordinates and
    // zone, survive the edit. Otherwise a fresh state is used, and the callback is asked just when
    // no place was chosen.
    if (!SucesosCalc::TextoAEventStore(E.DatosLugar, s)) {
        SucesosCalc::InicializarPanelState(s);
        if (E.LocID <= 0 && OnLeerPanelSuceso) {
            E.LocID = -1;
            OnLeerPanelSuceso(s, E.LocID);
        }
    }
    s.Fecha = SucesosCalc::FormatearFecha(f.Anio, f.Mes, f.Dia);
    // The edited hour runs from 0 to 23, so the 24-hour mode has to be set and PM cleared with it.
    s.Hora = f.Hora;
    s.Modo24 = true;
    s.PM = false;
    s.Min = f.Min;
    s.Seg = f.Seg;
    s.MSeg = f.MSeg;
    TAgeLocation loc;
    if (E.LocID >= 1 && AgeFile::BuscarLugarPorId(&Lugares, E.LocID, loc)) {
        s.Pais = loc.Pais;
        s.Lugar = loc.Lugar;
    }
    E.DatosLugar = SucesosCalc::PanelStateATexto(s);
}

// Turns a type 2 event into one that refers to a place in the file. With a LocID the type change
// is enough; otherwise a place near the coordinates is looked up, or a new one is added. Each
// early return leaves the event as type 2 with its data intact. Runs after
// ActualizarSucesoDesdeEdicion, which writes the DatosLugar read here.
void TEventosModelo::ConvertirLugarPropio(TPersonaEvent& E) const {
    if (E.TipoLugar != 2) return;
    TAgeLocation loc;
    if (E.LocID < 1) {
        TSucesoPanelState s;
        if (!SucesosCalc::TextoAEventStore(E.DatosLugar, s)) return;
        double lat = SucesosCalc::HMSaHoras(s.LatDeg, s.LatMin, s.LatSeg);
        if (s.LatS) lat = -lat;
        double lon = SucesosCalc::HMSaHoras(s.LonDeg, s.LonMin, s.LonSeg);
        if (s.LonE) lon = -lon;  // stored west positive
        if (!SucesosLugares::BuscarLugarPorCoordenadas(Ruta, loc, lat, lon, kToleranciaLugar)) {
            std::string pais = Trim(s.Pais);
            if (pais.empty() || pais == "*") pais = "Sin país";
            // The country has to exist before the place that names it is added.
            if (AgeFile::BuscarIdPais(Ruta, pais) < 0 && !AgeFile::AgregarPais(Ruta, pais)) return;
            loc = TAgeLocation{};
            loc.Pais = pais;
            loc.Lugar = Trim(s.Lugar);
            if (loc.Lugar.empty()) loc.Lugar = Trim(E.Titulo);
            if (loc.Lugar.empty()) loc.Lugar = "Suceso";
            loc.Latitud = lat;
            loc.Longitud = lon;
            // The minutes take the sign of the hours: -3 and 30 give -3.5, where a plain sum would
            // give -2.5.
            loc.Zona = s.TZGra < 0 ? s.TZGra - s.TZMin / 60.0 : s.TZGra + s.TZMin / 60.0;
            if (!AgeFile::AgregarLugar(Ruta, loc)) return;
        }
        E.LocID = loc.LocID;
    }
    E.TipoLugar = 1;
    E.Version = 1;
    E.DatosLugar.clear();
}

// Saves the edit as a replacement when Editado is a valid position and as a new event otherwise.
// The title is checked first, so an empty one changes nothing in memory or on disk.
TResultado TEventosModelo::Aceptar(const std::string& Descripcion, Int32 LocIDElegido,
                                   const std::optional<TFechaHoraEdicion>& Edicion,
                                   const TOnLeerPanelSuceso& OnLeerPanelSuceso) {
    const std::string titulo = Trim(Descripcion);
    if (titulo.empty()) return TResultado::DescripcionVacia;
    auto& eventos = Persona.Eventos;
    const bool existente = Editado >= 0 && static_cast<size_t>(Editado) < eventos.size();
    TPersonaEvent e;
    if (existente) {
        e = eventos[static_cast<size_t>(Editado)];
    } else {
        e.TipoLugar = 2;
        e.Version = 1;
    }
    e.LocID = LocIDElegido;
    e.Titulo = titulo;
    ActualizarSucesoDesdeEdicion(e, Edicion, OnLeerPanelSuceso);
    ConvertirLugarPropio(e);
    // ConvertirLugarPropio may have written a new place to the file, so the list in memory is read
    // again.
    AgeFile::CargarLugares(Ruta, Lugares);

    const TPersonaEventList antes = eventos;
    if (existente)
        eventos[static_cast<size_t>(Editado)] = std::move(e);
    else
        AgeFile::AgregarEventoPersona(eventos, e);
    if (!GuardarSucesos()) {
        // Memory goes back to what the file holds. Editado is kept, so another try still replaces
        // the same event; a place added on the way stays in the file.
        eventos = antes;
        return TResultado::ErrorGuardar;
    }
    Editado = -1;
    LlenarFilas();
    return TResultado::Ok;
}

// Erases in memory, saves, and puts the old list back if the save fails. The rows must be rebuilt
// after success because the positions behind the erased event have shifted.
bool TEventosModelo::Eliminar(Int32 Indice) {
    auto& eventos = Persona.Eventos;
    if (Indice < 0 || static_cast<size_t>(Indice) >= eventos.size()) return false;
    const TPersonaEventList antes = eventos;
    eventos.erase(eventos.begin() + Indice);
    if (!GuardarSucesos()) {
        eventos = antes;
        return false;
    }
    LlenarFilas();
    return true;
}

bool TEventosModelo::GuardarSucesos() { return AgeFile::ActualizarPersona(Ruta, Id, Persona); }

}  // namespace FormEventosModelo
