// The data-file commands offscreen: the file dialogs answered by a scripted
// chooser, today's date fixed, data files in a temporary program folder and
// compared byte for byte; the switch of data file with an active chart; the
// place commands' refresh of the event panel's countries.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include "../chartedit/CartasFixture.h"
#include "AgeFile.h"
#include "AtomicFile.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "FormLugarGeo.h"
#include "FormPais.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "MainForm_Archivos.h"
#include "MainForm_SucesosPanel.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "ShellFixtures.h"
#include "Sinergia.h"
#include "TextUtil.h"

namespace {

// Outside text as the messages quote it.
std::string Q(const std::string& t) { return TextUtil::CitarExterno(t); }

namespace fs = std::filesystem;

// A failed read is reported but doesn't stop the test: the caller gets whatever was read, so the
// comparison that follows fails as well.
std::string Leer(const fs::path& p) {
    std::string s;
    EXPECT_TRUE(AtomicFile::ReadFile(p, s)) << p;
    return s;
}

// ASSERT_TRUE leaves only this helper. After a failed write the test is marked as failed but its
// body carries on.
void Escribir(const fs::path& p, const std::string& bytes) {
    ASSERT_TRUE(AtomicFile::WriteFileAtomic(p, bytes)) << p;
}

// The exact bytes of a data file without charts: the header text and one CRLF. Tests compare new
// files with it and also write it to get a valid empty file.
const std::string kCabecera = AgeFile::TextoCabecera() + "\r\n";

// chattr +i / -i on a folder; false where the file system or the user's
// rights do not allow it.
bool FijarInmutable(const fs::path& carpeta, bool si) {
    // The flag ioctls act on an open descriptor, and read access is enough to get one. O_DIRECTORY
    // makes the open fail if the path is not a folder.
    const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int banderas = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0;
    if (ok) {
        // The call sets the whole flag word at once, so the current flags are read first and only
        // the immutable bit changes. Writing that bit alone would drop the folder's other
        // attributes.
        banderas = si ? (banderas | FS_IMMUTABLE_FL) : (banderas & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
    }
    ::close(fd);
    // False covers a failed open, a file system without these flags and a user without the
    // privilege. Callers must then reach the refusal another way.
    return ok;
}

// The flag for one test's life, taken off however the test ends.
struct TInmutable {
    // The folder must already exist. carpeta is declared before ok and so is initialised first;
    // the call reads the member, since the parameter c has been moved from by then.
    explicit TInmutable(fs::path c) : carpeta(std::move(c)), ok(FijarInmutable(carpeta, true)) {}
    ~TInmutable() {
        // Cleared only if it was set here. While the flag stays on, nothing inside the folder can
        // be created or removed, and the fixture's clean-up could not delete the folder.
        if (ok) FijarInmutable(carpeta, false);
    }
    fs::path carpeta;
    bool ok;
};

// Stands in for the event panel and counts the two country requests separately, so a test can tell
// a forced refill from a fill that is wanted only when the list is empty.
class TPanelContador : public TSucesosPanelNulo {
public:
    int Llenar = 0, Asegurar = 0;
    void FillCountries() override { ++Llenar; }
    void FillCountriesIfEmpty() override { ++Asegurar; }
};

// Each test gets its own program folder with a data file of two charts and an INI naming it, a
// form built on them, and hooks that record messages and dialogs. A test queues answers with
// Responder, runs a command with Ejecutar, then checks the records, the files and the INI.
class ArchivosTest : public ::testing::Test {
protected:
    // The order matters: the folder, data file, INI and hooks are all in place before the form is
    // constructed, so the form starts on the test's data and its messages already reach the
    // recorder.
    void SetUp() override {
        carpeta_ = CarpetaTemporal("archivos");
        ProgramFolder::SetForTests(carpeta_);
        ana_ = fixture_.Persona("Ana", "", DateTimeRtl::EncodeDate(1985, 3, 10),
                                DateTimeRtl::EncodeTime(12, 0, 0, 0));
        fixture_.Persona("Beto", "Ruiz", DateTimeRtl::EncodeDate(1990, 7, 1),
                         DateTimeRtl::EncodeTime(8, 30, 0, 0), 3);
        datos_ = carpeta_ / "Mi Consulta.qvx";
        // The form works on a copy under a name with a space, which the backup names and window
        // titles then have to carry.
        fs::copy_file(fixture_.Ruta(), datos_);
        {
            // The block ends the TIniFile's life before the form is built.
            TIniFile ini(carpeta_ / "Quorvalind.ini");
            ini.WriteString("Archivos", "Data", datos_.string());
            ini.WriteInteger("Startup", "ShowSplash", 0);
            ini.WriteInteger("Startup", "CheckUpdateOnStartup", 0);
        }
        JPLEngine::LiberarCatalogo();
        // Records the text and answers true at once, so no message box waits for a user.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes_.push_back(r.Text);
            return true;
        });
        MainForm::SetElectorArchivoForTests(
            [this](QWidget*, const MainForm::TDialogoArchivo& d, std::string& elegido) {
                dialogos_.push_back(d);
                // A dialog nobody scripted counts as a failure and is answered as cancelled, so
                // the command still returns and the test doesn't hang.
                if (respuestas_.empty()) {
                    ADD_FAILURE() << "unexpected dialog " << d.Titulo;
                    return false;
                }
                const auto r = respuestas_.front();
                respuestas_.pop_front();
                // An empty optional is a scripted cancel: the chooser returns false and leaves
                // elegido untouched.
                if (!r) return false;
                elegido = r->string();
                return true;
            });
        // With the date fixed at 7 November 2026, the default backup name starts with
        // Respaldo_07112026_ on whatever day the tests run.
        MainForm::SetHoyForTests([] { return DateTimeRtl::EncodeDate(2026, 11, 7); });
        form_ = std::make_unique<TFormMain>();
        // The form is given the panel's address, so panel_ has to outlive it. It is declared
        // before form_, and TearDown destroys the form first.
        form_->SetPanelSucesos(&panel_);
    }
    void TearDown() override {
        // Answers left in the queue mean a command showed fewer dialogs than the test expected.
        EXPECT_TRUE(respuestas_.empty()) << respuestas_.size() << " dialogs not shown";
        // The form goes first, while the hooks and the program folder it may use are still set.
        form_.reset();
        AtomicFile::InjectWriteFailures(0);
        // The chooser and message hooks capture this fixture, and these settings outlast one test.
        // Left in place, they would point to a destroyed object when the next test runs.
        MainForm::SetElectorArchivoForTests({});
        MainForm::SetHoyForTests({});
        MsgDlg::SetHandlerForTests({});
        ProgramFolder::SetForTests({});
        std::error_code ec;
        // With an error_code, remove_all reports trouble there and does not throw out of TearDown.
        fs::remove_all(carpeta_, ec);
    }
    // The next dialog answers with this path, or cancels.
    void Responder(std::optional<fs::path> p) { respuestas_.push_back(std::move(p)); }
    // The records are emptied first, so after each call mensajes_ and dialogos_ hold only what
    // that command produced.
    bool Ejecutar(const char* comando) {
        mensajes_.clear();
        dialogos_.clear();
        return Ordenar(*form_, comando);
    }
    std::string DataIni() const {
        // Opens the INI anew on each call, so the tests see the stored value and not one held by
        // the form. A missing key reads as an empty string.
        return TIniFile(carpeta_ / "Quorvalind.ini").ReadString("Archivos", "Data", "");
    }
    std::string Titulo() const { return form_->windowTitle().toStdString(); }

