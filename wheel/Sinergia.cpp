/*
 * Runs the mode that compares two natal charts, A being the loaded one and B one picked from the
 * list. SetHost must come first, since it supplies the widgets and callbacks; Toggle then enters
 * the mode and PickChartB casts B and hands it to the host. From there B is read back as the
 * active set's Transito, with A as its Radix, by the chart and side-panel functions. One shared
 * TEstado holds the mode, both ids and B's texts, and the sync functions keep the two kind lists
 * and the frame buttons in step.
 */
#include "Sinergia.h"

#include <cstdio>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>

#include "AgeFile.h"
#include "CalcAstrol.h"
#include "CartasCruzadas.h"
#include "DateTimeRtl.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "TextUtil.h"

namespace Sinergia {

namespace {

// Built on first use and shared by all functions here. Reset assigns to it without replacing the
// object, so references already taken stay good.
TEstado& EstadoUnico() {
    static TEstado e;
    return e;
}

const TSinergiaHost& H() { return EstadoUnico().Host; }
bool Usable() { return EstadoUnico().HostUsable; }
// Usable goes first because it guarantees that the CartaCargada callback is set.
bool Cargada() { return Usable() && H().CartaCargada(); }

QWidget* Padre() { return H().ListaCartas ? H().ListaCartas->window() : nullptr; }

// Partner kinds: natal <-> transit in the same frame; -1 for the rest.
int Pareja(int kind) {
    switch (kind) {
    case 0: return 2;
    case 2: return 0;
    case 1: return 3;
    case 3: return 1;
    default: return -1;
    }
}

// Changes a list without its signal, so that setting one list from the other does not start a
// round of mutual updates. It also ignores the -1 that Pareja gives for kinds without a partner,
// leaving the list as it was.
void FijarSinDisparar(QComboBox* combo, int index) {
    if (!combo || index < 0 || index >= combo->count() || combo->currentIndex() == index) return;
    const QSignalBlocker bloqueo(combo);
    combo->setCurrentIndex(index);
}

int TipoInterno() { return H().ComboInterno ? H().ComboInterno->currentIndex() : -1; }

// Inner kind 1 sets the outer list to 3; inner kind 4 has no partner and leaves the outer list
// alone.
void ExternoDesdeInterno() {
    if (H().ComboInterno) FijarSinDisparar(H().ComboExterno, Pareja(TipoInterno()));
}

bool Marcado(QRadioButton* rb) { return rb && rb->isChecked(); }

// Unlike FijarSinDisparar, this lets the button's signals through, so connected handlers run. The
// test avoids needless calls.
void Marcar(QRadioButton* rb) {
    if (rb && !rb->isChecked()) rb->setChecked(true);
}

// The frame buttons follow the inner kind while ready, unless the 2° orb rules.
void RadiosSegunTipo() {
    if (!IsReady() || Marcado(H().RadioOrbe2)) return;
    const int k = TipoInterno();
    if (k == 1 || k == 3)
        Marcar(H().RadioAscensional);
    else if (k == 0 || k == 2)
        Marcar(H().RadioEcliptico);
}

// Finds the row whose stored id matches, or -1. Negative ids mean "none" and are turned away
// before the search.
int IndiceDeId(Int32 id) {
    QListWidget* l = H().ListaCartas;
    if (!l || id < 0) return -1;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toLongLong() == id) return i;
    return -1;
}

void Repintar() {
    if (H().ListaCartas) H().ListaCartas->viewport()->update();
}

void ActualizarEstado() {
    if (!Usable() || !H().BotonSinergia) return;
    const QString t = QString::fromStdString(StatusText());
    H().BotonSinergia->setToolTip(t);
    H().BotonSinergia->setStatusTip(t);
}

void ActualizarBoton() {
    QAbstractButton* b = H().BotonSinergia;
    if (!b) return;
    const bool on = EstadoUnico().Activo;
    // Qt ignores setChecked on a button that is not checkable, so this has to come first.
    if (!b->isCheckable()) b->setCheckable(true);
    {
        // The button just mirrors the mode here; its toggled signal must not be taken for a user's
        // click.
        const QSignalBlocker bloqueo(b);
        b->setChecked(on);
    }
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText,
               on ? QColor(0, 0, 128) : b->style()->standardPalette().color(QPalette::ButtonText));
    b->setPalette(p);
    QFont f = b->font();
    f.setBold(false);
    b->setFont(f);
}

