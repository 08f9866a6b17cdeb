#pragma once
// Screenshots of the running scene for the simulator's `screenshot` command.

#include <string>

namespace ht::sim {

class SimScreenshot {
  public:
    /// True when this build can draw headless.
    static bool available();
    /// Draws the running scene at the design size and writes it as a PNG at a file-system path;
    /// "" or what went wrong.
    static std::string save(const std::string& path);
};

} // namespace ht::sim
