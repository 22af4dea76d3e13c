// The place and country commands over a small data file: each dialog is
// scripted through the modal hook, each box recorded.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AtomicFile.h"
#include "DateTimeRtl.h"
#include "FormLugarGeo.h"
#include "FormPais.h"
#include "LugaresCrud.h"
#include "MsgDlg.h"

namespace fs = std::filesystem;

namespace {

using TPaso = std::function<int(QDialog&)>;

// Runs the country and place commands against a real data file in a temporary folder, without a
// user. SetUp replaces both ways in which a command reaches the user: the modal hook hands each
// dialog to the next step in pasos_, and the message handler records each box in cajas_ and
// answers with respuesta_. A test queues steps, calls a command, then compares its return value,
// the recorded texts and the file. TearDown reports steps left over, so a missing dialog fails the
// test just as an unexpected one does.
class LugaresCrudTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time in separate folders;
        // remove_all clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("qv_lugarescrud_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // AgeFile keeps a current data file between calls, so its state is reset before and after
        // each test.
        AgeFile::ReiniciarEstado();
        FormLugarGeo::Dialogos().Reset();
        FormLugarGeo::Dialogos().EjecutarModal = [this](QDialog& d) {
            ++dialogos_;
            // ADD_FAILURE does not stop the test, so the hook still has to return something.
            // Rejected makes the command see a cancelled dialog.
            if (pasos_.empty()) {
                ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
                return static_cast<int>(QDialog::Rejected);
            }
            // The step leaves the queue before it runs, so a dialog opened from inside it would
            // get the following step.
            TPaso p = std::move(pasos_.front());
            pasos_.pop_front();
            return p(d);
        };
        // respuesta_ is read when a box appears, not when the handler is set, so a test can change
        // the answer halfway.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            cajas_.push_back(r);
            return respuesta_;
        });
        path_ = (dir_ / "datos.qvx").string();
        // The literal is split after \xE2 because a hex escape swallows the hex digits that
        // follow: "\xE21" would be read as one escape. Binary mode keeps \r\n as written.
        std::ofstream(path_, std::ios::binary) << "A\xE2"
                                                  "1\xE2"
                                                  "Quorvalind\xE2"
                                                  "1.0\xE2\r\n";
        // Ids follow the order of adding: Chile 1, Argentina 2, Perú 3. Later tests rely on Perú
        // being 3 and on the next country getting 4.
        for (const char* p : {"Chile", "Argentina", "Perú"})
            EXPECT_TRUE(AgeFile::AgregarPais(path_, p));
        // Places 1 and 2 in Argentina, 3 in Chile.
        for (const char* l : {"Córdoba", "Buenos Aires"}) {
            // LocID 0 stands for a place that has no id yet; adding it to the file assigns one.
            TAgeLocation loc{0, l, "Argentina", -31.4, 64.2, -3};
            EXPECT_TRUE(AgeFile::AgregarLugar(path_, loc));
        }
        TAgeLocation stgo{0, "Santiago", "Chile", -33.45, 70.65, -4};
        EXPECT_TRUE(AgeFile::AgregarLugar(path_, stgo));
    }
    // The hook and the handler capture this, so both must be removed before the fixture is
    // destroyed.
    void TearDown() override {
        EXPECT_TRUE(pasos_.empty()) << pasos_.size() << " dialogs not shown";
        MsgDlg::SetHandlerForTests({});
        FormLugarGeo::Dialogos().Reset();
        AgeFile::ReiniciarEstado();
        // With an error_code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Returns the whole file, so that comparing two readings shows whether a command changed
    // anything.
    std::string Leer() const {
        std::string s;
        EXPECT_TRUE(AtomicFile::ReadFile(path_, s));
        return s;
    }
    // Adds charts named Carta1 to CartaN at one place. The day of birth is 1 + i in January, so n
    // must not exceed 31. A failed ASSERT leaves this helper only; the calling test goes on.
    void Personas(int n, int locId) {
        for (int i = 0; i < n; ++i) {
            TPersona p;
            p.Nombre = "Carta" + std::to_string(i + 1);
            p.Apellidos = "Prueba";
            p.LocID = locId;
            p.FechaNac = DateTimeRtl::EncodeDate(1980, 1, 1 + i);
            ASSERT_TRUE(AgeFile::AgregarPersona(path_, p));
        }
    }
    std::vector<std::string> Textos() const {
        std::vector<std::string> t;
        for (const auto& c : cajas_) t.push_back(c.Text);
        return t;
    }

    // Scripted dialogs.
    TPaso Lista(const std::string& elegido, std::vector<std::string>* vistos = nullptr) {
        return [elegido, vistos](QDialog& d) {
            auto* l = d.findChild<QListWidget*>("lbItems");
            EXPECT_NE(l, nullptr);
            // EXPECT does not stop the step, so a missing list must be left here before it is
            // used.
            if (!l) return static_cast<int>(QDialog::Rejected);
            if (vistos) {
                vistos->clear();
                for (int i = 0; i < l->count(); ++i)
                    vistos->push_back(l->item(i)->text().toStdString());
            }
            const auto hit = l->findItems(QString::fromStdString(elegido), Qt::MatchExactly);
            EXPECT_FALSE(hit.empty()) << elegido;
            if (hit.empty()) return static_cast<int>(QDialog::Rejected);
            l->setCurrentItem(hit[0]);
            return static_cast<int>(QDialog::Accepted);
        };
    }
    // Types a name and saves. The cast to a reference throws if the command opened another kind of
    // dialog, which gtest reports as a failure. titulo is kept as a bare pointer, so pass a
    // literal.
    static TPaso Pais(const std::string& nombre, const char* titulo) {
        return [nombre, titulo](QDialog& d) {
            auto& f = dynamic_cast<TFormPais&>(d);
            EXPECT_EQ(f.windowTitle(), QString::fromUtf8(titulo));
            f.edtNombre()->setText(QString::fromStdString(nombre));
            f.Guardar();
            return f.result();
        };
    }
    // Edits the shown place and saves it through "Guardar".
    static TPaso Lugar(std::function<void(TAgeLocation&)> cambio, const char* titulo) {
        return [cambio, titulo](QDialog& d) {
            auto& f = dynamic_cast<TFormLugarGeo&>(d);
            EXPECT_EQ(f.windowTitle(), QString::fromUtf8(titulo));
            TAgeLocation loc;
            f.GetLugar(loc);
            cambio(loc);
            f.SetLugar(loc);
            f.Guardar();
            return f.result();
        };
    }
    // Cancels without touching the dialog, so it fits a pick list as well as an edit dialog.
    static TPaso Cancelar() {
        return [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    }

    fs::path dir_;
    std::string path_;
    // One step per expected dialog, in the order in which they open.
    std::deque<TPaso> pasos_;
    int dialogos_ = 0;
    std::vector<MsgDlg::TRequest> cajas_;
    // Answer given to each box; true lets a deletion go ahead.
    bool respuesta_ = true;
};

}  // namespace

