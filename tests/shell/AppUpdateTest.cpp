// The updater against a loopback server: the manifest and the comparison,
// the two questions, the refusals before anything is started, the private
// folder, and the whole path from the start-up check to the install program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "AppUpdate.h"
#include "AppVersion.h"
#include "FakeWeb.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "PaquetePrueba.h"
#include "ShellFixtures.h"
#include "TempProgramFolder.h"
#include "TextUtil.h"
#include "VigiaEspera.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Outside text as the messages quote it.
std::string Q(const std::string& t) { return TextUtil::CitarExterno(t); }

TEST(AppUpdateTest, ManifestAndNames) {
    AppUpdate::TAppUpdateInfo i;
    std::string e;
    // The raw string reaches the parser with its JSON escapes intact: "\/" must come out as "/", a
    // double backslash as a single one, and the date loses its surrounding spaces.
    EXPECT_TRUE(AppUpdate::ParsearManifest(
        R"({"version": "2.1", "build_date": " 02/10/2026 ", "url": "https:\/\/h\/q.tar.xz",
            "bytes": 1234567, "notes": "a\\b"})",
        i, e));
    EXPECT_EQ(i.version, "2.1");
    EXPECT_EQ(i.build_date, "02/10/2026");
    EXPECT_EQ(i.url, "https://h/q.tar.xz");
    EXPECT_EQ(i.bytes, 1234567);
    EXPECT_EQ(i.notes, "a\\b");
    EXPECT_TRUE(e.empty());
    const std::string falta =
        "El manifest de actualizacion no tiene \"build_date\"/\"url\" validos.";
    // A missing address, a missing date and a date that is a number instead of a string all give
    // the same error. The info object is reused from the successful parse, so only the return
    // value and the error text are checked.
    for (const char* m : {R"({"build_date": "02/10/2026"})", R"({"url": "https://h/q"})",
                          R"({"build_date": 2026, "url": "https://h/q"})"}) {
        EXPECT_FALSE(AppUpdate::ParsearManifest(m, i, e)) << m;
        EXPECT_EQ(e, falta);
    }

    // The name is what follows the last "/" or "\". Where that leaves nothing, a blank, "." or
    // "..", the default name is used, so the result is always a plain file name inside the private
    // folder. The last row shows an ordinary name without an archive ending that also falls back
    // to the default.
    const struct {
        const char *url, *nombre;
    } nombres[] = {
        {"https://h/d/Q-2.1.tar.xz", "Q-2.1.tar.xz"},
        {"https://h/d\\e\\Q.tar.xz", "Q.tar.xz"},
        {"https://h/d/", "QuorvalindUpdate.tar.xz"},
        {"https://h/d/ ", "QuorvalindUpdate.tar.xz"},
        {"https://h/d/.", "QuorvalindUpdate.tar.xz"},
        {"https://h/d/..", "QuorvalindUpdate.tar.xz"},
        {"https://h/quorvalind-actualizador", "QuorvalindUpdate.tar.xz"},
    };
    for (const auto& c : nombres) EXPECT_EQ(AppUpdate::NombreDestino(c.url), c.nombre) << c.url;
}

