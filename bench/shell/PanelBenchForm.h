#pragma once
// The main window of the panel-step benchmarks: a program folder of its own
// (no splash, no update check), analytic back-end, and a computed 1985
// Madrid chart made active.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AjustesBench.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "ProgramFolder.h"

class TCarpetaBench {
public:
    // datos: the data file the program opens at start-up, if any.
    explicit TCarpetaBench(const std::string& nombre, const std::filesystem::path& datos = {})
        : dir_(std::filesystem::temp_directory_path() /
               (nombre + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        EscribirAjustesBench(Ini(), datos);
        ProgramFolder::SetForTests(dir_);
        JPLEngine::LiberarCatalogo();
    }
    ~TCarpetaBench() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path Ini() const { return dir_ / "Quorvalind.ini"; }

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
    // The person behind it, in a data file of its own: windows that read the
    // person (the solar return) find it there.
    const auto ruta = ProgramFolder::Path() / "carta1985.qvx";
    if (!std::filesystem::exists(ruta)) {
        std::ofstream(ruta, std::ios::binary) << AgeFile::TextoCabecera() << "\r\n";
        AgeFile::AgregarPais(ruta, "España");
        TAgeLocation l;
        l.Lugar = "Madrid";
        l.Pais = "España";
        l.Zona = 1;
        l.Latitud = 40.4168;
        l.Longitud = 3.7038;  // west positive, as stored
        AgeFile::AgregarLugar(ruta, l);
        TPersona p;
        p.Nombre = "Carta";
        p.Apellidos = "1985";
        p.FechaNac = e.FechaLocal;
        p.Hora = e.HoraLocal;
        p.LocID = l.LocID;
        p.TZHoras = 2;
        AgeFile::AgregarPersona(ruta, p);
    }
    std::vector<TItemLista> lista;
    AgeFile::LlenarListaPersonas(ruta, lista, "");
    form.CambiarArchivoDatos(ruta.string());
    // Chosen as a double click chooses it, then the event of the benchmarks.
    if (!lista.empty()) form.SeleccionarCarta(static_cast<Int32>(lista.front().Objeto));
    form.FijarSuceso(DateTimeRtl::EncodeDateTime(2026, 6, 1, 10, 0, 0, 0), 40.4168, 0);
    return e;
}
