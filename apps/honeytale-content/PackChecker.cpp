// Index: [SECTION] helpers, loading, sheets, stages, characters and items, scripts, flow and
// pictures, game table, settings, fixed files, font.

#include "PackChecker.h"

#include "StoryMapRows.h"
#include "TextFit.h"

#include "ChapterFlow.h"
#include "GameFacts.h"
#include "GlyphCoverage.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/resource/PlistReader.h"
#include "game/data/ParameterRange.h"
#include "game/data/StoryShape.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace htcontent {

using ht::Value;
using ht::ValueMap;
using ht::ValueVector;

namespace {

// These paths are relative to the pack root. They also serve as the keys of _tables and _loaded
// and as the file column of the problems, so each check must use the same constant that lists()
// loads.
const std::string kChara = "lists/db_chara_parameter.plist";
const std::string kItem = "lists/db_item_parameter.plist";
const std::string kStage = "lists/db_stage_parameter.plist";
const std::string kMessage = "lists/db_message_parameter.plist";
const std::string kGame = "lists/db_game_parameter.plist";
const std::string kSettings = "lists/settings.plist";

// ---------------------------------------------------------------------------------------------
// [SECTION] helpers
// ---------------------------------------------------------------------------------------------

std::string trim(const std::string& s) {
    // Blank text has to leave early, since there would be no first character to cut from. For " ab
    // " the first hit is at 1 and the last at 2, which gives a length of 2.
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Judges the form alone: blanks around the number and one leading sign are allowed, so "+7 "
// passes, while "", "-", "3.5" and "12a" fail.
bool isIntegerText(const std::string& s) {
    std::string t = trim(s);
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    // Catches both the empty text and a lone sign, where i is 1 and so is the size.
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    }
    return true;
}

// The words carry their article because messages are put together as "is " + typeName(...) + ",
// not a number". The two real types share one wording.
std::string typeName(Value::Type t) {
    switch (t) {
    case Value::Type::NONE:
        return "nothing";
    case Value::Type::INTEGER:
        return "an integer";
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        return "a real";
    case Value::Type::BOOLEAN:
        return "a boolean";
    case Value::Type::STRING:
        return "a text";
    case Value::Type::VECTOR:
        return "an array";
    case Value::Type::MAP:
        return "a dictionary";
    }
    return "something else";
}

/// A number in text read the way the C library's atoi reads it: nullopt when no digit follows.
std::optional<int> leadingNumber(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // atoi returns 0 for "0" and for text without a number alike, so the digit is looked for first
    // to keep the two apart.
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    // atoi stops at the first character that is no digit, so "12_b" gives 12.
    return std::atoi(s.c_str() + start);
}

/// Pieces between commas, as the game splits ("a,,b," gives a, "", b).
std::vector<std::string> splitFields(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::istringstream in(s);
    std::string piece;
    // getline yields no piece after a trailing separator and none for an empty text, so a caller
    // must check the number of fields before it indexes them.
    while (std::getline(in, piece, sep))
        parts.push_back(piece);
    return parts;
}

// Rows are counted from 0, as the script array is indexed.
std::string rowWhere(int chapter, size_t row) {
    return "stage_" + std::to_string(chapter) + " row " + std::to_string(row);
}

std::string hexCode(char32_t cp) {
    // "U+" with at most eight hexadecimal digits and the closing zero takes 11 bytes, so 16 are
    // enough. Short codes are padded to four digits, as in U+0041.
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

std::string utf8(char32_t cp) {
    std::string out;
    ht::appendUtf8(out, cp);
    return out;
}

/// "{{x,y},{w,h}}" -> four numbers.
bool parseRect(const std::string& s, float& x, float& y, float& w, float& h) {
    // Blanks are dropped first, so "{{2, 3}, {10, 20}}" fits the same pattern as the form without
    // them.
    std::string digits;
    for (char c : s) {
        if (c != ' ' && c != '\t') digits += c;
    }
    // The extra %c catches text after the closing braces: "{{0,0},{8,8}}x" fills five items, not
    // four, and is refused. On failure some of the four numbers may already be written, so the
    // caller uses them only after a true result.
    char tail = 0;
    return std::sscanf(digits.c_str(), "{{%f,%f},{%f,%f}}%c", &x, &y, &w, &h, &tail) == 4;
}

/// Edits that turn one key into the other (insert, delete, replace, swap two neighbours).
size_t editDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the number of edits between the first i characters of a and the first j of b, so
    // the answer stands in the last cell.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    // The borders compare with an empty text: i deletions down the side, j insertions along the
    // top.
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours count as one edit instead of two replacements, so "nxet" is 1
            // away from "next". The test for i and j above 1 comes first because the indexes i - 2
            // and j - 2 would otherwise wrap round.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// These lists feed unknownKeys(). When a check begins to read a further key, it must be added here
// as well, or a correct pack is told that the key is ignored.
const std::vector<std::string> kRowKeys = {"disp", "exp",  "color", "next",      "textbox", "dispmode",
                                           "bg",   "text", "disp2", "nextstage", "next2"};
// "choice" is listed although checkStages() does not read it; checkShape() compares it with the
// scripts.
const std::vector<std::string> kSceneKeys = {"bg",          "bgm", "ex_bgm", "stage_name",
                                             "stage_name2", "exp", "maxexp", "choice"};
const std::vector<std::string> kCharaKeys = {"anim1", "anim2", "anim3", "anim4"};
const std::vector<std::string> kItemKeys = {"anim1", "anim2"};

} // namespace

// For each key outside `known` the closest known key is looked for, to tell a slip from a foreign
// word. "dips" is one swap away from "disp" and gets the hint; a key three or more edits away from
// every known one gets the plain message.
void PackChecker::unknownKeys(const ValueMap& m, const std::vector<std::string>& known,
                              const std::string& file, const std::string& where) {
    for (const auto& [key, value] : m) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        std::string nearest;
        size_t best = 3; // more edits than this is another word, not a slip
        for (const std::string& k : known) {
            const size_t d = editDistance(key, k);
            // Strictly less, so among equally close keys the one that comes first in `known` is
            // suggested. As best starts at 3, a hint takes at most 2 edits.
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        report(file, where, key,
               "is not a key the game reads" +
                   (nearest.empty() ? std::string(" (it is ignored)")
                                    : "; did you mean \"" + nearest + "\"? (as it is, it is ignored)"));
    }
}

// `root` is copied into _root and then moved into _files. Members are initialised in the order the
// class declares them, so _root has to stay declared before _files, or it would copy a moved-from
// string.
PackChecker::PackChecker(std::string root) : _root(root), _files(std::move(root)) {}

// Pairs each list file with the one key under its root that holds the table; run() loads them in
// this order, which is also the order of the loading problems.
const std::vector<std::pair<std::string, std::string>>& PackChecker::lists() {
    static const std::vector<std::pair<std::string, std::string>> l = {
        {kChara, "chara"},     {kItem, "items"}, {kStage, "scene"},
        {kMessage, "message"}, {kGame, "game"},  {kSettings, "settings"}};
    return l;
}

// Adds exactly one entry to the end of _problems. needFile() counts on this when it notes the
// index of the entry before calling.
void PackChecker::report(const std::string& file, const std::string& where, const std::string& key,
                         const std::string& message) {
    _problems.push_back({file, where, key, message});
}

// A missing key is reported here, so a caller that gets null just stops and does not report again.
// The pointer leads into `m` and is valid only as long as that map is unchanged.
const Value* PackChecker::need(const ValueMap& m, const std::string& file, const std::string& where,
                               const std::string& key, const std::string& why) {
    auto it = m.find(key);
    if (it == m.end()) {
        report(file, where, key, "missing (" + why + ")");
        return nullptr;
    }
    return &it->second;
}

// A whole number may come as an integer, as digits in a text or as a real without a fraction. On
// false the problem has been reported and `out` is untouched, so the caller's starting value still
// holds and the result must be looked at before that value is judged.
bool PackChecker::needInt(const ValueMap& m, const std::string& file, const std::string& where,
                          const std::string& key, const std::string& why, int& out) {
    const Value* v = need(m, file, where, key, why);
    if (!v) return false;
    switch (v->getType()) {
    case Value::Type::INTEGER:
        out = v->asInt();
        return true;
    case Value::Type::STRING:
        // The form is tested before the conversion, so "12a" is reported and not taken as a
        // number.
        if (isIntegerText(v->asString())) {
            out = v->asInt();
            return true;
        }
        report(file, where, key, "\"" + v->asString() + "\" is not a number");
        return false;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        // Comparing the real with its own whole-number reading finds a fraction: 3.0 equals 3 and
        // passes, 3.5 equals no whole number and is reported.
        if (v->asDouble() == static_cast<double>(v->asInt())) {
            out = v->asInt();
            return true;
        }
        report(file, where, key, "is a real with a fraction; the game reads whole numbers");
        return false;
    default:
        report(file, where, key, "is " + typeName(v->getType()) + ", not a number");
        return false;
    }
}

// Numbers count as text and arrive in their written form; booleans, arrays and dictionaries do
// not. An empty text passes, since for some keys it has a meaning, so callers that need content
// test for it themselves.
bool PackChecker::needText(const ValueMap& m, const std::string& file, const std::string& where,
                           const std::string& key, const std::string& why, std::string& out) {
    const Value* v = need(m, file, where, key, why);
    if (!v) return false;
    switch (v->getType()) {
    case Value::Type::STRING:
    case Value::Type::INTEGER:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        out = v->asString();
        return true;
    default:
        report(file, where, key, "is " + typeName(v->getType()) + ", not a text");
        return false;
    }
}

void PackChecker::needFile(const std::string& file, const std::string& where, const std::string& key,
                           const std::string& assetPath, FileKind kind, const std::string& what) {
    // An empty answer from the probe means there is nothing to report about the file.
    std::string wrong = _files.probe(assetPath, kind);
    if (wrong.empty()) return;
    // One line per missing file, at its first use; the count of other uses is added at the end.
    auto seen = _missingFiles.find(assetPath);
    if (seen != _missingFiles.end()) {
        ++seen->second.second;
        return;
    }
    // The index is taken before report() appends, so it is the position of the new entry. run()
    // goes back to that position to add the count of further uses, so nothing may remove or
    // reorder problems in between.
    _missingFiles[assetPath] = {_problems.size(), 0};
    report(file, where, key, what.empty() ? wrong : wrong + " (" + what + ")");
}

// True means the value was out of range and has been reported, so callers can chain further tests
// with else. Without a range there is no limit and the answer is false. For a range of 1 … 100, a
// value of 150 is reported with 100 as the number the game uses, and 0 with 1.
bool PackChecker::outOfRange(const std::string& file, const std::string& where, const std::string& key, int v,
                             const ParameterRange* range) {
    if (range == nullptr || (v >= range->min && v <= range->max)) return false;
    report(file, where, key,
           "is " + std::to_string(v) + "; the range is " + std::to_string(range->min) + " … " +
               std::to_string(range->max) + " " + range->unit + " (the game uses " +
               std::to_string(v < range->min ? range->min : range->max) + ")");
    return true;
}

// Both screen heights are needed, so the name "sky" is looked up as sky_1136.jpg and sky_960.jpg,
// or with .png when `png` is set. If neither is there, that makes two problems.
void PackChecker::needBackground(const std::string& file, const std::string& where, const std::string& key,
                                 const std::string& name, bool png) {
    for (const char* size : {"_1136", "_960"}) {
        std::string path = "images/background/" + name + size + (png ? ".png" : ".jpg");
        needFile(file, where, key, path, png ? FileKind::Png : FileKind::Jpeg);
    }
}

// For files that no list names: the problem is filed under the asset's own path, with no place or
// key, and is not entered in _missingFiles.
void PackChecker::needFixed(const std::string& assetPath, FileKind kind, const std::string& usedBy) {
    std::string wrong = _files.fault(assetPath, kind);
    if (!wrong.empty()) report(assetPath, "", "", wrong + " (" + usedBy + ")");
}

// Looks only at the names gathered so far, so checkSheets() has to be done before any call.
// `frame` is the full name with ".png", which the callers add to the stems from the lists.
void PackChecker::needFrame(const std::string& file, const std::string& where, const std::string& key,
                            const std::string& frame, const std::string& usedBy) {
    if (_frames.count(frame) == 0)
        report(file, where, key, "frame " + frame + " is in none of the three sheets (" + usedBy + ")");
}

// Gathers the characters that checkFont() later looks up in the font, so each text the pack shows
// should pass through here.
void PackChecker::noteText(const std::string& text, const std::string& file, const std::string& where,
                           const std::string& key) {
    std::vector<char32_t> cps;
    // A badly encoded text is reported, and the characters decoded up to that point are still
    // gathered.
    if (!GlyphCoverage::decodeUtf8(text, cps)) report(file, where, key, "is not well-formed UTF-8");
    const std::string place = file + ": " + where + " \"" + key + "\"";
    for (char32_t cp : cps) {
        // Control characters such as line breaks are left out because they need no glyph. emplace
        // keeps an existing entry, so each character remembers the first place it was seen.
        if (cp >= 0x20) _characters.emplace(cp, place);
    }
}

// Maps the N of each "prefixN" key to its record. Keys of another shape or with a value of the
// wrong type are reported and left out. The pointers lead into `table`, which must outlive the
// result.
std::map<int, const ValueMap*> PackChecker::numberedRecords(const ValueMap& table, const std::string& file,
                                                            const std::string& tableKey,
                                                            const std::string& prefix, Value::Type type) {
    std::map<int, const ValueMap*> out;
    for (const auto& [key, value] : table) {
        // rfind with position 0 can match only at the start, so this is a starts-with test; a key
        // without the prefix leaves `digits` empty.
        std::string digits = key.rfind(prefix, 0) == 0 ? key.substr(prefix.size()) : std::string();
        // Leading zeros are refused, so one number has one spelling and "scene_7" and "scene_07"
        // cannot both stand for 7. The limit of six digits keeps std::stoi below from overflowing.
        bool numbered = !digits.empty() && digits.size() <= 6 && (digits == "0" || digits[0] != '0');
        for (char c : digits)
            numbered = numbered && std::isdigit(static_cast<unsigned char>(c));
        if (!numbered) {
            report(file, tableKey, key, "is not a record the game reads (records are named " + prefix + "N)");
            continue;
        }
        if (value.getType() != type) {
            report(file, tableKey, key, "is " + typeName(value.getType()) + ", not " + typeName(type));
            continue;
        }
        // For arrays only the number is of use and the pointer is null; the caller fetches the
        // rows by key.
        out[std::stoi(digits)] = type == Value::Type::MAP ? &value.asValueMap() : nullptr;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] loading
// ---------------------------------------------------------------------------------------------

bool PackChecker::loadList(const std::string& file, const std::string& tableKey, ValueMap& table) {
    std::string why;
    // Fills `table` only when true is returned. On each way out with false the cause is reported
    // here or comes from the parser's log, so the checks that need this list can simply skip.
    std::optional<std::string> xml = _files.read(file, &why);
    if (!xml) {
        report(file, "", "", why);
        return false;
    }
    std::optional<Value> root;
    {
        // The parser tells its complaints through the log, so they are captured and turned into
        // problems. The inner block ends the capture as soon as the parsing is done.
        ht::LogCapture capture;
        root = ht::PlistReader::parse(*xml, file);
        for (const std::string& line : capture.lines()) {
            std::string msg = line;
            // The file already has its own column in the problem, so the same name at the start of
            // the log line is cut off.
            std::string prefix = "plist: " + file + ": ";
            if (msg.rfind(prefix, 0) == 0) msg = msg.substr(prefix.size());
            report(file, "", "", msg);
        }
    }
    if (!root) return false;
    if (root->getType() != Value::Type::MAP) {
        report(file, "", "", "the root is " + typeName(root->getType()) + ", not a dictionary");
        return false;
    }
    const ValueMap& top = root->asValueMap();
    // The whole root is kept for the stage list because "map" lies beside "scene", outside the
    // table that is returned.
    if (file == kStage) _stageRoot = top;
    auto it = top.find(tableKey);
    if (it == top.end()) {
        report(file, "", tableKey, "missing: the file's table");
        return false;
    }
    if (it->second.getType() != Value::Type::MAP) {
        report(file, "", tableKey, "is " + typeName(it->second.getType()) + ", not a dictionary");
        return false;
    }
    // This must be a copy, since `root` is gone when the function returns.
    table = it->second.asValueMap();
    return true;
}

// The checks pass results on through members, so their order matters. The sheets supply the frame
// names for characters and items. The stages set the chapter count and size the per-chapter arrays
// that the scripts fill. The scripts then supply the closing choices for the shape, the unlocked
// pictures, and the endings for the fixed files. The font comes after each check that calls
// noteText().
std::vector<Problem> PackChecker::run() {
    _problems.clear();
    _missingFiles.clear();
    // _tables[file] creates an empty table even if loading fails. Whether the content counts is
    // told by _loaded, which the checks test first.
    for (const auto& [file, key] : lists())
        _loaded[file] = loadList(file, key, _tables[file]);
    checkSheets();
    checkStages();
    checkScripts();
    checkCharacters();
    checkItems();
    checkShape();
    checkFlow();
    checkPictures();
    checkGame();
    checkSettings();
    checkFixedFiles();
    checkFont();
    for (Problem& p : TextFit(_root).run())
        _problems.push_back(std::move(p));
    // The counts are final only now. A file named at four places has one problem from its first
    // use and a count of 3, so that message ends with "; also named in 3 more places".
    for (const auto& [path, use] : _missingFiles) {
        if (use.second > 0) {
            _problems[use.first].message += "; also named in " + std::to_string(use.second) + " more place" +
                                            (use.second == 1 ? "" : "s");
        }
    }
    return _problems;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] sheets
// ---------------------------------------------------------------------------------------------

void PackChecker::checkSheets() {
    for (const std::string& list : GameFacts::sheetLists()) {
        std::string why;
        std::optional<std::string> xml = _files.read(list, &why);
        if (!xml) {
            report(list, "", "", why + " (the game registers this sheet at launch)");
            continue;
        }
        std::optional<Value> root;
        {
            ht::LogCapture capture;
            root = ht::PlistReader::parse(*xml, list);
            for (const std::string& line : capture.lines())
                report(list, "", "", line);
        }
        // With no root at all, the captured log lines above are the report; only a root of the
        // wrong type needs a message of its own.
        if (!root || root->getType() != Value::Type::MAP) {
            if (root) report(list, "", "", "the root is not a dictionary");
            continue;
        }
        const ValueMap& top = root->asValueMap();
        // Stays 0 if the format cannot be read, and the frames are then read as format 0.
        int format = 0;
        std::string texture;
        auto meta = top.find("metadata");
        if (meta == top.end() || meta->second.getType() != Value::Type::MAP) {
            report(list, "", "metadata", "missing or not a dictionary (it names the sheet image)");
            continue;
        }
        const ValueMap& md = meta->second.asValueMap();
        if (needInt(md, list, "metadata", "format", "the texture-packer format, 0 to 3", format) &&
            (format < 0 || format > 3)) {
            report(list, "metadata", "format",
                   "is " + std::to_string(format) + "; the formats read are 0 to 3");
        }
        std::optional<std::pair<int, int>> size;
        // Keeps the slash: "images/items/tex_item.plist" gives "images/items/", since the image is
        // named relative to its list.
        std::string dir = list.substr(0, list.rfind('/') + 1);
        if (needText(md, list, "metadata", "textureFileName", "the sheet image beside the list", texture)) {
            needFile(list, "metadata", "textureFileName", dir + texture, FileKind::Png);
            // Without a readable size this stays empty, and the bounds of the frames are not
            // tested.
            size = _files.pngSize(dir + texture);
        }
        auto frames = top.find("frames");
        if (frames == top.end() || frames->second.getType() != Value::Type::MAP) {
            report(list, "", "frames", "missing or not a dictionary");
            continue;
        }
        for (const auto& [name, entry] : frames->second.asValueMap()) {
            if (entry.getType() != Value::Type::MAP) {
                report(list, "frames", name, "is " + typeName(entry.getType()) + ", not a dictionary");
                continue;
            }
            const ValueMap& f = entry.asValueMap();
            float x = 0, y = 0, w = 0, h = 0;
            bool rotated = false, ok = true;
            // Format 0 stores four separate numbers. The chain of && stops at the first bad one,
            // so a broken frame gives one problem and not four.
            if (format == 0) {
                int ix = 0, iy = 0, iw = 0, ih = 0;
                ok = needInt(f, list, "frames/" + name, "x", "format 0", ix) &&
                     needInt(f, list, "frames/" + name, "y", "format 0", iy) &&
                     needInt(f, list, "frames/" + name, "width", "format 0", iw) &&
                     needInt(f, list, "frames/" + name, "height", "format 0", ih);
                x = static_cast<float>(ix), y = static_cast<float>(iy), w = static_cast<float>(iw),
                h = static_cast<float>(ih);
            } else {
                // Formats 1 and 2 keep the rectangle under "frame" and the turn under "rotated";
                // format 3 has other names for both. A missing turn key means the frame is
                // upright, so it is looked up without a report.
                const char* rectKey = format == 3 ? "textureRect" : "frame";
                std::string rect;
                ok = needText(f, list, "frames/" + name, rectKey, "the frame's place in the sheet", rect);
                if (ok && !parseRect(rect, x, y, w, h)) {
                    report(list, "frames/" + name, rectKey,
                           "\"" + rect + "\" is not of the form {{x,y},{w,h}}");
                    ok = false;
                }
                auto rot = f.find(format == 3 ? "textureRotated" : "rotated");
                rotated = rot != f.end() && rot->second.asBool();
            }
            if (ok && size) {
                // A rotated frame lies on its side in the sheet, so one of 30 × 50 covers 50 × 30
                // there. The sides are swapped before the bounds are tested.
                float sw = rotated ? h : w, sh = rotated ? w : h;
                // A frame may touch the edge: at x = 90 and 10 wide it fits a sheet of width 100,
                // because only a sum above the width is refused.
                if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + sw > size->first || y + sh > size->second) {
                    report(list, "frames/" + name, "",
                           "lies outside the sheet image (" + std::to_string(size->first) + "×" +
                               std::to_string(size->second) + ")");
                }
            }
            // The first sheet stays the recorded one, so a name found in a third sheet is reported
            // against the first as well.
            auto seen = _frameSheet.find(name);
            if (seen != _frameSheet.end()) {
                report(list, "frames", name,
                       "is also in " + seen->second + "; whichever sheet loads last wins");
            } else {
                _frameSheet[name] = list;
            }
            // The name is added even if its rectangle was faulty. The frame exists, and calling it
            // missing in the later checks would hide the real cause.
            _frames.insert(name);
        }
    }
    // Waits until each list has been read, since a frame may come from any of them. The problem is
    // filed under image.plist because no particular sheet can be blamed.
    for (const NamedUse& use : GameFacts::uiFrames()) {
        if (_frames.count(use.name) == 0)
            report("images/image.plist", "frames", use.name,
                   "missing from all three sheets (" + use.usedBy + ")");
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] stages
// ---------------------------------------------------------------------------------------------

void PackChecker::checkStages() {
    if (!_loaded[kStage]) return;
    const ValueMap& scene = _tables[kStage];
    std::map<int, const ValueMap*> recs = numberedRecords(scene, kStage, "scene", "scene_", Value::Type::MAP);
    // The game counts every record of the table and reads scene_0 … scene_{count-1}.
    _chapterCount = static_cast<int>(scene.size());
    // 0 means that no usable "maxexp" is known, which makes checkScript() leave out its comparison
    // with the gauge.
    _maxExp.assign(static_cast<size_t>(_chapterCount), 0);
    _hasBlackPage.assign(static_cast<size_t>(_chapterCount), false);
    const int n = _chapterCount;
    // The count comes from the number of entries, not from the highest number. With scene_0,
    // scene_1 and scene_3 there are 3 chapters, so scene_2 is reported as missing here and scene_3
    // as past the end below.
    for (int c = 0; c < n; ++c) {
        if (recs.count(c) == 0) {
            report(kStage, "scene", "scene_" + std::to_string(c),
                   "missing: the table has " + std::to_string(n) + " records, so chapters run 0 … " +
                       std::to_string(n - 1));
        }
    }
    for (const auto& [c, rec] : recs) {
        if (c >= n)
            report(kStage, "scene", "scene_" + std::to_string(c),
                   "is past the last chapter (" + std::to_string(n - 1) + ") and never read");
    }
    _closingChoice.assign(static_cast<size_t>(n), -2);
    for (const auto& [c, rec] : recs) {
        if (c >= n || !rec) continue;
        std::string where = "scene_" + std::to_string(c);
        unknownKeys(*rec, kSceneKeys, kStage, where);
        std::string bg, bgm, exBgm, name, name2;
        int exp = 0, maxExp = 0;
        // Unlike the music, a background may not be empty, so the empty name gets its own message
        // instead of a search for files called "_1136.jpg".
        if (needText(*rec, kStage, where, "bg", "the chapter's background", bg)) {
            if (bg.empty())
                report(kStage, where, "bg", "empty: no background is named");
            else
                needBackground(kStage, where, "bg", bg);
        }
        if (needText(*rec, kStage, where, "bgm", "the chapter's music; empty for none", bgm) &&
            !bgm.empty()) {
            needFile(kStage, where, "bgm", "sounds/bgm/" + bgm + ".mp3", FileKind::Mp3);
        }
        // An empty name is accepted at this point. Whether the chapter has black pages that need
        // the music is known only after the scripts are read, so checkScripts() comes back to this
        // key.
        if (needText(*rec, kStage, where, "ex_bgm", "the music of the black pages", exBgm) &&
            !exBgm.empty()) {
            needFile(kStage, where, "ex_bgm", "sounds/bgm/" + exBgm + ".mp3", FileKind::Mp3);
        }
        if (needText(*rec, kStage, where, "stage_name", "the chapter title", name))
            noteText(name, kStage, where, "stage_name");
        if (needText(*rec, kStage, where, "stage_name2", "the chapter sub-title", name2)) {
            noteText(name2, kStage, where, "stage_name2");
        }
        if (needInt(*rec, kStage, where, "exp", "experience per collected item", exp)) {
            // Values below 1 have their own message and skip the range test, so one bad value
            // makes one problem.
            if (exp < 1)
                report(kStage, where, "exp",
                       "is " + std::to_string(exp) + "; items would not fill the gauge (at least 1)");
            else
                outOfRange(kStage, where, "exp", exp, ParameterRange::find(kStageParameterRanges, "exp"));
        }
        // The value is stored only if it is at least 1 and within the range. Otherwise the rows of
        // the script would be measured against a number already reported as wrong.
        if (needInt(*rec, kStage, where, "maxexp", "experience that fills the gauge", maxExp)) {
            if (maxExp < 1)
                report(kStage, where, "maxexp",
                       "is " + std::to_string(maxExp) + "; the gauge needs at least 1");
            else if (!outOfRange(kStage, where, "maxexp", maxExp,
                                 ParameterRange::find(kStageParameterRanges, "maxexp")))
                _maxExp[static_cast<size_t>(c)] = maxExp;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] characters and items
// ---------------------------------------------------------------------------------------------

void PackChecker::checkCharacters() {
    if (!_loaded[kChara]) return;
    std::map<int, const ValueMap*> recs =
        numberedRecords(_tables[kChara], kChara, "chara", "chara_", Value::Type::MAP);
    // Goes by the chapters and not by the records, so each chapter without a record is noticed.
    for (int c = 0; c < _chapterCount; ++c) {
        std::string where = "chara_" + std::to_string(c);
        auto it = recs.find(c);
        if (it == recs.end()) {
            report(kChara, "chara", where,
                   "missing: chapter " + std::to_string(c) + "'s character and sharing picture");
            continue;
        }
        unknownKeys(*it->second, kCharaKeys, kChara, where);
        // The stems lack an extension, which is added for the lookup in the sheets. The fourth one
        // does double duty: the same stem also names a separate picture file under images/sns/.
        for (int k = 1; k <= 4; ++k) {
            std::string key = "anim" + std::to_string(k), stem;
            if (!needText(*it->second, kChara, where, key, "a character frame", stem)) continue;
            needFrame(kChara, where, key, stem + ".png", "the character of chapter " + std::to_string(c));
            if (k == 4)
                needFile(kChara, where, key, "images/sns/" + stem + ".png", FileKind::Png,
                         "the chapter's sharing picture");
        }
    }
}

void PackChecker::checkItems() {
    if (!_loaded[kItem]) return;
    // The records of the item table are named "chara_N" as well, although the table itself is
    // called "items".
    std::map<int, const ValueMap*> recs =
        numberedRecords(_tables[kItem], kItem, "items", "chara_", Value::Type::MAP);
    // An item's kind is the chapter number, with chapter 0 using kind 1.
    std::set<int> kinds;
    // The set merges chapters 0 and 1 into kind 1, so four chapters need the records 1, 2 and 3. A
    // record chara_0 is not asked for here.
    for (int c = 0; c < _chapterCount; ++c)
        kinds.insert(c == 0 ? 1 : c);
    // The message for kind 1 names chapter 0 too, since both lose their items when that record is
    // missing.
    for (int kind : kinds) {
        std::string where = "chara_" + std::to_string(kind);
        auto it = recs.find(kind);
        if (it == recs.end()) {
            report(kItem, "items", where,
                   "missing: the items of chapter " + std::to_string(kind) + (kind == 1 ? " (and 0)" : ""));
            continue;
        }
        unknownKeys(*it->second, kItemKeys, kItem, where);
        for (const char* key : {"anim1", "anim2"}) {
            std::string stem;
            if (needText(*it->second, kItem, where, key, "an item frame", stem)) {
                needFrame(kItem, where, key, stem + ".png", "the items of chapter " + std::to_string(kind));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] scripts
// ---------------------------------------------------------------------------------------------

void PackChecker::checkScripts() {
    if (!_loaded[kMessage]) return;
    const ValueMap& message = _tables[kMessage];
    // Scripts are arrays, so the pointers in this map are null and only the numbers are used.
    std::map<int, const ValueMap*> numbers =
        numberedRecords(message, kMessage, "message", "stage_", Value::Type::VECTOR);
    for (const auto& [c, unused] : numbers) {
        if (c >= _chapterCount) {
            report(kMessage, "message", "stage_" + std::to_string(c),
                   "has no chapter scene_" + std::to_string(c) + " and is never played");
        }
    }
    for (int c = 0; c < _chapterCount; ++c) {
        // The `continue` leaves the chapter's closing choice at -2, which tells checkShape() that
        // there is no script to compare with.
        if (numbers.count(c) == 0) {
            report(kMessage, "message", "stage_" + std::to_string(c),
                   "missing: chapter " + std::to_string(c) + " has no script");
            continue;
        }
        // at() finds the key because numberedRecords() accepted this very spelling, and the value
        // is known to be an array.
        checkScript(c, message.at("stage_" + std::to_string(c)).asValueVector());
    }
    // The black pages play the chapter's special music.
    if (_loaded[kStage]) {
        // A second pass, because the marks for black pages are complete only after each script has
        // been walked. A missing "ex_bgm" was reported with the stages, so only an empty one
        // counts here.
        for (int c = 0; c < _chapterCount; ++c) {
            auto rec = _tables[kStage].find("scene_" + std::to_string(c));
            if (rec == _tables[kStage].end() || !_hasBlackPage[static_cast<size_t>(c)]) continue;
            auto ex = rec->second.asValueMap().find("ex_bgm");
            if (ex != rec->second.asValueMap().end() && ex->second.asString().empty()) {
                report(kStage, "scene_" + std::to_string(c), "ex_bgm",
                       "empty, but the chapter has black pages, which play sounds/bgm/.mp3");
            }
        }
    }
}

// Walks one script in the order in which a row's meaning is decided: second option of a choice,
// skipped row, command, choice, then ordinary page. The first case that fits ends the row, so the
// order of the tests must stay. On the way it gathers texts, unlocked pictures and black pages;
// after the loop it judges where the chapter leads.
void PackChecker::checkScript(int c, const ValueVector& rows) {
    const std::string f = kMessage;
    const std::string base = "stage_" + std::to_string(c);
    const size_t count = rows.size();
    const int n = _chapterCount;
    const int maxExp = _maxExp.empty() ? 0 : _maxExp[static_cast<size_t>(c)];
    // Also protects the code after the loop, where rows.back() needs at least one row.
    if (count == 0) {
        report(f, base, "", "empty script: the end of the chapter would read the row before row 0");
        return;
    }
    // Used for both options of a choice. They must name a chapter from 0 to n - 1; an ending
    // marker is accepted only on the last row of a script without a closing choice.
    auto chapterTarget = [&](const ValueMap& row, const std::string& where, const std::string& why) {
        int target = -1;
        if (needInt(row, f, where, "nextstage", why, target) && (target < 0 || target >= n)) {
            report(f, where, "nextstage",
                   std::to_string(target) + " names no chapter (chapters are 0 … " + std::to_string(n - 1) +
                       ")");
        }
    };
    // `at` is the byte where the number starts. In "effect_illust_12" the first 13 bytes are the
    // word, byte 13 is the one free character and byte 14 starts the 12, so picture 12 is noted as
    // unlocked.
    auto pictureNumber = [&](const std::string& text, size_t at, const std::string& where,
                             const std::string& form) {
        if (text.size() <= at) {
            report(f, where, "text",
                   "too short: the picture number starts at byte " + std::to_string(at) + " (" + form + ")");
            return;
        }
        std::optional<int> num = leadingNumber(text.substr(at));
        // 0 is no valid picture, so text without a number falls into the same branch as a number
        // out of range; `num` still tells the two apart for the wording.
        int k = num.value_or(0);
        if (k < 1 || k > GameFacts::pictureCount()) {
            report(f, where, "text",
                   (num ? "picture " + std::to_string(k) : std::string("no picture number")) + " at byte " +
                       std::to_string(at) + ": the picture book holds pictures 1 … " +
                       std::to_string(GameFacts::pictureCount()) + " (" + form + ")");
            return;
        }
        _unlocked.insert(k);
    };

    // Keeps the index of the first choice only, because the story leaves the chapter there and
    // later choices have no say in where it leads.
    int firstChoice = -1;
    // Carries over to the next pass of the loop: the row after a choice row is its second option.
    bool secondOfChoice = false;
    for (size_t i = 0; i < count; ++i) {
        const std::string where = rowWhere(c, i);
        if (rows[i].getType() != Value::Type::MAP) {
            report(f, where, "", "is " + typeName(rows[i].getType()) + ", not a dictionary");
            continue;
        }
        const ValueMap& row = rows[i].asValueMap();
        unknownKeys(row, kRowKeys, f, where);
        int disp = 0, exp = 0;
        std::string bg, text, next2;
        // The two flags separate a value that was read from the starting value left behind by a
        // failed read, so a missing "disp" is not judged as 0.
        bool haveDisp = needInt(row, f, where, "disp", "read for every row", disp);
        // The result is not needed: on failure exp stays 0, which the comparison with maxexp
        // further down lets through.
        needInt(row, f, where, "exp", "the background choice reads it for every row", exp);
        if (needText(row, f, where, "bg", "the background choice reads it for every row", bg)) {
            if (bg.empty())
                report(f, where, "bg", "empty: no background is named");
            else
                needBackground(f, where, "bg", bg);
        }
        bool haveText = needText(row, f, where, "text", "read for every row", text);
        needText(row, f, where, "next2", "the book pages read it for every row", next2);
        if (haveDisp && disp == -1)
            report(f, where, "disp", "-1 marks the end of a script and may not stand in a row");

        if (secondOfChoice) {
            // Option 2 of the choice above: only its title and target are read.
            secondOfChoice = false;
            chapterTarget(row, where, "the target of the choice's second option");
            if (haveText) noteText(text, f, where, "text");
            continue;
        }
        if (haveDisp && disp == 1) {
            // Skipped by the scenario player; the book pages still show its text.
            if (haveText && ChapterFlow::commandOf(text).empty()) {
                noteText(text, f, where, "text");
                // Looked up with find() instead of needText(), since a skipped row need not have
                // "next" and its absence is no problem.
                auto marked = row.find("next");
                if (marked != row.end() &&
                    (marked->second.asString() == "選択肢" || marked->second.asString() == "選択"))
                    report(f, where, "disp",
                           "1 on a choice row: the row is skipped, so the choice is never asked");
            }
            continue;
        }
        std::string color, next;
        int textbox = 0, dispmode = 0;
        needText(row, f, where, "color", "read for every playable row", color);
        bool haveNext = needText(row, f, where, "next", "read for every playable row", next);
        needInt(row, f, where, "textbox", "read for every playable row", textbox);
        needInt(row, f, where, "dispmode", "read for every playable row", dispmode);
        // An exp equal to maxexp can still be reached and passes. With maxexp 100 a row that waits
        // for 120 is reported; with maxExp 0 there is nothing sound to compare with.
        if (maxExp > 0 && exp > maxExp) {
            report(f, where, "exp",
                   std::to_string(exp) + " is above the chapter's maxexp " + std::to_string(maxExp) +
                       ": the gauge stops there, so the story never passes this row");
        }
        // Without text the kind of the row cannot be told, and the missing text has been reported
        // above.
        if (!haveText) continue;
        // The command is looked for before "next", so a command row is not taken as a choice even
        // if it carries the choice marker. ChapterFlow::isChoiceRow() follows the same rule.
        const std::string cmd = ChapterFlow::commandOf(text);
        if (cmd == "effect_se") {
            needFile(f, where, "text", "sounds/se/" + text + ".mp3", FileKind::Mp3, "the sound effect");
        } else if (cmd == "effect_") {
            needFile(f, where, "text", "images/effect/" + text + ".png", FileKind::Png, "the illustration");
            // Only illustrations belong to the picture book. Another "effect_" row needs its file
            // but unlocks nothing.
            if (text.rfind("effect_illust", 0) == 0)
                pictureNumber(text, 14, where, "effect_illust, one character, the number");
        } else if (cmd == "bg_ch") {
            // "bg_ch,forest" splits into "bg_ch" and "forest", and field 1 is the name that needs
            // both background files.
            std::vector<std::string> fields = splitFields(text, ',');
            if (fields.size() < 2 || fields[1].empty()) {
                report(f, where, "text",
                       "a background change needs a second comma-separated field naming the background");
            } else {
                needBackground(f, where, "text", fields[1]);
            }
        } else if (cmd == "book_") {
            // "book_" has 5 bytes and 14 more follow, so the number starts at byte 19. The row
            // shows no file of its own, so only the unlocking is noted.
            pictureNumber(text, 19, where, "book_, 14 characters, the number");
        } else if (haveNext && (next == "選択肢" || next == "選択")) {
            chapterTarget(row, where, "the target of the choice's first option");
            noteText(text, f, where, "text");
            if (firstChoice < 0) firstChoice = static_cast<int>(i);
            // Without a following row there is no second option to read, so the flag is left unset
            // and the gap is reported on the choice row.
            if (i + 1 >= count)
                report(f, where, "next",
                       "a choice row is the script's last row: the second option is missing");
            else
                secondOfChoice = true;
        } else {
            // "dispmode" wins over "textbox": with both at 1 the mode is 2, a black page, and no
            // portrait is asked for. Mode 3 is a text-box page and 0 the ordinary one.
            int mode = dispmode == 1 ? 2 : (textbox == 1 ? 3 : 0);
            if (mode == 2) _hasBlackPage[static_cast<size_t>(c)] = true;
            if (mode == 3) {
                std::string portrait;
                // "disp2" must be present on a text-box page, but it may be empty, which means a
                // page without a portrait.
                if (needText(row, f, where, "disp2", "text-box pages read the speaker portrait", portrait) &&
                    !portrait.empty()) {
                    needFile(f, where, "disp2", "images/effect/" + portrait + ".png", FileKind::Png,
                             "the speaker portrait");
                }
            }
            noteText(text, f, where, "text");
        }
    }

    // The options take the rows firstChoice and firstChoice + 1. With a choice at row 5 of 10, row
    // 7 is the first that is never played; one problem stands for the whole rest.
    if (firstChoice >= 0 && static_cast<size_t>(firstChoice) + 2 < count) {
        report(f, rowWhere(c, static_cast<size_t>(firstChoice) + 2), "",
               "never played: the choice at row " + std::to_string(firstChoice) + " changes the chapter");
    }
    // The end of the chapter reads the last row's "nextstage" (the stage selection reads it too).
    const bool endsInChoice = firstChoice >= 0 && static_cast<size_t>(firstChoice) + 2 == count;
    // In a script of 7 rows a choice at row 5 closes it, because 5 + 2 is the count. Both targets
    // were then checked inside the loop, so the last row is not judged again here.
    if (rows.back().getType() == Value::Type::MAP && !endsInChoice) {
        const ValueMap& last = rows.back().asValueMap();
        const std::string where = rowWhere(c, count - 1);
        // Uses need() and not needInt(), because the value may be a number or one of the ending
        // words.
        const Value* ns =
            need(last, f, where, "nextstage", "the script's last row says where the chapter leads");
        if (ns) {
            std::string text = ns->asString();
            // Endings are tested first, as they are no numbers. The marker is kept so that
            // checkFixedFiles() can ask for its backgrounds, and "end2" also unlocks picture 18.
            // "end4" gives 0 and unlocks none.
            if (GameFacts::isEndingMarker(text)) {
                _endings.insert(text);
                if (int k = GameFacts::endingPicture(text)) _unlocked.insert(k);
            } else if (ns->getType() == Value::Type::INTEGER ||
                       (ns->getType() == Value::Type::STRING && isIntegerText(text))) {
                int target = ns->asInt();
                if (target < 0 || target >= n) {
                    report(f, where, "nextstage",
                           std::to_string(target) + " names no chapter (chapters are 0 … " +
                               std::to_string(n - 1) + ")");
                }
            } else {
                report(
                    f, where, "nextstage",
                    "\"" + text +
                        "\" is neither a chapter number nor end1 … end4 (the game would read it as chapter " +
                        std::to_string(ns->asInt()) + ")");
            }
        }
    }
    // The stage selection shows the choice from the declared shape (checked in checkShape).
    if (static_cast<size_t>(c) < _closingChoice.size())
        _closingChoice[static_cast<size_t>(c)] = endsInChoice ? firstChoice : -1;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] flow and pictures
// ---------------------------------------------------------------------------------------------

void PackChecker::checkFlow() {
    // Both tables are needed, and with fewer than two chapters there is no chapter between the
    // first and the extra one to look for.
    if (!_loaded[kStage] || !_loaded[kMessage] || _chapterCount < 2) return;
    ChapterFlow flow = ChapterFlow::fromTables(_tables[kStage], _tables[kMessage]);
    std::set<int> reached = flow.reachableFrom(0);
    checkMapRows(flow, reached);
    // The last chapter is the extra one: the title opens it once all others are cleared.
    for (int c = 1; c < _chapterCount - 1; ++c) {
        // With 5 chapters this looks at 1, 2 and 3: chapter 0 is where the player starts, and 4 is
        // the extra chapter, which no script has to lead to.
        if (reached.count(c) == 0) {
            report(
                kMessage, "stage_" + std::to_string(c), "",
                "never reached: no chapter leads here from chapter 0, so the extra chapter can never open; "
                "make another chapter's end or choice lead here, or remove the chapter");
        }
    }
}

void PackChecker::checkMapRows(const ChapterFlow& flow, const std::set<int>& reached) {
    // The extra chapter, the last, opens from the title once the others are cleared.
    std::set<int> started = reached;
    // What the extra chapter leads to can be started as well, so its reach is added to that of
    // chapter 0.
    for (int c : flow.reachableFrom(_chapterCount - 1))
        started.insert(c);
    const StoryShape shape = StoryShape::read(_stageRoot);
    // A map of the pack's own is checked whole (checkShape); the game's rows only as far as a
    // player sees them.
    if (shape.mapDeclared()) return;
    // Only the first gap is reported, since the advice in the message, a map of the pack's own,
    // replaces the rows as a whole.
    std::optional<MapRowGap> gap = StoryMapRows::firstGap(shape.mapRows(), _chapterCount, started);
    if (!gap) return;
    std::string chapters;
    for (int c : gap->chapters)
        chapters += (chapters.empty() ? "" : ", ") + std::to_string(c);
    report(
        kStage, "scene", "",
        "row " + std::to_string(gap->row) + " of the story map (chapters " + chapters +
            "), which a player reaches with chapter " + std::to_string(gap->shownBy) +
            ", would show chapter " + std::to_string(gap->missing) +
            ", which the pack does not have (its chapters are 0 … " + std::to_string(_chapterCount - 1) +
            "); the pack gives no \"map\", so the game's own rows are used: add a \"map\" beside \"scene\" "
            "that lists the pack's chapters");
}

void PackChecker::checkMapOrder(const StoryShape& shape) {
    // The map shows rows down to the first none of whose chapters was started. A route that
    // reaches a chapter of a later row without one of row R's would leave that chapter unlisted.
    if (!_loaded[kMessage] || _chapterCount < 2) return;
    // The flow is built again from the tables here, because this check is called from
    // checkShape(), which runs before checkFlow().
    const ChapterFlow flow = ChapterFlow::fromTables(_tables[kStage], _tables[kMessage]);
    const int extra = _chapterCount - 1;
    const std::vector<std::vector<int>>& rows = shape.mapRows();
    std::map<int, size_t> rowOf;
    for (size_t r = 0; r < rows.size(); ++r)
        for (int e : rows[r])
            rowOf.emplace(e & StoryShape::kChapterMask, r);
    // Each row gets its own search for a route that avoids it. Take the rows {0}, {1}, {2} and a
    // choice in chapter 0 between 1 and 2: for row 1 the walk goes straight to chapter 2, which
    // stands on row 2, so "0 > 2" is reported as a route that leaves chapter 2 unlisted.
    for (size_t r = 0; r < rows.size(); ++r) {
        std::set<int> row;
        // The mask leaves the chapter number of an entry, so any other bits it carries do not
        // disturb the comparison with script targets.
        for (int e : rows[r])
            row.insert(e & StoryShape::kChapterMask);
        if (row.count(0) != 0 || row.count(extra) != 0) continue; // always started, or opened last
        // Chapters a player reaches from chapter 0 without any chapter of the row.
        std::map<int, int> from = {{0, -1}};
        std::vector<int> todo = {0};
        while (!todo.empty()) {
            const int c = todo.back();
            todo.pop_back();
            // A faulty script can name a chapter that does not exist. That is reported with the
            // scripts, and the walk just steps over it.
            if (c < 0 || c >= static_cast<int>(flow.chapters().size())) continue;
            const ChapterNode& node = flow.chapters()[static_cast<size_t>(c)];
            std::vector<int> next;
            if (node.next >= 0) next.push_back(node.next);
            for (const ChapterChoice& ch : node.choices)
                next.push_back(ch.target);
            for (int t : next) {
                // Chapters of the row itself are not entered, so whatever is found can be reached
                // without them.
                if (t < 0 || row.count(t) != 0 || from.count(t) != 0) continue;
                from[t] = c;
                todo.push_back(t);
            }
        }
        for (const auto& [c, parent] : from) {
            auto on = rowOf.find(c);
            // Only chapters on a later row can be cut off by this one. Chapters on no row are
            // reported in checkShape(), and the extra chapter is opened from the title.
            if (c == extra || on == rowOf.end() || on->second <= r) continue;
            std::string route = std::to_string(c);
            // Follows the parents back to the start and puts each in front, so the route reads in
            // playing order. Each parent was itself entered in `from`, so the chain ends at -1.
            for (int p = parent; p >= 0; p = from[p])
                route = std::to_string(p) + " > " + route;
            report(kStage, "map row " + std::to_string(r), "",
                   "a player who goes " + route +
                       " starts none of the row's chapters, so the map stops at row " + std::to_string(r) +
                       " and never lists chapter " + std::to_string(c) + " (row " +
                       std::to_string(on->second) + "): list chapter " + std::to_string(c) + " above row " +
                       std::to_string(r) + ", or list on row " + std::to_string(r) +
                       " a chapter that route passes");
            // One route per row is enough. As `from` is sorted by number, it is the one to the
            // lowest chapter affected.
            break;
        }
    }
}

// Compares what the stage list declares, "choice" and "map", with what the scripts do. It needs
// the chapter count from checkStages() and the closing choices from checkScripts().
void PackChecker::checkShape() {
    if (!_loaded[kStage]) return;
    for (const auto& [key, value] : _stageRoot) {
        if (key != "scene" && key != "map")
            report(kStage, "", key,
                   "is not read beside \"scene\" (the stage list holds \"scene\" and \"map\")" +
                       std::string(editDistance(key, "map") <= 1 ? "; did you mean \"map\"?" : ""));
    }
    // StoryShape judges the form of the entries itself; its faults are passed on as problems, and
    // the code below looks only at how the shape fits the pack.
    std::vector<StoryShape::Fault> faults;
    const StoryShape shape = StoryShape::read(_stageRoot, &faults);
    for (const StoryShape::Fault& f : faults)
        report(kStage, f.where, f.key, f.message);
    const int n = _chapterCount;

    // "choice" against the script's last rows.
    for (int c = 0; c < n && static_cast<size_t>(c) < _closingChoice.size(); ++c) {
        // -2 stands for no script, -1 for a script that ends without a choice, and 0 or more is
        // the row of the first option.
        const int choiceRow = _closingChoice[static_cast<size_t>(c)];
        if (choiceRow == -2) continue; // no script to compare with, reported with the scripts
        const bool script = choiceRow >= 0;
        if (shape.endsInChoice(c) == script) continue;
        const std::string where = "scene_" + std::to_string(c);
        // Reached only if the two disagree, so the declared value is the opposite of the script's:
        // a script that ends in a choice means the list says 0. The wording also tells whether the
        // pack gave the value or it came from the game's own table.
        const std::string said =
            shape.choiceDeclared(c)
                ? std::string("says ") + (script ? "0" : "1")
                : std::string("is not given, so the game's own table (chapters 3, 7, 8, 16 "
                              "and 21 end in choices) makes it ") +
                      (script ? "0" : "1");
        if (script) {
            report(kStage, where, "choice",
                   said + " (one next chapter), but stage_" + std::to_string(c) + " ends in a choice (rows " +
                       std::to_string(choiceRow) + " and " + std::to_string(choiceRow + 1) +
                       "): the stage selection would show one link; set \"choice\" to 1");
        } else {
            report(kStage, where, "choice",
                   said + " (a two-way choice), but stage_" + std::to_string(c) +
                       " ends without one: the stage selection would read its last two rows as options; set "
                       "\"choice\" to 0, or end the script with the two rows of a choice");
        }
    }

    // Every chapter on exactly one row of the map.
    std::map<int, std::vector<int>> rowsOf;
    const std::vector<std::vector<int>>& rows = shape.mapRows();
    // Notes the row for each entry, not once per chapter, so a chapter listed twice on the same
    // row has two notes and is reported as well.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int entry : rows[r])
            rowsOf[entry & StoryShape::kChapterMask].push_back(static_cast<int>(r));
    const std::string mapName = shape.mapDeclared()
                                    ? std::string("\"map\"")
                                    : std::string("the game's own map rows (the pack gives no "
                                                  "\"map\"; they hold chapters 0 … 30)");
    for (int c = 0; c < n; ++c) {
        auto it = rowsOf.find(c);
        // Applies to the game's own rows too: a pack without a "map" and with more than 31
        // chapters has chapters those rows do not hold.
        if (it == rowsOf.end()) {
            report(kStage, "map", "",
                   "chapter " + std::to_string(c) + " is on no row of " + mapName +
                       ", so the story map has no plate for it: add " + std::to_string(c) +
                       (shape.mapDeclared() ? " to a row" : " to a \"map\" of the pack's own"));
        } else if (it->second.size() > 1) {
            std::string list;
            for (int r : it->second)
                list += (list.empty() ? "" : ", ") + std::to_string(r);
            report(kStage, "map", "",
                   "chapter " + std::to_string(c) + " is on rows " + list +
                       "; a chapter has one plate: keep it on one row");
        }
    }
    // The game's rows reach up to chapter 30, so a shorter pack without a "map" would have surplus
    // entries that are no mistake of its list. checkMapRows() judges those as far as a player gets
    // to see them.
    if (!shape.mapDeclared()) return;
    checkMapOrder(shape);
    for (const auto& [c, on] : rowsOf) {
        // Chapters the pack has were dealt with above; what remains are entries of the pack's own
        // map from n upwards.
        if (c < n) continue;
        report(kStage, "map row " + std::to_string(on.front()), "",
               "names chapter " + std::to_string(c) +
                   ", which the pack does not have (its chapters are 0 … " + std::to_string(n - 1) +
                   "): remove it, or add scene_" + std::to_string(c));
    }
}

// Compares the numbers gathered in _unlocked by the scripts with 1 … pictureCount(), so it must
// run after them. Without the message list nothing was gathered, and the check is skipped instead
// of reporting each picture.
void PackChecker::checkPictures() {
    if (!_loaded[kMessage]) return;
    for (int k = 1; k <= GameFacts::pictureCount(); ++k) {
        if (_unlocked.count(k) == 0) {
            report(kMessage, "message", "",
                   "picture " + std::to_string(k) +
                       " is never unlocked (no effect_illust or book_ row names it, no ending sets it): "
                       "the picture book cannot be completed");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] game table
// ---------------------------------------------------------------------------------------------

void PackChecker::checkGame() {
    if (!_loaded[kGame]) return;
    const ValueMap& game = _tables[kGame];
    for (const std::string& key : GameFacts::gameIntegerKeys()) {
        int v = 0;
        if (!needInt(game, kGame, "game", key, "a game setting", v)) continue;
        // The three tests exclude one another, so a value gets one message at most. The plain test
        // for a negative number is left for keys that have no range or whose range the value
        // satisfies.
        if (key == "max_item" && v < 1)
            report(kGame, "game", key, "is " + std::to_string(v) + ": with no items the gauge never fills");
        else if (!outOfRange(kGame, "game", key, v,
                             ParameterRange::find(kGameParameterRanges, key.c_str())) &&
                 v < 0)
            report(kGame, "game", key, "is negative");
    }
    for (const std::string& key : GameFacts::gameTextKeys()) {
        std::string v;
        if (!needText(game, kGame, "game", key, "a text the game shows or sends", v)) continue;
        // Text made only of blanks counts as empty, because it would show nothing.
        if (trim(v).empty()) report(kGame, "game", key, "is empty");
        noteText(v, kGame, "game", key);
    }
    // The known keys are the integer and the text keys together. The link keys need no place of
    // their own, as they are among the texts.
    std::vector<std::string> gameKeys = GameFacts::gameIntegerKeys();
    for (const std::string& key : GameFacts::gameTextKeys())
        gameKeys.push_back(key);
    unknownKeys(game, gameKeys, kGame, "game");
    for (const std::string& key : GameFacts::gameUrlKeys()) {
        auto it = game.find(key);
        if (it == game.end()) continue;
        std::string url = it->second.asString();
        size_t colon = url.find(':');
        // A link needs a scheme that starts with a letter and something after the colon.
        // "mailto:a" passes; "mailto:", ":a" and "1a:b" fail. Requiring colon > 0 before looking
        // at url[0] makes sure there is a first character.
        bool ok = colon != std::string::npos && colon > 0 &&
                  std::isalpha(static_cast<unsigned char>(url[0])) && colon + 1 < url.size();
        // The scheme may go on with letters, digits, "+", "-" and "."; a blank or slash before the
        // colon ends the loop with a failure.
        for (size_t i = 0; ok && i < colon; ++i) {
            unsigned char ch = static_cast<unsigned char>(url[i]);
            ok = std::isalnum(ch) || ch == '+' || ch == '-' || ch == '.';
        }
        if (!ok) report(kGame, "game", key, "is not a link (scheme:…); the host opens it");
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] settings
// ---------------------------------------------------------------------------------------------

void PackChecker::checkSettings() {
    if (!_loaded[kSettings]) return;
    const ValueMap& settings = _tables[kSettings];
    std::set<std::string> known;
    for (const SettingKey& s : GameFacts::settingKeys()) {
        // Filled before the value is read, so a known setting with a bad value is not called
        // unknown in the second loop.
        known.insert(s.name);
        std::string v;
        if (!needText(settings, kSettings, "settings", s.name, "an ad network setting", v)) continue;
        // The value itself is not echoed: these are account identifiers.
        if (!GameFacts::matches(s.form, v)) {
            report(kSettings, "settings", s.name,
                   "must be " + GameFacts::describe(s.form) + " (it has " + std::to_string(v.size()) +
                       " characters)");
        }
    }
    for (const auto& [key, value] : settings) {
        if (known.count(key) == 0) report(kSettings, "settings", key, "is not a setting the game reads");
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] fixed files
// ---------------------------------------------------------------------------------------------

void PackChecker::checkFixedFiles() {
    for (const NamedUse& bg : GameFacts::fixedBackgrounds()) {
        needFixed("images/background/" + bg.name + "_1136.jpg", FileKind::Jpeg, bg.usedBy);
        needFixed("images/background/" + bg.name + "_960.jpg", FileKind::Jpeg, bg.usedBy);
    }
    for (const NamedUse& bg : GameFacts::fixedPngBackgrounds()) {
        needFixed("images/background/" + bg.name + "_1136.png", FileKind::Png, bg.usedBy);
        needFixed("images/background/" + bg.name + "_960.png", FileKind::Png, bg.usedBy);
    }
    // Only endings that a script really uses need their backgrounds, so this relies on
    // checkScripts(). "end2" asks for end2_1136.jpg and end2_960.jpg.
    for (const std::string& ending : _endings)
        needBackground(kMessage, "message", "nextstage", ending);
    for (const NamedUse& file : GameFacts::fixedFiles()) {
        auto endsWith = [&file](const char* ext) {
            std::string e(ext);
            // The size is compared first because the subtraction in the next part is unsigned and
            // would wrap for a name shorter than the extension.
            return file.name.size() > e.size() &&
                   file.name.compare(file.name.size() - e.size(), e.size(), e) == 0;
        };
        needFixed(file.name,
                  endsWith(".mp3")   ? FileKind::Mp3
                  : endsWith(".ttf") ? FileKind::Font
                                     : FileKind::Png,
                  file.usedBy);
    }
    // Each picture number stands for two files of different types: the full picture as PNG and its
    // thumbnail as JPEG.
    for (int k = 1; k <= GameFacts::pictureCount(); ++k) {
        needFixed("images/effect/effect_illust_" + std::to_string(k) + ".png", FileKind::Png,
                  "the picture viewer shows picture " + std::to_string(k));
        needFixed("images/pict/zukan_small_" + std::to_string(k) + ".jpg", FileKind::Jpeg,
                  "the picture book's thumbnail of picture " + std::to_string(k));
    }
    for (const char* bar : {"scrollbar_vertical.png", "scrollbar_horizontal.png"}) {
        std::string found;
        // Either place will do, so a problem is reported only after both were tried. The pack root
        // comes first and, once found, the file is not looked for again.
        for (std::string dir : {"", "images/"}) {
            if (found.empty() && _files.status(dir + bar, FileKind::Png) == FileStatus::Ok) found = dir + bar;
        }
        if (found.empty()) {
            report(bar, "", "", "missing, at the pack root and under images/ (the lists' scroll bars)");
            continue;
        }
        std::optional<std::pair<int, int>> size = _files.pngSize(found);
        // An image whose size cannot be read is not judged here. One of exactly 10 × 20 just holds
        // the rectangle and passes.
        if (size && (size->first < 10 || size->second < 20)) {
            report(found, "", "",
                   "is " + std::to_string(size->first) + "×" + std::to_string(size->second) +
                       "; the scroll bars cut a 10×20 rectangle from it");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] font
// ---------------------------------------------------------------------------------------------

void PackChecker::checkFont() {
    const std::string font = "fonts/arial.ttf";
    if (_files.status(font, FileKind::Font) != FileStatus::Ok) return; // reported with the fixed files
    // The font is opened by its path on disk, so the path inside the pack has to be turned into a
    // full one.
    GlyphCoverage coverage(_files.fullPath(font));
    if (!coverage.isOpen()) {
        report(font, "", "", "cannot be opened as a font: " + coverage.error());
        return;
    }
    // Counts each missing character but lists the first 12 only, so an unsuitable font does not
    // flood the result. With 15 missing there are 12 messages and one that says 3 more.
    int missing = 0;
    const int shown = 12;
    for (const auto& [cp, place] : _characters) {
        if (coverage.has(cp)) continue;
        if (++missing <= shown)
            report(font, "", "",
                   "has no glyph for " + hexCode(cp) + " \"" + utf8(cp) + "\" (first used in " + place + ")");
    }
    if (missing > shown)
        report(font, "", "", "and " + std::to_string(missing - shown) + " more characters without a glyph");
}

} // namespace htcontent
