#pragma once
// Reads XML property lists into Value maps and vectors (through pugixml).

#include "engine/base/Value.h"

#include <optional>
#include <string>

namespace ht {

/// XML property-list reader. dict -> ValueMap, array -> ValueVector, string/date/data -> text,
/// integer (decimal, or hexadecimal after "0x") -> int, real -> double, true/false -> bool. Errors
/// give one log line naming the source (and the line and byte offset of an XML error) and an
/// empty result; never a throw. A list is refused whole when it is not well-formed XML, nests
/// deeper than 256 levels, declares entities, holds an element inside a key or a scalar value, a
/// reference to a character XML does not allow or to an undefined entity, or a control character;
/// a binary property list is named as such.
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
    /// Why the last list read (parse, readMap, readVector, readMapFromPath) was refused as a list:
    /// its log line without the "plist: SOURCE: " part, e.g. "XML error at line 12, column 9
    /// (byte 301), where it found \"</strin>\": ..."; "" when it was read, or when the file could
    /// not be read at all.
    static const std::string& lastError();
};

} // namespace ht
