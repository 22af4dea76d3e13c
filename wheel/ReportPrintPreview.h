#pragma once
// The report preview frame: a tool bar with zoom, print, PDF and page
// navigation over a view that replays the recorded pages one at a time.
#include <functional>

#include <QAbstractScrollArea>
#include <QIcon>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "ReportPages.h"
#include "ReportPrintPreviewModel.h"

class QFileDialog;
class QLabel;
class QToolBar;
class QToolButton;

// Shows the current page of the document at the model's zoom.
class TPrintPreview : public QAbstractScrollArea {
public:
    TPrintPreview(TReportPreviewModel& model, QWidget* parent = nullptr);
    void SetDocument(const TReportDocument* doc);
    // Recomputes the fit percentages and the scroll ranges; true when the
    // zoom changed.
    bool Relayout();
    // Called after the view changed the zoom by itself (a resize in a fit state).
    std::function<void()> OnZoomChange;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QSizeF pageSizeAt100() const;
    QSize pageSizePx() const;
    TReportPreviewModel& model_;
    const TReportDocument* doc_ = nullptr;
};

class TfraReportPrintPreview : public QWidget {
public:
    explicit TfraReportPrintPreview(QWidget* parent = nullptr);

    void SetDocument(TReportDocument* doc);
    TReportDocument* Document() const { return doc_; }
    const TReportPreviewModel& Model() const { return model_; }

    // Set by the hosting window: prints the pages.
    std::function<void()> OnPrint;

    void ResetView();
    void UpdateZoomButtons();
    void UpdatePageControls();

    void btnZoomOutClick();
    void btnZoomModeClick();
    void btnZoomInClick();
    void btnPrintClick();
    void btnPdfClick();
    void btnFirstClick();
    void btnPrevClick();
    void btnNextClick();
    void btnLastClick();
    void PrintPreviewZoomChange();

    // The tool bar pictures by image index (QStyle icons, and our own
    // drawings where the style has none).
    static QIcon ToolbarImage(int index);

    // Tests replace the save dialog (returns the chosen file, empty when
    // cancelled) and the opener of the saved file; an empty function restores
    // the real one.
    using TChooseFile = std::function<QString(QWidget* parent, const QString& defaultName)>;
    using TOpenFile = std::function<bool(const QUrl&)>;
    static void SetChooseFileForTests(TChooseFile f);
    static void SetOpenFileForTests(TOpenFile f);

private:
    QToolButton* addButton(const char* name, const char* hint, int image,
                           void (TfraReportPrintPreview::*slot)());
    void afterZoom();
    void showPage(void (TReportPreviewModel::*move)());
    TReportPreviewModel model_;
    TReportDocument* doc_ = nullptr;
    QWidget* pnlTop_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* lblPage_ = nullptr;
    TPrintPreview* preview_ = nullptr;
    QToolButton *btnZoomOut_ = nullptr, *btnZoomMode_ = nullptr, *btnZoomIn_ = nullptr,
                *btnPrint_ = nullptr, *btnPdf_ = nullptr, *btnFirst_ = nullptr, *btnPrev_ = nullptr,
                *btnNext_ = nullptr, *btnLast_ = nullptr;
};
