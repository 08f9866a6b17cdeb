/*
 * Ties the game's clock to a count of fixed steps and writes down what happened between them.
 * begin() must succeed first; then each round asks stepsDue() or beforeSteps(), runs the steps and
 * reports each to stepped(), while touches, lifecycle changes and host answers go through event().
 * The clock is _base plus _frames / 60, and sync() moves _base on when real time has run too far
 * ahead. Store changes are found by comparing snapshots in checkStore(), which runs before each
 * new line so that a change stands after what caused it.
 */
#include "SessionRecorder.h"

#include "PackDigest.h"
#include "SessionHeader.h"

#include "engine/base/Clock.h"
#include "engine/base/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace ht::session {

// Defined here, like the destructor, because the header only declares ManualClock and unique_ptr
// needs the whole type to delete it.
SessionRecorder::SessionRecorder() = default;

SessionRecorder::~SessionRecorder() {
    finish();
}

// 0.5 prints as "0" without decimals, which does not read back, then as "0.5", which does. Values
// too small for nine decimals fall through to "%.9g", as nine significant digits are enough for
// every float.
std::string SessionRecorder::number(float value) {
    char text[64];
    // Plain decimals as a script would have them ("320", "300.22858"), digits enough to read back.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        if (static_cast<float>(std::strtod(text, nullptr)) == value) return text;
    }
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string SessionRecorder::begin(Settings settings) {
    _settings = std::move(settings);
    if (!_settings.realSeconds) return "the recorder needs a timer";
    const PackDigest pack = PackDigest::identify(_settings.contentDir);
    if (!pack.error.empty()) return "cannot identify the content pack for the recording: " + pack.error;

    SessionHeader header;
    header.packSha256 = pack.sha256;
    header.packFiles = pack.files;
    header.packBytes = pack.bytes;
    header.seed = _settings.seedGiven ? _settings.seed : Random::next();
    header.clock = Clock::now();
    header.store = StoreState::current();

    // Opening empties the file, so it waits until the pack has been identified.
    if (std::string error = _writer.open(_settings.path); !error.empty()) return error;
    char when[32] = "";
    const std::time_t now = static_cast<std::time_t>(header.clock);
    std::tm utc{};
    if (gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const std::string comment = "recorded by " + _settings.recordedBy + " on " + when + " playing " +
                                _settings.contentDir + "; replay: honeytale-sim --replay FILE";
    for (const std::string& line : header.lines(comment))
        _writer.line(line);
    _writer.line("launch");
    if (!_writer.error().empty()) return _writer.error();

    Random::seed(header.seed);
    _clock = std::make_unique<ManualClock>(header.clock);
    _base = static_cast<double>(header.clock);
    _store = header.store;
    return "";
}

// Seconds of real time not yet played or slept; negative when the steps have run ahead.
double SessionRecorder::owed() const {
    if (!_timing) return 0;
    const double played = _slept + static_cast<double>(_frames) / 60;
    return (_settings.realSeconds() - _realStart) - played;
}

void SessionRecorder::sync() {
    if (!_timing) {
        _timing = true;
        _realStart = _settings.realSeconds();
    }
    // More behind than the steps catch up: the rest is slept, in whole milliseconds as written
    // (the driver adds what it reads).
    const double catchUp = static_cast<double>(kMaxSteps + 1) / 60;
    // The limit is 16 steps, 0.267 s. When 2 s behind, 1.733 s are slept and 0.267 s stay owed,
    // from which stepsDue() still gives its full 15 steps.
    const double behind = owed();
    if (behind <= catchUp) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::floor((behind - catchUp) * 1000) / 1000);
    const double seconds = std::strtod(text, nullptr);
    if (seconds <= 0) return;
    // A pending store change came from an earlier command or frame, so it is written ahead of the
    // sleep.
    checkStore();
    _writer.line(std::string("sleep ") + text);
    _base += seconds;
    _slept += seconds;
    _clock->set(_base + static_cast<double>(_frames) / 60);
}

void SessionRecorder::beforeSteps() {
    if (!isRecording()) return;
    sync();
    checkStore();
}

int SessionRecorder::stepsDue() {
    if (!isRecording()) return 1;
    beforeSteps();
    // The added quarter makes a step due once three quarters of its time have passed: 0.013 s owed
    // gives 1 step, 0.012 s gives 0.
    const double steps = std::floor(owed() * 60 + 0.25);
    return static_cast<int>(std::clamp(steps, 0.0, static_cast<double>(kMaxSteps)));
}

void SessionRecorder::stepped(float step) {
    if (!_clock || !isRecording()) return;
    if (step != kStep) {
        _writer.fail("the game stepped by " + number(step) + " s, the driver only by 1/60 s");
        return;
    }
    ++_frames;
    // As the driver sets it: from the step count, so whole seconds stay exact.
    _clock->set(_base + static_cast<double>(_frames) / 60);
    // The frame is written before the store is looked at, so the changes it made follow it.
    _writer.frame();
    checkStore();
}

void SessionRecorder::checkStore() {
    if (!isRecording()) return;
    StoreState now = StoreState::current();
    if (now == _store) return;
    // One write for the whole change: a kill leaves it all or none of it.
    std::vector<std::string> lines;
    for (const StoreState::Change& change : _store.changesTo(now))
        lines.push_back(change.removed ? "removed " + StoreState::quoteKey(change.key) : "stored " + change.text);
    lines.push_back("digest " + now.digest());
    _writer.lines(lines);
    _store = std::move(now);
}

// sync() looks at the store only when it writes a sleep, hence the second look here.
void SessionRecorder::event(const std::string& text) {
    if (!isRecording()) return;
    sync();
    checkStore();
    _writer.line(text);
}

void SessionRecorder::touch(TouchPhase phase, int id, const Vec2& design) {
    // Indexed by TouchPhase, so the words must keep the enum's order.
    static const char* const kWords[] = {"press", "move", "release", "cancel"};
    std::string text = std::string(kWords[static_cast<int>(phase)]) + " " + number(design.x) + " " + number(design.y);
    if (id != 0) text += " " + std::to_string(id);
    event(text);
}

void SessionRecorder::lifecycle(bool background) {
    event(background ? "background" : "foreground");
}

// Arguments are quoted as store keys are, so one with a blank stays a single word and an empty one
// becomes "".
void SessionRecorder::hostAnswer(const std::string& name, const std::vector<std::string>& args) {
    std::string text = "host " + name;
    for (const std::string& arg : args)
        text += " " + StoreState::quoteKey(arg);
    event(text);
}

void SessionRecorder::finish() {
    if (_finished || !isRecording()) return;
    _finished = true;
    checkStore();
    _writer.close();
}

// The play time comes from the frames alone; time slept is not in it.
std::string SessionRecorder::summary() const {
    char played[32];
    std::snprintf(played, sizeof played, "%.1f", static_cast<double>(_frames) / 60);
    return std::to_string(_frames) + " frames (" + played + " s of play), " + std::to_string(bytes()) +
           " bytes in " + path();
}

} // namespace ht::session
