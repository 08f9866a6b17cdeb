/*
 * Replays a recorded session or a driver script through a Simulator and, for a recording, compares
 * the saved-game store with what was recorded. The calls have an order: admit puts the seed and
 * clock into the options the Simulator is then built from, prepare fills the store once the
 * Simulator has set its path, and play feeds the body line by line. Store lines in the body only
 * change _expected and _expectedDigest; a command runs, and its effect is compared after the store
 * lines that follow it have been read. The frame count and line number kept on the way place a
 * departure in the session.
 */
#include "SessionReplay.h"

#include "PackDigest.h"
#include "ScriptLine.h"
#include "SimScreenshot.h"
#include "Simulator.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"

#include <cstdio>
#include <ostream>

namespace ht::sim {

namespace {

// Sessions run at 60 frames a second, so 90 frames read "1.50 s".
std::string seconds(int64_t frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frames) / 60);
    return text;
}

bool isTouch(const std::string& command) {
    return command == "press" || command == "move" || command == "release" || command == "cancel";
}

/// What a state holds for a key, as a message shows it.
std::string valueOf(const session::StoreState& state, const std::string& key) {
    // An entry's text is its whole stored line, which begins with the quoted key and one
    // separator; cutting those off leaves the part a message needs.
    auto it = state.entries().find(key);
    if (it == state.entries().end()) return "not stored";
    return it->second.substr(session::StoreState::quoteKey(key).size() + 1);
}

} // namespace

SessionReplay::SessionReplay(const session::SessionFile& file, std::string name, std::string screenshotDir,
                             std::ostream& err)
    : _file(file), _name(std::move(name)), _screenshotDir(std::move(screenshotDir)), _err(err) {}

// Works on the options alone, so it must come before the Simulator that takes its seed and clock
// from them. A script passes untouched. For a recording the seed and clock are already replaced
// when the packs are compared, even if the answer is then a refusal.
std::string SessionReplay::admit(const session::SessionFile& file, const std::string& name, SimOptions& options,
                                 bool contentGiven, bool seedOrClockGiven, std::ostream& err) {
    if (!file.isRecording) return "";
    if (seedOrClockGiven)
        return name + " is a recording: its seed and clock are its own (leave out --seed and --clock)";
    const session::SessionHeader& header = file.header;
    options.seed = header.seed;
    options.clock = header.clock;
    const std::string content = options.contentDir.empty() ? Simulator::defaultContentDir() : options.contentDir;
    const session::PackDigest pack = session::PackDigest::of(content);
    if (!pack.error.empty()) return "cannot identify the content pack: " + pack.error;
    if (pack.sha256 == header.packSha256) return "";
    const std::string recorded = "sha256:" + header.packSha256 + ", " + std::to_string(header.packFiles) +
                                 " files, " + std::to_string(header.packBytes) + " bytes";
    // The same mismatch is an error or a warning depending on whether the pack was chosen by hand:
    // a default pack is refused, one named with --content is replayed.
    if (!contentGiven)
        return name + " was recorded with another content pack (" + recorded + ") than " + content + " (" +
               pack.describe() + "); give --content DIR with the pack it was played with, or --content " +
               "with this one to replay it anyway";
    err << "honeytale-sim: warning: " << name << " was recorded with another content pack (" << recorded
        << "); replaying it with " << content << " (" << pack.describe() << ") as --content asks\n";
    return "";
}

std::string SessionReplay::prepare() {
    if (!_file.isRecording) return "";
    const session::SessionHeader& header = _file.header;
    // The digest is checked before the store is touched, so a damaged recording leaves the store
    // file as it was. A recording without a digest skips this check.
    if (!header.storeDigest.empty() && header.store.digest() != header.storeDigest)
        return "the starting store does not match its digest (" + header.store.digest() + ", the recording says " +
               header.storeDigest + "): the recording was changed or damaged";
    // A store given with --save is never written over: the replay starts from the recording's.
    const session::StoreState before = session::StoreState::current();
    // An empty store passes, and so does one that already equals the recording's start; other
    // contents are taken for a player's saved game.
    if (!before.entries().empty() && before != header.store)
        return "the store file " + UserDefault::getStorePath() + " holds a saved game already (" +
               std::to_string(before.entries().size()) +
               " keys); a replay starts from the recording's store: give --save a new file";
    if (std::string error = header.store.writeToStore(); !error.empty())
        return "cannot put the starting store in place: " + error;
    // From here _expected is a running copy: it begins as the starting store, and playLines
    // applies the recorded changes to it in file order.
    _expected = header.store;
    _expectedDigest = header.storeDigest;
    return "";
}

