#pragma once
// The output a driver test expects: lines that must appear, in order, as parts of output lines.

#include <string>
#include <vector>

namespace ht::sim {

/// Blank lines and lines starting with '#' in an expected-output file are skipped.
class ExpectedOutput {
  public:
    /// Reads an expected-output file; "" or what went wrong.
    std::string load(const std::string& path);
    /// Adds one expected line (tests).
    void add(const std::string& line) { _lines.push_back({line, static_cast<int>(_lines.size()) + 1}); }
    /// "" when every expected line is part of an output line, each after the previous one's
    /// match; else which expected line was not found and after which output line.
    std::string check(const std::vector<std::string>& output) const;

  private:
    struct Line {
        std::string text;
        int number; // in the file
    };
    std::vector<Line> _lines;
};

} // namespace ht::sim
