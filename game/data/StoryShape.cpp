/*
 * Turns the parsed stage list into the story's shape: which chapters end in a choice, and the rows
 * of the map. read() starts from a shape that already holds the built-in rows and an empty choice
 * table, then overwrites only what passes its checks and reports the refused values it describes
 * through the fault list. A partly bad list therefore still gives a complete shape. Later queries
 * look at the declared choice first and fall back to the built-in table.
 */
#include "game/data/StoryShape.h"

#include <cctype>

namespace {

constexpr int kAlt = StoryShape::kEntryAltPlate;

/// An integer the list holds as an integer or as a whole-number text; false otherwise.
bool wholeNumber(const ht::Value& v, int& out) {
    switch (v.getType()) {
    case ht::Value::Type::INTEGER:
        out = v.asInt();
        return true;
    case ht::Value::Type::STRING: {
        const std::string& s = v.asString();
        size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
        // Refuses an empty text and a lone "-", where no digit follows. The sign counts towards
        // the ten characters, so a negative number may have nine digits at most.
        if (i >= s.size() || s.size() > 10) return false;
        for (; i < s.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = v.asInt();
        return true;
    }
    default:
        return false;
    }
}

/// The chapter number of a "scene_N" record name, or -1.
int sceneNumber(const std::string& name) {
    static const std::string prefix = "scene_";
    // At most six digits may follow the prefix, which keeps std::stoi below within the range of an
    // int.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 6)
        return -1;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    // A leading zero is refused so that each chapter has one spelling: "scene_0" gives 0 and
    // "scene_7" gives 7, but "scene_07" gives -1.
    if (name[prefix.size()] == '0' && name.size() > prefix.size() + 1) return -1;
    return std::stoi(name.substr(prefix.size()));
}

} // namespace

const std::vector<std::vector<int>>& StoryShape::defaultMapRows() {
    // Entries are stored with the flag already mixed in: 13 | kAlt is 269, so a reader must mask
    // with kChapterMask to get the chapter back.
    static const std::vector<std::vector<int>> rows = {
        {0},
        {1},
        {2},
        {3},
        {4, 5},
        {6, 7},
        {8, 9, 10},
        {11, 12, 13 | kAlt},
        {14},
        {15},
        {16},
        {17, 18},
        {19, 20},
        {21, 22 | kAlt},
        {23, 24},
        {25, 26},
        {27, 28 | kAlt},
        {29 | kAlt},
        {30 | kAlt},
    };
    return rows;
}

bool StoryShape::defaultChoice(int chapter) {
    return chapter == 3 || chapter == 7 || chapter == 8 || chapter == 16 || chapter == 21;
}

StoryShape StoryShape::read(const ht::ValueMap& root, std::vector<Fault>* faults) {
    StoryShape shape;
    auto fault = [faults](std::string where, std::string key, std::string message) {
        // With no list given this does nothing, so the checks below can report without testing the
        // pointer each time.
        if (faults != nullptr) faults->push_back({std::move(where), std::move(key), std::move(message)});
    };

    auto scene = root.find("scene");
    if (scene != root.end() && scene->second.getType() == ht::Value::Type::MAP) {
        for (const auto& [name, record] : scene->second.asValueMap()) {
            const int chapter = sceneNumber(name);
            // Other names and records that are not maps are passed over without a fault.
            if (chapter < 0 || record.getType() != ht::Value::Type::MAP) continue;
            const ht::ValueMap& rec = record.asValueMap();
            auto choice = rec.find("choice");
            if (choice == rec.end()) continue;
            int v = 0;
            if (!wholeNumber(choice->second, v) || (v != 0 && v != 1)) {
                fault("scene/" + name, "choice",
                      "is \"" + choice->second.asString() +
                          "\"; write 1 when the chapter ends in a two-way choice, 0 when it leads to one "
                          "next chapter (the game's own table is used meanwhile)");
                continue;
            }
            // The table grows on demand and gaps are filled with -1, "not said". A first choice
            // for chapter 7 makes eight entries, with 0 … 6 still falling back to the built-in
            // table.
            if (shape._choice.size() <= static_cast<size_t>(chapter))
                shape._choice.resize(static_cast<size_t>(chapter) + 1, -1);
            shape._choice[static_cast<size_t>(chapter)] = v;
        }
    }

    auto map = root.find("map");
    // A missing "map" is no fault: the built-in rows stay, together with the choices read above.
    if (map == root.end()) return shape;
    if (map->second.getType() != ht::Value::Type::VECTOR) {
        fault("", "map",
              "is not an array; write an array of rows, each an array of 1 to 3 chapter numbers (the game's "
              "own rows are used meanwhile)");
        return shape;
    }
    std::vector<std::vector<int>> rows;
    const ht::ValueVector& list = map->second.asValueVector();
    for (size_t r = 0; r < list.size(); ++r) {
        const std::string where = "map row " + std::to_string(r);
        if (list[r].getType() != ht::Value::Type::VECTOR) {
            fault(where, "", "is not an array of chapter numbers; the row is left out");
            continue;
        }
        const ht::ValueVector& entries = list[r].asValueVector();
        if (entries.empty() || entries.size() > static_cast<size_t>(kMaxEntries)) {
            fault(where, "",
                  "holds " + std::to_string(entries.size()) +
                      " entries; a row shows 1 to 3 chapters (split it in rows of up to 3); the row is left "
                      "out");
            continue;
        }
        std::vector<int> row;
        for (size_t i = 0; i < entries.size(); ++i) {
            int v = 0;
            // The two masks allow the bits of 0x1FF. So 285 (256 + 29) passes as chapter 29 with
            // the third plate, while 512 has a bit outside and is refused.
            if (!wholeNumber(entries[i], v) || v < 0 || (v & ~(kChapterMask | kAlt)) != 0) {
                fault(where, "",
                      "entry " + std::to_string(i) + " \"" + entries[i].asString() +
                          "\" is not a chapter number 0 … 255, plus 256 for the third plate image; the "
                          "entry is left out");
                continue;
            }
            row.push_back(v);
        }
        // A row whose entries were all refused disappears and later rows move up, so the row
        // number in a fault is the index in the list, not in mapRows().
        if (!row.empty()) rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        fault("", "map", "has no usable row; the game's own rows are used");
        return shape;
    }
    // The built-in rows are replaced only here, once at least one row is usable; the returns above
    // leave them untouched.
    shape._mapRows = std::move(rows);
    shape._mapDeclared = true;
    return shape;
}

bool StoryShape::endsInChoice(int chapter) const {
    if (chapter < 0) return false;
    // Both a chapter beyond the table and a -1 inside it mean that the list did not say, and go to
    // the built-in answer.
    if (static_cast<size_t>(chapter) < _choice.size() && _choice[static_cast<size_t>(chapter)] >= 0)
        return _choice[static_cast<size_t>(chapter)] == 1;
    return defaultChoice(chapter);
}

bool StoryShape::choiceDeclared(int chapter) const {
    return chapter >= 0 && static_cast<size_t>(chapter) < _choice.size() &&
           _choice[static_cast<size_t>(chapter)] >= 0;
}
