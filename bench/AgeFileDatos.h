#pragma once
// The chart data file of a busy practice for the benchmarks: persons with
// events, 2,000 places, 200 countries, generated into a temporary folder.
#include <unistd.h>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AtomicFile.h"
#include "SucesosCalc.h"

namespace AgeFileDatos {

namespace fs = std::filesystem;


inline constexpr int kPaises = 200, kLugares = 2000, kPersonas = 10000;

inline std::string Linea(const std::vector<std::string>& campos) { return AgeFile::UnirCampos(campos); }

// The name of person i when names are nearly all different, as in a real
// practice: one or two given names and two surnames, accents and ñ, a few
// written in capitals or small letters, a few with an apostrophe, a hyphen or
// a particle; Windows-1252 bytes, as the file keeps them.
inline void NombreDistinto(int i, std::string& nombre, std::string& apellidos) {
    static const char* const nombres[] = {
        "Ana", "Jos\xE9", "Mar\xED" "a", "Juan", "Luc\xED" "a", "\xC1ngel", "Sof\xED" "a", "Pedro",
        "Elena", "Iker", "Carmen", "Antonio", "Isabel", "Manuel", "Pilar", "Francisco",
        "Dolores", "David", "Laura", "Javier", "Marta", "Jes\xFAs", "Cristina", "Daniel",
        "Roc\xEDo", "Rub\xE9n", "Nuria", "Sergio", "In\xE9s", "Ra\xFAl", "Beatriz", "\xD3scar",
        "Ainhoa", "Iv\xE1n", "Montserrat", "Adri\xE1n", "Bego\xF1" "a", "Joaqu\xEDn", "Nerea",
        "Ram\xF3n", "Concepci\xF3n", "Andr\xE9s", "Roser", "Jordi", "Maite", "Gonzalo",
        "Ver\xF3nica", "Ignacio", "Noelia", "Mart\xEDn", "Itziar", "Tom\xE1s", "Catalina",
        "Xavier", "Amparo", "H\xE9" "ctor", "Yolanda", "\xC9" "dgar", "Lourdes", "Nicol\xE1s",
        "M\xAA Jos\xE9", "Fran\xE7ois", "J\xF6rg", "Sim\xF3n", "Irene", "Paz", "Eva", "Le\xF3n"};
    static const char* const apellidos1[] = {
        "Garc\xED" "a", "P\xE9rez", "Mu\xF1oz", "L\xF3pez", "S\xE1nchez", "Ib\xE1\xF1" "ez", "Ruiz",
        "Ortega", "Mart\xEDnez", "Fern\xE1ndez", "Gonz\xE1lez", "Rodr\xEDguez", "G\xF3mez",
        "D\xED" "az", "Hern\xE1ndez", "Moreno", "Jim\xE9nez", "\xC1lvarez", "Romero", "Navarro",
        "Torres", "Dom\xEDnguez", "V\xE1zquez", "Ramos", "Gil", "Ram\xEDrez", "Serrano", "Blanco",
        "Su\xE1rez", "Molina", "Morales", "Delgado", "Castro", "Ortiz", "Rubio", "Mar\xEDn",
        "Sanz", "Nu\xF1" "ez", "Iglesias", "Medina", "Garrido", "Cort\xE9s", "Castillo", "Santos",
        "Lozano", "Guerrero", "Cano", "Prieto", "M\xE9ndez", "Cruz", "Calvo", "Gallego", "Vidal",
        "Le\xF3n", "M\xE1rquez", "Herrera", "Pe\xF1" "a", "Flores", "Cabrera", "Campos", "Vega",
        "Fuentes", "Carrasco", "Diez", "Caballero", "Reyes", "Nieto", "Aguilar", "Pascual",
        "Santana", "Herrero", "Lorenzo", "Montero", "Hidalgo", "Gim\xE9nez", "Ib\xE1\xF1" "ez",
        "Ferrer", "Dur\xE1n", "Santiago", "Ben\xEDtez", "Mora", "V\xE1zquez", "Arias", "Carmona",
        "Crespo", "Rom\xE1n", "Pastor", "Soto", "S\xE1" "ez", "Vel\xE1zquez", "Moya", "Soler",
        "Parra", "Esteban", "Bravo", "Gallardo", "Rojas", "Echevarr\xED" "a", "Ag\xFC" "ero",
        "Arg\xFC" "elles", "Zu\xF1iga", "Gui\xF1" "ez", "Goikoetxea", "Urquijo", "Casta\xF1" "o"};
    static const char* const apellidos2[] = {
        "O'Neill", "D'Angelo", "de la Fuente", "del R\xEDo", "Garc\xED" "a-Prieto",
        "L\xF3pez-Cobos", "de los Santos", "Fern\xE1ndez-Mi\xF1" "ano", "S\xF8rensen", "M\xFCller"};
    // A fixed sequence, the same on every run.
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 12345u;
    const auto sig = [&x](uint32_t n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x % n;
    };
    const auto nn = static_cast<uint32_t>(std::size(nombres));
    const auto na = static_cast<uint32_t>(std::size(apellidos1));
    nombre = nombres[sig(nn)];
    if (sig(3) == 0) nombre += std::string(" ") + nombres[sig(nn)];
    apellidos = apellidos1[sig(na)];
    apellidos += ' ';
    apellidos += sig(25) == 0 ? apellidos2[sig(10)] : apellidos1[sig(na)];
    // About one name in thirty typed in capitals, one in fifty in small letters.
    const uint32_t caja = sig(100);
    auto cambiar = [](std::string& t, bool may) {
        for (char& c : t) {
            const auto b = static_cast<unsigned char>(c);
            if (may && ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)))
                c = static_cast<char>(b - 0x20);
            else if (!may && ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)))
                c = static_cast<char>(b + 0x20);
        }
    };
    if (caja < 3) {
        cambiar(nombre, true);
        cambiar(apellidos, true);
    } else if (caja < 5) {
        cambiar(nombre, false);
        cambiar(apellidos, false);
    }
}

inline std::string GenerarArchivo(int personas, bool distintos = false) {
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
    std::string nombreDistinto, apellidosDistintos;
    for (int i = 1; i <= personas; ++i) {
        if (distintos) NombreDistinto(i, nombreDistinto, apellidosDistintos);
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
            Linea({"I", std::to_string(i), distintos ? nombreDistinto : nombres[i % 10],
                   distintos ? apellidosDistintos : apellidos[i % 8],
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
    explicit Archivos(int personas, bool distintos = false) {
        dir = fs::temp_directory_path() /
              ("qv_bench_agefile_" + std::to_string(personas) + (distintos ? "d_" : "_") +
               std::to_string(::getpid()));
        fs::create_directories(dir);
        bytes = GenerarArchivo(personas, distintos);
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

// One file per size and kind of names, generated on first use.
inline const Archivos& Datos(int personas = kPersonas, bool distintos = false) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Archivos>> archivos;
    auto& a = archivos[{personas, distintos}];
    if (!a) a = std::make_unique<Archivos>(personas, distintos);
    return *a;
}

}  // namespace AgeFileDatos