    TArchivoCartas fixture_{"archivos_datos"};
    fs::path carpeta_, datos_;
    Int32 ana_ = 0;
    TPanelContador panel_;
    std::unique_ptr<TFormMain> form_;
    std::vector<std::string> mensajes_;
    std::vector<MainForm::TDialogoArchivo> dialogos_;
    // Answers are used from the front, one per dialog; nullopt cancels.
    std::deque<std::optional<fs::path>> respuestas_;
};

// The date is written day, month, year with leading zeros: 5 March 2026 gives 05032026. Only a
// .qvx ending, in either case, is dropped before the new one is added, so base.txt becomes
// base.txt.qvx.
TEST(ArchivosReglas, BackupNamesAndExtensions) {
    const struct {
        const char* archivo;
        int anio, mes, dia;
        const char* nombre;
    } nombres[] = {
        {"/c/Mi Consulta.qvx", 2026, 11, 7, "Respaldo_07112026_Mi Consulta.qvx"},
        {"/c/datos", 2026, 11, 7, "Respaldo_07112026_datos.qvx"},
        {"/c/Clientes.QVX", 2026, 3, 5, "Respaldo_05032026_Clientes.qvx"},
        {"/c/base.txt", 2026, 3, 5, "Respaldo_05032026_base.txt.qvx"},
    };
    for (const auto& n : nombres)
        EXPECT_EQ(TFormMain::EsArchivoQVX(n.archivo, DateTimeRtl::EncodeDate(n.anio, n.mes, n.dia)),
                  n.nombre);

    // Here a foreign extension is replaced, not extended: respaldo.2026 becomes respaldo.qvx. An
    // ending that is already .qvx keeps the case it was typed in.
    const std::pair<const char*, const char*> extensiones[] = {
        {"/c/respaldo.2026", "/c/respaldo.qvx"},
        {"/c/copia", "/c/copia.qvx"},
        {"/c/copia.QVX", "/c/copia.QVX"},
    };
    for (const auto& [elegido, guardado] : extensiones)
        EXPECT_EQ(MainForm::ConExtensionQVX(elegido), fs::path(guardado));
}

