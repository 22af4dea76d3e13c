/*
 * Runs the main window's life: start-up, settings, showing, closing, docked panels, and the table
 * that maps each order to its operation. The constructor resolves the data file, builds the
 * controllers, sets up the grids, starts the JPL engine and casts the chart of the moment;
 * FormDestroy takes this down again. Showing the window posts FormShow, which runs the splash,
 * releases held notices and starts the one-shot timers. Download commands and the background
 * update check share one state: the download entries are disabled meanwhile, and
 * cerrarTrasDescarga_ carries a confirmed exit over until the running command returns. Handlers
 * called from timers and events run under ExceptionGuard.
 */
#include "MainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "AgeFile.h"
#include "AppUpdate.h"
#include "AppVersion.h"
#include "CalcAstrol.h"
#include "CartaActivaMgr.h"
#include "Cartas.h"
#include "Efemerides.h"
#include "ExceptionGuard.h"
#include "FileDownload.h"
#include "FormAcercaDe.h"
#include "FormSplash.h"
#include "GlyphImages.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "JplDownload.h"
#include "MainForm_AgendaHost.h"
#include "MainForm_AsistenteOstrel.h"
#include "MainForm_Lunaciones.h"
#include "MainForm_Notebook.h"
#include "MainForm_Pendiente.h"
#include "MainForm_Prediccion.h"
#include "MainForm_RadixTranscurridoRS.h"
#include "MainForm_Rectificacion.h"
#include "MainForm_RectificacionDP.h"
#include "MainForm_Reglas.h"
#include "MainForm_Retornos.h"
#include "MainForm_RevSolar.h"
#include "MainForm_RuedaView.h"
#include "MainForm_Sucesos.h"
#include "MsgDlg.h"
#include "ReleaseGate.h"
#include "Rueda.h"
#include "Sinergia.h"
#include "ToolbarGlyphs.h"

namespace {

// The hooks are function-local statics, built on first use and shared by every window; the static
// test setters write them without needing an instance.
std::function<void(const std::string&)>& Traza() {
    static std::function<void(const std::string&)> traza;
    return traza;
}
std::function<void()>& SplashHook() {
    static std::function<void()> hook;
    return hook;
}
// Does nothing until a test sets a trace.
void Paso(const std::string& nombre) {
    if (Traza()) Traza()(nombre);
}

}  // namespace

void TControladorPendiente::Execute() { MostrarEnDesarrollo(FormMain, Titulo); }

void MostrarEnDesarrollo(TFormMain* owner, const std::string& titulo) {
    MsgDlg::Information(owner, "En Desarrollo: " + titulo);
}

bool TFormMain::LeerPersona(Int32 id, TPersona& persona) const {
    // Cleared first, so with no CartasCrud the caller gets false and an empty record, not the data
    // of an earlier call.
    persona = TPersona{};
    return CartasCrud && CartasCrud->ReadPersona(id, persona);
}

void TFormMain::SetTrazaForTests(std::function<void(const std::string&)> traza) {
    Traza() = std::move(traza);
}
void TFormMain::Trazar(const std::string& paso) { Paso(paso); }
void TFormMain::SetSplashForTests(std::function<void()> mostrar) {
    SplashHook() = std::move(mostrar);
}

