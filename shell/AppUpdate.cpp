#include "AppUpdate.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>

#include "AppVersion.h"
#include "AtomicFile.h"
#include "EsperaRed.h"
#include "FormDownloadProgress.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "MsgDlg.h"
#include "TextUtil.h"

namespace AppUpdate {
namespace {

namespace fs = std::filesystem;

struct TEstado {
    std::vector<std::string> ClavesPrueba;
};
TEstado& Estado() {
    static TEstado e;
    return e;
}

// The manifest was set to a plain http address by the user.
bool ManifestHttp() {
    return TextUtil::LowerCase(TextUtil::Trim(ManifestUrl())).rfind("https://", 0) != 0;
}

bool CarpetaEscribible(const std::string& carpeta) {
    struct statvfs v {};
    return ::access(carpeta.c_str(), W_OK) == 0 && ::statvfs(carpeta.c_str(), &v) == 0 &&
           (v.f_flag & ST_RDONLY) == 0;
}

}  // namespace

const FileDownload::TVariante& Variante() {
    static const FileDownload::TVariante v{
        "Quorvalind/2.0 (update check; local desktop app)", FileDownload::TAceptacion::Instalador,
        "el instalador esperado", "Compruebe la URL en el manifest de actualizacion.", 5.0};
    return v;
}

std::string ManifestUrl() { return AppVersion::ManifestUrl(kSeccion, "/update/manifest.json"); }

bool LeerManifest(TAppUpdateInfo& Info, std::string& Error) {
    Info = {};
    Error.clear();
    const std::string direccion = ManifestUrl();
    if (direccion.empty()) {
        Error = "No hay un servidor de actualizaciones configurado.";
        return false;
    }
    std::string texto;
    FileDownload::HttpGetTexto(direccion, Variante(), texto, Error);
    texto = TextUtil::Trim(texto);
    if (texto.empty()) {
        if (Error.empty()) Error = "Manifest de actualizacion vacio.";
        return false;
    }
    return ParsearManifest(texto, Info, Error);
}

fs::path CarpetaTemporal(std::string& Error) {
    Error.clear();
    const std::string cache =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
    const fs::path carpeta = fs::path(cache) / "actualizacion";
    Error = "No se puede usar la carpeta privada de la actualizacion:\r\n" +
            TextUtil::CitarExterno(carpeta.string());
    if (cache.empty()) return {};
    std::error_code ec;
    fs::create_directories(cache, ec);
    if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Another user could swap what is downloaded between the check and the install.
    struct stat st {};
    if (::lstat(carpeta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 07777) != 0700)
        return {};
    Error.clear();
    return carpeta;
}

bool DescargarInstalador(const std::string& Url, const fs::path& Destino,
                         FileDownload::TProgreso* Progreso, std::string& Error, int64_t Esperado,
                         const std::string& Sha256) {
    FileDownload::TComprobacion c;
    c.Bytes = Esperado;
    c.Sha256 = Sha256;
    c.PermitirHttp = ManifestHttp();
    return FileDownload::DescargarArchivo(Url, Destino, Progreso, Error, c, Variante());
}

bool DescargarFirma(const std::string& Url, const fs::path& Destino,
                    FileDownload::TProgreso* Progreso) {
    const fs::path ruta = RutaFirma(Destino);
    ::unlink(ruta.c_str());
    HttpClient::TPeticion p;
    p.Url = TextUtil::Trim(Url);
    p.UserAgent = Variante().Agente;
    p.PermitirHttp = ManifestHttp();
    p.ConnectTimeout = Variante().ConnectTimeout;
    p.Texto = false;
    std::string firma;
    bool demasiado = false;
    p.AlEmpezar = [](long estado, int64_t) { return estado == 200; };
    p.AlRecibir = [&](std::string_view d) {
        firma.append(d);
        demasiado = firma.size() > kMaxFirma;
        return !demasiado;
    };
    std::optional<HttpClient::TEspera> espera;
    if (Progreso)
        espera.emplace([Progreso] {
            Progreso->ProcesarEventos();
            return !Progreso->Cancelado();
        });
    HttpClient::TRespuesta r;
    if (!HttpClient::GetEsperando(p, r) || demasiado || firma.empty()) return false;
    return AtomicFile::WriteFileAtomic(ruta, firma);
}

bool VerificarInstalador(const fs::path& Ruta) {
    const auto& prueba = Estado().ClavesPrueba;
    return TVerificador(prueba.empty() ? ClavesIncorporadas() : prueba).VerificarArchivo(Ruta);
}

bool EjecutarInstalador(const fs::path& Ruta) {
    // The copy runs from the private folder, so the install program itself
    // can be replaced in the program folder.
    std::string carpeta = AppVersion::AppDir();
    const fs::path copia = Ruta.parent_path() / kInstalador;
    std::string programa;
    std::error_code ec;
    if (!AtomicFile::ReadFile(fs::path(carpeta) / kInstalador, programa) || programa.empty() ||
        !AtomicFile::WriteFileAtomic(copia, programa))
        return false;
    fs::permissions(copia, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) return false;
    if (carpeta.size() > 1 && carpeta.back() == '/') carpeta.pop_back();
    const QStringList args = {QString::fromStdString(Ruta.string()),
                              QString::fromStdString(carpeta),
                              QString::number(QCoreApplication::applicationPid())};
    if (!QProcess::startDetached(QString::fromStdString(copia.string()), args)) return false;
    // exit() ends the loop without close events: the exit question is not asked.
    QCoreApplication::exit(0);
    return true;
}

bool CheckForUpdates(QWidget* Owner, bool Silent) {
    // One download or check at a time.
    if (FileDownload::EnCurso()) return false;
    TAppUpdateInfo info;
    std::string error;
    bool leido = false;
    {
        const FileDownload::TEnCurso enCurso;
        if (Silent) {
            // Nothing to show and nothing the user can start meanwhile.
            const HttpClient::TEspera espera([] {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                return true;
            });
            leido = LeerManifest(info, error);
        } else {
            EsperaRed::Ejecutar(Owner, "Buscando actualizaciones...",
                                [&] { leido = LeerManifest(info, error); });
        }
    }
    if (!leido) {
        if (!Silent) MsgDlg::Error(Owner, "No se pudo comprobar actualizaciones:\r\n" + error);
        return false;
    }
    return OfrecerActualizacion(Owner, Silent, info);
}

bool OfrecerActualizacion(QWidget* Owner, bool Silent, const TAppUpdateInfo& info) {
    if (FileDownload::EnCurso()) return false;
    const FileDownload::TEnCurso enCurso;
    std::string error;
    const std::string stamp = AppVersion::BuildStamp();
    if (AppVersion::CompareBuildStamps(info.build_date, stamp) <= 0) {
        if (!Silent)
            MsgDlg::Information(Owner,
                                "Ya tiene la ultima version instalada (build " + stamp + ").");
        return false;
    }
    if (!MsgDlg::Confirm(Owner, "Hay una build nueva disponible: " + info.build_date +
                                    " (actual: " + stamp + ").\r\n\r\n" +
                                    "Descargar e instalar ahora? Quorvalind se cerrara durante la "
                                    "instalacion."))
        return false;

    const std::string programa = AppVersion::AppDir();
    if (!CarpetaEscribible(programa)) {
        MsgDlg::Error(Owner,
                      "No se puede instalar la actualizacion: la carpeta del programa no admite "
                      "escritura:\r\n" +
                          TextUtil::CitarExterno(programa));
        return false;
    }
    const fs::path carpeta = CarpetaTemporal(error);
    if (carpeta.empty()) {
        MsgDlg::Error(Owner, error);
        return false;
    }
    const fs::path destino = carpeta / NombreDestino(info.url);

    auto* progreso =
        new TFormDownloadProgress(Owner, "Descarga de actualizacion", "FormAppUpdateProgress");
    progreso->setAttribute(Qt::WA_DeleteOnClose);
    progreso->show();
    if (!DescargarInstalador(info.url, destino, progreso, error, info.bytes, info.sha256)) {
        progreso->Terminar();
        MsgDlg::Error(Owner, "No se pudo descargar la actualizacion:\r\n" + error);
        return false;
    }
    DescargarFirma(info.url + ".sig", destino, progreso);
    const bool cancelado = progreso->Cancelado();
    progreso->Terminar();
    if (cancelado) {
        MsgDlg::Error(Owner, "No se pudo descargar la actualizacion:\r\nDescarga cancelada.");
        return false;
    }

    if (!VerificarInstalador(destino)) {
        MsgDlg::Error(Owner, "No se pudo verificar la firma de la actualizacion descargada:\r\n" +
                                 TextUtil::CitarExterno(destino.string()));
        return false;
    }
    if (!MsgDlg::Confirm(Owner, "Descarga completa (build " + info.build_date + ").\r\n" +
                                    "Se va a cerrar Quorvalind e instalar la actualizacion. "
                                    "Continuar?"))
        return false;
    if (!EjecutarInstalador(destino)) {
        MsgDlg::Error(Owner, "No se pudo iniciar el instalador descargado:\r\n" +
                                 TextUtil::CitarExterno(destino.string()));
        return false;
    }
    return true;
}

struct TComprobacionFondo::TEstado {
    std::atomic<bool> Parar{false};
    bool Terminada = false;  // the window's thread only
    TAlTerminar AlTerminar;
};

TComprobacionFondo::TComprobacionFondo(QObject* Contexto, TAlTerminar AlTerminar)
    : estado_(std::make_shared<TEstado>()) {
    estado_->AlTerminar = std::move(AlTerminar);
    hilo_ = std::thread([e = estado_, Contexto] {
        TAppUpdateInfo info;
        std::string error;
        bool leido = false;
        {
            const HttpClient::TEspera espera([&e] { return !e->Parar.load(); }, false);
            leido = LeerManifest(info, error);
        }
        QMetaObject::invokeMethod(
            Contexto,
            [e, leido, info] {
                if (e->Parar.load() || e->Terminada) return;
                e->Terminada = true;
                e->AlTerminar(leido, info);
            },
            Qt::QueuedConnection);
    });
}

TComprobacionFondo::~TComprobacionFondo() { Cancelar(); }

void TComprobacionFondo::Cancelar() {
    estado_->Parar.store(true);
    if (hilo_.joinable()) hilo_.join();
}

bool TComprobacionFondo::EnCurso() const { return !estado_->Parar.load() && !estado_->Terminada; }

void SetClavesForTests(const std::vector<std::string>& ClavesPem) {
    Estado().ClavesPrueba = ClavesPem;
}

}  // namespace AppUpdate
