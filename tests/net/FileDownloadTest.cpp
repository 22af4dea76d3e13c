// Downloads through a ".part" file and the manifest request against loopback
// fakes: every failure is one text, nothing bad replaces a target.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "FakeWeb.h"
#include "FileDownload.h"
#include "NumText.h"
#include "TempProgramFolder.h"
#include "TextUtil.h"

namespace fs = std::filesystem;
using FakeWeb::TServidor;

namespace {

const FileDownload::TVariante kVariante{"Prueba/1.0", FileDownload::TAceptacion::Efemerides,
                                        "el archivo binario esperado", "Compruebe la URL.", 0};

using Reloj = std::chrono::steady_clock;

// Outside text as the messages quote it.
std::string Q(const std::string& t) { return TextUtil::CitarExterno(t); }

std::string Sha256(const std::string& d) {
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(d.data(), d.size(), h, &n, EVP_sha256(), nullptr);
    std::string r;
    for (unsigned i = 0; i < n; ++i) r += {"0123456789abcdef"[h[i] >> 4], "0123456789abcdef"[h[i] & 15]};
    return r;
}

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
    // Like the window: "Cancelar" pressed once cancelarEn has passed.
    void ProcesarEventos() override {
        const auto ahora = Reloj::now();
        if (cancelarEn > Reloj::duration::zero() && !cancelar && ahora - inicio >= cancelarEn) {
            cancelar = true;
            cancelado = ahora;
        }
    }
    bool Cancelado() const override { return cancelar; }
    std::string nombre;
    int64_t total = -1, hecho = 0;
    int avisos = 0, cancelarTras = 0;
    bool cancelar = false;
    Reloj::time_point inicio = Reloj::now(), cancelado{};
    Reloj::duration cancelarEn{};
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
        FileDownload::TComprobacion c;
        c.Bytes = esperado;
        c.PermitirHttp = true;
        return Descargar(url, error, c, progreso);
    }
    bool Descargar(const std::string& url, std::string& error,
                   const FileDownload::TComprobacion& c,
                   FileDownload::TProgreso* progreso = nullptr) {
        return FileDownload::DescargarArchivo(url, Destino(), progreso, error, c, kVariante);
    }
    bool Parte() const { return fs::exists(fs::symlink_status(Destino().string() + ".part")); }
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
        {h + "/503", "HTTP 503 al descargar:\r\n" + Q(h + "/503"), false},
        {h + "/falta", "HTTP 404:\r\n" + Q(h + "/falta"), false},
        {"http://127.0.0.1:1/x", "No se pudo descargar:\r\n" + Q("http://127.0.0.1:1/x"), false},
        {"http://" + mudo.Host() + "/x",
         "No se pudo descargar:\r\n" + Q("http://" + mudo.Host() + "/x"), false},
        {h + "/calla", "No se pudo descargar:\r\n" + Q(h + "/calla"), false},
        {h + "/html", html + Q(h + "/html"), false},
        {h + "/vacia", html + Q(h + "/vacia"), false},
        {h + "/corta", "Error de lectura durante la descarga.", false},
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

TEST_F(FileDownloadTest, CancelRemovesThePartFileAndAPlantedOneIsNeverFollowed) {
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
    EXPECT_FALSE(Parte());
    EXPECT_FALSE(fs::exists(Destino()));

    // A link planted as the part file is replaced, never followed.
    const fs::path victima = carpeta_.Dir() / "victima";
    std::ofstream(victima) << "intacta";
    fs::create_symlink(victima, Destino().string() + ".part");
    ProgresoPrueba sigue;
    ASSERT_TRUE(Descargar(url, error, 0, &sigue)) << error;
    EXPECT_EQ(fs::file_size(Destino()), static_cast<uintmax_t>(kTamXml));
    EXPECT_EQ(sigue.total, 0);
    EXPECT_EQ(Leer(victima), "intacta");
    EXPECT_FALSE(Parte());
}

