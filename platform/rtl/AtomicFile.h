#pragma once
// Whole-file saves that never leave a half-written target: write a temporary
// file in the same folder, flush and fsync it, rename it over the target.
#include <filesystem>
#include <string>
#include <string_view>

namespace AtomicFile {

bool WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     std::string* error = nullptr);
// Reads a whole file; false when it cannot be opened or read.
bool ReadFile(const std::filesystem::path& path, std::string& bytes);

// Tests only: makes the next N atomic writes fail before the rename.
void InjectWriteFailures(int count);

} // namespace AtomicFile
