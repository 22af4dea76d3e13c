/*
 * Checks how text fonts and chart glyphs are chosen, loaded, measured and drawn, and that a window
 * gets its icon. The drawing tests send WheelGlyphs calls to a TRecordingCanvas and then read the
 * recorded operations, so positions, fonts and clipping are compared as numbers without a screen.
 * Glyph choice depends on process-wide flags in GlyphFontLoad, so the tests that rely on them hold
 * a FontFlags object. The font mapping test also depends on which families the machine has
 * installed.
 */
#include <array>
#include <filesystem>

#include <gtest/gtest.h>
#include <QWidget>

#include "AppVersion.h"
#include "FontMap.h"
#include "GlyphFontLoad.h"
#include "GlyphImages.h"
#include "ProgramFolder.h"
#include "RecordingCanvas.h"
#include "WheelGlyphs.h"

namespace {

// Resets the shared font flags on entry and again on exit, even when an ASSERT leaves the test
// early, so flags set by hand cannot reach the next test.
struct FontFlags {
    FontFlags() { GlyphFontLoad::ResetForTests(); }
    ~FontFlags() { GlyphFontLoad::ResetForTests(); }
};

// Builds a list of identical solid black squares. Valid indexes run from 0 to count - 1, so a test
// must ask for more pictures than the highest glyph number it draws.
TImageList Pictures(int count, int side = 17) {
    TImageList list(side, side);
    QImage black(side, side, QImage::Format_RGB888);
    black.fill(Qt::black);
    for (int i = 0; i < count; ++i) list.Add(black);
    return list;
}

}  // namespace

TEST(FontMap, WindowFontsMapToInstalledFamilies) {
    EXPECT_FALSE(FontMap::FamilyInstalled("StarFont Sans"));
    EXPECT_FALSE(FontMap::FamilyInstalled(""));
    // Pixels at 96 dpi: the bitmap font draws 9 points with its 8-point strike.
    const struct {
        const char* name;
        // Pixels are points * 96 / 72, rounded. Tahoma 9 gives 12. MS Sans Serif 9 is taken as 8,
        // giving 10.67 and so 11, while 11 points gives 13 instead of the 14.67 that plain scaling
        // would yield.
        int points, pixels;
    } casos[] = {{"MS Sans Serif", 9, 11}, {"MS Sans Serif", 11, 13}, {"Tahoma", 9, 12},
                 {"Arial Narrow", 9, 12}};
    for (const auto& c : casos) {
        const QFont f = FontMap::MapFont(c.name, c.points);
        EXPECT_TRUE(FontMap::FamilyInstalled(f.family()))
            << c.name << " -> " << f.family().toStdString();
        EXPECT_EQ(f.pixelSize(), c.pixels) << c.name << " " << c.points;
    }
    EXPECT_EQ(FontMap::MapFont("MS Sans Serif", 9).family(), "Liberation Sans");
    EXPECT_EQ(FontMap::MapFont("MS Sans Serif", 9, 600).pixelSize(), 75);  // printers: as asked
    EXPECT_TRUE(FontMap::FamilyInstalled("dejavu sans"));  // case ignored
}

TEST(GlyphFontLoad, MissingFontFilesAreSkipped) {
    FontFlags flags;
    // A directory that already exists is accepted with its contents, so the expected count of 0
    // relies on nobody leaving font files in it.
    const auto dir = std::filesystem::temp_directory_path() / "qv_glyphfonts_empty";
    std::filesystem::create_directories(dir);
    ProgramFolder::SetForTests(dir);
    EXPECT_EQ(GlyphFontLoad::LoadGlyphFonts(), 0);
    EXPECT_FALSE(GlyphFontLoad::HamburgSymbolsAvailable());
    EXPECT_FALSE(GlyphFontLoad::StarFontAvailable());
    // The folder override outlives the test unless it is cleared here.
    ProgramFolder::SetForTests({});
}