// A server sending 10 bytes a second: the window is served while it waits,
// "Cancelar" ends the download, and left alone the download ends at the
// speed floor of [Web] with its reason.
TEST_F(FileDownloadTest, SlowServerNeitherFreezesTheWindowNorRunsForEver) {
    carpeta_.Ini("[Web]\r\nConnectTimeout=1\r\nStallTimeout=5\r\nDownloadMinSpeedTime=2\r\n");
    TServidor s({.Tls = false});
    s.Rutas(R"({"/lento": {"body": "<?xml", "repeat": 419431, "rate": 10}})");
    const std::string url = "http://" + s.Host() + "/lento";
    std::ofstream(Destino()) << "viejo";

    ProgresoPrueba pr;
    pr.cancelarEn = std::chrono::milliseconds(700);
    std::string error;
    EXPECT_FALSE(Descargar(url, error, kTamXml, &pr));
    const auto fin = Reloj::now();
    // Pressed while the events were served during the transfer, and
    // honoured: left alone the download ends at the speed floor, with its
    // own reason, so no wall-clock bound beyond a loose one is needed.
    EXPECT_EQ(error, "Descarga cancelada.");
    ASSERT_NE(pr.cancelado, Reloj::time_point{});
    EXPECT_LT(fin - pr.cancelado, std::chrono::seconds(5));
    EXPECT_GT(pr.hecho, 0);  // the bytes that came were shown
    EXPECT_FALSE(Parte());
    EXPECT_EQ(Leer(Destino()), "viejo");

    ProgresoPrueba solo;
    EXPECT_FALSE(Descargar(url, error, kTamXml, &solo));
    EXPECT_EQ(
        error,
        "La descarga es demasiado lenta: menos de 1 KB/s durante 2 s.\r\n\r\nURL:\r\n" + Q(url));
    EXPECT_LT(Reloj::now() - solo.inicio, std::chrono::seconds(5));
    EXPECT_FALSE(Parte());
    EXPECT_EQ(Leer(Destino()), "viejo");

    // The total limit of [Web] ends even a download that keeps the floor.
    carpeta_.Ini("[Web]\r\nConnectTimeout=1\r\nDownloadTimeout=1\r\n");
    s.Rutas(R"({"/lento": {"body": "<?xml", "repeat": 419431, "rate": 20000}})");
    EXPECT_FALSE(Descargar(url, error, kTamXml));
    EXPECT_EQ(error, "La descarga supero el tiempo maximo de 1 s.\r\n\r\nURL:\r\n" + Q(url));
    EXPECT_FALSE(Parte());
}

// An endless answer stops at the manifest's size and a small margin, or at
// the hard cap of [Web] when the size is unknown; one that announces too
// much is stopped before its first byte.
TEST_F(FileDownloadTest, EndlessAnswersStopAtTheExpectedSizeOrTheCap) {
    carpeta_.Ini("[Web]\r\nConnectTimeout=1\r\nMaxDownloadBytes=3000000\r\n");
    TServidor s({.Tls = false});
    s.Rutas(std::string(R"({"/sin_fin": {"body": "0123456789abcdef", "repeat": 4096, "endless": true},
               "/grande": {"body": "0123456789abcdef", "repeat": 262144}})"));
    const std::string h = "http://" + s.Host();
    std::ofstream(Destino()) << "viejo";
    const char sep = NumText::ScreenDecimalSeparator();
    const struct {
        std::string ruta;
        int64_t esperado, limite;
    } casos[] = {
        {"/sin_fin", 2097152, 2097152 + FileDownload::kHolguraTamano},
        {"/sin_fin", 0, 3000000},
        {"/grande", 1048576, 1048576 + FileDownload::kHolguraTamano},
    };
    for (const auto& c : casos) {
        std::string error;
        EXPECT_FALSE(Descargar(h + c.ruta, error, c.esperado)) << c.ruta;
        EXPECT_EQ(error, "El servidor envia mas datos de los esperados (mas de " +
                             FileDownload::FormatearTamano(c.limite, sep) + ").\r\n\r\nURL:\r\n" +
                             Q(h + c.ruta));
        EXPECT_FALSE(Parte()) << c.ruta;
        EXPECT_EQ(Leer(Destino()), "viejo") << c.ruta;
    }
}

