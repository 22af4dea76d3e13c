#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TextUtil.h"

namespace AtomicFile {
namespace {

// A path as the messages quote it.
std::string Entre(const std::filesystem::path& p) {
    return "\"" + TextUtil::CitarExterno(p.string()) + "\"";
}

std::atomic<int> g_injectedFailures{0};
std::atomic<int> g_injectedErrno{0};

// The reasons a user meets and can act on, in Spanish whatever the locale;
// the system's text for the rest.
std::string Reason(int err) {
    switch (err) {
    case EACCES:
    case EPERM: return "permiso denegado";
    case ENOENT: return "la carpeta no existe";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case ENOSPC: return "el disco está lleno";
    case EDQUOT: return "se agotó la cuota de disco";
    case EROFS: return "el disco es de solo lectura";
    case ENAMETOOLONG: return "el nombre es demasiado largo";
    default: return std::generic_category().message(err);
    }
}

void SetError(std::string* error, const std::string& text, int err) {
    if (!error) return;
    *error = text;
    if (err != 0) {
        *error += ": ";
        *error += Reason(err);
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The folder entry of the rename must reach the disk too, or a crash may
// bring the old name back.
void SyncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The path still names the file open on fd.
bool SameFile(int fd, const std::filesystem::path& path) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Saving through a link replaces the file it points to, not the link.
std::filesystem::path ResolveTarget(const std::filesystem::path& target) {
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec) return resolved;
    }
    return target;
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

}  // namespace

TTemporal::TTemporal(const std::filesystem::path& targetIn) : target_(ResolveTarget(targetIn)) {
    namespace fs = std::filesystem;
    dir_ = target_.parent_path();
    if (dir_.empty()) dir_ = ".";
    if (target_.filename().empty()) {
        SetError(&error_, "Nombre de archivo no válido: " + Entre(target_), 0);
        return;
    }
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    // A rename would replace a device or a FIFO, and a file its owner made
    // read-only; the user expects neither.
    if (exists && !S_ISREG(st.st_mode)) {
        SetError(&error_, Entre(target_) + " no es un archivo normal", 0);
        return;
    }
    if (exists && ((st.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)) {
        SetError(&error_, "El archivo " + Entre(target_) + " es de solo lectura", 0);
        return;
    }
    const std::string pattern = (dir_ / (TemporaryPrefix(target_) + "XXXXXX")).string();
    std::string tmpl;
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        tmpl = pattern;
        fd_ = ::mkstemp(tmpl.data());
        if (fd_ < 0) {
            SetError(&error_, "No se pudo crear el archivo temporal en " + Entre(dir_), errno);
            return;
        }
        // The lock, held until the rename, tells the clean-up of another save
        // that this temporary is alive. Taking it races with such a clean-up:
        // a temporary removed in between is replaced by a new one.
        ::flock(fd_, LOCK_EX);
        if (!SameFile(fd_, tmpl)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (fd_ < 0) {
        SetError(&error_, "No se pudo crear el archivo temporal en " + Entre(dir_), 0);
        return;
    }
    path_ = tmpl;
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones (0666 less the umask) rather than mkstemp's 0600.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
}

TTemporal::~TTemporal() { Descartar(); }

void TTemporal::Descartar() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

bool TTemporal::Fallar(std::string* error, const std::string& text, int err) {
    SetError(error, text, err);
    Descartar();
    return false;
}

bool TTemporal::Reemplazar(std::string* error) {
    if (fd_ < 0) {
        SetError(error, error_.empty() ? "No hay archivo temporal" : error_, 0);
        return false;
    }
    if (::fsync(fd_) != 0) {
        const int err = errno;
        return Fallar(error, "No se pudo asegurar en disco el archivo " + Entre(target_), err);
    }
    int pending = g_injectedFailures.load();
    while (pending > 0 && !g_injectedFailures.compare_exchange_weak(pending, pending - 1)) {}
    if (pending > 0 && g_injectedErrno.load() != 0)
        return Fallar(error, "No se pudo escribir el archivo " + Entre(target_),
                      g_injectedErrno.load());
    if (pending > 0)
        return Fallar(error,
                      "No se pudo guardar el archivo " + Entre(target_) + " (fallo simulado)", 0);
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        return Fallar(error, "No se pudo reemplazar el archivo " + Entre(target_), err);
    }
    const int cierre = ::close(fd_);
    const int err = errno;
    fd_ = -1;
    SyncFolder(dir_);
    RemoveStaleTemporaries(target_);
    if (cierre != 0) {
        SetError(error, "No se pudo cerrar el archivo " + Entre(target_), err);
        return false;
    }
    if (error) error->clear();
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     std::string* error) {
    TTemporal tmp(target);
    if (!tmp.Ok()) {
        SetError(error, tmp.Error(), 0);
        return false;
    }
    if (!WriteAll(tmp.Descriptor(), bytes)) {
        const int err = errno;
        SetError(error, "No se pudo escribir el archivo " + Entre(tmp.Target()), err);
        return false;
    }
    return tmp.Reemplazar(error);
}

namespace {

// A regular file of at most maxBytes, opened for reading; -1 otherwise.
int OpenRegular(const std::filesystem::path& path, uint64_t maxBytes, uint64_t& size) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

}  // namespace

bool ReadFile(const std::filesystem::path& path, TBytes& bytes, uint64_t maxBytes) {
    uint64_t size = 0;
    const int fd = OpenRegular(path, maxBytes, size);
    if (fd < 0) return false;
    // One byte more than the file: a file that grew while it is read shows.
    size_t cap = static_cast<size_t>(size) + 1, used = 0;
    auto data = PaginasGrandes::NuevoBufer(cap);
    for (;;) {
        if (used == cap) {
            // A file that grows while it is read obeys the limit too.
            if (cap > maxBytes) {
                ::close(fd);
                return false;
            }
            const size_t bigger = static_cast<size_t>(std::min<uint64_t>(maxBytes + 1, 2 * cap));
            auto more = PaginasGrandes::NuevoBufer(bigger);
            std::memcpy(more.get(), data.get(), used);
            data = std::move(more);
            cap = bigger;
        }
        const ssize_t n = ::read(fd, data.get() + used, cap - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    if (used > maxBytes) return false;
    bytes.Data = std::move(data);
    bytes.Size = used;
    return true;
}

bool ReadFile(const std::filesystem::path& path, std::string& bytes, uint64_t maxBytes) {
    uint64_t size = 0;
    const int fd = OpenRegular(path, maxBytes, size);
    if (fd < 0) return false;
    std::string data;
    data.reserve(static_cast<size_t>(size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // A file that grows while it is read obeys the limit too.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return false;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    bytes = std::move(data);
    return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& targetIn) {
    namespace fs = std::filesystem;
    const fs::path target = ResolveTarget(targetIn);
    if (target.filename().empty()) return;
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    const std::string prefix = TemporaryPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const fs::path p = it->path();
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        // Free to lock: its writer is gone (a lock dies with its process).
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            SameFile(fd, p))
            ::unlink(p.c_str());
        ::close(fd);
    }
}

void InjectWriteFailures(int count, int err) {
    g_injectedErrno.store(err);
    g_injectedFailures.store(count < 0 ? 0 : count);
}

}  // namespace AtomicFile
