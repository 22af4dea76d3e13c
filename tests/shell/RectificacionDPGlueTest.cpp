// The rectification launcher over a fake main window: preconditions, the
// session it builds, one window at a time, and a fresh start after closing.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QEvent>

#include "../forecast/CartasDP.h"
#include "../support/FakeFormMain.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "FormRectificacionDP.h"
#include "ImageList.h"
#include "MainForm_RectificacionDP.h"
#include "MsgDlg.h"
#include "RectificacionDP.h"

namespace {

// Person 1 "Ana Ruiz": "Boda" at a stored place, "Viaje" at a place of its own.
const std::string kArchivo = std::string(QV_SOURCE_DIR) + "/tests/fuzz/corpus/agefile/valid.qvx";

// Starts with a chart active, a person chosen and a data file set, so a test only has to break the
// one condition it is about. The radix is still empty here and is filled by the fixture's SetUp.
// lee holds a bare pointer to glifos, which is why both live in one struct.
struct TFalsos {
    TFakeFormMain lee;
    TImageList glifos;
    TFalsos() {
        lee.CartaActiva = true;
        lee.NombreCompleto = "Ana Ruiz";
        lee.PersonaActiva.Id = 1;
        lee.ArchivoDatos = kArchivo;
        lee.Glifos = &glifos;
    }
};

class GlueDP : public ::testing::Test {
protected:
    void SetUp() override {
        // Each message box is answered with false and its text kept in order. The handler captures
        // this fixture, so TearDown has to remove it before the fixture goes away.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return false;
        });
        CalcAstrol::CalcularCartaB(
            CartasDP::Natal(DateTimeRtl::EncodeDateTime(1975, 6, 14, 15, 20, 0, 0)),
            f.lee.Carta.Radix);
    }
    void TearDown() override { MsgDlg::SetHandlerForTests(nullptr); }

    // f must stay declared before glue: members are built in this order, and glue is constructed
    // from f.lee.
    TFalsos f;
    TRectificacionDPMainGlue glue{f.lee, nullptr};
    std::vector<std::string> mensajes;
};

}  // namespace

TEST_F(GlueDP, Precondiciones) {
    f.lee.CartaActiva = false;
    glue.Execute();
    f.lee.CartaActiva = true;
    // Twelve entries are indices 0 to 11, one short of the 13 a calculated chart has, and that
    // already counts as having no planets.
    f.lee.Carta.Radix.Planetas.resize(12);
    glue.Execute();
    EXPECT_EQ(mensajes, (std::vector<std::string>{
                            "Seleccione una carta (doble clic en la lista) antes de rectificar.",
                            "La carta activa no tiene planetas calculados."}));
    EXPECT_EQ(glue.Ventana(), nullptr);
    EXPECT_EQ(glue.Sesion(), nullptr);
}

TEST_F(GlueDP, AbreUnaVezYEmpiezaDeNuevoTrasCerrar) {
    // The midpoint registry is reached through a free function and outlives any window, so this
    // entry shows whether opening empties it.
    RectificacionDP::RegistrarPuntoMedio(1, 2);
    glue.Execute();
    ASSERT_NE(glue.Ventana(), nullptr);
    TRectifDPSesion* s = glue.Sesion();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(glue.Ventana()->isVisible());
    EXPECT_TRUE(RectificacionDP::Registro().Puntos.empty());
    EXPECT_EQ(s->Persona, "Ana Ruiz");
    EXPECT_EQ(s->Natal.Planetas.size(), 13u);
    // 0x1F is binary 11111: a new session starts with its five lowest option bits set.
    EXPECT_EQ(s->Opciones, 0x1F);
    EXPECT_EQ(s->OrbeGlobal, 1.0L);
    // Only the event at a stored place, as its whole day.
    ASSERT_EQ(s->Eventos.size(), 1u);
    EXPECT_EQ(s->Eventos[0].Id, 1);
    EXPECT_EQ(s->Eventos[0].Nombre, "Boda");
    EXPECT_EQ(s->Eventos[0].Fecha, 30000.0);

    // A second call brings the same window forward and reloads nothing.
    s->Eventos[0].Nombre = "editado";
    auto* v = glue.Ventana();
    glue.Execute();
    EXPECT_EQ(glue.Ventana(), v);
    EXPECT_EQ(glue.Sesion(), s);
    EXPECT_EQ(s->Eventos[0].Nombre, "editado");

    v->close();
    // No event loop runs here, so a deletion the closed window has deferred must be delivered by
    // hand; nullptr means for every receiver. After this, v and s may no longer be dereferenced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(glue.Ventana(), nullptr);
    EXPECT_EQ(glue.Sesion(), nullptr);

    RectificacionDP::RegistrarPuntoMedio(3, 4);
    glue.Execute();
    ASSERT_NE(glue.Sesion(), nullptr);
    // "Boda" instead of "editado" proves the events were read from the file again, and the
    // numbering restarts at 1.
    EXPECT_EQ(glue.Sesion()->Eventos.at(0).Nombre, "Boda");
    EXPECT_EQ(glue.Sesion()->Eventos.at(0).Id, 1);
    EXPECT_TRUE(RectificacionDP::Registro().Puntos.empty());
    EXPECT_TRUE(mensajes.empty());
}

