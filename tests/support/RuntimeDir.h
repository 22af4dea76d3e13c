#pragma once
// A private runtime folder for the Qt test programs when the session has none
// (build machines, CI): Qt would otherwise warn on every start, including the
// test listing during the build.
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace QvTest {

inline void PrepararCarpetaRuntime() {
    if (std::getenv("XDG_RUNTIME_DIR")) return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qv-runtime-" +
                            std::to_string(static_cast<unsigned long>(getuid()));
    mkdir(dir.c_str(), 0700);
    struct stat st {};
    // Only a folder of this user that no one else may enter, as Qt demands.
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 0077) == 0)
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
}

}  // namespace QvTest