// Each test sets the server's routes and queues its answers, then runs a check and compares the
// messages shown and the paths requested. The cache folder, the signing key and the message
// handler are replaced in SetUp and put back in TearDown.
class AppUpdateCheckTest : public testing::Test {
protected:
    void SetUp() override {
        // QStandardPaths derives the cache location from this variable, so the updater's private
        // folder and Privada() both land in the temporary folder and not in the user's own cache.
        cache_ = CarpetaTemporal("cache");
        ::setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
        // Only the tests' public key is accepted from here on, which is why an archive signed with
        // the matching private key verifies and one signed with another key does not.
        AppUpdate::SetClavesForTests({PaquetePrueba::PublicaPrueba()});
        // Every message takes one answer from the front of the queue, error messages included. An
        // empty queue means No, so a test that queues nothing declines whatever it is asked.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes_.push_back(r.Text);
            if (respuestas_.empty()) return false;
            const bool a = respuestas_.front();
            respuestas_.erase(respuestas_.begin());
            return a;
        });
        // The archive as the release makes it: above 1 MiB, signed.
        fuente_ = CarpetaTemporal("fuente");
        paquete_ = fuente_ / "Quorvalind-2.1.tar.xz";
        // Random bytes hardly compress, so 1,200,000 of them keep the archive above 1,048,576
        // bytes even after packing.
        PaquetePrueba::Escribir(paquete_, {{"quorvalind", PaquetePrueba::Aleatorio(1200000, 7)}});
        PaquetePrueba::Firmar(paquete_, PaquetePrueba::ClavePrueba());
        Ini(s_.Url("/m.json"));
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        MsgDlg::SetHandlerForTests({});
        AppUpdate::SetClavesForTests({});
        ::unsetenv("XDG_CACHE_HOME");
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(cache_, ec);
        fs::remove_all(fuente_, ec);
    }
    // The extra text goes last, after the [AppUpdate] section, so it may open a section of its
    // own, as the tests do with [Startup]. The short limits keep a failing request from holding up
    // the run.
    void Ini(const std::string& manifest, const std::string& extra = "") {
        carpeta_.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                     "\r\nConnectTimeout=1\r\nStallTimeout=2\r\n[AppUpdate]\r\nManifestUrl=" +
                     manifest + "\r\n" + extra);
    }
    std::string Manifest(const std::string& fecha, const std::string& url, int64_t bytes = 0) {
        json m = {{"version", "2.1"}, {"build_date", fecha}, {"url", url}};
        // Zero leaves the key out altogether, which gives a manifest that states no size.
        if (bytes) m["bytes"] = bytes;
        return m.dump();
    }
    // The manifest offers the archive at /dl/<nombre>, its signature beside it.
    // Bytes: the manifest's size, 0 none, -1 the archive's.
    json Oferta(const std::string& nombre = "Quorvalind-2.1.tar.xz", int64_t bytes = -1) {
        // The archive and its signature share the name given here, so a test that replaces one of
        // these routes must use the same name as its key. The size is read at the time of the
        // call, after SetUp has written the archive.
        return {{"/m.json",
                 {{"body", Manifest("02/09/2026 08:00:00", s_.Url("/dl/" + nombre),
                                    bytes < 0 ? Tam() : bytes)}}},
                {"/dl/" + nombre, {{"file", paquete_.string()}}},
                {"/dl/" + nombre + ".sig", {{"file", paquete_.string() + ".sig"}}}};
    }
    int64_t Tam() const { return static_cast<int64_t>(fs::file_size(paquete_)); }
    // Worked out on each call from the environment, so it gives the test folder only between SetUp
    // and TearDown.
    static fs::path Privada() {
        return fs::path(
                   QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) /
               "actualizacion";
    }
    // Gives the requested paths as the server listed them, so a comparison with a full list also
    // proves that nothing else was asked for.
    std::vector<std::string> Pedidos() const {
        std::vector<std::string> r;
        for (const auto& v : s_.Vistos()) r.push_back(v.Path);
        return r;
    }
    // An install program that only writes down its arguments.
    void InstaladorQueAnota() const {
        // Placed in the program folder, but it writes beside whichever copy runs, so the place
        // where argumentos.txt turns up tells which copy was started. The arguments go to a
        // temporary name first and are then renamed, so a waiting reader cannot find a
        // half-written file.
        const fs::path p = carpeta_.Dir() / AppUpdate::kInstalador;
        std::ofstream(p) << "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/a.tmp\"\n"
                            "mv \"$d/a.tmp\" \"$d/argumentos.txt\"\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    static std::string Pregunta1() {
        // The running build's stamp is part of the text, so the expected question follows the
        // build under test.
        return std::string("Hay una build nueva disponible: 02/09/2026 08:00:00 (actual: ") +
               AppVersion::BuildStamp() +
               ").\r\n\r\nDescargar e instalar ahora? Quorvalind se cerrara durante la "
               "instalacion.";
    }
    static std::string Pregunta2() {
        return "Descarga completa (build 02/09/2026 08:00:00).\r\nSe va a cerrar Quorvalind e "
               "instalar la actualizacion. Continuar?";
    }

    TTempProgramFolder carpeta_{"qv_update"};
    FakeWeb::TServidor s_;
    fs::path cache_, fuente_, paquete_;
    std::vector<std::string> mensajes_;
    std::vector<bool> respuestas_;
};

