// The JPL download: names, years, manifest reading and selection as tables;
// the command end to end against a loopback server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "../engine/EfemeridesSinteticas.h"
#include "FakeWeb.h"
#include "JPLEngine.h"
#include "JplDownload.h"
#include "JplDownload_Ventanas.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "ShellFixtures.h"
#include "TempProgramFolder.h"
#include "TextUtil.h"
#include "VigiaEspera.h"

namespace fs = std::filesystem;
using JplDownload::TJplManifestEntry;

namespace {

// Outside text as the messages quote it.
std::string Q(const std::string& t) { return TextUtil::CitarExterno(t); }

std::string LeerArchivo(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(JplDownloadTest, YearsOfNames) {
    const struct {
        const char* nombre;
        const char* texto;  // "" when the name carries no years
    } casos[] = {
        {"lnxm0100p0000.441", "100 a.C. - año 0"},
        {"lnxp1550p1650.441", "1550 d.C. - 1650 d.C."},
        {"sub/LNXM1000P2000.441", "1000 a.C. - 2000 d.C."},
        {"LNXP1600P1700.430.gz", ""},
        {"de441.bin", ""},
        {"lnxp1550x1650.441", ""},
        {"lnxp155p1650.441", ""},
    };
    for (const auto& c : casos) {
        int d = 0, h = 0;
        const bool hay = JplDownload::AniosDeNombre(c.nombre, d, h);
        EXPECT_EQ(hay ? JplDownload::TextoAnio(d) + " - " + JplDownload::TextoAnio(h) : "", c.texto)
            << c.nombre;
    }
}

TEST(JplDownloadTest, ManifestEntriesAndAddresses) {
    const std::string m = "https://m.example/base/manifest.json";
    const struct {
        const char* valor;
        const char* url;
    } urls[] = {
        {"sub/f.441", "https://m.example/base/sub/f.441"},
        {"/f.441", "https://m.example/f.441"},
        {"HTTP://o/f.441", "HTTP://o/f.441"},
        {"  ", ""},
    };
    for (const auto& c : urls) EXPECT_EQ(JplDownload::ResolverUrl(c.valor, m), c.url) << c.valor;

    std::string texto = "{\"files\": [";
    for (int i = 0; i < 40; ++i)
        texto += "{\"name\": \"f" + std::to_string(i) +
                 ".441\", \"url\": \"f.441\", \"bytes\": " + std::to_string(1000 + i) + "},";
    texto += "]}";
    const auto e = JplDownload::ParsearManifest(texto, m);
    ASSERT_EQ(e.size(), 32u);
    EXPECT_EQ(e[31].name, "f31.441");
    EXPECT_EQ(e[31].bytes, 1031);

    const std::string lejos = "{\"files\": [{\"name\": \"a.441\", \"url\": \"a\", \"x\": \"" +
                              std::string(250, 'x') +
                              "\", \"bytes\": 5},"
                              R"({"name": 7, "url": "n"}, {"name": "", "url": "v"},
                                 {"name": "..", "url": "p"}, {"name": "d/", "url": "q"},
                                 {"name": "x\\.", "url": "r"}, {"name": "b.441", "url": "", "bytes": 1},
                                 {"name": "..\\c.441", "url": "/c", "bytes": 9}]})";
    const auto f = JplDownload::ParsearManifest(lejos, m);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].bytes, 0);
    EXPECT_EQ(f[1].name, "..\\c.441");
    EXPECT_EQ(f[1].url, "https://m.example/c");
    EXPECT_EQ(f[1].bytes, 9);

    EXPECT_TRUE(JplDownload::ManifestValido(" {\"files\": []} "));
    EXPECT_FALSE(JplDownload::ManifestValido("{\"files\": [], \"ERROR\": 1}"));
    EXPECT_FALSE(JplDownload::ManifestValido("{\"archivos\": []}"));
}

