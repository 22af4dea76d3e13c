// The report PDF writer: file layout checked byte by byte and by real
// readers, page images, and failures that must leave an existing file alone.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QImage>
#include <QPainter>

#include "AtomicFile.h"
#include "PdfCheck.h"
#include "PdfExport.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder removed at the end of the test.
struct TScratch {
    fs::path dir;
    TScratch() {
        // The process id and the name of the running test keep parallel runs apart.
        // current_test_info() is null outside a test, so a TScratch must be created inside a test
        // body. Two in the same test get the same path, so their lifetimes must not overlap;
        // FailedWriteKeepsTheExistingFile gives each one its own block.
        dir = fs::temp_directory_path() /
              ("qv_pdf_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run can leave this path behind, and leftovers would show up in Names().
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TScratch() {
        std::error_code ec;
        // A test may have taken the write permission away, and then the entries could not be
        // deleted. The error_code overloads keep the destructor from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // The order of directory_iterator is unspecified, so compare the result directly only for an
    // empty folder or a single entry; sort it first for more.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        return out;
    }
};

// Pages with a frame, a hairline grid and a line of text each.
void Record(TReportDocument& doc, int pages) {
    doc.BeginDoc();
    for (int p = 1; p <= pages; ++p) {
        // BeginDoc already supplies the first page, so three pages need two calls of NewPage.
        if (p > 1) doc.NewPage();
        TCanvas* c = doc.Canvas();
        c->Brush.Style = TBrushStyle::Clear;
        for (int y = 1200; y <= 6000; y += 480) c->Line(1200, y, 20000, y);
        c->TextOut(1200, 8000, QString("Pagina %1 Wg").arg(p));
    }
    doc.EndDoc();
}

std::string ReadAll(const fs::path& p) {
    std::string s;
    EXPECT_TRUE(AtomicFile::ReadFile(p, s));
    return s;
}

// The number that follows a keyword line ("startxref\n123").
long long NumberAfter(const std::string& s, const std::string& key) {
    // The last occurrence counts. stoll stops at the first character after the digits and throws
    // if no number follows the keyword; a missing keyword gives -1.
    const auto at = s.rfind(key);
    return at == std::string::npos ? -1 : std::stoll(s.substr(at + key.size()));
}

}  // namespace

TEST(PdfExport, ThreePagesGiveTwelveObjectsWithExactOffsetsAndPassTheReaders) {
    TReportDocument doc(ReportPages::kA4Width, ReportPages::kA4Height);
    doc.PdfTitle = "a(b)c\\d";
    Record(doc, 3);
    const fs::path file = ReportArtifactDir() / "pdf_tres_paginas.pdf";
    ASSERT_TRUE(PdfExport::ExportPreviewToPdf(&doc, file));
    const std::string s = ReadAll(file);

    EXPECT_EQ(s.rfind("%PDF-1.4\n", 0), 0u);
    // Objects 1 to 3 are shared and each page takes three more, so the page objects are 4, 7 and
    // 10 and the total is 3 + 3 * 3 = 12.
    EXPECT_NE(s.find("<< /Type /Pages /Kids [4 0 R 7 0 R 10 0 R] /Count 3 >>"), std::string::npos);
    EXPECT_NE(s.find("/Title (a\\(b\\)c\\\\d) /Creator (Quorvalind) /Producer (Quorvalind)"),
              std::string::npos);
    // 297 x 210 mm at 72 points per inch is 841.9 x 595.3, rounded to whole points. At 150 dpi the
    // same page gives the 1754 x 1240 pixels of the image.
    EXPECT_NE(s.find("/MediaBox [0 0 842 595]"), std::string::npos);
    EXPECT_NE(s.find("/Width 1754 /Height 1240 "), std::string::npos);
    EXPECT_NE(s.find("<< /Size 13 /Root 1 0 R /Info 3 0 R >>"), std::string::npos);

    const long long xref = NumberAfter(s, "startxref\n");
    ASSERT_GT(xref, 0);
    EXPECT_EQ(s.compare(static_cast<size_t>(xref), 12, "xref\n0 13\n00"), 0);
    // The lines "xref" and "0 13" take five bytes each with their line feeds, so the first entry
    // starts 10 bytes in. Each entry is exactly 20 bytes, which lets the loop step through them.
    size_t entry = static_cast<size_t>(xref) + 10;
    EXPECT_EQ(s.substr(entry, 20), "0000000000 65535 f \n");
    for (int obj = 1; obj <= 12; ++obj) {
        entry += 20;
        const std::string line = s.substr(entry, 20);
        ASSERT_EQ(line.substr(10), " 00000 n \n") << "object " << obj;
        // The first ten digits are the byte offset of the object, and its "N 0 obj" header must
        // stand exactly there. A count that is one byte off fails here.
        const size_t off = std::stoull(line.substr(0, 10));
        const std::string header = std::to_string(obj) + " 0 obj\n";
        EXPECT_EQ(s.compare(off, header.size(), header), 0) << "object " << obj;
    }
    EXPECT_EQ(s.compare(entry + 20, 8, "trailer\n"), 0);
    EXPECT_EQ(s.substr(s.size() - 6), "%%EOF\n");

    const TPdfCheck check = CheckPdf(file);
    QV_SKIP_WITHOUT_PDF_TOOLS(check);
    EXPECT_TRUE(check.QpdfOk) << check.Output;
    EXPECT_EQ(check.Pages, 3);
    EXPECT_EQ(check.PageSize.rfind("842 x 595 pts", 0), 0u) << check.PageSize;
    EXPECT_EQ(check.Title, "a(b)c\\d");
}

TEST(PdfExport, EscapesParenthesesAndBackslashOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},       {"Quorvalind", "Quorvalind"},   {"(", "\\("},         {")", "\\)"},
        {"\\", "\\\\"}, {"a(b)c\\d", "a\\(b\\)c\\\\d"}, {"%/<>[]", "%/<>[]"}, {"\xF1", "\xF1"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(PdfExport::EscapePdfText(in), out) << in;
}

TEST(PdfExport, InformationTextsGoThroughWindows1252) {
    TReportDocument doc(ReportPages::kA4Width, ReportPages::kA4Height);
    doc.PdfTitle = "Año (ñ)";
    doc.PdfCreator = "Astrología";
    Record(doc, 1);
    const fs::path file = ReportArtifactDir() / "pdf_informacion.pdf";
    ASSERT_TRUE(PdfExport::ExportPreviewToPdf(&doc, file));
    const std::string s = ReadAll(file);
    // Each accented letter must be one byte, F1 or ED, not the two bytes of UTF-8. The literal is
    // split before the last letter because a hex escape takes in all hex digits that follow, and
    // "a" is one.
    EXPECT_NE(s.find("/Title (A\xF1o \\(\xF1\\)) /Creator (Astrolog\xED"
                     "a)"),
              std::string::npos);
    const TPdfCheck check = CheckPdf(file);
    QV_SKIP_WITHOUT_PDF_TOOLS(check);
    EXPECT_TRUE(check.QpdfOk) << check.Output;
    EXPECT_EQ(check.Title, "Año (ñ)");
}

TEST(PdfExport, PageWithoutSizeIsWhiteAtFullPixelSize) {
    std::string jpeg;
    PdfExport::RenderPageJpeg(TReportPage(), 1754, 1240, jpeg);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()),
                                 static_cast<int>(jpeg.size()), "JPG"));
    EXPECT_EQ(img.width(), 1754);
    EXPECT_EQ(img.height(), 1240);
    for (QPoint p : {QPoint(0, 0), QPoint(877, 620), QPoint(1753, 1239)})
        EXPECT_EQ(img.pixel(p) & 0xFFFFFF, 0xFFFFFFu);
}

