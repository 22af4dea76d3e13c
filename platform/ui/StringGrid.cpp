/*
 * Draws and edits a scrollable grid of text cells with fixed rows and columns before the
 * scrollable ones. Texts and integer objects lie in two flat vectors that index() addresses.
 * Setters of counts, sizes and fixed cells end in clampScroll, which keeps topRow_ and leftCol_ in
 * reach and copies them to the scroll bars; the bars answer through scrollContentsBy. Keys, mouse
 * and Tab lead to SetCurrent, which asks OnSelectCell before it moves. One line edit laid over the
 * current cell does the editing, and its text returns to the grid through finishEdit.
 */
#include "StringGrid.h"

#include <algorithm>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "ExceptionGuard.h"
#include "FontMap.h"

namespace {

constexpr TColor kFixedLine = ColorRGB(128, 128, 128);
constexpr TColor kDataLine = ColorRGB(192, 192, 192);
// Cell() returns a reference, so a position outside the grid needs a string that outlives the
// call.
const std::string kEmpty;

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    // PaintCells fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    colWidths_.assign(static_cast<size_t>(colCount_), defaultColWidth_);
    rowHeights_.assign(static_cast<size_t>(rowCount_), defaultRowHeight_);
    cells_.assign(static_cast<size_t>(colCount_ * rowCount_), std::string());
    objects_.assign(cells_.size(), 0);
    updateScrollBars();
}

TStringGrid::~TStringGrid() = default;

// ---------------------------------------------------------------- layout

void TStringGrid::SetColCount(int n) {
    n = std::max(0, n);
    if (n == colCount_) return;
    // The position of a cell depends on the column count, so the vectors are rebuilt: going from 3
    // to 4 columns moves column 1 of row 2 from 2*3+1 = 7 to 2*4+1 = 9. index() works with the old
    // count here, so colCount_ may change only after the copy.
    std::vector<std::string> cells(static_cast<size_t>(n) * static_cast<size_t>(rowCount_));
    std::vector<int64_t> objects(cells.size(), 0);
    for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < std::min(n, colCount_); ++c) {
            cells[static_cast<size_t>(r) * n + c] = std::move(cells_[index(c, r)]);
            objects[static_cast<size_t>(r) * n + c] = objects_[index(c, r)];
        }
    cells_.swap(cells);
    objects_.swap(objects);
    colCount_ = n;
    // Columns that remain keep their widths; new ones get the default.
    colWidths_.resize(static_cast<size_t>(n), defaultColWidth_);
    // At least one column stays scrollable, and an empty grid has no fixed ones.
    fijarFijas(fixedCols_, leftCol_, std::min(fixedCols_, std::max(0, n - 1)));
    // The inner max keeps the bounds of std::clamp in order for an empty grid, where the current
    // column becomes 0.
    col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, n - 1));
    clampScroll();
    repaintGrid();
}

void TStringGrid::SetRowCount(int n) {
    n = std::max(0, n);
    if (n == rowCount_) return;
    rowCount_ = n;
    // Rows lie one after another, so a resize keeps the cells that remain where they are and adds
    // or cuts at the end.
    cells_.resize(static_cast<size_t>(colCount_) * static_cast<size_t>(n));
    objects_.resize(cells_.size(), 0);
    rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
    fijarFijas(fixedRows_, topRow_, std::min(fixedRows_, std::max(0, n - 1)));
    row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, n - 1));
    clampScroll();
    repaintGrid();
}

// A new count of fixed cells scrolls back to the first scrollable one. The
// bars count from there: keeping the old first cell would leave a bar at its
// start with cells hidden before it.
void TStringGrid::fijarFijas(int& fijas, int& primera, int n) {
    // An unchanged count keeps the scroll position. Going from 1 to 2 fixed rows while row 10 is
    // on top makes row 2 the first one.
    if (n == fijas) return;
    fijas = n;
    primera = n;
}

void TStringGrid::SetFixedCols(int n) {
    // A grid of 5 columns takes 0 to 4 fixed ones, so one is left to scroll.
    fijarFijas(fixedCols_, leftCol_, std::clamp(n, 0, std::max(0, colCount_ - 1)));
    // The current cell may not be a fixed one, so it moves to the first scrollable column if
    // needed.
    col_ = std::max(col_, fixedCols_);
    clampScroll();
    repaintGrid();
}

