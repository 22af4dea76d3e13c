// Test main of the map picker: the page's scheme is registered before the
// application exists; the browser runs offscreen, without its sandbox (which
// refuses to start as root).
#include <cstdlib>
#include <clocale>

#include <QApplication>
#include <gtest/gtest.h>

#include "../support/RuntimeDir.h"

#include "MapPickerScheme.h"

int main(int argc, char** argv) {
    QvTest::PrepararCarpetaRuntime();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    MapPicker::RegisterMapScheme();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
