// The wheel view controller.
#include "MainForm_RuedaView.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include "CartasCruzadas.h"
#include "DateTimeRtl.h"
#include "ExceptionGuard.h"
#include "HistoricoTime.h"
#include "MainForm.h"
#include "MainForm_Notebook.h"
#include "MainForm_RevSolar.h"
#include "Rueda.h"
#include "RuedaSidePanelDraw.h"
#include "Sinergia.h"
#include "TablaVectores.h"

namespace {

// The side columns' text width: 280 pixels, or more when the panel font
// needs it for its widest line.
int AnchoPanel() { return RuedaSidePanel::ColumnTextWidth(); }
const char* const kGreenwich = "Greenwich";
const char* const kReinoUnido = "Reino Unido";

// A chart with fewer than thirteen bodies counts as not cast. A default TCartaData relies on this
// to be told apart from a real one.
bool TieneCuerpos(const TCartaData& c) { return c.Planetas.size() >= 13; }

// Templates let the inner and outer contexts share these helpers: any type with the same field
// names will do.
template <class Ctx>
void LugarGreenwich(Ctx& ctx) {
    ctx.Lugar = kGreenwich;
    ctx.Pais = kReinoUnido;
}

// The panel's names are used only when its place is identified; otherwise the pair is Greenwich,
// so the side text always gets a matching place and country.
template <class Ctx>
void LugarDelPanel(const TFormMainServicios& host, Ctx& ctx) {
    if (host.LugarPanelIdentificado())
        host.GetPaisYLugarPanel(ctx.Pais, ctx.Lugar);
    else
        LugarGreenwich(ctx);
}

// The place names come from the active entry's LocID, not from the chart's coordinates.
template <class Ctx>
void LugarNatal(const TFormMainServicios& host, Ctx& ctx) {
    TCarta persona;
    host.GetPersonaActiva(persona);
    host.GetPaisYLugar(persona.LocID, ctx.Lugar, ctx.Pais);
}

// Copies the longitude with the sign the chart holds. Marco has to set LongitudOeste to match, or
// the side text would show the wrong hemisphere.
template <class Ctx>
void CoordenadasDe(const TCartaData& c, Ctx& ctx) {
    ctx.FechaLocal = c.FechaLocal;
    ctx.HoraLocal = c.HoraLocal;
    ctx.FechaHoraUT = c.FechaHoraUT;
    ctx.Latitud = c.Latitud;
    ctx.Longitud = c.Longitud;
    ctx.Zona = c.Zona;
}

// The event chart's place and the event moment as local date and time.
template <class Ctx>
void DatosDeTransito(const TFormMainServicios& host, const TCartaData& evento, Ctx& ctx) {
    // The event's place, east positive as a transit's: a placed return keeps
    // its chart's west-positive longitude.
    host.GetLugarSuceso(ctx.Latitud, ctx.Longitud);
    // The zone is settled before the local date is derived from it. An event zone of 0 with a
    // panel zone of -3 gives -3 here and in the call below.
    ctx.Zona = evento.Zona;
    // An event chart without its own zone shows the panel's.
    if (std::fabs(ctx.Zona) <= 1e-9) ctx.Zona = host.GetZonaHorariaPanel();
    ctx.FechaHoraUT = host.GetMomentoSuceso();
    TWheelViewGlue::EventLocalDateTime(host, ctx.FechaHoraUT, ctx.Zona, ctx.FechaLocal,
                                       ctx.HoraLocal);
    LugarDelPanel(host, ctx);
}

// Kind, title and frame flags, common to both contexts.
template <class Ctx>
void Marco(Int32 kind, const TImageList* glifos, Ctx& ctx) {
    ctx.TipoCarta = kind;
    ctx.Titulo = RuedaSidePanel::ChartKindTitle(kind);
    ctx.Glifos = glifos;
    // Transit charts keep their longitudes east positive.
    ctx.LongitudOeste = !CartasCruzadas::IsTransitKind(kind);
    ctx.Ascensional = CartasCruzadas::IsAscensionalKind(kind);
}

// The ring chart and the person's name.
template <class Ctx>
bool Cabecera(const TFormMainServicios& host, Int32 kind, Ctx& ctx, TCalculoCarta& set) {
    // The set is handed back as well, because the callers go on to read its radix, transit chart
    // and arc.
    host.GetCartaActiva(set);
    CalcAstrol::TCartaExternaFija externa;
    host.GetCartaExterna(externa);
    TWheelViewGlue::ChartOfKind(set, externa, kind, ctx.Carta);
    ctx.CartaValida = TieneCuerpos(ctx.Carta);
    host.GetNombreCompleto(ctx.Nombre);
    return ctx.CartaValida;
}

}  // namespace

