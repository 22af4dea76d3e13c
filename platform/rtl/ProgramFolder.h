#pragma once
// The program folder: where the executable lies, and with it the settings
// file and the side files.
#include <filesystem>

namespace ProgramFolder {

std::filesystem::path Path();
// Tests point the program folder at a temporary folder; empty restores it.
void SetForTests(const std::filesystem::path& p);

}  // namespace ProgramFolder
