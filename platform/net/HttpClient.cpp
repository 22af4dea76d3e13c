/*
 * Performs HTTP GET requests with libcurl under limits read from the program's ini file. Get is
 * the core: it moves the transfer forward in short steps, feeds the body to the caller's callbacks
 * or into a string, and between steps checks the limits and asks the caller whether to go on.
 * GetEnHilo runs Get on a second thread while the calling thread stays responsive, and
 * GetEsperando chooses between the two by the TEspera registered for the current thread. A cancel
 * is remembered in that TEspera, so later requests and pauses under it end at once.
 */
#include "HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "IniFile.h"
#include "ProgramFolder.h"
#include "TextUtil.h"

namespace HttpClient {
namespace {

// Atomic because GetEnHilo lets sockets be opened on another thread than the one that sets it.
std::atomic<bool> g_soloLoopback{false};

std::filesystem::path RutaIni() { return ProgramFolder::Path() / "Quorvalind.ini"; }

// A usable number of seconds, else the default.
double Segundos(const TIniFile& ini, const char* clave, double def) {
    const double v = ini.ReadFloat(kSeccionWeb, clave, def);
    // Zero, negative values, NaN and anything above one day fall back to the default, so 0 does
    // not mean "no limit" here.
    return (std::isfinite(v) && v > 0 && v <= 86400) ? v : def;
}

bool EsLoopback(const sockaddr* sa) {
    if (sa->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (sa->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// libcurl calls this for each connection with the resolved address, so the loopback rule also
// holds for names, redirects and proxies. CURL_SOCKET_BAD makes the connection attempt fail.
curl_socket_t AbrirSocket(void*, curlsocktype, curl_sockaddr* addr) {
    if (g_soloLoopback.load() && !EsLoopback(&addr->addr)) return CURL_SOCKET_BAD;
    return ::socket(addr->family, addr->socktype, addr->protocol);
}

struct TRecepcion {
    const TPeticion* Peticion = nullptr;
    std::string* Cuerpo = nullptr;
    int64_t Tope = -1;  // body cap, -1 none
    int64_t Recibidos = 0;
    bool Empezado = false;
    bool Detenido = false;  // stopped by the caller's callbacks
    CURL* Curl = nullptr;
};

// libcurl's write callback: returning fewer bytes than n aborts the transfer with a write error.
// Detenido tells a stop asked for by the callbacks from one caused by the cap; with a cap of 100,
// blocks of 60 and 50 make 110, the second is refused, and Detenido stays false.
size_t Escribir(char* datos, size_t, size_t n, void* usuario) {
    auto* r = static_cast<TRecepcion*>(usuario);
    r->Recibidos += static_cast<int64_t>(n);
    if (r->Tope >= 0 && r->Recibidos > r->Tope)
        return 0;  // over the cap: libcurl ends with a write error
    if (!r->Empezado) {
        r->Empezado = true;
        if (r->Peticion->AlEmpezar) {
            long estado = 0;
            curl_off_t longitud = -1;
            curl_easy_getinfo(r->Curl, CURLINFO_RESPONSE_CODE, &estado);
            curl_easy_getinfo(r->Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &longitud);
            bool seguir = false;
            // An exception must not pass through libcurl's C frames, so it is caught here and
            // counts as a wish to stop.
            try {
                seguir = r->Peticion->AlEmpezar(estado, static_cast<int64_t>(longitud));
            } catch (...) {
                seguir = false;
            }
            if (!seguir) {
                r->Detenido = true;
                return 0;
            }
        }
    }
    if (r->Peticion->AlRecibir) {
        bool seguir = false;
        try {
            seguir = r->Peticion->AlRecibir(std::string_view(datos, n));
        } catch (...) {
            seguir = false;
        }
        if (!seguir) r->Detenido = true;
        return seguir ? n : 0;
    }
    r->Cuerpo->append(datos, n);
    return n;
}

// The environment's proxy exceptions plus loopback, which never goes through a proxy.
std::string SinProxy() {
    std::string s;
    // The lower-case variable wins, and one that is set but empty does not hide the other.
    for (const char* var : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(var); v && *v) {
            s = v;
            break;
        }
    }
    // libcurl takes "*" as "every host" only when it stands alone, so appending loopback would
    // spoil it.
    if (s == "*") return s;
    if (!s.empty()) s += ',';
    return s + "localhost,127.0.0.1,::1";
}

bool EmpiezaCon(const std::string& s, const char* prefijo) {
    // Only the text is lowered, so the prefix has to be given in lower case.
    return TextUtil::LowerCase(s.substr(0, std::strlen(prefijo))) == prefijo;
}

}  // namespace

void Inicializar() {
    // Requests may start on several threads, and the global set-up of libcurl must run once before
    // the first handle is made.
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetSoloLoopback(bool Activo) { g_soloLoopback.store(Activo); }

TConfigWeb LeerConfigWeb() {
    TConfigWeb c;
    const TIniFile ini(RutaIni());
    c.CAFile = TextUtil::Trim(ini.ReadString(kSeccionWeb, "CAFile", ""));
    c.ConnectTimeout = Segundos(ini, "ConnectTimeout", c.ConnectTimeout);
    c.StallTimeout = Segundos(ini, "StallTimeout", c.StallTimeout);
    c.TotalTimeout = Segundos(ini, "TotalTimeout", c.TotalTimeout);
    // Zero and negative values keep the default, so the cap on text cannot be switched off from
    // the ini file.
    const int tope = ini.ReadInteger(kSeccionWeb, "MaxTextBytes", -1);
    if (tope > 0) c.MaxTextBytes = tope;
    c.DownloadTimeout = Segundos(ini, "DownloadTimeout", c.DownloadTimeout);
    c.DownloadMinSpeedTime = Segundos(ini, "DownloadMinSpeedTime", c.DownloadMinSpeedTime);
    // 0 switches the floor off.
    const int minimo = ini.ReadInteger(kSeccionWeb, "DownloadMinSpeed", -1);
    if (minimo >= 0) c.DownloadMinSpeed = minimo;
    const double maximo = ini.ReadFloat(kSeccionWeb, "MaxDownloadBytes", -1);
    // 9e18 lies below the largest int64_t, about 9.22e18, so the conversion stays in range. Being
    // read as a float, the value may exceed what an int holds.
    if (std::isfinite(maximo) && maximo >= 1 && maximo <= 9e18)
        c.MaxDownloadBytes = static_cast<int64_t>(maximo);
    return c;
}

std::string LeerClaveWeb(const std::string& Clave, const std::string& Defecto) {
    const std::string v = TextUtil::Trim(TIniFile(RutaIni()).ReadString(kSeccionWeb, Clave, ""));
    return v.empty() ? Defecto : v;
}

bool Get(const TPeticion& Peticion, TRespuesta& Respuesta) {
    Respuesta = TRespuesta{};
    const bool https = EmpiezaCon(Peticion.Url, "https://");
    if (!https && !(Peticion.PermitirHttp && EmpiezaCon(Peticion.Url, "http://"))) {
        Respuesta.Error = "URL rechazada";
        Respuesta.Fallo = TFallo::Rechazada;
        return false;
    }
    Inicializar();
    const TConfigWeb cfg = LeerConfigWeb();

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
    if (!h) {
        Respuesta.Fallo = TFallo::Conexion;
        return false;
    }
    CURL* c = h.get();
    TRecepcion rec;
    rec.Curl = c;
    rec.Peticion = &Peticion;
    rec.Cuerpo = &Respuesta.Cuerpo;
    if (Peticion.Texto) rec.Tope = cfg.MaxTextBytes;

    const std::string sinProxy = SinProxy();
    curl_easy_setopt(c, CURLOPT_URL, Peticion.Url.c_str());
    // An https request may be redirected only to https, even when PermitirHttp is set; a request
    // that began with http may move to either.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Without this libcurl may use signals for name-lookup timeouts, which does not go together
    // with requests on several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!cfg.CAFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, cfg.CAFile.c_str());
    curl_easy_setopt(c, CURLOPT_NOPROXY, sinProxy.c_str());
    if (!Peticion.UserAgent.empty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, Peticion.UserAgent.c_str());
    const double conectar =
        Peticion.ConnectTimeout > 0 ? Peticion.ConnectTimeout : cfg.ConnectTimeout;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(conectar * 1000));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit of 1 byte per second this ends a transfer that stands still. The
    // time is in whole seconds and 0 would disable the check, so 0.4 is raised to 1.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(cfg.StallTimeout)));
    if (Peticion.Texto) {
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(cfg.TotalTimeout * 1000));
        // Refuses a body whose announced length is too large before it is read; the cap in rec
        // covers answers that announce none.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cfg.MaxTextBytes));
    }
    // Never from a cache: ask every proxy on the way for a fresh answer.
    curl_slist* cabeceras = curl_slist_append(nullptr, "Cache-Control: no-cache");
    // libcurl does not copy the list, so it has to live until the transfer is over; the guard also
    // frees it on the early returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> guardaCab(cabeceras,
                                                                          curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, AbrirSocket);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Escribir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &rec);

