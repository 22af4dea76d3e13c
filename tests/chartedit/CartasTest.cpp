// The chart list over a real data file: filtered reloads, selection without
// needless scrolling, create / modify / delete through a stand-in editor, and
// the highest id read afresh.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <fstream>

#include "Cartas.h"
#include "CartasFixture.h"
#include "MsgDlg.h"

namespace {

// Answers like the editor would, without a modal loop.
class TEditorFalso : public TEditorCarta {
public:
    // Holds what the editor was given. The defaults are values apart from real ones: -1 already
    // means a new chart, so IdCarta -2 means the editor was never opened.
    struct TVisto {
        Int32 IdCarta = -2;
        std::string Titulo;
        TPersona Entrada;
        int Lugares = -1;
    };
    // The record belongs to the test and is only pointed to, because the editor object is made
    // anew for each opening and is gone by the time the test looks.
    TEditorFalso(TVisto* visto, bool ok, TPersona salida)
        : visto_(visto), ok_(ok), salida_(std::move(salida)) {}
    void Preparar(TAgeLocationList* l, Int32 id, const std::string& t, const TPersona& p) override {
        *visto_ = {id, t, p, l ? l->Count() : -1};
    }
    // False plays the user cancelling, true the user accepting with Resultado() as the data
    // entered.
    bool Ejecutar() override { return ok_; }
    TPersona Resultado() const override { return salida_; }

private:
    TVisto* visto_;
    bool ok_;
    TPersona salida_;
};

class CartasCrudTest : public ::testing::Test {
protected:
    TArchivoCartas archivo{"cartascrud"};
    QListWidget lista;
    QLineEdit buscar;
    QLabel cuenta;
    TCartasCrud crud{archivo.Ruta().string(), &lista, &buscar, &cuenta};
    std::vector<MsgDlg::TRequest> mensajes;
    // The answer given to message boxes, read at the moment one is raised, so a test can change it
    // between two calls.
    bool respuesta = true;

    void SetUp() override {
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r);
            return respuesta;
        });
    }
    void TearDown() override { MsgDlg::SetHandlerForTests({}); }

    void Editor(TEditorFalso::TVisto* visto, bool ok, TPersona salida = {}) {
        // Copies the arguments into the factory, which can then serve several openings; the record
        // behind visto must outlive them.
        crud.FabricaEditor = [=] { return std::make_unique<TEditorFalso>(visto, ok, salida); };
    }
    std::vector<std::string> Textos() const {
        std::vector<std::string> r;
        for (int i = 0; i < lista.count(); ++i) r.push_back(lista.item(i)->text().toStdString());
        return r;
    }
};

// Covers a full reload, a filtered one and one on a missing file. The persons are added out of
// order so that the sorting shows.
TEST_F(CartasCrudTest, ReloadListsSortedFilteredAndCounts) {
    archivo.Persona("Zoe", "Paz");
    const Int32 ana = archivo.Persona("Ana", "Gómez");
    archivo.Persona("Beto", "Gomez");
    crud.Reload(ana);
    EXPECT_EQ(Textos(), (std::vector<std::string>{"Ana Gómez", "Beto Gomez", "Zoe Paz"}));
    EXPECT_EQ(cuenta.text(), "3");
    EXPECT_EQ(crud.SelectedId(), ana);
    EXPECT_EQ(AgeFile::ArchivoDatosActual(), archivo.Ruta());
    EXPECT_TRUE(lista.uniformItemSizes());
    EXPECT_EQ(lista.palette().color(QPalette::Text), QColor(0, 0, 128));

    // The search text is trimmed and compared without regard to case: "  zo " finds Zoe.
    buscar.setText("  zo ");
    crud.Reload();
    EXPECT_EQ(Textos(), (std::vector<std::string>{"Zoe Paz"}));
    EXPECT_EQ(cuenta.text(), "1");

    // A missing file empties the list and says 0, quietly.
    crud.Path = (archivo.Ruta().parent_path() / "no_existe_qv.qvx").string();
    crud.Reload(ana);
    EXPECT_EQ(lista.count(), 0);
    EXPECT_EQ(cuenta.text(), "0");
    EXPECT_TRUE(mensajes.empty());
    TPersona p;
    p.Nombre = "x";
    // A failed reading also empties the record, unlike GetCarta, which leaves the caller's entry
    // as it was.
    EXPECT_FALSE(crud.ReadPersona(ana, p));
    EXPECT_EQ(p.Nombre, "");
    EXPECT_EQ(crud.MaxPersonId(), 0);
}