// ---------------------------------------------------------------------------
// Creation (FormCreate)

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("FormMain");
    CrearVentana();

    AppVersion::ApplyAppIcon(this);
    // Taken once: IniciarCartaDelMomento uses this stored moment, so a later call goes back to the
    // start-up time, not to the current one.
    MomentoInicio = CalcAstrol::AhoraUTC();
    sesion_.Olvidar();
    ArchivoDatos = ResolverArchivoDatos();
    AgeFile::ArchivoDatosActual() = ArchivoDatos;
    Paso("ResolverArchivoDatos");

    RevSolarGlue = std::make_unique<TRevSolarMainGlue>(this);
    LunacionesGlue = std::make_unique<TLunacionesMainGlue>(this);
    RectificacionGlue = std::make_unique<TRectificacionMainGlue>(this);
    RectificacionDPGlue = std::make_unique<TRectificacionDPMainGlue>(this);
    PrediccionGlue = std::make_unique<TPrediccionMainGlue>(this);
    RadixTranscurridoRSGlue = std::make_unique<TRadixTranscurridoRSMainGlue>(this);
    // Stored under Indice(r.Cuerpo), the same index Retorno() and FormDestroy use, so the order of
    // the table's rows does not matter.
    for (const Retornos::TRetorno& r : Retornos::Tabla())
        RetornoGlue[static_cast<std::size_t>(Retornos::Indice(r.Cuerpo))] =
            std::make_unique<TRetornoMainGlue>(*this, AccesosDeFormMain(this), r);
    AsistenteOstrelGlue = std::make_unique<TAsistenteOstrelMainGlue>(this);
    AgendaHostBinder = std::make_unique<TAgendaHostBinder>(this);
    NotebookReportGlue = std::make_unique<TNotebookReportGlue>(this);
    WheelViewGlue = std::make_unique<TWheelViewGlue>(this);
    SucesosPanelGlue = std::make_unique<TSucesosPanelGlue>(this);
    // The caption names the active chart, or chart B of synastry.
    suscripcionTitulo_ = sesion_.Suscribir([this](TCambioSesion c) {
        if (c == TCambioSesion::CartaElegida || c == TCambioSesion::ArchivoCambiado ||
            c == TCambioSesion::SinergiaCambiada)
            ActualizarTitulo();
    });
    CrearListaCartas();
    Paso("ConfigurarListaCartas");

    ConfigurarGrillas();
    if (cmbRuedaInterna->count() > 0) cmbRuedaInterna->setCurrentIndex(0);
    ReleaseGate::Aplicar(this, cmbRuedaInterna, cmbRuedaExterna);

    // Two parallel lists: iconos[i] is the icon of botones[i].
    std::vector<QAbstractButton*> botones;
    std::vector<std::string> iconos;
    for (const auto& b : MainForm::BotonesBarra()) {
        botones.push_back(Boton(b.Orden));
        iconos.emplace_back(b.Icono);
    }
    ToolbarGlyphs::ApplyToolbarGlyphs(botones, iconos);
    FijarOperaciones();

    const QString hint = sbsSwitch->toolTip().trimmed();
    // A tooltip of blanks only would still pop up as an empty box, so it is removed.
    if (hint.isEmpty()) sbsSwitch->setToolTip(QString());
    setWindowState(windowState() | Qt::WindowMaximized);

    CargarAjustesRueda();
    Paso("CargarAjustesRueda");
    CargarAjustesGenerales();
    Paso("CargarAjustesGenerales");
    // A damaged DE file is told on this window's thread, whichever
    // computation (a worker's sweep too) found it; the engine tells it once.
    Efemerides::EstablecerManejadorAviso([this](const std::string& texto) {
        // Installed before the engine starts, so notices raised during its initialisation come
        // here too. The text is captured by value because the queued call runs after the handler
        // has returned.
        QMetaObject::invokeMethod(
            this, [this, texto] { MostrarAviso(texto); }, Qt::QueuedConnection);
    });
    std::string errorJpl;
    // The start goes on whatever the outcome; the ActualizarTitulo call at the end comes after
    // this so that the caption carries the engine's state line.
    JPLEngine::Inicializar(errorJpl);
    Paso("JPLEngine.Inicializar");
    CargarTolerancias();
    Paso("CargarTolerancias");
    IniciarCartaDelMomento();
    Paso("IniciarCartaDelMomento");

    TWFiltro->installEventFilter(this);
    TWDatos->installEventFilter(this);
    WheelViewGlue->InvalidateWheel();
    ActualizarTitulo();
}

TFormMain::~TFormMain() {
    // Goes first, because its callback uses this window and the members FormDestroy is about to
    // free.
    comprobacionFondo_.reset();
    FormDestroy();
}