void TStringGrid::SetFixedRows(int n) {
    fijarFijas(fixedRows_, topRow_, std::clamp(n, 0, std::max(0, rowCount_ - 1)));
    row_ = std::max(row_, fixedRows_);
    clampScroll();
    repaintGrid();
}

void TStringGrid::SetDefaultColWidth(int w) {
    defaultColWidth_ = std::max(0, w);
    // Overwrites every width set for a single column, so SetColWidth has to come after this call.
    // SetDefaultRowHeight does the same with the rows.
    colWidths_.assign(static_cast<size_t>(colCount_), defaultColWidth_);
    clampScroll();
    repaintGrid();
}

void TStringGrid::SetDefaultRowHeight(int h) {
    defaultRowHeight_ = std::max(0, h);
    rowHeights_.assign(static_cast<size_t>(rowCount_), defaultRowHeight_);
    clampScroll();
    repaintGrid();
}

int TStringGrid::ColWidth(int col) const {
    return col >= 0 && col < colCount_ ? colWidths_[static_cast<size_t>(col)] : 0;
}

int TStringGrid::RowHeight(int row) const {
    return row >= 0 && row < rowCount_ ? rowHeights_[static_cast<size_t>(row)] : 0;
}

void TStringGrid::SetColWidth(int col, int w) {
    if (col < 0 || col >= colCount_) return;
    colWidths_[static_cast<size_t>(col)] = std::max(0, w);
    clampScroll();
    repaintGrid();
}

void TStringGrid::SetRowHeight(int row, int h) {
    if (row < 0 || row >= rowCount_) return;
    rowHeights_[static_cast<size_t>(row)] = std::max(0, h);
    clampScroll();
    repaintGrid();
}

void TStringGrid::SetOptions(TGridOptions o) {
    options_ = o;
    clampScroll();
    repaintGrid();
}

// ---------------------------------------------------------------- contents

size_t TStringGrid::index(int col, int row) const {
    // Row by row: in a grid of 4 columns, column 1 of row 2 is entry 9. Callers check the range
    // first.
    return static_cast<size_t>(row) * static_cast<size_t>(colCount_) + static_cast<size_t>(col);
}

bool TStringGrid::inRange(int col, int row) const {
    return col >= 0 && col < colCount_ && row >= 0 && row < rowCount_;
}

const std::string& TStringGrid::Cell(int col, int row) const {
    return inRange(col, row) ? cells_[index(col, row)] : kEmpty;
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
    if (!inRange(col, row)) return;
    // An editor open on this cell keeps its own text, which replaces the one written here when the
    // edit is committed. OnSetEditText is not called for writes from code.
    cells_[index(col, row)] = text;
    repaintGrid();
}

int64_t TStringGrid::Object(int col, int row) const {
    return inRange(col, row) ? objects_[index(col, row)] : 0;
}

void TStringGrid::SetObject(int col, int row, int64_t value) {
    // PaintCells does not read the objects, so no repaint is asked for; an owner that draws from
    // them must see to it.
    if (inRange(col, row)) objects_[index(col, row)] = value;
}

void TStringGrid::ClearCells() {
    for (auto& s : cells_) s.clear();
    std::fill(objects_.begin(), objects_.end(), 0);
    repaintGrid();
}

void TStringGrid::SetFont(const TFont& f) {
    font_ = f;
    repaintGrid();
}

int TStringGrid::TextWidth(const QString& text) const {
    // The cells' canvas maps the same font at 96 pixels per inch.
    return QFontMetrics(FontMap::MapFont(font_.Name, Canvas::ClampFontPt(font_.Size)))
        .horizontalAdvance(text);
}

void TStringGrid::FitColWidth(int col, const QStringList& texts, int margins) {
    if (col < 0 || col >= colCount_) return;
    int w = ColWidth(col);
    // Starts from the present width, so the column can grow but not shrink: at width 64 a text of
    // 70 with margins of 4 gives 74, a text of 50 changes nothing.
    for (const QString& t : texts) w = std::max(w, TextWidth(t) + margins);
    if (w != ColWidth(col)) SetColWidth(col, w);
}

void TStringGrid::FitColsToCells(int margins) {
    for (int c = 0; c < colCount_; ++c) {
        QStringList texts;
        // Fixed rows are measured too, so headings fit as well.
        for (int r = 0; r < rowCount_; ++r) texts << QString::fromStdString(Cell(c, r));
        FitColWidth(c, texts, margins);
    }
}