TEST(JplDownloadTest, InstallStateAndSelection) {
    TTempProgramFolder carpeta("qv_jpl_sel");
    const fs::path jpl = carpeta.Dir() / "jpl";
    fs::create_directories(jpl);
    std::ofstream(jpl / "lnxm1000p2000.441") << "corto";
    std::ofstream(jpl / "sinsize.441") << "corto";
    const std::vector<TJplManifestEntry> e = {
        {"lnxm1000p2000.441", "u", 2097152, ""},
        {"../x/sinsize.441", "u", 0, ""},
        {"LNXP2000P3000.441", "u", 1572864, ""},
    };
    // Saved under its last component; a short file is not installed, one of
    // unknown size is.
    EXPECT_EQ(JplDownload::Destino(e[1]), jpl / "sinsize.441");
    std::vector<bool> faltan;
    for (const auto& x : e) faltan.push_back(JplDownload::NecesitaDescarga(x));
    EXPECT_EQ(faltan, (std::vector<bool>{true, false, true}));

    const char separador = NumText::ScreenDecimalSeparator();
    NumText::SetScreenDecimalSeparator(',');
    JplDownload::TSeleccionJpl porFalta(e, faltan, "");
    EXPECT_EQ(porFalta.TextoItem(0),
              "lnxm1000p2000.441   1000 a.C. - 2000 d.C.   (2,0 MB)  - falta");
    EXPECT_EQ(porFalta.TextoItem(1), "../x/sinsize.441   (?)  - instalado");
    EXPECT_EQ(porFalta.Resumen(), "2 archivo(s) seleccionados, 3,5 MB a descargar.");
    // The last selection wins over the install state.
    JplDownload::TSeleccionJpl previa(e, faltan, "LNXM1000P2000.441, ../x/sinsize.441 ");
    EXPECT_TRUE(previa.Marcado(0));
    EXPECT_TRUE(previa.Marcado(1));
    EXPECT_FALSE(previa.Marcado(2));
    previa.MarcarTodos(false);
    EXPECT_EQ(previa.Resumen(), "Nada seleccionado.");
    EXPECT_TRUE(previa.Seleccionados().empty());
    NumText::SetScreenDecimalSeparator(separador);
}

class JplDownloadCommandTest : public testing::Test {
protected:
    void SetUp() override {
        mensajes_.clear();
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes_.push_back(r.Text);
            return true;
        });
    }
    void TearDown() override {
        MsgDlg::SetHandlerForTests({});
        JPLEngine::LiberarCatalogo();
        JPLEngine::Estado().Reset();
    }
    void Ini(const std::string& manifest) {
        carpeta_.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                     "\r\nConnectTimeout=1\r\nStallTimeout=2\r\n[JplDownload]\r\nManifestUrl=" +
                     manifest + "\r\n");
    }
    // Answers the selection window when it opens (the catalogue request
    // serves events before): its picture, then a button.
    static void AlSeleccionar(const char* boton, std::function<void()> despues = {}) {
        auto* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [t, boton, despues] {
            auto* d = dynamic_cast<TFormJplChunkSelect*>(QApplication::activeModalWidget());
            if (!d) return;
            t->stop();
            t->deleteLater();
            GuardarVentana(*d, "FormJplChunkSelect");
            if (despues) despues();
            d->findChild<QPushButton*>(boton)->click();
        });
        t->start(10);
    }
    TTempProgramFolder carpeta_{"qv_jpl_cmd"};
    std::vector<std::string> mensajes_;
};

TEST_F(JplDownloadCommandTest, NoManifestAddressMakesNoRequest) {
    EXPECT_EQ(JplDownload::ManifestUrl(), "");
    EXPECT_FALSE(JplDownload::DownloadJplEphemerides(nullptr));
    ASSERT_EQ(mensajes_, (std::vector<std::string>{JplDownload::SinCatalogo()}));
    // The user is told where to put a file, not how to set the program up.
    EXPECT_NE(mensajes_[0].find(JPLEngine::CarpetaJPL()), std::string::npos) << mensajes_[0];
    for (const char* ajeno : {"scripts/", "setup.sh", ".ini", "ManifestUrl"})
        EXPECT_EQ(mensajes_[0].find(ajeno), std::string::npos) << ajeno;
}

