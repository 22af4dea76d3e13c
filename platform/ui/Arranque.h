#pragma once
// What the program sets up once its application object exists and before any
// window is made: the user's decimal separator, Qt's own dialogs in Spanish and
// the window font. The program's entry and the window tests share it, so both
// see the same numbers, texts and widths.
#include <QFont>

namespace Arranque {

// Separator, translations and font; may be called again (nothing is doubled).
// Needs a QApplication.
void PrepararPrograma();

// The window font: the program's "MS Sans Serif" 9 as drawn on screen.
QFont FuenteVentana();

// True when Qt's Spanish translations were found and installed.
bool TraduccionesQtCargadas();

}  // namespace Arranque
