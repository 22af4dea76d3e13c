#pragma once
// The main window: toolbar, the docked "Filtro" and "Datos" windows, the
// central notebook with the wheel, the menus, and the routing of every menu
// entry and button to its operation. It owns the active chart set, the orb
// tables, the event cache and the eighteen feature controllers.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "ComunData.h"
#include "FormMainServicios.h"
#include "ImageList.h"
#include "MainForm_Controles.h"
#include "MainForm_Reglas.h"
#include "Retornos.h"
#include "SesionCarta.h"
#include "VectorFiltroPanel.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;

class TRevSolarMainGlue;
class TLunacionesMainGlue;
class TRectificacionMainGlue;
class TRectificacionDPMainGlue;
class TPrediccionMainGlue;
class TRadixTranscurridoRSMainGlue;
class TRetornoMainGlue;
class TAsistenteOstrelMainGlue;
class TAgendaHostBinder;
class TNotebookReportGlue;
class TWheelViewGlue;
class TSucesosPanelGlue;
class TSucesosPanelServicios;
class TCartasCrud;
namespace AppUpdate {
class TComprobacionFondo;
struct TAppUpdateInfo;
}  // namespace AppUpdate
struct TSidePanelContext;
struct TSidePanelExtContext;

class TFormMain : public QMainWindow, public TFormMainServicios {
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // ---- Operations: every menu entry and button runs one ----
    using TOrden = MainForm::TOrden;
    // The entry of an operation; null when only a button runs it.
    QAction* Accion(TOrden o) const { return acciones_[Indice(o)]; }
    // The button of an operation; null when it has none.
    QAbstractButton* Boton(TOrden o) const { return botones_[Indice(o)]; }
    // Replaces an operation.
    void FijarOperacion(TOrden o, std::function<void()> operacion);
    bool TieneOperacion(TOrden o) const { return static_cast<bool>(operaciones_[Indice(o)]); }
    // Runs an operation under the exception guard; false when there is none
    // or it threw.
    bool Ejecutar(TOrden o);

    // ---- Operations of the window ----
    void OtrosSalirClick();
    void ConfigDescargarEfemeridesClick();
    void ConfigBuscarActualizacionesClick(bool silencioso);
    void IniciarCartaDelMomento();
    void ActualizarTitulo();
    void AjustarPanelesAcoplados();
    void RestaurarPaneles();
    void FormShow();

    // ---- Settings ----
    std::string ResolverArchivoDatos();
    void GuardarArchivoDatos(const std::string& path);
    void CargarAjustesRueda();
    void CargarAjustesGenerales();
    void CargarTolerancias();
    void SetAjustesGeneralesYGuardar(bool horaFormato24, bool pm);
    // "Ajustes Generales", its orb editor and its apply callback.
    void ConfigAjustesGeneralesClick();
    void EditarTolerancias();
    void LimpiarCacheRueda();

    // ---- Active chart: selection and computation ----
    void clbListadoCartasClick();
    void clbListadoCartasDblClick();
    bool SeleccionarCartaDeLista();
    void SeleccionarCarta(Int32 id);
    bool AsegurarCartaCalculada();
    void RecalcularCartaActivaEnSuceso();
    // The event moved to what the panel read: the event cache and the event
    // chart; with cambio the chart set for it too, then every view that
    // follows the session told of the change. Without cambio (the pull, or a
    // caller that tells itself) the chart set is left to the caller.
    void MoverSuceso(double momento, double latitud, double longitudEste,
                     std::optional<TCambioSesion> cambio);
    // The event cache alone, with the outer-wheel mode's ring left to its refresh.
    void FijarSuceso(double momento, double latitud, double longitudEste);
    // A return or lunation placed on the outer wheel: its mode on (Ninguno
    // keeps the mode on), its chart the event chart, the chart set at its
    // moment; then the views are told.
    struct TRetornoColocado {
        TModoCarta Modo = TModoCarta::Ninguno;
        std::string TituloLunacion;
        TCartaData Carta;
        InfoCasas Casas, CasasAR;
        double Momento = 0, Zona = 0;
    };
    void ColocarRetorno(const TRetornoColocado& r);
    // A ring re-cast by the active outer-wheel mode becomes the event chart,
    // dated as the panel shows it.
    void SetAnilloSuceso(const TCartaData& anillo);
    void SetMomentoCartaActiva(double momento) { sesion_.FijarMomentoCarta(momento); }
    void InvalidarCacheSuceso() { sesion_.InvalidarSuceso(); }
    void InvalidarCacheCartaActiva() { sesion_.InvalidarCarta(); }
    // The outer-wheel modes: the one on, or every one off.
    void ActivarModo(TModoCarta m) { sesion_.ActivarModo(m); }
    void LimpiarModos() { sesion_.LimpiarModos(); }
    // The views told of a change the caller made through the operations above.
    void Avisar(TCambioSesion cambio) const { sesion_.Avisar(cambio); }

