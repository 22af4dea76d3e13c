// The program's start as the user's locale sees it: the test program starts
// through the same routine as the program, and this folder runs again under a
// comma locale.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>

#include "Arranque.h"
#include "NumText.h"

namespace {

// The separator of the locale the test runs under, as the C library reads it.
char SeparadorDelEntorno() {
    const char* previo = std::setlocale(LC_NUMERIC, nullptr);
    const std::string guardado = previo ? previo : "C";
    std::setlocale(LC_NUMERIC, "");
    const char sep = std::localeconv()->decimal_point[0];
    std::setlocale(LC_NUMERIC, guardado.c_str());
    return sep;
}

bool BajoLocaleEspanol() {
    const char* l = std::getenv("LC_ALL");
    return l && std::strncmp(l, "es_ES", 5) == 0;
}

TEST(ArranquePrograma, SeparatorTranslationsAndFont) {
    EXPECT_EQ(NumText::ScreenDecimalSeparator(), SeparadorDelEntorno());
    if (BajoLocaleEspanol()) {
        EXPECT_EQ(NumText::ScreenDecimalSeparator(), ',');
    }
    EXPECT_TRUE(Arranque::TraduccionesQtCargadas());
    const QFont f = QApplication::font();
    EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(f.pixelSize(), 11);
    // Started again (the main window tests share one application): the same.
    Arranque::PrepararPrograma();
    EXPECT_EQ(QApplication::font(), f);
    EXPECT_TRUE(Arranque::TraduccionesQtCargadas());
}

}  // namespace