TEST_F(ArchivosTest, CreateReplacesAFileByTheHeaderLineAndSwitchesToIt) {
    const fs::path otro = carpeta_ / "Otro.qvx";
    // The target starts as a copy with charts, so the header-only result proves that the old
    // content was replaced.
    fs::copy_file(datos_, otro);
    Responder(otro);
    ASSERT_TRUE(Ejecutar("mniArchivoCrear"));
    EXPECT_EQ(Leer(otro), kCabecera);
    EXPECT_EQ(form_->clbListadoCartas->count(), 0);
    // The current path is held in several places: the INI, the chart list's CRUD object and
    // AgeFile. A switch that missed one would leave reads and writes going to different files.
    EXPECT_EQ(DataIni(), otro.string());
    EXPECT_EQ(form_->GetCartasCrud()->Path, otro.string());
    EXPECT_EQ(AgeFile::ArchivoDatosActual(), otro);
    EXPECT_NE(Titulo().find(" [Otro]"), std::string::npos) << Titulo();
    // One switch refills the countries exactly once.
    EXPECT_EQ(panel_.Llenar, 1);
    EXPECT_TRUE(mensajes_.empty());

    // A name typed without extension gets the dialog's.
    Responder(carpeta_ / "Sin");
    ASSERT_TRUE(Ejecutar("mniArchivoCrear"));
    EXPECT_EQ(Leer(carpeta_ / "Sin.qvx"), kCabecera);
    EXPECT_EQ(form_->GetArchivoDatos(), (carpeta_ / "Sin.qvx").string());
}