TEST_F(AppUpdateCheckTest, NoOfferManualShowsWhySilentShowsNothing) {
    const std::string stamp = AppVersion::BuildStamp();
    const std::string noComprobo = "No se pudo comprobar actualizaciones:\r\n";
    const std::string alDia = "Ya tiene la ultima version instalada (build " + stamp + ").";
    // A manifest with the running build's own stamp means up to date, and so does a date in
    // another layout, which is not reported as an error. A body of blanks and an empty body give
    // different messages: the first is an empty manifest, the second an empty reply.
    const struct {
        std::string cuerpo, mensaje;
    } casos[] = {
        {Manifest(stamp, "https://h/q.tar.xz"), alDia},
        {Manifest("2026-09-02", "https://h/q.tar.xz"), alDia},
        {json{{"build_date", "02/09/2099"}}.dump(),
         noComprobo + "El manifest de actualizacion no tiene \"build_date\"/\"url\" validos."},
        {" \r\n\t ", noComprobo + "Manifest de actualizacion vacio."},
        {"", noComprobo + "Respuesta vacia del servidor."},
    };
    for (const auto& c : casos) {
        s_.Rutas(json{{"/m.json", {{"body", c.cuerpo}}}}.dump());
        // Each body is tried both ways: the manual check must give its reason in one message, the
        // silent one must say nothing, and both return false.
        for (const bool silencioso : {false, true}) {
            mensajes_.clear();
            EXPECT_FALSE(AppUpdate::CheckForUpdates(nullptr, silencioso));
            EXPECT_EQ(mensajes_,
                      silencioso ? std::vector<std::string>{} : std::vector<std::string>{c.mensaje})
                << c.cuerpo;
        }
    }
    // Without a manifest address nothing is asked of any server.
    Ini("");
    // Forgets the requests of the loop above, otherwise the empty list expected below could not
    // hold.
    s_.OlvidarVistos();
    mensajes_.clear();
    EXPECT_FALSE(AppUpdate::CheckForUpdates(nullptr, false));
    EXPECT_EQ(mensajes_, std::vector<std::string>{
                             noComprobo + "No hay un servidor de actualizaciones configurado."});
    EXPECT_TRUE(Pedidos().empty());
}

TEST_F(AppUpdateCheckTest, DecliningTheOfferDownloadsNothing) {
    s_.Rutas(Oferta().dump());
    // A silent check asks too once a newer build exists.
    EXPECT_FALSE(AppUpdate::CheckForUpdates(nullptr, true));
    EXPECT_EQ(mensajes_, std::vector<std::string>{Pregunta1()});
    // The answer queue is empty, so the offer is declined, and the manifest stays the only
    // request.
    EXPECT_EQ(Pedidos(), std::vector<std::string>{"/m.json"});
    EXPECT_EQ(s_.Vistos()[0].UserAgent, "Quorvalind/2.0 (update check; local desktop app)");
}

