// Downloads through a ".part" file and the manifest request against loopback
// fakes: every failure is one text, nothing bad replaces a target.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "FakeWeb.h"
#include "FileDownload.h"
#include "TempProgramFolder.h"

namespace fs = std::filesystem;
using FakeWeb::TServidor;

namespace {

const FileDownload::TVariante kVariante{"Prueba/1.0", FileDownload::TAceptacion::Efemerides,
                                        "el archivo binario esperado", "Compruebe la URL.", 0};

class ProgresoPrueba : public FileDownload::TProgreso {
public:
    void IniciarArchivo(const std::string& n, int64_t t) override {
        nombre = n;
        total = t;
    }
    void Progreso(int64_t, int64_t h) override {
        hecho = h;
        ++avisos;
        if (cancelarTras > 0 && avisos >= cancelarTras) cancelar = true;
    }
    bool Cancelado() const override { return cancelar; }
    std::string nombre;
    int64_t total = -1, hecho = 0;
    int avisos = 0, cancelarTras = 0;
    bool cancelar = false;
};

class FileDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        carpeta_.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                     "\r\nConnectTimeout=1\r\nStallTimeout=1\r\nTotalTimeout=3\r\n");
    }
    fs::path Destino() const { return carpeta_.Dir() / "de.441"; }
    static std::string Leer(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    bool Descargar(const std::string& url, std::string& error, int64_t esperado = 0,
                   FileDownload::TProgreso* progreso = nullptr) {
        return FileDownload::DescargarArchivo(url, Destino(), progreso, error, esperado, kVariante);
    }
    TTempProgramFolder carpeta_{"qv_descarga"};
};

// "<?xml" five bytes at a time: 2 MiB and 3 bytes.
constexpr const char* kXml = R"("/xml": {"body": "<?xml", "repeat": 419431})";
constexpr int64_t kTamXml = 419431 * 5;

TEST_F(FileDownloadTest, AcceptedFileReplacesTargetAndReportsProgress) {
    TServidor s({.Tls = false});
    s.Rutas(std::string("{") + kXml + "}");
    std::ofstream(Destino()) << "viejo";
    ProgresoPrueba pr;
    std::string error;
    ASSERT_TRUE(Descargar("http://" + s.Host() + "/xml", error, kTamXml + 4000, &pr)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(fs::file_size(Destino()), static_cast<uintmax_t>(kTamXml));
    EXPECT_FALSE(fs::exists(Destino().string() + ".part"));
    // A Content-Length within 4096 bytes of the manifest size is used as is.
    EXPECT_EQ(pr.nombre, "de.441");
    EXPECT_EQ(pr.total, kTamXml);
    EXPECT_EQ(pr.hecho, kTamXml);
    // Once per 64 KiB, not once per piece.
    EXPECT_GE(pr.avisos, 16);
    EXPECT_LE(pr.avisos, 33);
    ASSERT_FALSE(s.Vistos().empty());
    EXPECT_EQ(s.Vistos()[0].UserAgent, "Prueba/1.0");
}

TEST_F(FileDownloadTest, FailuresGiveTheirTextAndKeepTheTarget) {
    TServidor s({.Tls = false});
    TServidor mudo({.Tls = false, .Mudo = true});
    s.Rutas(R"({"/503": {"status": 503, "body": "ocupado"}, "/calla": {"silent": 30},
               "/html": {"body": "<HTML>", "repeat": 400000},
               "/corta": {"body": "<?xml", "repeat": 419431, "drop_after": 200000},
               "/vacia": {"body": ""}})");
    const std::string h = "http://" + s.Host();
    const std::string html =
        "El servidor no devolvio el archivo binario esperado (~?).\r\n\r\nCompruebe la "
        "URL.\r\n\r\nURL:\r\n";
    const struct {
        std::string url, error;
        bool quedaParte;
    } casos[] = {
        {h + "/503", "HTTP 503 al descargar:\r\n" + h + "/503", false},
        {h + "/falta", "HTTP 404:\r\n" + h + "/falta", false},
        {"http://127.0.0.1:1/x", "No se pudo descargar:\r\nhttp://127.0.0.1:1/x", false},
        {"http://" + mudo.Host() + "/x", "No se pudo descargar:\r\nhttp://" + mudo.Host() + "/x",
         false},
        {h + "/calla", "No se pudo descargar:\r\n" + h + "/calla", false},
        {h + "/html", html + h + "/html", false},
        {h + "/vacia", html + h + "/vacia", false},
        {h + "/corta", "Error de lectura durante la descarga.", true},
    };
    std::ofstream(Destino()) << "viejo";
    for (const auto& c : casos) {
        std::string error;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(Descargar(c.url, error)) << c.url;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8)) << c.url;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Leer(Destino()), "viejo") << c.url;
        EXPECT_EQ(fs::exists(Destino().string() + ".part"), c.quedaParte) << c.url;
    }
}