TEST_F(ArchivosTest, EachCommandAsksItsDialogAndCancelChangesNothing) {
    const std::string antes = Leer(datos_);
    const int cartas = form_->clbListadoCartas->count();
    const std::string qvx = "Archivos QVX (*.qvx)|*.qvx";
    const std::string base = "BaseDatosQuorvalind.qvx";
    // The expected fields are in the order of TDialogoArchivo. Backup is the one case with
    // EnCarpetaPrograma false: it names the data file's folder and proposes the dated name, while
    // the others leave Carpeta empty.
    const struct {
        const char* comando;
        MainForm::TDialogoArchivo d;
    } casos[] = {
        {"mniArchivoCrear", {true, "Crear nuevo archivo de cartas", qvx, "qvx", true, "", "Nuevo.qvx"}},
        {"mniArchivoAbrir",
         {false, "Abrir archivo de cartas", qvx + "|Todos (*.*)|*.*", "qvx", true, "", base}},
        {"sbsAbrirArch",
         {false, "Abrir archivo de cartas", qvx + "|Todos (*.*)|*.*", "qvx", true, "", base}},
        {"mniArchivoRespaldo",
         {true, "Guardar respaldo como", qvx, "qvx", false, carpeta_.string(),
          "Respaldo_07112026_Mi Consulta.qvx"}},
        {"mniArchivoMigrar",
         {false, "Migrar archivo .qvx antiguo a binario",
          "Archivos QVX antiguos (*.qvx)|*.qvx|Todos (*.*)|*.*", "", true, "", base}},
    };
    for (const auto& c : casos) {
        Responder(std::nullopt);
        ASSERT_TRUE(Ejecutar(c.comando)) << c.comando;
        // An ASSERT, because dialogos_[0] below needs an element.
        ASSERT_EQ(dialogos_.size(), 1u) << c.comando;
        const auto& d = dialogos_[0];
        EXPECT_EQ(d.Guardar, c.d.Guardar) << c.comando;
        EXPECT_EQ(d.Titulo, c.d.Titulo) << c.comando;
        EXPECT_EQ(d.Filtro, c.d.Filtro) << c.comando;
        EXPECT_EQ(d.ExtensionPorDefecto, c.d.ExtensionPorDefecto) << c.comando;
        EXPECT_EQ(d.EnCarpetaPrograma, c.d.EnCarpetaPrograma) << c.comando;
        // Compared as paths, so a doubled separator makes no difference.
        EXPECT_EQ(fs::path(d.Carpeta), fs::path(c.d.Carpeta)) << c.comando;
        EXPECT_EQ(d.Nombre, c.d.Nombre) << c.comando;
        EXPECT_TRUE(mensajes_.empty()) << c.comando;
    }
    // A create whose write fails must leave things as a cancel does. The checks after it therefore
    // cover all the cancelled commands and this failure together.
    AtomicFile::InjectWriteFailures(1);
    Responder(carpeta_ / "Nuevo.qvx");
    ASSERT_TRUE(Ejecutar("mniArchivoCrear"));
    EXPECT_EQ(mensajes_, std::vector<std::string>{
                             "No se pudo crear el archivo de datos: " + Q("Nuevo.qvx") +
                             "\r\n\r\nNo se pudo guardar el archivo \"" +
                             Q((carpeta_ / "Nuevo.qvx").string()) + "\" (fallo simulado)"});
    EXPECT_FALSE(fs::exists(carpeta_ / "Nuevo.qvx"));

    EXPECT_EQ(form_->GetArchivoDatos(), datos_.string());
    EXPECT_EQ(DataIni(), datos_.string());
    EXPECT_EQ(form_->clbListadoCartas->count(), cartas);
    EXPECT_EQ(Leer(datos_), antes);
    EXPECT_EQ(panel_.Llenar, 0);
    // The two entries are the data file and the INI; a third would be a leftover temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(carpeta_), fs::directory_iterator{}), 2);
}

