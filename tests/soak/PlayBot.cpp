// The play bot. Index:
//   [SECTION] NODES       finding what can be touched on screen
//   [SECTION] RUN         the step loop, moves through the driver, the trace
//   [SECTION] HOST        answering the host's dialogs, interstitials, the share and the video
//   [SECTION] SCENES      one policy per scene: title, home, story map, picture book
//   [SECTION] INVARIANTS  what must hold after every step

#include "tests/soak/PlayBot.h"

#include "Simulator.h"
#include "tests/soak/Oracle.h"
#include "tests/soak/StoryModel.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/jni/CallLog.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/storage/UserDefault.h"
#include "game/ads/MoviePopLayer.h"
#include "game/app/GameEvents.h"
#include "game/app/ModalLayer.h"
#include "game/collection/OnePictureLayer.h"
#include "game/collection/ResultLayer.h"
#include "game/collection/ResultScene.h"
#include "game/data/SaveKeys.h"
#include "game/device/TweetLayer.h"
#include "game/home/GameScene.h"
#include "game/home/GameButtonLayer.h"
#include "game/home/ItemSprite.h"
#include "game/home/StatusLayer.h"
#include "game/menu/MapLayer.h"
#include "game/menu/MapScene.h"
#include "game/menu/MapSelectLayer.h"
#include "game/menu/TopScene.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/scenario/BookLayer.h"
#include "game/scenario/EndingLayer.h"
#include "game/scenario/SinarioLayer.h"
#include "host/DesktopHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace soak {

using ht::sim::Simulator;

// [SECTION] NODES ------------------------------------------------------------------------------

namespace {

// Taps are clamped to this design size and visibility is tested against it, so both work in the
// same units as the positions in the driver's commands.
constexpr float kScreenW = Simulator::kDesignWidth;
constexpr float kScreenH = Simulator::kDesignHeight;
// Pictures are numbered from 1, so loops over them run from 1 to 19 inclusive and index 0 stands
// for no picture.
constexpr int kPictureCount = 19;
// Limits how many message texts are kept, for failures and for bot errors separately. The counters
// go on past it, so a count of 50 may come with 20 messages.
constexpr size_t kMaxMessages = 20;
/// Game singletons first made when first used, after the first title of a process: the share
/// (SnsManager), the notifications (LocalNotificationManager) and the video (AdfPluginLumox).
constexpr int64_t kLazySingletons = 3;

// Converts half the content size from the node's own coordinates to world space, so scrolling and
// the offsets of its parents are included. The node must not be null; callers pass it through
// usable() first or take it from a list of live nodes.
ht::Vec2 centreOf(const ht::Node* node) {
    const ht::Size& s = node->getContentSize();
    return node->convertToWorldSpace(ht::Vec2(s.width / 2, s.height / 2));
}

// Keeps the same margin of one unit as the clamp in tapAt, so a point accepted here is not moved
// when it is tapped.
bool onScreen(const ht::Vec2& p) {
    return p.x >= 1 && p.x <= kScreenW - 1 && p.y >= 1 && p.y <= kScreenH - 1;
}

/// Shown, at full size, opaque enough to be seen, on screen and (for a widget) enabled and not
/// clipped away: what a player would try to touch.
bool usable(ht::Node* node) {
    // Null answers false, so the results of findTag and childTag can be passed in without a test
    // of their own.
    if (node == nullptr) return false;
    if (auto* widget = dynamic_cast<ht::Widget*>(node)) {
        if (!widget->isEnabled() || !widget->isTouchEnabled()) return false;
    }
    // Walks up to the root, because a hidden parent hides its children and a pop-up still growing
    // makes its buttons untouchable for the bot. Each scale is compared by itself, not as a
    // product, and fabs lets a mirrored node with scale -1 pass.
    for (const ht::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (std::fabs(n->getScaleX()) < 0.99f || std::fabs(n->getScaleY()) < 0.99f) return false;
    }
    if (node->getDisplayedOpacity() < 100) return false;
    // The centre is the point tap() will touch, so that is the point tested against the screen
    // and, below, against the clipping parent.
    const ht::Vec2 p = centreOf(node);
    if (!onScreen(p)) return false;
    if (auto* widget = dynamic_cast<ht::Widget*>(node)) {
        if (!widget->isClippingParentContainsPoint(p)) return false;
    }
    return true;
}

// Visits a parent before its children and siblings in the order of getChildren. The searches built
// on this rely on that order for what counts as the first match. A null node visits nothing.
void collect(ht::Node* node, const std::function<void(ht::Node*)>& visit) {
    if (node == nullptr) return;
    visit(node);
    // A copy: the visit never changes the tree, but keep the walk independent of it anyway.
    const std::vector<ht::Node*> children = node->getChildren();
    for (ht::Node* child : children)
        collect(child, visit);
}

// The root itself can match. The walk does not stop at a hit; the null test keeps later matches
// from replacing the first. A null root gives null.
template <typename T> T* findFirst(ht::Node* root) {
    T* found = nullptr;
    collect(root, [&found](ht::Node* n) {
        if (found == nullptr) found = dynamic_cast<T*>(n);
    });
    return found;
}

// Looks at direct children only, unlike findTag, and lets a missing container pass through as
// null.
ht::Node* childTag(ht::Node* node, int tag) {
    return node == nullptr ? nullptr : node->getChildByTag(tag);
}

/// The first node of a tag anywhere below `root`.
ht::Node* findTag(ht::Node* root, int tag) {
    // The root is skipped even if it carries the tag, so a container and a button inside it may
    // share a number.
    ht::Node* found = nullptr;
    collect(root, [&](ht::Node* n) {
        if (found == nullptr && n != root && n->getTag() == tag) found = n;
    });
    return found;
}

/// Usable buttons below `root` whose normal picture is `image` ("" for any).
std::vector<ht::Button*> buttonsBelow(ht::Node* root, const std::string& image = "") {
    // Filled in tree order, so callers that take element 0 get the first match of the walk. The
    // pointers are borrowed from the tree and hold only until frames run again.
    std::vector<ht::Button*> out;
    collect(root, [&](ht::Node* n) {
        auto* b = dynamic_cast<ht::Button*>(n);
        if (b != nullptr && (image.empty() || b->getNormalFile() == image) && usable(b)) out.push_back(b);
    });
    return out;
}

// Adds up the actions of the whole subtree. checkLeaks uses the sum, with the node count, to tell
// one kind of title menu from another.
int runningActions(ht::Node* root) {
    int n = 0;
    collect(root, [&n](ht::Node* node) { n += static_cast<int>(node->getNumberOfRunningActions()); });
    return n;
}

// Counts the root as well, which matters when the result is subtracted from the number of live
// engine objects.
int countNodes(ht::Node* root) {
    int n = 0;
    collect(root, [&n](ht::Node*) { ++n; });
    return n;
}

// Both values travel as doubles, so the format must hold two floating-point conversions. Text
// beyond 95 characters is cut off by snprintf.
std::string format(const char* fmt, double a, double b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, fmt, a, b);
    return buffer;
}

// The index counts from 0 for chapters and from 1 for pictures; the base key decides which is
// meant.
std::string storeKey(const char* base, int index) {
    return saveKeyWithIndex(base, index);
}

/// The saved progress the invariants look at, read straight from the store.
struct Snapshot {
    // Stays false until the store's initial flag is set. checkInvariants compares two snapshots
    // only when both are valid.
    bool valid = false;
    int chapter = 0;
    int index = 0;
    int exp = 0;
    // The scene the save says comes next: 0 or 1 for the title, 2 for home, 3 for the story map, 4
    // for the picture book. checkScene holds this mapping.
    int nextStep = 0;
    int itemCount = 0;
    // Any value but 0 is taken to mean that an ending has been shown, which makes titleMove and
    // stageSelectMove favour the story map and replays.
    int endingFirst = 0;
    // This vector and the two below share the chapter number as index and have equal lengths. In a
    // default snapshot they are empty, so code that may run before the first valid read must test
    // the size first.
    std::vector<int> furthest;
    std::vector<bool> started, cleared;
    std::vector<bool> pictures; // 1 … 19 at [1] … [19]
};

} // namespace

// [SECTION] RUN --------------------------------------------------------------------------------

struct PlayBot::Impl {
    explicit Impl(BotOptions o)
        : options(std::move(o)),
          model(options.contentDir.empty() ? Simulator::defaultContentDir() : options.contentDir),
          oracle(model), rng(options.seed * 0x9E3779B97F4A7C15ull + 17) {}

    BotOptions options;
    StoryModel model;
    Oracle oracle;
    std::mt19937_64 rng;
    /// Frames in which the game's actions ran (the app launched and in the foreground): the
    /// clock of the changes the game makes later.
    int64_t playFrames = 0;
    std::vector<int> itemsTaken; // slots whose items announced themselves during a tap
    bool recoveryPressed = false; // the item-recovery button announced itself during a tap
    bool sleptSinceFrame = false; // the clock moved without a frame since the last one
    // Handed to the simulator as its output streams. Being declared before sim, they are destroyed
    // after it, and that order must be kept.
    std::ostringstream out, err;
    std::unique_ptr<Simulator> sim;
    BotReport report;
    // Holds driver commands as they were run, mixed with notes that start with "#". finish()
    // writes it out line by line as a replay file.
    std::vector<std::string> trace;
    // The handle returned by addSink. The sink captures this object, so it must be removed before
    // the object goes away.
    int logSink = 0;
    std::vector<std::string> storeProblems; // store log lines since the last check

    // What this process has seen (reset at each launch).
    int scenesCreated = 0; // "… CREATE" log lines since the launch
    // Objects outside the tree and caches, and listeners, at the first settled title menu of
    // each kind (see checkLeaks).
    std::map<int64_t, std::pair<int64_t, size_t>> titleBaselines;
    // Set once a title scene has been measured and cleared when another one appears, so a long
    // stay at one menu gives a single leak check.
    bool titleChecked = false;
    // Compared by address and not dereferenced, so it does no harm that the scene it names may
    // already be freed.
    const ht::Scene* lastTitle = nullptr;
    int64_t titleSince = 0; // frame count when the current title scene was first seen

    // Story bookkeeping across processes.
    Snapshot last;
    // In these fields -1 means none. This one is set just before the replay is confirmed and
    // cleared by chapterChanged. While it is set, the saved row and experience may go backwards.
    int replayChapter = -1;   // the chapter a confirmed replay starts
    int choiceChapter = -1;   // the chapter whose choice was answered ...
    int choiceTarget = -1;    // ... and the chapter the answer leads to
    // A later value in report.launches tells checkHistory that the process was restarted after the
    // answer, the one case in which a choice may be asked again.
    int64_t choiceLaunch = 0; // the launch the answer was given in
    int endingChapter = -1;   // the chapter whose ending screen was seen (reset comes 6 s later)
    int wantChapter = -1;     // the chapter the bot means to replay from the story map
    // Limits how long the bot hunts for wantChapter: from 60 moves on it leaves the map more
    // readily, and from 80 on the stage selection stops steering. It goes back to 0 when the
    // title's map button is tapped.
    int mapMoves = 0;         // moves spent in the story map since it opened
    bool tweetPosted = false;
    std::string moviePending; // app id of a requested video not yet reported
    bool movieStarted = false;

