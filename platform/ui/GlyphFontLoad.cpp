#include "GlyphFontLoad.h"

#include <filesystem>

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "FontMap.h"
#include "ProgramFolder.h"

namespace GlyphFontLoad {

TState& State() {
    static TState s;
    return s;
}

void ResetForTests() { State() = TState{}; }

namespace {

bool AddFont(const char* relative, bool& flag) {
    if (flag) return true;
    const std::filesystem::path file = ProgramFolder::Path() / "Fonts" / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
    if (id < 0 || QFontDatabase::applicationFontFamilies(id).isEmpty()) return false;
    flag = true;
    return true;
}

}  // namespace

int LoadGlyphFonts() {
    // Qt tells its windows about new fonts itself; no notice is posted.
    int count = 0;
    if (AddFont("HamburgSymbols.ttf", State().HamburgAdded)) ++count;
    if (AddFont("StarFontSans.ttf", State().StarFontAdded)) ++count;
    return count;
}

bool FontInstalled(const std::string& name) {
    return FontMap::FamilyInstalled(QString::fromStdString(name));
}

bool HamburgSymbolsAvailable() { return State().HamburgAdded || FontInstalled("HamburgSymbols"); }

bool StarFontAvailable() { return State().StarFontAdded || FontInstalled("StarFont Sans"); }

}  // namespace GlyphFontLoad
