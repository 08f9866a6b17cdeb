#pragma once
// A recorded session or a driver script, read from a file for replaying.

#include "SessionHeader.h"

#include <string>
#include <vector>

namespace ht::session {

struct SessionFile {
    /// One line of the session after the header (or of the script), with its line number.
    struct Line {
        int number = 0;
        std::string text;
    };

    /// False for a driver script (a file that does not begin with the session's first line):
    /// then every line is in `body` and the header is empty.
    bool isRecording = false;
    SessionHeader header;
    std::vector<Line> body;
    /// The recording was closed properly (its last line is "end").
    bool ended = false;
    /// The recording was cut short while writing its last line, or the lines of its last store
    /// change: they are left out.
    bool cutShort = false;

    /// Reads a recording or a driver script; "" or "NAME:LINE: what is wrong".
    static std::string parse(const std::string& text, const std::string& name, SessionFile& out);
    /// parse() of a file's text; "" or what is wrong (a file that cannot be read, say so).
    static std::string load(const std::string& path, SessionFile& out);
};

} // namespace ht::session
