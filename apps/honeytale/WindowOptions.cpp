/*
 * Turns the command line into a WindowOptions and holds the usage text. parse() walks the
 * arguments once from left to right: an option that needs a value takes the argument after it, two
 * small readers turn text into seconds or a size, and the warp and route texts are tried out with
 * the authoring parsers. The first thing wrong ends the walk and comes back as a message; an empty
 * string means success. Rules between two options are checked after the walk, so the order they
 * were given in does not matter.
 */
#include "WindowOptions.h"

#include "Warp.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace ht::window {

namespace {

// Reads a whole text as seconds from 0 to 1000000. The result is written only on success, so a
// refused text leaves the option at the value it had.
bool toSeconds(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end pointer must stand on the closing zero, so "2.5" passes and "2.5s" does not. strtod
    // also reads "inf" and "nan"; isfinite refuses both, which matters for nan because neither
    // range comparison would catch it.
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

/// "WIDTHxHEIGHT", both from 64 to 16384.
bool toSize(const std::string& text, int& width, int& height) {
    // The first 'x' splits the text: "480x852" gives "480" and "852". In "480x852x2" the height
    // part is "852x2", which fails below because strtol stops at the second 'x'.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    char* end = nullptr;
    errno = 0;
    const long wv = std::strtol(w.c_str(), &end, 10);
    // For an empty part, as in "x852", strtol reads nothing and the end pointer already stands on
    // the closing zero, so emptiness needs its own test. A number too big for long shows in errno.
    if (w.empty() || errno != 0 || *end != '\0') return false;
    const long hv = std::strtol(h.c_str(), &end, 10);
    if (h.empty() || errno != 0 || *end != '\0') return false;
    // The range is checked while the values are still long, so the casts to int below cannot lose
    // anything. Width and height are set together or not at all.
    if (wv < 64 || hv < 64 || wv > 16384 || hv > 16384) return false;
    width = static_cast<int>(wv);
    height = static_cast<int>(hv);
    return true;
}

} // namespace

// One string literal built from adjacent pieces, so callers have nothing to free. Defaults named
// in it, such as the 3 seconds of --capture-after, are repeated by hand from WindowOptions and
// must be changed along with it.
const char* WindowOptions::usage() {
    return "usage: honeytale [--content DIR] [--save FILE] [--size WIDTHxHEIGHT]\n"
           "                 [--capture FILE [--capture-after SECONDS]] [--quit-after SECONDS] [--echo-log]\n"
           "                 [--warp CHAPTER[:ROW] [--route CHAPTER:OPTION,...]] [--reload-after SECONDS]\n"
           "                 [--record FILE] [--seed N] [--pacing-log FILE]\n"
           "\n"
           "Plays Honeytale, a story game with a little bee, in a window.\n"
           "\n"
           "  --content DIR          content pack to play (default: the demo pack, looked for as below)\n"
           "  --save FILE            store file (default: the save, below)\n"
           "  --size WIDTHxHEIGHT    window size (default: fitted to the screen)\n"
           "  --capture FILE         write a PNG of the window after --capture-after seconds (3)\n"
           "  --quit-after SECONDS   close the window after that long\n"
           "  --echo-log             copy the engine's log lines to standard error\n"
           "  --warp CHAPTER[:ROW]   start at that chapter and row (default 0) with the progress a player\n"
           "                         would have there; the save is a temporary one unless --save is given\n"
           "  --route CHAPTER:OPTION,...\n"
           "                         with --warp: the option (1 or 2) these chapters' choices take on the\n"
           "                         way (default: the first of each), e.g. --route 3:2,7:1\n"
           "  --reload-after SECONDS read the pack again after that long, as F5 does\n"
           "  --record FILE          record the session as it is played (the store at the start, every "
           "touch,\n"
           "                         step and answer of the host): honeytale-sim --replay FILE plays it\n"
           "                         again (F5 does not reload while recording)\n"
           "  --seed N               seed of the random source (default: the system's)\n"
           "  --pacing-log FILE      write every frame presented or long to FILE: when it began and was\n"
           "                         shown (CLOCK_MONOTONIC ns), how late, the time of each phase\n"
           "\n"
           "Mouse or touch plays; closing the window ends the game (progress is saved as you play).\n"
           "F5 reads the pack's lists and pictures again and rebuilds the screen, keeping the progress;\n"
           "content errors show in a panel over the game (a tap hides it) and in the log.\n"
           "The save is honeytale.db in SDL's preference folder for the user:\n"
           "$XDG_DATA_HOME/Lumox/Honeytale/ (~/.local/share/Lumox/Honeytale/ when XDG_DATA_HOME is unset).\n";
}

std::string WindowOptions::parse(const std::vector<std::string>& args, WindowOptions& out) {
    // Starts from the defaults, whatever the caller passed in. After an error the options read so
    // far stay in it, so it is only to be used when the returned text is empty.
    out = WindowOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and moves the loop's own index past it, so
        // that the value is not read as an option in turn. False when the option was the last
        // argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            // The walk goes on after --help, so a mistake later in the line is still reported in
            // its place.
            out.help = true;
        } else if (arg == "--echo-log") {
            out.echoLog = true;
        } else if (arg == "--content") {
            // An empty value is refused because an empty string in the options stands for "not
            // given"; the same holds for the other file options.
            if (!value(out.contentDir) || out.contentDir.empty()) return "--content needs a folder";
        } else if (arg == "--save") {
            if (!value(out.savePath) || out.savePath.empty()) return "--save needs a file";
        } else if (arg == "--size") {
            if (!value(text) || !toSize(text, out.width, out.height))
                return "--size needs WIDTHxHEIGHT, each from 64 to 16384 (for example 480x852)";
        } else if (arg == "--capture") {
            if (!value(out.capturePath) || out.capturePath.empty()) return "--capture needs a file";
        } else if (arg == "--capture-after") {
            if (!value(text) || !toSeconds(text, out.captureAfter))
                return "--capture-after needs seconds, 0 or more";
        } else if (arg == "--quit-after") {
            // Zero means "never" in the options, so it cannot be asked for here. The test looks at
            // the stored float: 1e-60 passes toSeconds, becomes 0 when narrowed, and is refused as
            // well.
            if (!value(text) || !toSeconds(text, out.quitAfter) || out.quitAfter <= 0)
                return "--quit-after needs seconds, more than 0";
        } else if (arg == "--reload-after") {
            if (!value(text) || !toSeconds(text, out.reloadAfter) || out.reloadAfter <= 0)
                return "--reload-after needs seconds, more than 0";
        } else if (arg == "--record") {
            if (!value(out.recordPath) || out.recordPath.empty()) return "--record needs a file";
        } else if (arg == "--pacing-log") {
            if (!value(out.pacingLogPath) || out.pacingLogPath.empty()) return "--pacing-log needs a file";
        } else if (arg == "--seed") {
            char* end = nullptr;
            errno = 0;
            // The first character must be a digit because strtoull also takes leading spaces and a
            // sign: it would turn "-1" into 18446744073709551615 without setting errno.
            if (!value(text) || text.empty() || text[0] < '0' || text[0] > '9')
                return "--seed needs a whole number, 0 or more";
            out.seed = std::strtoull(text.c_str(), &end, 10);
            if (errno != 0 || *end != '\0') return "--seed needs a whole number, 0 or more";
            // Set apart from the number, since 0 is a seed like any other and cannot mark a
            // missing one.
            out.seedGiven = true;
        } else if (arg == "--warp") {
            // The request is filled only to find mistakes early and is then dropped; the options
            // keep the text itself.
            ht::authoring::WarpRequest request;
            if (!value(out.warp)) return "--warp needs CHAPTER or CHAPTER:ROW";
            if (std::string problem = ht::authoring::parseWarpTarget(out.warp, request); !problem.empty())
                return "--warp: " + problem;
        } else if (arg == "--route") {
            ht::authoring::WarpRequest request;
            if (!value(out.route)) return "--route needs CHAPTER:OPTION,...";
            if (std::string problem = ht::authoring::parseWarpRoute(out.route, request); !problem.empty())
                return "--route: " + problem;
        } else {
            return "unknown argument " + arg;
        }
    }
    // A given route is never empty by this point only if its parser let nothing empty through;
    // what counts here is that a route text without a warp text has no way to steer.
    if (!out.route.empty() && out.warp.empty()) return "--route goes with --warp CHAPTER[:ROW]";
    // A recording replays from the store it starts with and one pack: a warp writes progress
    // outside the session, a reload may read another pack.
    if (!out.recordPath.empty() && !out.warp.empty()) return "--record does not go with --warp";
    // Comparing with 0 is enough to tell whether the option was given: 0 is the default and the
    // walk refuses it as a value.
    if (!out.recordPath.empty() && out.reloadAfter > 0) return "--record does not go with --reload-after";
    return "";
}

} // namespace ht::window
