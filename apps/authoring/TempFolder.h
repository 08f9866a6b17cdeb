#pragma once
// A folder of its own under $TMPDIR (or /tmp) for a store that must not outlive the run: the
// driver's default store and the store of a warp.

#include <string>

namespace ht::authoring {

/// Makes "<tmp>/<prefix>-XXXXXX"; its path, or "" when none could be made.
std::string makeTempFolder(const std::string& prefix);
/// Removes the folder and the files in it (the store's file, its journal, damaged copies).
void removeTempFolder(const std::string& dir);

} // namespace ht::authoring