TEST_F(LugaresCrudTest, WithoutADataFileOnlyTheWarning) {
    using TCmd = bool (*)(QWidget*, const std::string&);
    const TCmd comandos[] = {LugaresCrud::CrearPais,      LugaresCrud::ModificarPais,
                             LugaresCrud::BorrarPais,     LugaresCrud::CrearLugar,
                             LugaresCrud::ModificarLugar, LugaresCrud::BorrarLugar};
    // A blank path and a path to a file that does not exist must end in the same warning, before a
    // dialog opens.
    for (const std::string& ruta : {std::string("  "), (dir_ / "falta.qvx").string()})
        for (TCmd c : comandos) {
            cajas_.clear();
            EXPECT_FALSE(c(nullptr, ruta));
            // ASSERT, because the next lines index the first box.
            ASSERT_EQ(cajas_.size(), 1u);
            EXPECT_EQ(cajas_[0].Kind, MsgDlg::TKind::Warning);
            EXPECT_EQ(cajas_[0].Text,
                      "No hay archivo de datos cargado. Use Archivos / Abrir para elegir un .qvx "
                      "o .age.");
        }
    EXPECT_EQ(dialogos_, 0);
}

TEST_F(LugaresCrudTest, CancellingAnyDialogSaysNothingAndWritesNothing) {
    // Compared once at the very end, so it covers the cancelled dialogs and the declined deletions
    // together.
    const std::string antes = Leer();
    const struct {
        const char* caso;
        bool (*cmd)(QWidget*, const std::string&);
        std::vector<TPaso> pasos;
    } casos[] = {
        {"create country", LugaresCrud::CrearPais, {Cancelar()}},
        {"modify country list", LugaresCrud::ModificarPais, {Cancelar()}},
        {"modify country dialog", LugaresCrud::ModificarPais, {Lista("Chile"), Cancelar()}},
        {"delete country list", LugaresCrud::BorrarPais, {Cancelar()}},
        {"create place", LugaresCrud::CrearLugar, {Cancelar()}},
        {"modify place list", LugaresCrud::ModificarLugar, {Cancelar()}},
        {"modify place dialog",
         LugaresCrud::ModificarLugar,
         {Lista("Chile - Santiago"), Cancelar()}},
        {"delete place list", LugaresCrud::BorrarLugar, {Cancelar()}},
    };
    for (const auto& c : casos) {
        cajas_.clear();
        pasos_.assign(c.pasos.begin(), c.pasos.end());
        EXPECT_FALSE(c.cmd(nullptr, path_)) << c.caso;
        EXPECT_TRUE(cajas_.empty()) << c.caso;
        // Checked inside the loop so that a step left over is blamed on its own case; the next
        // assign would discard it.
        EXPECT_TRUE(pasos_.empty()) << c.caso;
    }
    // Declined deletions ask once and write nothing.
    respuesta_ = false;
    cajas_.clear();
    // Perú has no places and no chart uses Santiago, so the declined question is what stops these
    // two deletions.
    pasos_ = {Lista("Perú")};
    EXPECT_FALSE(LugaresCrud::BorrarPais(nullptr, path_));
    pasos_ = {Lista("Chile - Santiago")};
    EXPECT_FALSE(LugaresCrud::BorrarLugar(nullptr, path_));
    ASSERT_EQ(cajas_.size(), 2u);
    EXPECT_EQ(cajas_[0].Kind, MsgDlg::TKind::Confirmation);
    EXPECT_EQ(cajas_[0].Text,
              "¿Eliminar el país \"Perú\" del archivo de datos?\r\rSolo se permite si no quedan "
              "lugares geográficos de ese país.");
    EXPECT_EQ(cajas_[1].Text, "¿Eliminar el lugar \"Chile - Santiago\" del archivo de datos?");
    EXPECT_EQ(Leer(), antes);
}

