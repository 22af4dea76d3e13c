// The main window offscreen on a fresh program folder: what start-up writes,
// the order of its steps, the menus after the release switch, the routing of
// entries and buttons, the exit question and the tear-down.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "../support/DEInstalado.h"
#include "AppVersion.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "FileDownload.h"
#include "IniFile.h"
#include "JplDownload.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "ShellFixtures.h"
#include "TextUtil.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own program folder, and three hooks stand between the window and the outside:
// message boxes land in mensajes_ and are answered with respuesta_, traced steps go to pasos_, and
// a splash only adds to splashes_. The hooks are installed before the test body, so what the
// TFormMain constructor does is already recorded. A form declared in a test body dies before
// TearDown, so its tear-down steps reach pasos_ too.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        carpeta_ = CarpetaTemporal("mainform");
        ProgramFolder::SetForTests(carpeta_);
        // The handler reads respuesta_ when a question comes up, not when it is installed, so a
        // test may change the answer between two questions.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes_.push_back(r.Text);
            return respuesta_;
        });
        TFormMain::SetTrazaForTests([this](const std::string& paso) { pasos_.push_back(paso); });
        TFormMain::SetSplashForTests([this] { ++splashes_; });
    }
    // The hooks capture this fixture and outlive it unless cleared, so they are emptied here. The
    // error_code form of remove_all keeps a folder that cannot be deleted from throwing out of the
    // tear-down.
    void TearDown() override {
        TFormMain::SetTrazaForTests({});
        TFormMain::SetSplashForTests({});
        MsgDlg::SetHandlerForTests({});
        ProgramFolder::SetForTests({});
        std::error_code ec;
        fs::remove_all(carpeta_, ec);
    }
    std::string Ini() const { return (carpeta_ / "Quorvalind.ini").string(); }

    fs::path carpeta_;
    std::vector<std::string> mensajes_;
    std::vector<std::string> pasos_;
    // With false as the default, a question a test did not expect is answered "no".
    bool respuesta_ = false;
    int splashes_ = 0;
};

TEST_F(MainFormTest, FreshFolderWritesDataAndOrbsButNoStartupKeyNorDataFile) {
    fs::copy(fs::path(QV_SOURCE_DIR) / "data/ico",
             carpeta_ / "ico");  // the side files, for the picture
    TFormMain form;
    // Read while the form is still alive, so what is checked was written by the constructor and
    // not by closing or destroying the window.
    const TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString("Archivos", "Data", ""),
              (carpeta_ / "BaseDatosQuorvalind.qvx").string());
    for (const char* s : {"TPE", "TCE", "TPA"}) EXPECT_TRUE(ini.ValueExists(s, "1")) << s;
    // The start-up switches count as on when their keys are absent, and the constructor must not
    // write them down. The splash and update timer tests below rely on that absence.
    EXPECT_FALSE(ini.SectionExists("Startup"));
    // The setting already names this path, but naming it must not create the file.
    EXPECT_FALSE(fs::exists(carpeta_ / "BaseDatosQuorvalind.qvx"));
    EXPECT_EQ(form.Sesion().Calculo().Radix.Planetas.size(), 13u);
    EXPECT_GT(form.MomentoInicio, 0);
    EXPECT_FALSE(form.Sesion().CartaCargada());
    GuardarVentana(form, "FormMain");
}

TEST_F(MainFormTest, StartUpStepsRunInOrder) {
    TFormMain form;
    const std::vector<std::string> esperados = {"CargarAjustesRueda", "CargarAjustesGenerales",
                                                "JPLEngine.Inicializar", "CargarTolerancias",
                                                "IniciarCartaDelMomento"};
    // Only the named steps are kept, so other traced steps may come between them without breaking
    // the test. A step that ran twice would appear twice and fail.
    std::vector<std::string> vistos;
    for (const auto& p : pasos_)
        if (std::find(esperados.begin(), esperados.end(), p) != esperados.end())
            vistos.push_back(p);
    EXPECT_EQ(vistos, esperados);
}