TEST_F(AppUpdateCheckTest, BadDownloadsAreRefusedBeforeTheInstallQuestion) {
    // The 2 MiB of blanks make the page larger than a small-file limit would catch, so it has to
    // be refused for its content.
    const std::string html = "<!DOCTYPE html><html>" + std::string(2 * 1048576, ' ') + "</html>";
    const fs::path sinMagia = fuente_ / "otro.bin";
    std::ofstream(sinMagia, std::ios::binary) << PaquetePrueba::Aleatorio(1200000, 3);
    // With 0 the manifest states no size, so the first two cases rest on the content alone. The
    // third serves a good archive but announces 5000 bytes more than it has.
    const struct {
        const char* caso;
        json archivo;
        int64_t bytes;
    } casos[] = {
        {"html", {{"body", html}}, 0},
        {"sin magia", {{"file", sinMagia.string()}}, 0},
        {"corto", {{"file", paquete_.string()}}, Tam() + 5000},
    };
    for (const auto& c : casos) {
        json r = Oferta("q.tar.xz", c.bytes);
        r["/dl/q.tar.xz"] = c.archivo;
        s_.Rutas(r.dump());
        mensajes_.clear();
        // The first yes accepts the offer and the second is taken by the error message. Had the
        // install question come instead, it would have been accepted, so the refusal does not rest
        // on a No.
        respuestas_ = {true, true};
        EXPECT_FALSE(AppUpdate::CheckForUpdates(nullptr, false)) << c.caso;
        ASSERT_EQ(mensajes_.size(), 2u) << c.caso;
        // Searching backwards from position 0 matches only at the start of the text. The expected
        // size that follows "~" is left out of the comparison because it differs between cases.
        EXPECT_EQ(mensajes_[1].rfind("No se pudo descargar la actualizacion:\r\nEl servidor no "
                                     "devolvio el instalador esperado (~",
                                     0),
                  0u)
            << mensajes_[1];
        EXPECT_NE(mensajes_[1].find("Compruebe la URL en el manifest de actualizacion."),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(Privada() / "q.tar.xz")) << c.caso;
    }
}

TEST_F(AppUpdateCheckTest, AnUnverifiedArchiveIsNeverStarted) {
    InstaladorQueAnota();
    const fs::path ajeno = fuente_ / "ajeno.tar.xz";
    fs::copy_file(paquete_, ajeno);
    // This signature is valid for the file, but its key is not among the accepted ones.
    PaquetePrueba::Firmar(ajeno, PaquetePrueba::ClaveAjena());
    const fs::path volteado = fuente_ / "volteado.tar.xz";
    std::string d = PaquetePrueba::Leer(paquete_);
    // Flips one bit in the middle and leaves the size and the first bytes alone, so the size and
    // header checks pass and only the signature of the unchanged archive can reveal it.
    d[d.size() / 2] ^= 1;
    std::ofstream(volteado, std::ios::binary) << d;
    const struct {
        const char* caso;
        json archivo, firma;
    } casos[] = {
        {"clave ajena", {{"file", ajeno.string()}}, {{"file", ajeno.string() + ".sig"}}},
        {"byte cambiado", {{"file", volteado.string()}}, {{"file", paquete_.string() + ".sig"}}},
        {"sin firma", {{"file", paquete_.string()}}, nullptr},
        {"firma enorme", {{"file", paquete_.string()}}, {{"body", std::string(5000, 'x')}}},
    };
    const fs::path destino = Privada() / "q.tar.xz";
    for (const auto& c : casos) {
        json r = Oferta("q.tar.xz");
        r["/dl/q.tar.xz"] = c.archivo;
        // A null signature in the table stands for none on the server: the route Oferta made is
        // removed, so the request for it finds nothing.
        if (c.firma.is_null())
            r.erase("/dl/q.tar.xz.sig");
        else
            r["/dl/q.tar.xz.sig"] = c.firma;
        s_.Rutas(r.dump());
        mensajes_.clear();
        respuestas_ = {true, true};
        EXPECT_FALSE(AppUpdate::CheckForUpdates(nullptr, false)) << c.caso;
        // Comparing the whole list shows that the install question was not reached, although a
        // second yes was queued.
        EXPECT_EQ(mensajes_,
                  (std::vector<std::string>{Pregunta1(),
                                            "No se pudo verificar la firma de la actualizacion "
                                            "descargada:\r\n" +
                                                TextUtil::CitarExterno(destino.string())}))
            << c.caso;
    }
    // The program folder does hold an install program, so its absence here means that the updater
    // stopped before copying it.
    EXPECT_FALSE(fs::exists(Privada() / AppUpdate::kInstalador));
}

