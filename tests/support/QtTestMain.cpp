// Test main for the Qt areas: one QApplication for the whole program, made
// after static initialisation; runs offscreen unless told otherwise.
#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>

#include "Arranque.h"
#include "RuntimeDir.h"

int main(int argc, char** argv) {
    QvTest::PrepararCarpetaRuntime();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The program's own start: separator, Qt's Spanish, the window font.
    Arranque::PrepararPrograma();
    return RUN_ALL_TESTS();
}