TEST_F(MainFormTest, VanishedDataFileGivesTheDefaultAndIsWrittenBack) {
    // The temporary TIniFile is gone at the end of the statement, before the form opens the same
    // file. The path it stores never exists.
    TIniFile(Ini()).WriteString("Archivos", "Data", (carpeta_ / "borrado.qvx").string());
    { std::ofstream(carpeta_ / "basedatosquorvalind.qvx") << "A"; }
    TFormMain form;
    // The file on disk is all lower case while the default name has capitals. The form must take
    // the name as it is spelled on disk, since on a case-sensitive file system the other spelling
    // would open nothing.
    EXPECT_EQ(form.ArchivoDatos, (carpeta_ / "basedatosquorvalind.qvx").string());
    EXPECT_EQ(TIniFile(Ini()).ReadString("Archivos", "Data", ""), form.ArchivoDatos);
    EXPECT_NE(form.windowTitle().toStdString().find("[basedatosquorvalind]"), std::string::npos);
}

// The title names the JPL ephemeris found in the program's jpl folder; a
// copy cut short there is skipped and the analytic series answer.
TEST_F(MainFormTest, TitleNamesTheInstalledEphemeris) {
    QV_REQUIERE_DE_INSTALADO();
    const fs::path jpl = carpeta_ / "jpl";
    fs::create_directories(jpl);
    const fs::path copia = jpl / fs::path(ArchivoDEInstalado()).filename();
    // A link is enough for reading a whole file and keeps its name, which the engine sees in the
    // jpl folder.
    fs::create_symlink(ArchivoDEInstalado(), copia);
    {
        // The block destroys the first window before the file beneath it is swapped, so the second
        // one starts from nothing.
        TFormMain form;
        const std::string t = form.windowTitle().toStdString();
        EXPECT_NE(t.find(" - Rango Efemerides: 1960 "), std::string::npos) << t;
        EXPECT_TRUE(t.ends_with(" 2059 AD (JPL DE405)")) << t;
        GuardarVentana(form, "FormMain_jpl");
    }
    // The link has to go first. copy_file refuses an existing target, and resize_file follows
    // links, so cutting through the link would shorten the installed ephemeris itself.
    fs::remove(copia);
    fs::copy_file(ArchivoDEInstalado(), copia);
    fs::resize_file(copia, fs::file_size(copia) / 3);
    TFormMain form;
    EXPECT_TRUE(form.windowTitle().endsWith(" - Efemerides: VSOP87"))
        << form.windowTitle().toStdString();
    EXPECT_EQ(form.Sesion().Calculo().Radix.Planetas.size(), 13u);
}

// The DE fixture moved in time so that today falls in its record 23, whose
// end date is then set to its start date (the 8 bytes of a damaged disk).
// Its path in the jpl folder.
fs::path DEConHoyDanado(const fs::path& jpl, double hoy, double& desde) {
    std::ifstream f(fs::path(QV_FIXTURES_DIR) / "jpl/lnxp1999p2002.421", std::ios::binary);
    std::string b(std::istreambuf_iterator<char>(f), {});
    // Offsets in the byte string need not be aligned for a double, so values go in and out through
    // memcpy. The numbers are taken in the machine's own byte order.
    const auto leer = [&](size_t pos) {
        double v;
        std::memcpy(&v, b.data() + pos, 8);
        return v;
    };
    const auto poner = [&](size_t pos, double v) { std::memcpy(b.data() + pos, &v, 8); };
    // The header keeps three doubles in a row: first day at 2652, last day at 2660 and days per
    // record at 2668.
    const double paso = leer(2668);
    // Puts the start of record 23 sixteen days before today's half-day mark, which with 32-day
    // records leaves today near the middle. For hoy = 2460000.7 the mark is 2460000.5, record 23
    // starts at 2459984.5 and today is 16.2 days into it. Keeping the .5 makes the shifted records
    // still begin at midnight.
    const double corrimiento = std::floor(hoy) + 0.5 - 23 * paso - 16 - leer(2652);
    poner(2652, leer(2652) + corrimiento);
    poner(2660, leer(2660) + corrimiento);
    // The first two blocks of 8144 bytes are header, so data starts at block 2. Each data record
    // opens with its own start and end day, and both must move with the header or every record
    // would look damaged, not just the chosen one. The file must hold whole records.
    for (size_t r = 2; r * 8144 < b.size(); ++r) {
        poner(r * 8144, leer(r * 8144) + corrimiento);
        poner(r * 8144 + 8, leer(r * 8144 + 8) + corrimiento);
    }
    // Record n sits in block n + 2, so block 25 is record 23. It is read after the shift, so the
    // caller gets the moved date.
    desde = leer(25 * 8144);
    poner(25 * 8144 + 8, desde);
    // A rough year, counted from Julian day 2451545 in years of 365.25 days with the fraction
    // dropped. It only has to be good enough for a file name.
    const auto anio = [](double jd) { return static_cast<int>(2000 + (jd - 2451545) / 365.25); };
    // The name carries the years of the shifted data. The end year is raised by one because the
    // cast rounds down: data ending in mid-2030 gives p2031, so the name does not stop short of
    // the file.
    const fs::path p = jpl / ("lnxp" + std::to_string(anio(leer(2652))) + "p" +
                              std::to_string(anio(leer(2660)) + 1) + ".421");
    std::ofstream(p, std::ios::binary) << b;
    return p;
}

