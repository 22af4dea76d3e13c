// Test main for the Qt areas: one QApplication for the whole program, made
// after static initialisation; runs offscreen unless told otherwise.
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>

#include "RuntimeDir.h"

int main(int argc, char** argv) {
    QvTest::PrepararCarpetaRuntime();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