// ---------------------------------------------------------------- geometry

int TStringGrid::lineW(bool vertical, bool fixed) const {
    // Each of the four line options switches one kind of line; without its option a line takes no
    // room.
    const unsigned flag =
        vertical ? (fixed ? goFixedVertLine : goVertLine) : (fixed ? goFixedHorzLine : goHorzLine);
    return (options_ & flag) ? GridLineWidth() : 0;
}

int TStringGrid::fixedWidth() const {
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c) w += colStep(c);
    return w;
}

int TStringGrid::fixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r) h += rowStep(r);
    return h;
}

// Finds the first row of the last full page by walking up from the last row while the rows still
// fit. With 20 rows of step 21 and 100 pixels, four rows take 84 and a fifth would need 105, so
// the result is 16. The last row counts even when it is taller than the space.
int TStringGrid::maxTopRow() const {
    if (rowCount_ <= fixedRows_) return fixedRows_;
    const int avail = viewport()->height() - fixedHeight();
    int top = rowCount_ - 1;
    int used = rowStep(top);
    while (top - 1 >= fixedRows_ && used + rowStep(top - 1) <= avail) used += rowStep(--top);
    return top;
}

int TStringGrid::maxLeftCol() const {
    if (colCount_ <= fixedCols_) return fixedCols_;
    const int avail = viewport()->width() - fixedWidth();
    int left = colCount_ - 1;
    int used = colStep(left);
    while (left - 1 >= fixedCols_ && used + colStep(left - 1) <= avail) used += colStep(--left);
    return left;
}

void TStringGrid::clampScroll() {
    // Stops the scrolling where the last row or column has come into view; the inner max keeps the
    // bounds in order.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, maxLeftCol()));
    updateScrollBars();
}

void TStringGrid::updateScrollBars() {
    // A new range may show or hide a bar, which resizes the viewport and
    // comes back here before this call ends; the bars must not feed their
    // clamped values back meanwhile.
    const bool syncing = syncingBars_;
    syncingBars_ = true;
    // The bars count cells, not pixels, starting at the first scrollable one: with one fixed row
    // and a maxTopRow of 16 the range is 0..15.
    verticalScrollBar()->setRange(0, std::max(0, maxTopRow() - fixedRows_));
    verticalScrollBar()->setValue(topRow_ - fixedRows_);
    verticalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, maxLeftCol() - fixedCols_));
    horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
    horizontalScrollBar()->setPageStep(1);
    // Put back rather than cleared, because a nested call must leave the flag set for the call
    // around it.
    syncingBars_ = syncing;
}

void TStringGrid::SetTopRow(int row) {
    topRow_ = row;
    // The position has to be clamped before the editor is placed, since CellRect works from it.
    clampScroll();
    placeEditor();
    repaintGrid();
}

void TStringGrid::SetLeftCol(int col) {
    leftCol_ = col;
    clampScroll();
    placeEditor();
    repaintGrid();
}

void TStringGrid::MakeVisible(int col, int row) {
    // A fixed row or column needs no scrolling, so each direction is skipped when the cell is
    // fixed in it.
    if (!inRange(col, row)) return;
    if (row >= fixedRows_) {
        if (row < topRow_) topRow_ = row;
        const int avail = viewport()->height() - fixedHeight();
        // Bring the row's bottom inside by moving the top down as needed.
        while (topRow_ < row) {
            int used = 0;
            for (int r = topRow_; r <= row; ++r) used += rowStep(r);
            // The line after the target row may fall outside. With 100 pixels, step 21 and a line
            // of 1, going to row 6 from top row 1 tries 125, then 104, then 83 pixels and stops at
            // top row 3. A row taller than the space ends up on top.
            if (used - lineW(false, false) <= avail) break;
            ++topRow_;
        }
    }
    if (col >= fixedCols_) {
        if (col < leftCol_) leftCol_ = col;
        const int avail = viewport()->width() - fixedWidth();
        while (leftCol_ < col) {
            int used = 0;
            for (int c = leftCol_; c <= col; ++c) used += colStep(c);
            if (used - lineW(true, false) <= avail) break;
            ++leftCol_;
        }
    }
    clampScroll();
    placeEditor();
    repaintGrid();
}

