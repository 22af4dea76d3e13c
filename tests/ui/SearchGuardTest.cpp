// The scope of a search that processes events: input held off, closes held
// back until the scope ends, computation timers re-armed.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "SearchGuard.h"

namespace {

// Posts the press and release instead of sending them, so both wait in the queue until something
// processes events and the guard under test decides what happens to them. The point is the
// widget's centre, which makes the button register a full click.
void PostClick(QWidget* w) {
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    const QPointF g = w->mapToGlobal(p);
    QApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton,
                                               Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton,
                                               Qt::NoButton, Qt::NoModifier));
}

// A visible dialog with one button that counts its clicks. The dialog owns the button, and the
// connected lambda holds this, so an instance must stay where it was built.
struct Ventana {
    QDialog dlg;
    QPushButton* btn = new QPushButton("Calcular", &dlg);
    int clics = 0;
    Ventana() {
        dlg.resize(200, 100);
        btn->setGeometry(10, 10, 100, 30);
        QObject::connect(btn, &QPushButton::clicked, [this] { ++clics; });
        dlg.show();
        // Handles the events from showing the dialog now, so that the tests start with their own
        // posted events.
        QApplication::processEvents();
    }
};

}  // namespace

TEST(SearchGuard, InputReachesOnlyThePermittedWindow) {
    Ventana herramienta, progreso;
    {
        SearchGuard g(&herramienta.dlg, &progreso.dlg);
        PostClick(herramienta.btn);
        PostClick(progreso.btn);
        EXPECT_TRUE(g.ProcesarEventos());
        EXPECT_EQ(herramienta.clics, 0);
        EXPECT_EQ(progreso.clics, 1);
        EXPECT_TRUE(SearchGuard::Activo());
    }
    EXPECT_FALSE(SearchGuard::Activo());
    // The click held off inside the scope is dropped, not replayed: the count reaches 1 from this
    // new click alone.
    PostClick(herramienta.btn);
    QApplication::processEvents();
    EXPECT_EQ(herramienta.clics, 1);
}

TEST(SearchGuard, CloseIsHeldUntilTheScopeEndsAndStopsTheSearch) {
    Ventana herramienta, otra;
    {
        SearchGuard g(&herramienta.dlg);
        QApplication::postEvent(&herramienta.dlg, new QCloseEvent);
        // This window was never named to the guard, yet its close is held back as well.
        QApplication::postEvent(&otra.dlg, new QCloseEvent);
        EXPECT_THROW(g.ProcesarEventosOCancelar(), SearchGuard::TCancelado);
        EXPECT_TRUE(g.CierrePedido());
        EXPECT_TRUE(herramienta.dlg.isVisible());
        EXPECT_TRUE(otra.dlg.isVisible());
        herramienta.dlg.close();  // a direct close is held too
        EXPECT_TRUE(herramienta.dlg.isVisible());
    }
    // No events are processed in between, so ending the scope must itself carry out the held
    // closes.
    EXPECT_FALSE(herramienta.dlg.isVisible());
    EXPECT_FALSE(otra.dlg.isVisible());
}

TEST(SearchGuard, NestedScopeDecidesAndHandsItsClosesOutward) {
    Ventana herramienta, progreso;
    {
        SearchGuard exterior(&herramienta.dlg);
        {
            SearchGuard interior(&herramienta.dlg, &progreso.dlg);
            PostClick(progreso.btn);
            QApplication::postEvent(&herramienta.dlg, new QCloseEvent);
            // False reports that a close was requested, while the permitted window still gets its
            // click in the same pass.
            EXPECT_FALSE(interior.ProcesarEventos());
            EXPECT_EQ(progreso.clics, 1);
        }
        // The inner scope has ended, but an outer one is still active: the request passes to it
        // and the window stays open until that one ends too.
        EXPECT_TRUE(exterior.CierrePedido());
        EXPECT_TRUE(herramienta.dlg.isVisible());
    }
    EXPECT_FALSE(herramienta.dlg.isVisible());
}

TEST(SearchGuard, ComputationTimersReArm) {
    QTimer t;
    t.setSingleShot(true);
    t.setInterval(100);
    EXPECT_FALSE(SearchGuard::Aplazar(&t));
    EXPECT_FALSE(t.isActive());
    // A scope without any window still counts as active, which is all that re-arming needs.
    SearchGuard g(nullptr);
    EXPECT_TRUE(SearchGuard::Aplazar(&t));
    EXPECT_TRUE(t.isActive());
}