// The catalogue request of the main window's command against a server that
// accepts and stalls: it waits in a window with "Cancelar" while every
// window is served; "Cancelar" and Esc end it at once; left alone, the
// stall ends at its limit with the failure message; the entry is usable
// again afterwards.
TEST_F(JplDownloadCommandTest, ManifestRequestWaitsInACancellableWindow) {
    FakeWeb::TServidor s;
    s.Rutas(R"({"/jpl/manifest.json": {"silent": 60}})");
    const std::string url = s.Url("/jpl/manifest.json");
    const auto ini = [&](int estancado) {
        carpeta_.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                     "\r\nConnectTimeout=2\r\nStallTimeout=" + std::to_string(estancado) +
                     "\r\n[JplDownload]\r\nManifestUrl=" + url +
                     "\r\n[Startup]\r\nShowSplash=0\r\nCheckUpdateOnStartup=0\r\n");
    };
    ini(30);
    TFormMain form;
    form.show();
    QApplication::processEvents();
    QAction* descargar = form.findChild<QAction*>("mniConfigDescargarJpl");
    ASSERT_NE(descargar, nullptr);
    for (const auto modo : {TVigiaEspera::TCancelar::Boton, TVigiaEspera::TCancelar::Esc}) {
        SCOPED_TRACE(static_cast<int>(modo));
        mensajes_.clear();
        s.OlvidarVistos();
        // Cancelled once the server holds the request.
        TVigiaEspera vigia(modo, 300, "FormEsperaRed", [&] { return !s.Vistos().empty(); });
        descargar->trigger();
        vigia.Fin();
        // Cancelled from the loop while the server held the request, and
        // honoured: left alone the request would wait for its 30 s limit.
        EXPECT_GE(vigia.FinTrasCancelarMs(), 0);
        EXPECT_LT(vigia.FinTrasCancelarMs(), 10000);
        EXPECT_EQ(mensajes_, std::vector<std::string>{"No se pudo leer el catalogo JPL:\r\n" +
                                                      Q(url) + "\r\n\r\nConsulta cancelada."});
        EXPECT_TRUE(descargar->isEnabled());
    }
    ini(1);
    mensajes_.clear();
    s.OlvidarVistos();
    TVigiaEspera vigia(TVigiaEspera::TCancelar::No, 300, "FormEsperaRed",
                       [&] { return !s.Vistos().empty(); });
    descargar->trigger();
    vigia.Fin();
    EXPECT_TRUE(vigia.VioVentana());
    // Served while the server held the request: it ran on another thread.
    EXPECT_GE(vigia.TicsEnEspera(), 1);
    EXPECT_EQ(mensajes_, std::vector<std::string>{"No se pudo leer el catalogo JPL:\r\n" + Q(url) +
                                                  "\r\n\r\nNo se pudo abrir la URL:\r\n" + Q(url)});
}

TEST_F(JplDownloadCommandTest, ManifestFailures) {
    FakeWeb::TServidor s({.Tls = false});
    s.Rutas(
        R"({"/sin.json": {"body": "{\"archivos\": []}"}, "/vacio.json": {"body": "{\"files\": []}"},
               "/corto.json": {"body": "{\"files\": [{\"name\": \"a\", \"url\": \"b\"}", "repeat": 100,
                               "drop_after": 50}})");
    const std::string h = "http://" + s.Host();
    const struct {
        std::string manifest, error;
    } casos[] = {
        {h + "/sin.json", "No se pudo leer el catalogo JPL:\r\n" + Q(h + "/sin.json") +
                              "\r\n\r\nManifest JPL invalido o vacio."},
        {h + "/corto.json", "No se pudo leer el catalogo JPL:\r\n" + Q(h + "/corto.json") +
                                "\r\n\r\nError de lectura HTTP."},
        {h + "/vacio.json",
         "El manifest no contiene archivos JPL validos:\r\n" + Q(h + "/vacio.json")},
    };
    for (const auto& c : casos) {
        Ini(c.manifest);
        mensajes_.clear();
        EXPECT_FALSE(JplDownload::DownloadJplEphemerides(nullptr)) << c.manifest;
        EXPECT_EQ(mensajes_, std::vector<std::string>{c.error});
    }
}