void ActualizarPanelOrbe() {
    const TEstado& e = EstadoUnico();
    if (H().PanelOrbe) H().PanelOrbe->setVisible(e.Activo);
    // The frame can be chosen once there is a B to compare with; until then the buttons are
    // visible but disabled.
    for (QRadioButton* rb : {H().RadioEcliptico, H().RadioAscensional, H().RadioOrbe2})
        if (rb) rb->setEnabled(e.Activo && e.ElegidaB);
    if (!e.Activo) Marcar(H().RadioEcliptico);
}

// Forgets who B is. The old date, zone and coordinates stay in the state, but the panel functions
// read them just while a B is chosen. The host's chart slot is not touched here.
void LimpiarB() {
    TEstado& e = EstadoUnico();
    e.ElegidaB = false;
    e.IdB = e.IndiceB = -1;
    e.NombreB.clear();
    e.CaptionB.clear();
    e.LugarB.clear();
    e.PaisB.clear();
    e.TextoLugarB.clear();
    ActualizarPanelOrbe();
}

void Refrescar() {
    ActualizarBoton();
    ActualizarEstado();
    ActualizarPanelOrbe();
    Repintar();
    // The host is told last, when button, hint and orb panel already show the new state.
    if (H().Avisar) H().Avisar();
}

void Iniciar() {
    TEstado& e = EstadoUnico();
    // Set before LimpiarB, which refreshes the orb panel and shows it according to this flag.
    e.Activo = true;
    LimpiarB();
    e.IdA = Cargada() ? H().CartaA->Id : -1;
    // The double wheel is asked for just when it is off, so an open one is not set again.
    if (H().RuedaDoble && !*H().RuedaDoble && H().AlFijarRuedaDoble) H().AlFijarRuedaDoble(true);
    ExternoDesdeInterno();
    Refrescar();
}

void Salir() {
    TEstado& e = EstadoUnico();
    const int indice = IndiceDeId(e.IdA);
    // Cleared before LimpiarB, because the panel refresh inside it hides the panel and returns to
    // the ecliptic button just when the mode is off.
    e.Activo = false;
    LimpiarB();
    if (H().FijarCartaB) H().FijarCartaB(nullptr);
    if (H().AlFijarRuedaDoble) H().AlFijarRuedaDoble(false);
    // Puts the selection back on A. A row of 0 or more also proves that the list exists, since
    // IndiceDeId gives -1 without one.
    if (indice >= 0) H().ListaCartas->setCurrentRow(indice);
    if (H().AlCambiarCarta) H().AlCambiarCarta();
    Refrescar();
}

// Local date-time of a list entry, in the calendar convention before 1899.
double FechaHoraLocal(const TCarta& c) {
    // Before the end of 1899 day numbers are negative and the time fraction counts away from zero:
    // day -2 at 06:00 is -2.25. A plain sum would give -1.75, another day and hour, so the time is
    // added as hours.
    return CalcAstrol::SumarHorasFecha(DateTimeRtl::DateOf(c.FechaNac),
                                       CalcAstrol::THoras(DateTimeRtl::TimeOf(c.Hora) * 24.0));
}

// Chart B of entry id; empty when it cannot be cast.
TCartaData CalcularB(Int32 id) {
    TCartaData entrada, b;
    std::string mensaje;
    // Failure is reported as a chart without bodies, which the caller recognises by the size of
    // Planetas; the text in mensaje is not passed on.
    if (!CalcAstrol::CalcularPersonaDelArchivo(id, H().RutaDatos, entrada, mensaje)) return {};
    try {
        CalcAstrol::CalcularCartaB(entrada, b);
    } catch (const std::exception&) {
        return {};
    }
    return b;
}

