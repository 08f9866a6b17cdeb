/*
 * Collects call lines in one process-wide list until they are drained or cleared, and formats the
 * arguments that go into them. Switching recording off drops new lines but keeps those already
 * held.
 */
#include "engine/jni/CallLog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ht {

namespace {
struct State {
    std::vector<std::string> lines;
    bool enabled = true;
};

// Built on first use, so recording also works while other static objects are still being
// constructed.
State& state() {
    static State s;
    return s;
}
} // namespace

void CallLog::record(const std::string& kind, const std::string& text) {
    if (state().enabled) state().lines.push_back(kind + " " + text);
}

std::vector<std::string> CallLog::drain() {
    std::vector<std::string> out;
    // The swap hands over the lines without copying them and leaves the log empty.
    out.swap(state().lines);
    return out;
}

const std::vector<std::string>& CallLog::peek() { return state().lines; }

void CallLog::clear() { state().lines.clear(); }

void CallLog::setEnabled(bool enabled) { state().enabled = enabled; }

std::string CallLog::quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        // Other bytes pass through unchanged, so UTF-8 text stays intact.
        default: out += c;
        }
    }
    return out + "\"";
}

std::string CallLog::number(float value) {
    char buf[64];
    // Whole values print plainly ("200", not "2e+02"), so call lines read like the source.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e9f) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        return buf;
    }
    // Tries more digits until the text reads back equal: 0.5 stops at one digit, 0.25 at two. Nine
    // digits are enough for any float; NaN never compares equal and simply runs to the end.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

} // namespace ht
