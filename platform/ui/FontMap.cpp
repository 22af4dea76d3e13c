#include "FontMap.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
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
    {"MS Sans Serif", {"DejaVu Sans", "Liberation Sans", nullptr}, QFont::Unstretched},
    {"Microsoft Sans Serif", {"DejaVu Sans", "Liberation Sans", nullptr}, QFont::Unstretched},
    {"Tahoma", {"DejaVu Sans", "Liberation Sans", nullptr}, QFont::Unstretched},
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr}, QFont::Unstretched},
    {"Arial Narrow", {"Liberation Sans Narrow", "DejaVu Sans", nullptr}, QFont::Condensed},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", nullptr}, QFont::Unstretched},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif", nullptr}, QFont::Unstretched},
};

}  // namespace

bool FamilyInstalled(const QString& family) {
    if (family.trimmed().isEmpty()) return false;
    const QStringList all = QFontDatabase::families();
    for (const QString& f : all)
        if (f.compare(family, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QFont MapFont(const std::string& name, int pointSize, int pixelsPerInch) {
    QString family = QString::fromStdString(name).trimmed();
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
    f.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(pointSize * double(ppi) / 72.0))));
    return f;
}

}  // namespace FontMap
