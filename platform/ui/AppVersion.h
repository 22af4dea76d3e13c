#pragma once
// The program icon on windows.
class QWidget;

namespace AppVersion {

// Gives the application the program icon when it has none yet, then the
// window the application's icon. Reports nothing.
void ApplyAppIcon(QWidget* form);

}  // namespace AppVersion
