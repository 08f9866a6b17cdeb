#pragma once
// Plays a recorded session (honeytale --record) or a driver script (the play bot's traces) in the
// simulator, checking the store against every change the recording holds.

#include "SessionFile.h"
#include "SimOptions.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace ht::sim {

class Simulator;

class SessionReplay {
  public:
    /// `file` is a recording or a script, `name` its file name (for messages); pictures of the
    /// screen go to `screenshotDir` as the session goes ("" for none).
    SessionReplay(const session::SessionFile& file, std::string name, std::string screenshotDir,
                  std::ostream& err);

    /// Takes a recording's seed and clock into the options and compares its pack with the one
    /// the options name; "" or why it cannot be replayed (a seed or clock given as well; another
    /// pack, unless `contentGiven`: then a warning goes to `err` and the replay goes on).
    static std::string admit(const session::SessionFile& file, const std::string& name, SimOptions& options,
                             bool contentGiven, bool seedOrClockGiven, std::ostream& err);

    /// Puts the recording's starting store in place (before anything runs); "" or what is wrong.
    std::string prepare();
    /// Plays it; true when it played to its end as recorded. On a departure or an error, the
    /// message ("NAME:LINE: frame F (T s): …") has gone to `err`.
    bool play(Simulator& simulator);

    /// Frames the session ran.
    int64_t frames() const { return _frames; }
    /// Store changes that were checked.
    int64_t changesChecked() const { return _changes; }
    /// "replayed NAME: …" (frames, play time, how the recording ends).
    std::string summary() const;

  private:
    bool playLines(Simulator& simulator);
    bool runLine(Simulator& simulator, const session::SessionFile::Line& line);
    bool touch(const std::string& command, const session::SessionFile::Line& line);
    /// The store now against the recording's; false (with the message) when they differ.
    bool verify();
    void fail(int lineNumber, const std::string& message);
    void picture(const std::string& what);
    std::string where() const;

    const session::SessionFile& _file;
    std::string _name;
    std::string _screenshotDir;
    std::ostream& _err;
    Simulator* _sim = nullptr;
    session::StoreState _expected;
    std::string _expectedDigest; // the last digest the recording gave
    int _lineNumber = 0;         // of the command whose effect is checked
    int64_t _frames = 0;
    int64_t _changes = 0;
    int64_t _frameBase = 0; // the simulator's frame count when the session began
    int _pictures = 0;
    bool _expectedChanged = true; // the recording changed what it expects since the last look
    bool _committed = true;       // the store committed since the last look
};

} // namespace ht::sim