TEST_F(CartasCrudTest, SelectByIdKeepsSelectionForUnknownIdsAndScrollsOnlyWhenHidden) {
    std::vector<Int32> ids;
    // The names P100 to P159 sort in the order of creation, so ids[n] is on row n.
    for (int i = 0; i < 60; ++i) ids.push_back(archivo.Persona("P" + std::to_string(100 + i), ""));
    // Sixty rows cannot fit in this height, and the list is shown so that its rows have real
    // positions to scroll to.
    lista.resize(200, 200);
    lista.show();
    crud.Reload(ids[2]);
    const int arriba = lista.verticalScrollBar()->value();
    crud.SelectById(999);
    EXPECT_EQ(crud.SelectedId(), ids[2]);
    crud.SelectById(ids[4]);  // in view: no scroll
    EXPECT_EQ(crud.SelectedId(), ids[4]);
    EXPECT_EQ(lista.verticalScrollBar()->value(), arriba);
    crud.SelectById(ids[30]);  // below the view: becomes the top row
    EXPECT_EQ(crud.SelectedId(), ids[30]);
    // Asks which row lies just under the top edge, which tells "scrolled to the top" from merely
    // "scrolled into view".
    EXPECT_EQ(lista.indexAt(QPoint(5, 2)).row(), 30);
}

TEST_F(CartasCrudTest, ReadsPersonAndEntryWithBirthPlace) {
    const double fecha = DateTimeRtl::EncodeDate(1990, 5, 1);
    // 0.4375 of a day is 10:30, and place 3 is Madrid. ReadPersona resolves that id into country
    // and place names.
    const Int32 id = archivo.Persona("Ana", "Gómez", fecha, 0.4375, 3);
    TPersona p;
    ASSERT_TRUE(crud.ReadPersona(id, p));
    EXPECT_EQ(p.Pais, "España");
    EXPECT_EQ(p.Lugar, "Madrid");
    TCarta c;
    // GetCarta fills the entry from scratch: the old text must vanish, and the place comes back
    // only as LocID, without its name.
    c.Lugar = "sin tocar";
    ASSERT_TRUE(crud.GetCarta(id, c));
    EXPECT_EQ(c.Id, id);
    EXPECT_EQ(c.Nombre, "Ana");
    EXPECT_EQ(c.Apellidos, "Gómez");
    EXPECT_EQ(c.FechaNac, fecha);
    EXPECT_DOUBLE_EQ(c.Hora, 0.4375);
    EXPECT_EQ(c.LocID, 3);
    EXPECT_EQ(c.Lugar, "");
    // Unknown id or nothing selected: False, the entry untouched.
    TCarta d;
    d.Nombre = "previo";
    EXPECT_FALSE(crud.GetCarta(777, d));
    EXPECT_FALSE(crud.GetCartaSeleccionada(d));
    EXPECT_EQ(d.Nombre, "previo");
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(CartasCrudTest, CrearCartaClearsTheSearchAndSelectsTheNewChart) {
    archivo.Persona("Ana", "Gómez");
    // With this filter left in force the new Zacarías would not be listed and could not be
    // selected, hence the cleared search box checked below.
    buscar.setText("Ana");
    crud.Reload();
    TEditorFalso::TVisto visto;
    TPersona nueva;
    nueva.Nombre = "Zacarías";
    nueva.LocID = 2;
    Editor(&visto, true, nueva);
    const Int32 id = crud.CrearCarta();
    // One person exists already, so the new chart gets id 2.
    EXPECT_EQ(id, 2);
    EXPECT_EQ(visto.IdCarta, -1);
    EXPECT_EQ(visto.Titulo, "Crear Carta");
    // A new chart opens with no place chosen, but with the three places of the file on offer.
    EXPECT_EQ(visto.Entrada.LocID, -1);
    EXPECT_EQ(visto.Lugares, 3);
    EXPECT_EQ(buscar.text(), "");
    EXPECT_EQ(lista.count(), 2);
    EXPECT_EQ(crud.SelectedId(), id);
    TPersona leida;
    ASSERT_TRUE(crud.ReadPersona(id, leida));
    EXPECT_EQ(leida.Nombre, "Zacarías");
    EXPECT_EQ(leida.Lugar, "Córdoba");
}

TEST_F(CartasCrudTest, CancelledEditorsLeaveTheFileByteIdentical) {
    const Int32 id = archivo.Persona("Ana", "Gómez");
    crud.Reload(id);
    // Comparing the whole text afterwards also catches a rewrite that changes no data but alters
    // the format.
    const std::string antes = archivo.Texto();
    TEditorFalso::TVisto visto;
    Editor(&visto, false);
    EXPECT_EQ(crud.CrearCarta(), -1);
    EXPECT_EQ(crud.ModificarCarta(), -1);
    EXPECT_EQ(visto.Titulo, "Modificar Carta");
    EXPECT_EQ(visto.IdCarta, id);
    EXPECT_EQ(visto.Entrada.Nombre, "Ana");
    EXPECT_EQ(archivo.Texto(), antes);
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(CartasCrudTest, ModificarCartaRewritesAndKeepsTheSearch) {
    const Int32 id = archivo.Persona("Ana", "Gómez");
    archivo.Persona("Beto", "Paz");
    // "an" matches Ana and still matches Anabel, so the edited chart remains in the filtered list
    // and can be selected again. Beto Paz stays hidden throughout.
    buscar.setText("an");
    crud.Reload(id);
    TEditorFalso::TVisto visto;
    TPersona cambiada;
    cambiada.Nombre = "Anabel";
    cambiada.Apellidos = "Gómez";
    cambiada.LocID = 1;
    Editor(&visto, true, cambiada);
    EXPECT_EQ(crud.ModificarCarta(), id);
    EXPECT_EQ(buscar.text(), "an");
    EXPECT_EQ(Textos(), (std::vector<std::string>{"Anabel Gómez"}));
    EXPECT_EQ(crud.SelectedId(), id);
    // Nothing selected: -1 without a message and without the editor.
    lista.clearSelection();
    // Reset so that an IdCarta of -2 afterwards proves the editor was not opened this time.
    visto = {};
    EXPECT_EQ(crud.ModificarCarta(), -1);
    EXPECT_EQ(visto.IdCarta, -2);
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(CartasCrudTest, FailuresAreWarnedWithTheirTexts) {
    TEditorFalso::TVisto visto;
    TPersona malo;
    malo.Nombre = std::string("a\xE2", 2);  // the field separator cannot be written
    Editor(&visto, true, malo);
    EXPECT_EQ(crud.CrearCarta(), -1);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].Kind, MsgDlg::TKind::Warning);
    EXPECT_EQ(mensajes[0].Text, "No se pudo guardar la nueva carta en el archivo.");

    mensajes.clear();
    crud.Path = (archivo.Ruta().parent_path() / "no_existe_qv.qvx").string();
    EXPECT_EQ(crud.CrearCarta(), -1);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].Text, "No hay archivo de datos cargado.");
}

