#pragma once
// The command line of the window build.

#include <cstdint>
#include <string>
#include <vector>

namespace ht::window {

struct WindowOptions {
    /// The content pack (asset root); empty means the built demo pack.
    std::string contentDir;
    /// The store file; empty means "honeytale.db" in SDL's preference folder for the user.
    std::string savePath;
    /// Window size in screen coordinates; 0 fits the design to 90% of the screen's height.
    int width = 0;
    int height = 0;
    /// Writes a PNG of the window after captureAfter seconds (checks under Xvfb, bug reports).
    std::string capturePath;
    float captureAfter = 3;
    /// Closes the window after this many seconds (0: never), as if the player closed it.
    float quitAfter = 0;
    /// "CHAPTER[:ROW]": start there with a player's progress (the store is a temporary one unless
    /// savePath is given); empty: play the saved game.
    std::string warp;
    /// "CHAPTER:OPTION,...": the options the chapters' choices take on the way to the warp.
    std::string route;
    /// Reads the pack again after this many seconds (0: never), as F5 does (checks under Xvfb).
    float reloadAfter = 0;
    /// Records the session to this file as it is played (honeytale-sim --replay plays it again);
    /// empty: no recording.
    std::string recordPath;
    /// Seeds the random source (seedGiven); otherwise it is the platform's, or for a recording
    /// one drawn from it and written down.
    bool seedGiven = false;
    uint64_t seed = 0;
    /// Writes every frame presented or long to this file, with the time of each phase (finding
    /// what makes a frame late); empty: no log.
    std::string pacingLogPath;
    /// Copies the engine's log lines to standard error.
    bool echoLog = false;
    /// --help was asked for.
    bool help = false;

    /// Reads the arguments after the program name; "" or what is wrong with them.
    static std::string parse(const std::vector<std::string>& args, WindowOptions& out);
    /// The usage lines.
    static const char* usage();
};

} // namespace ht::window