// The target's file system simulated small: its free space shrinks with the
// part file (and, with otro, with another writer as fast). An endless answer
// stops once less than the reserve would stay free, looking every few MiB and
// not per block; a download that cannot fit never starts.
TEST_F(FileDownloadTest, ADownloadNeverFillsTheDisk) {
    carpeta_.Ini("[Web]\r\nConnectTimeout=1\r\nMaxDownloadBytes=200000000\r\n");
    TServidor s({.Tls = false});
    s.Rutas(std::string(R"({"/sin_fin": {"body": "0123456789abcdef", "repeat": 4096, "endless": true},)") +
            kXml + "}");
    const std::string h = "http://" + s.Host();
    constexpr int64_t MiB = 1048576, R = FileDownload::kReservaDisco;
    const char sep = NumText::ScreenDecimalSeparator();
    const auto T = [&](int64_t n) { return FileDownload::FormatearTamano(n, sep); };
    const std::string parte = Destino().string() + ".part";
    int64_t capacidad = 0, otro = 0, ultima = -1, escrito = 0;
    int consultas = 0;
    fs::path preguntada;
    FileDownload::FijarConsultaEspacio([&](const fs::path& c) {
        ++consultas;
        preguntada = c;
        std::error_code ec;
        const auto p = fs::file_size(parte, ec);
        escrito = ec ? 0 : static_cast<int64_t>(p);
        ultima = capacidad < 0 ? -1 : capacidad - (1 + otro) * escrito;
        return ultima;
    });
    std::ofstream(Destino()) << "viejo";
    const std::string antes = "No hay espacio suficiente en el disco para la descarga: quedan ";
    const std::string detenida = "La descarga se detuvo para no llenar el disco: quedan ";
    const struct {
        std::string ruta;
        int64_t esperado, capacidad, otro;
        std::string error;  // up to the free space; empty: accepted
        int64_t necesario;  // named by a refusal before the request
        int64_t corte;      // where the writes cross the reserve
    } casos[] = {
        {"/sin_fin", 0, R + 6 * MiB, 0, detenida, 0, 6 * MiB},
        {"/sin_fin", 50 * MiB, R + 60 * MiB, 1, detenida, 0, 10 * MiB},
        {"/sin_fin", 0, R - 1, 0, antes, R, 0},
        {"/xml", 50 * MiB, R + 50 * MiB, 0, antes, R + 50 * MiB + 4096, 0},
        // A manifest size near the largest value: the sum stops there.
        {"/xml", INT64_MAX - 100, R + 50 * MiB, 0, antes, INT64_MAX, 0},
        {"/xml", kTamXml, R + kTamXml + 4096, 0, "", 0, 0},
        // An unknown free space never stops a download.
        {"/xml", 0, -1, 0, "", 0, 0},
    };
    for (const auto& c : casos) {
        const std::string url = h + c.ruta;
        const std::string caso = url + " " + std::to_string(c.capacidad);
        capacidad = c.capacidad;
        otro = c.otro;
        consultas = 0;
        const size_t vistos = s.Vistos().size();
        std::string error;
        EXPECT_EQ(Descargar(url, error, c.esperado), c.error.empty()) << caso;
        EXPECT_EQ(s.Vistos().size() > vistos, c.necesario == 0) << caso;
        EXPECT_EQ(preguntada, carpeta_.Dir());
        EXPECT_FALSE(Parte()) << caso;
        if (c.error.empty()) {
            EXPECT_EQ(error, "") << caso;
            EXPECT_EQ(fs::file_size(Destino()), static_cast<uintmax_t>(kTamXml));
            std::ofstream(Destino()) << "viejo";
            continue;
        }
        EXPECT_EQ(Leer(Destino()), "viejo") << caso;
        EXPECT_EQ(error, c.error + T(ultima) + " libres en:\r\n" + Q(carpeta_.Dir().string()) +
                             (c.necesario ? "\r\nSe necesitan al menos " + T(c.necesario) + "."
                                          : std::string()) +
                             "\r\n\r\nURL:\r\n" + Q(url));
        if (c.corte > 0) {
            // Stopped at the first look past the crossing, one look per 4 MiB.
            EXPECT_GE(escrito, c.corte) << caso;
            EXPECT_LT(escrito, c.corte + FileDownload::kIntervaloEspacio + MiB) << caso;
            EXPECT_LE(consultas, 1 + escrito / FileDownload::kIntervaloEspacio) << caso;
        }
    }
    FileDownload::FijarConsultaEspacio({});
    // The system's own answer for a real folder.
    EXPECT_GT(FileDownload::EspacioLibre(carpeta_.Dir()), 0);
    EXPECT_EQ(FileDownload::EspacioLibre(carpeta_.Dir() / "no"), -1);
}

