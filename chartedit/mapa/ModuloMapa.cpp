// The map picker's embedded browser: Qt WebEngine and everything that touches
// it, built as the module quorvalind-mapa.so, which the program loads when the
// first map opens. It uses nothing of the program but the few callbacks it is
// given, so the module and the program share no state.
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "MapPickerGeocoding.h"
#include "MapPickerNavegador.h"
#include "MapPickerScheme.h"

// Qt WebEngine's own start-up step (exported by Qt WebEngine Core): the GL
// context that the web views share with the widgets. Loaded into a running
// application, the module runs it itself before the first view.
namespace QtWebEngineCore {
void initialize();
}

namespace fs = std::filesystem;

namespace MapPicker {

namespace {

// Nothing may leave a Qt slot or a callback of the web engine. What is caught
// is shown as the program's guard shows it, once the engine's callback has
// returned (the module cannot reach the program's guard).
template <class F>
void SinExcepciones(F f) noexcept {
    const QString desconocido = QStringLiteral("Se produjo un error inesperado.");
    QString texto;
    try {
        f();
        return;
    } catch (const std::exception& e) {
        texto = QString::fromUtf8(e.what());
    } catch (...) {
        texto = desconocido;
    }
    if (texto.isEmpty()) texto = desconocido;
    try {
        QMetaObject::invokeMethod(
            qApp, [texto] { QMessageBox::warning(nullptr, QStringLiteral("Quorvalind"), texto); },
            Qt::QueuedConnection);
    } catch (...) {
        // Without memory for the box there is no one left to tell.
    }
}

QByteArray MimeOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".html") return "text/html";
    if (ext == ".js") return "application/javascript";
    if (ext == ".css") return "text/css";
    if (ext == ".png") return "image/png";
    if (ext == ".svg") return "image/svg+xml";
    return "application/octet-stream";
}

// Serves the windows' pages from memory and the map folder's files; nothing
// outside the map folder.
class TMapSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    std::map<int, QByteArray> Pages;
    TCarpetaMapa Carpeta;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        SinExcepciones([&] { Servir(job); });
    }

private:
    void Servir(QWebEngineUrlRequestJob* job) {
        const QUrl url = job->requestUrl();
        const QString path = url.path();
        if (path == QLatin1String("/picker.html")) {
            bool ok = false;
            const int id = QUrlQuery(url).queryItemValue(QStringLiteral("w")).toInt(&ok);
            const auto it = Pages.find(id);
            if (!ok || it == Pages.end()) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            Reply(job, "text/html", it->second);
            return;
        }
        // Files of the map folder only: no way up out of it.
        const QString rel = url.path(QUrl::FullyDecoded).mid(1);
        const QStringList parts = rel.split(QLatin1Char('/'));
        if (rel.isEmpty() || parts.contains(QStringLiteral("..")) || parts.contains(QString()) ||
            !Carpeta) {
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
            return;
        }
        const fs::path file = Carpeta() / fs::path(rel.toStdString());
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QFile in(QString::fromStdString(file.string()));
        if (!in.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        Reply(job, MimeOf(file), in.readAll());
    }

    static void Reply(QWebEngineUrlRequestJob* job, const QByteArray& mime,
                      const QByteArray& body) {
        auto* buffer = new QBuffer(job);
        buffer->setData(body);
        job->reply(mime, buffer);
    }
};

// A page that stays on the program's own scheme: links and new windows open
// in the system browser.
class TMapPage : public QWebEnginePage {
public:
    TMapPage(QWebEngineProfile* profile, QObject* parent,
             std::function<void(const QUrl&)> abrirFuera)
        : QWebEnginePage(profile, parent), abrirFuera_(std::move(abrirFuera)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (url.scheme() == QLatin1String(kMapScheme)) return true;
        if (isMainFrame && type == NavigationTypeLinkClicked) Fuera(url);
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override {
        // Catches the new window's first navigation and hands it on.
        return new TRedirectPage(profile(), this);
    }

private:
    void Fuera(const QUrl& url) {
        if (abrirFuera_) SinExcepciones([&] { abrirFuera_(url); });
    }

    class TRedirectPage : public QWebEnginePage {
    public:
        TRedirectPage(QWebEngineProfile* profile, TMapPage* owner)
            : QWebEnginePage(profile, owner), owner_(owner) {}

    protected:
        bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
            if (url.scheme() != QLatin1String("about")) owner_->Fuera(url);
            deleteLater();
            return false;
        }

    private:
        TMapPage* owner_;
    };

    std::function<void(const QUrl&)> abrirFuera_;
};

}  // namespace

// The page's messages arrive here through the web channel.
class TMapChannel : public QObject {
    Q_OBJECT
public:
    TMapChannel(QWebEngineView* view, std::function<void(const std::string&)> mensaje)
        : QObject(view), view_(view), mensaje_(std::move(mensaje)) {}

