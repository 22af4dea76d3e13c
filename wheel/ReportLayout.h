#pragma once
// What every printed report shares: the canvas set-up, line heights, the
// footer, text blocks, the person header band, and the table geometry (scale,
// column and row edges, grid, header captions). Lengths are hundredths of a
// millimetre on a landscape page.
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "ReportPages.h"

class TFormMainServicios;
class TImageList;

// The lines of the person header that opens most reports.
struct TReportPersonHeader {
    std::string Nombre;
    std::string Titulo;
    std::string LineaNombre;
    std::string LineaEdad;
    std::string LineaFecha;
    std::string LineaHora;
    std::string LineaLugar;
    std::string LineaCoordenadas;
    std::string LineaCarta;
    std::string LineaCasas;
};

namespace ReportLayout {

constexpr int kMargin = 1200;
// Space kept above the footer band by a table that breaks pages.
constexpr int kFooterReserve = 500;
constexpr int kMinLineHeight = 200;
constexpr int kMinHeaderStep = 420;
constexpr int kHeaderRowHeight = 520;
inline constexpr const char* ReportFooterText = "Quorvalind 2.0 - Astrologia Profesional";

// Begins the document and returns page 1's canvas, set up.
TCanvas* BeginReport(TReportPages& preview);
// Font "MS Sans Serif" 9 pt regular black, clear brush, black pen of width 1.
void SetupReportCanvas(TCanvas* canvas);
// Text height of "Wg", at least 200.
int ReportLineHeight(TCanvas* canvas);
// The header block's line step: max(line height, 420).
int HeaderLineStep(TCanvas* canvas);
// Centred footer of the current page; nothing without canvas or pages.
void DrawReportFooter(TCanvas* canvas, const TReportPages* preview);
// Every non-empty line of the text at (x, y); y grows by step for every line.
void DrawTextLines(TCanvas* canvas, int x, int y, int step, const std::string& text);

// Lines of a text as DrawTextLines steps them (0 for an empty text).
int TextLineCount(const std::string& text);

// "Nombre: " and the trimmed name, or "Nombre: (sin persona)".
std::string LineaNombre(const std::string& nombre);
// The report window's caption: short form and the trimmed name, or the full
// title when the name is blank.
std::string ReportCaption(const std::string& shortForm, const std::string& fullTitle,
                          const std::string& nombre);

// The person header of the active chart (the event chart when the speculum
// page's "Fecha Suceso" is checked). False without a host or when the chart
// lacks its bodies. Ahora is the clock of the age line (tests fix it).
bool BuildPersonHeader(TFormMainServicios* host, TReportPersonHeader& header,
                       const std::function<double()>& Ahora = {});

// Draws the header block from (1200, 1200) and the sub-title line when not
// empty; the age line only when it has text. Returns the y of the last line.
int DrawPersonHeader(TCanvas* canvas, const TReportPersonHeader& header,
                     const std::string& subtitulo);

// (PaperWidth - 2400) / base, never below 1.
double TableScale(int paperWidth, int base);
// x0 = 1200, each next edge adds the scaled width rounded to nearest.
std::vector<int> ColumnEdges(const std::vector<int>& widths, double scale);
// Row edges from top: the header row, then rows data rows.
std::vector<int> RowEdges(int top, int headerHeight, int rowHeight, int rows);
// Horizontal lines at every row edge across the table, then vertical lines
// at every column edge from the first to the last row edge.
void DrawGrid(TCanvas* canvas, const std::vector<int>& xs, const std::vector<int>& ys);
// Text centred both ways in the rectangle (halves rounded toward zero).
void DrawCentered(TCanvas* canvas, const TRect& cell, const QString& text);
// The box of a glyph in a cell: as wide as the smallest of the cell's width
// and height and the glyph's measured size, at least 19, centred, full height.
TRect GlyphBox(TCanvas* canvas, const TImageList* glyphs, const TRect& cell, int n);
// Side of a glyph square beside a cell's text: the measured size, at least
// 170, at most the cell height less 70.
int GlyphSquareSide(TCanvas* canvas, const TImageList* glyphs, int n, int cellHeight);
// Our substitute fonts run wider than the ones the tables were measured
// for: lowers the font size (not below minSize) until the text fits the width.
void FitFontToWidth(TCanvas* canvas, const QString& text, int width, int minSize = 6);
// Each caption centred in its header cell.
void DrawHeaderCaptions(TCanvas* canvas, const std::vector<int>& xs, int top, int height,
                        const std::vector<QString>& captions);

}  // namespace ReportLayout