// Gives an empty rectangle for a cell outside the grid, scrolled away before the first visible
// one, or starting beyond the viewport. A cell cut by the right or bottom edge keeps its full
// size, and the grid line after a cell is not part of it.
TRect TStringGrid::CellRect(int col, int row) const {
    if (!inRange(col, row)) return {};
    if ((col >= fixedCols_ && col < leftCol_) || (row >= fixedRows_ && row < topRow_)) return {};
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c) x += colStep(c);
    } else {
        // Scrollable cells start after the fixed block and count from leftCol_, so hidden columns
        // take no room.
        x = fixedWidth();
        for (int c = leftCol_; c < col; ++c) x += colStep(c);
    }
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r) y += rowStep(r);
    } else {
        y = fixedHeight();
        for (int r = topRow_; r < row; ++r) y += rowStep(r);
    }
    if (x >= viewport()->width() || y >= viewport()->height()) return {};
    return {x, y, x + ColWidth(col), y + RowHeight(row)};
}

bool TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
    // Both results stay -1 unless the point hits a cell in both directions.
    col = row = -1;
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height()) return false;
    // A cell owns the grid line after it.
    auto axis = [](int pos, int fixedCount, int first, int count, auto step) {
        // Follows the layout of CellRect, fixed cells first and then from the first visible one.
        // With one fixed column, leftCol_ 5 and a step of 65, x = 100 lies past the fixed 65
        // pixels and inside column 5, which ends at 130.
        int start = 0;
        for (int i = 0; i < fixedCount; ++i) {
            if (pos < start + step(i)) return i;
            start += step(i);
        }
        for (int i = first; i < count; ++i) {
            if (pos < start + step(i)) return i;
            start += step(i);
        }
        return -1;
    };
    const int c = axis(x, fixedCols_, leftCol_, colCount_, [this](int i) { return colStep(i); });
    const int r = axis(y, fixedRows_, topRow_, rowCount_, [this](int i) { return rowStep(i); });
    if (c < 0 || r < 0) return false;
    col = c;
    row = r;
    return true;
}

// ---------------------------------------------------------------- current cell

bool TStringGrid::SetCurrent(int col, int row) {
    if (!inRange(col, row) || col < fixedCols_ || row < fixedRows_) return false;
    bool can = true;
    // The owner can refuse before anything changes. It is asked for the present cell too, as on a
    // click there.
    if (OnSelectCell) OnSelectCell(*this, col, row, can);
    if (!can) return false;
    // The edit is committed while col_ and row_ still name the old cell, so OnSetEditText sees the
    // grid before the move.
    if (Editing()) finishEdit(true);
    col_ = col;
    row_ = row;
    MakeVisible(col, row);
    repaintGrid();
    return true;
}

