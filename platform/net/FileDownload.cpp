/*
 * Fetches a small text or a large file over HTTP and turns failures into messages for the user. A
 * large file is streamed into a part file beside the target while its size, the free disk space,
 * the checksum and cancel requests are followed; a rename installs it once the final checks have
 * passed. HttpClient drives the transfer and calls lambdas that share the counters and flags of
 * DescargarArchivo, and those flags afterwards decide which message is given. The cancel flag is
 * global and can be raised only while a TEnCurso exists, so the caller has to hold one around the
 * transfer.
 */
#include "FileDownload.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "HttpClient.h"
#include "NumText.h"
#include "TextUtil.h"

namespace FileDownload {
namespace {

namespace fs = std::filesystem;

// UI thread only, like the transfers themselves.
bool g_enCurso = false;
// Lowered at both ends of a TEnCurso, so a request meant for one transfer does not stop the next.
bool g_cancelar = false;
TConsultaEspacio g_consultaEspacio;

bool EsHttps(const std::string& url) {
    // Searching backwards from position 0 can match only at the very start, so the scheme
    // appearing later in the address does not count.
    return TextUtil::LowerCase(TextUtil::Trim(url)).rfind("https://", 0) == 0;
}

HttpClient::TPeticion Peticion(const std::string& url, const TVariante& v) {
    HttpClient::TPeticion p;
    p.Url = TextUtil::Trim(url);
    p.UserAgent = v.Agente;
    // A manifest address is the user's own setting, plain http included.
    p.PermitirHttp = !EsHttps(url);
    p.ConnectTimeout = v.ConnectTimeout;
    return p;
}

// write may take only part of a block, so the remainder is offered again until nothing is left. An
// interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
// spinning without progress.
bool EscribirTodo(int fd, std::string_view d) {
    while (!d.empty()) {
        const ssize_t n = ::write(fd, d.data(), d.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        d.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

TEnCurso::TEnCurso() {
    g_enCurso = true;
    g_cancelar = false;
}
TEnCurso::~TEnCurso() {
    g_enCurso = false;
    g_cancelar = false;
}
bool EnCurso() { return g_enCurso; }
void PedirCancelacion() {
    if (g_enCurso) g_cancelar = true;
}
bool CancelacionPedida() { return g_cancelar; }

bool HttpGetTexto(const std::string& Url, const TVariante& Variante, std::string& Cuerpo,
                  std::string& Error) {
    Cuerpo.clear();
    Error.clear();
    HttpClient::TPeticion p = Peticion(Url, Variante);
    HttpClient::TRespuesta r;
    if (!HttpClient::GetEsperando(p, r)) {
        // The cancel is asked about first, because the failure it leaves in r is not Lectura and
        // would otherwise be reported as an address that could not be opened.
        Error = HttpClient::EsperaCancelada() ? "Consulta cancelada."
                : r.Fallo == HttpClient::TFallo::Lectura
                    ? "Error de lectura HTTP."
                    : "No se pudo abrir la URL:\r\n" + TextUtil::CitarExterno(Url);
        return false;
    }
    Cuerpo = std::move(r.Cuerpo);
    if (Cuerpo.empty()) {
        Error = "Respuesta vacia del servidor.";
        return false;
    }
    return true;
}

int64_t EspacioLibre(const fs::path& Carpeta) {
    if (g_consultaEspacio) return g_consultaEspacio(Carpeta);
    struct statvfs st {};
    if (::statvfs(Carpeta.c_str(), &st) != 0) return -1;
    // f_bavail counts in units of f_frsize, so the product is in bytes.
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

void FijarConsultaEspacio(TConsultaEspacio Consulta) { g_consultaEspacio = std::move(Consulta); }

// Tests the size first and then the first bytes, so a short error page is refused without being
// opened. An Esperado of 0 or less skips the comparison with the expected size but not the
// minimum.
bool ArchivoValido(const fs::path& Ruta, int64_t Esperado, TAceptacion Aceptacion) {
    std::error_code ec;
    if (!fs::is_regular_file(Ruta, ec)) return false;
    const auto tam = static_cast<int64_t>(fs::file_size(Ruta, ec));
    if (ec || tam < kMinimoArchivo) return false;
    // The tolerance is inclusive: with 5000000 expected, 5004096 bytes pass and 5004097 do not.
    if (Esperado > 0 && std::llabs(tam - Esperado) > kHolguraTamano) return false;
    char b[8] = {};
    std::ifstream f(Ruta, std::ios::binary);
    if (!f) return false;
    f.read(b, sizeof b);
    const auto leidos = f.gcount();
    // A "<" followed by "!", "h" or "H" covers a doctype and an html tag, in either case of the
    // first letter.
    const bool html = leidos >= 2 && b[0] == '<' && (b[1] == '!' || b[1] == 'h' || b[1] == 'H');
    if (Aceptacion == TAceptacion::Efemerides) return leidos < 5 || !html;
    static constexpr unsigned char kXz[6] = {0xFD, 0x37, 0x7A, 0x58, 0x5A, 0x00};
    return !html && leidos >= 6 && std::memcmp(b, kXz, sizeof kXz) == 0;
}

std::string FormatearTamano(int64_t Tamano, char Decimal) {
    if (Tamano <= 0) return "?";
    if (Tamano >= 1048576) {
        // The unit that keeps the figure below 1024 once rounded.
        static constexpr const char* kUnidades[] = {" MB", " GB", " TB", " PB", " EB"};
        // 1023.96 MB would round to 1024.0, so the test works on rounded tenths: 10239.6 becomes
        // 10240, one more division follows, and the text is "1.0 GB" with a point as separator.
        double v = static_cast<double>(Tamano) / 1048576.0;
        size_t u = 0;
        while (u + 1 < std::size(kUnidades) && std::nearbyint(v * 10) >= 10240) {
            v /= 1024;
            ++u;
        }
        return NumText::FormatFixed(v, 1, Decimal) + kUnidades[u];
    }
    // Whole division drops the remainder: 1535 bytes read "1 KB".
    if (Tamano >= 1024) return std::to_string(Tamano / 1024) + " KB";
    return std::to_string(Tamano) + " B";
}

namespace {

// The SHA-256 of what arrives, as it arrives.
class TSha256 {
public:
    TSha256() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        if (ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) ctx_.reset();
    }
    void Sumar(std::string_view d) {
        if (ctx_ && EVP_DigestUpdate(ctx_.get(), d.data(), d.size()) != 1) ctx_.reset();
    }
    // Lower-case hexadecimal; empty when the digest failed.
    std::string Hex() {
        unsigned char h[EVP_MAX_MD_SIZE];
        unsigned n = 0;
        if (!ctx_ || EVP_DigestFinal_ex(ctx_.get(), h, &n) != 1) return {};
        static constexpr char kHex[] = "0123456789abcdef";
        std::string r;
        for (unsigned i = 0; i < n; ++i) r += {kHex[h[i] >> 4], kHex[h[i] & 15]};
        return r;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

bool Sha256Valido(const std::string& s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// A sum of sizes that stops at the largest value: a manifest may give any size.
int64_t SumaTope(int64_t a, int64_t b) {
    // Comparing b with the room left above a avoids computing a sum that overflows. a must not be
    // negative, or the subtraction itself would overflow.
    return b > std::numeric_limits<int64_t>::max() - a ? std::numeric_limits<int64_t>::max()
                                                       : a + b;
}

// Rounded up, so a limit of 0.5 seconds is not shown as 0.
std::string Segundos(double s) { return std::to_string(static_cast<long long>(std::ceil(s))); }

}  // namespace

bool DescargarArchivo(const std::string& Url, const fs::path& Destino, TProgreso* Progreso,
                      std::string& Error, const TComprobacion& Comprobacion,
                      const TVariante& Variante) {
    Error.clear();
    // The address as the messages quote it.
    const std::string urlCitada = TextUtil::CitarExterno(Url);
    const int64_t Esperado = Comprobacion.Bytes;
    // Lower case to match what TSha256::Hex writes, since the two are compared as plain text.
    const std::string sha = TextUtil::LowerCase(TextUtil::Trim(Comprobacion.Sha256));
    // A checksum that cannot be read stops the download before any request, and is not treated
    // like an absent one.
    if (!sha.empty() && !Sha256Valido(sha)) {
        Error = "La suma SHA-256 del catalogo no es valida:\r\n" +
                TextUtil::CitarExterno(Comprobacion.Sha256);
        return false;
    }
    if (!EsHttps(Url) && !Comprobacion.PermitirHttp) {
        Error =
            "Direccion rechazada: el archivo se ofrece por http sin cifrar y el catalogo "
            "por https:\r\n" +
            urlCitada;
        return false;
    }
    // In the target's own folder, so the final rename stays within one file system and can replace
    // the target in a single step.
    const fs::path parte = fs::path(Destino.string() + ".part");
    // A stale part file (or whatever was planted under its name) goes first.
    ::unlink(parte.c_str());
    const fs::path carpeta = Destino.has_parent_path() ? Destino.parent_path() : fs::path(".");
    const char sep = NumText::ScreenDecimalSeparator();
    // Before the request: room for the file, when its size is known, and the reserve.
    const int64_t necesario =
        Esperado > 0 ? SumaTope(kReservaDisco, SumaTope(Esperado, kHolguraTamano)) : kReservaDisco;
    // For a file of 100 MiB this asks for 356 MiB plus the 4096 bytes of tolerance.
    if (const int64_t libre = EspacioLibre(carpeta); libre >= 0 && libre < necesario) {
        Error = "No hay espacio suficiente en el disco para la descarga: quedan " +
                FormatearTamano(libre, sep) + " libres en:\r\n" +
                TextUtil::CitarExterno(carpeta.string()) + "\r\nSe necesitan al menos " +
                FormatearTamano(necesario, sep) + ".\r\n\r\nURL:\r\n" + urlCitada;
        return false;
    }
    // O_EXCL insists on creating the file, so a name that reappeared after the unlink is an error
    // and not something to write into.
    const int fd =
        ::open(parte.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Error = "No se pudo guardar en:\r\n" + TextUtil::CitarExterno(Destino.string());
        return false;
    }
    // From here on every failure removes the part file.
    const auto fallar = [&](std::string texto) {
        ::unlink(parte.c_str());
        Error = std::move(texto);
        return false;
    };

    const int64_t tope = HttpClient::LeerConfigWeb().MaxDownloadBytes;
    // The smaller of the configured cap and the expected size with its tolerance; without an
    // expected size the cap alone holds.
    const int64_t limite = Esperado > 0 ? std::min(tope, SumaTope(Esperado, kHolguraTamano)) : tope;
    long estado = 0;
    bool estadoMalo = false, cancelado = false, escrituraFallida = false, excedido = false;
    int64_t total = 0, hecho = 0, avisado = 0, mirado = 0, libreAlParar = -1;
    TSha256 suma;
    const auto cancelar = [&] {
        // Two sources can cancel, the program-wide flag and the window. The result is kept in
        // cancelado, because the message is chosen only after the transfer has ended.
        if (g_cancelar || (Progreso && Progreso->Cancelado())) cancelado = true;
        return cancelado;
    };
    HttpClient::TPeticion p = Peticion(Url, Variante);
    // Replaces the value set by Peticion, which allows http for any address that is not https;
    // here only the caller's permission counts.
    p.PermitirHttp = Comprobacion.PermitirHttp;
    p.Texto = false;
    p.AlEmpezar = [&](long e, int64_t longitud) {
        estado = e;
        // Refusing at the first block keeps the body of an error answer out of the part file.
        if (e != 0 && e != 200) {
            estadoMalo = true;
            return false;
        }
        // An unknown length is negative and passes here; the count in AlRecibir then enforces the
        // limit.
        if (longitud > limite) {
            excedido = true;
            return false;
        }
        total = longitud > 0 ? longitud : 0;
        // total only feeds the progress display. The catalogue's size replaces a length that is
        // missing or too far from it.
        if (Esperado > 0 && (total <= 0 || std::llabs(total - Esperado) > kHolguraTamano))
            total = Esperado;
        if (Progreso) Progreso->IniciarArchivo(Destino.filename().string(), total);
        return true;
    };
    p.AlRecibir = [&](std::string_view d) {
        if (cancelar()) return false;
        // Tested before writing, so the part file does not grow beyond limite.
        if (hecho + static_cast<int64_t>(d.size()) > limite) {
            excedido = true;
            return false;
        }
        if (!EscribirTodo(fd, d)) {
            escrituraFallida = true;
            return false;
        }
        if (!sha.empty()) suma.Sumar(d);
        hecho += static_cast<int64_t>(d.size());
        // An answer without a size could otherwise fill the disk; a look every
        // few MiB is enough against it and costs nothing per block.
        if (hecho - mirado >= kIntervaloEspacio) {
            mirado = hecho;
            const int64_t libre = EspacioLibre(carpeta);
            // What may still arrive is set aside as well: with a limit of 100 MiB and 40 written,
            // 60 are to come, and the download stops once less than 316 MiB are free.
            const int64_t falta = Esperado > 0 ? std::max<int64_t>(0, limite - hecho) : 0;
            if (libre >= 0 && libre - falta < kReservaDisco) {
                libreAlParar = libre;
                return false;
            }
        }
        if (Progreso && hecho - avisado >= kBloqueProgreso) {
            avisado = hecho;
            Progreso->Progreso(total, hecho);
            Progreso->ProcesarEventos();
        }
        // Asked again because ProcesarEventos may just have handled a click on the cancel button.
        return !cancelar();
    };
    // Whatever arrives, the window is served at least every 100 ms, so
    // "Cancelar" acts at once even when the server sends next to nothing.
    p.AlEsperar = [&] {
        if (cancelar()) return false;
        if (Progreso) {
            if (hecho != avisado) {
                avisado = hecho;
                Progreso->Progreso(total, hecho);
            }
            Progreso->ProcesarEventos();
        }
        return !cancelar();
    };
    HttpClient::TRespuesta r;
    const bool ok = HttpClient::Get(p, r);
    // AlEmpezar runs with the first block of the body, so a bodiless error status has not been
    // seen by it.
    if (!estadoMalo && r.Estado != 0 && r.Estado != 200) {
        estado = r.Estado;  // an answer without a body
        estadoMalo = true;
    }
    // The blocks after the last notice may add up to less than kBloqueProgreso; this brings the
    // display to the final count.
    if (ok && !estadoMalo && Progreso && hecho != avisado) Progreso->Progreso(total, hecho);
    // The data is forced to disk before the rename, so the target's name is not given to content
    // that was still only in memory. The descriptor is closed on the failure paths too, since the
    // returns come after it.
    const bool sincronizado = ok && !estadoMalo && ::fsync(fd) == 0;
    const bool cerrado = ::close(fd) == 0;

    // The order of these tests matters. A callback that returns false makes the transfer fail as
    // Receptor whatever its reason, so the flags set by the callbacks are read before the general
    // failures of r.
    if (estado == 404) return fallar("HTTP 404:\r\n" + urlCitada);
    if (estadoMalo)
        return fallar("HTTP " + std::to_string(estado) + " al descargar:\r\n" + urlCitada);
    if (cancelado) return fallar("Descarga cancelada.");
    if (excedido)
        return fallar("El servidor envia mas datos de los esperados (mas de " +
                      FormatearTamano(limite, NumText::ScreenDecimalSeparator()) +
                      ").\r\n\r\nURL:\r\n" + urlCitada);
    if (libreAlParar >= 0)
        return fallar("La descarga se detuvo para no llenar el disco: quedan " +
                      FormatearTamano(libreAlParar, sep) + " libres en:\r\n" +
                      TextUtil::CitarExterno(carpeta.string()) + "\r\n\r\nURL:\r\n" + urlCitada);
    if (r.Fallo == HttpClient::TFallo::Lenta)
        return fallar(
            "La descarga es demasiado lenta: menos de " +
            FormatearTamano(r.Limites.DownloadMinSpeed, NumText::ScreenDecimalSeparator()) +
            "/s durante " + Segundos(r.Limites.DownloadMinSpeedTime) + " s.\r\n\r\nURL:\r\n" +
            urlCitada);
    if (r.Fallo == HttpClient::TFallo::Tiempo)
        return fallar("La descarga supero el tiempo maximo de " +
                      Segundos(r.Limites.DownloadTimeout) + " s.\r\n\r\nURL:\r\n" + urlCitada);
    // A failed fsync or close means the data may not be stored, although each write succeeded.
    // They count only when ok, so that a network failure keeps its own message.
    if (escrituraFallida || (ok && (!sincronizado || !cerrado)))
        return fallar("No se pudo guardar en:\r\n" + TextUtil::CitarExterno(Destino.string()));
    if (!ok && r.Fallo != HttpClient::TFallo::Lectura && r.Fallo != HttpClient::TFallo::Receptor)
        return fallar("No se pudo descargar:\r\n" + urlCitada);
    if (!ok) return fallar("Error de lectura durante la descarga.");
    if (!ArchivoValido(parte, Esperado, Variante.Aceptacion))
        return fallar("El servidor no devolvio " + Variante.Esperado + " (~" +
                      FormatearTamano(Esperado, NumText::ScreenDecimalSeparator()) + ").\r\n\r\n" +
                      Variante.Consejo + "\r\n\r\nURL:\r\n" + urlCitada);
    std::string motivo;
    // The cheaper comparison comes first, and Contenido is not called on a file with the wrong
    // checksum. A refusal without a reason gets a default text, because the test below looks only
    // at whether motivo is empty.
    if (!sha.empty() && suma.Hex() != sha)
        motivo = "La suma SHA-256 del archivo descargado no coincide con la del catalogo.";
    else if (Comprobacion.Contenido && !Comprobacion.Contenido(parte, motivo) && motivo.empty())
        motivo = "El archivo descargado no es valido.";
    if (!motivo.empty()) {
        std::error_code ec;
        // symlink_status does not follow links, so a link at the target counts as installed even
        // when it points nowhere.
        const bool instalado = fs::exists(fs::symlink_status(Destino, ec));
        return fallar(
            motivo + "\r\n\r\n" +
            (instalado ? "Se conserva el archivo instalado." : "No se instalo el archivo.") +
            "\r\n\r\nURL:\r\n" + urlCitada);
    }
    // The rename keeps the old file for readers that still hold it open.
    std::error_code ec;
    fs::rename(parte, Destino, ec);
    if (ec) return fallar("No se pudo guardar en:\r\n" + TextUtil::CitarExterno(Destino.string()));
    return true;
}

}  // namespace FileDownload
