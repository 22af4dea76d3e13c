#pragma once
// The modal window that shows one printed report: the preview frame and the
// print and close buttons. One class serves the five reports; each report
// gives its names, its texts and its layout.
#include <functional>
#include <memory>
#include <string>

#include <QDialog>

#include "ReportLayout.h"
#include "ReportPages.h"
#include "ReportPrintPreview.h"

class QPrinter;
class QPushButton;

// Names and texts of one report.
struct TReportKind {
    const char* ObjectName;    // the window's component name
    const char* CaptionShort;  // caption before " | " and the name
    const char* TitleFull;     // caption when there is no name
    const char* NoDataMessage;
};

namespace ReportPrintWindow {
extern const TReportKind Speculum;
extern const TReportKind Dispositores;
extern const TReportKind ListProg;
extern const TReportKind Regencias;
extern const TReportKind Efemerides;
}  // namespace ReportPrintWindow

// Records the report's pages.
using TReportLayout = std::function<void(TReportPages&)>;

class TFormReportPrint : public QDialog {
public:
    TFormReportPrint(const TReportKind& kind, TReportLayout layout, QWidget* parent = nullptr);

    TfraReportPrintPreview* fraPreview = nullptr;
    QWidget* pnlButtons = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;

    TReportDocument& Document() { return doc_; }
    const TReportKind& Kind() const { return kind_; }

    // Clears the pages, records them again and resets the view.
    void BuildPages();
    void btnPrintClick();
    void btnCloseClick();

private:
    const TReportKind& kind_;
    TReportLayout layout_;
    TReportDocument doc_;
};

namespace ReportPrintWindow {

// Whether a printer is installed; tests replace the check.
bool PrinterInstalled();
// Tests: the printer check, and a preparation of the printer before it
// prints (a PDF file in place of the default printer). Empty restores.
void SetPrinterForTests(std::function<bool()> installed, std::function<void(QPrinter&)> prepare);

// Every page replayed over the whole paper, landscape.
void PrintDocument(const TReportDocument& doc, QPrinter& printer);

// Opens a report: the information box when there is no data, else the
// window with its caption and pages, shown modally and freed on closing.
void OpenReport(const TReportKind& kind, bool hayDatos, const std::string& caption,
                TReportLayout layout);
// The entry of a report that opens with the person header: gathers a fresh
// record from the host and opens the window captioned with the person's name.
template <class TInfo, class THost>
void OpenPersonReport(const TReportKind& kind, THost* host, const TImageList* glyphs,
                      bool (*gather)(THost*, TInfo&),
                      void (*layout)(TReportPages&, const TInfo&, const TImageList*)) {
    auto info = std::make_shared<TInfo>();
    const bool hayDatos = gather(host, *info);
    OpenReport(
        kind, hayDatos,
        ReportLayout::ReportCaption(kind.CaptionShort, kind.TitleFull, info->Cabecera.Nombre),
        [info, glyphs, layout](TReportPages& pages) { layout(pages, *info, glyphs); });
}
// Tests see the window in place of the modal showing.
void SetShowForTests(std::function<void(TFormReportPrint&)> show);

}  // namespace ReportPrintWindow
