#pragma once
// The readers take paths: each input is written to a file in a folder of its
// own (in memory when /dev/shm exists), removed when the process ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace FuzzFile {

inline const std::filesystem::path& Carpeta() {
    struct Temporal {
        std::filesystem::path dir;
        Temporal() {
            std::error_code ec;
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                                   ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
            std::string plantilla = (base / "qv_fuzz_XXXXXX").string();
            if (!::mkdtemp(plantilla.data())) std::abort();
            dir = plantilla;
        }
        ~Temporal() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static Temporal t;
    return t.dir;
}

inline std::filesystem::path Escribir(const char* nombre, const uint8_t* data, size_t size) {
    const std::filesystem::path p = Carpeta() / nombre;
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p;
}

}  // namespace FuzzFile
