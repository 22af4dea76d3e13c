#include "FontMap.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>

namespace FontMap {

namespace {

struct Substitute {
    const char* name;
    const char* families[3];
    int stretch;
};

// First installed family of each list wins.
const Substitute kSubstitutes[] = {
    // Liberation Sans is close in width to the window fonts; DejaVu Sans is
    // wider and only stands in when it is missing.
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", nullptr}, QFont::Unstretched},
    {"Microsoft Sans Serif", {"Liberation Sans", "DejaVu Sans", nullptr}, QFont::Unstretched},
    {"Tahoma", {"Liberation Sans", "DejaVu Sans", nullptr}, QFont::Unstretched},
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr}, QFont::Unstretched},
    {"Arial Narrow", {"Liberation Sans Narrow", "DejaVu Sans", nullptr}, QFont::Condensed},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", nullptr}, QFont::Unstretched},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif", nullptr}, QFont::Unstretched},
};

// The installed families, case-folded. Every text drawn asks, so the list is
// read once and again only after the application's fonts change.
const QSet<QString>& InstalledFamilies() {
    static QSet<QString> families;
    static bool valid = false;
    static const QGuiApplication* watched = nullptr;
    if (qGuiApp != watched) {
        watched = qGuiApp;
        valid = false;
        if (watched)
            QObject::connect(watched, &QGuiApplication::fontDatabaseChanged, [] { valid = false; });
    }
    if (!valid) {
        families.clear();
        for (const QString& f : QFontDatabase::families()) families.insert(f.toCaseFolded());
        valid = watched != nullptr;
    }
    return families;
}

// "MS Sans Serif" is a bitmap font: on screen a size between its strikes is
// drawn with the next smaller one (9 points look like 8).
int ScreenStrike(const QString& name, int pointSize) {
    if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) != 0) return pointSize;
    int best = 8;
    for (int s : {8, 10, 12, 14, 18, 24})
        if (s <= pointSize) best = s;
    return pointSize > 24 ? pointSize : best;
}

}  // namespace

bool FamilyInstalled(const QString& family) {
    if (family.trimmed().isEmpty()) return false;
    return InstalledFamilies().contains(family.toCaseFolded());
}

QFont MapFont(const std::string& name, int pointSize, int pixelsPerInch) {
    QString family = QString::fromStdString(name).trimmed();
    const QString asked = family;
    int stretch = QFont::Unstretched;
    if (!FamilyInstalled(family)) {
        for (const Substitute& s : kSubstitutes) {
            if (family.compare(QLatin1String(s.name), Qt::CaseInsensitive) != 0) continue;
            for (const char* cand : s.families) {
                if (cand && FamilyInstalled(QLatin1String(cand))) {
                    // A narrow family needs no extra condensing.
                    stretch = QString(QLatin1String(cand)).endsWith(QLatin1String("Narrow"))
                                  ? int(QFont::Unstretched)
                                  : s.stretch;
                    family = QLatin1String(cand);
                    break;
                }
            }
            break;
        }
    }
    QFont f(family);
    if (stretch != QFont::Unstretched) f.setStretch(stretch);
    // Character height in pixels as the program sized its fonts: points at the
    // device resolution, to the nearest pixel.
    const int ppi = pixelsPerInch < 1 ? 96 : pixelsPerInch;
    // Printers had no bitmap strikes: their sizes stay as asked.
    if (ppi == 96 && family != asked) pointSize = ScreenStrike(asked, pointSize);
    f.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(pointSize * double(ppi) / 72.0))));
    return f;
}

}  // namespace FontMap
