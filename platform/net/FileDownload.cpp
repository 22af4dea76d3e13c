#include "FileDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "HttpClient.h"
#include "NumText.h"
#include "TextUtil.h"

namespace FileDownload {
namespace {

namespace fs = std::filesystem;

// UI thread only, like the transfers themselves.
bool g_enCurso = false;
bool g_cancelar = false;

bool EsHttps(const std::string& url) {
    return TextUtil::LowerCase(TextUtil::Trim(url)).rfind("https://", 0) == 0;
}

HttpClient::TPeticion Peticion(const std::string& url, const TVariante& v) {
    HttpClient::TPeticion p;
    p.Url = TextUtil::Trim(url);
    p.UserAgent = v.Agente;
    // Data files may come from a plain http address; the readers check them.
    p.PermitirHttp = !EsHttps(url);
    p.ConnectTimeout = v.ConnectTimeout;
    return p;
}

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
    if (!HttpClient::Get(p, r)) {
        Error = r.Fallo == HttpClient::TFallo::Lectura ? "Error de lectura HTTP."
                                                       : "No se pudo abrir la URL:\r\n" + Url;
        return false;
    }
    Cuerpo = std::move(r.Cuerpo);
    if (Cuerpo.empty()) {
        Error = "Respuesta vacia del servidor.";
        return false;
    }
    return true;
}

bool ArchivoValido(const fs::path& Ruta, int64_t Esperado, TAceptacion Aceptacion) {
    std::error_code ec;
    if (!fs::is_regular_file(Ruta, ec)) return false;
    const auto tam = static_cast<int64_t>(fs::file_size(Ruta, ec));
    if (ec || tam < kMinimoArchivo) return false;
    if (Esperado > 0 && std::llabs(tam - Esperado) > kHolguraTamano) return false;
    char b[8] = {};
    std::ifstream f(Ruta, std::ios::binary);
    if (!f) return false;
    f.read(b, sizeof b);
    const auto leidos = f.gcount();
    const bool html = leidos >= 2 && b[0] == '<' && (b[1] == '!' || b[1] == 'h' || b[1] == 'H');
    if (Aceptacion == TAceptacion::Efemerides) return leidos < 5 || !html;
    static constexpr unsigned char kXz[6] = {0xFD, 0x37, 0x7A, 0x58, 0x5A, 0x00};
    return !html && leidos >= 6 && std::memcmp(b, kXz, sizeof kXz) == 0;
}

std::string FormatearTamano(int64_t Tamano, char Decimal) {
    if (Tamano <= 0) return "?";
    if (Tamano >= 1048576)
        return NumText::FormatFixed(static_cast<double>(Tamano) / 1048576.0, 1, Decimal) + " MB";
    if (Tamano >= 1024) return std::to_string(Tamano / 1024) + " KB";
    return std::to_string(Tamano) + " B";
}

bool DescargarArchivo(const std::string& Url, const fs::path& Destino, TProgreso* Progreso,
                      std::string& Error, int64_t Esperado, const TVariante& Variante) {
    Error.clear();
    const fs::path parte = fs::path(Destino.string() + ".part");
    // A stale part file (or whatever was planted under its name) goes first.
    ::unlink(parte.c_str());
    const int fd =
        ::open(parte.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Error = "No se pudo guardar en:\r\n" + Destino.string();
        return false;
    }

    long estado = 0;
    bool estadoMalo = false, cancelado = false, escrituraFallida = false;
    int64_t total = 0, hecho = 0, avisado = 0;
    HttpClient::TPeticion p = Peticion(Url, Variante);
    p.Texto = false;
    p.AlEmpezar = [&](long e, int64_t longitud) {
        estado = e;
        if (e != 0 && e != 200) {
            estadoMalo = true;
            return false;
        }
        total = longitud > 0 ? longitud : 0;
        if (Esperado > 0 && (total <= 0 || std::llabs(total - Esperado) > kHolguraTamano))
            total = Esperado;
        if (Progreso) Progreso->IniciarArchivo(Destino.filename().string(), total);
        return true;
    };
    p.AlRecibir = [&](std::string_view d) {
        if (g_cancelar || (Progreso && Progreso->Cancelado())) {
            cancelado = true;
            return false;
        }
        if (!EscribirTodo(fd, d)) {
            escrituraFallida = true;
            return false;
        }
        hecho += static_cast<int64_t>(d.size());
        if (Progreso && hecho - avisado >= kBloqueProgreso) {
            avisado = hecho;
            Progreso->Progreso(total, hecho);
            Progreso->ProcesarEventos();
        }
        return true;
    };
    HttpClient::TRespuesta r;
    const bool ok = HttpClient::Get(p, r);
    if (!estadoMalo && r.Estado != 0 && r.Estado != 200) {
        estado = r.Estado;  // an answer without a body
        estadoMalo = true;
    }
    if (ok && !estadoMalo && Progreso && hecho != avisado) Progreso->Progreso(total, hecho);
    const bool sincronizado = ok && !estadoMalo && ::fsync(fd) == 0;
    ::close(fd);

    if (estadoMalo || (!ok && r.Fallo != HttpClient::TFallo::Lectura &&
                       r.Fallo != HttpClient::TFallo::Receptor)) {
        // Nothing of the file arrived: no part file is left behind.
        ::unlink(parte.c_str());
        if (estado == 404)
            Error = "HTTP 404:\r\n" + Url;
        else if (estadoMalo)
            Error = "HTTP " + std::to_string(estado) + " al descargar:\r\n" + Url;
        else
            Error = "No se pudo descargar:\r\n" + Url;
        return false;
    }
    if (cancelado) {
        Error = "Descarga cancelada.";
        return false;
    }
    if (escrituraFallida || (ok && !sincronizado)) {
        Error = "No se pudo guardar en:\r\n" + Destino.string();
        return false;
    }
    if (!ok) {
        Error = "Error de lectura durante la descarga.";
        return false;
    }
    if (!ArchivoValido(parte, Esperado, Variante.Aceptacion)) {
        ::unlink(parte.c_str());
        Error = "El servidor no devolvio " + Variante.Esperado + " (~" +
                FormatearTamano(Esperado, NumText::ScreenDecimalSeparator()) + ").\r\n\r\n" +
                Variante.Consejo + "\r\n\r\nURL:\r\n" + Url;
        return false;
    }
    // The rename keeps the old file for readers that still hold it open.
    std::error_code ec;
    fs::rename(parte, Destino, ec);
    if (ec) {
        Error = "No se pudo guardar en:\r\n" + Destino.string();
        return false;
    }
    return true;
}

}  // namespace FileDownload
