#pragma once
// The manifest request and the download of large files shared by the
// ephemeris download and the program updater. The features differ only in
// the TVariante they pass. Failures come back as Spanish texts, never as
// exceptions.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace FileDownload {

inline constexpr int64_t kMinimoArchivo = 1048576;  // 1 MiB
inline constexpr int64_t kHolguraTamano = 4096;
inline constexpr int64_t kBloqueProgreso = 65536;
// Free space a download leaves on the target's file system: it does not
// start, and it stops, when less would stay.
inline constexpr int64_t kReservaDisco = int64_t{256} << 20;
// Bytes written between two looks at the free space.
inline constexpr int64_t kIntervaloEspacio = int64_t{4} << 20;

enum class TAceptacion {
    Efemerides,  // anything but an HTML page
    Instalador,  // also the xz magic FD 37 7A 58 5A 00 at the start (the update archive)
};

struct TVariante {
    std::string Agente;
    TAceptacion Aceptacion = TAceptacion::Efemerides;
    // "El servidor no devolvio " + Esperado + " (~" + size + ").\r\n\r\n" + Consejo ...
    std::string Esperado;
    std::string Consejo;
    double ConnectTimeout = 0;  // seconds; 0: the one of [Web]
};

// What a download reports to its window; the window decides how events are
// processed while the transfer runs (ProcesarEventos: at least every 100 ms).
class TProgreso {
public:
    virtual ~TProgreso() = default;
    virtual void IniciarArchivo(const std::string& Nombre, int64_t Total) = 0;
    virtual void Progreso(int64_t Total, int64_t Hecho) = 0;
    virtual void ProcesarEventos() {}
    virtual bool Cancelado() const = 0;
};

// One download or update check at a time in the program: held while one
// runs; the main window asks for a cancel when it closes.
class TEnCurso {
public:
    TEnCurso();
    ~TEnCurso();
    TEnCurso(const TEnCurso&) = delete;
    TEnCurso& operator=(const TEnCurso&) = delete;
};
bool EnCurso();
void PedirCancelacion();
bool CancelacionPedida();

// The body of a text GET; false with the error text on failure (a body cut
// off mid-way is a failure and gives no body). It waits through the
// thread's HttpClient::TEspera when there is one.
bool HttpGetTexto(const std::string& Url, const TVariante& Variante, std::string& Cuerpo,
                  std::string& Error);

// What the manifest says of one file, and the caller's own look at it.
struct TComprobacion {
    int64_t Bytes = 0;    // the expected size, 0 unknown
    std::string Sha256;   // hexadecimal; empty: not checked
    // A plain http address is refused unless this is set (the manifest
    // itself was read over plain http, by the user's own setting).
    bool PermitirHttp = false;
    // The complete file before it replaces the target; false with Motivo
    // refuses it and the target stays as it is.
    std::function<bool(const std::filesystem::path& Archivo, std::string& Motivo)> Contenido;
};

// Streams Url into Destino + ".part" and renames it over Destino when it
// passes ArchivoValido, the checksum and the caller's check. The transfer
// stops at the expected size (plus kHolguraTamano) or the hard cap of [Web],
// at the time and speed limits of [Web], and when the target's file system
// would keep less than kReservaDisco free (checked before the request and
// every kIntervaloEspacio written); the window hears from it at least every
// 100 ms. No ".part" file outlives a failure.
bool DescargarArchivo(const std::string& Url, const std::filesystem::path& Destino,
                      TProgreso* Progreso, std::string& Error, const TComprobacion& Comprobacion,
                      const TVariante& Variante);

// Bytes an ordinary user may still write on the file system holding
// Carpeta; -1 when unknown (the download then goes on unchecked).
int64_t EspacioLibre(const std::filesystem::path& Carpeta);
// Tests put a small file system in place of the system's query; an empty
// function brings the system's back.
using TConsultaEspacio = std::function<int64_t(const std::filesystem::path& Carpeta)>;
void FijarConsultaEspacio(TConsultaEspacio Consulta);

bool ArchivoValido(const std::filesystem::path& Ruta, int64_t Esperado, TAceptacion Aceptacion);

// "?", "n B", "n KB" or "n,n MB" with the given decimal separator.
std::string FormatearTamano(int64_t Tamano, char Decimal);

}  // namespace FileDownload