// A data file that cannot be created says why, as the other saves do, and
// the current data file stays. Root writes in any folder whatever its
// permission bits: an immutable folder stands for one the user may not write
// where the file system allows it, an injected refusal otherwise.
TEST_F(ArchivosTest, CreateSaysWhyItCouldNotWriteTheFile) {
    const fs::path bloqueada = carpeta_ / "bloqueada";
    fs::create_directories(bloqueada);
    // Set only once the folder exists. As a local of the test body it is released before TearDown,
    // which can then delete the folder.
    const TInmutable guarda(bloqueada);
    const bool inmutable = guarda.ok;
    // An ordinary file used below as if it were a folder, to get the message about a path part
    // that is not one.
    Escribir(carpeta_ / "notas.txt", "x");
    const std::string antes = Leer(datos_);
    // The wording shows where the save failed. Real refusals come when the temporary file is
    // created and name the folder; injected ones come at the write and name the target file. The
    // blocked folder expects the first form if the flag took hold and the second if not.
    const struct {
        fs::path ruta;
        int inyectado;  // errno of a write made to fail
        std::string motivo;
    } casos[] = {
        {carpeta_ / "falta" / "Nuevo.qvx", 0,
         "No se pudo crear el archivo temporal en \"" + Q((carpeta_ / "falta").string()) +
             "\": la carpeta no existe"},
        {carpeta_ / "notas.txt" / "Nuevo.qvx", 0,
         "No se pudo crear el archivo temporal en \"" + Q((carpeta_ / "notas.txt").string()) +
             "\": una parte de la ruta no es una carpeta"},
        {bloqueada / "Nuevo.qvx", inmutable ? 0 : EACCES,
         inmutable ? "No se pudo crear el archivo temporal en \"" + Q(bloqueada.string()) +
                         "\": permiso denegado"
                   : "No se pudo escribir el archivo \"" + Q((bloqueada / "Nuevo.qvx").string()) +
                         "\": permiso denegado"},
        {carpeta_ / "Nuevo.qvx", ENOSPC,
         "No se pudo escribir el archivo \"" + Q((carpeta_ / "Nuevo.qvx").string()) +
             "\": el disco está lleno"},
    };
    for (const auto& c : casos) {
        // Zero marks a case that the file system refuses by itself.
        if (c.inyectado) AtomicFile::InjectWriteFailures(1, c.inyectado);
        Responder(c.ruta);
        ASSERT_TRUE(Ejecutar("mniArchivoCrear"));
        // Drops an injected failure the command did not use up, so that it cannot hit the next
        // case.
        AtomicFile::InjectWriteFailures(0);
        // The user sees the bare file name first, then a blank line and the reason with the full
        // path.
        EXPECT_EQ(mensajes_, std::vector<std::string>{"No se pudo crear el archivo de datos: " +
                                                      Q("Nuevo.qvx") + "\r\n\r\n" + c.motivo})
            << c.ruta;
        // exists also returns false, without throwing, for the path that runs through notas.txt.
        EXPECT_FALSE(fs::exists(c.ruta)) << c.ruta;
        EXPECT_EQ(form_->GetArchivoDatos(), datos_.string());
        EXPECT_EQ(DataIni(), datos_.string());
    }
    EXPECT_EQ(Leer(datos_), antes);
    EXPECT_TRUE(fs::is_empty(bloqueada));
    EXPECT_EQ(panel_.Llenar, 0);
}

TEST_F(ArchivosTest, OpenShowsTheFileAndAMissingOneIsStillRemembered) {
    const fs::path otro = carpeta_ / "sub" / "Clientes.qvx";
    fs::create_directories(otro.parent_path());
    Escribir(otro, kCabecera);
    Responder(otro);
    ASSERT_TRUE(Ejecutar("sbsAbrirArch"));
    EXPECT_EQ(form_->clbListadoCartas->count(), 0);
    EXPECT_EQ(DataIni(), otro.string());

    const fs::path falta = carpeta_ / "falta.qvx";
    Responder(falta);
    ASSERT_TRUE(Ejecutar("mniArchivoAbrir"));
    EXPECT_EQ(form_->clbListadoCartas->count(), 0);
    // Opening a missing file is a switch like any other: the list empties, and the INI and title
    // take the new name, but the file itself is not created.
    EXPECT_EQ(DataIni(), falta.string());
    EXPECT_NE(Titulo().find(" [falta]"), std::string::npos);
    EXPECT_FALSE(fs::exists(falta));

    // Back to the file with charts.
    Responder(datos_);
    ASSERT_TRUE(Ejecutar("mniArchivoAbrir"));
    EXPECT_GT(form_->clbListadoCartas->count(), 0);
    // One refill for each of the three opens, the missing file included.
    EXPECT_EQ(panel_.Llenar, 3);
}

TEST_F(ArchivosTest, BackupCopiesTheDataFileUnderTheChosenName) {
    const std::string bytes = Leer(datos_);
    Responder(carpeta_ / "respaldo.2026");
    ASSERT_TRUE(Ejecutar("mniArchivoRespaldo"));
    // The message quotes the name after the extension was corrected, not the one that was typed.
    EXPECT_EQ(mensajes_, std::vector<std::string>{"Respaldo guardado: " + Q("respaldo.qvx")});
    EXPECT_EQ(Leer(carpeta_ / "respaldo.qvx"), bytes);
    EXPECT_FALSE(fs::exists(carpeta_ / "respaldo.2026"));
    EXPECT_EQ(form_->GetArchivoDatos(), datos_.string());
    EXPECT_EQ(DataIni(), datos_.string());
}