TEST_F(LugaresCrudTest, CountryCommands) {
    // A name that exists already is added once more.
    pasos_ = {Pais("  Chile ", "Crear país")};
    EXPECT_TRUE(LugaresCrud::CrearPais(nullptr, path_));
    // The dialog trims " " to an empty name and still accepts it; the command is what refuses it,
    // with its own message.
    pasos_ = {Pais(" ", "Crear país")};
    EXPECT_FALSE(LugaresCrud::CrearPais(nullptr, path_));
    // The control character gets past the check for an empty name and is refused when the line is
    // to be written.
    pasos_ = {Pais("Mal\x01nombre", "Crear país")};
    EXPECT_FALSE(LugaresCrud::CrearPais(nullptr, path_));
    EXPECT_EQ(Textos(), (std::vector<std::string>{
                            "País agregado al archivo.", "Indique el nombre del país.",
                            "No se pudo escribir en el archivo de datos (nombre inválido o error "
                            "de disco)."}));
    AgeFile::TLineas lineas;
    AgeFile::CargarLineas(path_, lineas);
    int chiles = 0;
    // rfind with position 0 tests for a prefix, so only country lines are counted: the one from
    // SetUp and the one added above.
    for (const auto& l : lineas)
        chiles += l.rfind("P\xE2", 0) == 0 && l.find("Chile") != std::string::npos;
    EXPECT_EQ(chiles, 2);
    // Adding a country also leaves this file as the current data file.
    EXPECT_EQ(AgeFile::ArchivoDatosActual(), fs::path(path_));

    // The same name in other letter case changes nothing and says nothing.
    cajas_.clear();
    std::vector<std::string> vistos;
    const std::string antes = Leer();
    // Written out instead of using Pais() because it also checks that the dialog opens with the
    // current name in its field.
    pasos_ = {Lista("Perú", &vistos), [](QDialog& d) {
                  auto& f = dynamic_cast<TFormPais&>(d);
                  EXPECT_EQ(f.edtNombre()->text(), QString::fromUtf8("Perú"));
                  f.edtNombre()->setText(QString::fromUtf8("PERú"));
                  f.Guardar();
                  return f.result();
              }};
    EXPECT_FALSE(LugaresCrud::ModificarPais(nullptr, path_));
    // The list is sorted by name, although Chile was the first one added to the file.
    EXPECT_EQ(vistos, (std::vector<std::string>{"Argentina", "Chile", "Perú"}));
    EXPECT_TRUE(cajas_.empty());
    EXPECT_EQ(Leer(), antes);
    pasos_ = {Lista("Perú"), Pais("Peru", "Modificar país")};
    EXPECT_TRUE(LugaresCrud::ModificarPais(nullptr, path_));
    EXPECT_EQ(Textos(), std::vector<std::string>{"País actualizado."});
    // Renaming keeps the id, so places that refer to the country by id stay attached to it.
    EXPECT_EQ(AgeFile::BuscarIdPais(path_, "Peru"), 3);

    // Deleting: refused while places remain.
    cajas_.clear();
    // The question comes before the check for places: Argentina has two, so the user confirms
    // first and then gets the refusal. Both boxes are expected below.
    pasos_ = {Lista("Argentina")};
    EXPECT_FALSE(LugaresCrud::BorrarPais(nullptr, path_));
    pasos_ = {Lista("Peru")};
    EXPECT_TRUE(LugaresCrud::BorrarPais(nullptr, path_));
    EXPECT_EQ(Textos(),
              (std::vector<std::string>{
                  "¿Eliminar el país \"Argentina\" del archivo de datos?\r\rSolo se permite si no "
                  "quedan lugares geográficos de ese país.",
                  "No se puede borrar el país porque hay lugares geográficos de ese país.\rBorre "
                  "primero esos lugares (o cámbielos de país) y vuelva a intentar.",
                  "¿Eliminar el país \"Peru\" del archivo de datos?\r\rSolo se permite si no "
                  "quedan lugares geográficos de ese país.",
                  "País eliminado."}));
    // A negative id means that the name was not found.
    EXPECT_LT(AgeFile::BuscarIdPais(path_, "Peru"), 0);
}

