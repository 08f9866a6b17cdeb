#pragma once
// Puts another pack's files into a test pack without copying their bytes where it can: a hard
// link (a symbolic link would lead out of the pack, which the game refuses), else a copy.

#include <filesystem>
#include <system_error>

namespace packlink {

/// `to` becomes the file `from` (a hard link when both are on one file system, else a copy).
inline bool linkFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    if (!ec) return true;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}

/// Every entry of `from` placed under `to` (folders made, files linked), recursively.
inline void linkTree(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        if (e.is_directory())
            linkTree(e.path(), to / e.path().filename());
        else
            linkFile(e.path(), to / e.path().filename());
    }
}

} // namespace packlink