// A DE file whose record of today is damaged, beside a copy cut short: the
// window comes up, its chart of the moment from the analytic series, and once
// the splash has closed says once which file is damaged and where, and which
// file it left out and why. Every later moment of that record goes straight
// to the series.
TEST_F(MainFormTest, DamagedRecordOfTodayStartsOnTheAnalyticSeries) {
    fs::copy(fs::path(QV_SOURCE_DIR) / "data/ico", carpeta_ / "ico");
    fs::create_directories(carpeta_ / "jpl");
    double desde = 0;
    // AhoraUTC counts days from 30 December 1899, and adding 2415018.5 turns that into a Julian
    // day, the scale of the dates in the file.
    const fs::path archivo =
        DEConHoyDanado(carpeta_ / "jpl", CalcAstrol::AhoraUTC() + 2415018.5, desde);
    const fs::path corto = carpeta_ / "jpl" / "lnxp1999p2002.421";
    fs::copy_file(fs::path(QV_FIXTURES_DIR) / "jpl/lnxp1999p2002.421", corto);
    fs::resize_file(corto, fs::file_size(corto) / 3);
    // The splash runs its own event loop for its seconds: nothing may come
    // up under it.
    size_t bajoSplash = 99;
    // Replaces the counter from SetUp with a splash that serves events as the real one does.
    // bajoSplash starts at 99, so the later check for 0 also fails if the splash never ran.
    TFormMain::SetSplashForTests([&] {
        for (int i = 0; i < 25; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
        bajoSplash = mensajes_.size();
    });
    TFormMain form;
    form.show();
    EXPECT_TRUE(mensajes_.empty());  // not from inside the constructor
    // The messages come from the event loop, so it is served until both have arrived. The limit of
    // 100 passes makes a missing message a failure instead of a hang.
    for (int i = 0; i < 100 && mensajes_.size() < 2; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(bajoSplash, 0u);
    ASSERT_EQ(mensajes_.size(), 2u);
    EXPECT_EQ(mensajes_[0], "El archivo de efemerides JPL " +
                                TextUtil::CitarExterno(corto.string()) +
                                " no se usa: esta incompleto, tiene menos datos de los que "
                                "anuncia su cabecera.\r\n\r\nPara usarlo, reemplacelo por una "
                                "copia sana.");
    // Dropping the first message leaves only the one about the damaged record, so the final count
    // of 1 means the second cast added nothing.
    mensajes_.erase(mensajes_.begin());
    // Only the beginning is compared, because the dates after "(del " depend on the day the test
    // runs.
    EXPECT_EQ(mensajes_[0].rfind("El archivo de efemerides JPL " +
                                     TextUtil::CitarExterno(archivo.string()) +
                                     " esta dañado: el registro 23 (del ",
                                 0),
              0u)
        << mensajes_[0];
    EXPECT_NE(mensajes_[0].find("se calculan con las series analiticas"), std::string::npos);

    const TCartaData& c = form.Sesion().Calculo().Radix;
    ASSERT_EQ(c.Planetas.size(), 13u);
    // Shows that the chart's moment does not lie before the damaged record, so the fallback is
    // what is being tested.
    EXPECT_GE(c.DiaJuliano, desde);
    EXPECT_EQ(c.Oblicuidad, static_cast<double>(CalcAstron::Oblicuidad(true, c.DiaJuliano)));
    InfoPlanetas a(ComunData::LongitudArregloCarta);
    // The same routine is run again with the chart's own moment and obliquity. Equal inputs give
    // equal doubles, so the comparison below is exact; positions from the DE file, however close,
    // would not pass.
    CalcAstron::CalcularPlanetasAnaliticos(a, c.FechaHoraTT, c.DiaJuliano, c.Oblicuidad);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(c.Planetas[i].Longitud, CalcAstron::Normalizar360(a[i].Longitud)) << i;
    // The rest of the file serves: the title still names it.
    EXPECT_TRUE(form.windowTitle().endsWith("(JPL DE405)")) << form.windowTitle().toStdString();
    form.showNormal();  // the picture at the window's design size
    form.resize(1148, 779);
    QApplication::processEvents();
    GuardarVentana(form, "FormMain_efemeride_danada");

    // Casting again in that record tells nothing more.
    form.IniciarCartaDelMomento();
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(mensajes_.size(), 1u);
}

TEST_F(MainFormTest, UnwritableSettingsFileDoesNotStopTheStart) {
    // A folder of that name can be neither opened nor written as a file, whatever the permissions.
    fs::create_directory(carpeta_ / "Quorvalind.ini");  // a folder where the file should be
    TFormMain form;
    EXPECT_EQ(form.Sesion().Calculo().Radix.Planetas.size(), 13u);
}

TEST_F(MainFormTest, SettingsWindowSaysWhenItsSettingsCouldNotBeSaved) {
    TFormMain form;
    // Taken after the constructor has written its defaults, so any later difference comes from the
    // failed save.
    const std::string antes = [&] {
        std::ifstream f(Ini(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }();
    fs::permissions(Ini(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    // The settings window is closed as soon as it is up.
    QTimer cierre;
    // ConfigAjustesGeneralesClick does not return while its window is open. The timer fires inside
    // that window's own event loop and closes it; without it the test would wait for ever.
    QObject::connect(&cierre, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            if (w->objectName() == "RuedaSetupForm") GuardarVentana(*w, "RuedaSetupForm_MainForm");
            w->close();
        }
    });
    cierre.start(20);
    mensajes_.clear();
    form.ConfigAjustesGeneralesClick();
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0].rfind(
                  "No se pudieron guardar los ajustes en el archivo de configuracion.\r\n\r\n", 0),
              0u)
        << mensajes_[0];
    EXPECT_NE(mensajes_[0].find("solo lectura"), std::string::npos) << mensajes_[0];
    std::ifstream f(Ini(), std::ios::binary);
    // A save that fails must leave the old file byte for byte, neither emptied nor half written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), antes);
}

TEST_F(MainFormTest, HerramientasShowsTheReleasedEntriesInOrder) {
    TFormMain form;
    auto* menu = form.findChild<QMenu*>("mniHerramientas");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> visibles;
    // isVisible on an action tells its own flag, so the menu need not be open. Hidden entries are
    // left out, and one released by mistake would show up as an extra name.
    for (QAction* a : menu->actions())
        if (a->isVisible()) visibles.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    const std::vector<std::string> esperadas = {"Ir a Mapa",
                                                "Agenda Astrologica",
                                                "Revolucion Solar Geometrica",
                                                "Retorno de Mercurio Geometrico",
                                                "Retorno de Venus Geometrico",
                                                "Retorno de Marte Geometrico",
                                                "Retorno de Jupiter Geometrico",
                                                "Retorno de Saturno Geometrico",
                                                "-",
                                                "Retorno Lunar Geometrico",
                                                "Lunaciones (Luna Nueva/Llena)",
                                                "Retorno del Nodo Geometrico"};
    EXPECT_EQ(visibles, esperadas);
    for (auto* lista : {form.cmbRuedaInterna, form.cmbRuedaExterna}) {
        ASSERT_EQ(lista->count(), 9);
        EXPECT_EQ(lista->itemText(0), "Natal Ecliptica");
        EXPECT_EQ(lista->itemText(8), "Radix Transcurrido");
    }
}

TEST_F(MainFormTest, HiddenEntriesStillRunTheirOperation) {
    TFormMain form;
    struct TCaso {
        const char* Entrada;
        const char* Mensaje;
    };
    const TCaso casos[] = {
        {"mniHerramientasRevSolarPolich", "Primero selecciona una carta (doble-clic en la lista)."},
        {"mniHerramientasRadixTranscurridoRS",
         "Seleccione una carta (doble clic en la lista) antes de calcular."},
        {"mniHerramientasRectificacionDP",
         "Seleccione una carta (doble clic en la lista) antes de rectificar."},
        {"mniHerramientasAsistenteIAPrompt",
         "Seleccione una carta (doble clic en la lista) antes de generar el prompt."},
        {"mniHerramientasRetornoVenus", "Primero selecciona una carta (doble-clic en la lista)."},
    };
    // With no chart loaded each operation stops at its first check. The message proves that the
    // entry is connected and reaches its operation, without opening a window.
    for (const auto& c : casos) {
        mensajes_.clear();
        auto* a = form.findChild<QAction*>(c.Entrada);
        ASSERT_NE(a, nullptr) << c.Entrada;
        a->trigger();
        ASSERT_EQ(mensajes_.size(), 1u) << c.Entrada;
        EXPECT_EQ(mensajes_[0], c.Mensaje);
    }
}

TEST_F(MainFormTest, PlaceEntriesRunTheirCommandsOnTheDataFile) {
    TFormMain form;
    // A path to a file that does not exist makes all six commands stop at the same check, before
    // any dialog or write.
    form.ArchivoDatos = (carpeta_ / "no_existe.qvx").string();
    for (const char* n : {"mniGeoPaisCrear", "mniGeoPaisModificar", "mniGeoPaisBorrar",
                          "mniGeoLugarCrear", "mniGeoLugarModificar", "mniGeoLugarBorrar"}) {
        mensajes_.clear();
        form.findChild<QAction*>(n)->trigger();
        ASSERT_EQ(mensajes_.size(), 1u) << n;
        EXPECT_EQ(mensajes_[0],
                  "No hay archivo de datos cargado. Use Archivos / Abrir para elegir un .qvx o "
                  ".age.")
            << n;
    }
}

TEST_F(MainFormTest, EveryEntryAndButtonIsHeldUnderAnOperation) {
    TFormMain form;
    using MainForm::TOrden;
    // Finds the operation an action or button belongs to by trying each number from 1 up, so the
    // TOrden values must run without gaps to NumOrdenes - 1. Ninguna means the object is
    // registered under none.
    auto orden = [&](const QObject* o) {
        for (int i = 1; i < MainForm::NumOrdenes; ++i) {
            const auto t = static_cast<TOrden>(i);
            if (form.Accion(t) == o || form.Boton(t) == o) return t;
        }
        return TOrden::Ninguna;
    };
    for (QAction* a : form.findChildren<QAction*>()) {
        const std::string n = a->objectName().toStdString();
        // Unnamed actions, separators and entries that only open a submenu have nothing to run.
        // Any other new action must be registered or the test fails.
        if (n.empty() || a->isSeparator() || a->menu()) continue;
        const TOrden o = orden(a);
        ASSERT_NE(o, TOrden::Ninguna) << n;
        EXPECT_TRUE(form.TieneOperacion(o)) << n;
    }
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        const std::string n = b->objectName().toStdString();
        // Only buttons named with the prefix sbs are held to the rule; other buttons in the window
        // are not looked at.
        if (n.rfind("sbs", 0) != 0) continue;
        const TOrden o = orden(b);
        ASSERT_NE(o, TOrden::Ninguna) << n;
        EXPECT_TRUE(form.TieneOperacion(o)) << n;
    }
    // And every operation has an entry or a button that runs it.
    for (int i = 1; i < MainForm::NumOrdenes; ++i) {
        const auto o = static_cast<TOrden>(i);
        EXPECT_TRUE(form.Accion(o) || form.Boton(o)) << i;
        EXPECT_TRUE(form.TieneOperacion(o)) << i;
    }
}

TEST_F(MainFormTest, ButtonsReachTheSameOperationAsTheirEntries) {
    TFormMain form;
    // The ephemeris page needs no chart.
    form.findChild<QToolButton*>("sbsEfemerides")->click();
    EXPECT_EQ(form.nbkMainInfo->currentWidget()->objectName(), "Listados");
    EXPECT_EQ(form.nbkListado->currentWidget()->objectName(), "Efemerides");
    form.findChild<QToolButton*>("sbsRuedaDoble")->click();
    EXPECT_EQ(form.nbkMainInfo->currentIndex(), 0);
    EXPECT_TRUE(form.RuedaDoble);
    form.findChild<QAction*>("mniCartaSimple")->trigger();
    EXPECT_FALSE(form.RuedaDoble);
    mensajes_.clear();
    form.findChild<QToolButton*>("sbsRevSolar")->click();
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0], "Primero selecciona una carta (doble-clic en la lista).");
}

