// The assistant without widgets: table editing on the knowledge file, the
// refused edits, and the three chart views with their line clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "../support/TempProgramFolder.h"
#include "AsistenteOstrelData.h"
#include "ComunData.h"
#include "FormAsistenteAstrologicoModelo.h"
#include "NumText.h"

namespace A = AsistenteOstrelData;
namespace fs = std::filesystem;
using namespace FormAsistenteAstrologicoModelo;
using A::TAsistenteCategoria;
using A::TAsistentePlaneta;
using A::TAsistentePlanetaSigno;

namespace {

// Binary mode keeps the line ends as stored, so two readings can be compared byte for byte. A file
// that cannot be opened reads as an empty string.
std::string Leido(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Cusps mid-sign from Aries; Sun in Leo, Moon in Sagittarius, Mercury in
// Aries, the other bodies in Gemini.
void Carta(InfoPlanetas& p, InfoCasas& c) {
    // Entry 0 is unused, so twelve bodies and cusps take 13 entries.
    p.assign(13, RecPlaneta{});
    c.assign(13, TCuspide{});
    for (int h = 1; h <= 12; ++h) {
        // Cusp 5 falls on 15 + 30 x 4 = 135, the very longitude of the Sun below, so the Sun
        // occupies house 5 from its first degree.
        c[h].Longitud = 15.0f + 30.0f * (h - 1);
        c[h].Signo = static_cast<Byte>(h);
    }
    const double lon[13] = {0, 135, 255, 5, 75, 75, 75, 75, 75, 75, 75, 75, 75};
    for (int i = 1; i <= 12; ++i) {
        p[i].Longitud = lon[i];
        // Thirty degrees more puts each ascensional position in the next sign, so the password
        // view shows a different sign for each of the two lines of a body.
        p[i].PosicionAscensional = lon[i] + 30;
    }
}

bool Tiene(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class Asistente : public ::testing::Test {
protected:
    // Declared before ruta, whose initialiser uses it: members are built in order of declaration.
    // GoogleTest makes a new fixture for each test, so no test sees another's knowledge file.
    TTempProgramFolder carpeta{"qv_asistente_modelo"};
    fs::path ruta = carpeta.Dir() / "AsistenteOstrel.dat";
    TAsistenteModelo m;
    std::vector<std::string> mensajes, errores;

    void SetUp() override {
        // The tables are held in module state that outlives a test. Without the reset, entries
        // from one test's file would still be there in the next.
        A::Reset();
        NumText::SetScreenDecimalSeparator('.');
        // Messages and errors are collected apart, so a test can tell an ordinary notice from a
        // failure to read or store.
        m.Mensaje = [this](const std::string& t) { mensajes.push_back(t); };
        m.Error = [this](const std::string& t) { errores.push_back(t); };
    }
    void TearDown() override { A::Reset(); }

    void ConCarta() {
        InfoPlanetas p;
        InfoCasas c;
        Carta(p, c);
        TTablasOrbes o;
        ComunData::OrbesPorDefecto(o);
        m.SetDatos(p, c, true, o);
    }
    // Tests write the file before Crear, which builds the first list from it. Binary mode leaves
    // the CRLF line ends of the text as they are.
    void Archivo(const std::string& texto) { std::ofstream(ruta, std::ios::binary) << texto; }
    std::string Ultimo() const { return mensajes.empty() ? "" : mensajes.back(); }
};

// One record for each of four tables, closed by ###. The planet has no description and no ruled
// sign, which lets later tests recognise a refused edit by fields that are still empty.
const char* const kBase =
    "TABLA=Planeta\r\nNOMBRE=Sol\r\nORDEN=1\r\n###\r\n"
    "TABLA=PlanetaSigno\r\nPLANETA=Sol\r\nSIGNO=Leo\r\nORDEN=3\r\nDIGNIDAD=Domicilio\r\n"
    "DESC_BEGIN\r\nSol en Leo\r\nDESC_END\r\n###\r\n"
    "TABLA=Elemento\r\nNOMBRE=Silicato\r\nORDEN=2\r\nDESC_BEGIN\r\nTierra\r\nDESC_END\r\n###\r\n"
    "TABLA=Casa\r\nNOMBRE=5\r\nORDEN=5\r\nDESC_BEGIN\r\nCreatividad\r\nDESC_END\r\n###\r\n";

TEST_F(Asistente, BaseVaciaYPrimerAgregado) {
    m.Crear();
    EXPECT_TRUE(m.Lineas().empty());
    // Nothing is selected yet, so there is no entry to modify; the empty name then stops the
    // addition in the same way.
    m.Modificar();
    EXPECT_EQ(Ultimo(), "Seleccione primero un elemento de la lista.");
    m.Agregar();
    EXPECT_EQ(Ultimo(), "Escriba un nombre antes de agregar.");
    // The name is stored without its surrounding spaces, and an order that is not a number falls
    // back to the count plus one, here 0 + 1.
    m.Editor.Nombre = "  Sol ";
    m.Editor.Orden = "x";
    m.Agregar();
    EXPECT_EQ(Ultimo(), "Agregado.");
    ASSERT_TRUE(fs::exists(ruta));
    EXPECT_EQ(m.Lineas(), std::vector<std::string>{"Sol"});
    EXPECT_EQ(A::GetPlaneta(0).Orden, 1);  // count + 1
    EXPECT_TRUE(errores.empty());
}

TEST_F(Asistente, NombresRepetidosSegunMayusculasYAcentos) {
    Archivo(kBase);
    m.Crear();
    // Names are compared without regard to case but with their accents: "SOL" repeats "Sol", while
    // "Sól" counts as another planet.
    m.Editor.Nombre = "SOL";
    m.Agregar();
    EXPECT_EQ(Ultimo(), "Ya existe un planeta con ese nombre. Use Modificar.");
    m.Editor.Nombre = "Sól";
    m.Agregar();
    EXPECT_EQ(Ultimo(), "Agregado.");
    EXPECT_EQ(A::NumPlanetas(), 2);
}

TEST_F(Asistente, OrdenNoEnteroYSeleccionTrasAgregar) {
    Archivo(kBase);
    m.Crear();
    m.ClickLinea("Sol");
    EXPECT_EQ(m.Editor.Orden, "1");
    // Adding another planet keeps the selection on "Sol".
    m.Editor.Nombre = "Luna";
    m.Editor.Orden = "7";
    m.Agregar();
    // Since the selection is still on "Sol", Modificar changes that entry and not the one just
    // added. The order "1.5" is no integer, so the stored 1 stays.
    m.Editor.Nombre = "Sol";
    m.Editor.Orden = "1.5";
    m.Editor.Descripcion = "uno\ndos";
    m.Modificar();
    EXPECT_EQ(Ultimo(), "Guardado.");
    TAsistentePlaneta sol;
    ASSERT_TRUE(A::BuscarPlaneta("Sol", sol));
    EXPECT_EQ(sol.Orden, 1);
    EXPECT_EQ(sol.Desc, "uno\r\ndos");  // as a reload gives it
    // Dropping the tables in memory forces the next search to read the file, which proves that the
    // text was stored and not only kept in memory.
    A::Reset();
    ASSERT_TRUE(A::BuscarPlaneta("Sol", sol));
    EXPECT_EQ(sol.Desc, "uno\r\ndos");

    // Planet in sign: a non-integer order adds with 0.
    m.CambiarTabla(1);
    m.CambiarFiltro(0);
    EXPECT_EQ(m.Lineas(), std::vector<std::string>{"Leo"});
    // "Aries" is not among the lines, as the list shows only the sign that has an entry, yet
    // choosing it prepares the new pair.
    m.ClickLinea("Aries");
    EXPECT_EQ(m.Editor.Nombre, "Sol en Aries");
    m.Editor.Orden = "";
    m.Agregar();
    EXPECT_EQ(Ultimo(), "Agregado.");
    TAsistentePlanetaSigno ps;
    ASSERT_TRUE(A::BuscarPlanetaSigno("Sol", "Aries", ps));
    EXPECT_EQ(ps.Orden, 0);
}

TEST_F(Asistente, CambioDeFiltroPideElSigno) {
    Archivo(kBase);
    m.Crear();
    m.CambiarTabla(1);
    m.ClickLinea("Leo");
    // Changing the filter drops the chosen sign. Otherwise "Leo", picked under the first filter,
    // would be added for another one without being chosen again.
    m.CambiarFiltro(1);
    EXPECT_TRUE(m.Lineas().empty());
    m.Agregar();
    EXPECT_EQ(Ultimo(), "Seleccione primero el signo en la lista (aunque no tenga texto todavía).");
    m.CambiarFiltro(0);
    m.ClickLinea("Leo");
    m.Agregar();
    EXPECT_EQ(Ultimo(), "Ya existe ese Planeta+Signo. Use Modificar.");
}

TEST_F(Asistente, EdicionesRechazadasNoCambianNada) {
    Archivo(kBase);
    m.Crear();
    m.ClickLinea("Sol");
    const std::string antes = Leido(ruta);
    // Each text would upset the file: a line with ### or DESC_END closes a record or a description
    // early, and a line break splits a one-line field. The member pointer lets one loop put each
    // text in its own field.
    struct TCaso {
        const char* Campo;
        std::string TEditor::* Miembro;
        const char* Texto;
    } casos[] = {
        {"memo con ###", &TEditor::Descripcion, "bien\n### no"},
        {"memo con DESC_END", &TEditor::Descripcion, "DESC_END"},
        {"salto en Rige", &TEditor::Rige, "Leo\nAries"},
        {"fuera de 1252", &TEditor::Metal, "Oro \xE6\xBC\xA2"},
    };
    for (const auto& c : casos) {
        errores.clear();
        // Selecting the planet again refills the editor from the stored entry, so the text refused
        // in the previous case does not carry over.
        m.ClickLinea("Sol");
        m.Editor.*c.Miembro = c.Texto;
        m.Modificar();
        EXPECT_EQ(errores.size(), 1u) << c.Campo;
        // A refusal has to leave both copies alone: the bytes of the file and the entry in memory.
        EXPECT_EQ(Leido(ruta), antes) << c.Campo;
        TAsistentePlaneta sol;
        ASSERT_TRUE(A::BuscarPlaneta("Sol", sol));
        EXPECT_TRUE(sol.Desc.empty() && sol.Rige.empty() && sol.Metal.empty()) << c.Campo;
    }
}

TEST_F(Asistente, ArchivoIlegibleAvisaUnaVezYNoSeGuarda) {
    // A folder in the file's place makes reading and writing fail on any platform without touching
    // permissions.
    fs::create_directory(ruta);  // not a regular file
    m.Crear();
    EXPECT_EQ(errores.size(), 1u);
    // Changing table needs the data again but must not repeat the warning. Adding does report a
    // second error, and the new entry must not remain in memory either.
    m.CambiarTabla(2);
    EXPECT_EQ(errores.size(), 1u);
    m.Editor.Nombre = "Agua";
    m.Agregar();
    EXPECT_EQ(errores.size(), 2u);
    EXPECT_EQ(A::NumCategoria("Elemento"), 0);
    EXPECT_TRUE(fs::is_directory(ruta));
}

TEST_F(Asistente, DisposicionPorTablaYVista) {
    Archivo(kBase);
    ConCarta();
    m.Crear();
    struct TCaso {
        int Tabla;
        bool Filtro, Nombre, Planeta, Dignidad;
    } casos[] = {{0, false, true, true, false}, {1, true, false, false, true},
                 {6, false, true, false, false}};
    for (const auto& c : casos) {
        m.CambiarTabla(c.Tabla);
        const auto d = m.Disposicion();
        EXPECT_EQ(d.FiltroVisible, c.Filtro) << c.Tabla;
        EXPECT_EQ(d.NombreVisible, c.Nombre) << c.Tabla;
        EXPECT_EQ(d.CamposPlaneta, c.Planeta) << c.Tabla;
        EXPECT_EQ(d.DignidadVisible, c.Dignidad) << c.Tabla;
        EXPECT_TRUE(d.AgregarVisible && d.TablaHabilitada);
    }
    // A chart view locks the table selector and hides what adds or names entries, while the
    // dignity stays visible because the lines are planets in signs.
    m.BotonVerCarta();
    const auto d = m.Disposicion();
    EXPECT_FALSE(d.FiltroVisible || d.NombreVisible || d.CamposPlaneta || d.AgregarVisible ||
                 d.TablaHabilitada);
    EXPECT_TRUE(d.DignidadVisible);
    // Leaving the view returns to the table chosen before.
    m.BotonVerCarta();
    EXPECT_EQ(m.TablaPos(), 6);
    EXPECT_EQ(m.VistaActiva(), TVista::Tabla);
}

TEST_F(Asistente, SinCartaLasVistasSeNieganConSuMensaje) {
    m.Crear();
    // Twelve entries are one short of bodies 1 to 12 with entry 0 unused, so this does not count
    // as a chart. Comparing the whole list also shows that each button gives one message and no
    // more.
    InfoPlanetas doce(12);
    m.SetDatos(doce, {}, true, {});
    m.BotonVerCarta();
    m.BotonPassword();
    m.BotonPerfil();
    EXPECT_EQ(mensajes,
              (std::vector<std::string>{
                  "Seleccione primero una carta (doble-clic en la lista) para poder ver su "
                  "interpretación.",
                  "Seleccione primero una carta (doble-clic en la lista) para poder ver su "
                  "Password Astrológico.",
                  "Seleccione primero una carta (doble-clic en la lista) para poder ver su Perfil "
                  "Ostrel."}));
    EXPECT_EQ(m.VistaActiva(), TVista::Tabla);
}

TEST_F(Asistente, VistaCartaYPassword) {
    Archivo(kBase);
    ConCarta();
    m.Crear();
    m.BotonVerCarta();
    ASSERT_EQ(m.Lineas().size(), 12u);
    EXPECT_EQ(m.Lineas()[0], "Sol - Leo");
    EXPECT_EQ(m.CaptionCarta(), CaptionVolver);
    m.ClickLinea("Sol - Leo");
    EXPECT_EQ(m.Editor.Nombre, "Sol en Leo");
    EXPECT_EQ(m.Editor.Dignidad, "Domicilio");
    // The chart view edits the same planet-in-sign entry as the table does, so the change is
    // looked up by its keys.
    m.Editor.Descripcion = "Brilla";
    m.Modificar();
    EXPECT_EQ(Ultimo(), "Guardado.");
    TAsistentePlanetaSigno ps;
    ASSERT_TRUE(A::BuscarPlanetaSigno("Sol", "Leo", ps));
    EXPECT_EQ(ps.Desc, "Brilla");

    // Pressed with the chart view open, the button goes straight to the password view, and the
    // caption offering the way back moves from one button to the other.
    m.BotonPassword();
    EXPECT_EQ(m.CaptionCarta(), CaptionVerCarta);
    EXPECT_EQ(m.CaptionPass(), CaptionVolver);
    EXPECT_EQ(m.Lineas(), (std::vector<std::string>{
                              "Sol (Eclíptico) - Leo", "Sol (Ascensional) - Virgo",
                              "Luna (Eclíptico) - Sagitario", "Luna (Ascensional) - Capricornio",
                              "Mercurio (Eclíptico) - Aries", "Mercurio (Ascensional) - Tauro"}));
    // There is no entry for this pair, so the heading stays the line itself. The two keys are set
    // all the same, and they name the pair the line stands for.
    m.ClickLinea("Sol (Ascensional) - Virgo");
    EXPECT_EQ(m.Editor.Nombre, "Sol (Ascensional) - Virgo");
    EXPECT_EQ(m.ClavePSPlaneta, "Sol");
    EXPECT_EQ(m.ClavePSSigno, "Virgo");
    m.ClickLinea("Sol (Eclíptico) - Leo");
    EXPECT_EQ(m.Editor.Nombre, "Sol en Leo (Eclíptico)");
}

TEST_F(Asistente, VistaPerfil) {
    Archivo(kBase);
    ConCarta();
    m.Crear();
    m.BotonPerfil();
    const auto& l = m.Lineas();
    EXPECT_EQ(std::count(l.begin(), l.end(), "Regencia: Venus rige Casa 2") +
                  std::count(l.begin(), l.end(), "Regencia: Venus rige Casa 7"),
              2);
    EXPECT_TRUE(Tiene(l, "Ocupancia: Sol ocupa Casa 5"));
    // The share is 8 parts of 17, or 47.06, shown with one decimal. An element with no parts still
    // gets its line, at 0.0%.
    EXPECT_TRUE(Tiene(l, "Accion: Hidrógeno (47.1%)"));
    EXPECT_TRUE(Tiene(l, "Accion: Silicato (0.0%)"));
    EXPECT_TRUE(Tiene(l, "Emociones: Domicilio - Sol"));
    // Jupiter is in Gemini, opposite Sagittarius, which it rules. Other bodies may share the line,
    // so only its start and the name are looked for.
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& s) {
        return s.rfind("Emociones: Exilio - ", 0) == 0 && s.find("Júpiter") != std::string::npos;
    }));