// Replayed at 150 dpi, a width-1 line is still drawn and text keeps its size:
// 9 points are 18.75 pixels there.
TEST(PdfExport, HairlinesAndTextSurviveTheSmallImage) {
    TReportDocument doc(ReportPages::kA4Width, ReportPages::kA4Height);
    doc.BeginDoc();
    TCanvas* c = doc.Canvas();
    c->Brush.Style = TBrushStyle::Clear;
    c->Line(1200, 5000, 20000, 5000);
    c->TextOut(1200, 8000, "WWWW");
    const int textWidth = c->TextExtent("WWWW").cx;
    doc.EndDoc();
    std::string jpeg;
    PdfExport::RenderPageJpeg(doc.Page(0), 1754, 1240, jpeg);
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()),
                                 static_cast<int>(jpeg.size()), "JPG"));
    const double px = 1754.0 / 29700.0;  // pixels per unit
    // 5000 * 1754 / 29700 is 295.3, so row 295. The rows above and below are read too, since
    // rounding or smoothing can shift the line. Column 500 lies inside its run, from about 71 to
    // 1181.
    const int lineY = static_cast<int>(5000 * px);
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy) darkest = std::min(darkest, qGray(img.pixel(500, lineY + dy)));
    EXPECT_LT(darkest, 128) << "hairline lost";

    // Width of the dark run of the text row, against its recorded extent.
    int left = img.width(), right = -1;
    // Rows 472 to 495. left and right start crossed over, so if no pixel is dark the ASSERT_GE
    // below fails.
    for (int y = static_cast<int>(8000 * px); y < static_cast<int>(8400 * px); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left);
    // Both end columns belong to the run, hence the 1; the 6 pixels leave room for side bearings
    // and smoothing.
    EXPECT_NEAR(right - left + 1, textWidth * px, 6);
}

