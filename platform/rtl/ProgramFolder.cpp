#include "ProgramFolder.h"

#include <system_error>

namespace ProgramFolder {
namespace {
std::filesystem::path& Override() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

std::filesystem::path Path() {
    if (!Override().empty()) return Override();
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

void SetForTests(const std::filesystem::path& p) { Override() = p; }

}  // namespace ProgramFolder
