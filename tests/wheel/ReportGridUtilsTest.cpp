// The shared cell painting, on a recording canvas (7 pixels a character,
// 13 high).
#include <array>

#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "ReportGridUtils.h"
#include "StringGrid.h"

namespace {

// Row 0 is the one fixed row, so it is the header, and rows 1 and 2 are data rows. The grid paints
// on the address of rec, so a test calls a routine with the grid and then reads rec.ops.
struct Grid {
    TStringGrid g;
    TRecordingCanvas rec;
    Grid() {
        g.SetColCount(3);
        g.SetRowCount(3);
        g.SetFixedCols(0);
        g.SetFixedRows(1);
        TFont f;
        f.Name = "MS Sans Serif";
        f.Size = 9;
        g.SetFont(f);
        g.SetCanvas(&rec);
    }
};

TEST(ReportGridUtils, StandardCellByRowKind) {
    Grid t;
    t.g.SetCell(1, 0, "Signo");
    t.g.SetCell(1, 1, "Sol");
    t.rec.Font.Size = 20;  // the canvas font as found is what measures "Wg"
    // Header: button face, text centred in the grid's font and window text.
    EXPECT_TRUE(ReportGridUtils::DrawGridCell(&t.g, 1, 0, {10, 0, 80, 20}, false));
    auto fills = t.rec.Of(TRecordedOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].brush.Color, clBtnFace);
    auto texts = t.rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The cell is 70 wide and "Signo" measures 5 x 7 = 35, so the text starts at 10 + 17 = 27. Its
    // top is 7 / 2 = 3. Integer division drops the half pixel both times.
    EXPECT_EQ((std::pair{texts[0].a, texts[0].b}), (std::pair{10 + (70 - 35) / 2, (20 - 13) / 2}));
    EXPECT_EQ(texts[0].font.Size, 9);
    EXPECT_EQ(texts[0].font.Color, clWindowText);
    EXPECT_EQ(texts[0].brush.Style, TBrushStyle::Clear);
    // Data row without paintDataRows: untouched, false.
    t.rec.ops.clear();
    // The result tells a header cell from a data cell, not whether something was drawn: the call
    // with paintDataRows on paints this same cell and still returns false.
    EXPECT_FALSE(ReportGridUtils::DrawGridCell(&t.g, 1, 1, {10, 21, 80, 41}, false));
    EXPECT_TRUE(t.rec.ops.empty());
    // With it: window colour, text at left + 2.
    EXPECT_FALSE(ReportGridUtils::DrawGridCell(&t.g, 1, 1, {10, 21, 80, 41}, true));
    EXPECT_EQ(t.rec.Of(TRecordedOp::FillRect).at(0).brush.Color, clWindow);
    EXPECT_EQ(t.rec.Of(TRecordedOp::Text).at(0).a, 12);
    // An empty header cell is filled and gets no text.
    t.rec.ops.clear();
    ReportGridUtils::DrawGridCell(&t.g, 0, 0, {0, 0, 10, 20}, false);
    EXPECT_TRUE(t.rec.Of(TRecordedOp::Text).empty());
    // No canvas, no grid: nothing and false.
    EXPECT_FALSE(ReportGridUtils::DrawGridCell(nullptr, 1, 0, {0, 0, 10, 10}, true));
    t.g.SetCanvas(nullptr);
    EXPECT_FALSE(ReportGridUtils::DrawGridCell(&t.g, 1, 0, {0, 0, 10, 10}, true));
}

