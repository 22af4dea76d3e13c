#pragma once
// The program updater: reads the maker's manifest, offers a newer build,
// downloads its archive with the shared download into a private folder,
// checks its signature and hands it to the install program, which replaces
// the program files after the program has ended.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "AppUpdate_Firma.h"
#include "FileDownload.h"

class QObject;
class QWidget;

namespace AppUpdate {

inline constexpr const char* kSeccion = "AppUpdate";
inline constexpr const char* kNombrePorDefecto = "QuorvalindUpdate.tar.xz";
inline constexpr const char* kInstalador = "quorvalind-actualizador";

struct TAppUpdateInfo {
    std::string version;
    std::string build_date;
    std::string url;
    int64_t bytes = 0;
    std::string notes;
    std::string sha256;  // optional: the archive's SHA-256, checked when given
};

// The agent, the acceptance rule and the refusal texts of the updater.
const FileDownload::TVariante& Variante();

// [AppUpdate] ManifestUrl, else the build's manifest base + "/update/manifest.json";
// empty when neither is set.
std::string ManifestUrl();
// The record from a manifest body; false with the error when it lacks build_date or url.
bool ParsearManifest(const std::string& Texto, TAppUpdateInfo& Info, std::string& Error);
bool LeerManifest(TAppUpdateInfo& Info, std::string& Error);

// The text after the last "/" or "\".
std::string NombreDeUrl(const std::string& Url);
// The file name the archive is saved under in the private folder.
std::string NombreDestino(const std::string& Url);

// The private download folder (cache + "/actualizacion", 0700, the user's,
// not a link); empty with Error when it cannot be made safe.
std::filesystem::path CarpetaTemporal(std::string& Error);

// A plain http address is taken only when the manifest itself is plain http.
bool DescargarInstalador(const std::string& Url, const std::filesystem::path& Destino,
                         FileDownload::TProgreso* Progreso, std::string& Error, int64_t Esperado,
                         const std::string& Sha256 = "");
// Url + ".sig" into Destino + ".sig" (at most kMaxFirma bytes); false when
// missing. With a progress window the request runs on a worker thread while
// the window is served, and its "Cancelar" stops it.
bool DescargarFirma(const std::string& Url, const std::filesystem::path& Destino,
                    FileDownload::TProgreso* Progreso = nullptr);
// The archive against its ".sig" with the program's keys.
bool VerificarInstalador(const std::filesystem::path& Ruta);

// Copies the install program into the archive's folder and starts it
// detached with the archive, the program folder and this process's id; on
// success the application's loop is told to end.
bool EjecutarInstalador(const std::filesystem::path& Ruta);

// True when the install program was started (the program is then ending).
// The manifest request waits in a window with "Cancelar"; a silent check
// shows none and only keeps the windows painted.
bool CheckForUpdates(QWidget* Owner, bool Silent);
// What follows a manifest that was read: the comparison, the questions, the
// download and the install; as CheckForUpdates.
bool OfrecerActualizacion(QWidget* Owner, bool Silent, const TAppUpdateInfo& Info);

// The silent check at start: the manifest is read on a worker thread, the
// window is never blocked. AlTerminar runs on Contexto's thread when the
// request has ended, with whether the manifest was read; never after
// Cancelar, which stops the request and waits for the worker (well under a
// second). Contexto outlives this object.
class TComprobacionFondo {
public:
    using TAlTerminar = std::function<void(bool Leido, const TAppUpdateInfo& Info)>;
    TComprobacionFondo(QObject* Contexto, TAlTerminar AlTerminar);
    ~TComprobacionFondo();
    TComprobacionFondo(const TComprobacionFondo&) = delete;
    TComprobacionFondo& operator=(const TComprobacionFondo&) = delete;
    void Cancelar();
    // Started and neither ended nor cancelled.
    bool EnCurso() const;

private:
    struct TEstado;
    std::shared_ptr<TEstado> estado_;
    std::thread hilo_;
};

// Tests check downloads with their own key; an empty list restores the built-in keys.
void SetClavesForTests(const std::vector<std::string>& ClavesPem);

}  // namespace AppUpdate
