#pragma once
// Reads XML property lists into Value maps and vectors (through pugixml).

#include "engine/base/Value.h"

#include <optional>
#include <string>

namespace ht {

/// XML property-list reader. dict -> ValueMap, array -> ValueVector, string/date/data -> text,
/// integer -> int, real -> double, true/false -> bool. Errors give one log line naming the
/// source (and the line and byte offset of an XML error) and an empty result; never a throw.
class PlistReader {
public:
    /// The root value of a property list held in memory; `sourceName` names it in log lines.
    /// nullopt (with a log line) when the text is not a well-formed property list.
    static std::optional<Value> parse(const std::string& xml, const std::string& sourceName);
    /// The root dictionary of an asset under the asset root; empty (with a log line) when the
    /// file is missing, malformed, or its root is not a dictionary.
    static ValueMap readMap(const std::string& assetPath);
    /// The root array of an asset; empty (with a log line) on the same failures.
    static ValueVector readVector(const std::string& assetPath);
    /// As readMap, for a file-system path outside the asset root (tools, benchmarks).
    static ValueMap readMapFromPath(const std::string& path);
};

} // namespace ht