TEST_F(JplDownloadCommandTest, DownloadsTheChosenFilesAndTheEngineTakesThemUp) {
    // A loadable DE file above 1 MiB, offered under a name the engine takes
    // and under one it does not.
    const fs::path fuente = CarpetaTemporal("jpl_fuente");
    Sinteticas::Escribir(fuente / "bueno.bin", Sinteticas::FixtureDE(8144 * 132));
    const auto tam = static_cast<int64_t>(fs::file_size(fuente / "bueno.bin"));

    FakeWeb::TServidor s({.Tls = false});
    const std::string t = std::to_string(tam);
    s.Rutas(
        R"({"/jpl/manifest.json": {"body": "{\"files\": [{\"name\": \"lnxp2000p2002.441\", \"url\": \"bueno.441\", \"bytes\": )" +
        t + R"(}, {\"name\": \"de2000.bin\", \"url\": \"/otro.bin\", \"bytes\": )" + t +
        R"(}]}"}, "/jpl/bueno.441": {"file": ")" + (fuente / "bueno.bin").string() +
        R"(", "trickle": 0.05}, "/otro.bin": {"file": ")" + (fuente / "bueno.bin").string() +
        R"("}})");
    Ini("http://" + s.Host() + "/jpl/manifest.json");

    // Nothing installed: both are checked; keep only the good one. While it
    // trickles, the entry again does nothing.
    bool reentrada = true;
    AlSeleccionar("btnDescargar", [] {
        auto* lista = QApplication::activeModalWidget()->findChild<QListWidget*>("clbArchivos");
        lista->item(1)->setCheckState(Qt::Unchecked);
    });
    QObject contexto;  // a late timer dies with this frame
    QTimer::singleShot(300, &contexto, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FormJplDownloadProgress" && w->isVisible())
                GuardarVentana(*w, "FormJplDownloadProgress");
        reentrada = JplDownload::DownloadJplEphemerides(nullptr);
    });
    EXPECT_TRUE(JplDownload::DownloadJplEphemerides(nullptr));
    EXPECT_FALSE(reentrada);
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0].rfind(
                  "Descarga completada.\r\n\r\nCarpeta: " + Q(JPLEngine::CarpetaJPL()) + "\r\n", 0),
              0u)
        << mensajes_[0];
    EXPECT_TRUE(JPLEngine::Activo());
    EXPECT_EQ(JplDownload::LeerUltimaSeleccion(), "lnxp2000p2002.441");
    int manifiestos = 0;
    for (const auto& v : s.Vistos()) manifiestos += v.Path == "/jpl/manifest.json";
    EXPECT_EQ(manifiestos, 1);

    // Only the file under a name the engine does not take: downloaded, but
    // the engine has nothing.
    fs::remove(fs::path(JPLEngine::CarpetaJPL()) / "lnxp2000p2002.441");
    mensajes_.clear();
    AlSeleccionar("btnDescargar", [] {
        auto* lista = QApplication::activeModalWidget()->findChild<QListWidget*>("clbArchivos");
        lista->item(0)->setCheckState(Qt::Unchecked);
        lista->item(1)->setCheckState(Qt::Checked);
    });
    EXPECT_FALSE(JplDownload::DownloadJplEphemerides(nullptr));
    EXPECT_EQ(mensajes_, (std::vector<std::string>{
                             "Archivos copiados, pero el motor DE431 no pudo cargarlos.\r\n"
                             "Verifique los archivos en jpl\\."}));

    // Nothing checked, or the window cancelled.
    mensajes_.clear();
    AlSeleccionar("btnDescargar", [] {
        QApplication::activeModalWidget()->findChild<QPushButton*>("btnNinguno")->click();
    });
    EXPECT_FALSE(JplDownload::DownloadJplEphemerides(nullptr));
    AlSeleccionar("btnCancelar");
    EXPECT_FALSE(JplDownload::DownloadJplEphemerides(nullptr));
    EXPECT_EQ(mensajes_,
              (std::vector<std::string>{"No selecciono ningun archivo para descargar."}));
}

