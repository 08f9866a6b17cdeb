/*
 * Turns a Value tree into XML property-list text and, on request, saves it. toXml wraps fixed
 * header and footer lines around the output of write, which recurses through maps and arrays,
 * appending to one shared string and indenting one tab more per level. Keys and strings pass
 * through escape, reals through realText. writeToPath builds the whole text first and then sends
 * it to the stream.
 */
#include "engine/resource/PlistWriter.h"

#include "engine/base/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ht {

namespace {

// Reads the source once and appends to a separate string, so the "&" of an inserted entity is not
// escaped again. Quotes stay as they are because the text only ever goes between tags, not into
// attributes.
void escape(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break; // a raw one reads back as a line feed
        default: out += c;
        }
    }
}

std::string realText(double v) {
    // Both special cases must leave before the loop: its text for them has no "." or "e", so the
    // last step would add ".0" to it.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "+infinity" : "-infinity";
    // The shortest text that reads back as the same double.
    char buf[64];
    // 0.25 stops at precision 2 as "0.25", and 100 stops at precision 1 as "1e+02". Seventeen
    // significant digits identify any finite double, so the loop ends with an exact text.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    std::string s = buf;
    // Keep a real recognisable as one when read by eye (1 -> 1.0).
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

void write(std::string& out, const Value& v, int depth) {
    std::string indent(static_cast<size_t>(depth), '\t');
    switch (v.getType()) {
    case Value::Type::MAP: {
        const ValueMap& map = v.asValueMap();
        if (map.empty()) {
            out += indent + "<dict/>\n";
            return;
        }
        out += indent + "<dict>\n";
        for (const auto& [key, child] : map) {
            out += indent + "\t<key>";
            escape(out, key);
            out += "</key>\n";
            write(out, child, depth + 1);
        }
        out += indent + "</dict>\n";
        return;
    }
    case Value::Type::VECTOR: {
        const ValueVector& vector = v.asValueVector();
        if (vector.empty()) {
            out += indent + "<array/>\n";
            return;
        }
        out += indent + "<array>\n";
        for (const auto& child : vector) write(out, child, depth + 1);
        out += indent + "</array>\n";
        return;
    }
    case Value::Type::INTEGER: out += indent + "<integer>" + std::to_string(v.asInt()) + "</integer>\n"; return;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: out += indent + "<real>" + realText(v.asDouble()) + "</real>\n"; return;
    case Value::Type::BOOLEAN: out += indent + (v.asBool() ? "<true/>\n" : "<false/>\n"); return;
    case Value::Type::STRING:
        out += indent + "<string>";
        escape(out, v.asString());
        out += "</string>\n";
        return;
    // The element is still needed, because inside a dict each key must be followed by a value.
    case Value::Type::NONE: out += indent + "<string></string>\n"; return;
    }
}

} // namespace

std::string PlistWriter::toXml(const Value& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    write(out, root, 0);
    out += "</plist>\n";
    return out;
}

bool PlistWriter::writeToPath(const ValueMap& root, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        log("plist: cannot write %s", path.c_str());
        return false;
    }
    file << toXml(Value(root));
    // Closing flushes the buffered text, so the check after it also catches a disk that filled up
    // late. The old content is already gone by then, since opening truncates.
    file.close();
    if (!file) {
        log("plist: writing %s failed", path.c_str());
        return false;
    }
    return true;
}

} // namespace ht
