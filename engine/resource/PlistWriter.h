#pragma once
// Writes Value maps and vectors as XML property lists (for tools, tests and benchmarks).

#include "engine/base/Value.h"

#include <string>

namespace ht {

/// XML property-list writer; the inverse of PlistReader for the types it reads. Maps are written
/// with their keys sorted (ValueMap's order), so output is reproducible.
class PlistWriter {
public:
    /// The property list as XML text: int -> integer, float/double -> real, bool -> true/false,
    /// text -> string (escaped), vector -> array, map -> dict; NONE is written as an empty string.
    static std::string toXml(const Value& root);
    /// Writes the map to a file-system path; false (with a log line) when it cannot be written.
    static bool writeToPath(const ValueMap& root, const std::string& path);
};

} // namespace ht
