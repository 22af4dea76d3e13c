#include "Arranque.h"

#include <clocale>

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "FontMap.h"
#include "NumText.h"

namespace Arranque {

namespace {
// Owned by the application: gone with it, and loaded again for a new one.
QPointer<QTranslator> gQtEs;
}

QFont FuenteVentana() { return FontMap::MapFont("MS Sans Serif", 9); }

bool TraduccionesQtCargadas() { return !gQtEs.isNull(); }

void PrepararPrograma() {
    // Number texts and parsing of the program never follow the C library's
    // locale; what the user sees follows the user's separator.
    std::setlocale(LC_NUMERIC, "C");
    NumText::InitScreenDecimalSeparatorFromLocale();
    // Qt's standard dialogs speak the program's language. Without the
    // translation files they stay in English and nothing is said.
    if (gQtEs.isNull()) {
        auto* t = new QTranslator(qApp);
        if (t->load(QStringLiteral("qtbase_es"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(t))
            gQtEs = t;
        else
            delete t;
    }
    QApplication::setFont(FuenteVentana());
}

}  // namespace Arranque
