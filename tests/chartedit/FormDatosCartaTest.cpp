// The chart editor window over its model: layout and picture, a new chart's
// first state, and a few edits through the controls down to the person that
// "Guardar" hands back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CartasFixture.h"
#include "FormDatosCarta.h"
#include "IniFile.h"
#include "MsgDlg.h"
#include "SpinEdit.h"
#include "TempProgramFolder.h"
#include "TimezoneOnline.h"

namespace fs = std::filesystem;

namespace {

// These tests act on the real widgets and read Persona() after "Guardar". Message boxes are
// answered by the handler, since a modal one would stop the test.
class FormDatosCartaTest : public ::testing::Test {
protected:
    TTempProgramFolder carpeta{"qv_formdatoscarta"};
    TArchivoCartas archivo{"formdatoscarta"};
    // Starts empty. The new-chart test leaves it so and still expects places in the combos, while
    // the others load it before opening the window.
    TAgeLocationList lugares;
    std::vector<MsgDlg::TRequest> mensajes;

    void SetUp() override {
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r);
            return true;
        });
        // Set before a window is built, because the places come from the current data file.
        AgeFile::ArchivoDatosActual() = archivo.Ruta();
    }
    void TearDown() override { MsgDlg::SetHandlerForTests({}); }

    // The list goes in before the person, whose LocID is looked up in it. The window must be shown
    // too, since isVisible() is false for children of a hidden one.
    void Preparar(TFormDatosCarta& f, const TPersona& p) {
        f.SetLugares(&lugares);
        f.SetPersona(p);
        f.show();
    }
};

