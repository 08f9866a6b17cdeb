#pragma once
// Screenshots of the running scene for the simulator's `screenshot` command.

#include <string>

namespace ht::sim {

class SimScreenshot {
  public:
    /// Draws the running scene (a transition with both its scenes) at the design size, one pixel
    /// a point, with the software renderer and writes it as a PNG at a file-system path; "" or
    /// what went wrong.
    static std::string save(const std::string& path);
};

} // namespace ht::sim
