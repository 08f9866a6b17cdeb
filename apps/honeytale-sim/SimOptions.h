#pragma once
// The settings of one simulator run (the command-line options of honeytale-sim).

#include <cstdint>
#include <string>

namespace ht::sim {

struct SimOptions {
    /// The content pack used as the asset root; empty means the built demo pack.
    std::string contentDir{};
    /// The store file, kept after the run; empty means a temporary file removed at the end.
    std::string savePath{};
    /// Epoch second the clock starts at (2026-01-01 00:00:00 UTC).
    int64_t clock = 1767225600;
    /// Seed of the random source.
    uint64_t seed = 1;
    /// Folder that relative screenshot paths are written to; empty means the working folder.
    std::string screenshotDir{};
    /// Also copy engine log lines to stderr as they happen.
    bool echoLog = false;
};

} // namespace ht::sim