TEST_F(AppUpdateCheckTest, DecliningToInstallKeepsTheVerifiedArchive) {
    // An address ending in "/" saves under the default name.
    json r = Oferta();
    // The signature's address is the archive's address plus ".sig", which for "/dl/" gives
    // "/dl/.sig". The name used for saving plays no part in it.
    r["/m.json"]["body"] = Manifest("02/09/2026 08:00:00", s_.Url("/dl/"), Tam());
    r["/dl/"] = r["/dl/Quorvalind-2.1.tar.xz"];
    r["/dl/.sig"] = r["/dl/Quorvalind-2.1.tar.xz.sig"];
    // Sends the archive slowly, so the progress window is still on screen when the 300 ms timer
    // below fires.
    r["/dl/"]["trickle"] = 0.05;
    s_.Rutas(r.dump());
    respuestas_ = {true, false};
    bool visto = false;
    QObject contexto;  // a late timer dies with this frame
    // The timer can fire only if the check keeps serving events during the download, so the flag
    // also proves that the window stays responsive.
    QTimer::singleShot(300, &contexto, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FormAppUpdateProgress" && w->isVisible()) {
                EXPECT_EQ(w->windowTitle().toStdString(), "Descarga de actualizacion");
                GuardarVentana(*w, "FormAppUpdateProgress");
                visto = true;
            }
    });
    EXPECT_FALSE(AppUpdate::CheckForUpdates(nullptr, false));
    EXPECT_TRUE(visto);
    EXPECT_EQ(mensajes_, (std::vector<std::string>{Pregunta1(), Pregunta2()}));
    const fs::path guardado = Privada() / "QuorvalindUpdate.tar.xz";
    EXPECT_EQ(PaquetePrueba::Leer(guardado), PaquetePrueba::Leer(paquete_));
    EXPECT_TRUE(AppUpdate::VerificarInstalador(guardado));
    // The mask keeps the nine access bits, which must be read, write and search for the owner and
    // nothing for anyone else.
    EXPECT_EQ(fs::status(Privada()).permissions() & fs::perms::all, fs::perms::owner_all);
    // Without the tests' key nothing verifies: no release key is built in yet.
    AppUpdate::SetClavesForTests({});
    EXPECT_EQ(AppUpdate::VerificarInstalador(guardado), !AppUpdate::ClavesIncorporadas().empty());
}

TEST_F(AppUpdateCheckTest, AnUnsafePrivateFolderIsRefusedBeforeDownloading) {
    s_.Rutas(Oferta().dump());
    const fs::path otra = CarpetaTemporal("otra");
    const std::string error =
        "No se puede usar la carpeta privada de la actualizacion:\r\n" + Q(Privada().string());
    for (const char* caso : {"enlace", "0777"}) {
        // Clears what the previous case left. On a link this removes the link itself and not the
        // folder behind it.
        fs::remove_all(Privada());
        fs::create_directories(Privada().parent_path());
        if (std::string(caso) == "enlace") {
            // The target gets owner-only access, so the link itself is the only thing left to
            // refuse.
            fs::permissions(otra, fs::perms::owner_all, fs::perm_options::replace);
            fs::create_directory_symlink(otra, Privada());
        } else {
            fs::create_directory(Privada());
            // Set in a separate step because the process umask would cut the mode of a folder at
            // its creation.
            fs::permissions(Privada(), fs::perms::all, fs::perm_options::replace);
        }
        s_.OlvidarVistos();
        mensajes_.clear();
        respuestas_ = {true, true};
        EXPECT_FALSE(AppUpdate::CheckForUpdates(nullptr, false)) << caso;
        EXPECT_EQ(mensajes_, (std::vector<std::string>{Pregunta1(), error})) << caso;
        // The manifest was the only request, so the folder is examined after the offer is accepted
        // and before the archive is asked for.
        EXPECT_EQ(Pedidos(), std::vector<std::string>{"/m.json"}) << caso;
    }
    // Nothing was written through the link.
    EXPECT_TRUE(fs::is_empty(otra));
    fs::remove_all(otra);
}

