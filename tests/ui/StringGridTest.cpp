// The string grid offscreen: layout and scrolling with fixed cells, the
// mapping between points and cells, the current cell with a refusing select
// handler, keyboard and mouse, in-place editing and painting on a canvas.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "RecordingCanvas.h"
#include "StringGrid.h"

namespace {

// 6 columns x 30 rows, one fixed row and column, 50 x 20 cells, in a
// viewport that shows only part of it.
struct Grid {
    TStringGrid g;
    Grid() {
        g.setObjectName("sgPrueba");
        g.SetColCount(6);
        g.SetRowCount(30);
        g.SetDefaultColWidth(50);
        g.SetDefaultRowHeight(20);
        g.SetColWidth(0, 40);
        g.setFrameShape(QFrame::NoFrame);
        g.resize(200, 150);
        g.show();
        QApplication::processEvents();
    }
};

TEST(StringGrid, CellsKeepTheirTextsWhenTheGridGrows) {
    Grid t;
    t.g.SetCell(2, 3, "Sol");
    t.g.SetObject(2, 3, 42);
    t.g.SetColCount(9);
    t.g.SetRowCount(40);
    EXPECT_EQ(t.g.Cell(2, 3), "Sol");
    EXPECT_EQ(t.g.Object(2, 3), 42);
    t.g.SetColCount(2);
    EXPECT_EQ(t.g.Cell(2, 3), "");  // out of range reads empty
    t.g.SetCell(5, 5, "x");         // and writes nothing
    EXPECT_EQ(t.g.ColCount(), 2);
}

TEST(StringGrid, CellRectsLeaveOutTheGridLineAndMapBackScrolled) {
    Grid t;
    EXPECT_EQ(t.g.CellRect(0, 0), (TRect{0, 0, 40, 20}));
    EXPECT_EQ(t.g.CellRect(1, 1), (TRect{41, 21, 91, 41}));
    t.g.SetTopRow(10);
    t.g.SetLeftCol(3);
    EXPECT_EQ(t.g.TopRow(), 10);
    EXPECT_EQ(t.g.LeftCol(), 3);
    // Fixed cells stay, scrolled-out cells have no rectangle.
    EXPECT_EQ(t.g.CellRect(0, 0), (TRect{0, 0, 40, 20}));
    EXPECT_EQ(t.g.CellRect(1, 5), TRect{});
    EXPECT_EQ(t.g.CellRect(3, 10), (TRect{41, 21, 91, 41}));
    for (int r : {0, 10, 12})
        for (int c : {0, 3, 4}) {
            const TRect rc = t.g.CellRect(c, r);
            int col, row;
            ASSERT_TRUE(
                t.g.MouseToCell((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2, col, row));
            EXPECT_EQ(col, c);
            EXPECT_EQ(row, r);
        }
    int col, row;
    EXPECT_FALSE(t.g.MouseToCell(-1, 5, col, row));
    EXPECT_EQ(col, -1);
    // Scrolling stops where the last row is just shown.
    t.g.SetTopRow(1000);
    const TRect last = t.g.CellRect(3, 29);
    EXPECT_GT(last.Bottom, 0);
    EXPECT_LE(last.Bottom, t.g.viewport()->height());
    EXPECT_EQ(t.g.CellRect(3, t.g.TopRow() - 1), TRect{});
}

TEST(StringGrid, SelectHandlerMayRefuseAndMovesScrollIntoView) {
    Grid t;
    std::vector<std::pair<int, int>> asked;
    t.g.OnSelectCell = [&](TStringGrid&, int c, int r, bool& can) {
        asked.emplace_back(c, r);
        can = r != 4;
    };
    int clicks = 0;
    t.g.OnClick = [&](TStringGrid&) { ++clicks; };
    t.g.setFocus();
    EXPECT_FALSE(t.g.SetCurrent(2, 4));
    EXPECT_EQ(t.g.Row(), 1);
    EXPECT_FALSE(t.g.SetCurrent(0, 2));  // fixed cells are never current
    QTest::keyClick(&t.g, Qt::Key_Down);
    QTest::keyClick(&t.g, Qt::Key_Right);
    EXPECT_EQ((std::pair{t.g.Col(), t.g.Row()}), (std::pair{2, 2}));
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(&t.g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(t.g.Row(), 29);
    EXPECT_GT(t.g.CellRect(2, 29).Bottom, 0);  // scrolled into view
    QTest::keyClick(&t.g, Qt::Key_Home);
    EXPECT_EQ(t.g.Col(), 1);
    EXPECT_EQ(asked.front(), (std::pair{2, 4}));
}

TEST(StringGrid, TabMovesAlongTheRowOnlyWithTheTabOption) {
    Grid t;
    t.g.setFocus();
    t.g.SetOptions(t.g.Options() | goTabs);
    t.g.SetCurrent(5, 1);
    QTest::keyClick(&t.g, Qt::Key_Tab);
    EXPECT_EQ((std::pair{t.g.Col(), t.g.Row()}), (std::pair{1, 2}));
    QTest::keyClick(&t.g, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ((std::pair{t.g.Col(), t.g.Row()}), (std::pair{5, 1}));
}

TEST(StringGrid, MouseSelectsAndReportsClicks) {
    Grid t;
    int clicks = 0, doubles = 0, ups = 0;
    t.g.OnClick = [&](TStringGrid&) { ++clicks; };
    t.g.OnDblClick = [&](TStringGrid&) { ++doubles; };
    t.g.OnMouseUp = [&](TStringGrid&, TMouseButton b, int, int) { ups += b == TMouseButton::Left; };
    const TRect r = t.g.CellRect(2, 3);
    QTest::mouseClick(t.g.viewport(), Qt::LeftButton, {}, QPoint(r.Left + 5, r.Top + 5));
    EXPECT_EQ((std::pair{t.g.Col(), t.g.Row()}), (std::pair{2, 3}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);
    QTest::mouseDClick(t.g.viewport(), Qt::LeftButton, {}, QPoint(r.Left + 5, r.Top + 5));
    EXPECT_EQ(doubles, 1);
}

TEST(StringGrid, InPlaceEditingCommitsAndCancels) {
    Grid t;
    t.g.SetOptions(t.g.Options() | goEditing);
    std::vector<std::string> set;
    t.g.OnSetEditText = [&](TStringGrid&, int, int, const std::string& s) { set.push_back(s); };
    t.g.SetCell(1, 1, "3.5");
    t.g.setFocus();
    // F2 edits the current text; Esc puts it back.
    QTest::keyClick(&t.g, Qt::Key_F2);
    ASSERT_TRUE(t.g.Editing());
    t.g.Editor()->setText("9");
    QTest::keyClick(t.g.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(t.g.Editing());
    EXPECT_EQ(t.g.Cell(1, 1), "3.5");
    EXPECT_TRUE(set.empty());
    // Typing starts an edit with that character; Enter commits.
    QTest::keyClick(&t.g, Qt::Key_7);
    ASSERT_TRUE(t.g.Editing());
    QTest::keyClick(t.g.Editor(), Qt::Key_5);
    QTest::keyClick(t.g.Editor(), Qt::Key_Return);
    EXPECT_EQ(t.g.Cell(1, 1), "75");
    EXPECT_EQ(set, std::vector<std::string>{"75"});
    // Moving elsewhere commits too.
    QTest::keyClick(&t.g, Qt::Key_F2);
    t.g.Editor()->setText("1");
    t.g.SetCurrent(2, 2);
    EXPECT_EQ(t.g.Cell(1, 1), "1");
    // Without the option nothing edits.
    t.g.SetOptions(t.g.Options() & ~goEditing);
    EXPECT_FALSE(t.g.ShowEditor());
}

TEST(StringGrid, PaintsEachVisibleCellClippedWithItsState) {
    Grid t;
    t.g.SetDefaultDrawing(false);
    t.g.SetCurrent(2, 2);
    TFont f;
    f.Name = "MS Sans Serif";
    f.Size = 9;
    t.g.SetFont(f);
    struct Seen {
        int c, r;
        TRect rect;
        TGridDrawState st;
        bool canvasIsGrids;
    };
    std::vector<Seen> seen;
    TRecordingCanvas rec;
    t.g.OnDrawCell = [&](TStringGrid& g, int c, int r, const TRect& rect, TGridDrawState st) {
        seen.push_back({c, r, rect, st, g.Canvas() == &rec});
    };
    t.g.PaintCells(rec);
    EXPECT_EQ(t.g.Canvas(), nullptr);
    ASSERT_FALSE(seen.empty());
    for (const auto& s : seen) {
        EXPECT_EQ(s.rect, t.g.CellRect(s.c, s.r));
        EXPECT_TRUE(s.canvasIsGrids);
        EXPECT_EQ((s.st & gdFixed) != 0, s.c == 0 || s.r == 0);
        EXPECT_EQ((s.st & gdSelected) != 0, s.c == 2 && s.r == 2);
    }
    // Each cell drawn inside its own clip, and nothing of the hidden rows.
    EXPECT_EQ(rec.Of(TRecordedOp::ClipSave).size(), seen.size());
    EXPECT_EQ(rec.Of(TRecordedOp::ClipRestore).size(), seen.size());
    for (const auto& s : seen) EXPECT_LT(s.rect.Top, t.g.viewport()->height());
    // Default drawing off: the grid writes no text of its own.
    EXPECT_TRUE(rec.Of(TRecordedOp::Text).empty());
}

TEST(StringGrid, UpdatesSuspendedUntilTheLastEnd) {
    Grid t;
    t.g.BeginUpdate();
    t.g.BeginUpdate();
    EXPECT_FALSE(t.g.viewport()->updatesEnabled());
    t.g.EndUpdate(false);
    EXPECT_TRUE(t.g.Updating());
    t.g.EndUpdate(true);
    EXPECT_FALSE(t.g.Updating());
    EXPECT_TRUE(t.g.viewport()->updatesEnabled());
    t.g.EndUpdate(true);  // unmatched: harmless
    EXPECT_FALSE(t.g.Updating());
}

// The left column and the horizontal bar are one: after every change of
// size, widths, counts or fixed columns, and whichever of the two is moved,
// the bar's value is the number of scrollable columns scrolled out, its range
// the number that can be, and the first scrollable column is in view exactly
// when the bar stands at its left end.
TEST(StringGrid, TheLeftColumnAndTheHorizontalBarAgree) {
    TStringGrid g;
    g.setFrameShape(QFrame::NoFrame);
    QScrollBar* barra = g.horizontalScrollBar();
    const auto agree = [&](const std::string& paso) {
        const int fijas = g.FixedCols();
        EXPECT_EQ(barra->value(), g.LeftCol() - fijas) << paso;
        EXPECT_GE(g.LeftCol(), fijas) << paso;
        // A hidden grid learns its size when shown.
        if (!g.isVisible()) return;
        // The last column fits exactly when nothing more can scroll.
        int ancho = 0;
        for (int c = 0; c < g.ColCount(); ++c)
            if (c < fijas || c >= fijas + barra->maximum()) ancho += g.ColWidth(c) + 1;
        // (unless the last column alone is wider than the grid)
        EXPECT_TRUE(ancho <= g.viewport()->width() || fijas + barra->maximum() == g.ColCount() - 1)
            << paso;
        if (barra->maximum() > 0) {
            EXPECT_GT(ancho + g.ColWidth(fijas + barra->maximum() - 1) + 1,
                      g.viewport()->width())
                << paso;
        }
        const bool primera = g.CellRect(fijas, 0) != TRect{};
        EXPECT_EQ(primera, barra->value() == 0) << paso;
    };
    const struct {
        const char* paso;
        std::function<void()> hacer;
        int leftCol;  // -1: whatever the rule gives
    } pasos[] = {
        // Built hidden and narrow as a window builds its grids, then shown.
        {"estrecha", [&] { g.resize(300, 200); }, -1},
        {"8 columnas", [&] { g.SetColCount(8); }, -1},
        {"sin columna fija", [&] { g.SetFixedCols(0); }, 0},
        {"anchos", [&] { for (int c = 0; c < 8; ++c) g.SetColWidth(c, 130 + 10 * (c % 2)); }, 0},
        {"mostrada", [&] { g.resize(600, 200); g.show(); }, 0},
        {"filas con barra vertical", [&] { g.SetRowCount(40); }, 0},
        {"a la columna 3", [&] { g.SetLeftCol(3); }, 3},
        {"mas alla del final", [&] { g.SetLeftCol(100); }, -1},
        {"la barra a la izquierda", [&] { barra->setValue(0); }, 0},
        {"la barra a la columna 2", [&] { barra->setValue(2); }, 2},
        {"mas ancha", [&] { g.resize(900, 200); }, -1},
        {"todas caben", [&] { g.resize(1200, 200); }, 0},
        {"menos ancha", [&] { g.resize(400, 200); }, 0},
        {"columna ensanchada", [&] { g.SetLeftCol(4); g.SetColWidth(7, 500); }, 4},
        {"columna estrechada", [&] { g.SetColWidth(7, 20); }, -1},
        {"menos columnas", [&] { g.SetColCount(3); }, -1},
        {"mas columnas", [&] { g.SetColCount(12); }, -1},
        {"pocas filas", [&] { g.SetRowCount(2); }, -1},
        {"una columna fija", [&] { g.SetFixedCols(1); }, 1},
        {"a la columna 5", [&] { g.SetLeftCol(5); }, 5},
        {"ninguna fija otra vez", [&] { g.SetFixedCols(0); }, 0},
        {"ancho por defecto", [&] { g.SetLeftCol(2); g.SetDefaultColWidth(30); }, 0},
        {"oculta y agrandada", [&] { g.hide(); g.SetDefaultColWidth(90); g.show(); }, 0},
    };
    for (const auto& p : pasos) {
        p.hacer();
        QApplication::processEvents();
        agree(p.paso);
        if (p.leftCol >= 0) {
            EXPECT_EQ(g.LeftCol(), p.leftCol) << p.paso;
        }
    }
}

TEST(StringGrid, SavesAPicture) {
    Grid t;
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 6; ++c) t.g.SetCell(c, r, std::to_string(c) + "," + std::to_string(r));
    t.g.SetTopRow(5);
    const std::filesystem::path dir = std::filesystem::path(QV_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(t.g.grab().save(QString::fromStdString((dir / "sgPrueba.png").string())));
}

}  // namespace