TEST_F(ArchivosTest, BackupFailuresLeaveEveryFileAsItWas) {
    const std::string bytes = Leer(datos_);
    const fs::path enlace = carpeta_ / "enlace.qvx";
    fs::create_symlink(datos_, enlace);
    const fs::path duro = carpeta_ / "duro.qvx";
    fs::create_hard_link(datos_, duro);
    // Three ways to name the data file itself: its own path, a symbolic link and a hard link. The
    // hard link is an unrelated path to the same content, so comparing path text would not catch
    // it. Each must be refused with the data left as it was.
    for (const fs::path& destino : {datos_, enlace, duro}) {
        Responder(destino);
        ASSERT_TRUE(Ejecutar("mniArchivoRespaldo"));
        EXPECT_EQ(mensajes_, std::vector<std::string>{"Error al crear respaldo"}) << destino;
        EXPECT_EQ(Leer(datos_), bytes) << destino;
    }
    // The link must still be a link; a save that renamed a new file over it would have left a
    // regular file here.
    EXPECT_TRUE(fs::is_symlink(enlace));

    // A failed write keeps the older backup.
    const fs::path viejo = carpeta_ / "viejo.qvx";
    Escribir(viejo, kCabecera);
    AtomicFile::InjectWriteFailures(1);
    Responder(viejo);
    ASSERT_TRUE(Ejecutar("mniArchivoRespaldo"));
    EXPECT_EQ(mensajes_, std::vector<std::string>{"Error al crear respaldo"});
    EXPECT_EQ(Leer(viejo), kCabecera);

    // Without a data file only the message, no dialog.
    fs::remove(duro);
    fs::remove(enlace);
    fs::remove(datos_);
    ASSERT_TRUE(Ejecutar("mniArchivoRespaldo"));
    // No answer is queued either, so a dialog here would also fail in the chooser.
    EXPECT_TRUE(dialogos_.empty());
    EXPECT_EQ(mensajes_,
              std::vector<std::string>{"El archivo de datos no existe aun (sin datos guardados)"});
}

TEST_F(ArchivosTest, MigrateConvertsAnOldFileAndKeepsTheCurrentOne) {
    const fs::path viejo = carpeta_ / "viejo.age";
    // The lone byte E2 is not valid UTF-8, so the equal bytes below show that the content passes
    // through without any text conversion.
    const std::string bytes = "A\xE2legado\r\n";
    Escribir(viejo, bytes);
    Responder(viejo);
    ASSERT_TRUE(Ejecutar("mniArchivoMigrar"));
    EXPECT_EQ(mensajes_, std::vector<std::string>{"Conversion exitosa!\r\nNuevo archivo: viejo.qvx"
                                                  "\r\n\r\nAbrelo desde Menu Archivo > Abrir"});
    // The result goes beside the source with its extension changed, viejo.age to viejo.qvx, and
    // the source stays as it was.
    EXPECT_EQ(Leer(carpeta_ / "viejo.qvx"), bytes);
    EXPECT_EQ(Leer(viejo), bytes);

    const std::string datos = Leer(datos_);
    // A source that already ends in .qvx, here the current data file, gets the error message and
    // keeps its bytes.
    Responder(datos_);
    ASSERT_TRUE(Ejecutar("mniArchivoMigrar"));
    EXPECT_EQ(mensajes_, std::vector<std::string>{"Error en la conversion del archivo"});
    EXPECT_EQ(Leer(datos_), datos);
    EXPECT_EQ(form_->GetArchivoDatos(), datos_.string());
    EXPECT_EQ(DataIni(), datos_.string());
    // Migrating is no switch: neither the successful run nor the refused one refills the
    // countries.
    EXPECT_EQ(panel_.Llenar, 0);
}

