#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

std::atomic<int> g_injectedFailures{0};

void SetError(std::string* error, const std::string& text, int err)
{
    if (!error)
        return;
    *error = text;
    if (err != 0) {
        *error += ": ";
        *error += std::generic_category().message(err);
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The folder entry of the rename must reach the disk too, or a crash may
// bring the old name back.
void SyncFolder(const std::filesystem::path& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool WriteFileAtomic(const std::filesystem::path& targetIn, std::string_view bytes,
                     std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = targetIn;
    // Saving through a link replaces the file it points to, not the link.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    fs::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    if (target.filename().empty()) {
        SetError(error, "Nombre de archivo no válido: \"" + target.string() + "\"", 0);
        return false;
    }
    std::string tmpl = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        SetError(error, "No se pudo crear el archivo temporal en \"" + dir.string() + "\"", errno);
        return false;
    }
    const fs::path tmp = tmpl;
    const auto fail = [&](const std::string& text, int err) {
        SetError(error, text, err);
        ::unlink(tmp.c_str());
        return false;
    };

    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones (0666 less the umask) rather than mkstemp's 0600.
    struct stat st;
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    if (!WriteAll(fd, bytes)) {
        const int err = errno;
        ::close(fd);
        return fail("No se pudo escribir el archivo \"" + target.string() + "\"", err);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("No se pudo asegurar en disco el archivo \"" + target.string() + "\"", err);
    }
    if (::close(fd) != 0)
        return fail("No se pudo cerrar el archivo \"" + target.string() + "\"", errno);

    int pending = g_injectedFailures.load();
    while (pending > 0 && !g_injectedFailures.compare_exchange_weak(pending, pending - 1)) {
    }
    if (pending > 0)
        return fail("No se pudo guardar el archivo \"" + target.string() + "\" (fallo simulado)", 0);

    if (::rename(tmp.c_str(), target.c_str()) != 0)
        return fail("No se pudo reemplazar el archivo \"" + target.string() + "\"", errno);
    SyncFolder(dir);
    if (error)
        error->clear();
    return true;
}

bool ReadFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string data;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        data.append(buf, static_cast<size_t>(in.gcount()));
        if (in.eof())
            break;
    }
    if (in.bad())
        return false;
    bytes = std::move(data);
    return true;
}

void InjectWriteFailures(int count) { g_injectedFailures.store(count < 0 ? 0 : count); }

} // namespace AtomicFile
