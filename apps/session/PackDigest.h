#pragma once
// The identity of a content pack: one SHA-256 over the sums of its files.

#include <cstdint>
#include <string>

namespace ht::session {

/// The digest is the SHA-256 of the lines "SUM  PATH\n" that sha256sum prints for every regular
/// file of the pack, PATH relative to the pack's folder, in byte order of PATH; files and
/// folders whose names begin with '.' (an editor's or a file manager's) are not part of it. So
///   cd PACK && find . -type f -not -path '*/.*' | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum | sha256sum
/// prints the same digest.
struct PackDigest {
    std::string sha256; ///< 64 hexadecimal digits; "" when the pack could not be read
    uint64_t files = 0;
    uint64_t bytes = 0;
    std::string error; ///< what could not be read ("" when all was)

    /// Reads every file of the pack at `dir`.
    static PackDigest of(const std::string& dir);
    /// The pack's identity: as of(), unless the pack is a copy made for a platform (the browser's,
    /// with a cut font and files fetched later) that names the pack it was made from in a file
    /// ".pack-sha256" ("sha256:<digest> N files B bytes").
    static PackDigest identify(const std::string& dir);
    /// "sha256:<digest>, N files, B bytes".
    std::string describe() const;
};

} // namespace ht::session
