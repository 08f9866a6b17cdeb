#pragma once
// The engine's printf-style log. Lines go to stderr and to any installed sink (tests capture them).

#include <functional>
#include <string>
#include <vector>

namespace ht {

/// Writes one log line, printf-style, with no tag.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one log line under a tag (the phone's log tag, e.g. "main"), printf-style.
void logTag(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Where log lines go. One process-wide instance.
class Log {
public:
    using Sink = std::function<void(const std::string& tag, const std::string& line)>;

    /// Adds a sink; returns its id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    /// Turns the copy to stderr on or off (on by default; the driver and tests turn it off).
    static void setEchoToStderr(bool echo);
    static bool isEchoToStderr();
    static void write(const std::string& tag, const std::string& line);
};

/// Collects log lines while it lives; for tests that expect (and silence) messages.
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    /// True when some captured line contains the text.
    bool contains(const std::string& text) const;
    /// Number of captured lines that contain the text.
    int count(const std::string& text) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    int _sinkId;
    bool _previousEcho;
};

} // namespace ht