TEST_F(ArchivosTest, ASwitchLeavesTheActiveChartAndSynastry) {
    // Selecting and then double-clicking makes Ana's chart the active one, as a user would.
    // Synastry and two chart modes are added on top, so the switch has several layers of state to
    // undo.
    form_->GetCartasCrud()->SelectById(ana_);
    form_->clbListadoCartasDblClick();
    ASSERT_TRUE(form_->HayCartaActiva());
    Sinergia::Toggle();
    ASSERT_TRUE(Sinergia::ModeActive());
    form_->ActivarModo(TModoCarta::RevSolar);
    form_->ActivarModo(TModoCarta::Lunacion);
    mensajes_.clear();

    const fs::path otro = carpeta_ / "Nueva Base.qvx";
    Escribir(otro, kCabecera);
    Responder(otro);
    ASSERT_TRUE(Ejecutar("mniArchivoAbrir"));
    EXPECT_FALSE(form_->HayCartaActiva());
    EXPECT_FALSE(form_->Sesion().CartaCalculada());
    // A default-built TCarta supplies the id that means no chart, so the test doesn't fix its
    // value.
    EXPECT_EQ(form_->Sesion().CartaActual().Id, TCarta{}.Id);
    EXPECT_FALSE(form_->Sesion().SucesoCalculado());
    EXPECT_FALSE(form_->Sesion().CartaAlDia());
    EXPECT_FALSE(Sinergia::ModeActive());
    // An empty title means that neither of the two modes entered above is left.
    EXPECT_EQ(form_->Sesion().Modos().Titulo(), "");
    // The chart set of the moment, as at start-up.
    EXPECT_GT(form_->Sesion().Calculo().Radix.FechaHoraUT, 0);
    // The target date returns to the moment the form recorded at start-up, not to the time of the
    // switch.
    EXPECT_EQ(form_->Sesion().Calculo().FechaObjetivo, form_->GetMomentoInicio());
    EXPECT_NE(Titulo().find(" [Nueva Base]"), std::string::npos) << Titulo();
    EXPECT_EQ(panel_.Llenar, 1);
    EXPECT_EQ(DataIni(), otro.string());
    // Leaving synastry asked for no chart.
    EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
}

TEST_F(ArchivosTest, PlaceCommandsAndTheEventPageRefreshTheCountries) {
    FormLugarGeo::Dialogos().Reset();
    // The first country dialog saves and the second is cancelled; any further one would be
    // cancelled too.
    std::deque<bool> guardar = {true, false};
    // The lambda holds guardar by reference, so the Reset below has to come before the test body
    // ends.
    FormLugarGeo::Dialogos().EjecutarModal = [&](QDialog& d) {
        const bool g = !guardar.empty() && guardar.front();
        if (!guardar.empty()) guardar.pop_front();
        // The cast gives both returns the type int, which the lambda needs to deduce a single
        // return type.
        if (!g) return static_cast<int>(QDialog::Rejected);
        // A cast to a reference throws if the command opened some other dialog, so the wrong form
        // cannot pass unnoticed.
        auto& f = dynamic_cast<TFormPais&>(d);
        f.edtNombre()->setText("Chile");
        f.Guardar();
        return f.result();
    };
    ASSERT_TRUE(Ejecutar("mniGeoPaisCrear"));
    EXPECT_EQ(AgeFile::BuscarIdPais(datos_, "Chile") >= 0, true);
    EXPECT_EQ(panel_.Llenar, 1);
    ASSERT_TRUE(Ejecutar("mniGeoPaisCrear"));
    // Still one: a cancelled dialog changed no country, so nothing is refilled.
    EXPECT_EQ(panel_.Llenar, 1);
    FormLugarGeo::Dialogos().Reset();

    form_->PCDatosCartas->setCurrentWidget(form_->TSSucesos);
    form_->PCDatosCartas->setCurrentWidget(form_->TSCarta);
    // Showing the event page asks for a fill only if the list is empty; going back to the chart
    // page adds no request.
    EXPECT_EQ(panel_.Asegurar, 1);
}

