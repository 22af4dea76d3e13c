#pragma once
// Shared by the printed-report tests: the artefact folder, a computed chart,
// and a report window shown offscreen whose pages are exported to a PDF.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "PdfExport.h"
#include "ReportPrintWindow.h"

inline std::filesystem::path ReportArtifactDir() {
    const std::filesystem::path dir(QV_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    return dir;
}

// 10 March of the year, 14:30 UT, Madrid; analytic back-end.
inline TCartaData ComputedMadridChart(int year = 1985) {
    JPLEngine::LiberarCatalogo();
    TCartaData in;
    in.FechaHoraUT = DateTimeRtl::EncodeDateTime(year, 3, 10, 14, 30, 0, 0);
    in.Latitud = 40.4168;
    in.Longitud = 3.7038;
    in.ModoDeltaT = 1.0;
    TCartaData chart;
    CalcAstrol::CalcularCarta(in, chart);
    return chart;
}

// Runs open() (which opens a report window) with the window shown offscreen:
// saves its picture as <objectName>.png, writes its pages to the PDF artefact
// and returns the page count (-1 when no window opened).
inline int CaptureReportWindow(const std::function<void()>& open, const std::filesystem::path& pdf,
                               std::string* caption = nullptr) {
    std::filesystem::remove(pdf);
    int pages = -1;
    ReportPrintWindow::SetShowForTests([&](TFormReportPrint& f) {
        f.show();
        QApplication::processEvents();
        f.grab().save(QString::fromStdString(
            (ReportArtifactDir() / (f.objectName().toStdString() + ".png")).string()));
        pages = f.Document().PageCount();
        if (caption) *caption = f.windowTitle().toStdString();
        EXPECT_TRUE(PdfExport::ExportPreviewToPdf(&f.Document(), pdf));
    });
    open();
    ReportPrintWindow::SetShowForTests(nullptr);
    return pages;
}

inline int ShowReportToPdf(const TReportKind& kind, const std::string& caption,
                           TReportLayout layout, const std::filesystem::path& pdf) {
    return CaptureReportWindow(
        [&] { ReportPrintWindow::OpenReport(kind, true, caption, std::move(layout)); }, pdf);
}