TEST_F(LugaresCrudTest, CreatingAPlaceInANewCountryAddsTheCountryFirst) {
    pasos_ = {Lugar(
        [](TAgeLocation& l) {
            // A new place opens with LocID 0. The whole record is then replaced by one whose
            // country is not in the file.
            EXPECT_EQ(l.LocID, 0);
            l = TAgeLocation{0, "Montevideo", "Uruguay", -34.9, 56.2, -3};
        },
        "Crear lugar geográfico")};
    EXPECT_TRUE(LugaresCrud::CrearLugar(nullptr, path_));
    // A single box: the country is added without a message of its own.
    EXPECT_EQ(Textos(), std::vector<std::string>{"Lugar geográfico agregado."});
    // The three countries from SetUp hold ids 1 to 3, so the new one gets 4.
    EXPECT_EQ(AgeFile::BuscarIdPais(path_, "Uruguay"), 4);

    // Listed as country " - " place, sorted, ids kept.
    std::vector<std::string> vistos;
    pasos_ = {Lista("Uruguay - Montevideo", &vistos), Lugar(
                                                          [](TAgeLocation& l) {
                                                              EXPECT_EQ(l.Lugar, "Montevideo");
                                                              // The latitude has been through the dialog and the
                                                              // file, so it is compared with a tolerance.
                                                              EXPECT_NEAR(l.Latitud, -34.9, 1e-4);
                                                              l.Zona = -2.5;
                                                          },
                                                          "Modificar lugar geográfico")};
    cajas_.clear();
    EXPECT_TRUE(LugaresCrud::ModificarLugar(nullptr, path_));
    EXPECT_EQ(vistos, (std::vector<std::string>{"Argentina - Buenos Aires", "Argentina - Córdoba",
                                                "Chile - Santiago", "Uruguay - Montevideo"}));
    EXPECT_EQ(Textos(), std::vector<std::string>{"Lugar geográfico actualizado."});
    TAgeLocationList lugares;
    AgeFile::CargarLugares(path_, lugares);
    TAgeLocation mvd;
    // Looking up id 4 shows that the edit changed the existing line and kept the id assigned after
    // places 1 to 3.
    ASSERT_TRUE(AgeFile::BuscarLugarPorId(&lugares, 4, mvd));
    EXPECT_DOUBLE_EQ(mvd.Zona, -2.5);

    // Refusals: "*" as country; a country the modify command does not add.
    cajas_.clear();
    const std::string antes = Leer();
    pasos_ = {Lugar([](TAgeLocation& l) { l = TAgeLocation{0, "X", "*", 1, 1, 1}; },
                    "Crear lugar geográfico")};
    EXPECT_FALSE(LugaresCrud::CrearLugar(nullptr, path_));
    pasos_ = {Lista("Chile - Santiago"),
              Lugar([](TAgeLocation& l) { l.Pais = "Atlántida"; }, "Modificar lugar geográfico")};
    EXPECT_FALSE(LugaresCrud::ModificarLugar(nullptr, path_));
    EXPECT_EQ(Textos(), (std::vector<std::string>{
                            "Indique un país válido.",
                            "No se pudo actualizar la línea L en el archivo de datos."}));
    // Neither refused command may leave a partial change, such as a country added for a place that
    // was then rejected.
    EXPECT_EQ(Leer(), antes);
}