    // The transfer runs in steps of at most kEsperaMs, so the caller hears
    // from it that often and the download limits are checked in between.
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                 curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) {
        Respuesta.Fallo = TFallo::Conexion;
        return false;
    }
    using Reloj = std::chrono::steady_clock;
    const auto inicio = Reloj::now();
    // ventana marks the start of the current speed measurement and recibidosVentana the byte count
    // at that moment.
    auto ventana = inicio, ultimaEspera = inicio;
    int64_t recibidosVentana = 0;
    CURLcode rc = CURLE_OK;
    TFallo parada = TFallo::Ninguno;
    for (;;) {
        int activos = 0;
        if (curl_multi_perform(multi.get(), &activos) != CURLM_OK) {
            // Stands for a failure of the multi interface itself; below it becomes Lectura or
            // Conexion like other transfer errors.
            rc = CURLE_RECV_ERROR;
            break;
        }
        bool hecho = false;
        int quedan = 0;
        while (CURLMsg* m = curl_multi_info_read(multi.get(), &quedan)) {
            if (m->msg == CURLMSG_DONE) {
                rc = m->data.result;
                hecho = true;
            }
        }
        // Leaving before the limits are checked means a transfer that has just finished is not
        // rejected as slow or late.
        if (hecho) break;
        if (!Peticion.Texto) {
            const auto ahora = Reloj::now();
            const double total = std::chrono::duration<double>(ahora - inicio).count();
            const double tramo = std::chrono::duration<double>(ahora - ventana).count();
            if (total > cfg.DownloadTimeout) {
                parada = TFallo::Tiempo;
            } else if (tramo >= cfg.DownloadMinSpeedTime) {
                // Speed is measured over consecutive windows. With a floor of 1000 bytes per
                // second and 30 seconds, 20000 bytes are below 30000 and stop the download. Time
                // spent connecting counts in the first window, and a floor of 0 cannot be
                // undercut.
                if (static_cast<double>(rec.Recibidos - recibidosVentana) <
                    static_cast<double>(cfg.DownloadMinSpeed) * tramo)
                    parada = TFallo::Lenta;
                ventana = ahora;
                recibidosVentana = rec.Recibidos;
            }
        }
        // The caller every half period at the most, so at least once a period.
        if (parada == TFallo::Ninguno && Peticion.AlEsperar &&
            Reloj::now() - ultimaEspera >= std::chrono::milliseconds(kEsperaMs / 2)) {
            ultimaEspera = Reloj::now();
            bool seguir = false;
            try {
                seguir = Peticion.AlEsperar();
            } catch (...) {
                seguir = false;
            }
            if (!seguir) parada = TFallo::Receptor;
        }
        if (parada != TFallo::Ninguno) break;
        // Returns early when the connection has something to do, and otherwise sleeps, so the loop
        // neither spins nor delays the callbacks for long.
        curl_multi_poll(multi.get(), nullptr, 0, kEsperaMs / 2, nullptr);
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &Respuesta.Estado);
    // Detached first, because the multi handle was declared later and is therefore destroyed
    // before the easy handle.
    curl_multi_remove_handle(multi.get(), c);
    // Handed back so that a message can quote the limits this request really ran under.
    Respuesta.Limites = cfg;
    if (parada != TFallo::Ninguno) {
        Respuesta.Error = parada == TFallo::Receptor ? "detenida" : "fuera de limites";
        // A failed request gives no partial body.
        Respuesta.Cuerpo.clear();
        Respuesta.Fallo = parada;
        return false;
    }
    if (rc != CURLE_OK) {
        Respuesta.Error = curl_easy_strerror(rc);
        Respuesta.Cuerpo.clear();
        // A known status means the answer had begun, so the error happened while reading; without
        // one the connection itself failed. A body over the cap thus ends as Lectura.
        Respuesta.Fallo = rec.Detenido            ? TFallo::Receptor
                          : Respuesta.Estado != 0 ? TFallo::Lectura
                                                  : TFallo::Conexion;
        return false;
    }
    // True means the transfer was completed, not that the server agreed: a 404 answer arrives here
    // too, and the caller must look at Estado.
    Respuesta.Ok = true;
    return true;
}

