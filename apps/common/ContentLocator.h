#pragma once
// Where an executable finds the demo content pack when no --content is given.

#include <string>
#include <vector>

namespace ht::apps {

/// One place a pack may be, and what it is.
struct ContentPlace {
    std::string dir;
    /// "installed" (beside the executable's prefix) or "build" (the build tree's pack).
    std::string origin;
};

/// Looks for the pack relative to the running executable first, so an installed prefix can be
/// moved, then in the build tree it was built in.
class ContentLocator {
  public:
    /// The folder the installed pack has below an install prefix.
    static const char* installedPackDir() { return "share/honeytale/content/demo"; }

    /// The places looked at, in order, for an executable in `exeDir`.
    static std::vector<ContentPlace> candidates(const std::string& exeDir);
    /// The first candidate that holds a pack (a lists/ folder); when none does, the build
    /// tree's place, so the caller's "not built" message names it.
    static ContentPlace locate(const std::string& exeDir);
    /// locate() for the running executable.
    static ContentPlace locate();
    /// The folder holding the running executable ("" when it cannot be told).
    static std::string executableDir();
    /// "the installed content pack DIR" / "the build's content pack DIR", for a start-up line.
    static std::string describe(const ContentPlace& place);
    /// Lines for --help: where the pack is looked for, in order. An installed executable (one
    /// whose prefix holds the pack) names only its own place, never the tree it was built in.
    static std::string searchHelp(const std::string& indent);
    /// searchHelp for an executable in `exeDir`.
    static std::string searchHelp(const std::string& indent, const std::string& exeDir);
};

} // namespace ht::apps
