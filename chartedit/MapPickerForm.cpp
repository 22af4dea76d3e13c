#include "MapPickerForm.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppVersion.h"
#include "AtomicFile.h"
#include "EsperaRed.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "HttpClient.h"
#include "MapPickerGeocoding.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "TextUtil.h"

namespace fs = std::filesystem;

namespace MapPicker {

namespace {

constexpr int kDesignWidth = 1028;
constexpr int kDesignHeight = 713;

fs::path MapFolder() { return ProgramFolder::Path() / "map"; }

// Key MapTileUrl of [Web].
std::string TileUrl() { return HttpClient::LeerClaveWeb("MapTileUrl", kDefaultTileUrl); }

std::function<void(const QUrl&)>& ExternalOpener() {
    static std::function<void(const QUrl&)> opener;
    return opener;
}

void OpenExternally(const QUrl& url) {
    if (auto& f = ExternalOpener()) {
        f(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

TModuloMapa* Modulo(std::string& error) { return ModuloMapa(MapFolder, error); }

// How long after a click of the user the page may open one outside address.
constexpr qint64 kUserGestureMs = 2000;

qint64 MonotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

void TFormMapPicker::SetExternalOpenerForTests(std::function<void(const QUrl&)> opener) {
    ExternalOpener() = std::move(opener);
}

namespace {

// The picker stays above its owner, or above the main window when it has none.
QWidget* OwnerWindow(QWidget* owner) {
    if (owner) return owner->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

}  // namespace

TFormMapPicker::TFormMapPicker(QWidget* owner) : QDialog(OwnerWindow(owner)) {
    static int lastId = 0;
    pageId_ = ++lastId;
    setObjectName(QStringLiteral("FormMapPicker"));
    setWindowTitle(QStringLiteral("Relocalizacion de Precision - Mapa Interactivo"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(FontMap::MapFont("MS Sans Serif", 8));
    resize(kDesignWidth, kDesignHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlBrowserHost = new QFrame(this);
    pnlBrowserHost->setObjectName(QStringLiteral("pnlBrowserHost"));
    pnlBrowserHost->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    layout->addWidget(pnlBrowserHost, 1);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    pnlBottom->setFixedHeight(70);
    layout->addWidget(pnlBottom);

    lblCoord = new QLabel(
        QStringLiteral(
            "Clic en el mapa: las coordenadas se aplican al panel principal al instante."),
        pnlBottom);
    lblCoord->setObjectName(QStringLiteral("lblCoord"));
    lblCoord->setWordWrap(true);
    lblCoord->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHover = new QLabel(QStringLiteral("Cursor: ---"), pnlBottom);
    lblHover->setObjectName(QStringLiteral("lblHover"));
    lblHover->setStyleSheet(QStringLiteral("color: navy;"));
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), pnlBottom);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    btnCerrar->setDefault(true);
    btnCerrar->setAutoDefault(true);
    connect(btnCerrar, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [&] { accept(); }); });
    // Anchors of the design: the labels stretch, the button keeps to the right.
    auto place = [this] {
        const int w = pnlBottom->width();
        lblCoord->setGeometry(10, 10, std::max(0, w - (kDesignWidth - 900)), 32);
        lblHover->setGeometry(10, 46, std::max(0, w - (kDesignWidth - 900)), 15);
        btnCerrar->setGeometry(w - (kDesignWidth - 910), 12, 87, 25);
    };
    pnlBottom->installEventFilter(this);
    placeBottom_ = place;
    place();

    ClearBBox();
    Zoom = 18;
    ShowMeridian = false;
    ShowLatGrid = false;
    CreateBrowserControls();
    AppVersion::ApplyAppIcon(this);
}

TFormMapPicker::~TFormMapPicker() {
    std::string error;
    if (browser_)
        if (TModuloMapa* m = Modulo(error)) m->QuitarPagina(pageId_);
    // The page goes before the window's fields it reports to.
    browser_.reset();
}

QWebEngineView* TFormMapPicker::Browser() const { return browser_ ? browser_->Vista() : nullptr; }

bool TFormMapPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlBottom && event->type() == QEvent::Resize && placeBottom_) placeBottom_();
    // The view's input arrives at its inner widgets: the application's
    // filter sees it there.
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonRelease || t == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && browser_ && (w == browser_->Widget() || browser_->Widget()->isAncestorOf(w)))
            userGestureMs_ = MonotonicMs();
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormMapPicker::TakeUserGesture() {
    const bool recent = userGestureMs_ >= 0 && MonotonicMs() - userGestureMs_ <= kUserGestureMs;
    userGestureMs_ = -1;
    return recent;
}

void TFormMapPicker::CreateBrowserControls() {
    TModuloMapa* modulo = Modulo(errorModulo_);
    if (!modulo) return;
    auto* hostLayout = new QVBoxLayout(pnlBrowserHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    TEventosNavegador eventos;
    eventos.Mensaje = [this](const std::string& text) {
        ExceptionGuard::Run(this, [&] { DispatchWebMessage(text); });
    };
    eventos.ProcesoCaido = [this] {
        ExceptionGuard::Run(this, [&] {
            BrowserFailed(QStringLiteral("el proceso de la página terminó de forma inesperada."));
        });
    };
    // Only right after a click of the user: a script of the page cannot send
    // the user anywhere on its own.
    eventos.AbrirFuera = [this](const QUrl& url) {
        ExceptionGuard::Run(this, [&] {
            if (TakeUserGesture()) OpenExternally(url);
        });
    };
    browser_ = modulo->CrearNavegador(pnlBrowserHost, std::move(eventos));
    qApp->installEventFilter(this);
    hostLayout->addWidget(browser_->Widget());
}

void TFormMapPicker::BrowserFailed(const QString& text) {
    MsgDlg::Error(this, "Navegador integrado: " + text.toStdString());
}

void TFormMapPicker::ClearBBox() { MapPicker::ClearBBox(*this); }

void TFormMapPicker::SetCenter(double lat, double lon) { MapPicker::SetCenter(*this, lat, lon); }

void TFormMapPicker::ShowPoint(double lat, double lon) {
    SetCenter(lat, lon);
    lblCoord->setText(
        QString::fromStdString("Centro: " + CoordinateText(PickLat, PickLon) +
                               ". Clic en el mapa o busque un lugar; Cerrar al terminar."));
    WritePageAndNavigate();
}

std::string TFormMapPicker::BuildPage() const { return MapPicker::BuildPage(*this, TileUrl()); }

void TFormMapPicker::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ExceptionGuard::Run(this, [&] {
        if (!browser_) {
            MsgDlg::Error(this, "No se pudo cargar el mapa interactivo: " + errorModulo_);
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        lblCoord->setText(
            QString::fromStdString("Centro: " + CoordinateText(PickLat, PickLon) +
                                   ". Clic en el mapa o busque un lugar; Cerrar al terminar."));
        WritePageAndNavigate();
    });
}

void TFormMapPicker::WritePageAndNavigate() {
    if (!browser_) return;
    const std::string page = BuildPage();
    std::string error;
    if (TModuloMapa* m = Modulo(error)) m->PonerPagina(pageId_, QByteArray::fromStdString(page));
    // The copy on disk is for the user's eyes; the view is served from memory,
    // so a read-only program folder does not stop the map.
    std::error_code ec;
    fs::create_directories(MapFolder(), ec);
    AtomicFile::WriteFileAtomic(MapFolder() / "picker.html", page);
    NavigatePage();
}

QUrl TFormMapPicker::PageUrl() const {
    QUrl url;
    url.setScheme(QString::fromLatin1(kMapScheme));
    url.setHost(QString::fromLatin1(kMapHost));
    url.setPath(QStringLiteral("/picker.html"));
    // A new query per navigation: the same address would not reload.
    url.setQuery(QStringLiteral("w=%1&n=%2").arg(pageId_).arg(navigation_));
    return url;
}

void TFormMapPicker::NavigatePage() {
    ++navigation_;
    browser_->Navegar(PageUrl());
}

void TFormMapPicker::DispatchWebMessage(const std::string& text) {
    const TPageMessage m = ParseMessage(text);
    switch (m.Kind) {
    case TMessageKind::Pick:
        if (!busy_) HandlePick(m.Lat, m.Lon);
        break;
    case TMessageKind::Hover: HandleHover(m.Lat, m.Lon); break;
    case TMessageKind::Search:
        if (!busy_) Search(m.Query);
        break;
    case TMessageKind::None: break;
    }
}

namespace {

// Picks and searches that arrive while a look-up runs are dropped.
class TBusy {
public:
    explicit TBusy(bool& flag) : flag_(flag) { flag_ = true; }
    ~TBusy() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

void TFormMapPicker::HandlePick(double lat, double lon) {
    lon = WrapLongitude(lon);
    PickLat = lat;
    PickLon = lon;
    std::string name, country, locality;
    {
        TBusy busy(busy_);
        EsperaRed::Ejecutar(this, MapPicker::kTextoNombreLugar,
                            [&] { ReverseGeocode(name, country, locality, lat, lon); });
    }
    if (!TextUtil::Trim(name).empty())
        lblCoord->setText(QString::fromStdString(AppliedText(name, lat, lon)));
    else
        lblCoord->setText(QString::fromStdString("Punto: " + CoordinateText(lat, lon) +
                                                 " - aplicado al panel. Cierre cuando termine."));
    if (OnPick) OnPick(this, name, lat, lon, country, locality);
}

void TFormMapPicker::HandleHover(double lat, double lon) {
    lblHover->setText(QString::fromStdString("Cursor: " + CoordinateText(lat, lon)));
}

void TFormMapPicker::Search(const std::string& query) {
    const std::string q = TextUtil::Trim(query);
    if (q.empty()) return;
    TBusy busy(busy_);
    lblCoord->setText(QStringLiteral("Buscando \"") + QString::fromStdString(q).left(48) +
                      QStringLiteral("\"..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::string answer;
    if (!EsperaRed::Ejecutar(this, MapPicker::kTextoBusqueda, [&] { answer = SearchAnswer(q); })) {
        lblCoord->setText(QStringLiteral("Busqueda cancelada. Mapa sin cambios."));
        return;
    }
    if (TextUtil::Trim(answer).empty()) {
        lblCoord->setText(
            QStringLiteral("Sin respuesta del servidor. Revise internet e intente de nuevo."));
        MsgDlg::Warning(this,
                        "No hubo respuesta de OpenStreetMap. Compruebe la conexion a internet.");
        return;
    }
    const TNominatimHits hits = ParseHits(answer);
    if (hits.empty()) {
        lblCoord->setText(QStringLiteral("Sin resultados para esa busqueda."));
        MsgDlg::Information(
            this,
            "No se encontraron resultados. Pruebe otra busqueda o mas detalle (ciudad, pais).");
        return;
    }
    const int index = ChooseHit(hits);
    if (index < 0 || index >= static_cast<int>(hits.size())) {
        lblCoord->setText(QStringLiteral("Busqueda cancelada. Mapa sin cambios."));
        return;
    }
    ApplyHit(hits[static_cast<size_t>(index)]);
}

void TFormMapPicker::ApplyHit(const TNominatimHit& hit) {
    ApplyHitView(*this, hit.Lat, hit.Lon, hit.HasBBox, hit.South, hit.North, hit.West, hit.East);
    lblCoord->setText(QString::fromStdString(AppliedText(hit.DisplayName, hit.Lat, hit.Lon)));
    WritePageAndNavigate();
    if (OnPick) OnPick(this, hit.DisplayName, hit.Lat, hit.Lon, hit.Country, hit.Locality);
}

}  // namespace MapPicker
