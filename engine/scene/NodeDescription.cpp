/*
 * Builds the ordered key=value text that describes a node. Each typed adder turns its value into a
 * string and appends it through the string overload of add, floats passing through formatNumber on
 * the way. get and toString then read the finished strings back without formatting them again.
 */
#include "engine/scene/NodeDescription.h"

#include <cmath>
#include <cstdio>

namespace ht {

std::string NodeDescription::formatNumber(float value) {
    if (std::isnan(value)) return "nan";
    double rounded = std::round(static_cast<double>(value) * 100.0) / 100.0;
    if (rounded == 0) rounded = 0; // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    // Trim trailing zeros and a dangling point: "12.50" -> "12.5", "3.00" -> "3".
    while (!text.empty() && text.back() == '0') text.pop_back();
    // The point stops the loop above, so "100.00" loses only its decimals and ends as "100".
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

void NodeDescription::addText(const std::string& key, const std::string& text) {
    std::string quoted = "\"";
    for (char ch : text) {
        switch (ch) {
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        case '"': quoted += "\\\""; break;
        // Escaping the backslash too keeps a real newline distinct from a typed backslash followed
        // by n.
        case '\\': quoted += "\\\\"; break;
        default: quoted += ch;
        }
    }
    quoted += '"';
    add(key, quoted);
}

void NodeDescription::add(const std::string& key, int value) { add(key, std::to_string(value)); }

// The explicit std::string matters: a bare literal would convert to bool first and call this
// overload again without end.
void NodeDescription::add(const std::string& key, bool value) { add(key, std::string(value ? "true" : "false")); }

void NodeDescription::add(const std::string& key, float value) { add(key, formatNumber(value)); }

void NodeDescription::addPair(const std::string& key, float x, float y) {
    // Appended piecewise: GCC 12 at -O3 warns (falsely) on a chain of string operator+.
    std::string pair;
    pair += '(';
    pair += formatNumber(x);
    pair += ',';
    pair += formatNumber(y);
    pair += ')';
    add(key, pair);
}

std::string NodeDescription::get(const std::string& key) const {
    // add never replaces a key, so among duplicates the earliest wins.
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return "";
}

std::string NodeDescription::toString() const {
    std::string line = className;
    for (const auto& [k, v] : fields) {
        line += ' ';
        line += k;
        line += '=';
        line += v;
    }
    return line;
}

} // namespace ht