    // ---- Chart list host ----
    void ConfigurarListaCartas();
    void CrearCartaClick();
    void ModificarCartaClick();
    void EliminarCartaClick();
    TCartasCrud* GetCartasCrud() const { return CartasCrud.get(); }
    // Synastry's chart B into the outer ring of the chart set; null when it
    // leaves, and the event chart is cast again for the panel.
    void SinergiaFijarCartaB(const TCartaData* cartaB);
    void SinergiaFijarRuedaDoble(bool doble);

    // ---- Accessors (what tools, tables and reports read) ----
    // The chart session, to read; its operations above are its only writes.
    const TSesionCarta& Sesion() const { return sesion_; }
    TSuscripcionSesion Suscribir(TAvisoSesion aviso) const override {
        return sesion_.Suscribir(std::move(aviso));
    }
    bool HayCartaActiva() const override { return sesion_.CartaCargada(); }
    bool CartaNatalCompleta() const override;
    TCartaData GetCartaNatal() const override { return sesion_.Calculo().Radix; }
    TCartaData GetCartaSecundaria() const override { return sesion_.Calculo().Transito; }
    void GetCartaActiva(TCalculoCarta& carta) const override { carta = sesion_.Calculo(); }
    void GetCartaExterna(CalcAstrol::TCartaExternaFija& externa) const override {
        externa = sesion_.Externa();
    }
    void GetPersonaActiva(TCarta& carta) const override { carta = sesion_.CartaActual(); }
    bool LeerPersona(Int32 id, TPersona& persona) const override;
    void GetNombreCompleto(std::string& nombre) const override;
    double GetMomentoNatalLocal() const override;
    void GetMomentoYLugar(TMomentoYLugar& ml) const override;
    const std::string& GetArchivoDatos() const override { return ArchivoDatos; }
    const TImageList* GetImgGlifos() const override { return &ImgGlifos; }
    double GetMomentoInicio() const override { return MomentoInicio; }
    void GetAjustesGenerales(bool& cartaDelDiaHL, bool& hora24, bool& pm) const override;
    void GetTolerancias(TTablasOrbes& orbes) const override { orbes = Tolerancias; }

    double GetMomentoSuceso() const override { return sesion_.SucesoMomento(); }
    void GetLugarSuceso(double& lat, double& lonEste) const override;
    bool HaySucesoCalculado() const override { return sesion_.SucesoValido(); }
    // The one pull: the panel reads itself and moves the event (MoverSuceso,
    // nobody told), for a command that reads the event next.
    void ActualizarSucesoDesdePanel() override;
    bool GetFechaPanelSucesos(double& momento) const override;
    bool GetFechaPanelYMD(TFechaPanel& fecha) const override;
    bool GetHoraPanelHMS(THoraPanel& hora) const override;
    double GetZonaHorariaPanel() const override;
    double GetLatitudPanel() const override;
    double GetLongitudPanel() const override;
    bool LugarPanelIdentificado() const override;
    std::string GetEstadoPanelSucesos() const override;
    std::string GetTextoLugar() const override;
    void GetPaisYLugar(Int32 lugarId, std::string& lugar, std::string& pais) const override;
    void GetPaisYLugarPanel(std::string& pais, std::string& lugar) const override;
    void SetFechaHoraPanel(double momento, double zona);
    void CargarSucesoEnPanel(const TCartaData& carta, double momento);
    void CargarLugarEnPanel(const std::string& nombre, const std::string& pais, double lat,
                            double lonEste, const std::string& lugar);
    bool FechaSucesoMarcada() const override;
    bool NatalAscensionalMarcada() const override;
    void GetEfemeridesControles(TEfemeridesControles& c) const override;

