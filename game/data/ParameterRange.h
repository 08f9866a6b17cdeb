#pragma once
// The ranges the parameter database holds its counts and times to: far beyond any real pack, and
// small enough that the game's arithmetic on them cannot overflow (now + a wait, a slot number ×
// the slots' spacing, experience + a gain). The content checker reports a value outside its
// range as an error; the game uses the nearest end of the range and logs one line.

#include <cstring>

struct ParameterRange {
    const char* key;
    int min;
    int max;
    /// What the number counts, for messages ("seconds (30 days)").
    const char* unit;

    /// The range of a key in a table of ranges, or null when the key has none.
    template <size_t N> static const ParameterRange* find(const ParameterRange (&table)[N], const char* key) {
        for (const ParameterRange& r : table)
            if (std::strcmp(r.key, key) == 0) return &r;
        return nullptr;
    }
};

/// Integer keys of the "game" table (lists/db_game_parameter.plist).
inline constexpr ParameterRange kGameParameterRanges[] = {
    {"max_item", 0, 100, "item slots"},
    {"item_recovery_time", 0, 2592000, "seconds (30 days)"},
    {"item_recovery_start_time", 0, 86400, "seconds (one day)"},
    {"flower_recovery_time", 0, 2592000, "seconds (30 days)"},
    {"tweet_recovery_time", 0, 2592000, "seconds (30 days)"},
    {"movie_recovery_time", 0, 2592000, "seconds (30 days)"},
};

/// Integer keys of a chapter record of the "scene" table (lists/db_stage_parameter.plist).
inline constexpr ParameterRange kStageParameterRanges[] = {
    {"exp", 0, 1000000, "experience per item"},
    {"maxexp", 0, 100000000, "experience"},
};