TEST(WheelGlyphs, FontKindsFromNames) {
    // Case and surrounding blanks or control characters don't matter, and a name with nothing else
    // in it counts as StarFont Sans. "WINGDING" matches anywhere in a name, but "symbol" does not
    // match as a mere prefix: "Symbola" stays kind 2.
    struct Case {
        const char* name;
        int kind;
    } cases[] = {{"HamburgSymbols", 0}, {"  hamburgsymbols\t", 0},
                 {"StarFont Sans", 1},  {"", 1},
                 {" \x01", 1},          {"DejaVu Sans", 2},
                 {"Wingdings 3", 3},    {"myWINGDINGfont", 3},
                 {"symbol", 3},         {"Symbola", 2},
                 {"AstroMTx", 3},       {"WinStar", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(WheelGlyphs::GlyphFontKind(c.name), c.kind) << '"' << c.name << '"';
    EXPECT_EQ(WheelGlyphs::NormalizeGlyphFontName("  "), "StarFont Sans");
}

TEST(WheelGlyphs, WhichGlyphsAFontCanDraw) {
    FontFlags flags;
    // Neither symbol font is installed here: both fall back to pictures.
    EXPECT_FALSE(WheelGlyphs::CanDrawGlyph(12, true, "StarFont Sans"));
    EXPECT_FALSE(WheelGlyphs::CanDrawGlyph(12, true, "HamburgSymbols"));
    // Only the flags are set and no font is loaded, which is enough for CanDrawGlyph to change its
    // answer. The checks above must therefore run first.
    GlyphFontLoad::State().StarFontAdded = true;
    GlyphFontLoad::State().HamburgAdded = true;
    EXPECT_EQ(WheelGlyphs::GlyphChar(1, 28), 'r');
    EXPECT_TRUE(WheelGlyphs::CanDrawGlyph(28, true, "StarFont Sans"));
    EXPECT_FALSE(WheelGlyphs::CanDrawGlyph(28, true, "HamburgSymbols"));  // no character: picture
    EXPECT_EQ(WheelGlyphs::GlyphChar(0, 22), 139);
    {
        // Written as the Windows code page's character 139, not as a control code.
        TRecordingCanvas canvas;
        WheelGlyphs::DrawGlyphText(&canvas, 10, 10, 22, clBlack, "HamburgSymbols", 12);
        const auto texts = canvas.Of(TRecordedOp::Text);
        // An ASSERT, because indexing texts[0] below would be undefined on an empty list.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, QString(QChar(0x2039)));
    }
    // StarFont is still flagged as loaded here, so the false second argument alone rules out the
    // font.
    EXPECT_FALSE(WheelGlyphs::CanDrawGlyph(12, false, "StarFont Sans"));
    // Unicode font: signs and bodies as text, vectors always pictures.
    EXPECT_TRUE(WheelGlyphs::CanDrawGlyph(23, true, "DejaVu Sans"));
    EXPECT_FALSE(WheelGlyphs::CanDrawGlyph(24, true, "DejaVu Sans"));
    EXPECT_FALSE(WheelGlyphs::CanDrawGlyph(37, true, "DejaVu Sans"));
    EXPECT_FALSE(WheelGlyphs::CanDrawGlyph(0, true, "WINGDINGS"));
    EXPECT_EQ(WheelGlyphs::UnicodeGlyph(12), QString(QChar(0x2609)));
    EXPECT_TRUE(WheelGlyphs::UnicodeGlyph(24).isEmpty());
}

TEST(WheelGlyphs, TintingBlendsInkIntoTheColour) {
    QImage img(3, 1, QImage::Format_RGB888);
    img.setPixelColor(0, 0, QColor(255, 255, 255));
    img.setPixelColor(1, 0, QColor(0, 0, 0));
    img.setPixelColor(2, 0, QColor(128, 128, 128));
    const QImage red = WheelGlyphs::TintGlyph(img, ColorRGB(255, 0, 0));
    EXPECT_EQ(red.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(red.pixelColor(1, 0), QColor(255, 0, 0));
    const QImage blue = WheelGlyphs::TintGlyph(img, ColorRGB(0, 0, 255));
    // Each channel moves from the tint towards white by the grey level. For grey 128 and blue, red
    // and green become 0 + 255 * 128 / 255 = 128, and blue is already 255.
    EXPECT_EQ(blue.pixelColor(2, 0), QColor(128, 128, 255));
}

TEST(WheelGlyphs, PicturePlacementInARectangle) {
    const TImageList list = Pictures(1);
    struct Case {
        TRect rect;
        TRecordedOp::Kind kind;
        // Left, top, width and height of the recorded operation, whereas rect holds left, top,
        // right and bottom.
        int a, b, c, d;
        bool clipped;
    } cases[] = {
        {{0, 0, 20, 20}, TRecordedOp::Draw, 1, 1, 17, 17, false},     // fits: centred
        {{0, 0, 16, 16}, TRecordedOp::Draw, 0, 0, 17, 17, true},      // one pixel over: clipped
        {{5, 5, 15, 15}, TRecordedOp::Stretch, 5, 5, 10, 10, false},  // scaled
        {{0, 0, 40, 10}, TRecordedOp::Stretch, 15, 0, 10, 10, false},
    };
    for (const auto& c : cases) {
        TRecordingCanvas canvas;
        WheelGlyphs::DrawGlyphFromImageList(&canvas, c.rect, &list, 0, clBlack);
        ASSERT_EQ(canvas.ops.size(), 1u);
        const auto& op = canvas.ops[0];
        EXPECT_EQ(op.kind, c.kind);
        // The extra parentheses keep the preprocessor from splitting the braced lists at their
        // commas.
        EXPECT_EQ((std::array{op.a, op.b, op.c, op.d}), (std::array{c.a, c.b, c.c, c.d}));
        EXPECT_EQ(op.clipped, c.clipped);
    }
    TRecordingCanvas canvas;
    // A rectangle 3 pixels wide draws nothing at all, not even a scaled picture.
    WheelGlyphs::DrawGlyphFromImageList(&canvas, {0, 0, 3, 20}, &list, 0, clBlack);
    WheelGlyphs::DrawGlyphFromImageList(&canvas, {0, 0, 20, 20}, &list, 1,
                                        clBlack);  // no such picture
    EXPECT_TRUE(canvas.ops.empty());
}

TEST(WheelGlyphs, RetrogradeMark) {
    TRecordingCanvas canvas;
    // Glyph 42 is written as text, so it needs neither a picture list nor a font name.
    WheelGlyphs::DrawGlyphInRect(&canvas, {10, 10, 60, 30}, nullptr, 42, clBlack, true, "", 12);
    WheelGlyphs::DrawGlyphAt(&canvas, 100, 100, nullptr, 42, clMaroon, true, "", 12);
    const auto texts = canvas.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Rx"));
    EXPECT_EQ(texts[0].a, 12);  // left + 2
    // The recording canvas reports text 13 high and 7 wide per character here, so the top is 10 +
    // 3 = 13.
    EXPECT_EQ(texts[0].b, 10 + (20 - 13) / 2);
    EXPECT_TRUE(texts[0].font.Bold);
    EXPECT_EQ(texts[1].a, 88 + (24 - 14) / 2);  // centred in (x - 12 .. x + 12)
    EXPECT_EQ(texts[1].b, 92 + (16 - 13) / 2);
    EXPECT_EQ(texts[1].font.Color, clMaroon);
    EXPECT_FALSE(canvas.Font.Bold);  // style restored
    // The width is the same without a canvas, so callers can measure before they have one.
    EXPECT_EQ(WheelGlyphs::MeasureGlyph(nullptr, nullptr, 42, true, "", 12), 18);
    EXPECT_EQ(WheelGlyphs::MeasureGlyph(&canvas, nullptr, 42, true, "", 12), 18);
}

TEST(WheelGlyphs, UnicodeGlyphIsTextCentredOnThePoint) {
    TRecordingCanvas canvas;
    canvas.Font.Name = "MS Sans Serif";
    WheelGlyphs::DrawGlyphAt(&canvas, 50, 40, nullptr, 12, clNavy, true, "DejaVu Sans", 12);
    const auto texts = canvas.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QString(QChar(0x2609)));
    // Integer division rounds the half sizes down: 50 - 3 = 47 here and 40 - 6 = 34 below.
    EXPECT_EQ(texts[0].a, 50 - 7 / 2);
    EXPECT_EQ(texts[0].b, 40 - 13 / 2);
    // The recorded operation keeps the font as it was while drawing, one size above the 12 passed
    // in.
    EXPECT_EQ(texts[0].font.Size, 13);
    EXPECT_EQ(texts[0].font.Color, clNavy);
    EXPECT_EQ(canvas.Font.Name, "MS Sans Serif");  // font restored
    // A vector glyph cannot be text in a Unicode font: the picture is used.
    const TImageList list = Pictures(30);
    TRecordingCanvas c2;
    WheelGlyphs::DrawGlyphAt(&c2, 50, 40, &list, 28, clBlack, true, "DejaVu Sans", 12);
    ASSERT_EQ(c2.ops.size(), 1u);
    EXPECT_EQ(c2.ops[0].kind, TRecordedOp::Draw);
    // The measured width is the 17-pixel picture plus 3.
    EXPECT_EQ(WheelGlyphs::MeasureGlyph(&c2, &list, 28, true, "DejaVu Sans", 12), 20);
}

TEST(GlyphImages, FortyTwoBlackOnWhitePictures) {
    const TImageList list = GlyphImages::CreateImgGlifos();
    // Indexes end at 41, so the retrograde mark, 42, has no picture in this list.
    ASSERT_EQ(list.Count(), 42);
    for (int n = 0; n < list.Count(); ++n) {
        const QImage& img = list.Image(n);
        ASSERT_EQ(img.size(), QSize(17, 17)) << n;
        int ink = 0, other = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x) {
                // Masks off the alpha byte, which QImage::pixel sets to 0xFF for opaque images;
                // otherwise black would not compare equal to 0.
                const QRgb p = img.pixel(x, y) & 0xFFFFFF;
                if (p == 0)
                    ++ink;
                else if (p != 0xFFFFFF)
                    ++other;
            }
        EXPECT_EQ(other, 0) << n;
        // Picture 37 is deliberately blank but must stay in the list, since removing it would
        // shift the index of each later glyph.
        if (n == 37)
            EXPECT_EQ(ink, 0);
        else
            EXPECT_GT(ink, 4) << n;
    }
}

TEST(AppVersion, WindowsGetTheProgramIcon) {
    QWidget w;
    AppVersion::ApplyAppIcon(&w);
    EXPECT_FALSE(w.windowIcon().isNull());
    AppVersion::ApplyAppIcon(nullptr);  // no window: nothing to do
}