// Makes row i chart B. The caller must have checked i, as PickChartB does.
void ElegirB(int i) {
    TEstado& e = EstadoUnico();
    QListWidget* lista = H().ListaCartas;
    QListWidgetItem* item = lista->item(i);
    const Int32 id = item->data(Qt::UserRole).toLongLong();
    if (e.IdA >= 0 && id == e.IdA) {
        MsgDlg::Warning(Padre(),
                        "Seleccione otra carta distinta de la principal (A).\r\n"
                        "La carta A es la que cargo con doble-clic en el listado.");
        // After the warning the selection returns to the current B, or to A if there is none yet.
        const int volver = e.ElegidaB ? e.IndiceB : IndiceDeId(e.IdA);
        if (volver >= 0 && volver < lista->count()) lista->setCurrentRow(volver);
        Repintar();
        return;
    }
    TCarta carta;
    // When the entry cannot be read the earlier B stays chosen, because nothing has been changed
    // so far.
    if (!H().Cartas || !H().Cartas(id, carta)) return;
    // A local value: the pointer handed to FijarCartaB is good just while this function runs.
    const TCartaData b = CalcularB(id);
    // The slot no longer holds the earlier chart B, even when this one fails.
    if (H().FijarCartaB) H().FijarCartaB(&b);
    // The mode stays on after a failed calculation, with no B, so the user can pick another entry.
    if (b.Planetas.size() < 13) {
        LimpiarB();
        MsgDlg::Warning(Padre(), "No se pudo calcular la carta B (lugar o fecha invalidos).");
        ActualizarEstado();
        Repintar();
        if (H().Avisar) H().Avisar();
        return;
    }
    e.IdB = id;
    e.IndiceB = i;
    e.NombreB = TextUtil::Trim(item->text().toStdString());
    lista->setCurrentRow(i);
    e.ElegidaB = true;
    e.FechaHoraLocalB = FechaHoraLocal(carta);
    TAgeLocationList lugares;
    AgeFile::CargarLugares(H().RutaDatos, lugares);
    TAgeLocation loc;
    if (AgeFile::BuscarLugarPorId(&lugares, carta.LocID, loc)) {
        e.ZonaB = loc.Zona;
        e.LatitudB = loc.Latitud;
        e.LongitudB = loc.Longitud;
        e.LugarB = TextUtil::Trim(loc.Lugar);
        e.PaisB = TextUtil::Trim(loc.Pais);
        e.TextoLugarB = e.LugarB.empty() ? std::string() : "Lugar: " + e.LugarB;
    } else {
        // Zeroed so that the place of an earlier B does not show under the new name.
        e.ZonaB = e.LatitudB = e.LongitudB = 0;
        e.LugarB.clear();
        e.PaisB.clear();
        e.TextoLugarB = "Lugar: (sin datos)";
    }
    e.CaptionB = FormatCaptionB(e.NombreB, e.FechaHoraLocalB, e.ZonaB);
    ExternoDesdeInterno();
    ActualizarEstado();
    // Each new B starts in the ecliptic frame, even if the earlier one was viewed as ascensional
    // or with the 2° orb.
    Marcar(H().RadioEcliptico);
    Repintar();
    ActualizarPanelOrbe();
    if (H().Avisar) H().Avisar();
}

// Fills the fields that both side-panel contexts share under the same names. It must be called
// while B is chosen, since it does not check this itself.
template <class Ctx>
void LlenarComun(Ctx& ctx) {
    const TEstado& e = EstadoUnico();
    ctx.Carta = H().CartaActiva->Transito;
    ctx.CartaValida = ctx.Carta.Planetas.size() >= 13;
    ctx.FechaLocal = DateTimeRtl::DateOf(e.FechaHoraLocalB);
    ctx.HoraLocal = DateTimeRtl::TimeOf(e.FechaHoraLocalB);
    // Universal time is local time minus the zone: 14:00 at zone -3 becomes 17:00. For zone 0,
    // which is also what a B without place data has, the chart's own value is taken.
    ctx.FechaHoraUT =
        e.ZonaB == 0 ? ctx.Carta.FechaHoraUT
                     : CalcAstrol::SumarHorasFecha(e.FechaHoraLocalB, CalcAstrol::THoras(-e.ZonaB));
    ctx.Zona = e.ZonaB;
    ctx.Latitud = e.LatitudB;
    ctx.Longitud = e.LongitudB;
    ctx.Lugar = e.LugarB;
    ctx.Pais = e.PaisB;
    ctx.Nombre = e.NombreB;
}

}  // namespace

