#pragma once
// The two symbol fonts the program can carry in its Fonts folder. They are
// added to the application when their files are present; the program runs
// without them (glyphs then come from another font or from the pictures).
#include <string>

namespace GlyphFontLoad {

struct TState {
    bool HamburgAdded = false;
    bool StarFontAdded = false;
};
// Process-wide flags; tests set or reset them.
TState& State();
void ResetForTests();

// Adds Fonts/HamburgSymbols.ttf and Fonts/StarFontSans.ttf of the program
// folder when present; returns how many are available through it (0..2).
// Needs a QGuiApplication.
int LoadGlyphFonts();

bool FontInstalled(const std::string& name);
bool HamburgSymbolsAvailable();
bool StarFontAvailable();

}  // namespace GlyphFontLoad