// Separators of the data file's person line and of its event records.
TEST_F(GlueDP, EventosUtilesNumeradosYSoloElDia) {
    const std::string F = "\xe2", EV = "\xdf", EF = "\xea";
    const auto evento = [&](const std::string& titulo, const std::string& tipo,
                            const std::string& version, const std::string& momento) {
        return EF + titulo + EF + "1" + EF + tipo + EF + version + EF + momento + EF + "0" + EF +
               EV;
    };
    const std::string legado = EV + "-1" + EV + EV + EV + EV + EV + EV + "0" + EV + EV;
    // Numbers carry a decimal comma. Of the five events only "Boda" and "Mudanza" may survive:
    // "Viaje" has type 2, "Antiguo" version 0 and "Sin fecha" a zero moment.
    const std::string lineas[] = {
        "A" + F + "1" + F + "Quorvalind" + F + "1.0" + F,
        "P" + F + "1" + F + "Italia" + F,
        "L" + F + "1" + F + "Roma" + F + "1" + F + "0" + F + "1" + F + "41,9" + F + "-12,5" + F + F,
        "I" + F + "1" + F + "Ana" + F + "Ruiz" + F + "1" + F + "1" + F + "1" + F + "20000,5" + F +
            "0" + F + "1" + F + legado + F + legado + F + EV + F +
            evento("Boda", "1", "1", "30000,9791666667") + evento("Viaje", "2", "1", "30500") +
            evento("Antiguo", "1", "0", "30600") + evento("Sin fecha", "1", "1", "0") +
            evento("Mudanza", "1", "1", "31000,5") + F,
    };
    // The process id keeps test processes running side by side from overwriting each other's file.
    const auto ruta = std::filesystem::temp_directory_path() /
                      ("qv-dpglue-" + std::to_string(::getpid()) + ".qvx");
    {
        // The inner block closes the stream, so the whole file is on disk before it is read.
        // Binary mode leaves the "\r\n" endings untouched.
        std::ofstream out(ruta, std::ios::binary);
        for (const std::string& l : lineas) out << l << "\r\n";
    }
    TRectifDPSesion s;
    TRectificacionDPMainGlue::CargarEventosPersona(s, ruta.string(), 1);
    // Removed before the first ASSERT, which would leave the test at once and the file behind.
    std::filesystem::remove(ruta);
    ASSERT_EQ(s.Eventos.size(), 2u);
    EXPECT_EQ(s.Eventos[0].Id, 1);
    EXPECT_EQ(s.Eventos[0].Nombre, "Boda");
    EXPECT_EQ(s.Eventos[0].Fecha, 30000.0);  // 23:30 stays on its day
    // Ids count the events kept, not their position in the file: "Mudanza" is fifth there and gets
    // 2.
    EXPECT_EQ(s.Eventos[1].Id, 2);
    EXPECT_EQ(s.Eventos[1].Nombre, "Mudanza");
    EXPECT_EQ(s.Eventos[1].Fecha, 31000.0);
}

TEST_F(GlueDP, SinArchivoOSinPersonaNoHayEventos) {
    struct Caso {
        std::string archivo;
        Int32 id;
    };
    // An empty path, a file that does not exist and an id expected to match nobody must all end in
    // an empty list.
    for (const Caso& c : {Caso{"", 1}, Caso{"/no/existe.qvx", 1}, Caso{kArchivo, 99}}) {
        TRectifDPSesion s;
        TRectificacionDPMainGlue::CargarEventosPersona(s, c.archivo, c.id);
        EXPECT_TRUE(s.Eventos.empty()) << c.archivo << " " << c.id;
    }
}