// ---------------------------------------------------------------------------
// Choices

std::string TWheelViewGlue::KindCaption(Int32 kind) {
    static const char* const kTitulos[] = {
        "Natal Ecliptico",    "Natal Ascensional", "Transito Ecliptico", "Transito Ascensional",
        "DP Directa",         "DP Conversa",       "Dir Secundaria",     "Arco Solar",
        "Radix Transcurrido", "Natal KVL",         "Transito KVL"};
    // The table has eleven entries, 0 to 10. Anything outside, such as -1 from an empty list or
    // 11, gets the first caption instead of reading past the table.
    if (kind < 0 || kind > 10) return kTitulos[0];
    return kTitulos[kind];
}

void TWheelViewGlue::ChartOfKind(const TCalculoCarta& set,
                                 const CalcAstrol::TCartaExternaFija& externa, Int32 kind,
                                 TCartaData& chart) {
    // While this mode is active it supplies the ring chart itself, and the set and the external
    // chart are ignored.
    if (Sinergia::ModeActive()) {
        Sinergia::GetChartOfKind(kind, chart);
        return;
    }
    // The transit kinds take the event chart of the set.
    CartasCruzadas::GetChartOfKind(set, kind, externa, chart);
}

// Turns a universal moment into local date and time by one of three routes: shifting the date
// value for moments before 1900, decoding it for later ones, and reading the panel when neither
// works.
void TWheelViewGlue::EventLocalDateTime(const TFormMainServicios& host, double moment,
                                        double zone, double& fecha, double& hora) {
    const TDateTime kAnio1900 = DateTimeRtl::EncodeDate(1900, 1, 1);
    // The comparison uses the unshifted moment. With zone +2, 31 December 1899 at 23:00 UT takes
    // this route, though its local date is already 1 January 1900.
    if (HistoricoTime::FechaValida(moment) && moment < kAnio1900) {
        const double local = HistoricoTime::SumarHoras(zone, moment);
        fecha = DateTimeRtl::DateOf(local);
        hora = DateTimeRtl::TimeOf(local);
        return;
    }
    Int32 y = 0, m = 0, d = 0;
    double h = 0;
    if (HistoricoTime::FechaValida(moment) &&
        HistoricoTime::DecodificarFechaHora(moment, zone, y, m, d, h)) {
        fecha = DateTimeRtl::EncodeDate(y, m, d);
        hora = h;
        return;
    }
    // Date and time fall back separately: if the panel's date can be encoded but its time cannot,
    // the date is the panel's and the time is that of the moment, without the zone.
    TFechaPanel f;
    TDateTime t = 0;
    if (host.GetFechaPanelYMD(f) && DateTimeRtl::TryEncodeDate(f.Anio, f.Mes, f.Dia, t))
        fecha = t;
    else
        fecha = DateTimeRtl::DateOf(moment);
    THoraPanel hp;
    if (host.GetHoraPanelHMS(hp) && DateTimeRtl::TryEncodeTime(hp.Hora, hp.Minuto, hp.Segundo, 0, t))
        hora = t;
    else
        hora = DateTimeRtl::TimeOf(moment);
}

