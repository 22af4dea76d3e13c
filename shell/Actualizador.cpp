#include "Actualizador.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <thread>

namespace Actualizador {
namespace {

namespace fs = std::filesystem;

std::string Minusculas(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool Empieza(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool Termina(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

bool ComponenteDeUsuario(const std::string& componente) {
    const std::string c = Minusculas(componente);
    static const char* const exactos[] = {"quorvalind.ini",
                                          "jpl",
                                          "fonts",
                                          "deltat_data.txt",
                                          "deltat.txt",
                                          "geonames_user.txt",
                                          "asistenteia-lecciones.txt",
                                          "asistenteostrel.dat"};
    for (const char* e : exactos)
        if (c == e) return true;
    return Termina(c, ".qvx") || Termina(c, ".age") || Termina(c, ".rdp") ||
           Empieza(c, "respaldo_") || c.find(".rdp.rdpv-") != std::string::npos;
}

std::vector<std::string> Componentes(const std::string& ruta) {
    std::vector<std::string> r;
    size_t i = 0;
    while (i <= ruta.size()) {
        const size_t j = std::min(ruta.find('/', i), ruta.size());
        if (j > i) r.push_back(ruta.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

TTipoEntrada Tipo(archive_entry* e) {
    switch (archive_entry_filetype(e)) {
    case AE_IFREG: return TTipoEntrada::Archivo;
    case AE_IFDIR: return TTipoEntrada::Carpeta;
    default: return TTipoEntrada::Otro;
    }
}

struct TLectura {
    archive* a = archive_read_new();
    TLectura() {
        // The release makes a tar.xz; nothing else is read.
        archive_read_support_filter_xz(a);
        archive_read_support_format_tar(a);
    }
    ~TLectura() { archive_read_free(a); }
};

// The checked path of the current entry; false with Error to refuse the archive.
bool Entrada(archive_entry* e, std::string& rel, TTipoEntrada& tipo, std::string& Error) {
    const char* nombre = archive_entry_pathname(e);
    tipo = Tipo(e);
    std::string motivo;
    rel = RutaSegura(nombre ? nombre : "", tipo, archive_entry_hardlink(e) != nullptr, motivo);
    if (!motivo.empty()) {
        Error = "Entrada no admitida (" + motivo + "): " + (nombre ? nombre : "");
        return false;
    }
    return true;
}

void Quitar(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
}

// Undoes the swap of one file: the new one out, the old one back.
struct TPaso {
    fs::path Destino, Anterior;
    bool HabiaAnterior = false;
    bool Colocado = false;
};

void SincronizarDisco(const fs::path& carpeta) {
    const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

}  // namespace

bool EsDatoDeUsuario(const std::string& Ruta) {
    for (const auto& c : Componentes(Ruta))
        if (ComponenteDeUsuario(c)) return true;
    return false;
}

std::string RutaSegura(const std::string& Ruta, TTipoEntrada Tipo, bool EnlaceDuro,
                       std::string& Motivo) {
    Motivo.clear();
    if (Tipo == TTipoEntrada::Otro || EnlaceDuro) {
        Motivo = "tipo de entrada no permitido";
        return {};
    }
    if (Ruta.empty() || Ruta[0] == '/') {
        Motivo = "ruta absoluta o vacia";
        return {};
    }
    std::string r;
    for (const auto& c : Componentes(Ruta)) {
        if (c == ".") continue;
        if (c == "..") {
            Motivo = "ruta que sube de carpeta";
            return {};
        }
        r += (r.empty() ? "" : "/") + c;
    }
    if (r.empty()) {
        // "./" itself: the program folder, nothing to install.
        if (Tipo != TTipoEntrada::Carpeta) Motivo = "ruta absoluta o vacia";
        return {};
    }
    const std::string primero = Componentes(r).front();
    if (primero == kCarpetaNueva || primero == kCarpetaAnterior || EsDatoDeUsuario(r)) {
        Motivo = "datos del usuario";
        return {};
    }
    return r;
}

bool RevisarEntradas(const void* Datos, size_t Tamano, std::string& Error) {
    Error.clear();
    TLectura l;
    if (archive_read_open_memory(l.a, Datos, Tamano) != ARCHIVE_OK) {
        Error = "El paquete no es un tar.xz legible.";
        return false;
    }
    archive_entry* e = nullptr;
    int archivos = 0;
    for (;;) {
        const int r = archive_read_next_header(l.a, &e);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) {
            Error = "El paquete esta danado.";
            return false;
        }
        std::string rel;
        TTipoEntrada tipo;
        if (!Entrada(e, rel, tipo, Error)) return false;
        archivos += tipo == TTipoEntrada::Archivo;
    }
    if (archivos == 0) {
        Error = "El paquete no contiene archivos.";
        return false;
    }
    return true;
}

bool Instalar(const fs::path& Paquete, const fs::path& Carpeta,
              const AppUpdate::TVerificador& Verificador, const TLog& Log, std::string& Error) {
    Error.clear();
    std::error_code ec;
    if (!fs::is_directory(Carpeta, ec)) {
        Error = "La carpeta del programa no existe: " + Carpeta.string();
        return false;
    }
    // The bytes unpacked are the bytes verified: one descriptor for both.
    const int fd = ::open(Paquete.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        Error = "No se pudo abrir el paquete: " + Paquete.string();
        return false;
    }
    struct TCierre {
        int fd;
        ~TCierre() { ::close(fd); }
    } cierre{fd};
    std::string firma;
    if (!AppUpdate::LeerFirma(AppUpdate::RutaFirma(Paquete), firma) ||
        !Verificador.VerificarDescriptor(fd, firma) || ::lseek(fd, 0, SEEK_SET) != 0) {
        Error = "La firma del paquete no es valida: " + Paquete.string();
        return false;
    }
    Log("Firma verificada.");

    const fs::path nueva = Carpeta / kCarpetaNueva;
    const fs::path anterior = Carpeta / kCarpetaAnterior;
    // Left by a run that was killed: neither holds anything still in use.
    Quitar(nueva);
    Quitar(anterior);
    if (::mkdir(nueva.c_str(), 0700) != 0 || ::mkdir(anterior.c_str(), 0700) != 0) {
        Quitar(nueva);
        Quitar(anterior);
        Error = "No se pudo crear la carpeta de trabajo en " + Carpeta.string();
        return false;
    }
    const auto fallar = [&](const std::string& texto) {
        Quitar(nueva);
        Quitar(anterior);
        Error = texto;
        return false;
    };

    // Unpacking: relative names under the staging folder, so that libarchive's
    // own guards against absolute and climbing paths stay on. The install
    // program is single-threaded; the current folder is put back afterwards.
    std::vector<std::string> archivos;
    {
        const int previa = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (previa < 0 || ::chdir(nueva.c_str()) != 0) {
            if (previa >= 0) ::close(previa);
            return fallar("No se pudo entrar en la carpeta de trabajo.");
        }
        TLectura l;
        archive* w = archive_write_disk_new();
        archive_write_disk_set_options(
            w, ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                   ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS | ARCHIVE_EXTRACT_TIME);
        std::string problema;
        std::set<std::string> vistos;
        if (archive_read_open_fd(l.a, fd, 65536) != ARCHIVE_OK)
            problema = "El paquete no es un tar.xz legible.";
        archive_entry* e = nullptr;
        while (problema.empty()) {
            const int r = archive_read_next_header(l.a, &e);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK) {
                problema = "El paquete esta danado.";
                break;
            }
            std::string rel;
            TTipoEntrada tipo;
            if (!Entrada(e, rel, tipo, problema)) break;
            if (rel.empty()) continue;
            archive_entry_set_pathname(e, rel.c_str());
            if (archive_write_header(w, e) != ARCHIVE_OK) {
                problema = "No se pudo desempaquetar " + rel;
                break;
            }
            const void* bloque = nullptr;
            size_t n = 0;
            la_int64_t desde = 0;
            int rb;
            while ((rb = archive_read_data_block(l.a, &bloque, &n, &desde)) == ARCHIVE_OK)
                if (archive_write_data_block(w, bloque, n, desde) != ARCHIVE_OK) break;
            if (rb != ARCHIVE_EOF || archive_write_finish_entry(w) != ARCHIVE_OK) {
                problema = "No se pudo desempaquetar " + rel;
                break;
            }
            if (tipo == TTipoEntrada::Archivo && vistos.insert(rel).second) archivos.push_back(rel);
        }
        archive_write_free(w);
        const bool vuelta = ::fchdir(previa) == 0;
        ::close(previa);
        if (problema.empty() && archivos.empty()) problema = "El paquete no contiene archivos.";
        if (!problema.empty()) return fallar(problema);
        if (!vuelta) return fallar("No se pudo volver a la carpeta de trabajo.");
    }
    Log("Paquete desempaquetado: " + std::to_string(archivos.size()) + " archivos.");
    // The new files are on disk before any old one moves aside.
    SincronizarDisco(Carpeta);

    // The swap, one file at a time, each step recorded so it can be undone.
    std::vector<TPaso> pasos;
    std::vector<fs::path> creadas;
    std::string problema;
    for (const auto& rel : archivos) {
        const fs::path relativa(rel);
        fs::path p = Carpeta;
        for (const auto& c : relativa.parent_path()) {
            p /= c;
            const auto st = fs::symlink_status(p, ec);
            if (!fs::exists(st)) {
                if (!fs::create_directory(p, ec) || ec) {
                    problema = "No se pudo crear la carpeta " + p.string();
                    break;
                }
                creadas.push_back(p);
            } else if (!fs::is_directory(st)) {
                problema = "No es una carpeta: " + p.string();
                break;
            }
        }
        if (!problema.empty()) break;
        TPaso paso{Carpeta / relativa, anterior / relativa};
        const auto st = fs::symlink_status(paso.Destino, ec);
        if (fs::is_directory(st)) {
            problema = "Hay una carpeta en lugar de " + paso.Destino.string();
            break;
        }
        if (fs::exists(st)) {
            fs::create_directories(paso.Anterior.parent_path(), ec);
            fs::rename(paso.Destino, paso.Anterior, ec);
            if (ec) {
                problema = "No se pudo apartar " + paso.Destino.string();
                break;
            }
            paso.HabiaAnterior = true;
        }
        pasos.push_back(paso);
        fs::rename(nueva / relativa, paso.Destino, ec);
        if (ec) {
            problema = "No se pudo colocar " + paso.Destino.string();
            break;
        }
        pasos.back().Colocado = true;
    }
    if (!problema.empty()) {
        Log("Error: " + problema + ". Se restauran los archivos anteriores.");
        for (auto it = pasos.rbegin(); it != pasos.rend(); ++it) {
            if (it->Colocado) fs::remove(it->Destino, ec);
            if (it->HabiaAnterior) {
                fs::rename(it->Anterior, it->Destino, ec);
                if (ec) Log("No se pudo restaurar " + it->Destino.string());
            }
        }
        for (auto it = creadas.rbegin(); it != creadas.rend(); ++it) fs::remove(*it, ec);
        return fallar(problema);
    }
    SincronizarDisco(Carpeta);
    Quitar(nueva);
    Quitar(anterior);
    return true;
}

bool EsperarFin(pid_t Pid, int Segundos) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(Segundos);
    for (;;) {
        if (::kill(Pid, 0) != 0 && errno == ESRCH) return true;
        if (std::chrono::steady_clock::now() >= fin) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

int Principal(int argc, char** argv, const AppUpdate::TVerificador& Verificador) {
    if (argc != 4) {
        std::fprintf(stderr, "Uso: %s PAQUETE CARPETA_DEL_PROGRAMA PID\n", argc > 0 ? argv[0] : "");
        return 2;
    }
    const fs::path paquete = argv[1];
    const fs::path carpeta = argv[2];
    const std::string textoPid = argv[3];
    long pid = 0;
    const auto [fin, ec] = std::from_chars(textoPid.data(), textoPid.data() + textoPid.size(), pid);
    // No window: what happened goes to the log beside the package.
    FILE* log = std::fopen((paquete.parent_path() / kNombreLog).c_str(), "ae");
    const TLog escribir = [log](const std::string& linea) {
        if (!log) return;
        const std::time_t t = std::time(nullptr);
        char cuando[32] = {};
        std::strftime(cuando, sizeof cuando, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
        std::fprintf(log, "%s %s\n", cuando, linea.c_str());
        std::fflush(log);
    };
    int rc = 0;
    escribir("Actualizacion de " + carpeta.string() + " con " + paquete.string());
    std::string error;
    if (ec != std::errc() || fin != textoPid.data() + textoPid.size() || pid <= 1) {
        escribir("Error: identificador de proceso no valido: " + textoPid);
        rc = 2;
    } else if (!EsperarFin(static_cast<pid_t>(pid), kEsperaMaxima)) {
        escribir("Error: el programa no termino; no se instala nada.");
        rc = 3;
    } else if (!Instalar(paquete, carpeta, Verificador, escribir, error)) {
        escribir("Error: " + error);
        rc = 1;
    } else {
        escribir("Actualizacion instalada.");
    }
    if (log) std::fclose(log);
    return rc;
}

}  // namespace Actualizador
