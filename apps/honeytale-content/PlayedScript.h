#pragma once
// A chapter's script as the scenario player steps through it: which rows become pages, choices,
// illustrations, sounds and background changes, in the order they play, with the experience each
// one waits for. Rows that cannot be read are taken with zero values (the checker reports them).

#include "engine/base/Value.h"

#include <string>
#include <vector>

namespace htcontent {

struct ScriptStep {
    enum class Kind { Page, Choice, Sound, Illustration, Background, Unlock };
    Kind kind = Kind::Page;
    /// The row index in the chapter's script (the first row of a choice).
    size_t row = 0;
    /// The experience the row waits for; gated is false for a sound played by look-ahead, which
    /// plays whatever its threshold.
    int exp = 0;
    bool gated = true;
    /// Pages: 0 popup, 2 black, 3 text box.
    int mode = 0;
    /// The page text, or a choice's first title.
    std::string text;
    /// A choice's second title and its two target chapters.
    std::string text2;
    int target1 = -1;
    int target2 = -1;
};

struct PlayedScript {
    std::vector<ScriptStep> steps;
    /// "end1" … "end4" when the chapter ends in an ending.
    std::string ending;
    /// The chapter the end of the script leads to, or -1 (an ending or a choice).
    int next = -1;
    bool endsInChoice = false;

    /// Steps through the rows the way the scenario player does.
    static PlayedScript read(const ht::ValueVector& rows);

    int count(ScriptStep::Kind kind) const;
};

} // namespace htcontent