// Builds the left column's data for a kind without touching the window. Marco runs first, since
// the title and frame flags are needed whichever way the rest is filled.
TSidePanelContext TWheelViewGlue::InnerContext(const TFormMainServicios& host, Int32 kind,
                                               const TImageList* glifos) {
    TSidePanelContext ctx;
    Marco(kind, glifos, ctx);
    // For a transit kind Sinergia may fill the context; when it reports that it did, the ordinary
    // chart set is not consulted.
    if (CartasCruzadas::IsTransitKind(kind) && Sinergia::FillSidePanelContext(ctx)) return ctx;

    TCalculoCarta set;
    const bool cuerpos = Cabecera(host, kind, ctx, set);
    // Only kinds 0 and 1 count as natal here. Kind 9, captioned \"Natal KVL\", does not, so it
    // gets no scores and no \"Carta del Dia\" name.
    const bool natal = kind == 0 || kind == 1;
    ctx.MostrarPassword = ctx.MostrarPuntajes = cuerpos && natal;
    // Needs ctx.Carta and the set, so it must follow Cabecera.
    RuedaSidePanel::PlanetsOfKind(kind, set.Radix.Planetas, set.Transito.Planetas,
                                  ctx.PlanetasVista, ctx.Carta.Planetas);
    RuedaSidePanel::CopyChartArrays(set.Radix, ctx.PlanetasRadix, ctx.CasasRadix,
                                    ctx.CasasARRadix);
    if (kind == CartasCruzadas::TipoRadixTranscurrido) ctx.ArcoTransposicion = set.ArcoARMC;
    const bool activa = host.HayCartaActiva();
    if (!activa && natal) ctx.Nombre = "Carta del Dia";

    if (natal) {
        // Both natal kinds take date and place from the radix, whatever chart the ring itself
        // shows.
        if (cuerpos) CoordenadasDe(set.Radix, ctx);
        LugarNatal(host, ctx);
        // Runs after LugarNatal so that it can replace its names: with no active chart and
        // coordinates within 1e-6 of 0/0, the place shown is Greenwich.
        if (!activa && std::fabs(ctx.Latitud) <= 1e-6 && std::fabs(ctx.Longitud) <= 1e-6)
            LugarGreenwich(ctx);
    } else if (CartasCruzadas::IsTransitKind(kind)) {
        DatosDeTransito(host, set.Transito, ctx);
    } else {
        if (cuerpos) CoordenadasDe(ctx.Carta, ctx);
        // The transposed radix is shown at the panel's place, the other derived kinds at the birth
        // place.
        if (kind == CartasCruzadas::TipoRadixTranscurrido)
            LugarDelPanel(host, ctx);
        else
            LugarNatal(host, ctx);
    }
    return ctx;
}