// The real dialog, accepted with its default name.
TEST_F(ArchivosTest, TheBackupDialogOpensBesideTheDataFile) {
    // Without the scripted chooser the command opens its real QFileDialog.
    MainForm::SetElectorArchivoForTests({});
    QString titulo, carpeta, sufijo;
    QStringList filtros, archivos;
    QObject contexto;  // a late timer dies with this frame
    // The command blocks in the modal dialog, so the timer has to be queued beforehand. It fires
    // inside the dialog's own event loop, reads the settings and accepts. The values are copied
    // out because the dialog may be gone once the command returns.
    QTimer::singleShot(0, &contexto, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        titulo = dlg->windowTitle();
        carpeta = dlg->directory().absolutePath();
        sufijo = dlg->defaultSuffix();
        filtros = dlg->nameFilters();
        archivos = dlg->selectedFiles();
        GuardarVentana(*dlg, "SaveDialog");
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dlg)->accept();
    });
    ASSERT_TRUE(Ejecutar("mniArchivoRespaldo"));
    EXPECT_EQ(titulo, "Guardar respaldo como");
    EXPECT_EQ(fs::path(carpeta.toStdString()), carpeta_);
    EXPECT_EQ(sufijo, "qvx");
    EXPECT_EQ(filtros, QStringList{"Archivos QVX (*.qvx)"});
    ASSERT_EQ(archivos.size(), 1);
    EXPECT_EQ(fs::path(archivos[0].toStdString()).filename(), "Respaldo_07112026_Mi Consulta.qvx");
    EXPECT_EQ(mensajes_, std::vector<std::string>{"Respaldo guardado: " +
                                                  Q("Respaldo_07112026_Mi Consulta.qvx")});
    EXPECT_EQ(Leer(carpeta_ / "Respaldo_07112026_Mi Consulta.qvx"), Leer(datos_));
}

// As a new user would: every command once, only the new files appear.
TEST_F(ArchivosTest, ANewUsersSession) {
    const fs::path base = carpeta_ / "BaseDatosQuorvalind.qvx";
    Responder(base);
    ASSERT_TRUE(Ejecutar("mniArchivoCrear"));
    Responder(datos_);
    ASSERT_TRUE(Ejecutar("mniArchivoAbrir"));
    // Taken while the file holds two charts; the old-style file written further down gets these
    // bytes.
    const std::string bytes = Leer(datos_);
    const fs::path respaldo = carpeta_ / "Respaldo_07112026_Mi Consulta.qvx";
    Responder(respaldo);
    ASSERT_TRUE(Ejecutar("mniArchivoRespaldo"));
    TPersona p;
    p.Nombre = "Carla";
    p.LocID = 1;
    p.FechaNac = DateTimeRtl::EncodeDate(2001, 2, 3);
    // Added straight to the file, without the form, so the second backup has new content to pick
    // up.
    ASSERT_TRUE(AgeFile::AgregarPersona(datos_, p));
    // The same name as before: a backup replaces an older one, and the comparison shows that it
    // now includes Carla.
    Responder(respaldo);
    ASSERT_TRUE(Ejecutar("mniArchivoRespaldo"));
    EXPECT_EQ(Leer(respaldo), Leer(datos_));
    const fs::path viejo = carpeta_ / "viejo.age";
    Escribir(viejo, bytes);
    Responder(viejo);
    ASSERT_TRUE(Ejecutar("mniArchivoMigrar"));
    Responder(carpeta_ / "viejo.qvx");
    ASSERT_TRUE(Ejecutar("mniArchivoAbrir"));
    // Two and not three: viejo.age was written from the bytes read before Carla was added.
    EXPECT_EQ(form_->clbListadoCartas->count(), 2);

    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(carpeta_)) nombres.push_back(e.path().filename());
    // A directory is listed in no fixed order. Sorting by bytes puts capitals before small
    // letters, as in the expected list. Comparing the whole list also shows that no temporary file
    // was left behind.
    std::sort(nombres.begin(), nombres.end());
    EXPECT_EQ(nombres, (std::vector<std::string>{"BaseDatosQuorvalind.qvx", "Mi Consulta.qvx",
                                                 "Quorvalind.ini",
                                                 "Respaldo_07112026_Mi Consulta.qvx", "viejo.age",
                                                 "viejo.qvx"}));
}

}  // namespace
