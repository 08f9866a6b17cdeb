/*
 * Turns a chapter's table rows into the ordered steps the time simulation plays. One index moves
 * through the rows, passing over hidden ones, and each visible row becomes a step whose kind comes
 * from its text command or its fields. Reading finishes either at a choice, which supplies two
 * targets, or past the last row, which supplies an ending or the next chapter.
 */
#include "PlayedScript.h"

#include "ChapterFlow.h"
#include "GameFacts.h"

namespace htcontent {

namespace {

using ht::Value;
using ht::ValueMap;

// A row that is absent or not a map reads as a shared empty one, static so that the reference
// stays valid; its fields then come out as 0 or "".
const ValueMap& rowAt(const ht::ValueVector& rows, size_t i) {
    static const ValueMap empty;
    if (i >= rows.size() || rows[i].getType() != Value::Type::MAP) return empty;
    return rows[i].asValueMap();
}

int intOf(const ValueMap& row, const std::string& key) {
    auto it = row.find(key);
    return it == row.end() ? 0 : it->second.asInt();
}

std::string textOf(const ValueMap& row, const std::string& key) {
    auto it = row.find(key);
    return it == row.end() ? "" : it->second.asString();
}

} // namespace

PlayedScript PlayedScript::read(const ht::ValueVector& rows) {
    PlayedScript script;
    const size_t count = rows.size();
    size_t i = 0;
    while (true) {
        while (i < count && intOf(rowAt(rows, i), "disp") == 1)
            ++i;
        if (i >= count) {
            // The end reads the last row's "nextstage".
            if (count == 0) break;
            // The last row is used even if its "disp" hid it from play. An ending marker wins over
            // a chapter number, and without "nextstage" next stays -1.
            const ValueMap& last = rowAt(rows, count - 1);
            const std::string marker = textOf(last, "nextstage");
            if (GameFacts::isEndingMarker(marker))
                script.ending = marker;
            else if (last.count("nextstage") > 0)
                script.next = last.at("nextstage").asInt();
            break;
        }
        const ValueMap& row = rowAt(rows, i);
        ScriptStep step;
        step.row = i;
        step.exp = intOf(row, "exp");
        step.text = textOf(row, "text");
        const std::string cmd = ChapterFlow::commandOf(step.text);
        // These rows skip the look-ahead below, so a sound that follows them waits for its own
        // threshold.
        if (cmd == "effect_se" || cmd == "book_") {
            step.kind = cmd == "book_" ? ScriptStep::Kind::Unlock : ScriptStep::Kind::Sound;
            script.steps.push_back(step);
            ++i;
            continue;
        }
        if (cmd == "effect_") {
            step.kind = ScriptStep::Kind::Illustration;
        } else if (cmd == "bg_ch") {
            step.kind = ScriptStep::Kind::Background;
        } else if (ChapterFlow::isChoiceRow(row)) {
            step.kind = ScriptStep::Kind::Choice;
            step.target1 = intOf(row, "nextstage");
            // A choice takes two rows, one per title and target. Rows after it are not read, and
            // next stays -1.
            const ValueMap& second = rowAt(rows, i + 1);
            step.text2 = textOf(second, "text");
            step.target2 = intOf(second, "nextstage");
            script.steps.push_back(step);
            script.endsInChoice = true;
            break;
        } else {
            step.kind = ScriptStep::Kind::Page;
            // "dispmode" wins over "textbox": a row with both set to 1 is a black page, mode 2.
            step.mode = intOf(row, "dispmode") == 1 ? 2 : (intOf(row, "textbox") == 1 ? 3 : 0);
        }
        script.steps.push_back(step);
        ++i;
        // After a shown step the player plays a directly following sound at once.
        if (i < count && ChapterFlow::commandOf(textOf(rowAt(rows, i), "text")) == "effect_se") {
            ScriptStep sound;
            sound.kind = ScriptStep::Kind::Sound;
            sound.row = i;
            sound.exp = intOf(rowAt(rows, i), "exp");
            sound.gated = false;
            sound.text = textOf(rowAt(rows, i), "text");
            script.steps.push_back(sound);
            ++i;
        }
    }
    return script;
}

int PlayedScript::count(ScriptStep::Kind kind) const {
    int n = 0;
    for (const ScriptStep& s : steps)
        n += s.kind == kind ? 1 : 0;
    return n;
}

} // namespace htcontent