    // ---- plumbing ----
    double rand01() { return std::uniform_real_distribution<double>(0, 1)(rng); }
    // Both ends are included, and lo must not be above hi, which the standard distribution
    // requires.
    int randInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return rand01() < p; }

    /// Game time passed: the frames and the sleeps (not the clock set by hand).
    double simulatedSeconds() const { return static_cast<double>(report.frames) / 60 + sleptSeconds; }
    double sleptSeconds = 0;

    // Counts the move for the report and leaves a note in the trace, so a reader can see which
    // intention the commands after it belong to.
    void move(const std::string& kind) {
        ++report.moves[kind];
        trace.push_back("# " + kind);
    }

    /// Runs one driver command and keeps it in the trace.
    bool command(const std::string& line) {
        // Recorded before it runs, so a command that fails, or brings the process down, is still
        // the last line of the trace in memory.
        trace.push_back(line);
        if (sim->runLine(line)) return true;
        // A refused command is counted as an error of the bot, apart from the invariant failures,
        // and the run goes on.
        ++report.botErrors;
        if (report.botErrorMessages.size() < kMaxMessages)
            report.botErrorMessages.push_back("step " + std::to_string(report.steps) + ": " + line + ": " +
                                              sim->lastError());
        return false;
    }

    void frames(int n) {
        if (n <= 0) return;
        const bool playing = sim->state() == Simulator::AppState::RUNNING;
        command("frames " + std::to_string(n));
        if (playing) sleptSinceFrame = false;
        report.frames += n;
        if (playing) playFrames += n;
    }
    void waitSeconds(double lo, double hi) {
        frames(static_cast<int>(std::lround((lo + (hi - lo) * rand01()) * 60)));
    }
    /// A tap anywhere; on the home scene it may take an item (the one the tap reached, the
    /// front one where items overlap): the model learns which slot's item the game took, never
    /// what taking it gives. The slot taken, or -1.
    int tapAt(const ht::Vec2& p) {
        const int64_t now = sim->now();
        itemsTaken.clear();
        recoveryPressed = false;
        command(format("tap %.2f %.2f", std::clamp(p.x, 1.0f, kScreenW - 1),
                       std::clamp(p.y, 1.0f, kScreenH - 1)));
        report.frames += 1;
        playFrames += 1;
        sleptSinceFrame = false;
        int slot = -1;
        for (int taken : itemsTaken) {
            if (std::getenv("HONEYTALE_PLAYBOT_DEBUG") != nullptr)
                std::fprintf(stderr, "step %lld: item of slot %d taken at %lld\n", static_cast<long long>(report.steps),
                             taken, static_cast<long long>(now));
            oracle.itemCollected(taken, now, playFrames);
            slot = taken;
        }
        itemsTaken.clear();
        // The item-recovery button (reached through a dimmer fading out, too).
        if (recoveryPressed) oracle.recoveryUsed(now);
        return slot;
    }

    /// Items announce themselves when taken ("W1A5IQKK006", the item as user data): the bot
    /// hears which slot's item it was.
    void listenForItems() {
        ht::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            kEventItemTap, [this](ht::EventCustom* event) {
                if (auto* item = static_cast<ItemSprite*>(event->getUserData())) itemsTaken.push_back(item->getCharaIndex());
            });
        ht::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            kEventRecoveryButton, [this](ht::EventCustom*) { recoveryPressed = true; });
    }
    void tap(ht::Node* node, const std::string& kind) {
        move(kind);
        tapAt(centreOf(node));
    }
    /// A finger drag over a list: press, a few moves a frame apart, release.
    void drag(const ht::Vec2& from, const ht::Vec2& to) {
        move("scroll");
        command(format("press %.2f %.2f", from.x, from.y));
        for (int i = 1; i <= 4; ++i) {
            const ht::Vec2 p = from + (to - from) * (static_cast<float>(i) / 4);
            command(format("move %.2f %.2f", p.x, p.y));
            frames(1);
        }
        command(format("release %.2f %.2f", to.x, to.y));
    }
    void sleepFor(double seconds) {
        ++report.sleeps;
        sleptSinceFrame = true;
        sleptSeconds += static_cast<double>(static_cast<int64_t>(seconds));
        command("sleep " + std::to_string(static_cast<int64_t>(seconds)));
    }

    template <typename T> T* pick(std::vector<T*>& list) {
        // An empty list would ask randInt for a range from 0 to -1, which the distribution does
        // not allow.
        if (list.empty()) return nullptr;
        return list[static_cast<size_t>(randInt(0, static_cast<int>(list.size()) - 1))];
    }

    // Weights are relative and need not add up to 1. With 0.75, 0.15, 0.06, 0.02 and 0.3 the sum
    // is 1.28, so the first is taken about 59 times in 100.
    struct Option {
        double weight;
        std::function<void()> act;
    };
    // Draws a number below the sum of the weights and walks the list, subtracting as it goes. With
    // weights 8, 0.4 and 3 and a draw of 8.2, the first leaves 0.2, which is under 0.4, so the
    // second acts. The action runs before this returns.
    void choose(const std::vector<Option>& options) {
        double total = 0;
        for (const Option& o : options)
            total += o.weight;
        // An empty list, or one without weight, makes no move at all.
        if (total <= 0) return;
        double r = rand01() * total;
        for (const Option& o : options) {
            if (o.weight <= 0) continue;
            if (r < o.weight) {
                o.act();
                return;
            }
            r -= o.weight;
        }
        // Reached when rounding in the subtractions leaves a remainder at or above the last
        // weight; the last entry then stands in.
        options.back().act();
    }

    // ---- the run ----
    BotReport run() {
        report.seed = options.seed;
        if (!model.error().empty()) {
            fail("the content pack cannot be read: " + model.error());
            return report;
        }
        ht::sim::SimOptions simOptions;
        simOptions.contentDir = options.contentDir;
        simOptions.clock = options.clock;
        simOptions.seed = options.seed;
        sim = std::make_unique<Simulator>(simOptions, out, err);
        // A driver process that ended early (a refused line, a failed start) must not end this one
        // when its script is written to it: the write fails instead.
        struct IgnorePipe {
            void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
            ~IgnorePipe() { std::signal(SIGPIPE, before); }
        } ignorePipe;
        logSink = ht::Log::addSink([this](const std::string&, const std::string& line) { onLog(line); });

        trace.push_back("# The play bot's moves, seed " + std::to_string(options.seed) + ". Replay with:");
        trace.push_back("#   honeytale-sim --seed " + std::to_string(options.seed) + " --clock " +
                        std::to_string(options.clock) +
                        (options.contentDir.empty() ? "" : " --content " + options.contentDir) +
                        " THIS-FILE");

        while (static_cast<double>(report.frames) / 60 < options.playedSeconds &&
               (options.maxSteps == 0 || report.steps < options.maxSteps)) {
            ++report.steps;
            trace.push_back("# step " + std::to_string(report.steps));
            const bool realKill = wantRealKill();
            if (realKill) beginRealKill();
            const auto started = std::chrono::steady_clock::now();
            step();
            const double stepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (options.afterStep) options.afterStep(report.steps);
            checkInvariants();
            if (realKill) finishRealKill(stepSeconds);
            if (wantSecondProcess()) secondProcess();
            if (options.stopAtFirstFailure && report.invariantFailures > 0) break;
            if (options.stopAtPreferredEnding && report.endings.count(options.preferredEnding) != 0) break;
            // Nothing here prints; the call record is emptied every step (drainCalls) and the
            // driver's copy of the engine log grows by a few lines a minute of play.
            if (report.steps % 64 == 0) {
                out.str("");
                err.str("");
            }
        }
        finish();
        ht::Log::removeSink(logSink);
        sim.reset();
        return report;
    }

    void finish() {
        report.simulatedSeconds = simulatedSeconds();
        report.playedSeconds = static_cast<double>(report.frames) / 60;
        ht::UserDefault* store = ht::UserDefault::getInstance();
        report.chaptersCleared = 0;
        for (int c = 0; c < model.chapterCount(); ++c)
            report.chaptersCleared += store->getBoolForKey(storeKey(kKeySceneClear, c).c_str()) ? 1 : 0;
        report.picturesUnlocked = 0;
        for (int p = 1; p <= kPictureCount; ++p)
            report.picturesUnlocked += store->getBoolForKey(storeKey(kKeyPictureFlag, p).c_str()) ? 1 : 0;
        if ((report.invariantFailures > 0 || options.keepTrace) && !options.traceDir.empty()) {
            const std::string path = options.traceDir + "/playbot-" + std::to_string(options.seed) + ".sim";
            std::ofstream file(path);
            for (const std::string& line : trace)
                file << line << '\n';
            // What the store held at the end, for a replay to be held against.
            for (const ht::StoreEntry& e : store->entries())
                file << "# store: " << e.line() << '\n';
            if (file) report.tracePath = path;
        }
    }

    // Runs in the middle of a driver command, so it merely notes what it sees. checkInvariants
    // turns the store lines into failures once the step is over.
    void onLog(const std::string& line) {
        // checkScene reads a count of 0 or 1 as the first scene of a launch and a higher count as
        // a scene reached through play.
        if (line.find("Scene CREATE") != std::string::npos) ++scenesCreated;
        // The store reports every failed open, write or integrity check.
        if (line.compare(0, 6, "store:") == 0) storeProblems.push_back(line);
    }

    void launch() {
        ++report.launches;
        scenesCreated = 0;
        titleBaselines.clear();
        lastTitle = nullptr;
        tweetPosted = false;
        moviePending.clear();
        movieStarted = false;
        oracle.processEnded();
        const bool fresh = !oracle.expected().exists;
        const int64_t now = sim->now();
        command("launch");
        listenForItems();
        // The first launch sets a new game up; a later one brings timers a clock set back left far
        // ahead within reach.
        if (fresh && ht::UserDefault::getInstance()->getBoolForKey(kKeySaveInit))
            oracle.newGame(now);
        else if (!fresh)
            oracle.clockChecked(now);
    }

    void kill() {
        ++report.kills;
        move("kill");
        // Everything written before the kill must be read back by the next process.
        std::vector<std::string> before;
        for (const ht::StoreEntry& e : ht::UserDefault::getInstance()->entries())
            before.push_back(e.line());
        command("kill");
        oracle.processEnded();
        std::vector<std::string> after;
        for (const ht::StoreEntry& e : ht::UserDefault::getInstance()->entries())
            after.push_back(e.line());
        if (before != after) {
            size_t i = 0;
            while (i < before.size() && i < after.size() && before[i] == after[i])
                ++i;
            fail("the store read back after a kill differs from the store before it: " +
                 (i < before.size() ? "\"" + before[i] + "\"" : std::string("(end)")) + " became " +
                 (i < after.size() ? "\"" + after[i] + "\"" : std::string("(end)")));
        }
    }

    void step() {
        drainCalls();
        const Simulator::AppState state = sim->state();
        if (state == Simulator::AppState::NOT_RUNNING || state == Simulator::AppState::ENDED) {
            if (chance(0.3)) sleepFor(rand01() * 600);
            launch();
            frames(randInt(1, 30));
            return;
        }
        if (state == Simulator::AppState::BACKGROUND) {
            // Only reached when a step left the app there (it normally comes back in the same step).
            foreground();
            return;
        }
        // Disruptions at random moments.
        const double roll = rand01();
        double edge = options.killChance;
        if (roll < edge) {
            kill();
            if (chance(0.5)) sleepFor(rand01() * options.maxSleepSeconds);
            return; // the next step launches
        }
        edge += options.backgroundChance;
        if (roll < edge) {
            backgroundTrip();
            return;
        }
        edge += options.sleepChance;
        if (roll < edge) {
            move("doze");
            sleepFor(rand01() * options.maxSleepSeconds);
            frames(1);
            return;
        }
        edge += 0.001;
        if (roll < edge) {
            move("home key");
            command("host home-key");
            frames(randInt(1, 60));
            return;
        }
        if (options.realWorld) {
            edge += 0.001;
            if (roll < edge) {
                clockMove();
                frames(randInt(1, 60));
                return;
            }
            edge += 0.002;
            if (roll < edge) {
                unaskedHostAnswer();
                return;
            }
        }
        edge += 0.002;
        if (roll < edge) {
            // A share report nobody asked for.
            move("unasked share report");
            shareReport();
            frames(randInt(1, 30));
            return;
        }
        edge += 0.0003;
        if (roll < edge) {
            // The host ends the activity: the next launch is a new process too.
            move("app finished");
            command("host app-finished");
            frames(2);
            return;
        }
        if (hostMove()) return;
        ht::Director* director = ht::Director::getInstance();
        if (director->isInTransition() || director->getNextScene() != nullptr) {
            waitSeconds(0.2, 1.0);
            return;
        }
        sceneMove();
    }

    void backgroundTrip() {
        ++report.backgrounds;
        move("background");
        if (chance(0.3)) command("host home-key");
        command("background");
        if (options.realWorld && chance(0.2))
            clockMove();
        else if (chance(0.6))
            sleepFor(rand01() * options.maxSleepSeconds);
        else
            frames(randInt(1, 600));
        if (chance(0.15)) {
            // The system ends a process it had put away.
            kill();
            return;
        }
        foreground();
        frames(randInt(1, 30));
    }

    void foreground() {
        const int64_t now = sim->now();
        command("foreground");
        oracle.clockChecked(now);
    }

    /// The phone's clock changed by hand or by a lost network time: back an hour or a day,
    /// forward days or years, to 0, or to just before 2038-01-19 03:14:07 (32-bit seconds' end).
    void clockMove() {
        const int64_t now = sim->now();
        int64_t to = now;
        switch (randInt(0, 5)) {
        case 0: to = now - 3600; break;
        case 1: to = now - 86400; break;
        case 2: to = now + 86400 * randInt(2, 9); break;
        case 3: to = now + 86400LL * 365 * randInt(1, 30); break;
        case 4: to = 0; break;
        default: to = 2147483647LL - randInt(0, 900); break;
        }
        move("clock set");
        to = std::max<int64_t>(to, 0);
        command("clock " + std::to_string(to));
        oracle.clockMoved(to);
        sleptSinceFrame = true;
    }

    /// A video's end nobody asked for (or one asked by a process that has since died).
    void unaskedHostAnswer() {
        move("unasked video end");
        const int64_t now = sim->now();
        command("host movie-end app " + std::to_string(randInt(0, 3)));
        oracle.videoEnded(now, true);
        frames(randInt(1, 30));
    }

    // [SECTION] REAL PROCESSES -------------------------------------------------------------
    // A real kill replays the run so far in a honeytale-sim process and kills it with SIGKILL
    // part-way through this step's moves; the store it leaves must be the one before the step or
    // one of the step's own commits (the states this process's store passed through at each
    // commit, the last of which the model has checked), never a mix, never less. A second game
    // process started on this process's save must say that the save is open elsewhere and write
    // nothing.

    std::mt19937_64 processRng{options.seed * 0x2545F4914F6CDD1Dull + 3};
    size_t realKillFrom = 0;             // the trace line where the step begins
    Progress realKillBefore;             // the store before the step
    std::vector<Progress> realKillCommits; // the store after each of the step's commits

    double processChance() { return std::uniform_real_distribution<double>(0, 1)(processRng); }

    std::string simPath() const {
        if (!options.simPath.empty()) return options.simPath;
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return "";
        std::string dir(self, static_cast<size_t>(n));
        dir = dir.substr(0, dir.rfind('/'));
        return dir + "/../apps/honeytale-sim";
    }

    bool wantRealKill() {
        if (options.realKillChance <= 0 || report.realKills >= options.maxRealKills) return false;
        if (processChance() >= options.realKillChance) return false;
        return sim->state() == Simulator::AppState::RUNNING && oracle.expected().exists &&
               ::access(simPath().c_str(), X_OK) == 0;
    }

    void beginRealKill() {
        realKillFrom = trace.size();
        realKillBefore = readProgress();
        realKillCommits.clear();
        ht::UserDefault::getInstance()->setCommitListener([this] { realKillCommits.push_back(readProgress()); });
    }

    /// The driver's own options for a process replaying this run on the store `save`.
    std::vector<std::string> simArguments(const std::string& save, int64_t clock, uint64_t seed) const {
        std::vector<std::string> args{simPath(), "--seed", std::to_string(seed), "--clock", std::to_string(clock)};
        if (!options.contentDir.empty()) {
            args.push_back("--content");
            args.push_back(options.contentDir);
        }
        args.push_back("--save");
        args.push_back(save);
        args.push_back("-");
        return args;
    }

    /// Starts a driver process reading its script from a pipe; its output comes through another.
    static pid_t spawn(const std::vector<std::string>& args, int& in, int& out) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0) return -1;
        if (::pipe(fromChild) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return -1;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, 2);
            for (int fd = 3; fd < 256; ++fd)
                ::close(fd);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
        return pid;
    }

    static void writeAll(int fd, const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    /// Reads until `marker` has been seen or the output ends; what was read.
    static std::string readUntil(int fd, const std::string& marker) {
        std::string got;
        char buffer[4096];
        while (marker.empty() || got.find(marker) == std::string::npos) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

    /// Every key of a store file, read by a driver process that does not launch the game.
    Progress readStoreFile(const std::string& save) {
        int in = -1, out = -1;
        const pid_t pid = spawn(simArguments(save, options.clock, options.seed), in, out);
        if (pid < 0) return Progress();
        writeAll(in, "save\n");
        ::close(in);
        const std::string text = readUntil(out, "");
        ::close(out);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::map<std::string, std::string> values;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string key, type, value;
            if (words >> key >> type >> value) values[key] = value;
        }
        auto integer = [&values](const std::string& key) -> int64_t {
            auto it = values.find(key);
            return it == values.end() ? 0 : std::atoll(it->second.c_str());
        };
        auto boolean = [&values](const std::string& key) {
            auto it = values.find(key);
            return it != values.end() && it->second == "true";
        };
        return progressFrom(integer, boolean);
    }

    void finishRealKill(double stepSeconds) {
        ht::UserDefault::getInstance()->setCommitListener(nullptr);
        // Only a step that wrote something is worth cutting short.
        if (realKillCommits.empty()) return;
        std::string script;
        std::vector<std::string> stepLines;
        for (size_t i = 0; i < trace.size(); ++i) {
            const std::string& line = trace[i];
            if (line.empty() || line[0] == '#') continue;
            // A step that ends or starts a process is not one to cut short here.
            if (i >= realKillFrom && (line == "kill" || line == "launch" || line.compare(0, 9, "host app-") == 0))
                return;
            if (i < realKillFrom)
                script += line + "\n";
            else
                stepLines.push_back(line + "\n");
        }
        std::string base = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp");
        std::string pattern = base + "/playbot-kill-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr) return;
        const std::string folder = name.data();
        const std::string save = folder + "/save.sqlite";
        int in = -1, out = -1;
        const pid_t pid = spawn(simArguments(save, options.clock, options.seed), in, out);
        if (pid < 0) return;
        ++report.realKills;
        move("real kill");
        // The run so far and a marker; then this step's moves one at a time (the driver waits for
        // each line), and the kill a moment after one of them, while it may still be running.
        std::thread writer([in, text = script + "echo READY-FOR-THE-KILL\n"] { writeAll(in, text); });
        readUntil(out, "READY-FOR-THE-KILL");
        writer.join();
        const size_t last = static_cast<size_t>(processChance() * static_cast<double>(stepLines.size()));
        for (size_t i = 0; i <= last && i < stepLines.size(); ++i)
            writeAll(in, stepLines[i]);
        const double delay = processChance() * std::min(stepSeconds, 0.0005);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(out);
        ::close(in);
        const Progress left = readStoreFile(save);
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"})
            ::unlink((save + suffix).c_str());
        ::rmdir(folder.c_str());

        // The store before the step and after it (checked against the model), and between the two
        // only the story's row-by-row saves (the row index, the furthest row and the pictures a
        // row unlocks): everything else a step writes is one commit, found whole or not at all.
        const std::vector<bool> none;
        std::vector<Progress> allowed{realKillBefore};
        auto rowsOnly = [&none](Progress a, const Progress& b) {
            a.index = b.index;
            a.furthest = b.furthest;
            a.pictures = b.pictures;
            return firstDifference(a, b, none).empty();
        };
        for (size_t k = 0; k + 1 < realKillCommits.size(); ++k)
            if (rowsOnly(realKillCommits[k], realKillBefore) || rowsOnly(realKillCommits[k], realKillCommits.back()))
                allowed.push_back(realKillCommits[k]);
        allowed.push_back(realKillCommits.back());
        for (size_t k = 0; k < allowed.size(); ++k) {
            if (!firstDifference(allowed[k], left, none).empty()) continue;
            // Where the kill landed: before the step's first commit, between two, or after the last.
            ++report.realKillLanding[k == 0 ? 0 : (k + 1 < allowed.size() ? 1 : 2)];
            return;
        }
        check(false, [&] {
            return "a process killed part-way through this step left a store the run never committed: " +
                   firstDifference(allowed.back(), left, none) + " (against the step's last commit; " +
                   std::to_string(allowed.size()) + " states allowed)";
        });
    }

    bool wantSecondProcess() {
        if (options.secondProcessChance <= 0 || processChance() >= options.secondProcessChance) return false;
        return sim->state() == Simulator::AppState::RUNNING && oracle.expected().exists &&
               ::access(simPath().c_str(), X_OK) == 0;
    }

    /// A second game on this save while this one plays: it must read the save, say that it is
    /// open elsewhere and write nothing (this process's kill then reads the file back as it was).
    void secondProcess() {
        int in = -1, out = -1;
        const pid_t pid = spawn(simArguments(sim->storePath(), sim->now(), options.seed + 1000), in, out);
        if (pid < 0) return;
        ++report.secondProcesses;
        move("second process");
        trace.push_back("# (a second honeytale-sim on this save played: launch, taps; it must write nothing)");
        std::string script = "launch\n";
        for (int i = 0; i < 12; ++i)
            script += "wait 1\ntap " + std::to_string(randInt(40, 600)) + " " + std::to_string(randInt(100, 1000)) + "\n";
        script += "log\n";
        writeAll(in, script);
        ::close(in);
        const std::string output = readUntil(out, "");
        ::close(out);
        int status = 0;
        ::waitpid(pid, &status, 0);
        check(output.find("open in another Honeytale process") != std::string::npos, [&] {
            return std::string("a second game process on the save did not say that it is open elsewhere");
        });
        // The file must be what this process has: a kill reads it back and compares.
        kill();
    }

    // [SECTION] HOST -----------------------------------------------------------------------

    void drainCalls() {
        for (const std::string& call : ht::CallLog::drain()) {
            if (call.find("launchTwitter") != std::string::npos) {
                tweetPosted = true;
                oracle.shareStarted();
            }
            const size_t at = call.find("showMovie");
            if (at != std::string::npos) {
                // java org/lumox/cpp/AdfModuleManager showMovie (Ljava/lang/String;)V "ID"
                const size_t q1 = call.find('"', at);
                const size_t q2 = q1 == std::string::npos ? q1 : call.find('"', q1 + 1);
                moviePending = q2 == std::string::npos ? "app" : call.substr(q1 + 1, q2 - q1 - 1);
                movieStarted = false;
                oracle.videoShown();
            }
        }
    }

    /// The host reports a share as sent ("social-finished"); only the home scene hears it.
    void shareReport() {
        const int64_t now = sim->now();
        const bool home = dynamic_cast<GameScene*>(sceneLayer()) != nullptr;
        command("host social-finished");
        if (home) oracle.shareFinished(now);
    }

    /// Answers what the host shows over the game; true when a move was made. While the host has
    /// something on screen the game cannot be touched, so the bot answers or waits.
    bool hostMove() {
        const ht::DesktopHost::Dialog dialog = ht::DesktopHost::dialog();
        if (dialog.kind != ht::DesktopHost::Dialog::Kind::NONE) {
            if (chance(0.4)) {
                waitSeconds(0.2, 2);
                return true;
            }
            if (dialog.kind == ht::DesktopHost::Dialog::Kind::REVIEW && chance(0.85)) {
                move("review answer");
                command("host review-answer " + std::to_string(randInt(0, 2)));
            } else {
                move("dialog close");
                command("host dialog-close");
            }
            frames(randInt(1, 30));
            return true;
        }
        const ht::DesktopHost::Interstitial inter = ht::DesktopHost::interstitial();
        if (!inter.network.empty()) {
            if (chance(0.3)) {
                waitSeconds(0.5, 3);
                return true;
            }
            move("interstitial close");
            command(inter.network == "zucks" ? "host inter-finished" : "host inter-close");
            frames(randInt(1, 30));
            return true;
        }
        if (!moviePending.empty()) {
            if (!movieStarted) {
                command("host movie-start " + moviePending);
                movieStarted = true;
                waitSeconds(1, 30); // the video plays
                return true;
            }
            move("video");
            const int64_t now = sim->now();
            const std::string end = "host movie-end " + moviePending + " " + std::to_string(randInt(0, 3));
            command(end);
            oracle.videoEnded(now, true);
            if (options.realWorld && chance(0.2)) {
                // The network reports the same end twice, a little later.
                move("video end again");
                frames(randInt(1, 120));
                const int64_t later = sim->now();
                command(end);
                oracle.videoEnded(later, true);
            }
            moviePending.clear();
            movieStarted = false;
            frames(randInt(1, 30));
            return true;
        }
        return false;
    }

    // [SECTION] SCENES ---------------------------------------------------------------------

    ht::Node* sceneLayer() const {
        // Takes the scene's first child as the layer that tells which scene it is. Null, for no
        // scene or an empty one, passes through the dynamic casts of the callers as no match.
        ht::Scene* scene = sim->scene();
        if (scene == nullptr || scene->getChildren().empty()) return nullptr;
        return scene->getChildren()[0];
    }

    // Picks the policy by the type of the layer. An unknown or missing layer just waits, which
    // still adds frames, so the run moves on.
    void sceneMove() {
        ht::Node* layer = sceneLayer();
        if (auto* top = dynamic_cast<TopScene*>(layer)) return titleMove(top);
        if (auto* home = dynamic_cast<GameScene*>(layer)) return homeMove(home);
        if (auto* map = dynamic_cast<MapScene*>(layer)) return mapMove(map);
        if (auto* book = dynamic_cast<ResultScene*>(layer)) return pictureBookMove(book);
        waitSeconds(0.2, 1);
    }

    // ---- title ----
    void titleMove(TopScene* top) {
        ht::Node* menu = top->getChildByTag(TopScene::kTagButtonLayer);
        if (menu == nullptr) {
            // The splash or the tap-to-start picture: a tap anywhere, sometimes after a while.
            if (chance(0.5)) return waitSeconds(0.3, 3);
            move("tap to start");
            tapAt(ht::Vec2(static_cast<float>(randInt(20, 620)), static_cast<float>(randInt(20, 1100))));
            return;
        }
        if (ht::Node* popup = top->getChildByTag(TopScene::kTagPopup)) {
            ht::Node* close = findTag(popup, TopScene::kTagPopupClose);
            if (usable(close) && chance(0.7)) return tap(close, "title pop-up close");
            return waitSeconds(0.3, 2);
        }
        ht::Node* start = menu->getChildByTag(TopScene::kTagStartButton);
        ht::Node* map = menu->getChildByTag(TopScene::kTagMapButton);
        ht::Node* illust = menu->getChildByTag(TopScene::kTagIllustButton);
        ht::Node* comp = menu->getChildByTag(TopScene::kTagCompButton);
        const bool endingShown = last.endingFirst != 0;
        std::vector<Option> options;
        if (usable(start))
            options.push_back({endingShown ? 0.05 : 0.75, [this, start] {
                                   tap(start, "title start");
                                   if (dynamic_cast<GameScene*>(sceneLayer()) != nullptr) oracle.startTapped(playFrames);
                               }});
        if (usable(map))
            options.push_back({endingShown ? 0.9 : 0.15, [this, map] {
                                   // After an ending the story goes on from the map; otherwise a
                                   // visit replays a chapter now and then.
                                   wantChapter = last.endingFirst != 0 || chance(0.4) ? replayTarget() : -1;
                                   mapMoves = 0;
                                   tap(map, "title map");
                               }});
        if (usable(illust)) options.push_back({0.06, [this, illust] { tap(illust, "title picture book"); }});
        if (usable(comp)) options.push_back({0.02, [this, comp] { tap(comp, "title completion"); }});
        // Lingering lets the title settle, which is when the leak check looks.
        options.push_back({0.3, [this] { waitSeconds(2, 6); }});
        choose(options);
        waitSeconds(0.1, 1);
    }

    // The endings to steer for. A preferred ending not yet reached is the only one returned.
    // Otherwise it is those of 1 to 4 that the pack has a chapter for and this run has not seen,
    // which may be none.
    std::set<int> unseenEndings() const {
        if (options.preferredEnding != 0 && report.endings.count(options.preferredEnding) == 0)
            return {options.preferredEnding};
        std::set<int> unseen;
        for (int e = 1; e <= 4; ++e)
            if (report.endings.count(e) == 0 && model.endingChapter(e) >= 0) unseen.insert(e);
        return unseen;
    }

    /// A reached chapter worth replaying: a choice with a way not yet taken, a chapter reached
    /// and not cleared, else any reached chapter.
    int replayTarget() {
        std::vector<std::pair<double, int>> weighted;
        for (int c = 0; c < model.chapterCount(); ++c) {
            // Skips chapters not reached, and any chapter beyond the vector, which is still empty
            // before the first valid snapshot. cleared needs no test of its own, being filled in
            // step with started.
            if (c >= static_cast<int>(last.started.size()) || !last.started[static_cast<size_t>(c)]) continue;
            const ChapterFacts& facts = model.chapter(c);
            // The score starts at 1, so a reached chapter always has some chance. A cleared choice
            // with one way untried and an unseen ending two chapters off scores 1 + 6 + 24 / 3 =
            // 15, against 1 for a cleared chapter with nothing left to find.
            double w = 1;
            if (facts.isChoice()) {
                for (int target : facts.next)
                    if (target >= 0 && target < static_cast<int>(last.started.size()) &&
                        !last.started[static_cast<size_t>(target)])
                        w += 6;
            }
            // An uncleared chapter earns a bonus, so stories broken off halfway get finished as
            // well.
            if (!last.cleared[static_cast<size_t>(c)]) w += 3;
            // Close to an ending not yet seen.
            const int d = model.distanceToEnding(c, unseenEndings());
            // A negative distance means that no wanted ending can be reached from here and adds
            // nothing. Otherwise the bonus falls from 24 at distance 0 to 12 at 1 and 8 at 2.
            if (d >= 0) w += 24.0 / (1 + d);
            weighted.push_back({w, c});
        }
        // Nothing has been reached yet, so the first chapter is the only sensible goal.
        if (weighted.empty()) return 0;
        double total = 0;
        for (const auto& [w, c] : weighted)
            total += w;
        double r = rand01() * total;
        for (const auto& [w, c] : weighted) {
            if (r < w) return c;
            r -= w;
        }
        // As in choose(), this covers a draw that rounding has carried past the last weight.
        return weighted.back().second;
    }

    // ---- home ----
    void homeMove(GameScene* home) {
        report.chaptersPlayed.insert(last.chapter);
        auto* player = dynamic_cast<SinarioLayer*>(home->getChildByTag(GameScene::kTagSinario));
        if (player != nullptr) {
            if (auto* ending = findFirst<EndingLayer>(player)) return endingMove(ending);
        }
        if (auto* tweet = findFirst<TweetLayer>(home)) return tweetMove(tweet);
        if (auto* movie = findFirst<MoviePopLayer>(home)) return movieMove(movie);
        if (player != nullptr && scenarioMove(player)) return;
        if (loadingShown(home)) {
            // The loading screen swallows every touch until it has faded.
            if (chance(0.1)) {
                move("tap the loading screen");
                tapAt(ht::Vec2(static_cast<float>(randInt(10, 630)), static_cast<float>(randInt(10, 1120))));
            }
            return waitSeconds(0.5, 2);
        }

        std::vector<Option> options;
        if (ht::Node* items = home->getChildByTag(GameScene::kTagItems)) {
            std::vector<ItemSprite*> ready;
            for (ht::Node* child : items->getChildren()) {
                auto* item = dynamic_cast<ItemSprite*>(child);
                if (item == nullptr || !item->isVisible()) continue;
                if (item->getStatus() != ItemSprite::kStatusRest &&
                    item->getStatus() != ItemSprite::kStatusHop)
                    continue;
                if (onScreen(centreOf(item))) ready.push_back(item);
            }
            if (!ready.empty())
                options.push_back({8, [this, ready, items]() mutable { tapItem(items, pick(ready)); }});
            ht::Node* buttons = home->getChildByTag(GameScene::kTagButtons);
            auto button = [buttons](int tag) {
                ht::Node* b = childTag(buttons, tag);
                return usable(b) ? b : nullptr;
            };
            if (ht::Node* b = button(4))
                options.push_back({ready.empty() ? 4.0 : 0.3, [this, b] {
                                       tap(b, "recovery");
                                       check(recoveryPressed || oracle.showing().kind != Showing::NOTHING, [] {
                                           return std::string("a tap on the item-recovery button, enabled, was not taken");
                                       });
                                       waitSeconds(0.5, 2);
                                   }});
            if (ht::Node* b = button(2))
                options.push_back({0.4, [this, b] {
                                       tweetPosted = false;
                                       tap(b, "tweet button");
                                       waitSeconds(0.3, 1);
                                   }});
            if (ht::Node* b = button(3))
                options.push_back({0.4, [this, b] {
                                       tap(b, "video button");
                                       waitSeconds(0.3, 1);
                                   }});
            if (ht::Node* b = button(1))
                options.push_back({0.08, [this, b] {
                                       tap(b, "home to title");
                                       waitSeconds(0.5, 2);
                                   }});
            if (ht::Node* b = button(5)) options.push_back({0.01, [this, b] { tap(b, "more apps"); }});
            // A stray touch on the meadow.
            options.push_back({0.1, [this] {
                                   move("stray tap");
                                   tapAt(ht::Vec2(static_cast<float>(randInt(10, 630)),
                                                  static_cast<float>(randInt(300, 900))));
                               }});
            options.push_back({ready.empty() ? 3.0 : 0.3, [this] {
                                   move("wait for items");
                                   waitSeconds(1, 8);
                               }});
        }
        if (options.empty()) return waitSeconds(0.3, 2); // the home scene has been freed (an ending)
        choose(options);
    }

    /// The chapter change's loading screen: a plain layer over the home scene holding a veil.
    static bool loadingShown(GameScene* home) {
        for (ht::Node* child : home->getChildren()) {
            if (child->getTag() != -1 || dynamic_cast<MoviePopLayer*>(child) != nullptr) continue;
            if (!child->getChildren().empty() && dynamic_cast<ModalLayer*>(child->getChildren()[0]) != nullptr)
                return true;
        }
        return false;
    }

    /// A tap on an item: the model learns which slot's item the game took (the one the tap
    /// reached, the front one where items overlap), never what taking it gives.
    void tapItem(ht::Node* items, ItemSprite* item) {
        std::vector<std::pair<ItemSprite*, int>> before;
        bool covered = false;
        const ht::Vec2 p = centreOf(item);
        for (ht::Node* child : items->getChildren()) {
            auto* other = dynamic_cast<ItemSprite*>(child);
            if (other == nullptr) continue;
            before.push_back({other, other->getStatus()});
            if (other != item && other->isVisible() &&
                other->getBoundingBox().containsPoint(other->getParent()->convertToNodeSpace(p)))
                covered = true;
        }
        const int slot = item->getCharaIndex();
        move("tap item");
        if (tapAt(centreOf(item)) < 0) {
            // Under a page, the loading screen or an ending nothing can be taken.
            check(covered || oracle.showing().kind != Showing::NOTHING, [&] {
                return "a tap on the item of slot " + std::to_string(slot) + ", on screen and ready, was not taken";
            });
        }
        waitSeconds(0.1, 0.8);
    }

    static std::string withoutBreaks(std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        return text;
    }

    /// The page on screen is the one the model has.
    void checkPageOnScreen(SinarioLayer* player, int buttonTag) {
        const Showing& showing = oracle.showing();
        if (showing.kind != Showing::PAGE) return;
        int holder = SinarioLayer::kTagPopup, labelTag = SinarioLayer::kTagPopupLabel;
        if (buttonTag == SinarioLayer::kTagBlackButton) {
            holder = SinarioLayer::kTagBlack;
            labelTag = SinarioLayer::kTagBlackLabel;
        } else if (buttonTag == SinarioLayer::kTagTextBoxButton) {
            holder = SinarioLayer::kTagTextBoxBg;
            labelTag = SinarioLayer::kTagTextBoxLabel;
        }
        auto* label = dynamic_cast<ht::Label*>(findTag(player->getChildByTag(holder), labelTag));
        const std::string shown = label != nullptr ? withoutBreaks(label->getString()) : "(no text)";
        const std::string expected = withoutBreaks(showing.stop.text);
        check(shown == expected, [&] {
            return "chapter " + std::to_string(oracle.expected().chapter) + " shows the page \"" + shown +
                   "\", the model has row " + std::to_string(showing.stop.row) + ", \"" + expected + "\"";
        });
    }

    /// The two options on screen are the script's, in its order.
    void checkChoiceOnScreen(ht::Node* option1, ht::Node* option2) {
        const Showing& showing = oracle.showing();
        if (showing.kind != Showing::CHOICE) return;
        const ChapterFacts& facts = model.chapter(oracle.expected().chapter);
        if (!facts.isChoice()) return;
        ht::Node* options[2] = {option1, option2};
        for (int k = 0; k < 2; ++k) {
            auto* button = dynamic_cast<ht::Button*>(options[k]);
            const std::string shown = button != nullptr ? withoutBreaks(button->getTitleText()) : "(none)";
            const std::string& expected = facts.titles[static_cast<size_t>(k)];
            check(shown == withoutBreaks(expected), [&] {
                return "option " + std::to_string(k + 1) + " of chapter " +
                       std::to_string(oracle.expected().chapter) + "'s choice reads \"" + shown +
                       "\", the script has \"" + expected + "\"";
            });
        }
    }

    /// The story's own buttons; true when a move was made.
    bool scenarioMove(SinarioLayer* player) {
        ht::Node* option1 = findTag(player, SinarioLayer::kTagSelectButton1);
        ht::Node* option2 = findTag(player, SinarioLayer::kTagSelectButton2);
        if (usable(option1) || usable(option2)) {
            const int chapter = last.chapter;
            const ChapterFacts& facts = model.chapter(chapter);
            int option = usable(option1) && usable(option2) ? randInt(1, 2) : (usable(option1) ? 1 : 2);
            // Mostly the way to the nearest ending not yet seen, so that the seeds between them
            // see every ending; else the way not yet taken.
            if (facts.isChoice() && usable(option1) && usable(option2) && chance(0.8)) {
                const std::set<int> unseen = unseenEndings();
                int best = -1;
                for (int k = 1; k <= 2; ++k) {
                    const int target = facts.next[static_cast<size_t>(k - 1)];
                    const int d = model.distanceToEnding(target, unseen);
                    if (d >= 0 && (best < 0 || d < best)) {
                        best = d;
                        option = k;
                    }
                }
                if (best < 0) {
                    for (int k = 1; k <= 2; ++k) {
                        const int target = facts.next[static_cast<size_t>(k - 1)];
                        if (target >= 0 && target < static_cast<int>(last.started.size()) &&
                            !last.started[static_cast<size_t>(target)])
                            option = k;
                    }
                }
            }
            if (chance(0.1)) {
                waitSeconds(0.3, 2);
                return true;
            }
            choiceChapter = chapter;
            choiceTarget = facts.isChoice() ? facts.next[static_cast<size_t>(option - 1)] : -1;
            choiceLaunch = report.launches;
            checkChoiceOnScreen(option1, option2);
            tap(option == 1 ? option1 : option2, "choice");
            oracle.optionTaken(option, playFrames, sim->now());
            waitSeconds(0.3, 2);
            return true;
        }
        for (int tag : {SinarioLayer::kTagBlackButton, SinarioLayer::kTagTextBoxButton,
                        SinarioLayer::kTagPopupButton}) {
            ht::Node* button = findTag(player, tag);
            if (!usable(button)) continue;
            if (chance(0.08)) {
                waitSeconds(0.5, 4); // reading slowly
                return true;
            }
            checkPageOnScreen(player, tag);
            tap(button, "advance");
            oracle.pageAdvanced(playFrames);
            waitSeconds(0.2, 1.5);
            return true;
        }
        // The dimmer is on: a page is being built, typed or an illustration slides by.
        auto* modal = dynamic_cast<ModalLayer*>(player->getChildByTag(SinarioLayer::kTagModal));
        auto* black = dynamic_cast<ModalLayer*>(player->getChildByTag(SinarioLayer::kTagBlack));
        if ((modal != nullptr && modal->isVisible()) || (black != nullptr && black->isVisible())) {
            if (chance(0.1)) {
                move("tap through the dimmer");
                tapAt(ht::Vec2(static_cast<float>(randInt(10, 630)), static_cast<float>(randInt(10, 1120))));
            } else {
                waitSeconds(0.3, 1.5);
            }
            return true;
        }
        return false;
    }

    void endingMove(EndingLayer* ending) {
        if (endingChapter < 0) endingChapter = last.chapter;
        if (auto* picture = dynamic_cast<BackgroundLayer*>(ending->getChildByTag(EndingLayer::kTagPicture))) {
            const std::string& name = picture->getBgName();
            if (name.size() == 4 && name.compare(0, 3, "end") == 0) report.endings.insert(name[3] - '0');
            // The ending the script names.
            if (oracle.showing().kind == Showing::ENDING) {
                const std::string expected = "end" + std::to_string(oracle.showing().stop.target);
                check(name == expected, [&] {
                    return "chapter " + std::to_string(oracle.expected().chapter) + " ends in \"" + name +
                           "\", its script in \"" + expected + "\"";
                });
            }
        }
        ht::Node* button = findTag(ending, EndingLayer::kTagButton);
        if (usable(button) && chance(0.7)) {
            tap(button, "ending return");
            oracle.endingReturned(playFrames);
            return waitSeconds(0.5, 2.5);
        }
        waitSeconds(0.5, 3);
    }

    void tweetMove(TweetLayer* tweet) {
        if (tweetPosted && chance(0.6)) {
            move("tweet");
            shareReport();
            // The host now and then reports a share twice.
            if (chance(0.3)) {
                move("tweet report again");
                shareReport();
            }
            tweetPosted = false;
            return waitSeconds(0.3, 1);
        }
        std::vector<ht::Button*> post = buttonsBelow(tweet, "icon_twitter.png");
        std::vector<ht::Button*> close = buttonsBelow(tweet, "close_button.png");
        std::vector<Option> options;
        if (!post.empty()) options.push_back({0.7, [this, &post] { tap(post[0], "tweet post"); }});
        if (!close.empty()) options.push_back({0.2, [this, &close] { tap(close[0], "tweet close"); }});
        options.push_back({0.1, [this] { waitSeconds(0.2, 1); }});
        choose(options);
        waitSeconds(0.2, 1);
    }

    // Only taps the pop-up. If the game then asks for a video, drainCalls notes it at the next
    // step and hostMove plays it.
    void movieMove(MoviePopLayer* movie) {
        std::vector<ht::Button*> watch = buttonsBelow(movie, "btn_movie.png");
        std::vector<ht::Button*> close = buttonsBelow(movie, "close_button.png");
        std::vector<Option> options;
        if (!watch.empty()) options.push_back({0.75, [this, &watch] { tap(watch[0], "video watch"); }});
        if (!close.empty()) options.push_back({0.2, [this, &close] { tap(close[0], "video close"); }});
        options.push_back({0.1, [this] { waitSeconds(0.2, 1); }});
        choose(options);
        waitSeconds(0.2, 1);
    }

    // ---- story map ----
    void mapMove(MapScene* scene) {
        ++mapMoves;
        auto* map = findFirst<MapLayer>(scene);
        if (map == nullptr) return waitSeconds(0.2, 1);
        // The stage selection sits inside the map layer and covers it, so it is dealt with before
        // any plate.
        if (auto* select = findFirst<MapSelectLayer>(map)) return stageSelectMove(map, select);

        std::vector<Option> options;
        std::vector<ht::Button*> plates;
        ht::Button* wanted = nullptr;
        // A plate's tag is the base plus its chapter, within a window of 256 tags, so base + 12
        // stands for chapter 12. Only plates that can be touched now are kept, which leaves out
        // those scrolled out of view.
        collect(map, [&](ht::Node* n) {
            auto* b = dynamic_cast<ht::Button*>(n);
            if (b == nullptr || b->getTag() < MapLayer::kTagPlateBase ||
                b->getTag() >= MapLayer::kTagPlateBase + 256)
                return;
            if (!usable(b)) return;
            plates.push_back(b);
            if (b->getTag() - MapLayer::kTagPlateBase == wantChapter) wanted = b;
        });
        // Goes for the wanted chapter most of the time. Otherwise the general list below decides,
        // so the path there varies.
        if (wanted != nullptr && chance(0.85)) {
            tap(wanted, "map plate");
            return waitSeconds(0.4, 1);
        }
        if (!plates.empty())
            options.push_back({wantChapter >= 0 ? 1.0 : 2.0, [this, &plates] {
                                   tap(pick(plates), "map plate");
                                   waitSeconds(0.4, 1);
                               }});
        if (auto* table = findFirst<ht::ScrollView>(map)) {
            if (usable(table) || table->isVisible()) {
                // The drag runs at mid-width between 30 and 70 percent of the view's height. A
                // view from y 200 with height 500 gives 350 and 550. Both ends must be on screen,
                // or the clamp in tapAt, which drag() does not use, would be missed.
                const ht::Rect r = table->getViewRect();
                const float x = r.origin.x + r.size.width / 2;
                const float y0 = r.origin.y + r.size.height * 0.3f;
                const float y1 = r.origin.y + r.size.height * 0.7f;
                if (onScreen(ht::Vec2(x, y0)) && onScreen(ht::Vec2(x, y1)))
                    options.push_back({1.0, [this, x, y0, y1] {
                                           if (chance(0.5))
                                               drag(ht::Vec2(x, y0), ht::Vec2(x, y1));
                                           else
                                               drag(ht::Vec2(x, y1), ht::Vec2(x, y0));
                                           waitSeconds(0.5, 2);
                                       }});
            }
        }
        // Two pictures serve as close buttons, so both kinds are gathered and one is picked at
        // random.
        std::vector<ht::Button*> closes = buttonsBelow(map, "close.png");
        std::vector<ht::Button*> closeTop = buttonsBelow(map, "close_button.png");
        closes.insert(closes.end(), closeTop.begin(), closeTop.end());
        // While a chapter is sought, closing weighs 0.02, so the search is seldom given up. After
        // 60 moves it rises to 0.5, so a chapter that cannot be found does not hold the bot in the
        // map.
        if (!closes.empty())
            options.push_back({wantChapter >= 0 && mapMoves < 60 ? 0.02 : 0.5, [this, &closes] {
                                   tap(pick(closes), "map close");
                                   waitSeconds(0.5, 1.5);
                               }});
        options.push_back({0.2, [this] { waitSeconds(0.2, 1); }});
        choose(options);
    }

    void stageSelectMove(MapLayer* map, MapSelectLayer* select) {
        (void)map;
        if (ht::Node* retry = select->getChildByTag(MapSelectLayer::kTagRetry)) {
            ht::Node* yes = findTag(retry, MapSelectLayer::kTagRetryYes);
            ht::Node* no = findTag(retry, MapSelectLayer::kTagRetryNo);
            ht::Node* close = findTag(retry, MapSelectLayer::kTagRetryClose);
            std::vector<Option> options;
            if (usable(yes))
                options.push_back({0.85, [this, yes, select] {
                                       replayChapter = select->getChapter();
                                       wantChapter = -1;
                                       tap(yes, "replay");
                                       if (dynamic_cast<GameScene*>(sceneLayer()) != nullptr)
                                           oracle.replayConfirmed(replayChapter, playFrames);
                                   }});
            if (usable(no)) options.push_back({0.1, [this, no] { tap(no, "replay no"); }});
            if (usable(close)) options.push_back({0.05, [this, close] { tap(close, "replay close"); }});
            options.push_back({0.05, [this] { waitSeconds(0.2, 1); }});
            choose(options);
            return waitSeconds(0.3, 1.5);
        }
        if (auto* book = findFirst<BookLayer>(select)) {
            ht::Node* button = findTag(book, BookLayer::kTagButton);
            if (usable(button) && chance(0.85)) {
                tap(button, "book page");
                return waitSeconds(0.3, 1.5);
            }
            return waitSeconds(0.3, 2);
        }
        const int shown = select->getChapter();
        ht::Node* panel = select->getChildByTag(MapSelectLayer::kTagPanel);
        ht::Node* left = childTag(panel, MapSelectLayer::kTagArrowLeft);
        ht::Node* right = childTag(panel, MapSelectLayer::kTagArrowRight);
        ht::Node* bookButton = childTag(panel, MapSelectLayer::kTagBook);
        ht::Node* replay = childTag(panel, MapSelectLayer::kTagReplay);
        ht::Node* link1 = childTag(panel, MapSelectLayer::kTagLink1);
        ht::Node* link2 = childTag(panel, MapSelectLayer::kTagLink2);
        std::vector<ht::Button*> closes = buttonsBelow(select, "close.png");
        std::vector<Option> options;
        const bool seeking = wantChapter >= 0 && mapMoves < 80;
        if (seeking && shown == wantChapter && usable(replay)) {
            tap(replay, "replay ask");
            return waitSeconds(0.3, 1);
        }
        if (usable(left))
            options.push_back(
                {seeking && wantChapter < shown ? 5.0 : 0.5, [this, left] { tap(left, "select arrow"); }});
        if (usable(right))
            options.push_back(
                {seeking && wantChapter > shown ? 5.0 : 0.5, [this, right] { tap(right, "select arrow"); }});
        if (usable(link1))
            options.push_back({seeking && select->getLinkTarget1() == wantChapter ? 6.0 : 0.2,
                               [this, link1] { tap(link1, "select link"); }});
        if (usable(link2))
            options.push_back({seeking && select->getLinkTarget2() == wantChapter ? 6.0 : 0.2,
                               [this, link2] { tap(link2, "select link"); }});
        if (usable(bookButton))
            options.push_back({0.3, [this, bookButton] { tap(bookButton, "book open"); }});
        if (usable(replay) && !seeking)
            options.push_back(
                {last.endingFirst != 0 ? 2.0 : 0.3, [this, replay] { tap(replay, "replay ask"); }});
        if (!closes.empty())
            options.push_back({seeking ? 0.05 : 0.3, [this, &closes] { tap(closes[0], "select close"); }});
        options.push_back({0.1, [this] { waitSeconds(0.2, 1); }});
        choose(options);
        waitSeconds(0.2, 1);
    }

    // ---- picture book ----
    void pictureBookMove(ResultScene* scene) {
        // The single picture covers the book, so it has to be closed before anything below can be
        // used.
        if (auto* viewer = findFirst<OnePictureLayer>(scene)) {
            ht::Node* close = findTag(viewer, OnePictureLayer::kTagClose);
            if (usable(close) && chance(0.6)) {
                tap(close, "picture close");
                return waitSeconds(0.3, 1);
            }
            return waitSeconds(0.3, 2);
        }
        auto* book = findFirst<ResultLayer>(scene);
        if (book == nullptr) return waitSeconds(0.2, 1);
        std::vector<ht::Button*> thumbs;
        // Thumbnails are tagged from base + 1 to base + 19, matching the picture numbers, so the
        // base itself is left out.
        collect(book, [&](ht::Node* n) {
            auto* b = dynamic_cast<ht::Button*>(n);
            if (b != nullptr && b->getTag() > ResultLayer::kTagThumbBase &&
                b->getTag() <= ResultLayer::kTagThumbBase + kPictureCount && usable(b))
                thumbs.push_back(b);
        });
        std::vector<Option> options;
        if (!thumbs.empty()) options.push_back({1.0, [this, &thumbs] { tap(pick(thumbs), "picture open"); }});
        if (auto* table = findFirst<ht::ScrollView>(book)) {
            const ht::Rect r = table->getViewRect();
            const float x = r.origin.x + r.size.width / 2;
            const float y0 = r.origin.y + r.size.height * 0.3f;
            const float y1 = r.origin.y + r.size.height * 0.7f;
            if (table->isVisible() && onScreen(ht::Vec2(x, y0)) && onScreen(ht::Vec2(x, y1)))
                options.push_back({0.5, [this, x, y0, y1] {
                                       if (chance(0.5))
                                           drag(ht::Vec2(x, y0), ht::Vec2(x, y1));
                                       else
                                           drag(ht::Vec2(x, y1), ht::Vec2(x, y0));
                                   }});
        }
        // Both kinds of close button are collected here, as in the story map.
        std::vector<ht::Button*> closes = buttonsBelow(book, "close.png");
        std::vector<ht::Button*> closeTop = buttonsBelow(book, "close_button.png");
        closes.insert(closes.end(), closeTop.begin(), closeTop.end());
        if (!closes.empty())
            options.push_back({0.4, [this, &closes] { tap(pick(closes), "picture book close"); }});
        options.push_back({0.1, [this] { waitSeconds(0.2, 1); }});
        choose(options);
        waitSeconds(0.3, 1.2);
    }

    // [SECTION] INVARIANTS -----------------------------------------------------------------

    void fail(const std::string& what) {
        // Counts each failure but keeps the text of the first 20, which are the ones nearest to
        // the cause. The time reads 0 when there is no simulator yet.
        ++report.invariantFailures;
        if (report.failures.size() < kMaxMessages) {
            char when[64];
            std::snprintf(when, sizeof when, "step %lld (t=%.0f s): ", static_cast<long long>(report.steps),
                          sim ? simulatedSeconds() : 0.0);
            report.failures.push_back(when + what);
        }
    }

    // The message is built by a callback that runs only on failure, so the many passing checks do
    // not pay for their texts. Failures reported through fail() directly are not counted as
    // checks.
    void check(bool ok, const std::function<std::string()>& what) {
        ++report.invariantChecks;
        if (!ok) fail(what());
    }

    // Reads the store rather than the game's objects, so the checks judge what a restarted process
    // would find.
    Snapshot readSnapshot() const {
        ht::UserDefault* store = ht::UserDefault::getInstance();
        Snapshot s;
        s.valid = store->getBoolForKey(kKeySaveInit);
        s.chapter = store->getIntegerForKey(kKeySceneNumber);
        s.index = store->getIntegerForKey(kKeySceneIndex);
        s.exp = store->getIntegerForKey(kKeyExp);
        s.nextStep = store->getIntegerForKey(kKeyNextScene);
        s.itemCount = store->getIntegerForKey(kKeyItemCount);
        s.endingFirst = store->getIntegerForKey(kKeyEndingFirst);
        const int n = model.chapterCount();
        for (int c = 0; c < n; ++c) {
            s.furthest.push_back(store->getIntegerForKey(storeKey(kKeySceneClearIndex, c).c_str()));
            s.started.push_back(store->getBoolForKey(storeKey(kKeySceneStart, c).c_str()));
            s.cleared.push_back(store->getBoolForKey(storeKey(kKeySceneClear, c).c_str()));
        }
        // A filler for index 0, so that picture p stands at position p.
        s.pictures.push_back(false);
        for (int p = 1; p <= kPictureCount; ++p)
            s.pictures.push_back(store->getBoolForKey(storeKey(kKeyPictureFlag, p).c_str()));
        return s;
    }

    void checkInvariants() {
        const Snapshot now = readSnapshot();
        if (!now.valid) {
            last = now;
            return; // no game set up yet
        }
        for (const std::string& line : storeProblems)
            fail("the store reported a problem: " + line);
        storeProblems.clear();
        checkProgress(now);
        if (last.valid) checkHistory(last, now);
        checkScene(now);
        checkLeaks();
        checkOracle();
        last = now;
    }

    /// Values that must hold in every saved state.
    void checkProgress(const Snapshot& s) {
        const int n = model.chapterCount();
        check(s.chapter >= 0 && s.chapter < n, [&] {
            return "the saved chapter " + std::to_string(s.chapter) + " is not a chapter of the pack";
        });
        const ChapterFacts& facts = model.chapter(s.chapter);
        // The index may equal the number of rows, which is the state after the last one: a script
        // of 40 rows allows 0 to 40.
        check(s.index >= 0 && s.index <= facts.rows, [&] {
            return "the saved row index " + std::to_string(s.index) + " of chapter " +
                   std::to_string(s.chapter) + " passes the script's end (" + std::to_string(facts.rows) +
                   " rows)";
        });
        check(s.exp >= 0 && s.exp <= facts.maxExp, [&] {
            return "the experience " + std::to_string(s.exp) + " of chapter " + std::to_string(s.chapter) +
                   " is outside 0 … " + std::to_string(facts.maxExp);
        });
        // The furthest row is checked for every chapter, not just the current one, with the same
        // upper bound as the row index.
        for (int c = 0; c < n; ++c) {
            const int furthest = s.furthest[static_cast<size_t>(c)];
            const int rows = model.chapter(c).rows;
            check(furthest >= 0 && furthest <= rows, [&] {
                return "the furthest row " + std::to_string(furthest) + " of chapter " + std::to_string(c) +
                       " passes the script's end (" + std::to_string(rows) + " rows)";
            });
        }
    }

    /// What may change between two steps, and how.
    void checkHistory(const Snapshot& a, const Snapshot& b) {
        const int n = model.chapterCount();
        for (int c = 0; c < n; ++c) {
            const size_t i = static_cast<size_t>(c);
            // Holds during a replay too: going through a chapter again may not lower how far it
            // was once read.
            check(b.furthest[i] >= a.furthest[i], [&] {
                return "the furthest row of chapter " + std::to_string(c) + " went back from " +
                       std::to_string(a.furthest[i]) + " to " + std::to_string(b.furthest[i]);
            });
            // Fails in one case only, a flag that was set before and is not now. The same form
            // serves the cleared flags and the pictures.
            check(!a.started[i] || b.started[i],
                  [&] { return "chapter " + std::to_string(c) + " is no longer marked as reached"; });
            check(!a.cleared[i] || b.cleared[i],
                  [&] { return "chapter " + std::to_string(c) + " is no longer marked as cleared"; });
        }
        for (int p = 1; p <= kPictureCount; ++p) {
            const size_t i = static_cast<size_t>(p);
            check(!a.pictures[i] || b.pictures[i],
                  [&] { return "picture " + std::to_string(p) + " is locked again"; });
        }
        check(b.itemCount >= a.itemCount, [&] {
            return "the count of collected items went back from " + std::to_string(a.itemCount) + " to " +
                   std::to_string(b.itemCount);
        });

        // Within one chapter the row and the experience may not fall, unless a confirmed replay is
        // still on its way, which starts both from 0.
        if (b.chapter == a.chapter && replayChapter < 0) {
            // A process stopped between a choice and the chapter change asks the choice again
            // when it is next launched: the row index goes back from the script's end to it.
            const ChapterFacts& facts = model.chapter(b.chapter);
            // Allows one exact step back. In a choice chapter of 50 rows the index may go from 50
            // to 48, provided the answer was given in this chapter and the app has been launched
            // since.
            const bool asksAgain = facts.isChoice() && a.index == facts.rows && b.index == facts.rows - 2 &&
                                   choiceChapter == b.chapter && report.launches > choiceLaunch;
            check(b.index >= a.index || asksAgain, [&] {
                return "the saved row index of chapter " + std::to_string(b.chapter) + " went back from " +
                       std::to_string(a.index) + " to " + std::to_string(b.index);
            });
            // The ending's reset restarts chapter 1 from nothing; chapter 1 itself may end so only
            // when it leads to an ending, which it does not in any pack the bot knows of.
            check(b.exp >= a.exp || b.index == 0, [&] {
                return "the experience of chapter " + std::to_string(b.chapter) + " went back from " +
                       std::to_string(a.exp) + " to " + std::to_string(b.exp);
            });
        }
        // A replay of the current chapter does not change its number, so it is recognised by the
        // pending replay together with row 0 and experience 0.
        if (b.chapter != a.chapter || (replayChapter >= 0 && b.index == 0 && b.exp == 0))
            chapterChanged(a, b);
    }

    /// A change of chapter must follow the story: the script's next chapter (the one chosen, after
    /// a choice), a confirmed replay, or the ending's start-over at chapter 1.
    void chapterChanged(const Snapshot& a, const Snapshot& b) {
        // Rules are looked up for the chapter that was left. Each accepted way leaves why empty,
        // and the single check below turns any text in it into a failure.
        const ChapterFacts& from = model.chapter(a.chapter);
        const bool fresh = b.index == 0 && b.exp == 0;
        std::string why;
        if (replayChapter >= 0 && b.chapter == replayChapter) {
            // A replay of the chapter shown in the stage selection.
        } else if (from.ending != 0 && b.chapter == 1) {
            // The ending screen starts the story over.
        } else if (std::find(from.next.begin(), from.next.end(), b.chapter) != from.next.end()) {
            // After a recorded answer the story must go to that very chapter: if 5 was chosen and
            // 6 is saved, this fails although the script allows both. Without a recorded answer
            // for this chapter, either way is accepted.
            if (from.isChoice() && choiceChapter == a.chapter && choiceTarget != b.chapter)
                why = "chapter " + std::to_string(a.chapter) + " ended in a choice for chapter " +
                      std::to_string(choiceTarget) + ", but the story went on to chapter " +
                      std::to_string(b.chapter);
        } else {
            why = "the story went from chapter " + std::to_string(a.chapter) + " to chapter " +
                  std::to_string(b.chapter) + ", which its script does not lead to";
        }
        check(why.empty(), [&] { return why; });
        check(fresh || b.chapter == a.chapter, [&] {
            return "chapter " + std::to_string(b.chapter) + " began at row " + std::to_string(b.index) +
                   " with experience " + std::to_string(b.exp) + " instead of row 0 and none";
        });
        // Cleared after any start-over, so a later fall of the row is checked again. The choice is
        // kept when the chapter number is unchanged, since it still belongs to this chapter.
        replayChapter = -1;
        if (a.chapter != b.chapter) {
            choiceChapter = -1;
            choiceTarget = -1;
            endingChapter = -1;
        }
    }

    /// Once the screen has settled, the scene on it is the saved next step.
    void checkScene(const Snapshot& s) {
        // Nothing is judged while the app is stopped or hidden, or while one scene gives way to
        // another, as the saved step may then run ahead of the screen.
        if (sim->state() != Simulator::AppState::RUNNING) return;
        ht::Director* director = ht::Director::getInstance();
        if (director->isInTransition() || director->getNextScene() != nullptr) return;
        ht::Node* layer = sceneLayer();
        if (scenesCreated <= 1) {
            // The launch shows the title whatever the saved step says.
            check(layer == nullptr || dynamic_cast<TopScene*>(layer) != nullptr,
                  [&] { return std::string("a launch did not begin with the title scene"); });
            return;
        }
        // Stays null for a step number outside the table. ok then stays false too, so an unknown
        // step is itself a failure, reported as "no scene".
        const char* expected = nullptr;
        bool ok = false;
        switch (s.nextStep) {
        case 0:
        case 1:
            expected = "TopScene";
            ok = dynamic_cast<TopScene*>(layer) != nullptr;
            break;
        case 2:
            expected = "GameScene";
            ok = dynamic_cast<GameScene*>(layer) != nullptr;
            break;
        case 3:
            expected = "MapScene";
            ok = dynamic_cast<MapScene*>(layer) != nullptr;
            break;
        case 4:
            expected = "ResultScene";
            ok = dynamic_cast<ResultScene*>(layer) != nullptr;
            break;
        default:
            break;
        }
        check(ok, [&] {
            return "the saved next step is " + std::to_string(s.nextStep) + " (" +
                   (expected ? expected : "no scene") + "), but the screen shows " +
                   (layer == nullptr ? std::string("nothing") : layer->getDescription());
        });
    }

    /// The progress the oracle follows, from a store's values.
    Progress progressFrom(const std::function<int64_t(const std::string&)>& integer,
                          const std::function<bool(const std::string&)>& boolean) const {
        Progress p;
        p.exists = boolean(kKeySaveInit);
        p.chapter = static_cast<int>(integer(kKeySceneNumber));
        p.index = static_cast<int>(integer(kKeySceneIndex));
        p.exp = static_cast<int>(integer(kKeyExp));
        p.itemCount = static_cast<int>(integer(kKeyItemCount));
        p.endingFirst = static_cast<int>(integer(kKeyEndingFirst));
        p.lastMap = static_cast<int>(integer(kKeyFlagLastMap));
        for (int c = 0; c < model.chapterCount(); ++c) {
            p.furthest.push_back(static_cast<int>(integer(storeKey(kKeySceneClearIndex, c))));
            p.started.push_back(boolean(storeKey(kKeySceneStart, c)));
            p.cleared.push_back(boolean(storeKey(kKeySceneClear, c)));
        }
        p.pictures.push_back(false);
        for (int k = 1; k <= kPictureCount; ++k)
            p.pictures.push_back(boolean(storeKey(kKeyPictureFlag, k)));
        p.recovery = TimeRange::at(integer(kKeyRecoveryTime));
        p.tweet = TimeRange::at(integer(kKeyRecoveryTwTime));
        p.movie = TimeRange::at(integer(kKeyRecoveryMovieTime));
        for (int i = 0; i < model.game().maxItem; ++i)
            p.slots.push_back(TimeRange::at(integer(storeKey(kKeyItemResultTime, i))));
        return p;
    }

    /// The store and the screen against the model of the story.
    Progress readProgress() const {
        ht::UserDefault* store = ht::UserDefault::getInstance();
        return progressFrom([store](const std::string& key) { return store->getInteger64ForKey(key.c_str()); },
                            [store](const std::string& key) { return store->getBoolForKey(key.c_str()); });
    }

    void checkOracle() {
        if (!oracle.expected().exists) return;
        if (sim->state() == Simulator::AppState::RUNNING) {
            if (auto* top = dynamic_cast<TopScene*>(sceneLayer()))
                if (top->getChildByTag(TopScene::kTagButtonLayer) != nullptr) oracle.titleShown();
        }
        const std::string diff = oracle.match(readProgress(), playFrames, sim->now());
        check(diff.empty(), [&] { return "the store is not what the story's model says: " + diff; });
        if (diff.empty()) checkHomeScreen();
    }

    /// The home scene shows what the model has: the gauge's experience and maximum, the stage
    /// name, the bonus buttons ready exactly when their timers are, and every ready slot's item.
    void checkHomeScreen() {
        if (sim->state() != Simulator::AppState::RUNNING) return;
        ht::Director* director = ht::Director::getInstance();
        if (director->isInTransition() || director->getNextScene() != nullptr) return;
        auto* home = dynamic_cast<GameScene*>(sceneLayer());
        if (home == nullptr || !home->isRunning()) return;
        const Progress& p = oracle.expected();
        const ChapterFacts& facts = model.chapter(p.chapter);
        if (ht::Node* status = home->getChildByTag(GameScene::kTagStatus)) {
            auto* gauge = dynamic_cast<ht::Label*>(status->getChildByTag(StatusLayer::kTagExpLabel));
            const std::string expected = std::to_string(p.exp) + "/" + std::to_string(facts.maxExp);
            check(gauge == nullptr || gauge->getString() == expected, [&] {
                return "the gauge reads \"" + gauge->getString() + "\", the model has " + expected;
            });
            // The opening chapter is dressed as chapter 1.
            auto* name = dynamic_cast<ht::Label*>(status->getChildByTag(StatusLayer::kTagStageLabel));
            const std::string& stage = model.chapter(p.chapter == 0 ? 1 : p.chapter).name;
            check(name == nullptr || name->getString() == stage, [&] {
                return "the status panel names the stage \"" + name->getString() + "\", chapter " +
                       std::to_string(p.chapter) + "'s name is \"" + stage + "\"";
            });
        }
        // The buttons follow their timers at every frame; the last frame saw this second or the one
        // before (a sleep since then moved the clock without a frame).
        const int64_t now = sim->now();
        if (!sleptSinceFrame) {
            ht::Node* buttons = home->getChildByTag(GameScene::kTagButtons);
            const std::pair<int, const TimeRange*> timers[] = {
                {GameButtonLayer::kTagTweet, &p.tweet}, {GameButtonLayer::kTagMovie, &p.movie}, {GameButtonLayer::kTagRecovery, &p.recovery}};
            for (const auto& [tag, time] : timers) {
                auto* button = dynamic_cast<ht::Button*>(childTag(buttons, tag));
                if (button == nullptr || !time->exact()) continue;
                const bool enabled = button->isEnabled();
                const bool readyNow = now >= time->lo, readyBefore = now - 1 >= time->lo;
                check(enabled == readyNow || enabled == readyBefore, [&] {
                    return "button " + std::to_string(tag) + " is " + (enabled ? "enabled" : "disabled") +
                           " at " + std::to_string(now) + ", its timer is ready from " + std::to_string(time->lo);
                });
            }
        }
        // An item waits only until its slot is ready (a second after, at the latest).
        if (ht::Node* items = home->getChildByTag(GameScene::kTagItems)) {
            for (ht::Node* child : items->getChildren()) {
                auto* item = dynamic_cast<ItemSprite*>(child);
                if (item == nullptr || item->getStatus() != ItemSprite::kStatusWait) continue;
                const int slot = item->getCharaIndex();
                if (!oracle.slotSettled(slot, playFrames) || static_cast<size_t>(slot) >= p.slots.size()) continue;
                const TimeRange& ready = p.slots[static_cast<size_t>(slot)];
                check(sleptSinceFrame || now <= ready.hi + 1, [&] {
                    return "the item of slot " + std::to_string(slot) + " is still waiting at " +
                           std::to_string(now) + ", its slot is ready from " + ready.describe();
                });
            }
        }
    }

    /// At a settled title menu the objects outside the node tree and the caches, and the
    /// listeners, are no more than at the first settled menu of the same kind in this process
    /// (objects: but for the singletons made on first use): nothing the other scenes made
    /// outlives them.
    void checkLeaks() {
        // Measures in stages over several steps: note a new title scene, wait until it has
        // settled, measure once, then compare with the first menu of its kind. Each early return
        // leaves the measuring to a later step.
        if (sim->state() != Simulator::AppState::RUNNING) return;
        ht::Director* director = ht::Director::getInstance();
        if (director->isInTransition() || director->getNextScene() != nullptr) return;
        auto* top = dynamic_cast<TopScene*>(sceneLayer());
        if (top == nullptr) {
            // Forgotten on leaving, so the next title counts as new even if its scene happens to
            // be created at the same address.
            lastTitle = nullptr;
            return;
        }
        ht::Scene* scene = sim->scene();
        // First sight of this title: the settling time starts here, and nothing is measured yet.
        if (scene != lastTitle) {
            lastTitle = scene;
            titleSince = report.frames;
            titleChecked = false;
            return;
        }
        // Settled: the menu is up, no pop-up, the delayed interstitial request and banner are done.
        if (titleChecked || top->getChildByTag(TopScene::kTagButtonLayer) == nullptr ||
            top->getChildByTag(TopScene::kTagPopup) != nullptr)
            return;
        // Waits for 180 frames since the scene was first seen, counted in played frames, so a
        // sleep does not shorten the wait.
        if (report.frames - titleSince < 3 * 60) return;
        titleChecked = true;
        const int nodes = countNodes(scene);
        const int actions = runningActions(scene);
        // Nodes and cached textures and frames differ between visits for good reason, so they are
        // taken off. With 500 live objects, 120 nodes, 60 textures and 90 sprite frames, 230 are
        // left to compare.
        const int64_t outside = ht::Ref::liveCount() - nodes -
                                static_cast<int64_t>(ht::TextureCache::getInstance()->size()) -
                                static_cast<int64_t>(ht::SpriteFrameCache::getInstance()->size());
        const size_t listeners = director->getEventDispatcher()->getListenerCount();
        ++report.leakChecks;
        // Setting this environment variable prints each measurement, which helps to find out which
        // visit a difference began with.
        if (std::getenv("HONEYTALE_PLAYBOT_DEBUG") != nullptr)
            std::fprintf(stderr, "title menu: outside %lld listeners %zu nodes %d actions %d step %lld\n",
                         static_cast<long long>(outside), listeners, nodes, actions,
                         static_cast<long long>(report.steps));
        // The launch's title (splash, tap-to-start) and a returning one differ; so do menus with
        // actions still running. Each kind is compared with its own first visit.
        const int64_t kind = nodes * 1000 + actions;
        // emplace leaves an existing entry alone, so the baseline remains the first visit's. When
        // the entry is new there is nothing to compare with, and the check ends there.
        auto [it, first] = titleBaselines.emplace(kind, std::make_pair(outside, listeners));
        if (first) return;
        const int64_t baseline = it->second.first;
        const size_t listenerBaseline = it->second.second;
        // The allowance covers singletons that may appear after the baseline was taken. With a
        // baseline of 230, 233 objects pass and 234 fail.
        check(outside <= baseline + kLazySingletons, [&] {
            return std::to_string(outside - baseline) +
                   " more engine objects are alive at the title menu than at its first visit in this "
                   "process (" +
                   std::to_string(outside) + " against " + std::to_string(baseline) + ")";
        });
        // Listeners get no allowance. The subtraction in the message is unsigned, but it runs only
        // when the count is above the baseline, so it cannot wrap.
        check(listeners <= listenerBaseline, [&] {
            return std::to_string(listeners - listenerBaseline) +
                   " more event listeners are registered at the title menu than at its first visit in this "
                   "process";
        });
    }
};