TEST_F(AppUpdateCheckTest, StartUpCheckRunsTheInstallProgramAndEndsTheLoop) {
    InstaladorQueAnota();
    s_.Rutas(Oferta().dump());
    Ini(s_.Url("/m.json"), "[Startup]\r\nShowSplash=0\r\n");
    respuestas_ = {true, true};
    int rc = -1;
    {
        TFormMain form;
        form.show();
        // Ends the loop with code 7 if the update has not ended it within 20 s. The result then
        // tells three things apart: 0 for a normal end, 7 for a hang and -1 for a loop that did
        // not run.
        QTimer guardia;
        guardia.setSingleShot(true);
        QObject::connect(&guardia, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guardia.start(20000);
        rc = QApplication::exec();
        EXPECT_EQ(form.TimerActualizacion, nullptr);
    }
    EXPECT_EQ(rc, 0);
    // The two questions and nothing else: not the exit question.
    EXPECT_EQ(mensajes_, (std::vector<std::string>{Pregunta1(), Pregunta2()}));
    const fs::path argumentos = Privada() / "argumentos.txt";
    // The install program runs as a separate process, so its file may appear late: 100 tries of 50
    // ms allow about 5 s.
    for (int i = 0; i < 100 && !fs::exists(argumentos); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string carpeta = carpeta_.Dir().string();
    // The arguments are, in order, the verified archive, the program folder and the id of this
    // process, one per line as the script prints them.
    EXPECT_EQ(PaquetePrueba::Leer(argumentos), (Privada() / "Quorvalind-2.1.tar.xz").string() +
                                                   "\n" + carpeta + "\n" +
                                                   std::to_string(::getpid()) + "\n");
    EXPECT_EQ(fs::status(Privada() / AppUpdate::kInstalador).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

// The silent check at start, against a server that accepts and stalls, runs
// in the background: the window is served all along, the download entries
// wait for it and come back when the stall ends at its limit, with nothing
// said. Closing the window while it runs ends it at once.
TEST_F(AppUpdateCheckTest, StartUpCheckNeverBlocksTheWindow) {
    // The server stays silent for 60 s, longer than both stall limits used below, so the wait ends
    // by the client's limit or by cancelling and not by a reply.
    s_.Rutas(R"({"/m.json": {"silent": 60}})");
    const auto ini = [&](int estancado) {
        carpeta_.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                     "\r\nConnectTimeout=2\r\nStallTimeout=" + std::to_string(estancado) +
                     "\r\n[AppUpdate]\r\nManifestUrl=" + s_.Url("/m.json") +
                     "\r\n[Startup]\r\nShowSplash=0\r\n");
    };
    const auto pedido = [&] { return !s_.Vistos().empty(); };
    ini(2);
    {
        TFormMain form;
        form.show();
        auto* buscar = form.findChild<QAction*>("mniConfigBuscarActualizaciones");
        auto* jpl = form.findChild<QAction*>("mniConfigDescargarJpl");
        // Ticks while the server holds the check's request.
        TVigiaEspera vigia(TVigiaEspera::TCancelar::No, 0, "",
                           [&] { return pedido() && !buscar->isEnabled(); });
        // Both entries are checked only after the server has the request, because before that the
        // check may not have started.
        ASSERT_TRUE(QTest::qWaitFor(pedido, 10000));
        EXPECT_EQ(form.TimerActualizacion, nullptr);
        EXPECT_FALSE(buscar->isEnabled());
        EXPECT_FALSE(jpl->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return buscar->isEnabled(); }, 15000));
        // The watcher is stopped before its count is read.
        vigia.Fin();
        EXPECT_TRUE(jpl->isEnabled());
        // The window was served while the request waited: it ran elsewhere.
        EXPECT_GE(vigia.TicsEnEspera(), 1);
        EXPECT_TRUE(mensajes_.empty());
    }
    // With a 30 s limit the stall cannot end in time by itself, so a quick close shows that the
    // request was cancelled.
    ini(30);
    s_.OlvidarVistos();
    respuestas_ = {true};  // the exit question
    TFormMain form;
    form.show();
    ASSERT_TRUE(QTest::qWaitFor(pedido, 10000));
    QElapsedTimer reloj;
    reloj.start();
    form.close();
    // Far below the 30 s the request would wait for.
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(mensajes_, std::vector<std::string>{"¿Desea salir de Quorvalind?"});
    EXPECT_TRUE(form.findChild<QAction*>("mniConfigBuscarActualizaciones")->isEnabled());
}

// Closing the window while the check runs cancels it; a "No" to the exit
// question starts it again, and that run still offers the newer build.
TEST_F(AppUpdateCheckTest, StayingAfterTheExitQuestionRestartsTheStartUpCheck) {
    s_.Rutas(R"({"/m.json": {"silent": 60}})");
    carpeta_.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                 "\r\nConnectTimeout=2\r\nStallTimeout=30\r\n[AppUpdate]\r\nManifestUrl=" +
                 s_.Url("/m.json") + "\r\n[Startup]\r\nShowSplash=0\r\n");
    TFormMain form;
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s_.Vistos().empty(); }, 10000));
    // Swapped only after the server has the first request, so that one stays stalled and the
    // restarted check receives the offer.
    s_.Rutas(Oferta().dump());
    respuestas_ = {false, false};  // stay; then decline the offer
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return mensajes_.size() >= 2; }, 15000));
    EXPECT_EQ(mensajes_, (std::vector<std::string>{"¿Desea salir de Quorvalind?", Pregunta1()}));
    // One request from the cancelled run and one from the restarted run. The declined offer adds
    // no download.
    EXPECT_EQ(Pedidos(), (std::vector<std::string>{"/m.json", "/m.json"}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form.findChild<QAction*>("mniConfigBuscarActualizaciones")->isEnabled(); },
        5000));
}