TEstado& Estado() { return EstadoUnico(); }

// This drops the host as well, so nothing works again until SetHost is called.
void Reset() { EstadoUnico() = TEstado{}; }

void SetHost(const TSinergiaHost& host) {
    TEstado& e = EstadoUnico();
    // Compared before the new host overwrites the old path.
    const bool otroArchivo = e.Host.RutaDatos != host.RutaDatos;
    e.Host = host;
    // These four are used elsewhere without a check of their own, so all are required. The other
    // widgets and callbacks may be missing and are tested where they are used.
    e.HostUsable = host.ListaCartas && host.CartaActiva && host.CartaCargada && host.CartaA;
    // Ids of another data file may name other persons.
    if (otroArchivo && e.ElegidaB) {
        LimpiarB();
        ActualizarEstado();
        Repintar();
    }
}

bool IsActive() { return EstadoUnico().Activo; }
bool ModeActive() { return EstadoUnico().Activo; }
bool HasChartB() { return EstadoUnico().ElegidaB; }
bool IsReady() { return EstadoUnico().Activo && EstadoUnico().ElegidaB; }

std::string ChartALabel() {
    if (!Cargada()) return {};
    return TextUtil::Trim(H().CartaA->Nombre + " " + H().CartaA->Apellidos);
}

std::string ChartBName() { return EstadoUnico().NombreB; }

// Kinds 0 and 1 are labelled with A's name, 2 and 3 with B's. Other kinds, an empty name or a mode
// that is not ready give the default text.
std::string FormatCaption(const std::string& defaultText, Int32 kind) {
    if (!Usable() || !IsReady()) return defaultText;
    std::string t;
    if (kind == 0 || kind == 1)
        t = ChartALabel();
    else if (kind == 2 || kind == 3)
        t = TextUtil::Trim(EstadoUnico().NombreB);
    return t.empty() ? defaultText : t;
}

// Both frames of a chart share one source: 0 and 1 give A, 2 and 3 give B. Without a usable host
// the caller's chart is left unchanged.
void GetChartOfKind(Int32 kind, TCartaData& chart) {
    if (!Usable()) return;
    const TCalculoCarta& set = *H().CartaActiva;
    if (kind == 0 || kind == 1)
        chart = set.Radix;
    else if (kind == 2 || kind == 3)
        chart = set.Transito;
    else
        CartasCruzadas::GetChartOfKind(set, kind, chart);
}

// A fixedOrb of 0 means that no fixed orb applies. With the 2° button the frame comes from the
// inner kind, as that button names none: kind 3 gives true, true and 2. Otherwise the ascensional
// button decides.
void GetOrbMode(bool& rowAsc, bool& colAsc, Single& fixedOrb) {
    rowAsc = colAsc = false;
    fixedOrb = 0;
    if (!Usable() || !IsReady()) return;
    if (Marcado(H().RadioOrbe2)) {
        fixedOrb = 2.0f;
        const int k = TipoInterno();
        rowAsc = colAsc = (k == 1 || k == 3);
    } else {
        rowAsc = colAsc = Marcado(H().RadioAscensional);
    }
}

bool FillSidePanelContext(TSidePanelContext& ctx) {
    // The caller must set TipoCarta beforehand. On false the context has not been touched.
    if (!Usable() || !IsReady() || (ctx.TipoCarta != 2 && ctx.TipoCarta != 3)) return false;
    LlenarComun(ctx);
    ctx.TextoLugar = EstadoUnico().TextoLugarB;
    const TCalculoCarta& set = *H().CartaActiva;
    RuedaSidePanel::PlanetsOfKind(ctx.TipoCarta, set.Radix.Planetas, set.Transito.Planetas,
                                  ctx.PlanetasVista, set.Transito.Planetas);
    // The radix arrays hold A's data, while the names, dates and place filled in above are B's.
    RuedaSidePanel::CopyChartArrays(set.Radix, ctx.PlanetasRadix, ctx.CasasRadix, ctx.CasasARRadix);
    return true;
}

