/*
 * Reads three property lists of a content pack once, in the constructor, into plain chapter
 * records, and answers questions about the story from those records alone. The constructor stops
 * at the first table it cannot use and leaves a message behind, so error() has to be looked at
 * before the other answers mean anything. Each chapter's way on (a choice, an ending or one next
 * chapter) is worked out from its last rows while loading. The ending search walks these ways on,
 * and stopAt combines them with the script rows to tell what follows a saved position.
 */
#include "tests/soak/StoryModel.h"

#include "engine/base/Value.h"
#include "engine/resource/PlistReader.h"

#include <cstdlib>
#include <set>
#include <string>

namespace soak {

namespace {
const ht::Value* lookup(const ht::ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

/// A "nextstage" value as a chapter number (-1 when it is not one).
int chapterNumber(const std::string& text) {
    // Only the first character is tested, so "12" gives 12 while "end1" and an empty text give -1
    // rather than the 0 that atoi would return, which is a real chapter.
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    return std::atoi(text.c_str());
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

/// The number written in `text` from byte `offset` on (0 when there is none).
int numberAt(const std::string& text, size_t offset) {
    return offset < text.size() ? std::atoi(text.c_str() + offset) : 0;
}
} // namespace

StoryModel::StoryModel(const std::string& contentDir) {
    const ht::ValueMap stages =
        ht::PlistReader::readMapFromPath(contentDir + "/lists/db_stage_parameter.plist");
    const ht::ValueMap messages =
        ht::PlistReader::readMapFromPath(contentDir + "/lists/db_message_parameter.plist");
    const ht::ValueMap games = ht::PlistReader::readMapFromPath(contentDir + "/lists/db_game_parameter.plist");
    const ht::Value* scene = lookup(stages, "scene");
    const ht::Value* message = lookup(messages, "message");
    const ht::Value* gameTable = lookup(games, "game");
    if (scene == nullptr || scene->getType() != ht::Value::Type::MAP) {
        _error = contentDir + ": lists/db_stage_parameter.plist has no \"scene\" table";
        return;
    }
    if (message == nullptr || message->getType() != ht::Value::Type::MAP) {
        _error = contentDir + ": lists/db_message_parameter.plist has no \"message\" table";
        return;
    }
    if (gameTable == nullptr || gameTable->getType() != ht::Value::Type::MAP) {
        _error = contentDir + ": lists/db_game_parameter.plist has no \"game\" table";
        return;
    }
    // A missing key reads as 0 here and as an empty string in the helper below, so a record with
    // gaps still loads.
    auto number = [](const ht::ValueMap& map, const char* key) {
        const ht::Value* v = lookup(map, key);
        return v == nullptr ? 0 : v->asInt();
    };
    auto text = [](const ht::ValueMap& map, const char* key) {
        const ht::Value* v = lookup(map, key);
        return v == nullptr ? std::string() : v->asString();
    };
    const ht::ValueMap& g = gameTable->asValueMap();
    _game.maxItem = number(g, "max_item");
    _game.itemRecovery = number(g, "item_recovery_time");
    _game.itemStart = number(g, "item_recovery_start_time");
    _game.flowerRecovery = number(g, "flower_recovery_time");
    _game.tweetRecovery = number(g, "tweet_recovery_time");
    _game.movieRecovery = number(g, "movie_recovery_time");

    // Chapters are numbered without gaps from 0: with scene_0, scene_1 and scene_3 the loop ends
    // after two. This keeps a chapter's position in _chapters equal to its number, which the
    // lookups rely on.
    for (int c = 0;; ++c) {
        const ht::Value* record = lookup(scene->asValueMap(), "scene_" + std::to_string(c));
        if (record == nullptr || record->getType() != ht::Value::Type::MAP) break;
        ChapterFacts facts;
        facts.maxExp = number(record->asValueMap(), "maxexp");
        facts.itemExp = number(record->asValueMap(), "exp");
        facts.name = text(record->asValueMap(), "stage_name");
        const ht::Value* script = lookup(message->asValueMap(), "stage_" + std::to_string(c));
        if (script != nullptr && script->getType() == ht::Value::Type::VECTOR) {
            for (const ht::Value& entry : script->asValueVector()) {
                // An entry that is not a map still becomes a blank row, because saved row indices
                // count positions in the pack's list and must not shift.
                ScriptRow row;
                if (entry.getType() == ht::Value::Type::MAP) {
                    const ht::ValueMap& m = entry.asValueMap();
                    row.disp = number(m, "disp");
                    row.exp = number(m, "exp");
                    row.text = text(m, "text");
                    row.next = text(m, "next");
                    row.nextStage = text(m, "nextstage");
                    row.textbox = number(m, "textbox");
                    row.dispmode = number(m, "dispmode");
                }
                facts.script.push_back(row);
            }
            const std::vector<ScriptRow>& rows = facts.script;
            facts.rows = static_cast<int>(rows.size());
            // The last two rows are the two options of a choice, and the first of them decides.
            // The size test comes first so that the subtraction cannot wrap on a short script.
            if (rows.size() >= 2 && rows[rows.size() - 2].isChoice()) {
                for (size_t i = rows.size() - 2; i < rows.size(); ++i) {
                    // An unreadable target is kept as -1 instead of dropped:
                    // ChapterFacts::isChoice() depends on there being exactly two entries.
                    facts.next.push_back(chapterNumber(rows[i].nextStage));
                    facts.titles.push_back(rows[i].text);
                }
            } else if (!rows.empty()) {
                const std::string& target = rows.back().nextStage;
                if (target.size() == 4 && target.compare(0, 3, "end") == 0 && target[3] >= '1' && target[3] <= '4')
                    facts.ending = target[3] - '0';
                else
                    facts.next.push_back(chapterNumber(target));
            }
        }
        // Added even without a script; such a chapter has 0 rows and leads nowhere.
        _chapters.push_back(facts);
    }
    if (_chapters.empty()) _error = contentDir + ": the \"scene\" table has no chapter scene_0";
}

const ChapterFacts& StoryModel::chapter(int c) const {
    // One shared empty record lets callers hold a reference for any number. In stopAt it has no
    // rows, so an unknown chapter yields NEXT_CHAPTER with target -1.
    static const ChapterFacts kNone;
    if (c < 0 || c >= chapterCount()) return kNone;
    return _chapters[static_cast<size_t>(c)];
}

int StoryModel::endingChapter(int ending) const {
    for (int c = 0; c < chapterCount(); ++c)
        if (_chapters[static_cast<size_t>(c)].ending == ending) return c;
    return -1;
}

int StoryModel::endingCount() const {
    std::set<int> endings;
    for (const ChapterFacts& facts : _chapters)
        if (facts.ending != 0) endings.insert(facts.ending);
    return static_cast<int>(endings.size());
}

int StoryModel::distanceToEnding(int from, const std::set<int>& endings) const {
    // Breadth first over the chapters' ways on.
    std::vector<int> distance(_chapters.size(), -1);
    // Serves as the queue without removing anything: head moves on while new chapters are
    // appended. A distance of -1 marks a chapter not yet reached, so loops in the story end.
    // Chapters come out in order of distance, so the first match is the nearest: if 0 leads to 1
    // and 2, and 2 has a wanted ending, the answer from 0 is 1.
    std::vector<int> queue;
    if (from < 0 || from >= chapterCount()) return -1;
    distance[static_cast<size_t>(from)] = 0;
    queue.push_back(from);
    for (size_t head = 0; head < queue.size(); ++head) {
        const int c = queue[head];
        const ChapterFacts& facts = _chapters[static_cast<size_t>(c)];
        if (facts.ending != 0 && endings.count(facts.ending) != 0) return distance[static_cast<size_t>(c)];
        for (int next : facts.next) {
            if (next < 0 || next >= chapterCount() || distance[static_cast<size_t>(next)] >= 0) continue;
            distance[static_cast<size_t>(next)] = distance[static_cast<size_t>(c)] + 1;
            queue.push_back(next);
        }
    }
    return -1;
}

} // namespace soak

namespace soak {

// Finds the first row from the saved index that is not skipped, then decides in order: script
// finished, too little experience, or the kind of row. Nothing is changed; the caller compares the
// result with the real game.
Stop StoryModel::stopAt(int c, int index, int exp) const {
    const ChapterFacts& facts = chapter(c);
    const std::vector<ScriptRow>& rows = facts.script;
    Stop stop;
    int r = index < 0 ? 0 : index;
    while (r < facts.rows && rows[static_cast<size_t>(r)].disp == 1)
        ++r;
    stop.row = r;
    // Until a case below moves it on, the saved index stays as it was, which is what a GATE
    // returns.
    stop.after = index;
    if (r >= facts.rows) {
        // Past the script's last row. A choice answered by a process that died before its
        // chapter change is asked again (the saved row goes back to it).
        if (index == facts.rows && facts.isChoice() && rows[rows.size() - 2].disp != 1) {
            stop.kind = Stop::CHOICE;
            stop.row = stop.after = facts.rows - 2;
            stop.asksAgain = true;
            return stop;
        }
        if (facts.ending != 0) {
            stop.kind = Stop::ENDING;
            stop.target = facts.ending;
            // Endings 1, 2 and 3 unlock pictures 17, 18 and 19; ending 4 unlocks none.
            stop.picture = facts.ending < 4 ? 16 + facts.ending : 0;
        } else {
            stop.kind = Stop::NEXT_CHAPTER;
            stop.target = facts.next.empty() ? -1 : facts.next[0];
        }
        return stop;
    }
    const ScriptRow& row = rows[static_cast<size_t>(r)];
    stop.need = row.exp;
    stop.text = row.text;
    // Reaching the need exactly is enough: at a need of 50, 49 is held back and 50 passes.
    if (exp < row.exp) return stop; // GATE
    // After a shown page, an illustration or a background change, a sound right behind it plays
    // with it and is saved past too.
    auto withSound = [&](int after) {
        // Takes in one sound only: a page at row 4 with sounds at 5 and 6 saves 6, and the second
        // sound is a stop of its own.
        if (after < facts.rows && startsWith(rows[static_cast<size_t>(after)].text, "effect_se")) ++after;
        return after;
    };
    // Must be tested before the shorter "effect_", which matches sound rows too.
    if (startsWith(row.text, "effect_se")) {
        stop.kind = Stop::SOUND;
        stop.after = r + 1;
    } else if (startsWith(row.text, "effect_")) {
        stop.kind = Stop::ILLUSTRATION;
        stop.after = withSound(r + 1);
        // The prefix is 13 bytes long and one separator follows, so the number starts at byte 14.
        if (startsWith(row.text, "effect_illust")) stop.picture = numberAt(row.text, 14);
    } else if (startsWith(row.text, "bg_ch")) {
        stop.kind = Stop::BACKGROUND;
        stop.after = withSound(r + 1);
    } else if (startsWith(row.text, "book_")) {
        stop.kind = Stop::UNLOCK;
        stop.after = r + 1;
        stop.picture = numberAt(row.text, 19);
    } else if (row.isChoice()) {
        // Reached only when the text is none of the commands above, so a command row is handled as
        // a command whatever its "next" says.
        stop.kind = Stop::CHOICE;
        stop.after = index; // nothing is saved until an option is taken
    } else {
        stop.kind = Stop::PAGE;
        stop.after = withSound(r + 1);
    }
    return stop;
}

} // namespace soak
