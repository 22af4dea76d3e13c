#pragma once
// The main window: toolbar, the docked "Filtro" and "Datos" windows, the
// central notebook with the wheel, the menus, and the routing of every menu
// entry and button to its operation. It owns the active chart set, the orb
// tables, the event cache and the eighteen feature controllers.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QMainWindow>

#include "ComunData.h"
#include "FormMainServicios.h"
#include "ImageList.h"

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
class TVenusReturnMainGlue;
class TMercuryReturnMainGlue;
class TLunarReturnMainGlue;
class TJupiterReturnMainGlue;
class TSaturnReturnMainGlue;
class TMarsReturnMainGlue;
class TNodeReturnMainGlue;
class TAsistenteOstrelMainGlue;
class TAgendaHostBinder;
class TNotebookReportGlue;
class TWheelViewGlue;
class TSucesosPanelGlue;

class TFormMain : public QMainWindow {
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // ---- Command routing: entry or button name -> operation ----
    using TComando = std::function<void()>;
    // Replaces (or adds) the operation of an entry or button. Besides them,
    // "ActualizacionSilenciosa" is the silent update check of the first showing.
    void RegistrarComando(const std::string& nombre, TComando comando);
    bool TieneComando(const std::string& nombre) const;
    // Runs the operation of an entry or button under the exception guard;
    // false when there is none or it threw.
    bool EjecutarComando(const std::string& nombre);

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

    // ---- Accessors of the active chart ----
    // A copy of the active chart-list entry.
    void GetPersonaActiva(TCarta& carta) const { carta = PersonaActiva; }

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
    QLineEdit* edtBuscarCartas = nullptr;
    QLabel* lblCartasCount = nullptr;
    QListWidget* clbListadoCartas = nullptr;
    QWidget* pnlMain = nullptr;
    QWidget* pnlDerecha = nullptr;
    QStackedWidget* nbkMainInfo = nullptr;
    QStackedWidget* nbkListado = nullptr;
    QScrollArea* sbkRueda = nullptr;
    QWidget* pbxRueda = nullptr;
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
    bool CartaCargada = false;
    bool CartaCalculada = false;
    TCalculoCarta CalculoCarta;
    TCarta PersonaActiva;  // the chart-list entry of the active chart
    TTablasOrbes Tolerancias;
    bool SuspenderRefresco = false;
    double SucesoMomento = 0, SucesoLatitud = 0, SucesoLongitud = 0;
    bool SucesoValido = false;
    double SucesoUltMomento = 0, SucesoUltLatitud = 0, SucesoUltLongitud = 0;
    bool SucesoCalculado = false;
    double CartaUltMomento = 0;
    bool CartaAlDia = false;

    // ---- Controllers, owned ----
    std::unique_ptr<TRevSolarMainGlue> RevSolarGlue;
    std::unique_ptr<TLunacionesMainGlue> LunacionesGlue;
    std::unique_ptr<TRectificacionMainGlue> RectificacionGlue;
    std::unique_ptr<TRectificacionDPMainGlue> RectificacionDPGlue;
    std::unique_ptr<TPrediccionMainGlue> PrediccionGlue;
    std::unique_ptr<TRadixTranscurridoRSMainGlue> RadixTranscurridoRSGlue;
    std::unique_ptr<TVenusReturnMainGlue> VenusReturnGlue;
    std::unique_ptr<TMercuryReturnMainGlue> MercuryReturnGlue;
    std::unique_ptr<TLunarReturnMainGlue> LunarReturnGlue;
    std::unique_ptr<TJupiterReturnMainGlue> JupiterReturnGlue;
    std::unique_ptr<TSaturnReturnMainGlue> SaturnReturnGlue;
    std::unique_ptr<TMarsReturnMainGlue> MarsReturnGlue;
    std::unique_ptr<TNodeReturnMainGlue> NodeReturnGlue;
    std::unique_ptr<TAsistenteOstrelMainGlue> AsistenteOstrelGlue;
    std::unique_ptr<TAgendaHostBinder> AgendaHostBinder;
    std::unique_ptr<TNotebookReportGlue> NotebookReportGlue;
    std::unique_ptr<TWheelViewGlue> WheelViewGlue;
    std::unique_ptr<TSucesosPanelGlue> SucesosPanelGlue;

    // The filter the wheel and the tables take into account.
    TFiltroAgenda LeerFiltroRueda() const;

    // ---- Seams for tests ----
    // Sees the steps of start-up and tear-down by name.
    static void SetTrazaForTests(std::function<void(const std::string&)> traza);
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
    void RegistrarComandos();
    // Runs a download command with both download entries disabled.
    bool EjecutarDescarga(const std::function<bool()>& comando);
    void ConectarBotones();
    void ConfigurarGrillas();
    void FormDestroy();
    // A one-shot timer owned by the window, started; it frees itself when it fires.
    QTimer* TimerUnico(const char* nombre, int ms, void (TFormMain::*alVencer)());
    static void LiberarTimer(QTimer*& timer);
    void TimerReacomodarTimer();
    void TimerBuscarActualizacionTimer();
    void RuedaSimpleClick();
    void RuedaDobleClick();
    void MostrarPaginaRueda();

    std::map<std::string, TComando> comandos_;
    bool ajustando_ = false;
    bool formShowPendiente_ = false;
    bool cerrarTrasDescarga_ = false;  // closing waits for the running download
};
