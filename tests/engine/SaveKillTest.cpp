// Saves of the data file and the settings file killed at random moments:
// the file is always the old or the new version, never a mix, and the next
// complete save leaves no temporary file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "AgeFile.h"
#include "AtomicFile.h"
#include "IniFile.h"

namespace fs = std::filesystem;

namespace {

// A data file large enough that a save takes a while: many persons with events.
std::string DatosGrandes() {
    std::string s =
        "A\xE2"
        "1\xE2"
        "Quorvalind\xE2"
        "1.0\xE2\r\nP\xE2"
        "1\xE2"
        "Italia\xE2\r\n"
        "L\xE2"
        "1\xE2Roma\xE2"
        "1\xE2"
        "0\xE2"
        "1\xE2"
        "41,5\xE2-12,5\xE2\xE2\r\n";
    for (int i = 1; i <= 3000; ++i)
        s += "I\xE2" + std::to_string(i) + "\xE2Nombre " + std::to_string(i) +
             "\xE2"
             "Apellido\xE2"
             "1\xE2"
             "1\xE2"
             "1\xE2"
             "20000,5\xE2"
             "0\xE2"
             "1\xE2\xE2\xE2\xDF\xE2"
             "Boda\xEA"
             "1\xEA"
             "1\xEA"
             "1\xEA"
             "30000\xDF"
             "Viaje\xEA"
             "1\xEA"
             "1\xEA"
             "1\xEA"
             "31000\xE2\r\n";
    return s;
}

std::string Ajustes() {
    std::string s = "[General]\r\n";
    for (int i = 0; i < 3000; ++i)
        s += "Clave" + std::to_string(i) + "=Valor " + std::to_string(i) + "\r\n";
    return s;
}

struct TipoGuardado {
    const char* nombre;
    bool ajustes;                                   // the settings file, else the data file
    std::function<bool(const fs::path&)> guardar;   // the save that is killed
    std::function<bool(const fs::path&)> completo;  // a save that always writes
};

std::string Leer(const fs::path& p) {
    std::string s;
    EXPECT_TRUE(AtomicFile::ReadFile(p, s));
    return s;
}

void Escribir(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Temporales(const fs::path& dir) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            r.push_back(e.path().filename().string());
    return r;
}

double Segundos(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

TEST(SaveKill, KilledSavesLeaveTheOldOrTheNewFileAndNoTemporaryAfterTheNextSave) {
    const fs::path dir = fs::temp_directory_path() / ("qv_savekill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    TPersona nueva;
    nueva.Nombre = "Nueva";
    nueva.FechaNac = 20000;
    TAgeLocation lugar;
    lugar.Lugar = "Milan";
    lugar.Pais = "Italia";
    const std::vector<TipoGuardado> tipos = {
        {"AgregarPersona", false,
         [&](const fs::path& p) { return AgeFile::AgregarPersona(p, nueva); }, nullptr},
        {"ActualizarPersona", false,
         [&](const fs::path& p) { return AgeFile::ActualizarPersona(p, 1500, nueva); }, nullptr},
        {"EliminarPersona", false, [](const fs::path& p) { return AgeFile::EliminarPersona(p, 2); },
         nullptr},
        {"AgregarLugar", false,
         [&](const fs::path& p) {
             TAgeLocation l = lugar;
             return AgeFile::AgregarLugar(p, l);
         },
         nullptr},
        {"AgregarPais", false, [](const fs::path& p) { return AgeFile::AgregarPais(p, "Francia"); },
         nullptr},
        {"TIniFile", true,
         [](const fs::path& p) { return TIniFile(p).WriteString("General", "Clave7", "Otro"); },
         [](const fs::path& p) { return TIniFile(p).WriteString("General", "Fin", "1"); }},
    };
    const std::string datos = DatosGrandes(), ajustes = Ajustes();
    constexpr int kMuertesPorTipo = 20;
    std::mt19937 azar(20261217);
    int muertes = 0, temporalesDejados = 0;

    for (const auto& tipo : tipos) {
        SCOPED_TRACE(tipo.nombre);
        const std::string& viejo = tipo.ajustes ? ajustes : datos;
        const fs::path p = dir / (tipo.ajustes ? "ajustes.ini" : "datos.qvx");
        const auto completo = tipo.completo ? tipo.completo : [](const fs::path& q) {
            return AgeFile::AgregarPais(q, "Otro");
        };

        // The new version, and how long the save takes here.
        Escribir(p, viejo);
        AgeFile::ReiniciarEstado();
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(tipo.guardar(p));
        const double duracion = Segundos(std::chrono::steady_clock::now() - t0);
        const std::string nuevo = Leer(p);
        ASSERT_NE(nuevo, viejo);
        std::uniform_real_distribution<double> espera(0, duracion * 1.3 + 200e-6);

        for (int k = 0; k < kMuertesPorTipo; ++k) {
            Escribir(p, viejo);
            AgeFile::ReiniciarEstado();
            const pid_t hijo = ::fork();
            ASSERT_GE(hijo, 0);
            if (hijo == 0) ::_exit(tipo.guardar(p) ? 0 : 1);
            std::this_thread::sleep_for(std::chrono::duration<double>(espera(azar)));
            ::kill(hijo, SIGKILL);
            int estado = 0;
            ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
            ++muertes;
            // Ended by itself before the kill: it must have succeeded.
            if (WIFEXITED(estado)) {
                EXPECT_EQ(WEXITSTATUS(estado), 0);
            }

            const std::string ahora = Leer(p);
            EXPECT_TRUE(ahora == viejo || ahora == nuevo) << "kill " << k;
            temporalesDejados += Temporales(dir).empty() ? 0 : 1;

            AgeFile::ReiniciarEstado();
            ASSERT_TRUE(completo(p));
            EXPECT_EQ(Temporales(dir), std::vector<std::string>{}) << "kill " << k;
        }
    }
    EXPECT_GE(muertes, 100);
    RecordProperty("kills", muertes);
    RecordProperty("temporaries_left_by_kills", temporalesDejados);
    AgeFile::ReiniciarEstado();
    fs::remove_all(dir);
}

}  // namespace
