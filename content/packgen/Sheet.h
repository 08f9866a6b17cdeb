#pragma once
// Packs named frames into one sheet image and writes its list in the texture-packer format 2.

#include "Canvas.h"

#include <map>
#include <string>

namespace packgen {

class Sheet {
  public:
    /// Adds (or replaces) a frame; names are the frame names the game asks for ("next.png").
    void add(const std::string& name, Canvas frame);
    /// Writes `<dir>/<stem>.png` and `<dir>/<stem>.plist`; false when a file cannot be written.
    bool write(const std::string& dir, const std::string& stem, int maxWidth = 2048) const;
    size_t size() const { return _frames.size(); }

  private:
    std::map<std::string, Canvas> _frames;
};

/// Escapes a text for XML character data.
std::string xmlEscape(const std::string& s);

} // namespace packgen