std::string SessionReplay::where() const {
    return _name + ":" + std::to_string(_lineNumber) + ": frame " + std::to_string(_frames) + " (" +
           seconds(_frames) + "): ";
}

// Moves _lineNumber to the faulty line first, because where() reads it; otherwise the message
// would name the command before.
void SessionReplay::fail(int lineNumber, const std::string& message) {
    _lineNumber = lineNumber;
    _err << where() << message << '\n';
    _err.flush();
}

void SessionReplay::picture(const std::string& what) {
    // _sim is null until playLines begins, and there is no scene before a launch, so a picture
    // asked for then is skipped without a message or a number.
    if (_screenshotDir.empty() || _sim == nullptr || _sim->scene() == nullptr) return;
    char name[64];
    // The counter comes first so that the files sort in the order taken: the third picture, at
    // frame 120 for a tap, is "003-frame-000120-tap.png".
    std::snprintf(name, sizeof name, "/%03d-frame-%06lld-", ++_pictures, static_cast<long long>(_frames));
    const std::string path = _screenshotDir + name + what + ".png";
    const std::string error = SimScreenshot::save(path);
    if (!error.empty()) _err << "honeytale-sim: " << error << '\n';
}

bool SessionReplay::verify() {
    if (!_file.isRecording) return true;
    // Reading the whole store every frame would be most of the replay's time: it is read when the
    // recording says it changed, or the store committed, or values are not yet committed.
    UserDefault* store = UserDefault::getInstance();
    // All of these must hold to skip the read. Values still pending or inside an open transaction
    // would not have told the commit listener, and a store that is not durable is compared at each
    // call.
    if (!_expectedChanged && !_committed && store->isDurable() && store->pendingCount() == 0 &&
        store->transactionDepth() == 0)
        return true;
    _expectedChanged = false;
    _committed = false;
    const session::StoreState actual = session::StoreState::current();
    // A difference ends the replay at its first key, since later differences would mostly follow
    // from that one.
    if (actual != _expected) {
        // The first key (in key order) that is not as recorded.
        for (const session::StoreState::Change& change : _expected.changesTo(actual)) {
            _err << where() << "the store departs from the recording at " << change.key << ": recorded "
                 << valueOf(_expected, change.key) << ", replayed " << valueOf(actual, change.key) << '\n';
            _err.flush();
            return false;
        }
    }
    // Here the store already agrees with _expected, so a wrong digest points at the recording's
    // own text and not at the replay.
    if (!_expectedDigest.empty() && _expected.digest() != _expectedDigest) {
        _err << where() << "the recorded digest " << _expectedDigest
             << " does not match the store the recording describes (" << _expected.digest()
             << "): the recording was changed or damaged\n";
        _err.flush();
        return false;
    }
    return true;
}

// Hands the touch straight to the dispatcher instead of using the simulator's press, move and
// release commands, which accept only points on the screen and know only touch 0.
bool SessionReplay::touch(const std::string& command, const session::SessionFile::Line& line) {
    ScriptLine words;
    std::string error;
    // The result can be ignored: runLine has already parsed this same text without an error.
    ScriptLine::parse(line.text, words, error);
    double x = 0, y = 0;
    int64_t id = 0;
    // The touch id may be left out and is then 0; a given one must be from 0 to 1000, so the cast
    // to int below loses nothing.
    if (words.argumentCount() < 2 || words.argumentCount() > 3 || !ScriptLine::toNumber(words.argument(0), x) ||
        !ScriptLine::toNumber(words.argument(1), y) ||
        (words.argumentCount() == 3 && (!ScriptLine::toInteger(words.argument(2), id) || id < 0 || id > 1000))) {
        fail(line.number, command + ": expected X Y [TOUCH-ID] (design points, and a whole number)");
        return false;
    }
    if (_sim->state() == Simulator::AppState::NOT_RUNNING) {
        fail(line.number, command + ": no app is running");
        return false;
    }
    // Where the finger went, in the picture's name: what the player saw as they touched.
    if (command == "press") picture("press-" + words.argument(0) + "-" + words.argument(1));
    // As the window gave them: anywhere (the letterbox too), any touch id.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const Vec2 at(static_cast<float>(x), static_cast<float>(y));
    const int touchId = static_cast<int>(id);
    if (command == "press")
        dispatcher->handleTouchBegan(touchId, at);
    else if (command == "move")
        dispatcher->handleTouchMoved(touchId, at);
    else if (command == "release")
        dispatcher->handleTouchEnded(touchId, at);
    else
        dispatcher->handleTouchCancelled(touchId, at);
    return true;
}