bool FillSidePanelExtContext(TSidePanelExtContext& ctx) {
    if (!Usable() || !IsReady() || (ctx.TipoCarta != 2 && ctx.TipoCarta != 3)) return false;
    LlenarComun(ctx);
    ctx.Valido = true;
    ctx.TituloModo = "Sinergia";
    ctx.MostrarCuspides = ctx.CartaValida;
    // Kind 3 is the ascensional frame of B and takes the matching cusps; kind 2 takes the ecliptic
    // ones.
    ctx.Casas = ctx.TipoCarta == 3 ? ctx.Carta.CasasAR : ctx.Carta.Casas;
    return true;
}

void Toggle() {
    if (!Usable()) return;
    // Leaving needs no chart, whereas entering needs a loaded A with all its bodies.
    if (EstadoUnico().Activo) {
        Salir();
        return;
    }
    if (Cargada() && H().CartaActiva->Radix.Planetas.size() >= 13) {
        Iniciar();
        return;
    }
    MsgDlg::Warning(Padre(),
                    "Seleccione la carta principal (A) en el listado (doble-clic)\r\n"
                    "y pulse Sinergia, o cargue A antes de activar Sinergia.");
    // A click on a checkable button has already flipped it, so it is set back to match the mode,
    // which is still off.
    ActualizarBoton();
}

// True means that a row was handed on, not that B changed: ElegirB may still have refused it.
bool PickChartB() {
    if (!Usable() || !EstadoUnico().Activo) return false;
    const int i = H().ListaCartas->currentRow();
    if (i < 0 || i >= H().ListaCartas->count()) return false;
    ElegirB(i);
    return true;
}

void ListClick(Int32 chartId) {
    if (!Usable()) return;
    TEstado& e = EstadoUnico();
    e.IdA = chartId;
    // The clicked chart becomes A, and a chart cannot be compared with itself, so a B with the
    // same id is dropped.
    if (e.Activo && e.ElegidaB && e.IdB == chartId) LimpiarB();
    Repintar();
    ActualizarEstado();
}

void RefreshAfterListChange() {
    if (!Usable()) return;
    TEstado& e = EstadoUnico();
    // Rows can move when the list is refilled, so B's row is looked up again by id. It becomes -1
    // if B is no longer listed, and StatusText then asks for a B.
    e.IndiceB = e.ElegidaB ? IndiceDeId(e.IdB) : -1;
    if (Cargada()) e.IdA = H().CartaA->Id;
    ActualizarEstado();
    Repintar();
}

void SyncOuterKind() {
    if (!Usable() || !EstadoUnico().Activo || EstadoUnico().Sincronizando) return;
    ExternoDesdeInterno();
    RadiosSegunTipo();
}

// The reverse of SyncOuterKind: here the outer list leads and the inner one follows.
void SyncInnerKind() {
    if (!Usable() || !EstadoUnico().Activo || EstadoUnico().Sincronizando) return;
    if (H().ComboExterno)
        FijarSinDisparar(H().ComboInterno, Pareja(H().ComboExterno->currentIndex()));
    RadiosSegunTipo();
}

void OnSwitch() {
    if (!Usable() || !EstadoUnico().Activo) return;
    TEstado& e = EstadoUnico();
    // RadiosSegunTipo lets button signals through; while this flag is set, handlers that call the
    // two sync functions get no further.
    e.Sincronizando = true;
    ExternoDesdeInterno();
    RadiosSegunTipo();
    e.Sincronizando = false;
}

// Moves the kinds to the frame of the chosen button: with inner kind 2, the ascensional button
// gives 3, and the outer list follows to 1. Kinds above 3 are kept, and the 2° button changes
// nothing.
void SetOrbMode() {
    if (!Usable() || !IsReady() || Marcado(H().RadioOrbe2) || !H().ComboInterno) return;
    int k = TipoInterno();
    if (Marcado(H().RadioAscensional)) {
        if (k == 0) k = 1;
        if (k == 2) k = 3;
    } else if (Marcado(H().RadioEcliptico)) {
        if (k == 1) k = 0;
        if (k == 3) k = 2;
    }
    FijarSinDisparar(H().ComboInterno, k);
    ExternoDesdeInterno();
}

