// honeytale-sim: runs the game headless from a script of commands (a file, or standard input).

#include "ExpectedOutput.h"
#include "ScriptLine.h"
#include "SessionReplay.h"
#include "Simulator.h"
#include "Warp.h"

#include "ContentLocator.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Turns the command line into one headless run and one exit status. Options are read and checked
// first, and a problem found there ends the program with 2 before a simulator exists. Then a
// single simulator goes through the optional warp or replay and after that the script, so each
// stage continues from the state the one before left. The lowest status is 0; script errors,
// replay departures and failed checks give 1. Content errors are listed after the run, and with
// --expect the simulator's transcript is compared last and decides the final status.
const char* const kUsage =
    "usage: honeytale-sim [--content DIR] [--save FILE] [--clock EPOCH] [--seed N] [--screenshots DIR]\n"
    "                     [--echo-log] [--strict] [--expect FILE [--expect-failure]]\n"
    "                     [--warp CHAPTER[:ROW] [--route CHAPTER:OPTION,...]] [SCRIPT | -]\n"
    "       honeytale-sim --replay FILE [--content DIR] [--save FILE] [--screenshots DIR] [--echo-log]\n"
    "                     [--strict] [--expect FILE [--expect-failure]] [SCRIPT | -]\n";

// Goes to standard output because help was asked for, while usageError() sends the same kUsage to
// standard error. The option texts here are written by hand, so a new option needs an entry in
// kUsage, one here and a branch in main()'s loop.
void printHelp() {
    std::cout << kUsage
              << "\nRuns the game headless, one frame = 1/60 s, from SCRIPT (or standard input).\n"
                 "\noptions:\n"
                 "  --content DIR      content pack to run (default: the demo pack,\n"
                 "                     "
              << ht::sim::Simulator::defaultContentDir()
              << ")\n"
                 "  --save FILE        store file, kept (default: a temporary one removed at the end)\n"
                 "  --clock EPOCH      epoch second the clock starts at (default 1767225600, 2026-01-01)\n"
                 "  --seed N           seed of the random source (default 1)\n"
                 "  --screenshots DIR  folder for screenshot files given without an absolute path\n"
                 "  --echo-log         copy engine log lines to standard error as they happen\n"
                 "  --strict           exit with status 1 when the game logged a content error (every run\n"
                 "                     lists them on standard error at the end)\n"
                 "  --expect FILE      check: every line of FILE must be part of an output line, in order\n"
                 "  --expect-failure   with --expect: the script must also stop with an error\n"
                 "  --warp CHAPTER[:ROW]\n"
                 "                     launch at that chapter and row (default row 0) with the progress a\n"
                 "                     player would have there, before the script runs (which then needs\n"
                 "                     no launch); the chapters on the way take the first option of each\n"
                 "                     choice\n"
                 "  --replay FILE      play a recorded session (honeytale --record) from its starting store,\n"
                 "                     with its seed and clock, checking the store at every change it\n"
                 "                     recorded (exit status 1 at the first departure, naming the frame\n"
                 "                     and the key), then SCRIPT if given; a recording of another pack is\n"
                 "                     refused unless --content is given; FILE may be a driver script\n"
                 "                     too (the play bot's traces); with --screenshots, a picture of each\n"
                 "                     touch, answer of the host and the end goes to DIR\n"
                 "  --route CHAPTER:OPTION,...\n"
                 "                     with --warp: the option (1 or 2) each of these chapters' choice\n"
                 "                     takes, e.g. --route 3:2,7:1\n"
                 "\ncommands (one per line; '#' starts a comment; \"…\" quotes a word):\n";
    // The command list comes from the simulator itself, so commands need no second description
    // here.
    for (const std::string& line : ht::sim::Simulator::commandHelp())
        std::cout << "  " << line << '\n';
    std::cout << "\nPATH steps, separated by '/': a tag (1004), a child index in draw order ([0]), a node\n"
                 "name or a class name (TopScene); the path starts at the running scene.\n"
                 "\nexit status: 0 when every line ran (and the checks held), 1 after a script error or a\n"
                 "failed check (or, with --strict, a content error), 2 for bad options.\n";
}

// Returns 2 so that main() can report and leave in one statement, as in "return usageError(...)".
int usageError(const std::string& message) {
    std::cerr << "honeytale-sim: " << message << '\n' << kUsage;
    return 2;
}

} // namespace