// A downloaded file is read with the program's own DE reader, its years
// compared with its name's and the installed file's and every record checked
// before it replaces anything: junk of the right size, an HTML page behind a
// line break, a file of fewer years or one with a damaged record leaves the
// installed file byte for byte as it was, and says plainly why.
TEST_F(JplDownloadCommandTest, DownloadedEphemeridesAreCheckedBeforeTheyReplaceTheInstalledOne) {
    const fs::path fuente = CarpetaTemporal("jpl_revision");
    const std::vector<unsigned char> de = Sinteticas::FixtureDE(8144 * 132);  // 1998-12 .. 2003-01
    Sinteticas::Escribir(fuente / "bueno.bin", de);
    auto corto = de;
    Sinteticas::Poner(corto, 2660, 2451152.5 + 20 * 32.0);  // the same size, up to 2000-09
    Sinteticas::Escribir(fuente / "corto.bin", corto);
    const auto tam = static_cast<int64_t>(fs::file_size(fuente / "bueno.bin"));
    std::string json = "{\"error\": \"mantenimiento\", \"relleno\": \"";
    json += std::string(static_cast<size_t>(tam) - json.size() - 2, 'x') + "\"}";
    std::ofstream(fuente / "json.bin", std::ios::binary) << json;
    std::ofstream(fuente / "html.bin", std::ios::binary)
        << "\n<html>" + std::string(static_cast<size_t>(tam) - 7, ' ');
    // A sound header over a record whose end date is its start date.
    auto danado = de;
    Sinteticas::Poner(danado, 8144 * (30 + 2) + 8, 2451152.5 + 30 * 32.0);
    Sinteticas::Escribir(fuente / "danado.bin", danado);
    // A header whose days no ephemeris reaches (its years overflow an int).
    auto absurdo = de;
    Sinteticas::Poner(absurdo, 2652, 1e300);
    Sinteticas::Poner(absurdo, 2660, 1e300 + 130 * 1e298);
    Sinteticas::Poner(absurdo, 2668, 1e298);
    Sinteticas::Escribir(fuente / "absurdo.bin", absurdo);
    const std::string tamano =
        FileDownload::FormatearTamano(tam, NumText::ScreenDecimalSeparator());

    FakeWeb::TServidor s({.Tls = false});
    std::string rutas = "{";
    for (const char* n : {"bueno", "corto", "json", "html", "danado", "absurdo"})
        rutas += std::string(rutas.size() > 1 ? "," : "") + "\"/" + n + "\": {\"file\": \"" +
                 (fuente / (std::string(n) + ".bin")).string() + "\"}";
    s.Rutas(rutas + "}");
    const std::string h = "http://" + s.Host();
    Ini(h + "/jpl/manifest.json");
    const fs::path jpl = JPLEngine::CarpetaJPL();
    fs::create_directories(jpl);
    Sinteticas::Escribir(jpl / "lnxp2000p2002.441", de);
    Sinteticas::Escribir(jpl / "propio.441", de);
    const std::string instalado = LeerArchivo(jpl / "lnxp2000p2002.441");

    const std::string conserva = "\r\n\r\nSe conserva el archivo instalado.\r\n\r\nURL:\r\n";
    const struct {
        std::string nombre, ruta, inicio, fin;  // the error's start and end; both empty: accepted
    } casos[] = {
        {"lnxp2000p2002.441", "/json",
         "Se esperaba un archivo de efemerides JPL DE y llego un texto de " + tamano +
             " que empieza por \"" +
             Q("{\"error\": \"mantenimiento\", \"relleno\": \"xxxxxxxxxxxxxxxxxxxxx...") + "\"." +
             conserva + Q(h + "/json"),
         ""},
        {"lnxp2000p2002.441", "/html",
         "Se esperaba un archivo de efemerides JPL DE y llego un texto de " + tamano +
             " que empieza por \"" + Q("<html>") + "\"." + conserva + Q(h + "/html"),
         ""},
        {"lnxp2000p2002.441", "/danado",
         "El archivo descargado esta dañado: el registro 30 (del 22/07/2001 al 23/08/2001) no "
         "lleva las fechas que le corresponden." +
             conserva + Q(h + "/danado"),
         ""},
        {"lnxp2000p2002.441", "/corto",
         "El archivo descargado no cubre los años que anuncia el catalogo (cubre 1998 d.C. - 2000 "
         "d.C.; el catalogo, 2000 d.C. - 2002 d.C.)." +
             conserva + Q(h + "/corto"),
         ""},
        {"propio.441", "/corto",
         "El archivo descargado cubre menos años que el instalado (1998 d.C. - 2000 d.C. frente a "
         "1998 d.C. - 2003 d.C.)." +
             conserva + Q(h + "/corto"),
         ""},
        {"lnxp2000p2002.441", "/bueno", "", ""},
    };
    for (const auto& c : casos) {
        const TJplManifestEntry e{c.nombre, h + c.ruta, tam, ""};
        std::string error;
        EXPECT_EQ(FileDownload::DescargarArchivo(e.url, JplDownload::Destino(e), nullptr, error,
                                                 JplDownload::Comprobacion(e),
                                                 JplDownload::Variante()),
                  c.inicio.empty())
            << c.ruta;
        EXPECT_EQ(error.rfind(c.inicio, 0), 0u) << error;
        EXPECT_TRUE(error.ends_with(c.fin)) << error;
        EXPECT_EQ(LeerArchivo(JplDownload::Destino(e)), instalado) << c.ruta;
        EXPECT_FALSE(fs::exists(JplDownload::Destino(e).string() + ".part")) << c.ruta;
    }
    // The absurd header is refused for what it is, with no years made up from
    // its days (the reader may already refuse it on opening).
    {
        const TJplManifestEntry e{"lnxp2000p2002.441", h + "/absurdo", tam, ""};
        std::string error;
        EXPECT_FALSE(FileDownload::DescargarArchivo(e.url, JplDownload::Destino(e), nullptr, error,
                                                    JplDownload::Comprobacion(e),
                                                    JplDownload::Variante()));
        EXPECT_EQ(error.find("a.C."), std::string::npos) << error;
        EXPECT_EQ(error.find("d.C."), std::string::npos) << error;
        EXPECT_TRUE(error.ends_with(conserva + Q(h + "/absurdo"))) << error;
        EXPECT_EQ(LeerArchivo(JplDownload::Destino(e)), instalado);
    }
    // Plain http entries of an https manifest are refused; a checksum is checked.
    Ini("https://" + s.Host() + "/jpl/manifest.json");
    const TJplManifestEntry e{"lnxp2000p2002.441", h + "/bueno", tam, std::string(64, 'f')};
    std::string error;
    EXPECT_FALSE(FileDownload::DescargarArchivo(e.url, JplDownload::Destino(e), nullptr, error,
                                                JplDownload::Comprobacion(e),
                                                JplDownload::Variante()));
    EXPECT_EQ(error.rfind("Direccion rechazada: el archivo se ofrece por http", 0), 0u) << error;
}