    // No "Centrífugo" entry: only the house text under its heading.
    m.ClickLinea("Regencia: Sol rige Casa 5");
    EXPECT_EQ(m.Editor.Orden, "5");
    EXPECT_EQ(m.Editor.Descripcion, "Casa 5:\r\nCreatividad");
    // One notice or error is expected, in whichever list it arrives. Both lists were empty until
    // here, so their sizes can be added.
    m.Modificar();
    EXPECT_EQ(errores.size() + mensajes.size(), 1u);
    EXPECT_NE(Ultimo(), "Guardado.");  // two entries joined: not stored

    // The line carries a heading and a percentage that are no part of the entry's name. The save
    // has to find "Silicato" and keep it so.
    m.ClickLinea("Accion: Silicato (0.0%)");
    EXPECT_EQ(m.Editor.Descripcion, "Tierra");
    m.Editor.Orden = "9";
    m.Editor.Descripcion = "Materia";
    m.Modificar();
    EXPECT_EQ(Ultimo(), "Guardado.");
    TAsistenteCategoria g;
    ASSERT_TRUE(A::BuscarCategoria("Elemento", "Silicato", g));  // keeps its name
    EXPECT_EQ(g.Orden, 9);
    EXPECT_EQ(g.Desc, "Materia");
}

TEST(AsistenteVistas, SinCuspidesNiValoresUsables) {
    InfoPlanetas p;
    InfoCasas c;
    Carta(p, c);
    // A body without a usable longitude is left out instead of being given a sign: the chart view
    // has 11 lines, and the total of 17 stays as the divisor, 4 / 17 = 23.5%.
    p[2].Longitud = std::numeric_limits<double>::quiet_NaN();
    NumText::SetScreenDecimalSeparator(',');
    const auto l = LineasPerfil(p, {}, TTablasOrbes{});
    // The separator is shared by the whole process and this test has no fixture to restore it, so
    // it is put back before the checks.
    NumText::SetScreenDecimalSeparator('.');
    EXPECT_TRUE(std::none_of(l.begin(), l.end(), [](const std::string& s) {
        return s.rfind("Regencia", 0) == 0 || s.rfind("Ocupancia", 0) == 0;
    }));
    // Sun and Mercury only: 4 of 17, still over 17.
    EXPECT_TRUE(Tiene(l, "Accion: Hidrógeno (23,5%)"));
    EXPECT_EQ(LineasCarta(p).size(), 11u);
}

}  // namespace
