#pragma once
// The process-wide record of outgoing platform calls (Java, ad kits, audio), drained by the
// driver's `calls` command.

#include <string>
#include <vector>

namespace ht {

/// Outgoing calls, one line each: "<kind> <text>", kind "java", "ad" or "audio".
class CallLog {
public:
    /// Appends one call. `text` is the operation and its arguments, already on one line.
    static void record(const std::string& kind, const std::string& text);
    /// Every line recorded since the last drain, oldest first; the log is emptied.
    static std::vector<std::string> drain();
    /// The lines recorded since the last drain, without emptying the log (tests).
    static const std::vector<std::string>& peek();
    static void clear();
    /// Turns recording off or on (on by default); benchmarks turn it off.
    static void setEnabled(bool enabled);

    /// A text as a quoted argument: "…" with \", \\, \n, \r and \t escaped.
    static std::string quote(const std::string& text);
    /// A float in its shortest form that reads back as the same value ("1", "0.5").
    static std::string number(float value);
};

} // namespace ht