// Encodes byte by byte, in the form style where a blank becomes "+". A literal plus turns into
// %2B, and the two UTF-8 bytes C3 B1 become %C3%B1.
std::string UrlEncodeUtf8(std::string_view Texto) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string r;
    r.reserve(Texto.size() * 3);
    for (const char ch : Texto) {
        // Unsigned, or bytes from 0x80 up could be negative and give a wrong index after the
        // shift.
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            r += ch;
        } else if (b == ' ') {
            r += '+';
        } else {
            r += '%';
            r += kHex[b >> 4];
            r += kHex[b & 15];
        }
    }
    return r;
}

std::string GetText(const std::string& Url, const std::string& UserAgent) {
    TPeticion p;
    p.Url = Url;
    p.UserAgent = UserAgent;
    TRespuesta r;
    // A failure and an empty answer look the same to the caller.
    return GetEsperando(p, r) ? std::move(r.Cuerpo) : std::string();
}

// Runs Get on a worker thread while this thread calls Esperar at short intervals. AlEmpezar,
// AlRecibir and AlEsperar of the request run on the worker, while Esperar stays on the calling
// thread. The function returns only after the worker has ended, which is what lets it share local
// variables by reference.
bool GetEnHilo(const TPeticion& Peticion, TRespuesta& Respuesta,
               const std::function<bool()>& Esperar) {
    std::mutex m;
    std::condition_variable cv;
    bool hecho = false;
    std::atomic<bool> parar{false};
    TPeticion p = Peticion;
    // The only way to stop the worker is this flag, which Get reads at its next AlEsperar.
    p.AlEsperar = [&parar, propio = Peticion.AlEsperar] {
        return !parar.load() && (!propio || propio());
    };
    TRespuesta r;
    bool ok = false;
    std::thread hilo([&] {
        ok = Get(p, r);
        // hecho changes under the mutex, so the waiting side cannot miss the notice between its
        // test and its sleep.
        const std::lock_guard<std::mutex> l(m);
        hecho = true;
        cv.notify_all();
    });
    try {
        for (;;) {
            {
                std::unique_lock<std::mutex> l(m);
                if (cv.wait_for(l, std::chrono::milliseconds(kEsperaMs / 5), [&] { return hecho; }))
                    break;
            }
            // Once a stop is wanted Esperar is not asked again; the loop just waits for the worker
            // to finish.
            if (!parar.load() && !Esperar()) parar.store(true);
        }
    } catch (...) {
        parar.store(true);
        // The worker must be joined before the exception leaves: destroying a running std::thread
        // ends the program, and the worker still uses these locals.
        hilo.join();
        throw;
    }
    hilo.join();
    Respuesta = std::move(r);
    return ok;
}

