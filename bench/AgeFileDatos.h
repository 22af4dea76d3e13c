#pragma once
// The chart data file of a busy practice for the benchmarks: persons with
// events, 2,000 places, 200 countries, generated into a temporary folder.
#include <unistd.h>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AtomicFile.h"
#include "SucesosCalc.h"

namespace AgeFileDatos {

namespace fs = std::filesystem;


inline constexpr int kPaises = 200, kLugares = 2000, kPersonas = 10000;

inline std::string Linea(const std::vector<std::string>& campos) { return AgeFile::UnirCampos(campos); }

inline std::string GenerarArchivo(int personas) {
    static const char* const nombres[] = {"Ana",
                                          "Jos\xE9",
                                          "Mar\xED"
                                          "a",
                                          "Juan",
                                          "Luc\xED"
                                          "a",
                                          "\xC1"
                                          "ngel",
                                          "Sof\xED"
                                          "a",
                                          "Pedro",
                                          "Elena",
                                          "Iker"};
    static const char* const apellidos[] = {
        "Garc\xED"
        "a",
        "P\xE9rez",
        "Mu\xF1oz",
        "L\xF3pez",
        "S\xE1"
        "nchez",
        "Ib\xE1\xF1"
        "ez",
        "Ruiz",
        "Ortega"};
    std::string s = AgeFile::TextoCabecera() + "\r\n";
    for (int i = 1; i <= kPaises; ++i)
        s += "P\xE2" + std::to_string(i) +
             "\xE2Pa\xED"
             "s " +
             std::to_string(i) + "\xE2\r\n";
    for (int i = 1; i <= kLugares; ++i)
        s += AgeFile::LineaLugar(i, "Lugar " + std::to_string(i), 1 + i % kPaises,
                                 (i % 25) - 12 + 0.5 * (i % 2), -60 + (i * 7919 % 12000) / 100.0,
                                 -170 + (i * 104729 % 34000) / 100.0) +
             "\r\n";
    TSucesoPanelState panel;
    SucesosCalc::InicializarPanelState(panel);
    panel.Fecha = "05.03.1950";
    panel.Pais =
        "Espa\xC3\xB1"
        "a";
    panel.Lugar = "Sevilla";
    const std::string lugarPropio = SucesosCalc::PanelStateATexto(panel);
    const std::string legado =
        "\xDF-1\xDF\xDF\xDF\xDF\xDF\xDF"
        "0\xDF\xDF";
    for (int i = 1; i <= personas; ++i) {
        TPersonaEventList ev;
        for (int k = 0; k < 1 + i % 5; ++k) {
            TPersonaEvent e;
            e.Titulo = "Suceso n\xC3\xBAmero " + std::to_string(k);
            e.FechaHora = 20000 + i + k * 365.25 + 0.3;
            e.LocID = k % 2 ? 1 + (i + k) % kLugares : -1;
            e.TipoLugar = k % 2 ? 1 : 2;
            e.Version = 1;
            if (e.TipoLugar == 2) e.DatosLugar = lugarPropio;
            ev.push_back(e);
        }
        s +=
            Linea({"I", std::to_string(i), nombres[i % 10], apellidos[i % 8],
                   std::to_string(1 + i % kLugares), "1", "1",
                   AgeFile::RealATexto(10000 + i * 3.7 + 0.4375), std::to_string(i % 3),
                   std::to_string(i % 2), legado, legado, "\xDF", AgeFile::SucesosATexto(ev), ""}) +
            "\r\n";
    }
    return s;
}

// The generated file, written once per process and removed at exit.
struct Archivos {
    fs::path dir;
    std::string bytes;
    explicit Archivos(int personas) {
        dir = fs::temp_directory_path() / ("qv_bench_agefile_" + std::to_string(personas) + "_" +
                                           std::to_string(::getpid()));
        fs::create_directories(dir);
        bytes = GenerarArchivo(personas);
    }
    ~Archivos() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Copia(const char* nombre) const {
        const fs::path p = dir / nombre;
        AtomicFile::WriteFileAtomic(p, bytes);
        return p;
    }
};

// The listing sorts and filters by the user's locale, as the program sets it
// (collation and character classes from the environment, numbers in "C").
struct LocaleDelUsuario {
    LocaleDelUsuario() {
        std::setlocale(LC_COLLATE, "");
        std::setlocale(LC_CTYPE, "");
    }
    ~LocaleDelUsuario() {
        std::setlocale(LC_COLLATE, "C");
        std::setlocale(LC_CTYPE, "C");
    }
};

// One file per size, generated on first use.
inline const Archivos& Datos(int personas = kPersonas) {
    if (personas == kPersonas) {
        static Archivos a(kPersonas);
        return a;
    }
    static Archivos grande(personas);
    return grande;
}

}  // namespace AgeFileDatos
