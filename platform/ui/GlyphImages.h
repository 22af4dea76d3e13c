#pragma once
// The program's glyph image list: 42 pictures (glyph numbers 0..41) of
// 17 x 17 pixels, black on white, compiled into the program. The main window
// owns one and hands it to the wheel, the side panel, the tables and reports.
#include "ImageList.h"

namespace GlyphImages {

constexpr int kCount = 42;
constexpr int kSide = 17;

// Builds a fresh list from the compiled-in pictures (needs a QGuiApplication).
TImageList CreateImgGlifos();

}  // namespace GlyphImages