// Takes down in a fixed order, with each step traced by name. The notice handler is emptied first
// since it captures this window; the timer of the event panel is stopped before its controller
// goes; the chart list outlives the controllers, and the glyph cache goes after the wheel's
// controller.
void TFormMain::FormDestroy() {
    Efemerides::EstablecerManejadorAviso({});
    JPLEngine::LiberarCatalogo();
    Paso("JPLEngine.LiberarCatalogo");
    if (SucesosPanelGlue) {
        SucesosPanelGlue->StopTimer();
        SucesosPanelGlue.reset();
        Paso("TSucesosPanelGlue");
    }
    // Generic because each controller has its own type. The name is traced after the reset, so a
    // trace entry means the destructor has already run.
    auto liberar = [](auto& p, const char* nombre) {
        p.reset();
        Paso(nombre);
    };
    liberar(RevSolarGlue, "TRevSolarMainGlue");
    liberar(LunacionesGlue, "TLunacionesMainGlue");
    liberar(RectificacionGlue, "TRectificacionMainGlue");
    liberar(RectificacionDPGlue, "TRectificacionDPMainGlue");
    liberar(PrediccionGlue, "TPrediccionMainGlue");
    liberar(RadixTranscurridoRSGlue, "TRadixTranscurridoRSMainGlue");
    for (const Retornos::TRetorno& r : Retornos::Tabla())
        liberar(RetornoGlue[static_cast<std::size_t>(Retornos::Indice(r.Cuerpo))], r.Controlador);
    liberar(AsistenteOstrelGlue, "TAsistenteOstrelMainGlue");
    liberar(AgendaHostBinder, "TAgendaHostBinder");
    liberar(NotebookReportGlue, "TNotebookReportGlue");
    liberar(WheelViewGlue, "TWheelViewGlue");
    LiberarListaCartas();
    Paso("TCartasCrud");
    Rueda::FreeGlyphBitmapCache();
    Paso("Rueda.FreeGlyphBitmapCache");
}

// Dereferences the notebook, wheel and event panel controllers without a check, so the constructor
// must have created them before this call.
void TFormMain::ConfigurarGrillas() {
    NotebookReportGlue->ResetPages();
    NotebookReportGlue->SetupGrids();
    WheelViewGlue->InitSingleWheel();
    ConectarPanelFiltro();
    SucesosPanelGlue->Attach();
}

void TFormMain::IniciarCartaDelMomento() {
    sesion_.IniciarCartaDelMomento(MomentoInicio);
}

// ---------------------------------------------------------------------------
// Settings

std::string TFormMain::ResolverArchivoDatos() {
    TIniFile ini(AppVersion::IniFilePath());
    // The qualified call is the rule itself, which the member of the same name would otherwise
    // hide. A missing key is passed on as an empty string, and the result is written back so the
    // settings name the file in use.
    const std::string r = MainForm::ResolverArchivoDatos(AppVersion::AppDir(),
                                                         ini.ReadString("Archivos", "Data", ""));
    // An unwritable settings file does not stop the start.
    ini.WriteString("Archivos", "Data", r);
    return r;
}

void TFormMain::GuardarArchivoDatos(const std::string& path) {
    TIniFile(AppVersion::IniFilePath()).WriteString("Archivos", "Data", path);
}

void TFormMain::CargarAjustesRueda() {
    TIniFile ini(AppVersion::IniFilePath());
    Rueda::LoadRuedaSettings(&ini);
}

void TFormMain::CargarAjustesGenerales() {
    // Reset before reading, so nothing of an earlier load is the starting point.
    ComunData::LimpiarOpcionesGenerales(AjustesGenerales);
    const TIniFile ini(AppVersion::IniFilePath());
    ComunData::LeerOpcionesGenerales(&ini, AjustesGenerales);
}

void TFormMain::CargarTolerancias() {
    // Defaults first, then the stored values over them, then the result is written back so the
    // settings file holds the tables in use.
    ComunData::OrbesPorDefecto(Tolerancias);
    TIniFile ini(AppVersion::IniFilePath());
    ComunData::LeerOrbes(ini, Tolerancias);
    ComunData::GuardarOrbes(ini, Tolerancias);
}