TEST_F(LugaresCrudTest, APlaceInUseIsNotDeleted) {
    // Thirteen charts at Córdoba go one past the twelve names that the message lists. The chart at
    // place 3 leaves Buenos Aires, place 2, as one that nobody uses.
    Personas(13, 1);
    Personas(1, 3);
    const std::string antes = Leer();
    pasos_ = {Lista("Argentina - Córdoba")};
    EXPECT_FALSE(LugaresCrud::BorrarLugar(nullptr, path_));
    // One box only: unlike with countries, use is checked before asking, so a place in use never
    // reaches the question.
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0].Kind, MsgDlg::TKind::Information);
    // Refers into cajas_, so it must not be used after the clear further down.
    const std::string& t = cajas_[0].Text;
    EXPECT_EQ(t.rfind("No se puede borrar el lugar porque estas cartas lo usan", 0), 0u);
    EXPECT_NE(t.find("\r  - Carta12 Prueba"), std::string::npos) << t;
    EXPECT_EQ(t.find("Carta13"), std::string::npos) << t;
    // 13 charts less the 12 listed leave 1 for the closing line.
    EXPECT_NE(t.find("\r  ... y 1 más\r\r"), std::string::npos) << t;
    EXPECT_EQ(Leer(), antes);

    // Unused: asked, then deleted.
    cajas_.clear();
    pasos_ = {Lista("Argentina - Buenos Aires")};
    EXPECT_TRUE(LugaresCrud::BorrarLugar(nullptr, path_));
    EXPECT_EQ(Textos(), (std::vector<std::string>{
                            "¿Eliminar el lugar \"Argentina - Buenos Aires\" del archivo de datos?",
                            "Lugar geográfico eliminado."}));
    EXPECT_NE(Leer(), antes);
}