    Q_INVOKABLE void postMessage(const QString& text) {
        SinExcepciones([&] {
            // Only the program's own page is heard.
            if (view_->url().scheme() != QLatin1String(kMapScheme) || !mensaje_) return;
            mensaje_(text.toStdString());
        });
    }

private:
    QWebEngineView* view_;
    std::function<void(const std::string&)> mensaje_;
};

namespace {

class TNavegadorWeb : public TNavegadorMapa {
public:
    TNavegadorWeb(QWebEngineProfile* profile, QWidget* padre, TEventosNavegador eventos)
        : view_(new QWebEngineView(padre)) {
        view_->setObjectName(QStringLiteral("WVBrowser"));
        auto* page = new TMapPage(profile, view_, std::move(eventos.AbrirFuera));
        view_->setPage(page);

        auto* channel = new QWebChannel(page);
        channel->registerObject(QStringLiteral("qvChannel"),
                                new TMapChannel(view_, std::move(eventos.Mensaje)));
        page->setWebChannel(channel);

        QFile api(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QByteArray source;
        if (api.open(QIODevice::ReadOnly)) source = api.readAll();
        source +=
            "\n(function(){if(typeof qt==='undefined'||!qt.webChannelTransport)return;"
            "new "
            "QWebChannel(qt.webChannelTransport,function(ch){window.qvChannel=ch.objects."
            "qvChannel;});}"
            ")();\n";
        QWebEngineScript script;
        script.setName(QStringLiteral("qvChannel"));
        script.setSourceCode(QString::fromUtf8(source));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        page->scripts().insert(script);

        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, view_,
                         [caido = std::move(eventos.ProcesoCaido)](
                             QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             if (status == QWebEnginePage::NormalTerminationStatus || !caido)
                                 return;
                             SinExcepciones(caido);
                         });
    }
    // The view goes with its window, before the profile it uses.
    ~TNavegadorWeb() override = default;

    QWidget* Widget() override { return view_; }
    QWebEngineView* Vista() override { return view_; }
    void Navegar(const QUrl& url) override { view_->setUrl(url); }
    QUrl Url() const override { return view_->url(); }

private:
    QWebEngineView* view_;
};

// One profile for every picker: the scheme handler, the user agent and the
// cache in the user's cache folder.
class TModulo : public TModuloMapa {
public:
    TModulo() {
        // Registered before the first profile exists, which is all the web
        // engine asks.
        QWebEngineUrlScheme scheme(kMapScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // Secure, so the page is a secure context like the original's https host.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
        QtWebEngineCore::initialize();
    }

    std::unique_ptr<TNavegadorMapa> CrearNavegador(QWidget* padre,
                                                   TEventosNavegador eventos) override {
        return std::make_unique<TNavegadorWeb>(Perfil(), padre, std::move(eventos));
    }
    void PonerPagina(int id, const QByteArray& pagina) override {
        Perfil();
        handler_->Pages[id] = pagina;
    }
    void QuitarPagina(int id) override {
        if (handler_) handler_->Pages.erase(id);
    }
    void Carpeta(TCarpetaMapa carpeta) {
        carpeta_ = std::move(carpeta);
        if (handler_) handler_->Carpeta = carpeta_;
    }

private:
    QWebEngineProfile* Perfil() {
        if (!profile_) {
            profile_ = new QWebEngineProfile(QStringLiteral("qvmapa"), qApp);
            const QString cache =
                QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                QStringLiteral("/Quorvalind/mapa");
            profile_->setCachePath(cache);
            profile_->setPersistentStoragePath(cache + QStringLiteral("/datos"));
            profile_->setHttpUserAgent(QString::fromUtf8(kGeocodingUserAgent));
            handler_ = new TMapSchemeHandler(profile_);
            handler_->Carpeta = carpeta_;
            profile_->installUrlSchemeHandler(kMapScheme, handler_);
            QObject::connect(profile_, &QObject::destroyed, [this] {
                profile_ = nullptr;
                handler_ = nullptr;
            });
        }
        return profile_;
    }

    QWebEngineProfile* profile_ = nullptr;
    TMapSchemeHandler* handler_ = nullptr;
    TCarpetaMapa carpeta_;
};

}  // namespace

}  // namespace MapPicker

extern "C" Q_DECL_EXPORT MapPicker::TModuloMapa* qv_modulo_mapa(
    const MapPicker::TCarpetaMapa* carpeta) {
    // Alive to the end of the process, like the module.
    static auto* modulo = new MapPicker::TModulo;
    if (carpeta) modulo->Carpeta(*carpeta);
    return modulo;
}

#include "ModuloMapa.moc"
