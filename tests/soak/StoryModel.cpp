/*
 * Turns two property lists into a vector of chapter facts, all within the constructor. Each
 * chapter joins its scene record with the script rows of the same number, and the last rows decide
 * where it leads. A list without its table leaves an error text and no chapters; otherwise the
 * vector never changes again, and the queries just scan it. Chapter numbers double as vector
 * indexes, which the bounds checks and the breadth-first search rely on.
 */
#include "tests/soak/StoryModel.h"

#include "engine/base/Value.h"
#include "engine/resource/PlistReader.h"

#include <cstdlib>
#include <set>

namespace soak {

namespace {
// The pointer aims into the map itself, so it holds only while that map lives; the constructor
// keeps both root maps as locals for this reason.
const ht::Value* lookup(const ht::ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

/// A "nextstage" value as a chapter number (-1 when it is not one).
int chapterNumber(const ht::Value& value) {
    if (value.getType() == ht::Value::Type::INTEGER) return value.asInt();
    const std::string text = value.asString();
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    return std::atoi(text.c_str());
}
} // namespace

StoryModel::StoryModel(const std::string& contentDir) {
    const ht::ValueMap stages =
        ht::PlistReader::readMapFromPath(contentDir + "/lists/db_stage_parameter.plist");
    const ht::ValueMap messages =
        ht::PlistReader::readMapFromPath(contentDir + "/lists/db_message_parameter.plist");
    const ht::Value* scene = lookup(stages, "scene");
    const ht::Value* message = lookup(messages, "message");
    if (scene == nullptr || scene->getType() != ht::Value::Type::MAP) {
        _error = contentDir + ": lists/db_stage_parameter.plist has no \"scene\" table";
        return;
    }
    if (message == nullptr || message->getType() != ht::Value::Type::MAP) {
        _error = contentDir + ": lists/db_message_parameter.plist has no \"message\" table";
        return;
    }
    // Stops at the first missing number, which keeps _chapters[c] equal to scene_c: with scene_0,
    // scene_1 and scene_3, only two chapters are read.
    for (int c = 0;; ++c) {
        const ht::Value* record = lookup(scene->asValueMap(), "scene_" + std::to_string(c));
        if (record == nullptr || record->getType() != ht::Value::Type::MAP) break;
        ChapterFacts facts;
        if (const ht::Value* max = lookup(record->asValueMap(), "maxexp")) facts.maxExp = max->asInt();
        const ht::Value* script = lookup(message->asValueMap(), "stage_" + std::to_string(c));
        if (script != nullptr && script->getType() == ht::Value::Type::VECTOR) {
            const ht::ValueVector& rows = script->asValueVector();
            facts.rows = static_cast<int>(rows.size());
            auto field = [&rows](size_t i, const char* key) -> const ht::Value* {
                if (i >= rows.size() || rows[i].getType() != ht::Value::Type::MAP) return nullptr;
                return lookup(rows[i].asValueMap(), key);
            };
            auto isChoiceRow = [&](size_t i) {
                const ht::Value* next = field(i, "next");
                return next != nullptr && (next->asString() == "選択肢" || next->asString() == "選択");
            };
            if (rows.size() >= 2 && isChoiceRow(rows.size() - 2)) {
                // Both options push an entry even when a target is missing, because isChoice()
                // counts entries and option 2 must stay second.
                for (size_t i = rows.size() - 2; i < rows.size(); ++i) {
                    const ht::Value* target = field(i, "nextstage");
                    facts.next.push_back(target != nullptr ? chapterNumber(*target) : -1);
                }
            } else if (!rows.empty()) {
                const ht::Value* target = field(rows.size() - 1, "nextstage");
                const std::string text = target != nullptr ? target->asString() : "";
                // Only "end1" to "end4" match: "end3" gives '3' - '0' = 3. Any other target counts
                // as a way on, and a missing one leaves the chapter with neither.
                if (text.size() == 4 && text.compare(0, 3, "end") == 0 && text[3] >= '1' && text[3] <= '4')
                    facts.ending = text[3] - '0';
                else if (target != nullptr)
                    facts.next.push_back(chapterNumber(*target));
            }
        }
        _chapters.push_back(facts);
    }
    if (_chapters.empty()) _error = contentDir + ": the \"scene\" table has no chapter scene_0";
}

const ChapterFacts& StoryModel::chapter(int c) const {
    // Static, so the returned reference stays valid after the call.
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
    std::vector<int> queue;
    if (from < 0 || from >= chapterCount()) return -1;
    distance[static_cast<size_t>(from)] = 0;
    queue.push_back(from);
    for (size_t head = 0; head < queue.size(); ++head) {
        const int c = queue[head];
        const ChapterFacts& facts = _chapters[static_cast<size_t>(c)];
        // Chapters leave the queue in order of distance, so the first match is the nearest. If 0
        // leads to 1 and 2, and 2 has a wanted ending, the result from 0 is 1.
        if (facts.ending != 0 && endings.count(facts.ending) != 0) return distance[static_cast<size_t>(c)];
        for (int next : facts.next) {
            // Drops targets outside the pack, including the -1 of unreadable ones, and chapters
            // already reached, so a story that loops back still ends the search.
            if (next < 0 || next >= chapterCount() || distance[static_cast<size_t>(next)] >= 0) continue;
            distance[static_cast<size_t>(next)] = distance[static_cast<size_t>(c)] + 1;
            queue.push_back(next);
        }
    }
    return -1;
}

} // namespace soak