TEST_F(FormDatosCartaTest, LayoutAndANewChart) {
    TFormDatosCarta f;
    f.setWindowTitle("Crear Carta");
    TPersona p;
    p.LocID = -1;
    Preparar(f, p);
    EXPECT_EQ(f.size(), QSize(463, 449));
    // findChild looks up object names, so this also checks that the controls have been named.
    for (const char* n : {"edtNombre", "edtApellidos", "rbFemenino", "rbMasculino", "cboPais",
                          "SELugarAdd", "cboLugar", "SELugarCreate", "SELugarEdit", "lblGeoLat",
                          "lblGeoLon", "lblGeoTZ", "seDay", "cboMonth", "seYear", "rbDC", "rbAC",
                          "seHora", "seMin", "seSeg", "seMs", "pnlAMPM", "rbAM", "rbPM", "rb12h",
                          "rb24h", "rgModoHora", "btnValidarTZ", "lblFechaHL", "lblFechaUTC",
                          "btnDeAcuerdo", "btnCancelar"})
        EXPECT_NE(f.findChild<QWidget*>(n), nullptr) << n;
    // Only direct children are measured. geometry() is relative to the parent, so for nested
    // controls it could not be compared with the window's rectangle.
    for (QWidget* w : f.findChildren<QWidget*>())
        if (w->parentWidget() == &f) {
            EXPECT_TRUE(f.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    EXPECT_EQ(f.btnDeAcuerdo->text(), "Guardar");
    EXPECT_EQ(f.SELugarAdd->toolTip(), "Agregar pais nuevo");

    // Today, hour 12, the 12-hour form, the first country and place.
    int y, m, d;
    DateTimeRtl::DecodeDate(DateTimeRtl::NowLocal(), y, m, d);
    EXPECT_EQ(f.seYear->Text().toInt(), y);
    EXPECT_EQ(f.cboMonth->currentIndex(), m - 1);
    EXPECT_EQ(f.seDay->Text().toInt(), d);
    EXPECT_EQ(f.seHora->Text(), "12");
    EXPECT_TRUE(f.rb12h->isChecked());
    EXPECT_TRUE(f.pnlAMPM->isVisible());
    EXPECT_EQ(f.cboPais->currentText(), "Argentina");
    EXPECT_EQ(f.cboLugar->currentText(), "Buenos Aires");
    EXPECT_EQ(f.lblGeoTZ->text(), "TZ: -3:00");
    // The longitude label has no fixed place: it follows the width of the latitude text with a gap
    // of 12 pixels.
    EXPECT_EQ(f.lblGeoLon->x(), f.lblGeoLat->x() + f.lblGeoLat->width() + 12);
    EXPECT_TRUE(f.lblFechaUTC->text().startsWith("TU: "));

    f.edtNombre->setText("Ana");
    f.edtApellidos->setText("Gómez");
    const fs::path art = fs::path(QV_ARTIFACTS_DIR);
    // QPixmap::save does not create folders, so the folder has to exist first.
    fs::create_directories(art);
    EXPECT_TRUE(f.grab().save(QString::fromStdString((art / "FormDatosCarta.png").string())));
}

TEST_F(FormDatosCartaTest, EditsThroughTheControls) {
    AgeFile::CargarLugares(archivo.Ruta(), lugares);
    TFormDatosCarta f;
    TPersona p;
    p.Nombre = "Ana";
    p.LocID = 3;
    p.FechaNac = DateTimeRtl::EncodeDate(1990, 12, 31);
    p.Hora = DateTimeRtl::EncodeTime(23, 59, 0, 0);
    // The event is not edited here. It is there to show that "Guardar" keeps the parts of the
    // person that the test does not touch.
    TPersonaEvent e;
    e.Titulo = "Boda";
    p.Eventos.push_back(e);
    Preparar(f, p);
    EXPECT_EQ(f.cboPais->currentText(), "España");
    EXPECT_EQ(f.cboLugar->currentText(), "Madrid");
    EXPECT_EQ(f.seHora->Text(), "11");
    EXPECT_TRUE(f.rbPM->isChecked());

    // The minute spin steps past 59 into the next year.
    f.seMin->stepBy(1);
    // 11:59 pm on 31 December plus one minute wraps the spin to 0, and the carry runs through
    // hour, AM/PM, day, month and year.
    EXPECT_EQ(f.seMin->Text(), "0");
    EXPECT_EQ(f.seYear->Text(), "1991");
    EXPECT_EQ(f.cboMonth->currentIndex(), 0);
    EXPECT_EQ(f.seHora->Text(), "12");
    EXPECT_TRUE(f.rbAM->isChecked());
    // And the hour spin steps back.
    f.seHora->stepBy(-1);
    EXPECT_EQ(f.seYear->Text(), "1990");
    // From 12 am a step down gives 11 pm of the day before, so the year goes back as well. The
    // minute stays at 0.
    EXPECT_EQ(f.seHora->Text(), "11");
    EXPECT_TRUE(f.rbPM->isChecked());

    // The 24-hour form, stored in the settings.
    f.rb24h->click();
    // 11 pm is rewritten as 23, and the AM/PM panel is hidden because the hour now says it all.
    EXPECT_EQ(f.seHora->Text(), "23");
    EXPECT_FALSE(f.pnlAMPM->isVisible());
    EXPECT_EQ(TIniFile(carpeta.Dir() / "Quorvalind.ini").ReadInteger("General", "HoraFormato24", 0),
              1);

    // A date before Christ: the zone check is off.
    f.seYear->SetText("384");
    // The era is chosen after the year, so 384 is read again as a year before Christ, astronomical
    // -383.
    f.rbAC->click();
    EXPECT_FALSE(f.btnValidarTZ->isEnabled());
    EXPECT_TRUE(f.seYear->Hint().startsWith("Año a.C. (ej. 384)"));
    f.btnDeAcuerdo->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(f.Persona().AnioAC, -383);
    // Only month and day count in this date. The real year is in AnioAC.
    EXPECT_EQ(f.Persona().FechaNac, DateTimeRtl::EncodeDate(2000, 12, 31));
    EXPECT_EQ(f.Persona().Lugar, "Madrid");
    // Madrid's own zone is used, as no validated zone replaced it.
    EXPECT_EQ(f.Persona().TZHoras, 1);
    ASSERT_EQ(f.Persona().Eventos.size(), 1u);
    EXPECT_EQ(f.Persona().Eventos[0].Titulo, "Boda");
}

TEST_F(FormDatosCartaTest, ARefusedDateKeepsTheWindowOpen) {
    AgeFile::CargarLugares(archivo.Ruta(), lugares);
    TFormDatosCarta f;
    TPersona p;
    p.LocID = 1;
    p.FechaNac = DateTimeRtl::EncodeDate(1990, 1, 31);
    Preparar(f, p);
    f.cboMonth->setCurrentIndex(1);  // 31 Feb
    f.btnDeAcuerdo->click();
    // Here the window shows the text that the model's Guardar returned.
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].Text, "Fecha no válida. Revise día, mes y año.");
    EXPECT_TRUE(f.isVisible());
    // The line keeps the last date that could be read, 31 January, although the month now says
    // February. The person has no time set, hence 12:00:00 am.
    EXPECT_EQ(f.lblFechaHL->text(), "HL: miércoles, 31-Ene-1990, 12:00:00 am");
    f.btnCancelar->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(FormDatosCartaTest, PlacesCreatedAndEditedFromTheWindow) {
    AgeFile::CargarLugares(archivo.Ruta(), lugares);
    struct TVisto {
        std::string titulo;
        TAgeLocation lugar;
        bool hayFecha = false;
        double fecha = 0;
    } visto;
    // The editor hook is shared by the whole process, so the earlier one is kept and put back at
    // the end. The lambda refers to visto, which does not outlive this test.
    const FormDatosCarta::TEditorLugar anterior = FormDatosCarta::EditorLugar();
    FormDatosCarta::SetEditorLugar([&](QWidget*, const std::string& titulo, TAgeLocation& l,
                                       bool hay, double fecha) {
        visto = {titulo, l, hay, fecha};
        // A LocID of 0 marks a place not saved yet, so one editor serves both buttons. Returning
        // true means the user accepted.
        if (l.LocID == 0) {
            l.Lugar = "Rosario";
            l.Zona = -3;
            l.Latitud = -32.9;
            l.Longitud = 60.6;
        } else {
            l.Zona = -4;
        }
        return true;
    });
    TFormDatosCarta f;
    TPersona p;
    p.LocID = 1;
    p.FechaNac = DateTimeRtl::EncodeDate(1990, 5, 1);
    Preparar(f, p);
    f.SELugarCreate->click();
    EXPECT_EQ(visto.titulo, "Crear Lugar Geográfico");
    EXPECT_EQ(visto.lugar.Pais, "Argentina");
    EXPECT_TRUE(visto.hayFecha);
    // The birth date goes to the editor along with the flag that says there is one.
    EXPECT_EQ(visto.fecha, DateTimeRtl::EncodeDate(1990, 5, 1));
    EXPECT_EQ(f.cboLugar->currentText(), "Rosario");
    // Buenos Aires, Córdoba and Madrid were loaded from the file, and Rosario makes four. It is
    // added to the list that the window was given.
    EXPECT_EQ(lugares.Count(), 4);

    f.SELugarEdit->click();
    EXPECT_EQ(visto.titulo, "Editar Lugar Geográfico");
    EXPECT_EQ(visto.lugar.Lugar, "Rosario");
    EXPECT_EQ(f.lblGeoTZ->text(), "TZ: -4:00");
    f.btnDeAcuerdo->click();
    EXPECT_EQ(f.Persona().Lugar, "Rosario");
    // The edited zone reaches the person through the place, with no zone check involved.
    EXPECT_EQ(f.Persona().TZHoras, -4);
    EXPECT_TRUE(mensajes.empty());
    FormDatosCarta::SetEditorLugar(anterior);
}

TEST_F(FormDatosCartaTest, ValidarTZKeepsTheZoneFoundUntilThePlaceChanges) {
    AgeFile::CargarLugares(archivo.Ruta(), lugares);
    ::setenv("GEONAMES_USER", "prueba", 1);
    std::vector<std::string> urls;
    std::string respuesta = R"({"gmtOffset":-2,"timezoneId":"America/Buenos_Aires"})";
    // Replaces the web request, so the test needs no network. The answer is captured by reference,
    // so assigning respuesta later changes what the next check receives.
    TimezoneOnline::Estado().HttpGet = [&](const std::string& url) {
        urls.push_back(url);
        return respuesta;
    };
    TFormDatosCarta f;
    TPersona p;
    p.LocID = 1;
    p.FechaNac = DateTimeRtl::EncodeDate(1990, 5, 1);
    Preparar(f, p);
    f.btnValidarTZ->click();
    ASSERT_EQ(mensajes.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // source name after it open.
    EXPECT_EQ(mensajes[0].Text.rfind("TZ para esta fecha: UTC-2:00  (", 0), 0u) << mensajes[0].Text;
    ASSERT_EQ(urls.size(), 1u);
    // The stored longitude 58.4 is positive to the west, while the service expects east positive,
    // so the sign is turned.
    EXPECT_NE(urls[0].find("lng=-58.4"), std::string::npos) << urls[0];  // east positive
    f.btnDeAcuerdo->click();
    // The zone from the service wins over the -3 of the place.
    EXPECT_EQ(f.Persona().TZHoras, -2);

    // A failed check changes nothing; another place brings its own zone back.
    respuesta = "no es json";
    f.btnValidarTZ->click();
    ASSERT_GE(mensajes.size(), 2u);
    EXPECT_EQ(mensajes.back().Text.rfind("No se pudo validar la TZ online.\r\n", 0), 0u);
    f.btnDeAcuerdo->click();
    // The -2 from the first check is still in force after the unreadable answer.
    EXPECT_EQ(f.Persona().TZHoras, -2);
    f.cboLugar->setCurrentIndex(1);
    f.btnDeAcuerdo->click();
    EXPECT_EQ(f.Persona().Lugar, "Córdoba");
    // Choosing Córdoba drops the validated -2, and its own -3 is stored.
    EXPECT_EQ(f.Persona().TZHoras, -3);
    // The request hook refers to local variables of this test, so the shared state is reset before
    // they go away.
    TimezoneOnline::Estado().Reset();
    ::unsetenv("GEONAMES_USER");
}

}  // namespace