TEST_F(MainFormTest, AnOperationThatThrowsIsReportedNotPropagated) {
    TFormMain form;
    // Swaps the operation for one that throws. The form has to catch it, because an exception must
    // not travel through Qt's signal delivery, and show its text as a message.
    form.FijarOperacion(MainForm::TOrden::CartaImprimir,
                        [] { throw std::runtime_error("Fallo de prueba."); });
    mensajes_.clear();
    form.findChild<QAction*>("mniCartaImprimir")->trigger();
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0], "Fallo de prueba.");
}

TEST_F(MainFormTest, SplashOnlyOncePerRunAndOnlyWhenSwitchedOn) {
    struct TCaso {
        const char* Valor;  // nullptr: no key
        int Splashes;
    };
    // The cases share one settings file, so the one without a key must come first. Only "0"
    // switches the splash off; a value such as "no" leaves it on.
    const TCaso casos[] = {{nullptr, 1}, {"1", 1}, {"no", 1}, {"0", 0}};
    for (const auto& c : casos) {
        if (c.Valor) TIniFile(Ini()).WriteString("Startup", "ShowSplash", c.Valor);
        splashes_ = 0;
        TFormMain form;
        form.FormShow();
        // The second show of the same window must not bring the splash again; each case uses a new
        // window, so its count starts over.
        form.FormShow();
        EXPECT_EQ(splashes_, c.Splashes) << (c.Valor ? c.Valor : "(sin clave)");
    }
}