TEST_F(FileDownloadTest, CancelLeavesThePartFileAndTheNextAttemptStartsAfresh) {
    TServidor s({.Tls = false});
    s.Rutas(
        R"({"/lento": {"body": "<?xml", "repeat": 419431, "trickle": 0.01, "nolength": true}})");
    const std::string url = "http://" + s.Host() + "/lento";
    ProgresoPrueba pr;
    pr.cancelarTras = 3;
    std::string error;
    EXPECT_FALSE(Descargar(url, error, 52428800, &pr));
    EXPECT_EQ(error, "Descarga cancelada.");
    // No Content-Length: the progress runs against the manifest size.
    EXPECT_EQ(pr.total, 52428800);
    const fs::path parte = Destino().string() + ".part";
    ASSERT_TRUE(fs::exists(parte));
    EXPECT_FALSE(fs::exists(Destino()));

    // A link planted as the part file is replaced, never followed.
    const fs::path victima = carpeta_.Dir() / "victima";
    std::ofstream(victima) << "intacta";
    fs::remove(parte);
    fs::create_symlink(victima, parte);
    ProgresoPrueba sigue;
    ASSERT_TRUE(Descargar(url, error, 0, &sigue)) << error;
    EXPECT_EQ(fs::file_size(Destino()), static_cast<uintmax_t>(kTamXml));
    EXPECT_EQ(sigue.total, 0);
    EXPECT_EQ(Leer(victima), "intacta");
    EXPECT_FALSE(fs::exists(fs::symlink_status(parte)));
}

TEST_F(FileDownloadTest, AcceptanceOfDownloadedFiles) {
    const auto archivo = [&](const std::string& cabeza, int64_t tam) {
        std::string d(static_cast<size_t>(tam), '\0');
        d.replace(0, cabeza.size(), cabeza);
        std::ofstream(Destino(), std::ios::binary | std::ios::trunc) << d;
        return Destino();
    };
    using FileDownload::TAceptacion;
    const int64_t M = FileDownload::kMinimoArchivo;
    const struct {
        std::string cabeza;
        int64_t tam, esperado;
        TAceptacion acepta;
        bool valido;
    } casos[] = {
        {"DE", M, 0, TAceptacion::Efemerides, true},
        {"DE", M - 1, 0, TAceptacion::Efemerides, false},
        {"DE", M, M + 4096, TAceptacion::Efemerides, true},
        {"DE", M, M + 4097, TAceptacion::Efemerides, false},
        {"<?xml", 2 * M, 0, TAceptacion::Efemerides, true},
        {"<HTML", 2 * M, 0, TAceptacion::Efemerides, false},
        {"<!DOC", 2 * M, 0, TAceptacion::Efemerides, false},
        {"<html", 2 * M, 0, TAceptacion::Efemerides, false},
        {std::string("\xFD"
                     "7zXZ\0",
                     6),
         2 * M, 0, TAceptacion::Instalador, true},
        {std::string("\xFD"
                     "7zXZ\1",
                     6),
         2 * M, 0, TAceptacion::Instalador, false},
        {"MZ", 2 * M, 0, TAceptacion::Instalador, false},
        {"<h", 2 * M, 0, TAceptacion::Instalador, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FileDownload::ArchivoValido(archivo(c.cabeza, c.tam), c.esperado, c.acepta),
                  c.valido)
            << c.cabeza << " " << c.tam << " " << c.esperado;
    EXPECT_FALSE(FileDownload::ArchivoValido(carpeta_.Dir() / "no", 0, TAceptacion::Efemerides));
}

TEST_F(FileDownloadTest, TextRequest) {
    TServidor s;
    TServidor otraCa({.OtraCa = true});
    TServidor mudo({.Mudo = true});
    s.Rutas(R"({"/m": {"body": "{\"files\": []}"}, "/vacia": {"body": ""},
               "/corta": {"body": "{\"files\": [", "repeat": 1000, "drop_after": 100}})");
    otraCa.Rutas(R"({"/m": {"body": "no"}})");
    const struct {
        std::string url, cuerpo, error;
    } casos[] = {
        {s.Url("/m"), "{\"files\": []}", ""},
        {s.Url("/vacia"), "", "Respuesta vacia del servidor."},
        {s.Url("/corta"), "", "Error de lectura HTTP."},
        {otraCa.Url("/m"), "", "No se pudo abrir la URL:\r\n" + otraCa.Url("/m")},
        {mudo.Url("/m"), "", "No se pudo abrir la URL:\r\n" + mudo.Url("/m")},
    };
    for (const auto& c : casos) {
        std::string cuerpo = "x", error = "x";
        EXPECT_EQ(FileDownload::HttpGetTexto(c.url, kVariante, cuerpo, error), c.error.empty())
            << c.url;
        EXPECT_EQ(cuerpo, c.cuerpo) << c.url;
        EXPECT_EQ(error, c.error) << c.url;
    }
}

}  // namespace