std::string StatusText() {
    const TEstado& e = EstadoUnico();
    if (!Usable()) return {};
    if (e.Activo) {
        if (e.ElegidaB && e.IndiceB >= 0 && e.IndiceB < H().ListaCartas->count())
            return "Sinergia: B = " + TextUtil::Trim(e.NombreB) + " (Sinergia para salir)";
        return Cargada() ? "Sinergia: elija B en el listado (doble-clic; Sinergia para salir)"
                         : "Sinergia: elija la segunda carta (B) en el listado (Sinergia para "
                           "salir)";
    }
    return "Sinergia: comparar dos cartas natales (2° A\u201D B)";
}

std::string FormatCaptionB(const std::string& name, double local, double zone) {
    // The month names are fixed in English and do not follow the system's language.
    static const char* const meses[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DateTimeRtl::DecodeDateTime(local, y, mo, d, h, mi, s, ms);
    const char* ampm = h < 12 ? "am" : "pm";
    // Twelve-hour clock: hour 0 becomes 12 am, 12 stays 12 pm and 15 becomes 3 pm.
    const int h12 = h == 0 ? 12 : (h > 12 ? h - 12 : h);
    char hora[32];
    std::snprintf(hora, sizeof hora, "%.2d:%.2d:%.2d %s", h12, mi, s, ampm);
    // A negative number brings its own sign; the plus has to be added.
    const std::string zona = (zone >= 0 ? "+" : "") + NumText::FormatScreen(zone, 2);
    return TextUtil::Trim(name) + ": " + (mo >= 1 && mo <= 12 ? meses[mo - 1] : "???") + " " +
           NumText::FormatInt(d) + " " + NumText::FormatInt(y) + ", " + hora + " (TZ:" + zona + ")";
}

void DrawListItem(QListWidget* list, int index, TCanvas* canvas, const TRect& rect, bool selected,
                  bool& handled) {
    // While this stays false, the delegate falls back to Qt's own painting, as it does whenever
    // the mode is off.
    handled = false;
    if (!EstadoUnico().Activo || !list || !canvas || index < 0 || index >= list->count()) return;
    const TEstado& e = EstadoUnico();
    const QListWidgetItem* item = list->item(index);
    const Int32 id = item->data(Qt::UserRole).toLongLong();
    TColor fondo = clWindow, texto = clWindowText;
    // The first match wins: disabled, then B, then A, then selected. B and A thus keep their
    // colours when they are selected too.
    if (!(item->flags() & Qt::ItemIsEnabled)) {
        texto = clGrayText;
    } else if (e.ElegidaB && id == e.IdB) {
        fondo = ColorRGB(184, 214, 255);
        texto = clNavy;
    } else if (e.IdA >= 0 && id == e.IdA) {
        fondo = ColorRGB(255, 235, 205);
        texto = clMaroon;
    } else if (selected) {
        fondo = ColorRGB(255, 235, 205);
        texto = clNavy;
    }
    canvas->Brush.Style = TBrushStyle::Solid;
    canvas->Brush.Color = fondo;
    canvas->FillRect(rect);
    canvas->Font.Name = "MS Sans Serif";
    canvas->Font.Size = 9;
    canvas->Font.Bold = false;
    canvas->Font.Color = texto;
    canvas->Brush.Style = TBrushStyle::Clear;
    // Just the first line of an entry is shown; value(0) gives an empty text instead of failing
    // when there is none.
    const QString t = item->text().split('\n').value(0);
    canvas->TextOut(rect.Left + 2, rect.Top + (rect.Height() - canvas->TextExtent(t).cy) / 2, t);
    handled = true;
}

void TSinergiaListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The cast gives null for a view that is not a QListWidget, and DrawListItem then leaves the
    // row to the default painting.
    auto* list = qobject_cast<QListWidget*>(const_cast<QWidget*>(option.widget));
    bool handled = false;
    {
        // Saved and restored so that font and brush changes do not leak into the default painting
        // or the next row.
        painter->save();
        TQtCanvas canvas(*painter);
        // QRect's right() and bottom() are the last pixels inside, so 1 is added to get the outer
        // edges: left 0 and width 100 give 99, passed on as 100.
        const QRect r = option.rect;
        DrawListItem(list, index.row(), &canvas,
                     TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                     option.state & QStyle::State_Selected, handled);
        painter->restore();
    }
    if (!handled) QStyledItemDelegate::paint(painter, option, index);
}

}  // namespace Sinergia
