#pragma once
// A seeded bot that plays a content pack through the headless driver, in-process: it taps items
// and advance buttons, answers choices, uses the tweet, video and item-recovery bonuses through the
// host commands, visits the title, the story map and its stage selection, the book pages and the
// picture book, replays chapters, goes to the background and back, sleeps for hours and is killed
// at random moments and launched again. After every step it checks the game's invariants against
// the pack's own lists and the store (see PlayBot.cpp, [SECTION] INVARIANTS).
//
// Every move is a driver command run through Simulator::runLine, so the moves of a run are a
// driver script: with the same --seed, --clock and content, `honeytale-sim` replays it exactly.
//
//   soak::BotOptions options;
//   options.seed = 7;
//   options.playedSeconds = 4 * 3600;
//   soak::BotReport report = soak::PlayBot(options).run();
//   // report.invariantFailures == 0, report.endings ...

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace soak {

struct BotOptions {
    /// Seed of both the game's random source and the bot's own choices.
    uint64_t seed = 1;
    /// Content pack; empty means the built demo pack.
    std::string contentDir{};
    /// Epoch second the run starts at.
    int64_t clock = 1767225600;
    /// The run ends once this much game time has been played (frames; sleeps not counted), s.
    double playedSeconds = 3600;
    /// ... or after this many steps (0: no limit).
    int64_t maxSteps = 0;
    /// Chance per step of a kill and relaunch.
    double killChance = 0.004;
    /// Chance per step of a real kill: a driver process replays the run so far and is killed with
    /// SIGKILL part-way through the step's moves; its store must be one the run committed.
    double realKillChance = 0.01;
    /// At most this many real kills per run (each replays the whole run so far); steps that
    /// commit nothing are passed over.
    int maxRealKills = 8;
    /// The driver program for real kills; empty: honeytale-sim of the build this bot is in.
    std::string simPath{};
    /// Chance per step of a second game process started on the same save while this one plays.
    double secondProcessChance = 0.0005;
    /// Chance per step of a trip to the background (with a sleep of up to maxSleepSeconds).
    double backgroundChance = 0.004;
    /// Chance per step of a sleep in the foreground (the phone dozing), up to maxSleepSeconds.
    double sleepChance = 0.002;
    /// Longest sleep, s.
    double maxSleepSeconds = 8 * 3600;
    /// When not empty: the moves of a run with a failed invariant are written to this folder as
    /// playbot-<seed>.sim (a driver script that replays the run up to the failure).
    std::string traceDir{};
    /// Write the trace of a run without failures too (to check that it replays).
    bool keepTrace = false;
    /// The ending (1 … 4) the bot steers for first: its choices take the way to it and its
    /// replays start near it; 0 steers for the nearest ending not yet seen.
    int preferredEnding = 0;
    /// End the run once the preferred ending has been seen (the time budget still applies).
    bool stopAtPreferredEnding = false;
    /// The real world's moves too: the clock set back, forward, to 0 and across 2038; repeated,
    /// late and unasked host answers; a second game process on the same save.
    bool realWorld = true;
    /// Stop at the first failed invariant (the trace then ends right after it).
    bool stopAtFirstFailure = false;
    /// Called after each step's move, before its checks, with the step number (tests use it to
    /// break the saved progress on purpose and see the checks catch it).
    std::function<void(int64_t step)> afterStep{};
};

/// What a run did and found.
struct BotReport {
    uint64_t seed = 0;
    int64_t steps = 0;
    int64_t frames = 0;
    /// Game time played (frames), s.
    double playedSeconds = 0;
    /// Game time passed: frames plus sleeps, s.
    double simulatedSeconds = 0;
    int64_t launches = 0;
    int64_t kills = 0;
    /// SIGKILLs of a real driver process part-way through a step, and second processes on the save.
    int64_t realKills = 0;
    int64_t secondProcesses = 0;
    /// Where the real kills were found to have landed: before the step's first commit, between
    /// two of its commits, after its last.
    int64_t realKillLanding[3] = {0, 0, 0};
    int64_t backgrounds = 0;
    int64_t sleeps = 0;
    /// Moves by kind ("tap item", "advance", "choice", "tweet", "video", "recovery", "map", ...).
    std::map<std::string, int64_t> moves;
    /// Endings (1 … 4) whose ending screen was seen.
    std::set<int> endings;
    /// Chapters whose home scene was played, and chapters cleared at the end of the run.
    std::set<int> chaptersPlayed;
    int chaptersCleared = 0;
    int picturesUnlocked = 0;
    int64_t invariantChecks = 0;
    /// Settled title menus at which the live objects and listeners were compared.
    int64_t leakChecks = 0;
    int64_t invariantFailures = 0;
    /// The first failures, "step N (t=S s): what".
    std::vector<std::string> failures;
    /// Moves the driver refused (a bot fault, not the game's), with the first messages.
    int64_t botErrors = 0;
    std::vector<std::string> botErrorMessages;
    /// The trace written for a failed run ("" when none).
    std::string tracePath;
};

class PlayBot {
  public:
    explicit PlayBot(BotOptions options);
    ~PlayBot();
    PlayBot(const PlayBot&) = delete;
    PlayBot& operator=(const PlayBot&) = delete;

    /// Plays until the time or step budget is spent; what happened.
    BotReport run();

  private:
    struct Impl;
    Impl* _impl;
};

/// One report as the soak script prints it, "key: value" lines.
std::vector<std::string> describeReport(const BotReport& report);

} // namespace soak