TEST_F(MainFormTest, FirstShowStartsTheRelayoutAndUpdateTimers) {
    // With the check switched off the timer is not even created, which is why a null pointer is
    // expected below.
    TIniFile(Ini()).WriteString("Startup", "CheckUpdateOnStartup", "0");
    TFormMain sinComprobar;
    sinComprobar.FormShow();
    ASSERT_NE(sinComprobar.TimerReacomodar, nullptr);
    EXPECT_EQ(sinComprobar.TimerReacomodar->interval(), 400);
    EXPECT_TRUE(sinComprobar.TimerReacomodar->isSingleShot());
    EXPECT_EQ(sinComprobar.TimerActualizacion, nullptr);

    TIniFile(Ini()).DeleteKey("Startup", "CheckUpdateOnStartup");
    TFormMain conComprobar;
    // FormShow is called directly and no events are served afterwards, so the timer is started but
    // never fires and no update is looked for.
    conComprobar.FormShow();
    ASSERT_NE(conComprobar.TimerActualizacion, nullptr);
    EXPECT_EQ(conComprobar.TimerActualizacion->interval(), 1500);
}

TEST_F(MainFormTest, ExitQuestionNoKeepsTheWindowYesFreesTheControllersInOrder) {
    // Made with new so that closing and destroying are separate steps, and the trace can be
    // emptied between them to hold the destructor's steps alone.
    auto* form = new TFormMain;
    form->show();
    respuesta_ = false;
    mensajes_.clear();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0], "¿Desea salir de Quorvalind?");
    // A refused close must leave the controllers alive, since the window goes on being used.
    EXPECT_NE(form->RevSolarGlue, nullptr);

    respuesta_ = true;
    EXPECT_TRUE(form->close());
    pasos_.clear();
    delete form;
    const std::vector<std::string> esperados = {"JPLEngine.LiberarCatalogo",
                                                "TSucesosPanelGlue",
                                                "TRevSolarMainGlue",
                                                "TLunacionesMainGlue",
                                                "TRectificacionMainGlue",
                                                "TRectificacionDPMainGlue",
                                                "TPrediccionMainGlue",
                                                "TRadixTranscurridoRSMainGlue",
                                                "TVenusReturnMainGlue",
                                                "TMercuryReturnMainGlue",
                                                "TLunarReturnMainGlue",
                                                "TJupiterReturnMainGlue",
                                                "TSaturnReturnMainGlue",
                                                "TMarsReturnMainGlue",
                                                "TNodeReturnMainGlue",
                                                "TAsistenteOstrelMainGlue",
                                                "TAgendaHostBinder",
                                                "TNotebookReportGlue",
                                                "TWheelViewGlue",
                                                "TCartasCrud",
                                                "Rueda.FreeGlyphBitmapCache"};
    // The whole trace is compared, so a step added, lost or moved in the tear-down fails here and
    // the list must change with it.
    EXPECT_EQ(pasos_, esperados);
}

