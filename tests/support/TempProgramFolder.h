#pragma once
// A fresh program folder for one test (settings file and side files), made
// per process so parallel test runs do not meet; removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFolder.h"

class TTempProgramFolder {
public:
    explicit TTempProgramFolder(const std::string& nombre)
        : dir_(std::filesystem::temp_directory_path() /
               (nombre + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ProgramFolder::SetForTests(dir_);
    }
    ~TTempProgramFolder() {
        ProgramFolder::SetForTests({});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TTempProgramFolder(const TTempProgramFolder&) = delete;
    TTempProgramFolder& operator=(const TTempProgramFolder&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    // Writes Quorvalind.ini whole.
    void Ini(const std::string& texto) const { std::ofstream(dir_ / "Quorvalind.ini") << texto; }

private:
    std::filesystem::path dir_;
};
