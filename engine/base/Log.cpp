#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace ht {

namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool echo = true;
};

LogState& state() {
    static LogState s;
    return s;
}

// Whether a line would reach anyone: when not, it is not even formatted.
bool heard() {
    return state().echo || !state().sinks.empty();
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}
} // namespace

void log(const char* format, ...) {
    if (!heard()) return;
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    Log::write("", line);
}

void logTag(const char* tag, const char* format, ...) {
    if (!heard()) return;
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    Log::write(tag ? tag : "", line);
}

int Log::addSink(Sink sink) {
    int id = state().nextId++;
    state().sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) { state().sinks.erase(id); }

void Log::setEchoToStderr(bool echo) { state().echo = echo; }

bool Log::isEchoToStderr() { return state().echo; }

void Log::write(const std::string& tag, const std::string& line) {
    if (state().echo) {
        if (tag.empty()) std::fprintf(stderr, "%s\n", line.c_str());
        else std::fprintf(stderr, "%s: %s\n", tag.c_str(), line.c_str());
    }
    // A sink may add or remove sinks: each next one is found by id after the call, and called
    // through a copy of itself (a small sink copies without allocating, unlike a copy of the list).
    auto& sinks = state().sinks;
    for (int last = 0;;) {
        auto it = sinks.upper_bound(last);
        if (it == sinks.end()) break;
        last = it->first;
        Sink sink = it->second;
        sink(tag, line);
    }
}

LogCapture::LogCapture(bool silence) : _previousEcho(Log::isEchoToStderr()) {
    _sinkId = Log::addSink([this](const std::string& tag, const std::string& line) {
        _lines.push_back(tag.empty() ? line : tag + ": " + line);
    });
    if (silence) Log::setEchoToStderr(false);
}

LogCapture::~LogCapture() {
    Log::removeSink(_sinkId);
    Log::setEchoToStderr(_previousEcho);
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

int LogCapture::count(const std::string& text) const {
    int n = 0;
    for (const auto& line : _lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace ht