TEST_F(MainFormTest, RestoringPanelsDocksBothWindowsAgain) {
    TFormMain form;
    // A double click on a floating window's frame title docks it again.
    form.TWFiltro->setFloating(true);
    // The event is built by hand and sent straight to the dock window, so the test needs no real
    // window frame to click on.
    QMouseEvent dobleClic(QEvent::NonClientAreaMouseButtonDblClick, QPointF(5, 5), QPointF(5, 5),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.TWFiltro, &dobleClic);
    EXPECT_FALSE(form.TWFiltro->isFloating());

    form.TWFiltro->setFloating(true);
    form.TWDatos->setFloating(true);
    form.findChild<QAction*>("mniOtrosRestaurarPaneles")->trigger();
    EXPECT_FALSE(form.TWFiltro->isFloating());
    EXPECT_FALSE(form.TWDatos->isFloating());
    EXPECT_EQ(form.dockWidgetArea(form.TWDatos), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(form.TWDatos->features() & QDockWidget::DockWidgetClosable);
}

}  // namespace

namespace {

TEST_F(MainFormTest, EphemerisDownloadEntryAndTheRunningDownloadGuard) {
    TFormMain form;
    mensajes_.clear();
    form.findChild<QAction*>("mniConfigDescargarJpl")->trigger();
    EXPECT_EQ(mensajes_, std::vector<std::string>{JplDownload::SinCatalogo()});
    {
        // While a download runs the entry does nothing, and closing asks it to stop first.
        const FileDownload::TEnCurso enCurso;
        mensajes_.clear();
        form.findChild<QAction*>("mniConfigDescargarJpl")->trigger();
        EXPECT_TRUE(mensajes_.empty());
        form.show();
        // The answer is "yes", so if the window stays open it is the running download that holds
        // it and not a refused exit question.
        respuesta_ = true;
        form.close();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(FileDownload::CancelacionPedida());
    }
    mensajes_.clear();
    // With the download over the window closes, and the exit question is not put again.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(mensajes_.empty());
}

}  // namespace