// The order matters: options, replay file, option check, expected lines and script file are all
// dealt with before the simulator is built, so a mistyped path costs no run. From the replay or
// script on, the result is carried in a status instead of returned, because the content errors and
// the expected output still have to be looked at.
int main(int argc, char** argv) {
    ht::sim::SimOptions options;
    std::string script;
    std::string expectFile;
    bool expectFailure = false;
    bool strict = false;
    std::string warpTarget, warpRoute;
    ht::authoring::WarpRequest warp;
    std::string replayFile;
    bool contentGiven = false, seedOrClockGiven = false;

    // Arguments are handled left to right and the first problem ends the loop: "--help --bogus"
    // prints the help and returns 0, while "--bogus --help" returns 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the word after the option and moves i past it, so the loop does not see it as an
        // argument of its own. The word is taken as it stands, even if it begins with '-'. Returns
        // false, leaving the target untouched, when the option is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--content") {
            if (!value(options.contentDir)) return usageError("--content needs a folder");
            // Remembered apart from the folder because SessionReplay::admit() is told whether the
            // user chose the content.
            contentGiven = true;
        } else if (arg == "--replay") {
            // An empty name is refused because an empty replayFile means "no replay" in every test
            // further down.
            if (!value(replayFile) || replayFile.empty()) return usageError("--replay needs a file");
        } else if (arg == "--save") {
            if (!value(options.savePath) || options.savePath.empty())
                return usageError("--save needs a file");
        } else if (arg == "--screenshots") {
            if (!value(options.screenshotDir) || options.screenshotDir.empty())
                return usageError("--screenshots needs a folder");
        } else if (arg == "--clock") {
            int64_t epoch = 0;
            if (!value(text) || !ht::sim::ScriptLine::toInteger(text, epoch))
                return usageError("--clock needs a whole number of seconds since 1970");
            options.clock = epoch;
            seedOrClockGiven = true;
        } else if (arg == "--seed") {
            int64_t seed = 0;
            // The sign is checked before the cast to unsigned, where -1 would otherwise become
            // 18446744073709551615.
            if (!value(text) || !ht::sim::ScriptLine::toInteger(text, seed) || seed < 0)
                return usageError("--seed needs a whole number, 0 or more");
            options.seed = static_cast<uint64_t>(seed);
            seedOrClockGiven = true;
        } else if (arg == "--strict") {
            strict = true;
        } else if (arg == "--echo-log") {
            options.echoLog = true;
        } else if (arg == "--expect") {
            if (!value(expectFile)) return usageError("--expect needs a file");
        } else if (arg == "--expect-failure") {
            expectFailure = true;
        } else if (arg == "--warp") {
            if (!value(warpTarget)) return usageError("--warp needs CHAPTER or CHAPTER:ROW");
            // --warp and --route fill the same request, so they may come in either order. The raw
            // text is kept too, to tell later whether the option was given and to name it in
            // messages.
            if (std::string problem = ht::authoring::parseWarpTarget(warpTarget, warp); !problem.empty())
                return usageError("--warp: " + problem);
        } else if (arg == "--route") {
            if (!value(warpRoute)) return usageError("--route needs CHAPTER:OPTION,...");
            if (std::string problem = ht::authoring::parseWarpRoute(warpRoute, warp); !problem.empty())
                return usageError("--route: " + problem);
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            // A lone "-" does not come here; it falls through to the script name and stands for
            // standard input.
            return usageError("unknown option " + arg);
        } else if (!script.empty()) {
            // "-" counts as a script as well, so "- a.txt" is refused like two file names.
            return usageError("one script only (" + script + " and " + arg + ")");
        } else {
            script = arg;
        }
    }
    // Combinations are checked only after the loop, so the order in which the options were typed
    // makes no difference.
    if (expectFailure && expectFile.empty()) return usageError("--expect-failure goes with --expect FILE");
    if (!warpRoute.empty() && warpTarget.empty()) return usageError("--route goes with --warp CHAPTER[:ROW]");
    if (!replayFile.empty() && !warpTarget.empty()) return usageError("--replay does not go with --warp");
    ht::session::SessionFile session;
    if (!replayFile.empty()) {
        std::string problem = ht::session::SessionFile::load(replayFile, session);
        // The two flags go along because the values in options cannot show whether a seed, clock
        // or folder was typed or is just the default.
        if (problem.empty())
            problem = ht::sim::SessionReplay::admit(session, replayFile, options, contentGiven, seedOrClockGiven,
                                                    std::cerr);
        if (!problem.empty()) {
            std::cerr << "honeytale-sim: " << problem << '\n';
            return 2;
        }
    }

    if (std::string problem = ht::sim::Simulator::checkOptions(options); !problem.empty()) {
        std::cerr << "honeytale-sim: " << problem << '\n';
        return 2;
    }
    // Without a content folder the pack is located automatically, so the choice is named. It goes
    // to standard error to keep standard output for what the script prints.
    if (options.contentDir.empty())
        std::cerr << "honeytale-sim: playing "
                  << ht::apps::ContentLocator::describe(ht::apps::ContentLocator::locate()) << '\n';
    // Loaded before the run, so an unreadable file is reported as a bad option (2) and not after a
    // long script.
    ht::sim::ExpectedOutput expected;
    if (!expectFile.empty()) {
        if (std::string problem = expected.load(expectFile); !problem.empty()) {
            std::cerr << "honeytale-sim: " << problem << '\n';
            return 2;
        }
    }

    // Declared at this level because in may point to it until runScript() has finished.
    std::ifstream file;
    std::istream* in = &std::cin;
    std::string name = "<stdin>";
    // A replay reads standard input only when asked to ("-").
    if (!replayFile.empty() && script.empty()) in = nullptr;
    if (!script.empty() && script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << "honeytale-sim: cannot read the script " << script << '\n';
            return 2;
        }
        in = &file;
        name = script;
    }

    // The simulator gets its own copy of the options. Messages main() writes to std::cerr itself
    // do not pass through it, so they are not in the transcript that --expect checks.
    ht::sim::Simulator simulator(options, std::cout, std::cerr);
    // Warping launches the app, so the script can start with frames or touches. A failure here
    // counts as a bad option: it returns 2 at once, before any script line or expected-output
    // check.
    if (!warpTarget.empty()) {
        if (std::string problem = simulator.warp(warp); !problem.empty()) {
            std::cerr << "honeytale-sim: --warp " << warpTarget << ": " << problem << '\n';
            return 2;
        }
    }
    int status = 0;
    if (!replayFile.empty()) {
        ht::sim::SessionReplay replay(session, replayFile, options.screenshotDir, std::cerr);
        // A session that cannot be prepared gives 2; one that starts playing and then departs from
        // the recording gives 1.
        if (std::string problem = replay.prepare(); !problem.empty()) {
            std::cerr << "honeytale-sim: " << replayFile << ": " << problem << '\n';
            return 2;
        }
        status = replay.play(simulator) ? 0 : 1;
        if (status == 0) std::cerr << "honeytale-sim: " << replay.summary() << '\n';
    }
    // Runs on the same simulator, so after a replay the script picks up where the session ended.
    // It is skipped when the replay failed, or when a replay was given without a script.
    if (status == 0 && in != nullptr) status = simulator.runScript(*in, name);
    // What the pack got wrong, for an author who did not watch the log.
    const std::vector<std::string>& errors = simulator.contentErrors();
    if (!errors.empty()) {
        std::cerr << "honeytale-sim: " << errors.size() << " content error" << (errors.size() == 1 ? "" : "s")
                  << " during the run" << (strict ? " (--strict: exit status 1)" : "") << ":\n";
        for (const std::string& line : errors)
            std::cerr << "  " << line << '\n';
        // Only a 0 is raised, so an earlier failure keeps its status. The change comes before the
        // --expect part, which therefore sees it.
        if (strict && status == 0) status = 1;
    }
    if (expectFile.empty()) return status;

    // Missing output is looked for first, and its message takes precedence over the two about the
    // script's status.
    std::string problem = expected.check(simulator.transcript());
    if (problem.empty() && expectFailure && status == 0)
        problem = "the script was expected to stop with an error, but every line ran";
    if (problem.empty() && !expectFailure && status != 0) problem = "the script stopped with an error";
    if (!problem.empty()) {
        std::cerr << "honeytale-sim: " << expectFile << ": " << problem << '\n';
        return 1;
    }
    // With --expect the status is that of the check, not of the script: a script that stopped with
    // 1 under --expect-failure ends here with 0 when all expected lines were found.
    return 0;
}
