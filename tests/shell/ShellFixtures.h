#pragma once
// A fresh program folder per test and the window pictures the tests leave.
#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <QPixmap>
#include <QWidget>

inline std::filesystem::path CarpetaTemporal(const std::string& nombre) {
    static std::atomic<int> n{0};
    const auto p = std::filesystem::temp_directory_path() /
                   ("qv_" + nombre + "_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// The window at its design size, as <build>/tests/artifacts/<name>.png.
inline void GuardarVentana(QWidget& w, const std::string& nombre) {
    const auto dir = std::filesystem::path(QV_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    w.grab().save(QString::fromStdString((dir / (nombre + ".png")).string()));
}
