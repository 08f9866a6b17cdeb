#pragma once
// One defect found in a content pack.

#include <string>

namespace htcontent {

/// A problem report: the file it is in (relative to the pack), the record or row, the key, and
/// what is wrong. Empty parts are left out of the printed line.
struct Problem {
    std::string file;
    std::string where;
    std::string key;
    std::string message;

    /// "file: where: "key": message".
    std::string str() const;
};

} // namespace htcontent