// A server sending 10 bytes a second: the progress window stays live, its
// "Cancelar" ends the command and nothing is left in the jpl folder.
TEST_F(JplDownloadCommandTest, CancelOnTheWindowEndsASlowDownloadAtOnce) {
    FakeWeb::TServidor s({.Tls = false});
    s.Rutas(R"({"/jpl/manifest.json": {"body": "{\"files\": [{\"name\": \"lnxp2000p2002.441\", \"url\": \"lento.441\", \"bytes\": 2097152}]}"},
               "/jpl/lento.441": {"body": "0123456789", "repeat": 209716, "rate": 10}})");
    Ini("http://" + s.Host() + "/jpl/manifest.json");
    AlSeleccionar("btnDescargar");
    std::chrono::steady_clock::time_point pulsado{};
    std::string estado;
    QTimer::singleShot(1500, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "FormJplDownloadProgress" || !w->isVisible()) continue;
            estado = w->findChild<QLabel*>("lblEstado")->text().toStdString();
            GuardarVentana(*w, "FormJplDownloadProgress_lento");
            pulsado = std::chrono::steady_clock::now();
            w->findChild<QPushButton*>("btnCancelar")->click();
        }
    });
    EXPECT_FALSE(JplDownload::DownloadJplEphemerides(nullptr));
    const auto fin = std::chrono::steady_clock::now();
    ASSERT_NE(pulsado, std::chrono::steady_clock::time_point{}) << "no se vio la ventana";
    // Honoured: left alone the download would run until the speed floor's 30 s.
    EXPECT_LT(fin - pulsado, std::chrono::seconds(10));
    // The bytes that came were shown as they came.
    EXPECT_NE(estado.find(" / 2"), std::string::npos) << estado;
    EXPECT_EQ(mensajes_, std::vector<std::string>{"Descarga cancelada."});
    EXPECT_TRUE(fs::is_empty(JPLEngine::CarpetaJPL()));
}

TEST(JplDownloadTest, ManifestChecksumsAndAHugeSelection) {
    const std::string m = "https://m.example/manifest.json";
    const auto e = JplDownload::ParsearManifest(
        R"({"files": [{"name": "a.441", "url": "a", "sha256": " AB12 ", "bytes": 5},
                      {"name": "b.441", "url": "b", "bytes": 6},
                      {"name": "c.441", "sha256": "cc", "url": "c"}]})",
        m);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].sha256, "AB12");
    EXPECT_EQ(e[1].sha256, "");  // the next entry's key is not this one's
    EXPECT_EQ(e[2].sha256, "");  // before the url: not read
    // Sizes from a manifest may be absurd: the summary does not wrap round.
    const std::vector<TJplManifestEntry> enormes(3, {"x.441", "u", INT64_MAX, ""});
    JplDownload::TSeleccionJpl sel(enormes, {true, true, true}, "");
    EXPECT_EQ(sel.Resumen().rfind("3 archivo(s) seleccionados, ", 0), 0u);
    EXPECT_EQ(sel.Resumen().find("-"), std::string::npos) << sel.Resumen();
}

}  // namespace
