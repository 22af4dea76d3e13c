#pragma once
// Window fonts named by the program ("MS Sans Serif", "Tahoma", "Arial Narrow")
// are not on a Linux desktop; they map to installed free fonts. Whether a font
// is installed is decided from the installed families, never from what a
// requested QFont resolves to (Qt substitutes silently).
#include <string>

#include <QFont>
#include <QString>

namespace FontMap {

// True when an installed family has that name, ignoring case.
bool FamilyInstalled(const QString& family);

// The font to use for a program font name and size in points at a device
// resolution: the name itself when installed, else its free substitute; a
// substituted bitmap font keeps the size its screen strikes gave it.
QFont MapFont(const std::string& name, int pointSize, int pixelsPerInch = 96);

}  // namespace FontMap