// Chooses between three ways to run a command: touches of a recording go to touch, its frames are
// stepped here, and the rest, with all lines of a script, goes to the simulator.
bool SessionReplay::runLine(Simulator& simulator, const session::SessionFile::Line& line) {
    ScriptLine words;
    std::string error;
    if (!ScriptLine::parse(line.text, words, error)) {
        fail(line.number, error);
        return false;
    }
    if (words.empty()) return true;
    const std::string& command = words.command();
    if (_file.isRecording && isTouch(command)) return touch(command, line);
    if (_file.isRecording && command == "frames" && words.argumentCount() == 1) {
        int64_t n = 0;
        if (!ScriptLine::toInteger(words.argument(0), n) || n < 0) {
            fail(line.number, "frames: bad number \"" + words.argument(0) + "\"");
            return false;
        }
        // Frame by frame, so that a departure is found at the frame it happens.
        for (int64_t i = 0; i < n; ++i) {
            simulator.runFrames(1);
            ++_frames;
            // The last frame is left out, because the changes it made stand in the lines after
            // this one, not yet read. With "frames 3" the store is checked after frames 1 and 2
            // here, and after frame 3 by playLines.
            if (i + 1 < n && !verify()) return false;
        }
        return true;
    }
    if (command == "host" || command == "press" || command == "tap" || command == "tap-node") picture(command);
    // Given before the line runs, because the simulator puts a script name and line number in
    // front of its own errors.
    simulator.setPosition(_name, line.number);
    const bool ok = simulator.runLine(line.text);
    // Commands such as tap, wait and warp run frames of their own, so the count is taken from the
    // simulator, less what it had run before this session.
    _frames = simulator.frames() - _frameBase;
    return ok;
}

bool SessionReplay::play(Simulator& simulator) {
    // The listener holds this object, so it is taken off again before play returns, whether or not
    // the lines played to the end.
    UserDefault::getInstance()->setCommitListener([this] { _committed = true; });
    const bool played = playLines(simulator);
    UserDefault::getInstance()->setCommitListener(nullptr);
    return played;
}

bool SessionReplay::playLines(Simulator& simulator) {
    _sim = &simulator;
    _committed = true; // the starting store is compared once
    _frameBase = simulator.frames();
    // Stays false until a command has run, so store lines at the head of the body are gathered
    // before the first comparison.
    bool checkDue = false;
    for (const session::SessionFile::Line& line : _file.body) {
        const std::string& text = line.text;
        if (_file.isRecording) {
            // The blank belongs to the prefix, and substr skips the same 7 characters, leaving the
            // key and value as they were written.
            if (text.compare(0, 7, "stored ") == 0) {
                std::string error;
                if (!_expected.set(text.substr(7), error)) {
                    fail(line.number, "bad stored line: " + error);
                    return false;
                }
                _expectedChanged = true;
                ++_changes;
                continue;
            }
            if (text.compare(0, 8, "removed ") == 0) {
                _expected.remove(ScriptLine::unquote(text.substr(8)));
                _expectedChanged = true;
                ++_changes;
                continue;
            }
            if (text.compare(0, 7, "digest ") == 0) {
                // A digest stays in force until the next one. Once a recording has given one,
                // changes after it need a digest line of their own, or verify finds _expected at
                // odds with the old digest.
                _expectedDigest = text.substr(7);
                _expectedChanged = true;
                continue;
            }
        }
        // What the command before did is checked once the changes recorded after it are read.
        if (checkDue && !verify()) return false;
        // Set only after the check above, so that a departure is reported at the line of the
        // command that caused it.
        _lineNumber = line.number;
        if (!runLine(simulator, line)) return false;
        checkDue = true;
    }
    // A recording cut short may have lost the change its last command made (the program died
    // before writing it): that one is not held against the replay.
    if (checkDue && _file.ended && !verify()) return false;
    picture("end");
    return true;
}

std::string SessionReplay::summary() const {
    std::string text = "replayed " + _name + ": " + std::to_string(_frames) + " frames (" + seconds(_frames) + ")";
    if (!_file.isRecording) return text + " of a driver script";
    text += ", " + std::to_string(_changes) + " store changes as recorded; ";
    // A proper end needs no more words; without one, the text says what was left unchecked, as
    // playLines skips the last comparison then.
    if (_file.ended) return text + "the recording ends properly";
    return text + std::string("the recording ends without its end line (cut short by a crash or a kill") +
           (_file.cutShort ? ", inside what it was writing, which was left out" : "") +
           "; what its last command stored was not checked)";
}

} // namespace ht::sim
