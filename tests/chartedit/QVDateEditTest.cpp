// The date edit: stepping the part under the caret, the calendar's choice and
// leaving the control with and without a date.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>

#include "DateTimeRtl.h"
#include "QVDateEdit.h"

namespace {

void Tecla(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
}

TEST(QVDateEdit, UpAndDownStepThePartUnderTheCaret) {
    TQVDateEdit e;
    const struct {
        const char* antes;
        int caret;
        int key;
        const char* despues;
    } casos[] = {
        {"31/01/2001", 0, Qt::Key_Up, "01/02/2001"},
        {"31/01/2001", 1, Qt::Key_Down, "30/01/2001"},
        {"31/01/2001", 3, Qt::Key_Up, "28/02/2001"},  // the day is clipped to the month
        {"15/03/2001", 4, Qt::Key_Down, "15/02/2001"},
        {"29/02/2000", 6, Qt::Key_Up, "28/02/2001"},
        {"01/01/2000", 10, Qt::Key_Down, "01/01/1999"},
        {"01/01/0001", 1, Qt::Key_Down, "01/01/0001"},  // before year 1: refused, kept
    };
    for (const auto& c : casos) {
        e.setText(c.antes);
        e.setCursorPosition(c.caret);
        Tecla(&e, c.key);
        EXPECT_EQ(e.text().toStdString(), c.despues) << c.antes << " @" << c.caret;
    }
    // With a modifier the key is the line edit's own.
    e.setText("10/10/2010");
    e.setCursorPosition(0);
    Tecla(&e, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(e.text(), "10/10/2010");
    // Read-only: nothing steps.
    e.setReadOnly(true);
    Tecla(&e, Qt::Key_Up);
    EXPECT_EQ(e.text(), "10/10/2010");
    e.setReadOnly(false);

    // No date in the text: today is stepped.
    e.setText("");
    e.setCursorPosition(0);
    Tecla(&e, Qt::Key_Up);
    const QDate manana = QDate::currentDate().addDays(1);
    EXPECT_EQ(e.text(), manana.toString("dd/MM/yyyy"));
    EXPECT_EQ(e.UltimaFechaAceptada,
              DateTimeRtl::EncodeDate(manana.year(), manana.month(), manana.day()));
}

TEST(QVDateEdit, StepKeepsThePartSelectedWhenFocused) {
    QWidget ventana;
    TQVDateEdit e(&ventana);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    e.setFocus();
    QApplication::processEvents();
    if (!e.hasFocus()) GTEST_SKIP() << "no focus on this platform";
    e.setText("10/10/2010");
    e.setCursorPosition(7);
    Tecla(&e, Qt::Key_Up);
    EXPECT_EQ(e.selectionStart(), 6);
    EXPECT_EQ(e.selectedText(), "2011");
    Tecla(&e, Qt::Key_Up);  // the selection's start decides the part
    EXPECT_EQ(e.text(), "10/10/2012");
    e.setCursorPosition(0);
    Tecla(&e, Qt::Key_Down);
    EXPECT_EQ(e.selectedText(), "09");
}

TEST(QVDateEdit, CalendarChoiceAndLeavingTheControl) {
    TQVDateEdit e;
    EXPECT_EQ(e.Date(), 0);
    EXPECT_TRUE(e.AceptarCalendario(QDate(1985, 7, 4)));
    EXPECT_EQ(e.text(), "04/07/1985");
    EXPECT_EQ(e.UltimaFechaAceptada, DateTimeRtl::EncodeDate(1985, 7, 4));
    EXPECT_FALSE(e.AceptarCalendario(QDate()));

    const struct {
        const char* texto;
        const char* queda;
    } casos[] = {
        {"", ""},
        {"sin fecha", "sin fecha"},
        {"31/02/2001", "31/02/2001"},
        {" 1/2/2003 ", "01/02/2003"},
    };
    for (const auto& c : casos) {
        e.setText(c.texto);
        QFocusEvent fuera(QEvent::FocusOut);
        QApplication::sendEvent(&e, &fuera);
        EXPECT_EQ(e.text().toStdString(), c.queda) << c.texto;
    }
    EXPECT_EQ(e.UltimaFechaAceptada, DateTimeRtl::EncodeDate(2003, 2, 1));
    EXPECT_FALSE(e.FechaAceptable(NAN, false));
    EXPECT_TRUE(e.FechaAceptable(DateTimeRtl::EncodeDate(1, 1, 1), false));
}

}  // namespace
