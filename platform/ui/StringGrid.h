#pragma once
// The owner-drawn string grid of every table: fixed rows and columns that
// stay while the rest scrolls by whole cells, a text and an integer object per
// cell, per-column widths and per-row heights, a current cell moved by mouse
// and keyboard, and cell drawing through TCanvas so the same handlers paint
// the screen and a recording canvas. Cell rectangles leave out the one-pixel
// grid line that follows each cell.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QStringList>

#include "Canvas.h"

class QLineEdit;

// Grid options (a set of flags).
enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goRowSelect = 1u << 5,
    goEditing = 1u << 6,
    goTabs = 1u << 7,
    goDrawFocusSelected = 1u << 8,
};
using TGridOptions = unsigned;

// Cell state passed to the draw handler (a set of flags).
enum TGridDrawStateFlag : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
using TGridDrawState = unsigned;

enum class TMouseButton { Left, Right, Middle };

class TStringGrid : public QAbstractScrollArea {
public:
    using TDrawCellEvent = std::function<void(TStringGrid& grid, int col, int row,
                                              const TRect& rect, TGridDrawState state)>;
    using TSelectCellEvent =
        std::function<void(TStringGrid& grid, int col, int row, bool& canSelect)>;
    using TNotifyEvent = std::function<void(TStringGrid& grid)>;
    using TMouseEvent = std::function<void(TStringGrid& grid, TMouseButton button, int x, int y)>;
    using TSetEditEvent =
        std::function<void(TStringGrid& grid, int col, int row, const std::string& text)>;

    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // ---- Layout ----
    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    void SetColCount(int n);
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int n);
    void SetFixedRows(int n);
    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Setting a default resets every column's width (or row's height) to it.
    void SetDefaultColWidth(int w);
    void SetDefaultRowHeight(int h);
    int ColWidth(int col) const;
    int RowHeight(int row) const;
    void SetColWidth(int col, int w);
    void SetRowHeight(int row, int h);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);
    int GridLineWidth() const { return 1; }

    // ---- Contents ----
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    int64_t Object(int col, int row) const;
    void SetObject(int col, int row, int64_t value);
    // Every text and object back to empty.
    void ClearCells();

    // The font the grid's cells start from (mapped through FontMap on screen).
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& f);
    // Width in pixels of a text in the grid's font, as its cells draw it.
    int TextWidth(const QString& text) const;
    // Widens a column so that each text plus its margins fits; never narrows it.
    void FitColWidth(int col, const QStringList& texts, int margins);
    // Widens every column to its widest cell text, header included.
    void FitColsToCells(int margins);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on) { defaultDrawing_ = on; }

    // ---- Current cell and scrolling ----
    int Col() const { return col_; }
    int Row() const { return row_; }
    // Moves the current cell (through the select handler, which may refuse);
    // false when refused or out of range.
    bool SetCurrent(int col, int row);
    int TopRow() const { return topRow_; }
    int LeftCol() const { return leftCol_; }
    void SetTopRow(int row);
    void SetLeftCol(int col);
    // Scrolls the least needed to show the cell.
    void MakeVisible(int col, int row);

    // ---- Geometry (viewport coordinates) ----
    // The cell's rectangle without its grid line; empty when it is not shown.
    TRect CellRect(int col, int row) const;
    // The cell under a point; false (and -1, -1) outside every cell.
    bool MouseToCell(int x, int y, int& col, int& row) const;

    // ---- Painting ----
    // Suspends repainting while a fill writes many cells; EndUpdate with
    // invalidate repaints once.
    void BeginUpdate();
    void EndUpdate(bool invalidate);
    bool Updating() const { return updateLock_ > 0; }
    // The canvas the draw handlers paint on: the screen's during a paint, the
    // one set here otherwise (a recording canvas in tests, a printer).
    TCanvas* Canvas() const { return canvas_; }
    void SetCanvas(TCanvas* canvas) { canvas_ = canvas; }
    // Paints every visible cell and the grid lines on a canvas.
    void PaintCells(TCanvas& canvas);

    // ---- In-place editing ----
    bool Editing() const;
    // Starts editing the current cell with its text (goEditing, data cells).
    bool ShowEditor();
    void CommitEdit();
    void CancelEdit();
    QLineEdit* Editor() const { return editor_; }

    // ---- Events ----
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseUp;
    TSetEditEvent OnSetEditText;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int lineW(bool vertical, bool fixed) const;
    int colStep(int c) const { return ColWidth(c) + lineW(true, c < fixedCols_); }
    int rowStep(int r) const { return RowHeight(r) + lineW(false, r < fixedRows_); }
    int fixedWidth() const;
    int fixedHeight() const;
    int maxTopRow() const;
    int maxLeftCol() const;
    void updateScrollBars();
    static void fijarFijas(int& fijas, int& primera, int n);
    void clampScroll();
    size_t index(int col, int row) const;
    bool inRange(int col, int row) const;
    void moveBy(int dc, int dr);
    void tabMove(bool forward);
    void repaintGrid();
    void placeEditor();
    void finishEdit(bool commit);

    int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    std::vector<int> colWidths_, rowHeights_;
    std::vector<std::string> cells_;
    std::vector<int64_t> objects_;
    TGridOptions options_ =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TFont font_;
    bool defaultDrawing_ = true;
    int col_ = 1, row_ = 1, topRow_ = 1, leftCol_ = 1;
    int updateLock_ = 0;
    bool syncingBars_ = false;
    TCanvas* canvas_ = nullptr;
    QLineEdit* editor_ = nullptr;
    int editCol_ = -1, editRow_ = -1;
    std::string editOriginal_;
    bool pressedInside_ = false;
};