// The right column's counterpart of InnerContext. It carries the cusps of one frame instead of the
// radix arrays, dates progressions by the event, and takes the report heading and panel state from
// extras, so that it needs no window.
TSidePanelExtContext TWheelViewGlue::OuterContext(const TFormMainServicios& host, Int32 kind,
                                                  const TImageList* glifos,
                                                  const TExtrasExternos& extras) {
    TSidePanelExtContext ctx;
    ctx.Valido = true;
    Marco(kind, glifos, ctx);
    if (CartasCruzadas::IsTransitKind(kind) && Sinergia::FillSidePanelExtContext(ctx)) return ctx;

    TCalculoCarta set;
    const bool cuerpos = Cabecera(host, kind, ctx, set);
    ctx.MostrarCuspides = cuerpos;
    // The frame is chosen by ctx.Ascensional, which Marco has set: right-ascension cusps for
    // ascensional kinds, ecliptic ones otherwise.
    RuedaSidePanel::CopyCusps(ctx.Ascensional ? ctx.Carta.CasasAR : ctx.Carta.Casas, ctx.Casas);
    if (kind == CartasCruzadas::TipoRadixTranscurrido) ctx.ArcoTransposicion = set.ArcoARMC;
    const bool natal = kind == 0 || kind == 1;
    if (!host.HayCartaActiva() && natal) ctx.Nombre = "Carta del Dia";

    if (natal) {
        if (cuerpos) CoordenadasDe(set.Radix, ctx);
        LugarNatal(host, ctx);
        if (!host.HayCartaActiva() && std::fabs(ctx.Latitud) <= 1e-6 &&
            std::fabs(ctx.Longitud) <= 1e-6)
            LugarGreenwich(ctx);
    } else if (CartasCruzadas::IsTransitKind(kind)) {
        DatosDeTransito(host, set.Transito, ctx);
        // The heading callback goes first because it may fill TituloModo; the panel's state is
        // used only if the title is still empty.
        if (extras.EncabezadoReporte) extras.EncabezadoReporte(ctx);
        if (ctx.TituloModo.empty()) ctx.TituloModo = extras.EstadoPanel;
    } else {
        if (cuerpos) CoordenadasDe(ctx.Carta, ctx);
        // A progression shows the event's date instead of the chart's own. This has to follow
        // CoordenadasDe, which supplies ctx.Zona for the conversion and would otherwise overwrite
        // the result.
        if (CartasCruzadas::IsProgressionKind(kind)) {
            const double momento = host.GetMomentoSuceso();
            if (HistoricoTime::FechaValida(momento)) {
                ctx.FechaHoraUT = momento;
                EventLocalDateTime(host, momento, ctx.Zona, ctx.FechaLocal, ctx.HoraLocal);
            }
        }
        if (kind == CartasCruzadas::TipoRadixTranscurrido)
            LugarDelPanel(host, ctx);
        else
            LugarNatal(host, ctx);
    }
    return ctx;
}

TRect TWheelViewGlue::WheelRect(const TRect& full, bool hasChart) {
    // Without a chart no side texts are painted, so the wheel may use the whole area.
    if (!hasChart) return full;
    TRect r, izq, der;
    RuedaSidePanel::ContentRect(full, r);
    RuedaSidePanel::LeftColumnRect(r, AnchoPanel(), izq);
    RuedaSidePanel::RightColumnRect(r, true, der, AnchoPanel());
    // The side texts must not print over the wheel; where the window is too
    // narrow for that the content rectangle stays.
    TRect entre = r;
    entre.Left = std::max(r.Left, izq.Right);
    entre.Right = std::min(r.Right, der.Left);
    // For example, a left column ending at 280 and a right one starting at 720 leave 440 pixels,
    // and the wheel goes between them. If they start at 320 instead, the 40 left are under 80 and
    // the content rectangle is used.
    return entre.Width() >= 80 ? entre : r;
}

// ---------------------------------------------------------------------------
// The window's state

Int32 TWheelViewGlue::InnerKind() const {
    // Qt gives -1 for a list with no selection; that and a missing list both read as kind 0.
    const int i = FormMain->cmbRuedaInterna ? FormMain->cmbRuedaInterna->currentIndex() : 0;
    return i < 0 ? 0 : i;
}

Int32 TWheelViewGlue::OuterKind() const {
    const int i = FormMain->cmbRuedaExterna ? FormMain->cmbRuedaExterna->currentIndex() : 0;
    return i < 0 ? 0 : i;
}

bool TWheelViewGlue::IsDouble() const {
    const auto* rb = FormMain->Tablas.TablaDoble;
    // The radio button is the authority when it exists; the window's flag only stands in for a
    // missing one.
    return rb ? rb->isChecked() : FormMain->RuedaDoble;
}

bool TWheelViewGlue::HasChart() const { return TieneCuerpos(FormMain->Sesion().Calculo().Radix); }

// Returns a copy built from the session, so the caller may keep it after the session changes.
TCartaData TWheelViewGlue::GetChartOfKind(Int32 kind) const {
    TCartaData c;
    const TSesionCarta& s = FormMain->Sesion();
    ChartOfKind(s.Calculo(), s.Externa(), kind, c);
    return c;
}