// The bot owns its Impl through a plain pointer, released in the destructor below.
PlayBot::PlayBot(BotOptions options) : _impl(new Impl(std::move(options))) {}

// Has to stand below the definition of Impl, because deleting it needs the complete type.
PlayBot::~PlayBot() {
    delete _impl;
}

// The counters, the trace and the story bookkeeping are not reset at the start, so each run wants
// a PlayBot of its own.
BotReport PlayBot::run() {
    return _impl->run();
}

std::vector<std::string> describeReport(const BotReport& r) {
    std::vector<std::string> lines;
    auto add = [&lines](const std::string& key, const std::string& value) {
        lines.push_back(key + ": " + value);
    };
    char buffer[64];
    add("seed", std::to_string(r.seed));
    std::snprintf(buffer, sizeof buffer, "%.2f", r.playedSeconds / 3600);
    add("played hours", buffer);
    std::snprintf(buffer, sizeof buffer, "%.2f", r.simulatedSeconds / 3600);
    add("simulated hours", buffer);
    add("steps", std::to_string(r.steps));
    add("frames", std::to_string(r.frames));
    add("launches", std::to_string(r.launches));
    add("kills", std::to_string(r.kills));
    add("real kills", std::to_string(r.realKills) + " (store found as before the step " +
                          std::to_string(r.realKillLanding[0]) + ", between two of its commits " +
                          std::to_string(r.realKillLanding[1]) + ", after its last " +
                          std::to_string(r.realKillLanding[2]) + ")");
    add("second processes", std::to_string(r.secondProcesses));
    add("backgrounds", std::to_string(r.backgrounds));
    add("sleeps", std::to_string(r.sleeps));
    std::string endings;
    for (int e : r.endings)
        endings += (endings.empty() ? "" : " ") + std::string("end") + std::to_string(e);
    add("endings reached", endings.empty() ? "none" : endings);
    add("chapters played", std::to_string(r.chaptersPlayed.size()));
    add("chapters cleared", std::to_string(r.chaptersCleared));
    add("pictures unlocked", std::to_string(r.picturesUnlocked));
    std::string moves;
    for (const auto& [kind, count] : r.moves)
        moves += (moves.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    add("moves", moves);
    add("invariant checks", std::to_string(r.invariantChecks));
    add("title leak checks", std::to_string(r.leakChecks));
    add("invariant failures", std::to_string(r.invariantFailures));
    for (const std::string& f : r.failures)
        lines.push_back("  failure: " + f);
    if (r.botErrors > 0) {
        add("bot errors", std::to_string(r.botErrors));
        for (const std::string& m : r.botErrorMessages)
            lines.push_back("  bot error: " + m);
    }
    if (!r.tracePath.empty()) add("trace", r.tracePath);
    return lines;
}

} // namespace soak
