#pragma once
// Writes the chapter flow as DOT, or as a picture rendered by Graphviz's dot.

#include <string>

namespace htcontent {

class FlowGraphOutput {
  public:
    /// Writes `dot` to `path`: as is for .dot/.gv (or no extension), rendered through Graphviz
    /// for .svg, .png and .pdf. Returns "" on success, otherwise what went wrong.
    static std::string write(const std::string& dot, const std::string& path);
    /// The Graphviz output format for a file name ("svg", "png", "pdf"), or "" for DOT text.
    static std::string formatFor(const std::string& path);
};

} // namespace htcontent