TSidePanelContext TWheelViewGlue::FillInnerContext(Int32 kind) const {
    return InnerContext(*FormMain, kind, &FormMain->ImgGlifos);
}

TSidePanelExtContext TWheelViewGlue::FillOuterContext(Int32 kind) const {
    TExtrasExternos extras;
    TFormMain* f = FormMain;
    // Captures the raw window pointer, which is enough because extras lives only for this call and
    // OuterContext does not store it.
    extras.EncabezadoReporte = [f](TSidePanelExtContext& ctx) { f->LlenarEncabezadoReporte(ctx); };
    extras.EstadoPanel = FormMain->GetEstadoPanelSucesos();
    return OuterContext(*FormMain, kind, &FormMain->ImgGlifos, extras);
}

// ---------------------------------------------------------------------------
// Modes and kinds

TWheelViewGlue::TWheelViewGlue(TFormMain* owner) : FormMain(owner) {
    // Every change but a moved event that no ring reads. The session is
    // complete when it tells: the scene only reads it.
    suscripcion_ = owner->Suscribir([this](TCambioSesion c) {
        // DibujarEscena is used and not InvalidateWheel, because the latter may bring the event or
        // the chart up to date, and this code is itself answering a session change.
        if (c != TCambioSesion::SucesoMovido || (FormMain->pbxRueda && KindsFollowEvent(*FormMain)))
            DibujarEscena();
    });
}

namespace {

// Indexes 0 and 1 are the two natal kinds; from 2 up a moved event calls for a new drawing. No
// selection, -1, is raised to 0 and does not.
bool IndiceSigueSuceso(const QComboBox* c) { return c && std::max(0, c->currentIndex()) >= 2; }

}  // namespace

bool TWheelViewGlue::KindsFollowEvent(const TFormMain& f) {
    if (IndiceSigueSuceso(f.cmbRuedaInterna)) return true;
    // The outer list keeps its index while hidden, so it counts only when the double wheel is on.
    return TRevSolarMainGlue::ControlMarcado(f.Tablas.TablaDoble) &&
           IndiceSigueSuceso(f.cmbRuedaExterna);
}

void TWheelViewGlue::InitSingleWheel() {
    TFormMain* f = FormMain;
    // The signals are connected once, while the reset at the end runs on every call. Without the
    // flag a second call would make each handler run twice.
    if (!conectado_) {
        conectado_ = true;
        // Only the user's choice in a list counts as a change, not a set index.
        if (f->cmbRuedaInterna)
            QObject::connect(f->cmbRuedaInterna, &QComboBox::activated, f, [this, f] {
                ExceptionGuard::Run(f, [&] { InnerKindChanged(); });
            });
        if (f->cmbRuedaExterna)
            QObject::connect(f->cmbRuedaExterna, &QComboBox::activated, f, [this, f] {
                ExceptionGuard::Run(f, [&] { OuterKindChanged(); });
            });
        // clicked is not emitted by setChecked, so SetDoubleWheel can set both buttons without
        // coming back here.
        for (QRadioButton* rb : {f->Tablas.TablaSimple, f->Tablas.TablaDoble})
            if (rb)
                QObject::connect(rb, &QAbstractButton::clicked, f, [this, f] {
                    ExceptionGuard::Run(f, [&] { TableModeChanged(); });
                });
        // PrepararRuedaDoble presses the toolbar button only if it is checkable, and setChecked
        // has no effect on one that is not.
        for (QAbstractButton* b : {BotonSimple(), BotonDoble()})
            if (b) b->setCheckable(true);
        // What changed while another page was shown reaches the scene.
        if (f->nbkMainInfo)
            QObject::connect(f->nbkMainInfo, &QStackedWidget::currentChanged, f, [this, f](int i) {
                if (i == 0) ExceptionGuard::Run(f, [&] { InvalidateWheel(); });
            });
    }
    // Sets the controls and the flag to the single wheel directly and leaves the drawing to
    // whoever calls.
    if (auto* rb = f->Tablas.TablaSimple) rb->setChecked(true);
    if (f->cmbRuedaExterna) f->cmbRuedaExterna->setVisible(false);
    if (auto* l = f->lblRuedaExterna) l->setVisible(false);
    if (f->sbsSwitch) f->sbsSwitch->setVisible(false);
    if (auto* b = BotonSimple()) b->setChecked(true);
    if (auto* b = BotonDoble()) b->setChecked(false);
    f->RuedaDoble = false;
}