TEST(PdfExport, NothingToWriteCreatesNoFile) {
    TScratch tmp;
    TReportDocument empty(ReportPages::kA4Width, ReportPages::kA4Height);
    TReportDocument tiny(10, 10);  // below one point
    Record(tiny, 1);
    TReportDocument ok(ReportPages::kA4Width, ReportPages::kA4Height);
    Record(ok, 1);
    struct TCase {
        const char* what;
        const TReportDocument* doc;
        fs::path name;
    };
    // Each case has one reason to be refused: ok has a page, so only the empty name stops it. The
    // export returns false here, while the failed writes in the tests below throw.
    const std::vector<TCase> cases = {{"sin documento", nullptr, tmp.dir / "a.pdf"},
                                      {"sin nombre", &ok, fs::path()},
                                      {"sin paginas", &empty, tmp.dir / "b.pdf"},
                                      {"papel menor que un punto", &tiny, tmp.dir / "c.pdf"}};
    for (const auto& c : cases)
        EXPECT_FALSE(PdfExport::ExportPreviewToPdf(c.doc, c.name)) << c.what;
    EXPECT_TRUE(tmp.Names().empty());
}

// A failed export leaves the earlier file byte for byte and no temporary file.
TEST(PdfExport, FailedWriteKeepsTheExistingFile) {
    TReportDocument doc(ReportPages::kA4Width, ReportPages::kA4Height);
    Record(doc, 2);
    const std::string old = "%PDF-1.4 earlier report\n";

    {  // injected write failure
        TScratch tmp;
        const fs::path file = tmp.dir / "reporte.pdf";
        // The temporary stream closes at the end of the statement, so the old contents are written
        // out before the export starts.
        std::ofstream(file, std::ios::binary) << old;
        AtomicFile::InjectWriteFailures(1);
        EXPECT_THROW(PdfExport::ExportPreviewToPdf(&doc, file), std::runtime_error);
        // Clears a failure the export did not use up, so that it cannot hit later writes.
        AtomicFile::InjectWriteFailures(0);
        EXPECT_EQ(ReadAll(file), old);
        EXPECT_EQ(tmp.Names(), std::vector<std::string>{"reporte.pdf"});
    }
    {  // the target is a folder
        TScratch tmp;
        const fs::path file = tmp.dir / "reporte.pdf";
        fs::create_directory(file);
        try {
            PdfExport::ExportPreviewToPdf(&doc, file);
            ADD_FAILURE() << "no error for a folder";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("reporte.pdf"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_EQ(tmp.Names(), std::vector<std::string>{"reporte.pdf"});
    }
    {  // the folder is a file
        TScratch tmp;
        std::ofstream(tmp.dir / "carpeta", std::ios::binary) << old;
        EXPECT_THROW(PdfExport::ExportPreviewToPdf(&doc, tmp.dir / "carpeta" / "reporte.pdf"),
                     std::runtime_error);
        EXPECT_EQ(ReadAll(tmp.dir / "carpeta"), old);
    }
}

TEST(PdfExport, ReadOnlyFolderKeepsTheExistingFile) {
    TReportDocument doc(ReportPages::kA4Width, ReportPages::kA4Height);
    Record(doc, 1);
    const std::string old = "%PDF-1.4 earlier report\n";
    {
        TScratch tmp;
        const fs::path file = tmp.dir / "reporte.pdf";
        std::ofstream(file, std::ios::binary) << old;
        // Without the write bit nothing can be created, renamed or deleted in the folder; read and
        // execute keep the old file reachable.
        fs::permissions(tmp.dir, fs::perms::owner_read | fs::perms::owner_exec);
        // Root writes regardless of the mode, so the expected failure would not occur. The skip
        // returns from the test, and ~TScratch restores the permissions.
        if (::access(tmp.dir.c_str(), W_OK) == 0) {
            GTEST_SKIP() << "el usuario escribe en carpetas de solo lectura (root): caso omitido";
        }
        EXPECT_THROW(PdfExport::ExportPreviewToPdf(&doc, file), std::runtime_error);
        fs::permissions(tmp.dir, fs::perms::owner_all);
        EXPECT_EQ(ReadAll(file), old);
        EXPECT_EQ(tmp.Names(), std::vector<std::string>{"reporte.pdf"});
    }
}