    void SeleccionarModoRueda(bool doble);
    void RefrescarRueda();
    int GetPaginaInfo() const;
    bool ModoSinergiaActivo() const override;
    bool LlenarEncabezadoSinergia(TSidePanelContext& ctx) const;
    bool LlenarEncabezadoSinergia2(TSidePanelExtContext& ctx) const;
    void LlenarEncabezadoReporte(TSidePanelExtContext& ctx) const;
    bool GetRuedaEnCambio() const { return RuedaEnCambio; }
    void SetRuedaEnCambio(bool v) { RuedaEnCambio = v; }
    void SetRuedaDoble(bool v) { RuedaDoble = v; }
    // The listing state is only ever cleared.
    bool GetEstadoListado0() const { return false; }
    bool GetEstadoListado3() const { return false; }

    // ---- Data-file commands ----
    void ArchivoCrearClick();
    void ArchivoAbrirClick();
    void ArchivoRespaldoClick();
    void ArchivoMigrarClick();
    // Makes ruta the data file: list, settings, synastry host and the
    // panel's countries follow, and the window returns to its no-chart state.
    void CambiarArchivoDatos(const std::string& ruta);
    // The backup's default name for the data file on the day hoy.
    static std::string EsArchivoQVX(const std::string& archivoDatos, double hoy);

    // ---- Event panel seam ----
    TSucesosPanelServicios& PanelSucesos() const;
    // The panel's controller (or a test's fake); null goes back to the empty panel.
    void SetPanelSucesos(TSucesosPanelServicios* panel) { panelSucesos_ = panel; }

    // ---- Widgets by component name ----
    QWidget* pnlBarraBotones = nullptr;
    QComboBox* cmbRuedaInterna = nullptr;
    QComboBox* cmbRuedaExterna = nullptr;
    QToolButton* sbsSwitch = nullptr;
    QDockWidget* TWFiltro = nullptr;
    QDockWidget* TWDatos = nullptr;
    QTabWidget* PCDatosCartas = nullptr;
    QWidget* TSCarta = nullptr;
    QWidget* TSSucesos = nullptr;
    QWidget* pnlSucesos = nullptr;  // the event page's controls, inside TSSucesos
    QLineEdit* edtBuscarCartas = nullptr;
    QLabel* lblCartasCount = nullptr;
    QListWidget* clbListadoCartas = nullptr;
    QWidget* pnlMain = nullptr;
    QWidget* pnlDerecha = nullptr;
    QStackedWidget* nbkMainInfo = nullptr;
    QStackedWidget* nbkListado = nullptr;
    QScrollArea* sbkRueda = nullptr;
    QWidget* pbxRueda = nullptr;
    QLabel* lblRuedaExterna = nullptr;
    TControlesTablas Tablas;
    // The solar return's summary on the event page: natal Sun, return Sun,
    // obliquity, delta T, ARMC.
    std::array<QLabel*, 5> ResumenRevSolar{};
    VectorFiltroPanel::TControlesFiltro Filtro;
    TImageList ImgGlifos;

    // ---- State ----
    bool SplashMostrado = false;
    std::string ArchivoDatos;
    TOpcionesGenerales AjustesGenerales;
    bool RuedaEnCambio = false;
    double MomentoInicio = 0;
    bool RuedaDoble = false;
    QTimer* TimerActualizacion = nullptr;
    QTimer* TimerReacomodar = nullptr;
    std::unique_ptr<TCartasCrud> CartasCrud;
    TTablasOrbes Tolerancias;
    bool SuspenderRefresco = false;