// The one place that keeps the flag, both radio buttons, the toolbar buttons and the outer list's
// visibility in step. Calls that arrive while it is working are dropped.
void TWheelViewGlue::SetDoubleWheel(bool doble) {
    TFormMain* f = FormMain;
    if (f->RuedaEnCambio) return;
    // Clears the flag on every way out, an exception included; left set, it would block all later
    // wheel changes.
    struct TGuarda {
        bool& v;
        ~TGuarda() { v = false; }
    } guarda{f->RuedaEnCambio};
    f->RuedaEnCambio = true;
    f->RuedaDoble = doble;
    if (auto* rb = f->Tablas.TablaSimple) rb->setChecked(!doble);
    if (auto* rb = f->Tablas.TablaDoble) rb->setChecked(doble);
    if (auto* b = BotonSimple()) b->setChecked(!doble);
    if (auto* b = BotonDoble()) b->setChecked(doble);
    if (f->cmbRuedaExterna) f->cmbRuedaExterna->setVisible(doble);
    if (auto* l = f->lblRuedaExterna) l->setVisible(doble);
    if (f->sbsSwitch) f->sbsSwitch->setVisible(doble);
    // The outer ring moves to the transit kind only from no selection or kind 0; an index of 1 or
    // more is kept.
    if (doble && f->cmbRuedaExterna && f->cmbRuedaExterna->currentIndex() < 1 &&
        f->cmbRuedaExterna->count() > CartasCruzadas::TipoTransitoEcliptico) {
        // The list's signals are held back, as the table and the wheel are refreshed once below.
        const QSignalBlocker sin(f->cmbRuedaExterna);
        f->cmbRuedaExterna->setCurrentIndex(CartasCruzadas::TipoTransitoEcliptico);
    }
    RefrescarTablaOContador();
    InvalidateWheel();
}

void TWheelViewGlue::TableModeChanged() {
    if (FormMain->RuedaEnCambio) return;
    const auto* rb = FormMain->Tablas.TablaDoble;
    SetDoubleWheel(rb && rb->isChecked());
}

void TWheelViewGlue::InnerKindChanged() {
    // Runs before the refreshes, so that whatever it changes in the other list is already there
    // when they read both kinds.
    Sinergia::SyncOuterKind();
    RefrescarTablaOContador();
    InvalidateWheel();
}

void TWheelViewGlue::OuterKindChanged() {
    Sinergia::SyncInnerKind();
    RefrescarTablaOContador();
    InvalidateWheel();
}

void TWheelViewGlue::SwapKinds() {
    TFormMain* f = FormMain;
    if (f->cmbRuedaInterna && f->cmbRuedaExterna) {
        // Both lists are silenced so that no listener sees the state between the two assignments,
        // when they show the same kind. Kinds 0 and 2 become 2 and 0.
        const QSignalBlocker a(f->cmbRuedaInterna), b(f->cmbRuedaExterna);
        const int interna = f->cmbRuedaInterna->currentIndex();
        f->cmbRuedaInterna->setCurrentIndex(f->cmbRuedaExterna->currentIndex());
        f->cmbRuedaExterna->setCurrentIndex(interna);
    }
    Sinergia::OnSwitch();
    // Unlike RefrescarTablaOContador, a swap without a table to refresh leaves the vector counter
    // alone.
    if (f->HayCartaActiva() && f->Tablas.TablaVectores && f->NotebookReportGlue)
        f->NotebookReportGlue->RefrescarTablaVectores();
    InvalidateWheel();
}