// Changes two fields but saves the whole of AjustesGenerales, so the other options are written as
// they stand in memory.
void TFormMain::SetAjustesGeneralesYGuardar(bool horaFormato24, bool pm) {
    AjustesGenerales.HoraFormato24 = horaFormato24;
    AjustesGenerales.HoraMeridianoPM = pm;
    TIniFile ini(AppVersion::IniFilePath());
    ComunData::GuardarOpcionesGenerales(&ini, AjustesGenerales);
}

// Built from ArchivoDatos and the engine's state line; neither refreshes the caption by itself, so
// call this after changing either.
void TFormMain::ActualizarTitulo() {
    setWindowTitle(QString::fromStdString(
        MainForm::TextoTitulo(AppVersion::BuildStamp(), ArchivoDatos, JPLEngine::LineaEstado())));
}

// ---------------------------------------------------------------------------
// Showing and closing

void TFormMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Several show events before the timer fires lead to one FormShow. The flag is lowered when it
    // fires, so a later show runs FormShow again.
    if (formShowPendiente_) return;
    // The modal splash runs after the window is on screen.
    formShowPendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        formShowPendiente_ = false;
        ExceptionGuard::Run(this, [&] { FormShow(); });
    });
}

void TFormMain::MostrarAviso(const std::string& texto) {
    // Until FormShow lowers the flag, notices are only collected, in order of arrival.
    if (retenerAvisos_) {
        avisosRetenidos_.push_back(texto);
        return;
    }
    ExceptionGuard::Run(this, [&] { MsgDlg::Warning(this, texto); });
}

void TFormMain::FormShow() {
    if (!SplashMostrado && AppVersion::ShowSplashOnStartup()) {
        // Set before the modal splash, whose event loop can deliver another show event; a second
        // FormShow would otherwise open it again.
        SplashMostrado = true;
        Paso("MostrarSplash");
        if (SplashHook())
            SplashHook()();
        else
            FormSplash::MostrarSplash();
    }
    // Also taken when the splash is switched off, so held notices are released either way. Posting
    // them lets the rest of FormShow finish before the first warning box opens.
    if (retenerAvisos_) {
        // The splash has closed: the notices of the start, over the window.
        retenerAvisos_ = false;
        QTimer::singleShot(0, this, [this] {
            const std::vector<std::string> avisos = std::move(avisosRetenidos_);
            // A moved-from vector has no guaranteed content, so it is emptied explicitly. The loop
            // walks the local list while the warning boxes run their own event loops.
            avisosRetenidos_.clear();
            for (const std::string& a : avisos) MostrarAviso(a);
        });
    }
    SucesosPanelGlue->InitDateControls();
    SucesosPanelGlue->RefrescarFormatoFecha();
    WheelViewGlue->InvalidateWheel();
    AjustarPanelesAcoplados();
    // The panels are fitted now and once more after 400 ms, when layout work still pending at this
    // point has had time to run.
    TimerReacomodar = TimerUnico("TimerReacomodar", 400, &TFormMain::TimerReacomodarTimer);
    if (AppVersion::CheckUpdateOnStartup())
        TimerActualizacion =
            TimerUnico("TimerActualizacion", 1500, &TFormMain::TimerBuscarActualizacionTimer);
}

// Does not free the timer itself: alVencer has to call LiberarTimer on the member that holds the
// returned pointer, as both handlers below do.
QTimer* TFormMain::TimerUnico(const char* nombre, int ms, void (TFormMain::*alVencer)()) {
    auto* t = new QTimer(this);
    t->setObjectName(nombre);
    t->setSingleShot(true);
    t->setInterval(ms);
    connect(t, &QTimer::timeout, this,
            [this, alVencer] { ExceptionGuard::Run(this, [&] { (this->*alVencer)(); }); });
    t->start();
    return t;
}

// The member is nulled before the timer goes, so it never points to a dying object. deleteLater is
// needed because the handlers call this from inside the timer's own timeout signal.
void TFormMain::LiberarTimer(QTimer*& timer) {
    QTimer* t = timer;
    timer = nullptr;
    if (t) {
        t->stop();
        t->deleteLater();
    }
}

