#pragma once
// Runs driver scripts through the built honeytale-sim from a test.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

/// The built honeytale-sim executable, or "" when it has not been built.
inline std::string simBinary() {
    const std::string base = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale-sim";
    // The executable sits inside a folder of the same name when the build files use that name.
    for (const std::string& candidate : {base + "/honeytale-sim", base}) {
        if (std::filesystem::is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

/// Runs a shell command with its output thrown away; its exit code, or -1 when it did not exit.
inline int runQuietly(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
