#pragma once
// The program's synchronous HTTP GET on libcurl. TLS verification is always
// on; every request has a connect time-out and a stall guard, text requests
// also a total limit and a body cap. The limits, the CA file and the service
// hosts are keys of section [Web] of Quorvalind.ini, read at each request and
// never written. Any failure gives an empty body: the HTTP status is not
// examined, whatever body arrives is the answer.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace HttpClient {

inline constexpr const char* kSeccionWeb = "Web";

// Limits of one request, from [Web].
struct TConfigWeb {
    std::string CAFile;          // key CAFile; empty: the system's CA store
    double ConnectTimeout = 10;  // key ConnectTimeout, seconds
    double StallTimeout = 5;     // key StallTimeout: less than 1 byte in this many seconds
    double TotalTimeout = 30;    // key TotalTimeout, text requests only
    int64_t MaxTextBytes = 4 * 1024 * 1024;  // key MaxTextBytes, text requests only
    // Other requests (downloads): a total limit and a speed floor, bytes per
    // second measured over a span of seconds, and the largest file taken.
    double DownloadTimeout = 7200;       // key DownloadTimeout, seconds
    int64_t DownloadMinSpeed = 1024;     // key DownloadMinSpeed, bytes per second
    double DownloadMinSpeedTime = 30;    // key DownloadMinSpeedTime, seconds
    int64_t MaxDownloadBytes = int64_t{4} << 30;  // key MaxDownloadBytes
};
TConfigWeb LeerConfigWeb();

// A text key of [Web]; the default when the key is missing or blank.
std::string LeerClaveWeb(const std::string& Clave, const std::string& Defecto);

struct TPeticion {
    std::string Url;
    std::string UserAgent;
    // Plain http is refused unless the caller asks for it; a redirect never
    // goes from https to http.
    bool PermitirHttp = false;
    // Text requests: total limit and body cap. Others stream to AlRecibir.
    bool Texto = true;
    // When set, the body is handed over piece by piece instead of kept;
    // returning false stops the transfer (a failure).
    std::function<bool(std::string_view)> AlRecibir;
    // Called once before the first body byte with the status and the
    // Content-Length (-1 when absent); returning false stops the transfer.
    std::function<bool(long Estado, int64_t Longitud)> AlEmpezar;
    // Called at least every 100 ms while the request runs, whatever arrives;
    // returning false stops the transfer (a failure).
    std::function<bool()> AlEsperar;
    // This caller's connect time-out in seconds; 0: the one of [Web].
    double ConnectTimeout = 0;
};

// How often AlEsperar is called at the least.
inline constexpr int kEsperaMs = 100;

// The step at which a request failed, so callers can word their message.
enum class TFallo {
    Ninguno,
    Rechazada,  // not an address this request may fetch
    Conexion,   // no answer: connection, TLS, no status line
    Lectura,    // the answer started and was cut off (or went over the cap)
    Receptor,   // AlEmpezar, AlRecibir or AlEsperar stopped the transfer
    Lenta,      // a download below the speed floor of [Web]
    Tiempo,     // a download over the time limit of [Web]
};

struct TRespuesta {
    bool Ok = false;     // the transfer completed
    long Estado = 0;     // HTTP status, for the callers that want it
    std::string Cuerpo;  // empty when AlRecibir took the body
    std::string Error;   // libcurl's reason when not Ok
    TFallo Fallo = TFallo::Ninguno;
    TConfigWeb Limites;  // the limits the request ran with
};

// Performs the GET; false on any failure (Cuerpo is then empty).
bool Get(const TPeticion& Peticion, TRespuesta& Respuesta);

// The body of a text GET over https, empty on any failure. It waits through
// this thread's TEspera when there is one.
std::string GetText(const std::string& Url, const std::string& UserAgent);

// Get on a worker thread while this thread runs Esperar at least every
// kEsperaMs until the request ends, so a window keeps serving its events.
// Esperar returning false stops the request within kEsperaMs (a failure,
// TFallo::Receptor). The request's own callbacks run on the worker.
bool GetEnHilo(const TPeticion& Peticion, TRespuesta& Respuesta,
               const std::function<bool()>& Esperar);

// How a thread waits for the web requests it makes through GetEsperando
// (text look-ups of the windows). While one lives on a thread, each such
// request runs on a worker thread and Esperar is called as in GetEnHilo
// (EnHilo false: the request runs on this thread itself, which is then a
// worker of its own, and Esperar only says whether to go on). Once Esperar
// has said stop, every later request of the scope fails at once.
class TEspera {
public:
    explicit TEspera(std::function<bool()> Esperar, bool EnHilo = true);
    ~TEspera();
    TEspera(const TEspera&) = delete;
    TEspera& operator=(const TEspera&) = delete;
    bool Cancelada() const { return cancelada_; }
    // Esperar once, unless already stopped; false when stopped.
    bool Seguir();

private:
    friend bool GetEsperando(const TPeticion&, TRespuesta&);
    std::function<bool()> esperar_;
    bool enHilo_;
    bool cancelada_ = false;
    TEspera* anterior_;
};

// Get, waiting through this thread's TEspera when there is one.
bool GetEsperando(const TPeticion& Peticion, TRespuesta& Respuesta);
// This thread's TEspera was stopped (the user cancelled the look-up).
bool EsperaCancelada();
// A pause between requests that serves this thread's TEspera; false when
// it was stopped.
bool Pausa(std::chrono::milliseconds Duracion);

// A query value in percent form: its UTF-8 bytes, letters, digits and
// "-._~" as they are, a blank as "+", every other byte as %XX (upper case).
std::string UrlEncodeUtf8(std::string_view Texto);

// libcurl's global set-up; the program calls it once at start-up (it is also
// done on the first request when it was not).
void Inicializar();

// Tests: refuse every connection that is not to a loopback address.
void SetSoloLoopback(bool Activo);

}  // namespace HttpClient