TEST_F(CartasCrudTest, EliminarAsksByNameOrNumber) {
    // A person without a name can only be asked about by number. The other one has stray blanks at
    // both ends, which must not show in the question.
    const Int32 anonimo = archivo.Persona("", "");
    const Int32 ana = archivo.Persona(" Ana", "Gómez ");
    crud.Reload(anonimo);
    // Answering no must leave the file as it was, byte for byte; the same call with yes then
    // removes the chart.
    respuesta = false;
    const std::string antes = archivo.Texto();
    crud.EliminarCarta();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].Kind, MsgDlg::TKind::Confirmation);
    EXPECT_EQ(mensajes[0].Text, "¿Eliminar Carta #" + std::to_string(anonimo) + "?");
    EXPECT_EQ(archivo.Texto(), antes);

    respuesta = true;
    mensajes.clear();
    crud.SelectById(ana);
    crud.EliminarCarta();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].Text, "¿Eliminar Ana Gómez?");
    EXPECT_EQ(lista.count(), 1);
    // After a deletion no neighbouring row is selected in its place, so a second delete cannot hit
    // another chart unnoticed.
    EXPECT_EQ(crud.SelectedId(), -1);
    TPersona p;
    EXPECT_FALSE(crud.ReadPersona(ana, p));
}

TEST_F(CartasCrudTest, MaxPersonIdSkipsUnreadableIdsAndReadsAfresh) {
    const std::string S = "\xE2";
    {
        // The rows are appended by hand to get ids that the normal operations would not write. The
        // inner block closes the stream, so the lines are on disk before the file is read.
        std::ofstream f(archivo.Ruta(), std::ios::binary | std::ios::app);
        // The highest must be found by number, since as text "3" would come after "12". The id "x"
        // and the row with no id at all are passed over.
        for (const char* id : {"3", "12", "x"})
            f << "I" << S << " " << id << " " << S << "N" << S << "A" << S << "1\r\n";
        f << "I" << S << "\r\n";
    }
    EXPECT_EQ(crud.MaxPersonId(), 12);
    // Without a list widget there is no selection to report, so the answer is -1.
    EXPECT_EQ(TCartasCrud(archivo.Ruta().string(), nullptr, nullptr, nullptr).SelectedId(), -1);
}

}  // namespace