QAbstractButton* TWheelViewGlue::BotonSimple() const {
    return FormMain->Boton(MainForm::TOrden::RuedaSimple);
}

QAbstractButton* TWheelViewGlue::BotonDoble() const {
    return FormMain->Boton(MainForm::TOrden::RuedaDoble);
}

// Refreshes the vector table when there is an active chart and a table; in other cases the counter
// goes back to its start. Without the report controller nothing happens.
void TWheelViewGlue::RefrescarTablaOContador() {
    TFormMain* f = FormMain;
    if (f->HayCartaActiva() && f->Tablas.TablaVectores && f->NotebookReportGlue)
        f->NotebookReportGlue->RefrescarTablaVectores();
    else if (f->NotebookReportGlue)
        f->NotebookReportGlue->ReiniciarContadorVectores();
}

// Brings the charts the visible rings need up to date before the scene reads them. The double flag
// is passed along so that a hidden outer kind can be left out.
void TWheelViewGlue::EnsureRingCharts() {
    TFormMain* f = FormMain;
    if (!HasChart()) return;
    const bool doble = IsDouble();
    const Int32 ki = InnerKind(), ke = OuterKind();
    // The event is updated first, because the progressions below are recalculated for it. The
    // transit step needs only a cast radix, the progression step an active chart as well.
    if (CartasCruzadas::AnyTransitKind(ki, ke, doble)) f->ActualizarSucesoDesdePanel();
    if (f->HayCartaActiva() && CartasCruzadas::AnyProgressionKind(ki, ke, doble))
        f->RecalcularCartaActivaEnSuceso();
}

// ---------------------------------------------------------------------------
// Painting

void TWheelViewGlue::InvalidateWheel() {
    // The charts must be current before the scene copies them; DibujarEscena alone would draw what
    // the session already held.
    EnsureRingCharts();
    DibujarEscena();
}

void TWheelViewGlue::DibujarEscena() {
    UpdateScene();
    if (FormMain->pbxRueda) FormMain->pbxRueda->update();
}

// A repaint is enough: the scene holds no sizes, and the layout is worked out from the width and
// height when painting.
void TWheelViewGlue::ResizeWheel() {
    if (FormMain->pbxRueda) FormMain->pbxRueda->update();
}

// Gathers everything the painting needs into one scene, so that PaintWheelOn reads neither
// controls nor session. It is built in a local and moved in at the end; if a step throws, the
// previous scene stays whole.
void TWheelViewGlue::UpdateScene() {
    TFormMain* f = FormMain;
    const bool doble = IsDouble();
    const Int32 ki = InnerKind(), ke = OuterKind();
    TWheelScene s;
    s.HayCarta = HasChart();
    s.Doble = doble;
    s.KindInterna = ki;
    s.KindExterna = ke;
    s.Interna = GetChartOfKind(ki);
    s.Externa = GetChartOfKind(ke);
    s.Config = Rueda::RuedaCfg;
    s.Glifos = &f->ImgGlifos;
    // Outer and Config stay unset here: pointers into this local scene would dangle after the
    // move, so PaintWheelOn sets them on its own copy.
    Rueda::TRuedaOpciones& o = s.Opciones;
    f->GetTolerancias(o.Orbs);
    o.Filter = f->LeerFiltroRueda();
    const QAbstractButton* img = f->Filtro.ImagenVector;
    o.ImagenVector = img && img->isChecked();
    o.DoubleWheel = doble;
    o.InnerAscensional = CartasCruzadas::IsAscensionalKind(ki);
    o.OuterAscensional = CartasCruzadas::IsAscensionalKind(ke);
    o.Glyphs = s.Glifos;
    o.InnerKVL = ki == CartasCruzadas::TipoNatalKVL || ki == CartasCruzadas::TipoTransitoKVL;
    o.OuterKVL = ke == CartasCruzadas::TipoNatalKVL || ke == CartasCruzadas::TipoTransitoKVL;
    if (s.HayCarta) {
        s.PanelInterno = FillInnerContext(ki);
        // In the single wheel the outer context keeps its defaults, and the painting skips it by
        // the same flag.
        if (doble) s.PanelExterno = FillOuterContext(ke);
    }
    escena_ = std::move(s);
}