namespace {
// One per thread, so a wait set up by one thread does not affect the requests of another.
thread_local TEspera* t_espera = nullptr;

void Detenida(TRespuesta& r) {
    r = TRespuesta{};
    r.Error = "detenida";
    r.Fallo = TFallo::Receptor;
}
}  // namespace

TEspera::TEspera(std::function<bool()> Esperar, bool EnHilo)
    : esperar_(std::move(Esperar)), enHilo_(EnHilo), anterior_(t_espera) {
    // Becomes the current wait and remembers the previous one, which the destructor restores.
    // Nested objects must therefore end in reverse order, on the thread that created them.
    t_espera = this;
}

TEspera::~TEspera() { t_espera = anterior_; }

bool TEspera::Seguir() {
    // The cancel is final: after the first false esperar_ is not called again. An empty function
    // means there is nothing to ask.
    if (!cancelada_ && esperar_ && !esperar_()) cancelada_ = true;
    return !cancelada_;
}

bool GetEsperando(const TPeticion& Peticion, TRespuesta& Respuesta) {
    TEspera* e = t_espera;
    if (!e) return Get(Peticion, Respuesta);
    // After a cancel no new request goes out, so a series of them ends quickly.
    if (e->cancelada_) {
        Detenida(Respuesta);
        return false;
    }
    bool ok = false;
    if (e->enHilo_) {
        ok = GetEnHilo(Peticion, Respuesta, [e] { return e->Seguir(); });
    } else {
        TPeticion p = Peticion;
        p.AlEsperar = [e, propio = Peticion.AlEsperar] {
            return e->Seguir() && (!propio || propio());
        };
        ok = Get(p, Respuesta);
    }
    // An answer completed despite a late cancel is kept. If the request failed, the cancel
    // replaces whatever error it ended with.
    if (!ok && e->cancelada_) Detenida(Respuesta);
    return ok;
}

bool EsperaCancelada() { return t_espera && t_espera->Cancelada(); }

bool Pausa(std::chrono::milliseconds Duracion) {
    using Reloj = std::chrono::steady_clock;
    const auto fin = Reloj::now() + Duracion;
    for (;;) {
        // Asked before the clock is read, so even a pause of zero notices a cancel.
        if (t_espera && !t_espera->Seguir()) return false;
        const auto ahora = Reloj::now();
        if (ahora >= fin) return true;
        // Sleeps in short slices, the last cut to the time left, so the wait function keeps being
        // called and the pause does not overrun by a whole slice.
        std::this_thread::sleep_for(
            std::min<Reloj::duration>(fin - ahora, std::chrono::milliseconds(kEsperaMs / 5)));
    }
}

}  // namespace HttpClient
