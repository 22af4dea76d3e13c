/*
 * Runs command-line tools through a shell pipe, collects what they print and picks single fields
 * from that text. CheckPdf puts the outcome into one TPdfCheck, and the macro reads its Available
 * flag to skip the running test, so it belongs after the check and before assertions on the other
 * fields, which keep their defaults when a tool is missing.
 */
#pragma once
// Checks a PDF file with real readers: qpdf --check and pdfinfo. When a tool
// is missing the check is skipped with a message.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

struct TPdfCheck {
    bool Available = false;  // both tools found
    bool QpdfOk = false;
    int Pages = -1;
    std::string PageSize;  // pdfinfo's "Page size" value
    std::string Title;
    std::string Output;  // what the tools printed
};

inline std::string RunTool(const std::string& command, int* status = nullptr) {
    std::string out;
    // The holder closes the pipe if appending throws. On the normal path release() hands it to the
    // explicit pclose below, whose result is the exit status, so it is closed once.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    const int st = pclose(pipe.release());
    if (status) *status = st;
    return out;
}

inline bool ToolPresent(const char* tool) {
    int st = 0;
    RunTool(std::string("command -v ") + tool + " >/dev/null", &st);
    return st == 0;
}

inline std::string InfoField(const std::string& info, const std::string& key) {
    // The newline ties the key to the start of a line, so "Pages" is not found inside another
    // name. The first line has none before it and is tested apart.
    const auto at = info.find("\n" + key + ":");
    const auto start =
        at == std::string::npos ? (info.rfind(key + ":", 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (start == std::string::npos) return {};
    auto v = info.find_first_not_of(' ', start + key.size() + 1);
    auto e = info.find('\n', v);
    return info.substr(v, e == std::string::npos ? std::string::npos : e - v);
}

inline TPdfCheck CheckPdf(const std::filesystem::path& file) {
    TPdfCheck r;
    if (!ToolPresent("qpdf") || !ToolPresent("pdfinfo")) return r;
    r.Available = true;
    const std::string quoted = "'" + file.string() + "'";
    int st = 0;
    r.Output = RunTool("qpdf --check " + quoted, &st);
    r.QpdfOk =
        st == 0 && r.Output.find("No syntax or stream encoding errors found") != std::string::npos;
    const std::string info = RunTool("pdfinfo " + quoted);
    r.Output += info;
    const std::string pages = InfoField(info, "Pages");
    if (!pages.empty()) r.Pages = std::stoi(pages);
    r.PageSize = InfoField(info, "Page size");
    r.Title = InfoField(info, "Title");
    return r;
}

#define QV_SKIP_WITHOUT_PDF_TOOLS(check) \
    if (!(check).Available)              \
    GTEST_SKIP() << "qpdf o pdfinfo no instalados: comprobación del PDF omitida"