TEST(LugaresCrudTexto, UsersListStopsAtTwelveNames) {
    // The sizes lie on both sides of the limit: 12 must list each name without a closing line, and
    // 13 is the first to need one.
    for (size_t n : {1u, 12u, 13u, 20u}) {
        std::vector<std::string> nombres;
        for (size_t i = 0; i < n; ++i) nombres.push_back("N" + std::to_string(i + 1));
        const std::string t = LugaresCrud::TextoCartasQueUsanLugar(nombres);
        size_t lineas = 0;
        // Counts the listed names by their line prefix. Searching on from p + 1 moves past the
        // match just found.
        for (size_t p = t.find("\r  - "); p != std::string::npos; p = t.find("\r  - ", p + 1))
            ++lineas;
        EXPECT_EQ(lineas, std::min<size_t>(n, 12)) << n;
        const bool mas =
            t.find("\r  ... y " + std::to_string(n - 12) + " más\r\r") != std::string::npos;
        // For n = 1 the unsigned n - 12 above wraps to a huge number that the text does not
        // contain, so mas is false as expected. For 12 it checks that no "y 0 más" appears.
        EXPECT_EQ(mas, n > 12) << n;
        // Lines in the message are separated by \r alone.
        EXPECT_EQ(t.find('\n'), std::string::npos);
        EXPECT_TRUE(t.ends_with(
            "\r\rElimine o modifique esas cartas/sucesos o cámbieles el lugar, y vuelva a "
            "intentar."));
    }
}

TEST_F(LugaresCrudTest, OnlyHiddenPlacesMeanNoPlaces) {
    // A file whose places all carry negative ids.
    const std::string p = (dir_ / "ocultos.qvx").string();
    // The file is written by hand because a place added through AgregarLugar gets a positive id.
    // It does hold a country, so the message below can only be about places.
    std::ofstream(p, std::ios::binary)
        << "A\xE2"
           "1\xE2"
           "Quorvalind\xE2"
           "1.0\xE2\r\n"
        << "P\xE2"
           "1\xE2"
           "Chile\xE2\r\n"
        << AgeFile::LineaLugar(-2, "Oculto", 1, -4, -30, 70) << "\r\n";
    // Places with negative ids are left out of the pick list; with none left, both commands give
    // the message instead of opening an empty list.
    for (auto cmd : {LugaresCrud::ModificarLugar, LugaresCrud::BorrarLugar}) {
        cajas_.clear();
        EXPECT_FALSE(cmd(nullptr, p));
        EXPECT_EQ(Textos(), std::vector<std::string>{"No hay lugares en el archivo de datos."});
    }
    EXPECT_EQ(dialogos_, 0);
}

TEST_F(LugaresCrudTest, PickListLayoutAndPicture) {
    // With nothing to choose from it returns -1 and opens no dialog, which the counter confirms.
    EXPECT_EQ(LugaresCrud::ElegirDeLista(nullptr, "T", "I", {}), -1);
    EXPECT_EQ(dialogos_, 0);
    pasos_ = {[](QDialog& d) {
        EXPECT_EQ(d.size(), QSize(380, 340));
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Borrar país"));
        auto* l = d.findChild<QListWidget*>("lbItems");
        // The first entry is selected on opening, so accepting at once would choose row 0.
        EXPECT_EQ(l->currentRow(), 0);
        EXPECT_EQ(l->geometry(), QRect(12, 30, 356, 268));
        EXPECT_EQ(d.findChild<QPushButton*>("btnAceptar")->geometry(), QRect(210, 304, 75, 25));
        EXPECT_EQ(d.findChild<QPushButton*>("btnCancelar")->geometry(), QRect(292, 304, 75, 25));
        EXPECT_EQ(d.findChild<QLabel*>("lblIndicacion")->text(),
                  QString::fromUtf8("Seleccione el país a eliminar:"));
        d.show();
        const fs::path art = fs::path(QV_ARTIFACTS_DIR);
        fs::create_directories(art);
        EXPECT_TRUE(
            d.grab().save(QString::fromStdString((art / "FormElegirDeLista.png").string())));
        // Row 2 differs from the row selected on opening, so the 2 returned below must come from
        // this choice.
        l->setCurrentRow(2);
        return static_cast<int>(QDialog::Accepted);
    }};
    EXPECT_EQ(LugaresCrud::ElegirDeLista(nullptr, "Borrar país", "Seleccione el país a eliminar:",
                                         {"Argentina", "Chile", "Perú"}),
              2);
}
