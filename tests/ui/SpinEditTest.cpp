// The spin edit: typed text is filtered to numbers, the arrows step from the
// read value, and leaving brings a number beyond the limits back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "SpinEdit.h"

namespace {

void Escribir(QWidget* w, const QString& s) {
    for (const QChar c : s) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

TEST(SpinEdit, TypingStepsAndLeaving) {
    TSpinEdit s;
    s.SetMinValue(-1);
    s.SetMaxValue(60);
    s.SetText("");
    Escribir(&s, "7a-");
    EXPECT_EQ(s.Text(), "7");  // letters and a sign after digits are refused
    Escribir(&s, "5");
    EXPECT_EQ(s.Text(), "75");  // beyond the limits while typing: kept

    QFocusEvent fuera(QEvent::FocusOut);
    QApplication::sendEvent(&s, &fuera);
    EXPECT_EQ(s.Text(), "60");
    s.SetText("");
    QApplication::sendEvent(&s, &fuera);
    EXPECT_EQ(s.Text(), "");  // a blank stays blank

    // The arrows step from the value read; an unreadable text reads as the minimum.
    s.stepBy(1);
    EXPECT_EQ(s.Text(), "0");
    s.SetText("60");
    s.stepBy(1);
    EXPECT_EQ(s.Text(), "60");
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&s, &abajo);
    EXPECT_EQ(s.Text(), "59");
    s.setReadOnly(true);
    s.stepBy(-5);
    EXPECT_EQ(s.Text(), "59");

    // Equal limits: no clamping at all.
    TSpinEdit libre;
    libre.SetMinValue(0);
    libre.SetMaxValue(0);
    libre.SetValue(12345);
    EXPECT_EQ(libre.Value(), 12345);
}

}  // namespace