void TFormMain::TimerReacomodarTimer() {
    LiberarTimer(TimerReacomodar);
    AjustarPanelesAcoplados();
}

void TFormMain::TimerBuscarActualizacionTimer() {
    LiberarTimer(TimerActualizacion);
    IniciarComprobacionFondo();
}

void TFormMain::IniciarComprobacionFondo() {
    // Does nothing while a download or an earlier check is running, so there is one check at a
    // time.
    if (FileDownload::EnCurso() || (comprobacionFondo_ && comprobacionFondo_->EnCurso())) return;
    // The download entries wait for it, as for any download.
    ActivarDescargas(false);
    comprobacionFondo_ = std::make_unique<AppUpdate::TComprobacionFondo>(
        this, [this](bool leido, const AppUpdate::TAppUpdateInfo& info) {
            ExceptionGuard::Run(this, [&] { ComprobacionFondoTerminada(leido, info); });
        });
}

void TFormMain::ComprobacionFondoTerminada(bool leido, const AppUpdate::TAppUpdateInfo& info) {
    ActivarDescargas(true);
    // A silent check has nothing to say when the manifest could not be read.
    if (!leido) return;
    // The offer may download, so the entries just enabled are disabled again for its duration.
    EjecutarDescarga([&] { return AppUpdate::OfrecerActualizacion(this, true, info); });
    if (cerrarTrasDescarga_) close();
}

bool TFormMain::CancelarComprobacionFondo() {
    if (!comprobacionFondo_ || !comprobacionFondo_->EnCurso()) return false;
    comprobacionFondo_->Cancelar();
    // Enabled here directly, without waiting for the check's callback.
    ActivarDescargas(true);
    return true;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // Its answer would come while the exit question is open; it starts
    // again when the user stays.
    const bool comprobando = CancelarComprobacionFondo();
    // Second pass of a confirmed exit: the user already said yes while a download was running, and
    // the command that has now returned calls close() again, so the question is not repeated.
    if (cerrarTrasDescarga_ && !FileDownload::EnCurso()) {
        event->accept();
        return;
    }
    // Stays false if the question throws, so an error keeps the window open.
    bool salir = false;
    ExceptionGuard::Run(this,
                        [&] { salir = MsgDlg::Confirm(this, "¿Desea salir de Quorvalind?"); });
    if (salir && FileDownload::EnCurso()) {
        // The download returns first; its command closes the window then.
        cerrarTrasDescarga_ = true;
        // Accepting now would tear the window down under the command still on the call stack. The
        // event is ignored, the cancel request lets that command return, and its caller then sees
        // cerrarTrasDescarga_ and closes.
        FileDownload::PedirCancelacion();
        event->ignore();
        return;
    }
    if (salir) {
        event->accept();
        return;
    }
    event->ignore();
    if (comprobando) IniciarComprobacionFondo();
}

void TFormMain::ActivarDescargas(bool activas) {
    // An order that only a button runs has no menu action, hence the null check.
    for (const TOrden o : {TOrden::DescargarJpl, TOrden::BuscarActualizaciones})
        if (QAction* a = Accion(o)) a->setEnabled(activas);
}

bool TFormMain::EjecutarDescarga(const std::function<bool()>& comando) {
    ActivarDescargas(false);
    bool ok = false;
    // The entries are enabled again on both paths, and the exception goes on to the caller's
    // guard. Without the catch, a throwing command would leave both entries disabled.
    try {
        ok = comando();
    } catch (...) {
        ActivarDescargas(true);
        throw;
    }
    ActivarDescargas(true);
    return ok;
}

void TFormMain::ConfigBuscarActualizacionesClick(bool silencioso) {
    if (FileDownload::EnCurso()) return;
    EjecutarDescarga([&] { return AppUpdate::CheckForUpdates(this, silencioso); });
    if (cerrarTrasDescarga_) close();
}

