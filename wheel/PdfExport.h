#pragma once
// The report's own PDF writer: a PDF 1.4 file in which every recorded page is
// one full-page JPEG image at 150 dots per inch.
#include <filesystem>
#include <string>
#include <string_view>

#include "ReportPages.h"

namespace PdfExport {

// Writes the document's pages. False, with nothing created, when there is no
// document, no name, no page, or a page side below one point. A file error
// throws std::runtime_error with a Spanish text naming the file and the
// system's reason; the file is replaced only once complete, so a failure
// leaves an existing file as it was.
bool ExportPreviewToPdf(const TReportDocument* preview, const std::filesystem::path& fileName);

// Renders the page white-backed at width x height pixels and appends its
// JPEG bytes (quality 90, baseline) to out. A page without size gives white.
void RenderPageJpeg(const TReportPage& page, int width, int height, std::string& out);

// A text for a PDF literal string: "(", ")" and "\" get a backslash.
std::string EscapePdfText(std::string_view text);

// Appends the text's bytes.
void WriteText(std::string& stream, std::string_view text);

}  // namespace PdfExport