void TStringGrid::moveBy(int dc, int dr) {
    // Clamping lets callers pass oversized steps to reach an end. OnClick follows only a real move
    // that OnSelectCell allowed.
    const int c = std::clamp(col_ + dc, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    const int r = std::clamp(row_ + dr, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    if ((c != col_ || r != row_) && SetCurrent(c, r) && OnClick) OnClick(*this);
}

void TStringGrid::tabMove(bool forward) {
    // Runs through the scrollable cells in reading order and round at both ends: with 4 columns,
    // one of them fixed, forward from column 3 of row 2 goes to column 1 of row 3, and from the
    // last row to the first. A refused cell ends the move; the next one is not tried.
    int c = col_, r = row_;
    if (forward) {
        if (++c >= colCount_) {
            c = fixedCols_;
            if (++r >= rowCount_) r = fixedRows_;
        }
    } else if (--c < fixedCols_) {
        c = colCount_ - 1;
        if (--r < fixedRows_) r = rowCount_ - 1;
    }
    if (SetCurrent(c, r) && OnClick) OnClick(*this);
}

// ---------------------------------------------------------------- painting

void TStringGrid::BeginUpdate() {
    // Calls nest, and only the outermost pair switches the updates; repaintGrid does nothing while
    // the count is above 0.
    if (updateLock_++ == 0) viewport()->setUpdatesEnabled(false);
}

void TStringGrid::EndUpdate(bool invalidate) {
    // An EndUpdate without its BeginUpdate is ignored, so the count cannot go negative.
    if (updateLock_ == 0) return;
    if (--updateLock_ > 0) return;
    viewport()->setUpdatesEnabled(true);
    if (invalidate) viewport()->update();
}

void TStringGrid::repaintGrid() {
    if (updateLock_ == 0) viewport()->update();
}

void TStringGrid::PaintCells(TCanvas& canvas) {
    TCanvas* const previous = canvas_;
    canvas_ = &canvas;
    const int vw = viewport()->width(), vh = viewport()->height();
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = clWindow;
    canvas.FillRect({0, 0, vw, vh});
    // Lists the fixed cells and then all from the first visible one on; those past the far edge
    // drop out below through their empty rectangle.
    std::vector<int> rows, cols;
    for (int r = 0; r < std::min(fixedRows_, rowCount_); ++r) rows.push_back(r);
    for (int r = topRow_; r < rowCount_; ++r) rows.push_back(r);
    for (int c = 0; c < std::min(fixedCols_, colCount_); ++c) cols.push_back(c);
    for (int c = leftCol_; c < colCount_; ++c) cols.push_back(c);
    const bool focused = hasFocus() || (editor_ && editor_->hasFocus());
    for (int r : rows) {
        for (int c : cols) {
            const TRect rect = CellRect(c, r);
            // Cell 0,0 is exempt because its true rectangle equals the empty one when it has no
            // width and no height.
            if (rect == TRect{} && (c != 0 || r != 0)) continue;  // beyond the viewport
            TGridDrawState state = 0;
            const bool fixed = c < fixedCols_ || r < fixedRows_;
            if (fixed) state |= gdFixed;
            // With goRowSelect every scrollable cell of the current row is selected, but gdFocused
            // still marks the current cell alone. The default drawing shows neither; that is left
            // to OnDrawCell.
            const bool current =
                (options_ & goRowSelect) ? r == row_ && !fixed : c == col_ && r == row_;
            if (current) state |= gdSelected;
            if (c == col_ && r == row_ && focused) state |= gdFocused;
            // Set anew for each cell, so what an OnDrawCell handler changes does not carry over to
            // the next.
            canvas.Font = font_;
            canvas.Font.Bold = false;
            canvas.Brush.Style = TBrushStyle::Solid;
            canvas.Pen = TPen{};
            canvas.SaveClip();
            canvas.IntersectClip(rect);
            if (defaultDrawing_) {
                canvas.Brush.Color = fixed ? clBtnFace : clWindow;
                canvas.FillRect(rect);
                canvas.Font.Color = clWindowText;
                canvas.Brush.Style = TBrushStyle::Clear;
                canvas.TextOut(rect.Left + 2, rect.Top + 2, QString::fromStdString(Cell(c, r)));
                canvas.Brush.Style = TBrushStyle::Solid;
            }
            // Runs after the default drawing and inside the cell's clip, so a handler can draw
            // over the text but not into its neighbours.
            if (OnDrawCell) OnDrawCell(*this, c, r, rect, state);
            canvas.RestoreClip();
        }
    }
    // Grid lines: one pixel after each cell, the fixed ones darker.
    canvas.Pen = TPen{};
    auto vline = [&](int x, bool fixed, int y0, int y1) {
        canvas.Pen.Color = fixed ? kFixedLine : kDataLine;
        canvas.Line(x, y0, x, y1);
    };
    auto hline = [&](int y, bool fixed, int x0, int x1) {
        canvas.Pen.Color = fixed ? kFixedLine : kDataLine;
        canvas.Line(x0, y, x1, y);
    };
    // The lines end with the last cell, not at the edge: three columns of step 65 in a viewport of
    // 400 pixels stop the horizontal lines at 195.
    int bottom = 0;
    for (int r : rows) {
        bottom += rowStep(r);
        if (bottom >= vh) break;
    }
    bottom = std::min(bottom, vh);
    int right = 0;
    for (int c : cols) {
        right += colStep(c);
        if (right >= vw) break;
    }
    right = std::min(right, vw);
    int x = 0;
    for (int c : cols) {
        x += ColWidth(c);
        if (x >= vw) break;
        // The line lies just behind the cell's own width, so x moves by the width before drawing
        // and by the line after it.
        if (lineW(true, c < fixedCols_)) vline(x, c < fixedCols_, 0, bottom);
        x += lineW(true, c < fixedCols_);
    }
    int y = 0;
    for (int r : rows) {
        y += RowHeight(r);
        if (y >= vh) break;
        if (lineW(false, r < fixedRows_)) hline(y, r < fixedRows_, 0, right);
        y += lineW(false, r < fixedRows_);
    }
    canvas_ = previous;
}

void TStringGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    TQtCanvas canvas(painter);
    // An exception from an OnDrawCell handler must not pass through Qt's event code.
    ExceptionGuard::Run(this, [&] { PaintCells(canvas); });
}

void TStringGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A larger viewport lowers maxTopRow, so the grid scrolls back instead of leaving room after
    // the last row.
    clampScroll();
    placeEditor();
}