void TFormMain::ConfigDescargarEfemeridesClick() {
    if (FileDownload::EnCurso()) return;
    const bool ok = EjecutarDescarga([this] { return JplDownload::DownloadJplEphemerides(this); });
    // The exit comes before the refresh below, which would be wasted on a closing window.
    if (cerrarTrasDescarga_) {
        close();
        return;
    }
    // ok means the engine holds JPL files after the rescan, so the date controls are set up again
    // and the caption takes the new state line.
    if (ok) {
        SucesosPanelGlue->InitDateControls();
        SucesosPanelGlue->RefrescarFormatoFecha();
        ActualizarTitulo();
    }
}

void TFormMain::OtrosSalirClick() { close(); }

QMenu* TFormMain::createPopupMenu() {
    // The docked windows cannot be closed, not even through the frame's menu.
    return nullptr;
}

// ---------------------------------------------------------------------------
// Docked windows

void TFormMain::AjustarPanelesAcoplados() {
    // resizeDocks can resize TWFiltro, whose Resize event calls this again through eventFilter;
    // ajustando_ breaks that loop. A floating TWDatos is left at the user's size.
    if (ajustando_ || !TWFiltro || !TWDatos || TWDatos->isFloating()) return;
    ajustando_ = true;
    // Height the dock adds around its content, such as the title: a dock of 320 with content of
    // 296 gives 24. Without a content widget it is 0.
    const int marco =
        TWDatos->height() - (TWDatos->widget() ? TWDatos->widget()->height() : TWDatos->height());
    // Height the two panels share: 300 for TWFiltro and 320 for TWDatos give 620. A floating
    // TWFiltro takes no part.
    const int altoDock =
        TWFiltro->isFloating() ? TWDatos->height() : TWFiltro->height() + TWDatos->height();
    const int alto = MainForm::AltoClienteDatos(
        altoDock, TWFiltro->isFloating() ? 0 : TWFiltro->height(), marco);
    if (TWDatos->widget() && TWDatos->widget()->height() != alto) {
        TWDatos->widget()->setMinimumHeight(100);
        // resizeDocks sizes the whole dock, so the frame is added back to the content height.
        resizeDocks({TWDatos}, {alto + marco}, Qt::Vertical);
    }
    ajustando_ = false;
}

void TFormMain::RestaurarPaneles() {
    for (QDockWidget* d : {TWFiltro, TWDatos}) {
        // Docked again before being placed, so that the widths and the fit below act on docked
        // panels and AjustarPanelesAcoplados does not return early.
        d->setFloating(false);
        addDockWidget(Qt::LeftDockWidgetArea, d, Qt::Vertical);
    }
    resizeDocks({TWFiltro, TWDatos}, {282, 282}, Qt::Horizontal);
    AjustarPanelesAcoplados();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    auto* dock = qobject_cast<QDockWidget*>(watched);
    if (dock && (dock == TWFiltro || dock == TWDatos)) {
        if (event->type() == QEvent::NonClientAreaMouseButtonDblClick && dock->isFloating()) {
            // Where the floating window's title is the frame's, a double click docks it again.
            ExceptionGuard::Run(this, [&] {
                dock->setFloating(false);
                if (dock == TWDatos) AjustarPanelesAcoplados();
            });
            // Consumed, so the double click gets no further handling from the dock.
            return true;
        }
        // Only TWFiltro is followed, because TWDatos is the one being fitted. The event still goes
        // on to the base class.
        if (event->type() == QEvent::Resize && dock == TWFiltro)
            ExceptionGuard::Run(this, [&] { AjustarPanelesAcoplados(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Routing

void TFormMain::FijarOperacion(TOrden o, std::function<void()> operacion) {
    // Replaces what was there; an empty function leaves the order without an operation, and
    // Ejecutar then returns false.
    operaciones_[Indice(o)] = std::move(operacion);
}

bool TFormMain::Ejecutar(TOrden o) {
    // A copy: the operation may replace itself.
    const std::function<void()> operacion = operaciones_[Indice(o)];
    // The same false as for an operation that threw; TieneOperacion tells the two cases apart.
    if (!operacion) return false;
    return ExceptionGuard::Run(this, operacion);
}
