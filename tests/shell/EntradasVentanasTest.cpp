// Every tools entry and button that opens a window, on the real main window:
// each opens one window, its own, whose caption names its body or tool; the
// agenda's entry and button show its page.
#include <functional>

#include <QDialog>
#include <QStackedWidget>

#include "AgendaAstrologica.h"
#include "FormAsistenteAstrologico.h"
#include "MainForm_Notebook.h"
#include "VentanaReal.h"

namespace {

// Abiertas does the work for both tests: it triggers one entry or button, collects the captions of
// what appeared, and closes it again so that the next call starts from the same state.
class EntradasVentanas : public VentanaReal {
protected:
    void SetUp() override {
        // The name is set before the base class's SetUp so that it is already there when that
        // runs.
        nombre_ = "entradas_ventanas";
        VentanaReal::SetUp();
    }
    void TearDown() override {
        // The assistant and the agenda are shared instances that outlive a closed window, so they
        // are released here, ahead of the base class's cleanup.
        FormAsistenteAstrologico::Liberar();
        AgendaAstrologica::LiberarInstancia();
        VentanaReal::TearDown();
    }
    // The captions of the windows the entry or button opens: a modal one is
    // read and closed while it runs, the others are the new top-level windows.
    std::vector<std::string> Abiertas(const std::string& nombre) {
        std::vector<std::string> titulos;
        QTimer modal;
        modal.setSingleShot(true);
        // A modal dialog blocks the trigger call until it is closed. A zero timer fires inside the
        // dialog's own event loop, the one place from which it can still be read and rejected.
        modal.setInterval(0);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                titulos.push_back(d->windowTitle().toStdString());
                d->reject();
            }
        });
        // The snapshot lets the loop below tell new windows from old ones. The main window is in
        // it, so it is neither reported nor closed.
        const QWidgetList antes = QApplication::topLevelWidgets();
        modal.start();
        // This is a test for the prefix: names starting with "mni" are menu actions, and the
        // others, such as "sbsRevSolar", are buttons.
        if (nombre.rfind("mni", 0) == 0)
            Hijo<QAction>(nombre.c_str())->trigger();
        else
            Hijo<QAbstractButton>(nombre.c_str())->click();
        // With a window that isn't modal the timer hasn't fired yet, so it is stopped before
        // events are processed.
        modal.stop();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!antes.contains(w) && w->isVisible()) {
                titulos.push_back(w->windowTitle().toStdString());
                w->close();
            }
        QApplication::processEvents();
        // processEvents leaves deferred deletions pending, so they are carried out explicitly. A
        // closed window still alive would be in the next call's snapshot and, if shown again,
        // would not be reported.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return titulos;
    }
};

}  // namespace

TEST_F(EntradasVentanas, EachEntryAndButtonOpensItsOwnWindow) {
    Activar(ana_);
    PaginaSucesos();
    Hijo<QAbstractButton>("sbsRuedaDoble")->click();
    const struct {
        const char* nombre;
        const char* titulo;
    } casos[] = {
        {"mniHerramientasRevSolar", "Rev. Solar Geométrica - Ana Real"},
        {"sbsRevSolar", "Rev. Solar Geométrica - Ana Real"},
        {"mniHerramientasRevSolarPolich", "Rev. Solar Polich - Ana Real"},
        {"mniHerramientasRetornoMercurio", "Retorno de Mercurio Geometrico - Ana Real"},
        {"mniHerramientasRetornoVenus", "Retorno de Venus Geometrico - Ana Real"},
        {"mniHerramientasRetornoMarte", "Retorno de Marte Geometrico - Ana Real"},
        {"mniHerramientasRetornoJupiter", "Retorno de Jupiter Geometrico - Ana Real"},
        {"mniHerramientasRetornoSaturno", "Retorno de Saturno Geometrico - Ana Real"},
        {"mniHerramientasRetornoLunar", "Retorno Lunar Geometrico - Ana Real"},
        {"mniHerramientasLunaciones", "Lunaciones"},
        {"mniHerramientasRetornoNodo", "Retorno del Nodo Geometrico - Ana Real"},
        {"mniHerramientasAsistenteOstrel", "Asistente Astrológico [Sistema Ostrel]"},
        {"mniHerramientasRectificacion", "Rectificacion Topocentrica"},
        {"mniHerramientasRectificacionDP", "Rectificacion asistida (DP)"},
        {"mniHerramientasPrediccionTA", "Prediccion - Transitos Ascensionales"},
        {"mniHerramientasRadixTranscurridoRS", "Radix Transcurrido - Revolucion Solar"},
        {"mniHerramientasAsistenteIAPrompt", "Generar prompt de interpretacion (IA)"},
        {"mniHerramientasAsteroides", "Posiciones de Asteroides"},
    };
    for (const auto& c : casos) {
        mensajes_.clear();
        // Comparing with a list of one caption also fails when nothing opens or when a second
        // window appears. A modal window and a new top-level one both count.
        EXPECT_EQ(Abiertas(c.nombre), std::vector<std::string>{c.titulo}) << c.nombre;
        EXPECT_TRUE(mensajes_.empty()) << c.nombre << testing::PrintToString(mensajes_);
    }
}

TEST_F(EntradasVentanas, TheAgendaEntryAndButtonShowTheAgendaPage) {
    Activar(ana_);
    for (const char* nombre : {"mniHerramientasAgenda", "sbsAgenda"}) {
        // Each round starts from the wheel page. Otherwise the button's round would pass on the
        // page left open by the menu entry.
        form_->NotebookReportGlue->MostrarPaginaRueda();
        // The agenda asks about the event's place (answered yes) and opens no window.
        EXPECT_TRUE(Abiertas(nombre).empty()) << nombre;
        EXPECT_EQ(form_->nbkListado->currentWidget(), form_->Tablas.PaginaAgenda) << nombre;
        EXPECT_EQ(form_->nbkMainInfo->currentIndex(), 3) << nombre;
        ASSERT_NE(AgendaAstrologica::GetInstancia(), nullptr) << nombre;
    }
}