QImage TWheelViewGlue::RenderWheel(int width, int height) {
    // An empty size gives a null image, which the caller can test with isNull.
    if (width <= 0 || height <= 0) return {};
    QImage imagen(width, height, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    TQtCanvas canvas(p);
    PaintWheelOn(canvas, width, height);
    // The painter must let go of the image before it is returned.
    p.end();
    return imagen;
}

void TWheelViewGlue::PaintWheelOn(TCanvas& canvas, int width, int height) const {
    const TWheelScene& s = escena_;
    canvas.Font.Name = "MS Sans Serif";
    canvas.Font.Size = 9;
    const TRect full{0, 0, width, height};
    // A copy, because this method is const and the two pointers are valid only while escena_ is
    // not replaced.
    Rueda::TRuedaOpciones o = s.Opciones;
    o.Outer = &s.Externa;
    o.Config = &s.Config;
    Rueda::DrawRueda(&canvas, WheelRect(full, s.HayCarta), s.Interna, o);
    if (!s.HayCarta) return;

    TRect r, izq, der;
    RuedaSidePanel::ContentRect(full, r);
    RuedaSidePanel::LeftColumnRect(r, AnchoPanel(), izq);
    RuedaSidePanel::RightColumnRect(r, true, der, AnchoPanel());
    // The headers start above the content rectangle; the left column's
    // score blocks may use the bottom margin, which is the wheel's.
    izq.Top = der.Top = 0;
    izq.Bottom = height;
    const TSidePanelContext& in = s.PanelInterno;
    const TSidePanelExtContext& ext = s.PanelExterno;
    // Each column is drawn inside its own clip, and the saved value has to go back to EndClip
    // before the next clip begins. The header returns the height at which the block below it
    // starts.
    int c = RuedaSidePanel::BeginClip(&canvas, izq);
    int y = RuedaSidePanel::DrawInnerHeader(&canvas, RuedaSidePanel::kMargenX, 8, in);
    RuedaSidePanel::EndClip(&canvas, c);
    int derecha = der.Right - 12, y2 = 8;
    if (s.Doble) {
        c = RuedaSidePanel::BeginClip(&canvas, der);
        y2 = RuedaSidePanel::DrawOuterHeader(&canvas, der, 8, derecha, ext);
        RuedaSidePanel::EndClip(&canvas, c);
    }
    // yBloque goes through the inner block before the outer one receives it, so the two blocks
    // must stay in this order.
    int yBloque = 0;
    c = RuedaSidePanel::BeginClip(&canvas, izq);
    RuedaSidePanel::DrawInnerBlock(&canvas, RuedaSidePanel::kMargenX, y, yBloque, in);
    RuedaSidePanel::EndClip(&canvas, c);
    c = RuedaSidePanel::BeginClip(&canvas, der);
    if (s.Doble) RuedaSidePanel::DrawOuterBlock(&canvas, der, y2, yBloque, ext, derecha);
    // Drawn in the right column in both wheel modes, always from the inner ring's chart.
    if (in.CartaValida)
        RuedaSidePanel::DrawPlanetTable(&canvas, der, derecha, in.Ascensional, in.Carta, s.Glifos);
    RuedaSidePanel::EndClip(&canvas, c);
}

void TWheelViewGlue::PaintWheel() {
    QWidget* caja = FormMain->pbxRueda;
    // A box that is missing or has no area yet is skipped, so RenderWheel gets a usable size.
    if (!caja || caja->width() <= 0 || caja->height() <= 0) return;
    const QImage imagen = RenderWheel(caja->width(), caja->height());
    // The wheel is finished off screen and copied in one step; the temporary painter ends with the
    // statement and frees the widget.
    QPainter(caja).drawImage(0, 0, imagen);
}
