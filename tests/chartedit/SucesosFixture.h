#pragma once
// A temporary folder with a small chart data file for the event tests, and
// the message boxes captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AtomicFile.h"
#include "MsgDlg.h"

class SucesosFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> n{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("qv_sucesos_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        std::filesystem::create_directories(dir_);
        AgeFile::ReiniciarEstado();
    }
    void TearDown() override {
        AgeFile::ReiniciarEstado();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Lines in the file's own bytes (Windows-1252), CR LF after each.
    std::filesystem::path Archivo(const std::vector<std::string>& lineas,
                                  const std::string& nombre = "datos.qvx") {
        std::string s;
        for (const auto& l : lineas) s += l + "\r\n";
        const auto p = dir_ / nombre;
        std::ofstream(p, std::ios::binary) << s;
        AgeFile::InvalidarCache();
        return p;
    }
    static std::string Pais(int id, const std::string& nombre) {
        return "P\xE2" + std::to_string(id) + "\xE2" + nombre + "\xE2";
    }
    // Name in UTF-8, as AgeFile writes it.
    static std::string Lugar(int id, const std::string& nombre, int pais, double lat, double lon,
                             double zona = 0) {
        return AgeFile::LineaLugar(id, nombre, pais, zona, lat, lon);
    }
    static std::string Leer(const std::filesystem::path& p) {
        std::string s;
        AtomicFile::ReadFile(p, s);
        return s;
    }
    std::filesystem::path dir_;
};

// The texts of the boxes shown while it lives; confirmations get `respuesta`.
struct Mensajes {
    std::vector<std::string> textos;
    bool respuesta = true;
    Mensajes() {
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            textos.push_back(r.Text);
            return respuesta;
        });
    }
    ~Mensajes() { MsgDlg::SetHandlerForTests({}); }
};