    // ---- Controllers, owned ----
    std::unique_ptr<TRevSolarMainGlue> RevSolarGlue;
    std::unique_ptr<TLunacionesMainGlue> LunacionesGlue;
    std::unique_ptr<TRectificacionMainGlue> RectificacionGlue;
    std::unique_ptr<TRectificacionDPMainGlue> RectificacionDPGlue;
    std::unique_ptr<TPrediccionMainGlue> PrediccionGlue;
    std::unique_ptr<TRadixTranscurridoRSMainGlue> RadixTranscurridoRSGlue;
    // The seven planet returns, one per row of the returns table.
    std::array<std::unique_ptr<TRetornoMainGlue>, Retornos::Cantidad> RetornoGlue;
    TRetornoMainGlue& Retorno(Retornos::TCuerpo c) const {
        return *RetornoGlue[static_cast<std::size_t>(Retornos::Indice(c))];
    }
    std::unique_ptr<TAsistenteOstrelMainGlue> AsistenteOstrelGlue;
    std::unique_ptr<TAgendaHostBinder> AgendaHostBinder;
    std::unique_ptr<TNotebookReportGlue> NotebookReportGlue;
    std::unique_ptr<TWheelViewGlue> WheelViewGlue;
    std::unique_ptr<TSucesosPanelGlue> SucesosPanelGlue;

    // The filter the wheel and the tables take into account.
    TFiltroAgenda LeerFiltroRueda() const override;
    // Every filter box's handler: table and wheel, unless held.
    void FiltroCambiado();
    void SetSuspenderRefresco(bool suspender);

    // ---- Seams for tests ----
    // Sees the steps of start-up and tear-down by name, and "CartaSuceso"
    // each time a tool writes the event chart.
    static void SetTrazaForTests(std::function<void(const std::string&)> traza);
    static void Trazar(const std::string& paso);
    // Replaces the splash's modal showing.
    static void SetSplashForTests(std::function<void()> mostrar);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    void CrearVentana();
    void CrearBarraBotones();
    void CrearPanelesAcoplados();
    void CrearCentro();
    void CrearMenus();
    // The button that runs o, held and wired.
    void SostenerBoton(TOrden o, QAbstractButton* b);
    static std::size_t Indice(TOrden o) { return static_cast<std::size_t>(o); }
    void FijarOperaciones();
    // Runs a download command with both download entries disabled.
    bool EjecutarDescarga(const std::function<bool()>& comando);
    void ActivarDescargas(bool activas);
    // The silent update check at start, in the background; closing cancels
    // it and staying starts it again.
    void ComprobacionFondoTerminada(bool leido, const AppUpdate::TAppUpdateInfo& info);
    void IniciarComprobacionFondo();
    // True when a check was running.
    bool CancelarComprobacionFondo();
    void ConfigurarGrillas();
    void ConectarPanelFiltro();
    void FijarOperacionesFiltro();
    void FormDestroy();
    // A one-shot timer owned by the window, started; it frees itself when it fires.
    QTimer* TimerUnico(const char* nombre, int ms, void (TFormMain::*alVencer)());
    static void LiberarTimer(QTimer*& timer);
    void TimerReacomodarTimer();
    void TimerBuscarActualizacionTimer();
    // The table pages' widgets and the views' commands (MainForm_Notebook.cpp).
    void CrearPaginasTablas();
    void FijarOperacionesVistas();

    void CrearListaCartas();
    void FijarOperacionesCartas();
    void FijarOperacionesArchivos();
    void LiberarListaCartas();

    std::array<QAction*, MainForm::NumOrdenes> acciones_{};
    std::array<QAbstractButton*, MainForm::NumOrdenes> botones_{};
    std::array<std::function<void()>, MainForm::NumOrdenes> operaciones_{};
    TSucesosPanelServicios* panelSucesos_ = nullptr;
    bool ajustando_ = false;
    bool formShowPendiente_ = false;
    // Notices of the ephemeris files found before the window is first shown
    // wait until the splash has closed: under it nobody could read them.
    bool retenerAvisos_ = true;
    std::vector<std::string> avisosRetenidos_;
    void MostrarAviso(const std::string& texto);
    bool cerrarTrasDescarga_ = false;  // closing waits for the running download
    std::unique_ptr<AppUpdate::TComprobacionFondo> comprobacionFondo_;
    // The active chart, the event and the outer-wheel mode; the views follow it.
    TSesionCarta sesion_;
    TSesionCarta::TSuscripcion suscripcionTitulo_;
};
