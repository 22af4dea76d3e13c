/*
 * Turns a recorded report into a PDF held in one string: each page is painted into a QImage,
 * compressed by libjpeg into a byte vector and appended as three numbered objects.
 * ExportPreviewToPdf drives the work and notes the byte offset at which each object starts,
 * because the cross-reference table at the end is built from those offsets. The disk is touched
 * only by the final WriteFileAtomic call, so a page that cannot be rendered or compressed throws
 * before anything is written.
 */
#include "PdfExport.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <QImage>
#include <QPainter>

#include <jpeglib.h>

#include "AtomicFile.h"
#include "Win1252.h"

namespace PdfExport {
namespace {

constexpr int kDpi = 150;
constexpr int kJpegQuality = 90;

// libjpeg reports a fatal error through error_exit, which must not return;
// it jumps back to the encoder call instead of ending the process.
struct TJpegError {
    // mgr must stay the first member: OnJpegError casts the jpeg_error_mgr pointer back to the
    // whole struct. TJpegDest relies on the same layout.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Destination appending to a growing byte buffer.
struct TJpegDest {
    jpeg_destination_mgr mgr;
    std::vector<unsigned char>* buffer;
};

constexpr size_t kChunk = 64 * 1024;

// Starts with one chunk and writes over whatever the vector held. During encoding the vector's
// size is the space allotted, not the bytes written; DestTerm makes the two agree.
void DestInit(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
    d->buffer->resize(kChunk);
    d->mgr.next_output_byte = d->buffer->data();
    d->mgr.free_in_buffer = d->buffer->size();
}

// The library calls this once the whole buffer is used, so the current size is also the count of
// bytes written. The resize may move the storage, hence the fresh pointer.
boolean DestEmpty(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
    const size_t used = d->buffer->size();
    d->buffer->resize(used + kChunk);
    d->mgr.next_output_byte = d->buffer->data() + used;
    d->mgr.free_in_buffer = kChunk;
    return TRUE;
}

// Cuts the unused tail. A JPEG of 150000 bytes takes three chunks, 196608 bytes in all;
// free_in_buffer is then 46608 and the size drops to 150000.
void DestTerm(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
    d->buffer->resize(d->buffer->size() - d->mgr.free_in_buffer);
}

// Encodes a packed 24-bit RGB image; false with the library's message.
bool EncodeJpeg(const QImage& rgb, std::vector<unsigned char>& out, std::string& message) {
    jpeg_compress_struct cinfo;
    TJpegError err;
    TJpegDest dest;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    dest.buffer = &out;
    // A fatal error in the libjpeg calls below lands here, so the jump point is set before the
    // first of them. No object with a destructor is created after it in this function, since
    // longjmp would not run the destructor.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        message = err.message;
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.mgr.init_destination = DestInit;
    dest.mgr.empty_output_buffer = DestEmpty;
    dest.mgr.term_destination = DestTerm;
    cinfo.dest = &dest.mgr;
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Rows are fetched singly because QImage pads its scan lines to four bytes;
    // jpeg_write_scanlines advances next_scanline.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// a * b / c rounded to nearest, ties to even, on 64 bits.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
    // Expects a >= 0 and c > 0. For 595 points, 595 * 150 / 72 gives quotient 1239 and remainder
    // 42; 84 exceeds 72, so the result is 1240. For 6 points the exact value is 12.5: r2 equals c
    // and 12 is even, so 12 stays.
    const int64_t num = a * b;
    int64_t q = num / c;
    const int64_t r2 = 2 * (num % c);
    if (r2 > c || (r2 == c && (q % 2) != 0)) ++q;
    return q;
}

std::string Num(int64_t v) { return std::to_string(v); }

std::string InfoText(const std::string& utf8) {
    const std::string text = utf8.empty() ? std::string("Quorvalind") : utf8;
    return EscapePdfText(Win1252::FromUtf8(text));
}

}  // namespace

std::string EscapePdfText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

void WriteText(std::string& stream, std::string_view text) {
    if (!text.empty()) stream.append(text);
}

void RenderPageJpeg(const TReportPage& page, int width, int height, std::string& out) {
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) throw std::runtime_error("No hay memoria para la imagen de la página.");
    image.fill(Qt::white);
    // The inner block ends the painter before the encoder reads the pixels.
    if (page.Width > 0 && page.Height > 0) {
        QPainter painter(&image);
        ReportPages::ReplayPage(painter, page, QRectF(0, 0, width, height));
    }
    std::vector<unsigned char> jpeg;
    std::string message;
    if (!EncodeJpeg(image, jpeg, message))
        throw std::runtime_error("No se pudo comprimir la página en JPEG: " + message);
    out.append(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
}

bool ExportPreviewToPdf(const TReportDocument* preview, const std::filesystem::path& fileName) {
    if (!preview || fileName.empty() || preview->PageCount() <= 0) return false;
    const int w = ReportPages::UnitsToPoints(preview->PaperWidth());
    const int h = ReportPages::UnitsToPoints(preview->PaperHeight());
    if (w < 1 || h < 1) return false;
    const auto W = static_cast<int>(MulDivRound(w, kDpi, 72));
    const auto H = static_cast<int>(MulDivRound(h, kDpi, 72));
    const int n = preview->PageCount();

    std::string file;
    // Objects 1 to 3 are the catalog, the page tree and the info; page i owns 3i+1 (page), 3i+2
    // (contents) and 3i+3 (image). Two pages therefore end at object 9, and the vector has ten
    // entries so that an object's number is its index.
    std::vector<int64_t> offsets(static_cast<size_t>(3 * n + 3) + 1, 0);
    const auto beginObject = [&](int number) {
        offsets[static_cast<size_t>(number)] = static_cast<int64_t>(file.size());
        WriteText(file, Num(number) + " 0 obj\n");
    };

    WriteText(file, "%PDF-1.4\n");
    beginObject(1);
    WriteText(file, "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    std::string kids;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) kids += ' ';
        kids += Num(3 * i + 1) + " 0 R";
    }
    beginObject(2);
    WriteText(file, "<< /Type /Pages /Kids [" + kids + "] /Count " + Num(n) + " >>\nendobj\n");
    beginObject(3);
    WriteText(file, "<< /Title (" + InfoText(preview->PdfTitle) + ") /Creator (" +
                        InfoText(preview->PdfCreator) + ") /Producer (Quorvalind) >>\nendobj\n");

    std::string jpeg;
    for (int i = 1; i <= n; ++i) {
        // RenderPageJpeg appends, so the previous page's bytes have to go first.
        jpeg.clear();
        RenderPageJpeg(preview->Page(i - 1), W, H, jpeg);
        beginObject(3 * i + 1);
        WriteText(file, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(w) + " " + Num(h) +
                            "] " + "/Resources << /XObject << /Im1 " + Num(3 * i + 3) +
                            " 0 R >> >> /Contents " + Num(3 * i + 2) + " 0 R >>\nendobj\n");
        // A PDF image fills the unit square; cm scales that square to the page's w by h points.
        const std::string body = "q \n" + Num(w) + " 0 0 " + Num(h) + " 0 0 cm\n/Im1 Do\nQ\n";
        beginObject(3 * i + 2);
        WriteText(file, "<< /Length " + Num(static_cast<int64_t>(body.size())) + " >>\nstream\n" +
                            body + "endstream\nendobj\n");
        beginObject(3 * i + 3);
        WriteText(file,
                  "<< /Type /XObject /Subtype /Image /Width " + Num(W) + " /Height " + Num(H) +
                      " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                      Num(static_cast<int64_t>(jpeg.size())) + " >>\nstream\n");
        WriteText(file, jpeg);
        WriteText(file, "\nendstream\nendobj\n");
    }

    const auto xref = static_cast<int64_t>(file.size());
    WriteText(file, "xref\n0 " + Num(3 * n + 4) + "\n0000000000 65535 f \n");
    // An entry must be exactly 20 bytes, because readers find entry k by its position. The space
    // before the newline makes up the twentieth byte.
    for (int k = 1; k <= 3 * n + 3; ++k) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%.10lld 00000 n \n",
                      static_cast<long long>(offsets[static_cast<size_t>(k)]));
        WriteText(file, entry);
    }
    WriteText(file, "trailer\n<< /Size " + Num(3 * n + 4) +
                        " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + Num(xref) + "\n%%EOF\n");

    std::string error;
    if (!AtomicFile::WriteFileAtomic(fileName, file, &error)) throw std::runtime_error(error);
    return true;
}

}  // namespace PdfExport
