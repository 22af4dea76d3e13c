#include "GlyphImages.h"

#include <QString>

#include "NumText.h"

namespace GlyphImages {

TImageList CreateImgGlifos() {
    TImageList list(kSide, kSide);
    for (int n = 0; n < kCount; ++n)
        list.Add(
            QImage(QString::fromStdString(":/glyphs/glifo" + NumText::FormatInt(n, 2) + ".png")));
    return list;
}

}  // namespace GlyphImages
