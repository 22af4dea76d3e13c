#pragma once
// The main window of the panel-step benchmarks: a program folder of its own
// (no splash, no update check), analytic back-end, and a computed 1985
// Madrid chart made active.
#include <unistd.h>
#include <filesystem>
#include <string>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "ProgramFolder.h"

class TCarpetaBench {
public:
    explicit TCarpetaBench(const std::string& nombre)
        : dir_(std::filesystem::temp_directory_path() /
               (nombre + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        {
            TIniFile ini(dir_ / "Quorvalind.ini");
            ini.WriteInteger("Startup", "ShowSplash", 0);
            ini.WriteInteger("Startup", "CheckUpdateOnStartup", 0);
        }
        ProgramFolder::SetForTests(dir_);
        JPLEngine::LiberarCatalogo();
    }
    ~TCarpetaBench() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

// The chart's input record (local date, time and zone kept).
inline TCartaData CargarCarta1985(TFormMain& form) {
    TCartaData e;
    e.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
    e.FechaLocal = DateTimeRtl::EncodeDate(1985, 6, 1);
    e.HoraLocal = DateTimeRtl::EncodeTime(14, 30, 0, 0);
    e.Zona = 2;
    e.Latitud = 40.4168;
    e.Longitud = 3.7038;
    e.ModoDeltaT = 1.0;
    CalcAstrol::CalcularCarta(e, form.CalculoCarta.Radix);
    form.CalculoCarta.Radix.FechaLocal = e.FechaLocal;
    form.CalculoCarta.Radix.HoraLocal = e.HoraLocal;
    form.CalculoCarta.Radix.Zona = e.Zona;
    form.CartaCargada = true;
    form.SucesoLatitud = 40.4168;
    form.SucesoMomento = DateTimeRtl::EncodeDateTime(2026, 6, 1, 10, 0, 0, 0);
    return e;
}