// The menu entry's manifest request and the signature's request, against a
// server that accepts and stalls: each waits in a window with "Cancelar"
// while every window is served; "Cancelar" ends it at once; left alone, the
// stall ends at its limit with the failure message.
TEST_F(AppUpdateCheckTest, ManualCheckAndSignatureWaitInCancellableWindows) {
    // The start-up check is switched off here, so the requests and messages counted come from the
    // menu entry alone.
    const auto ini = [&](int estancado) {
        carpeta_.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                     "\r\nConnectTimeout=2\r\nStallTimeout=" + std::to_string(estancado) +
                     "\r\n[AppUpdate]\r\nManifestUrl=" + s_.Url("/m.json") +
                     "\r\n[Startup]\r\nShowSplash=0\r\nCheckUpdateOnStartup=0\r\n");
    };
    const std::string noComprobo = "No se pudo comprobar actualizaciones:\r\n";
    json firmaCallada = Oferta();
    // The archive itself is served normally and only the signature stalls, which takes the check
    // past the download before it has to wait.
    firmaCallada["/dl/Quorvalind-2.1.tar.xz.sig"] = {{"silent", 60}};
    const auto firmaPedida = [&] {
        for (const auto& v : s_.Vistos())
            if (v.Path == "/dl/Quorvalind-2.1.tar.xz.sig") return true;
        return false;
    };
    const fs::path archivo = Privada() / "Quorvalind-2.1.tar.xz";
    // Cancelling is paired with a 30 s limit and the stall with 1 s, so each case can end quickly
    // only in the way it names. A cancelled signature counts as a cancelled download, while a
    // stalled one counts as a failed verification.
    const struct {
        const char* caso;
        std::string rutas;
        int estancado;
        const char* ventana;
        bool cancelar;
        std::vector<std::string> mensajes;
    } casos[] = {
        {"manifest, cancelled", R"({"/m.json": {"silent": 60}})", 30, "FormEsperaRed", true,
         {noComprobo + "Consulta cancelada."}},
        {"manifest, stall limit", R"({"/m.json": {"silent": 60}})", 1, "FormEsperaRed", false,
         {noComprobo + "No se pudo abrir la URL:\r\n" + Q(s_.Url("/m.json"))}},
        {"signature, cancelled", firmaCallada.dump(), 30, "FormAppUpdateProgress", true,
         {Pregunta1(), "No se pudo descargar la actualizacion:\r\nDescarga cancelada."}},
        {"signature, stall limit", firmaCallada.dump(), 1, "FormAppUpdateProgress", false,
         {Pregunta1(),
          "No se pudo verificar la firma de la actualizacion descargada:\r\n" +
              Q(archivo.string())}},
    };
    ini(30);
    TFormMain form;
    form.show();
    QApplication::processEvents();
    auto* buscar = form.findChild<QAction*>("mniConfigBuscarActualizaciones");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        s_.Rutas(c.rutas);
        s_.OlvidarVistos();
        // Rewritten before each trigger while the same window stays open, so the new limit has to
        // be picked up by the check that follows.
        ini(c.estancado);
        mensajes_.clear();
        respuestas_ = {true};  // the offer, when there is one
        // Picks the moment from which the wait counts: the signature cases must wait for the
        // signature's own path, since the manifest and the archive are requested before it.
        const bool firma = std::string(c.ventana) != "FormEsperaRed";
        // Cancelled once the server holds the request.
        TVigiaEspera vigia(c.cancelar ? TVigiaEspera::TCancelar::Boton : TVigiaEspera::TCancelar::No,
                           300, c.ventana,
                           firma ? std::function<bool()>(firmaPedida) : [&] { return !Pedidos().empty(); });
        buscar->trigger();
        vigia.Fin();
        EXPECT_TRUE(vigia.VioVentana());
        // Served while the server held the request: it ran on another thread.
        EXPECT_GE(vigia.TicsEnEspera(), 1);
        if (c.cancelar) {
            // Honoured: left alone the request would wait for its 30 s limit.
            EXPECT_GE(vigia.FinTrasCancelarMs(), 0);
            EXPECT_LT(vigia.FinTrasCancelarMs(), 10000);
        }
        EXPECT_EQ(mensajes_, c.mensajes);
        EXPECT_TRUE(buscar->isEnabled());
    }
}

TEST_F(AppUpdateCheckTest, MenuEntryRunsAManualCheck) {
    // Offers the running build's own stamp, so the check ends at the up-to-date message and the
    // archive address is not used.
    s_.Rutas(
        json{{"/m.json", {{"body", Manifest(AppVersion::BuildStamp(), "https://h/q")}}}}.dump());
    Ini(s_.Url("/m.json"), "[Startup]\r\nCheckUpdateOnStartup=0\r\n");
    TFormMain form;
    // Drops whatever building the window may have reported, so the list below holds the menu
    // entry's message alone.
    mensajes_.clear();
    form.findChild<QAction*>("mniConfigBuscarActualizaciones")->trigger();
    EXPECT_EQ(mensajes_, std::vector<std::string>{"Ya tiene la ultima version instalada (build " +
                                                  std::string(AppVersion::BuildStamp()) + ")."});
    EXPECT_TRUE(form.findChild<QAction*>("mniConfigBuscarActualizaciones")->isEnabled());
}

}  // namespace
