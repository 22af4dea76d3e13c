#include "GlyphImages.h"

#include <QString>

namespace GlyphImages {

TImageList CreateImgGlifos() {
    TImageList list(kSide, kSide);
    for (int n = 0; n < kCount; ++n)
        list.Add(QImage(QStringLiteral(":/glyphs/glifo%1.png").arg(n, 2, 10, QLatin1Char('0'))));
    return list;
}

}  // namespace GlyphImages