// Plain http only when allowed; a checksum when given; the caller's last
// look decides, and a refusal says whether the installed file stays.
TEST_F(FileDownloadTest, AddressChecksumAndContentChecks) {
    TServidor s({.Tls = false});
    s.Rutas(std::string("{") + kXml + "}");
    const std::string url = "http://" + s.Host() + "/xml";
    std::string cuerpo;
    for (int i = 0; i < 419431; ++i) cuerpo += "<?xml";
    const std::string bueno = Sha256(cuerpo);
    const auto comprobacion = [&](bool http, std::string sha, bool contenido) {
        FileDownload::TComprobacion c;
        c.PermitirHttp = http;
        c.Sha256 = std::move(sha);
        c.Contenido = [contenido](const fs::path& p, std::string& motivo) {
            EXPECT_EQ(fs::file_size(p), static_cast<uintmax_t>(kTamXml));
            if (!contenido) motivo = "No es lo esperado.";
            return contenido;
        };
        return c;
    };
    const struct {
        FileDownload::TComprobacion c;
        bool instalado;
        std::string error;  // empty: accepted
    } casos[] = {
        {comprobacion(false, "", true), false,
         "Direccion rechazada: el archivo se ofrece por http sin cifrar y el catalogo por "
         "https:\r\n" +
             Q(url)},
        {comprobacion(true, "12ab\u202E", true), false,
         "La suma SHA-256 del catalogo no es valida:\r\n" + Q("12ab\u202E")},
        {comprobacion(true, std::string(64, '0'), true), true,
         "La suma SHA-256 del archivo descargado no coincide con la del catalogo.\r\n\r\nSe "
         "conserva el archivo instalado.\r\n\r\nURL:\r\n" +
             Q(url)},
        {comprobacion(true, bueno, false), true,
         "No es lo esperado.\r\n\r\nSe conserva el archivo instalado.\r\n\r\nURL:\r\n" + Q(url)},
        {comprobacion(true, bueno, false), false,
         "No es lo esperado.\r\n\r\nNo se instalo el archivo.\r\n\r\nURL:\r\n" + Q(url)},
        {comprobacion(true, TextUtil::UpperCase(bueno), true), true, ""},
    };
    for (const auto& c : casos) {
        fs::remove(Destino());
        if (c.instalado) std::ofstream(Destino()) << "viejo";
        std::string error;
        EXPECT_EQ(Descargar(url, error, c.c), c.error.empty()) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(Parte());
        if (!c.error.empty() && c.instalado) {
            EXPECT_EQ(Leer(Destino()), "viejo");
        }
        if (!c.error.empty() && !c.instalado) {
            EXPECT_FALSE(fs::exists(Destino()));
        }
    }
    EXPECT_EQ(fs::file_size(Destino()), static_cast<uintmax_t>(kTamXml));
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
        {otraCa.Url("/m"), "", "No se pudo abrir la URL:\r\n" + Q(otraCa.Url("/m"))},
        {mudo.Url("/m"), "", "No se pudo abrir la URL:\r\n" + Q(mudo.Url("/m"))},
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
