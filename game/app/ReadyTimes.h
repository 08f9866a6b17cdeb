#pragma once
// The saved ready times against a clock that went back.

#include <cstdint>

/// Every timer of the game is saved as an absolute ready time. A clock set back (by the player or
/// a lost network time) would leave them far ahead, and play would freeze until the clock caught
/// up again: a day, or 56 years for a clock at 0. So at launch and on each return to the
/// foreground, a ready time further ahead than now plus its own longest wait is brought back to
/// now plus that wait, with one log line. A clock that goes forward changes nothing.
class ReadyTimes {
  public:
    /// Brings every ready time back within reach of `now`; returns how many were moved.
    static int bringWithinReach(int64_t now);
};
