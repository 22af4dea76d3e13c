// The install program, run for real on a fake program folder: what it
// replaces, what it never touches, and that every refusal or failure leaves
// the folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Actualizador.h"
#include "PaquetePrueba.h"
#include "ShellFixtures.h"

namespace fs = std::filesystem;
using PaquetePrueba::TEntrada;

namespace {

TEST(ActualizadorTest, EntryPaths) {
    using Actualizador::TTipoEntrada;
    const struct {
        const char* ruta;
        TTipoEntrada tipo;
        bool duro;
        const char* segura;  // "" and refused when motivo
        bool rechazada;
    } casos[] = {
        {"quorvalind", TTipoEntrada::Archivo, false, "quorvalind", false},
        {"./map//leaflet/leaflet.js", TTipoEntrada::Archivo, false, "map/leaflet/leaflet.js",
         false},
        {"ico/", TTipoEntrada::Carpeta, false, "ico", false},
        {"./", TTipoEntrada::Carpeta, false, "", false},
        {"../x", TTipoEntrada::Archivo, false, "", true},
        {"a/../../x", TTipoEntrada::Archivo, false, "", true},
        {"/etc/x", TTipoEntrada::Archivo, false, "", true},
        {"", TTipoEntrada::Archivo, false, "", true},
        {"enlace", TTipoEntrada::Otro, false, "", true},
        {"duro", TTipoEntrada::Archivo, true, "", true},
        {"Quorvalind.ini", TTipoEntrada::Archivo, false, "", true},
        {"./QUORVALIND.INI", TTipoEntrada::Archivo, false, "", true},
        {"jpl/lnxp1999p2002.441", TTipoEntrada::Archivo, false, "", true},
        {"Fonts", TTipoEntrada::Carpeta, false, "", true},
        {"cartas.qvx", TTipoEntrada::Archivo, false, "", true},
        {"agenda.age", TTipoEntrada::Archivo, false, "", true},
        {"Respaldo_2026/x", TTipoEntrada::Archivo, false, "", true},
        {"sesion.rdp", TTipoEntrada::Archivo, false, "", true},
        {"sesion.rdp.rdpv-3", TTipoEntrada::Archivo, false, "", true},
        {"deltat.txt", TTipoEntrada::Archivo, false, "", true},
        {"deltat_data.txt", TTipoEntrada::Archivo, false, "", true},
        {"geonames_user.txt", TTipoEntrada::Archivo, false, "", true},
        {"AsistenteIA-Lecciones.txt", TTipoEntrada::Archivo, false, "", true},
        {"AsistenteOstrel.dat", TTipoEntrada::Archivo, false, "", true},
        {".quorvalind-anterior/quorvalind", TTipoEntrada::Archivo, false, "", true},
        {"deltat.txt.bak", TTipoEntrada::Archivo, false, "deltat.txt.bak", false},
    };
    for (const auto& c : casos) {
        std::string motivo;
        EXPECT_EQ(Actualizador::RutaSegura(c.ruta, c.tipo, c.duro, motivo), c.segura) << c.ruta;
        EXPECT_EQ(!motivo.empty(), c.rechazada) << c.ruta;
    }
}

class ActualizadorRunTest : public testing::Test {
protected:
    void SetUp() override {
        carpeta_ = CarpetaTemporal("programa");
        privada_ = CarpetaTemporal("privada");
        const auto poner = [&](const std::string& rel, const std::string& datos) {
            fs::create_directories((carpeta_ / rel).parent_path());
            std::ofstream(carpeta_ / rel, std::ios::binary) << datos;
        };
        poner("quorvalind", "programa viejo");
        poner("quorvalind-actualizador", "instalador viejo");
        poner("ico/a.ico", "icono viejo");
        poner("otro.txt", "ajeno");
        for (const char* u : {"Quorvalind.ini", "cartas.qvx", "jpl/lnxp1999p2002.441",
                              "Respaldo_1/cartas.qvx", "Fonts/f.ttf", "deltat.txt"})
            poner(u, std::string("datos de ") + u);
        antes_ = PaquetePrueba::Huella(carpeta_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(carpeta_, ec);
        fs::remove_all(privada_, ec);
    }
    fs::path Paquete(const std::vector<TEntrada>& entradas, const fs::path& clave) {
        const fs::path p = privada_ / "QuorvalindUpdate.tar.xz";
        PaquetePrueba::Escribir(p, entradas);
        PaquetePrueba::Firmar(p, clave);
        return p;
    }
    int Ejecutar(const fs::path& paquete) {
        const std::string cmd = std::string("'") + QV_ACTUALIZADOR_PRUEBA + "' '" +
                                paquete.string() + "' '" + carpeta_.string() + "' " +
                                std::to_string(PaquetePrueba::PidTerminado());
        const int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string Log() const { return PaquetePrueba::Leer(privada_ / "actualizador.log"); }

    fs::path carpeta_, privada_;
    std::map<std::string, std::string> antes_;
};

TEST_F(ActualizadorRunTest, ReplacesTheListedProgramFilesAndNothingElse) {
    const fs::path p = Paquete({{"./", "", AE_IFDIR},
                                {"quorvalind", "programa nuevo"},
                                {"ico/", "", AE_IFDIR},
                                {"ico/a.ico", "icono nuevo"},
                                {"map/leaflet/leaflet.js", "mapa"}},
                               PaquetePrueba::ClavePrueba());
    ASSERT_EQ(Ejecutar(p), 0) << Log();
    auto despues = PaquetePrueba::Huella(carpeta_);
    EXPECT_EQ(PaquetePrueba::Leer(carpeta_ / "quorvalind"), "programa nuevo");
    EXPECT_EQ(PaquetePrueba::Leer(carpeta_ / "ico/a.ico"), "icono nuevo");
    EXPECT_EQ(PaquetePrueba::Leer(carpeta_ / "map/leaflet/leaflet.js"), "mapa");
    // Everything else keeps its bytes, and the work folders are gone.
    for (const char* cambiado :
         {"quorvalind", "ico/a.ico", "map", "map/leaflet", "map/leaflet/leaflet.js"}) {
        despues.erase(cambiado);
        antes_.erase(cambiado);
    }
    EXPECT_EQ(despues, antes_);
    EXPECT_NE(Log().find("Actualizacion instalada."), std::string::npos) << Log();
}

TEST_F(ActualizadorRunTest, RefusedArchivesAndFailuresLeaveTheFolderAsItWas) {
    const std::string nuevo = "programa nuevo";
    const struct {
        const char* caso;
        std::vector<TEntrada> entradas;
        bool ajena;
    } casos[] = {
        {"sube", {{"quorvalind", nuevo}, {"../x", "fuera"}}, false},
        {"absoluta", {{"quorvalind", nuevo}, {"/tmp/qv_absoluta_x", "fuera"}}, false},
        {"enlace", {{"quorvalind", nuevo}, {"ico/b.ico", "", AE_IFLNK, "/etc/passwd"}}, false},
        {"duro", {{"quorvalind", nuevo}, {"ico/b.ico", "", AE_IFREG, "quorvalind", true}}, false},
        {"datos", {{"quorvalind", nuevo}, {"Quorvalind.ini", "[x]"}}, false},
        {"vacio", {{"ico/", "", AE_IFDIR}}, false},
        {"clave ajena", {{"quorvalind", nuevo}}, true},
        // Mid-way: the first files are already in when a folder stands in
        // the way of the last one.
        {"a medias",
         {{"quorvalind", nuevo}, {"nueva/x.txt", "x"}, {"ico/a.ico", "icono nuevo"}, {"jpl2", "y"}},
         false},
    };
    fs::create_directories(carpeta_ / "jpl2/sub");
    antes_ = PaquetePrueba::Huella(carpeta_);
    for (const auto& c : casos) {
        const fs::path p = Paquete(
            c.entradas, c.ajena ? PaquetePrueba::ClaveAjena() : PaquetePrueba::ClavePrueba());
        EXPECT_NE(Ejecutar(p), 0) << c.caso;
        EXPECT_EQ(PaquetePrueba::Huella(carpeta_), antes_) << c.caso << "\n" << Log();
    }
    EXPECT_FALSE(fs::exists("/tmp/qv_absoluta_x"));
    // A flipped byte, and a missing signature.
    const fs::path p = Paquete({{"quorvalind", nuevo}}, PaquetePrueba::ClavePrueba());
    std::string d = PaquetePrueba::Leer(p);
    d[d.size() / 2] ^= 1;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << d;
    EXPECT_NE(Ejecutar(p), 0);
    const fs::path sinFirma = Paquete({{"quorvalind", nuevo}}, PaquetePrueba::ClavePrueba());
    fs::remove(sinFirma.string() + ".sig");
    EXPECT_NE(Ejecutar(sinFirma), 0);
    EXPECT_EQ(PaquetePrueba::Huella(carpeta_), antes_);
}

TEST(ActualizadorTest, WrongArgumentsInstallNothing) {
    const struct {
        std::vector<std::string> args;
        int rc;
    } casos[] = {{{}, 2}, {{"a", "b"}, 2}, {{"a", "/nonexistent", "1"}, 2}, {{"a", "b", "x7"}, 2}};
    for (const auto& c : casos) {
        std::string cmd = std::string("'") + QV_ACTUALIZADOR_PRUEBA + "'";
        for (const auto& a : c.args) cmd += " '" + a + "'";
        cmd += " 2>/dev/null";
        const int st = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(st), c.rc) << cmd;
    }
}

}  // namespace
