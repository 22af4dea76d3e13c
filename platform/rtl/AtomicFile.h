#pragma once
// Whole-file saves that never leave a half-written target: write a temporary
// file in the same folder, flush and fsync it, rename it over the target.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "PaginasGrandes.h"

namespace AtomicFile {

// Refuses (false, nothing written) a target that exists and is not a regular
// file, or that its owner made read-only.
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     std::string* error = nullptr);

// The temporary of one save, locked while it lives, for a writer that needs a
// path (a library that writes the file itself). Reemplazar fsyncs it and
// renames it over the target; otherwise the destructor removes it. One left
// by a killed process is removed by the next save of the same target.
class TTemporal {
public:
    // The same refusals as WriteFileAtomic: Ok() false with Error().
    explicit TTemporal(const std::filesystem::path& target);
    ~TTemporal();
    TTemporal(const TTemporal&) = delete;
    TTemporal& operator=(const TTemporal&) = delete;

    bool Ok() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }
    const std::filesystem::path& Target() const { return target_; }
    int Descriptor() const { return fd_; }
    bool Reemplazar(std::string* error = nullptr);

private:
    void Descartar();
    bool Fallar(std::string* error, const std::string& text, int err);
    std::filesystem::path target_, dir_, path_;
    std::string error_;
    int fd_ = -1;
};

// Largest file ReadFile takes unless the caller says otherwise.
constexpr uint64_t kDefaultReadLimit = uint64_t{512} << 20;

// Reads a whole regular file of at most maxBytes; false when it cannot be
// opened or read, is not a regular file (a FIFO, a device) or is larger.
bool ReadFile(const std::filesystem::path& path, std::string& bytes,
              uint64_t maxBytes = kDefaultReadLimit);

// A file's bytes in a buffer that the read writes first, without clearing it
// before: for large files read whole.
struct TBytes {
    PaginasGrandes::TBufer Data;
    size_t Size = 0;
};
// The same read and checks as above.
bool ReadFile(const std::filesystem::path& path, TBytes& bytes,
              uint64_t maxBytes = kDefaultReadLimit);

// Removes the temporary files that saves of target killed mid-way left
// beside it; a temporary that a live save is still writing is kept.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Tests only: makes the next N atomic writes fail before the rename; with
// err, as a write that failed with that errno (ENOSPC: a full disk).
void InjectWriteFailures(int count, int err = 0);

}  // namespace AtomicFile