void TStringGrid::scrollContentsBy(int, int) {
    if (syncingBars_) return;
    // Turns bar values into cells: with one fixed row a value of 4 puts row 5 on top. Qt calls
    // this for changes made in updateScrollBars as well, which the flag above keeps out.
    topRow_ = fixedRows_ + verticalScrollBar()->value();
    leftCol_ = fixedCols_ + horizontalScrollBar()->value();
    placeEditor();
    repaintGrid();
}

// ---------------------------------------------------------------- input

void TStringGrid::keyPressEvent(QKeyEvent* e) {
    ExceptionGuard::Run(this, [&] {
        // A page is counted in rows of default height plus a line, and is at least 1: 190 free
        // pixels at height 20 give 190 / 21 = 9 rows. Single row heights are not considered.
        const int page = std::max(
            1, (viewport()->height() - fixedHeight()) / std::max(1, defaultRowHeight_ + 1));
        switch (e->key()) {
        case Qt::Key_Up: moveBy(0, -1); break;
        case Qt::Key_Down: moveBy(0, 1); break;
        case Qt::Key_Left: moveBy(-1, 0); break;
        case Qt::Key_Right: moveBy(1, 0); break;
        case Qt::Key_PageUp: moveBy(0, -page); break;
        case Qt::Key_PageDown: moveBy(0, page); break;
        // Moves by the whole count, which moveBy cuts to the first scrollable cell; End does the
        // same the other way. Ctrl goes by rows instead of columns.
        case Qt::Key_Home:
            if (e->modifiers() & Qt::ControlModifier)
                moveBy(0, -rowCount_);
            else
                moveBy(-colCount_, 0);
            break;
        case Qt::Key_End:
            if (e->modifiers() & Qt::ControlModifier)
                moveBy(0, rowCount_);
            else
                moveBy(colCount_, 0);
            break;
        case Qt::Key_F2: ShowEditor(); break;
        default: {
            const QString t = e->text();
            if ((options_ & goEditing) && !t.isEmpty() && t.at(0).isPrint() &&
                !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // The typed character replaces the old text that ShowEditor has just loaded. The
                // cell itself stays unchanged until the commit, so Escape still brings the old
                // text back.
                if (ShowEditor()) editor_->setText(t);
            } else {
                QAbstractScrollArea::keyPressEvent(e);
            }
        }
        }
    });
}

bool TStringGrid::focusNextPrevChild(bool next) {
    if (!(options_ & goTabs)) return QAbstractScrollArea::focusNextPrevChild(next);
    ExceptionGuard::Run(this, [&] {
        // Commits first, so the text is kept even if OnSelectCell refuses the next cell.
        if (Editing()) finishEdit(true);
        tabMove(next);
    });
    // Reported as handled even when no cell changed, so with goTabs the Tab key does not leave the
    // grid.
    return true;
}

void TStringGrid::mousePressEvent(QMouseEvent* e) {
    ExceptionGuard::Run(this, [&] {
        // Taking the focus makes an open editor lose it, which commits its text through
        // eventFilter before the new cell is chosen.
        setFocus();
        pressedInside_ = true;
        int c, r;
        if (e->button() == Qt::LeftButton &&
            MouseToCell(e->position().toPoint().x(), e->position().toPoint().y(), c, r))
            SetCurrent(c, r);
    });
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* e) {
    ExceptionGuard::Run(this, [&] {
        const bool wasPressed = pressedInside_;
        // Cleared before the handlers run, so a release that arrives while one of them processes
        // events does not count as a second click.
        pressedInside_ = false;
        const TMouseButton b = e->button() == Qt::RightButton    ? TMouseButton::Right
                               : e->button() == Qt::MiddleButton ? TMouseButton::Middle
                                                                 : TMouseButton::Left;
        if (OnMouseUp)
            OnMouseUp(*this, b, e->position().toPoint().x(), e->position().toPoint().y());
        // OnClick comes on release, once per press, whether or not the current cell changed; a
        // release without a press here gives none.
        if (wasPressed && e->button() == Qt::LeftButton && OnClick) OnClick(*this);
    });
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    ExceptionGuard::Run(this, [&] {
        // Qt sends this event in place of the second press, so the flag is set here for the second
        // release to give its OnClick.
        pressedInside_ = true;
        if (OnDblClick) OnDblClick(*this);
        int c, r;
        // Opens the editor only on the current cell, so a cell that OnSelectCell refused is not
        // edited.
        if ((options_ & goEditing) &&
            MouseToCell(e->position().toPoint().x(), e->position().toPoint().y(), c, r) &&
            c == col_ && r == row_)
            ShowEditor();
    });
}

