#pragma once
// Read-only binary file with 64-bit positioned reads, shared by the ephemeris
// readers. Other programs may read and write the file while it is open.
#include <cstdint>
#include <filesystem>
#include <string>

class TLecturaBinaria {
public:
    TLecturaBinaria() = default;
    ~TLecturaBinaria();
    TLecturaBinaria(const TLecturaBinaria&) = delete;
    TLecturaBinaria& operator=(const TLecturaBinaria&) = delete;

    // False when the file cannot be opened (or is not a regular file).
    bool Abrir(const std::filesystem::path& archivo);
    int64_t Tamano() const { return tamano_; }
    // Reads exactly `cuenta` bytes at `posicion`; false on a short read or an
    // offset outside the file.
    bool Leer(int64_t posicion, void* destino, int64_t cuenta) const;

private:
    int fd_ = -1;
    int64_t tamano_ = 0;
};
