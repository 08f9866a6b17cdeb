#pragma once
// What a recorded session begins with: the format's version, the pack it was played with, the
// seed, the starting clock and the store as it was before the launch.
//
// A recording is a text file, one item a line, '#' lines are comments:
//   honeytale-session 1
//   pack sha256:<64 digits> <N> files <B> bytes
//   seed <N>
//   clock <epoch seconds>
//   store KEY TYPE VALUE          (one line per stored key, in key order)
//   digest <16 digits>            (of that store: StoreState::digest)
// then the session, in the headless driver's commands as they happened (launch, frames N,
// press/move/release X Y, background, foreground, sleep S, host EVENT ARGS…; touches may add a
// touch id and may be "cancel X Y"), each store change after the command or frame that made it:
//   stored KEY TYPE VALUE / removed KEY, then digest <16 digits> of the whole store
// and "end" when the recording was closed properly (a recording cut short by a crash or a kill
// simply stops).

#include "StoreState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ht::session {

struct SessionHeader {
    /// The version this build writes and reads.
    static constexpr int kVersion = 1;
    /// The first word of a recording.
    static constexpr const char* kMagic = "honeytale-session";

    int version = kVersion;
    std::string packSha256;
    uint64_t packFiles = 0;
    uint64_t packBytes = 0;
    uint64_t seed = 0;
    int64_t clock = 0;
    StoreState store;
    /// The digest the header gave for its store (its last line; "" until read).
    std::string storeDigest;

    /// The header's lines, each without its line break; `comment` (one line) follows the first.
    std::vector<std::string> lines(const std::string& comment) const;
    /// Reads one header line after the first (pack, seed, clock, store, digest, or a comment);
    /// false when the line is not a header line. `error` is set when it is one but is bad.
    bool read(const std::string& line, std::string& error);
};

} // namespace ht::session
