#pragma once
// Report pages: a layout draws each page once on a canvas, in hundredths of a
// millimetre on a landscape page; the preview, the printer and the PDF writer
// replay what was recorded. Layouts draw on a page sink, so tests record into
// plain canvases and the program into pictures.
#include <memory>
#include <string>
#include <vector>

#include <QPicture>
#include <QRectF>

#include "Canvas.h"

class QPainter;

// What a layout draws on: the paper and the pages being recorded.
class TReportPages {
public:
    virtual ~TReportPages() = default;
    // Paper in hundredths of a millimetre, landscape.
    virtual int PaperWidth() const = 0;
    virtual int PaperHeight() const = 0;
    // Discards every recorded page.
    virtual void Clear() = 0;
    // Starts page 1.
    virtual void BeginDoc() = 0;
    // The canvas of the page being recorded (null outside a document).
    virtual TCanvas* Canvas() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual int PageCount() const = 0;
};

// One recorded page with the paper it was recorded for.
struct TReportPage {
    QPicture Picture;
    int Width = 0;  // hundredths of a millimetre
    int Height = 0;
};

namespace ReportPages {

// Canvas resolution of a recorded page: hundredths of a millimetre.
constexpr int kUnitsPerInch = 2540;
// A4 landscape.
constexpr int kA4Width = 29700;
constexpr int kA4Height = 21000;

// The default printer's paper turned landscape; A4 when there is no printer.
void DefaultPaper(int& width, int& height);

// Draws the page stretched over the target rectangle of the painter. The scale
// comes from the page's recorded paper, not from what was drawn on it. Pen
// width 1 stays one device pixel and text keeps its recorded size.
void ReplayPage(QPainter& painter, const TReportPage& page, const QRectF& target);

// Hundredths of a millimetre to points (72 per inch), rounded to nearest.
int UnitsToPoints(int units);

}  // namespace ReportPages

// The recorded report: the pages and the document information the PDF
// writer reads. It stands in for the preview component.
class TReportDocument : public TReportPages {
public:
    // Title and creator of an exported PDF; empty means the program name.
    std::string PdfTitle;
    std::string PdfCreator;

    TReportDocument();  // on the default paper
    TReportDocument(int paperWidth, int paperHeight);
    ~TReportDocument() override;

    int PaperWidth() const override { return paperWidth_; }
    int PaperHeight() const override { return paperHeight_; }
    void Clear() override;
    void BeginDoc() override;
    TCanvas* Canvas() override;
    void NewPage() override;
    void EndDoc() override;
    int PageCount() const override { return static_cast<int>(pages_.size()); }
    // Recorded page, 0-based.
    const TReportPage& Page(int index) const { return pages_.at(static_cast<size_t>(index)); }

private:
    void startPage();
    void finishPage();
    int paperWidth_;
    int paperHeight_;
    std::vector<TReportPage> pages_;
    // The page being recorded.
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TQtCanvas> canvas_;
};