// ---------------------------------------------------------------- editing

bool TStringGrid::Editing() const { return editor_ && editCol_ >= 0; }

bool TStringGrid::ShowEditor() {
    if (!(options_ & goEditing) || !inRange(col_, row_) || col_ < fixedCols_ || row_ < fixedRows_)
        return false;
    // An edit in progress goes on with its text; the caller gets true as for a new one.
    if (Editing()) return true;
    if (!editor_) {
        // Made once and then reused, hidden between edits. As a child of the viewport it shares
        // the coordinates of CellRect and is freed with it.
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        editor_->setObjectName(objectName() + "Editor");
        editor_->installEventFilter(this);
    }
    // Set before placeEditor, which does nothing while Editing() is false.
    editCol_ = col_;
    editRow_ = row_;
    editOriginal_ = Cell(col_, row_);
    editor_->setText(QString::fromStdString(editOriginal_));
    editor_->selectAll();
    editor_->setFont(FontMap::MapFont(font_.Name, Canvas::ClampFontPt(font_.Size)));
    placeEditor();
    editor_->show();
    editor_->setFocus();
    return true;
}

void TStringGrid::placeEditor() {
    if (!Editing()) return;
    const TRect r = CellRect(editCol_, editRow_);
    if (r.Width() <= 0 || r.Height() <= 0) {
        // A cell scrolled out of view shrinks the editor to nothing instead of hiding it, so the
        // edit keeps its text and focus and reappears when the cell does.
        editor_->setGeometry(0, 0, 0, 0);
        return;
    }
    editor_->setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

void TStringGrid::finishEdit(bool commit) {
    if (!Editing()) return;
    const int c = editCol_, r = editRow_;
    // Cleared before the focus moves: setFocus below sends FocusOut to the editor, and eventFilter
    // would otherwise end the same edit a second time.
    editCol_ = editRow_ = -1;
    const std::string text = editor_->text().toStdString();
    // Focus back to the grid first: hiding a focused editor would otherwise
    // move the focus along the tab chain.
    const bool hadFocus = editor_->hasFocus();
    if (hadFocus) setFocus();
    editor_->hide();
    // An unchanged text calls no handler. SetCell comes first, so OnSetEditText finds the new text
    // in the grid.
    if (commit && text != Cell(c, r)) {
        SetCell(c, r, text);
        if (OnSetEditText) OnSetEditText(*this, c, r, text);
    }
    repaintGrid();
}

void TStringGrid::CommitEdit() { finishEdit(true); }

void TStringGrid::CancelEdit() { finishEdit(false); }

bool TStringGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched != editor_ || !Editing()) return QAbstractScrollArea::eventFilter(watched, e);
    bool handled = false;
    ExceptionGuard::Run(this, [&] {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) {
                // Marked as handled so that Escape ends the edit and does not also reach the line
                // edit or a dialog around the grid.
                finishEdit(false);
                handled = true;
            } else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                finishEdit(true);
                handled = true;
            } else if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
                // Up and Down commit and go on to the neighbouring row, whereas Enter commits and
                // stays on the cell.
                finishEdit(true);
                moveBy(0, k->key() == Qt::Key_Up ? -1 : 1);
                handled = true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the editor in another way, as by a click elsewhere, keeps the typed text.
            // The event is not marked as handled, since the line edit must see it too.
            finishEdit(true);
        }
    });
    return handled || QAbstractScrollArea::eventFilter(watched, e);
}
