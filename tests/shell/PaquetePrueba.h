#pragma once
// Update archives for the tests: tar.xz files written entry by entry (also
// the entries a release never holds), signed with the tests' own key or a
// foreign one, and the sha256 of every file of a folder.
#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace PaquetePrueba {

namespace fs = std::filesystem;

struct TEntrada {
    TEntrada(std::string n, std::string d = "", int t = AE_IFREG, std::string e = "",
             bool duro = false)
        : Nombre(std::move(n)),
          Datos(std::move(d)),
          Tipo(t),
          Enlace(std::move(e)),
          EnlaceDuro(duro) {}
    std::string Nombre;
    std::string Datos;
    int Tipo = AE_IFREG;
    std::string Enlace;  // symbolic link target
    bool EnlaceDuro = false;
};

inline std::string Aleatorio(size_t n, unsigned semilla) {
    std::mt19937 g(semilla);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(g());
    return s;
}

inline void Escribir(const fs::path& ruta, const std::vector<TEntrada>& entradas) {
    archive* a = archive_write_new();
    archive_write_add_filter_xz(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open_filename(a, ruta.c_str());
    for (const auto& e : entradas) {
        archive_entry* x = archive_entry_new();
        archive_entry_set_pathname(x, e.Nombre.c_str());
        archive_entry_set_filetype(x, static_cast<unsigned>(e.Tipo));
        archive_entry_set_perm(x, e.Tipo == AE_IFDIR ? 0755 : 0644);
        if (e.Tipo == AE_IFLNK) archive_entry_set_symlink(x, e.Enlace.c_str());
        if (e.EnlaceDuro) archive_entry_set_hardlink(x, e.Enlace.c_str());
        if (e.Tipo == AE_IFREG && !e.EnlaceDuro)
            archive_entry_set_size(x, static_cast<la_int64_t>(e.Datos.size()));
        archive_write_header(a, x);
        if (e.Tipo == AE_IFREG && !e.EnlaceDuro)
            archive_write_data(a, e.Datos.data(), e.Datos.size());
        archive_entry_free(x);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// Signs like the release: openssl dgst -sha256 -sign KEY -out FILE.sig FILE.
inline void Firmar(const fs::path& paquete, const fs::path& clave) {
    const std::string cmd = "openssl dgst -sha256 -sign '" + clave.string() + "' -out '" +
                            paquete.string() + ".sig' '" + paquete.string() + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl dgst");
}

inline std::string Leer(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A key pair of no one the programs trust, made once per test program.
inline const fs::path& ClaveAjena() {
    static const fs::path k = [] {
        const fs::path p =
            fs::temp_directory_path() / ("qv_clave_ajena_" + std::to_string(::getpid()) + ".key");
        const std::string cmd =
            "openssl ecparam -name prime256v1 -genkey -noout -out '" + p.string() + "'";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl ecparam");
        return p;
    }();
    return k;
}

inline fs::path ClavePrueba() { return fs::path(QV_CLAVE_PRUEBA ".key"); }
inline std::string PublicaPrueba() { return Leer(QV_CLAVE_PRUEBA ".pub"); }

inline std::string Sha256(const std::string& d) {
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(d.data(), d.size(), h, &n, EVP_sha256(), nullptr);
    static const char* x = "0123456789abcdef";
    std::string r;
    for (unsigned i = 0; i < n; ++i) r += {x[h[i] >> 4], x[h[i] & 15]};
    return r;
}

// Every entry of a folder: files by their sha256, links by their target.
inline std::map<std::string, std::string> Huella(const fs::path& carpeta) {
    std::map<std::string, std::string> r;
    for (auto it = fs::recursive_directory_iterator(carpeta);
         it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), carpeta).string();
        if (it->is_symlink())
            r[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            r[rel] = "/";
        else
            r[rel] = Sha256(Leer(it->path()));
    }
    return r;
}

// The id of a process that has ended.
inline pid_t PidTerminado() {
    const pid_t p = ::fork();
    if (p == 0) ::_exit(0);
    int st = 0;
    ::waitpid(p, &st, 0);
    return p;
}

}  // namespace PaquetePrueba
