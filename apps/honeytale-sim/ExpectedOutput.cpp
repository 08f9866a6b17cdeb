/*
 * Checks output against a list of expected fragments. load() fills the list from a file, and
 * check() walks the output once, moving forward only, so the fragments must appear in list order
 * and each needs an output line of its own.
 */
#include "ExpectedOutput.h"

#include <fstream>

namespace ht::sim {

std::string ExpectedOutput::load(const std::string& path) {
    std::ifstream in(path);
    // A file that cannot be opened leaves the lines loaded earlier as they were.
    if (!in) return "cannot read the expected output " + path;
    _lines.clear();
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        if (text.empty() || text.front() == '#') continue;
        _lines.push_back({text, number});
    }
    return "";
}

std::string ExpectedOutput::check(const std::vector<std::string>& output) const {
    size_t next = 0; // first output line still to search
    for (const Line& line : _lines) {
        size_t at = next;
        while (at < output.size() && output[at].find(line.text) == std::string::npos)
            ++at;
        if (at == output.size()) {
            return "expected line " + std::to_string(line.number) + " \"" + line.text +
                   "\" is not in the output" +
                   (next == 0 ? std::string() : " after output line " + std::to_string(next)) + " (" +
                   std::to_string(output.size()) + " output lines)";
        }
        next = at + 1;
    }
    return "";
}

} // namespace ht::sim