TEST(ReportGridUtils, FocusFrameAndFrames) {
    Grid t;
    ReportGridUtils::DrawFocusFrame(&t.g, {0, 0, 20, 10}, true);
    auto rects = t.rec.Of(TRecordedOp::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    // The right and bottom edges come one short of the cell's 20 and 10, which keeps the frame's
    // last pixel inside the cell.
    EXPECT_EQ((std::array{rects[0].a, rects[0].b, rects[0].c, rects[0].d}),
              (std::array{0, 0, 19, 9}));
    EXPECT_EQ(rects[0].pen.Style, TPenStyle::Dot);
    EXPECT_EQ(rects[0].brush.Style, TBrushStyle::Clear);
    // The dotted pen must not leak into whatever is painted next, so the style the canvas had is
    // back after the frame.
    EXPECT_EQ(t.rec.Pen.Style, TPenStyle::Solid);
    t.rec.ops.clear();
    ReportGridUtils::DrawFocusFrame(&t.g, {0, 0, 20, 10}, false);
    EXPECT_TRUE(t.rec.ops.empty());

    // DrawFrame restores the pen and brush it changed.
    t.rec.Pen = TPen{clNavy, 3, TPenStyle::Dot};
    t.rec.Brush.Style = TBrushStyle::Solid;
    ReportGridUtils::DrawFrame(&t.rec, {10, 10, 30, 30}, clMaroon, TPenStyle::Solid, 2, 3);
    rects = t.rec.Of(TRecordedOp::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    // An inset of 3 moves left and top from 10 to 13. Right and bottom go from 30 to 27 and then
    // lose one more pixel, as in the focus frame, which gives 26.
    EXPECT_EQ((std::array{rects[0].a, rects[0].b, rects[0].c, rects[0].d}),
              (std::array{13, 13, 26, 26}));
    EXPECT_EQ(rects[0].pen.Color, clMaroon);
    EXPECT_EQ(rects[0].pen.Width, 2);
    EXPECT_EQ(t.rec.Pen.Color, clNavy);
    EXPECT_EQ(t.rec.Pen.Width, 3);
    EXPECT_EQ(t.rec.Pen.Style, TPenStyle::Dot);
    EXPECT_EQ(t.rec.Brush.Style, TBrushStyle::Solid);
    // An inset that empties the rectangle draws nothing and changes nothing.
    t.rec.ops.clear();
    // An inset of 5 on each side uses up all 10 pixels: left and right would meet at 5.
    ReportGridUtils::DrawFrame(&t.rec, {0, 0, 10, 10}, clBlack, TPenStyle::Solid, 1, 5);
    EXPECT_TRUE(t.rec.ops.empty());
    EXPECT_EQ(t.rec.Pen.Color, clNavy);
    ReportGridUtils::DrawThickFrame(&t.rec, {0, 0, 10, 10});
    EXPECT_EQ(t.rec.Of(TRecordedOp::Rectangle).at(0).pen.Width, 2);
}

TEST(ReportGridUtils, CellTextPlacement) {
    Grid t;
    t.g.SetCell(2, 1, "12.50°");
    ReportGridUtils::DrawCellText(&t.g, 2, 1, {100, 20, 200, 40}, true);
    ReportGridUtils::DrawCellText(&t.g, 2, 1, {100, 20, 200, 40}, false);
    ReportGridUtils::DrawCellText(&t.g, 0, 1, {0, 20, 100, 40}, true);  // empty: nothing
    const auto texts = t.rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    // The degree sign counts as one character, so the text is 6 x 7 = 42 wide and starts at 100 +
    // 29 = 129. The top is 20 + 3 = 23.
    EXPECT_EQ((std::pair{texts[0].a, texts[0].b}), (std::pair{100 + (100 - 42) / 2, 20 + 3}));
    EXPECT_EQ(texts[1].a, 102);
    EXPECT_EQ(texts[0].font.Color, clWindowText);
}

TEST(ReportGridUtils, RedrawSuspensionAndCanvasFont) {
    Grid t;
    ReportGridUtils::BeginGridRedraw(&t.g);
    EXPECT_TRUE(t.g.Updating());
    ReportGridUtils::EndGridRedraw(&t.g, true);
    EXPECT_FALSE(t.g.Updating());
    ReportGridUtils::BeginGridRedraw(nullptr);
    // Bold and the symbol charset are set beforehand because SetCanvasFont has to clear them too,
    // not just change name and size.
    t.rec.Font.Bold = true;
    t.rec.Font.Charset = TFontCharset::Symbol;
    ReportGridUtils::SetCanvasFont(&t.rec, "Tahoma", 11);
    EXPECT_EQ(t.rec.Font.Name, "Tahoma");
    EXPECT_EQ(t.rec.Font.Size, 11);
    EXPECT_FALSE(t.rec.Font.Bold);
    EXPECT_EQ(t.rec.Font.Charset, TFontCharset::Default);
}

}  // namespace
