#pragma once
// The application icon for desktop menus: the bee on a honey-coloured tile.

#include "Canvas.h"

#include <string>

namespace packgen {

/// The icon, `size` pixels square, transparent outside its rounded tile.
Canvas appIcon(int size);
/// Writes appIcon(size) as a PNG; false when the file cannot be written.
bool writeAppIcon(const std::string& path, int size = 256);

} // namespace packgen
