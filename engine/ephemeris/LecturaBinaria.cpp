#include "LecturaBinaria.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

TLecturaBinaria::~TLecturaBinaria() {
    if (fd_ >= 0) ::close(fd_);
}

bool TLecturaBinaria::Abrir(const std::filesystem::path& archivo) {
    // O_NONBLOCK: opening a FIFO that has taken a catalogue name must not hang.
    int fd = ::open(archivo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    tamano_ = static_cast<int64_t>(st.st_size);
    return true;
}

bool TLecturaBinaria::Leer(int64_t posicion, void* destino, int64_t cuenta) const {
    if (fd_ < 0 || posicion < 0 || cuenta < 0 || posicion > tamano_ || cuenta > tamano_ - posicion)
        return false;
    auto* p = static_cast<char*>(destino);
    while (cuenta > 0) {
        ssize_t n = ::pread(fd_, p, static_cast<size_t>(cuenta), static_cast<off_t>(posicion));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        posicion += n;
        cuenta -= n;
    }
    return true;
}
