/*
 * Loads the five content lists once and answers questions about them and about the player's saved
 * progress. A content lookup goes down one level at a time, from list to table to record to key,
 * and the first level that fails logs one line and ends as null, which the getters turn into 0, an
 * empty text or an empty map. Saved values go straight to and from StorageManager; the chapter,
 * script row, experience and furthest row are also checked as they are read, and a damaged one is
 * replaced in the store. Some getters therefore write, and the order in which they call each other
 * matters.
 */
#include "game/data/ResoucesManager.h"

#include "engine/base/Log.h"
#include "engine/base/Macros.h"
#include "engine/base/ProcessReset.h"
#include "engine/resource/PlistReader.h"
#include "game/data/ParameterRange.h"
#include "game/data/SaveKeys.h"
#include "game/data/StorageManager.h"
#include "game/sound/SoundManager.h"

#include <cstdio>

namespace {

// Owned by the process reset, which releases it and sets it back to null; the next getInstance()
// then builds a new manager and reads the lists again.
ResoucesManager* s_instance = nullptr;

// Where a list lives: `file` is both the path to read and the name used in error lines, `tableKey`
// the top-level key under which the file keeps its dictionary.
struct ListInfo {
    const char* file;
    const char* tableKey;
};

// Indexed by ResoucesManager::List.
constexpr ListInfo kLists[] = {
    {"lists/db_chara_parameter.plist", "chara"},     {"lists/db_item_parameter.plist", "items"},
    {"lists/db_stage_parameter.plist", "scene"},     {"lists/db_game_parameter.plist", "game"},
    {"lists/db_message_parameter.plist", "message"},
};

// `format` must hold exactly one int conversion. The buffer takes 63 characters, and longer text
// is cut there; numbered("scene_%d", 4) gives "scene_4".
std::string numbered(const char* format, int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

// Item records follow the same naming, so the item getters use this function too, with the item's
// kind as the number.
std::string charaRecord(int chara) {
    return numbered("chara_%d", chara);
}
std::string sceneRecord(int chapter) {
    return numbered("scene_%d", chapter);
}
// Records of the message list, while sceneRecord() names those of the stage list: chapter 2 is
// "scene_2" in one and "stage_2" in the other.
std::string stageRecord(int chapter) {
    return numbered("stage_%d", chapter);
}

StorageManager* store() {
    return StorageManager::getInstance();
}

// A static inside a function exists from its first use, so a source can be set before the manager
// is created. It does not belong to the manager and stays set when the process reset releases the
// instance.
ResoucesManager::ListSource& listSource() {
    static ResoucesManager::ListSource source;
    return source;
}

// Never returns null: a source that gives null counts as an empty list, so table() can dereference
// the result without a check. `why` is filled only when the plist reader gave nothing; a custom
// source that fails leaves it empty, and table() then reports the file as missing or empty at the
// first lookup.
std::shared_ptr<const ht::ValueMap> readList(const char* assetPath, std::string& why) {
    const ResoucesManager::ListSource& source = listSource();
    std::shared_ptr<const ht::ValueMap> list;
    why.clear();
    if (source) {
        list = source(assetPath);
    } else {
        list = std::make_shared<const ht::ValueMap>(ht::PlistReader::readMap(assetPath));
        // A file that is there but is no list (broken XML, say) is named for what the reader found.
        if (list->empty()) why = ht::PlistReader::lastError();
    }
    return list ? list : std::make_shared<const ht::ValueMap>();
}

} // namespace

ResoucesManager* ResoucesManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new ResoucesManager();
        // Registered at each creation, so a manager built after one reset is released by the next.
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
        // Runs after s_instance is set, so that a getInstance() call made during loading would get
        // this object instead of creating a second one.
        s_instance->load();
    }
    return s_instance;
}

// Takes effect when the lists are next loaded; lists an existing manager has already read stay as
// they are. Set it before the first getInstance().
void ResoucesManager::setListSource(ListSource source) {
    listSource() = std::move(source);
}

// Each readList() writes its reason directly into the _unreadable entry of its list. The enum's
// numbers index both that array and kLists, so the order of the enum and of kLists must stay the
// same.
void ResoucesManager::load() {
    // The order in which the lists are read: character, item, stage, message, game.
    auto why = [this](List list) -> std::string& { return _unreadable[static_cast<int>(list)]; };
    _charaTable = readList(kLists[static_cast<int>(List::Chara)].file, why(List::Chara));
    _itemTable = readList(kLists[static_cast<int>(List::Item)].file, why(List::Item));
    _stageTable = readList(kLists[static_cast<int>(List::Stage)].file, why(List::Stage));
    _messageTable = readList(kLists[static_cast<int>(List::Message)].file, why(List::Message));
    _gameTable = readList(kLists[static_cast<int>(List::Game)].file, why(List::Game));
    // A list that is there but cannot be read is named once, now, with where the reader stopped.
    for (int i = 0; i < 5; ++i)
        if (!_unreadable[i].empty())
            reportOnce(std::string("content error: ") + kLists[i].file + ": " + _unreadable[i]);
}

// --- lookups with reporting ------------------------------------------------------------------

void ResoucesManager::reportOnce(const std::string& line) {
    // A getter may be asked every frame; one line per distinct fault is what an author needs.
    if (_reported.insert(line).second) ht::log("%s", line.c_str());
}

namespace {
// Names a lookup for the log: the stage list with "scene_3" and "exp" gives scene/scene_3 key
// "exp". An empty record name or a null key is left out.
std::string describeLookup(const ListInfo& info, const std::string& recordName, const char* key) {
    std::string where = info.tableKey;
    if (!recordName.empty()) where += "/" + recordName;
    if (key != nullptr) where += std::string(" key \"") + key + "\"";
    return where;
}
} // namespace

// The record name and key do not affect the result; they only tell the log what was being looked
// for when the table could not be found.
const ht::ValueMap* ResoucesManager::table(List list, const std::string& recordName, const char* key) {
    const ListInfo& info = kLists[static_cast<int>(list)];
    const ht::ValueMap* file = nullptr;
    switch (list) {
    case List::Chara:
        file = _charaTable.get();
        break;
    case List::Item:
        file = _itemTable.get();
        break;
    case List::Stage:
        file = _stageTable.get();
        break;
    case List::Game:
        file = _gameTable.get();
        break;
    case List::Message:
        file = _messageTable.get();
        break;
    }
    // The pointer itself needs no test, since readList() replaces a null list with an empty one.
    if (file->empty()) {
        // An unreadable list was named as it was read; each lookup would only repeat it.
        if (_unreadable[static_cast<int>(list)].empty())
            reportOnce(std::string("content error: ") + info.file + ": file missing or empty (looking up " +
                       describeLookup(info, recordName, key) + ")");
        return nullptr;
    }
    auto it = file->find(info.tableKey);
    // The type is tested too, so that asValueMap() below is only called on a value that is a
    // dictionary.
    if (it == file->end() || it->second.getType() != ht::Value::Type::MAP) {
        reportOnce(std::string("content error: ") + info.file + ": table \"" + info.tableKey +
                   "\" missing (looking up " + describeLookup(info, recordName, key) + ")");
        return nullptr;
    }
    return &it->second.asValueMap();
}

// Returns a pointer into the list the manager holds, without a copy, so it must not be kept beyond
// the manager's life. The record's type is left unchecked because it differs by list: message
// records are used as arrays of rows, the others as dictionaries. `key` only completes the error
// line and may be null.
const ht::Value* ResoucesManager::record(List list, const std::string& recordName, const char* key) {
    const ht::ValueMap* t = table(list, recordName, key);
    if (t == nullptr) return nullptr;
    auto it = t->find(recordName);
    if (it == t->end()) {
        const ListInfo& info = kLists[static_cast<int>(list)];
        std::string line = std::string("content error: ") + info.file + ": " + info.tableKey + "/" +
                           recordName + ": record missing";
        if (key != nullptr) line += std::string(" (looking up key \"") + key + "\")";
        reportOnce(line);
        return nullptr;
    }
    return &it->second;
}

// An empty record name means that the key lies directly in the table, as in the game list;
// otherwise it is sought inside that record. `key` must not be null here. value(List::Stage,
// "scene_2", "bgm") goes through "scene", then "scene_2", then "bgm".
const ht::Value* ResoucesManager::value(List list, const std::string& recordName, const char* key) {
    const ListInfo& info = kLists[static_cast<int>(list)];
    const ht::ValueMap* map = nullptr;
    if (recordName.empty()) {
        map = table(list, recordName, key);
    } else {
        const ht::Value* rec = record(list, recordName, key);
        if (rec == nullptr) return nullptr;
        // A message record, being an array of rows, would end here; its rows are read through
        // rowValue() instead.
        if (rec->getType() != ht::Value::Type::MAP) {
            reportOnce(std::string("content error: ") + info.file + ": " + info.tableKey + "/" + recordName +
                       ": record is not a dictionary (looking up key \"" + key + "\")");
            return nullptr;
        }
        map = &rec->asValueMap();
    }
    // Only the path without a record can arrive here with null, and table() has already reported
    // why.
    if (map == nullptr) return nullptr;
    auto it = map->find(key);
    if (it == map->end()) {
        std::string where =
            recordName.empty() ? std::string(info.tableKey) : std::string(info.tableKey) + "/" + recordName;
        reportOnce(std::string("content error: ") + info.file + ": " + where + ": key \"" + key +
                   "\" missing");
        return nullptr;
    }
    return &it->second;
}

// A missing key and a stored 0 look the same to the caller; only the log tells them apart.
int ResoucesManager::intValue(List list, const std::string& recordName, const char* key) {
    const ht::Value* v = value(list, recordName, key);
    return v ? v->asInt() : 0;
}

// Holds a number to its range on every read, leaving the list itself unchanged: with max_item
// allowed 0 to 100, 250 is used as 100 and -5 as 0. A missing key reads as 0, which lies inside
// every range of both tables, so it is not reported a second time. Any list other than Game is
// looked up in the stage ranges.
int ResoucesManager::rangedValue(List list, const std::string& recordName, const char* key) {
    const int v = intValue(list, recordName, key);
    const ParameterRange* range = list == List::Game ? ParameterRange::find(kGameParameterRanges, key)
                                                     : ParameterRange::find(kStageParameterRanges, key);
    // A key without a range passes through as it is, so a new numeric key needs an entry in
    // ParameterRange.h to be limited.
    if (range == nullptr || (v >= range->min && v <= range->max)) return v;
    const int used = v < range->min ? range->min : range->max;
    const ListInfo& info = kLists[static_cast<int>(list)];
    reportOnce(std::string("content error: ") + info.file + ": " + describeLookup(info, recordName, key) +
               " is " + std::to_string(v) + ", outside " + std::to_string(range->min) + " … " +
               std::to_string(range->max) + " " + range->unit + "; using " + std::to_string(used));
    return used;
}

std::string ResoucesManager::textValue(List list, const std::string& recordName, const char* key) {
    const ht::Value* v = value(list, recordName, key);
    return v ? v->asString() : std::string();
}

// For keys inside a script row, where value() cannot reach. The row's position goes into the error
// line, for example message/stage_2[5], because rows have no names of their own.
const ht::Value* ResoucesManager::rowValue(int chapter, int row, const ht::ValueMap& rowMap,
                                           const char* key) {
    auto it = rowMap.find(key);
    if (it == rowMap.end()) {
        const ListInfo& info = kLists[static_cast<int>(List::Message)];
        reportOnce(std::string("content error: ") + info.file + ": " + info.tableKey + "/" +
                   stageRecord(chapter) + numbered("[%d]", row) + ": key \"" + key + "\" missing");
        return nullptr;
    }
    return &it->second;
}

// --- tables ----------------------------------------------------------------------------------

ht::ValueMap ResoucesManager::getCharaValue(int chara) {
    // The null key says that the whole record is wanted. The map is returned as a copy, so a
    // caller may change it without touching the list.
    const ht::Value* rec = record(List::Chara, charaRecord(chara), nullptr);
    return rec ? rec->asValueMap() : ht::ValueMap();
}

ht::ValueMap ResoucesManager::getItemValue(int kind) {
    const ht::Value* rec = record(List::Item, charaRecord(kind), nullptr);
    return rec ? rec->asValueMap() : ht::ValueMap();
}

ht::ValueMap ResoucesManager::getStageValue(int chapter) {
    const ht::Value* rec = record(List::Stage, sceneRecord(chapter), nullptr);
    return rec ? rec->asValueMap() : ht::ValueMap();
}

ht::ValueVector ResoucesManager::getMessageValue(int chapter) {
    const ht::Value* rec = record(List::Message, stageRecord(chapter), nullptr);
    return rec ? rec->asValueVector() : ht::ValueVector();
}

// A copy of the raw table: its numbers have not been held to their ranges, as those from getters
// such as getItemMax() are.
ht::ValueMap ResoucesManager::getGameValue() {
    const ht::ValueMap* t = table(List::Game, "", nullptr);
    return t ? *t : ht::ValueMap();
}

// --- chapters --------------------------------------------------------------------------------

int ResoucesManager::getSceneCount() {
    // Counts the entries of the "scene" table. getSceneNumber() takes this count as the upper end
    // of its search for a chapter.
    const ht::ValueMap* t = table(List::Stage, "", nullptr);
    return t ? static_cast<int>(t->size()) : 0;
}

// A failed read leaves an empty list, so emptiness is what counts as unread. The test goes no
// deeper: a list that has content but lacks its table still passes here and is reported at lookup.
bool ResoucesManager::isEveryListRead() {
    return _charaTable && !_charaTable->empty() && _itemTable && !_itemTable->empty() && _stageTable &&
           !_stageTable->empty() && _messageTable && !_messageTable->empty() && _gameTable &&
           !_gameTable->empty();
}

// Read from the stage list on the first call and kept, so its faults are reported at that moment
// and not while loading. The reference is valid as long as the manager lives.
const StoryShape& ResoucesManager::getStoryShape() {
    if (_shape == nullptr) {
        std::vector<StoryShape::Fault> faults;
        _shape = std::make_unique<StoryShape>(StoryShape::read(*_stageTable, &faults));
        const char* file = kLists[static_cast<int>(List::Stage)].file;
        for (const StoryShape::Fault& f : faults) {
            std::string where = f.where;
            // Joins place and key for the log: "scene_2" and "exp" give scene_2 key "exp", and
            // without a place only key "exp" remains.
            if (!f.key.empty()) where += (where.empty() ? "" : " ") + std::string("key \"") + f.key + "\"";
            reportOnce(std::string("content error: ") + file + ": " + where + ": " + f.message);
        }
    }
    return *_shape;
}

int ResoucesManager::getSceneExp(int chapter) {
    return rangedValue(List::Stage, sceneRecord(chapter), "exp");
}

int ResoucesManager::getSceneMaxExp(int chapter) {
    return rangedValue(List::Stage, sceneRecord(chapter), "maxexp");
}

std::string ResoucesManager::getSceneStagemName(int chapter) {
    return textValue(List::Stage, sceneRecord(chapter), "stage_name");
}

std::string ResoucesManager::getSceneStagemName2(int chapter) {
    return textValue(List::Stage, sceneRecord(chapter), "stage_name2");
}

// An empty name stays empty instead of becoming ".mp3", so a caller can still tell that the
// chapter names no music.
std::string ResoucesManager::getSceneBgmName(int chapter) {
    std::string bgm = textValue(List::Stage, sceneRecord(chapter), "bgm");
    return bgm.empty() ? bgm : bgm + ".mp3";
}

std::string ResoucesManager::getSceneExBgmName(int chapter) {
    return textValue(List::Stage, sceneRecord(chapter), "ex_bgm") + ".mp3";
}

// Starts from the chapter's own background, then lets the script rows up to the reached one
// replace it. The last row in script order whose "exp" is not above `exp` wins, not the one with
// the highest "exp". With row 2 reached, 50 experience and rows asking for 0, 30 and 80, the
// picture is that of row 1.
std::string ResoucesManager::getSceneBackGroundName(int chapter, int exp) {
    std::string result = textValue(List::Stage, sceneRecord(chapter), "bg");
    // The "bg" passed here only appears in the error line; the call returns the chapter's whole
    // array of rows.
    const ht::Value* rows = record(List::Message, stageRecord(chapter), "bg");
    if (rows == nullptr) return result;
    const ht::ValueVector& list = rows->asValueVector();
    // The row comes from the saved progress and so belongs to the chapter the player is in,
    // whatever `chapter` was passed. This call may also repair damaged progress in the store.
    const int reached = getSceneIndex();
    // The reached row itself counts, hence <=. The size test is still needed, since the saved row
    // may be one past the script's last.
    for (int i = 0; i < static_cast<int>(list.size()) && i <= reached; ++i) {
        const ht::ValueMap& row = list[i].asValueMap();
        const ht::Value* rowExp = rowValue(chapter, i, row, "exp");
        // A row without "exp" counts as 0 and so applies to any experience from 0 up.
        if (exp >= (rowExp ? rowExp->asInt() : 0)) {
            const ht::Value* rowBg = rowValue(chapter, i, row, "bg");
            result = rowBg ? rowBg->asString() : std::string();
        }
    }
    return result;
}

// --- scenario rows ---------------------------------------------------------------------------

ht::ValueMap ResoucesManager::getSenerioIndex(int chapter, int i) {
    const ht::Value* rows = record(List::Message, stageRecord(chapter), nullptr);
    // Taken as unsigned, a negative index is out of range as well.
    if (rows != nullptr && static_cast<unsigned>(i) < rows->asValueVector().size()) {
        return rows->asValueVector()[static_cast<size_t>(i)].asValueMap();
    }
    // Past the script's end, or when there is no script, the caller gets a made-up row whose only
    // key is "disp" with -1. It can thus recognise the end by reading a row, without asking for
    // the size first.
    ht::ValueMap end;
    end["disp"] = ht::Value(-1);
    return end;
}

// A missing script counts as 0 rows; getSceneIndex() then accepts row 0 only.
int ResoucesManager::getSenerioSize(int chapter) {
    const ht::Value* rows = record(List::Message, stageRecord(chapter), nullptr);
    return rows ? static_cast<int>(rows->asValueVector().size()) : 0;
}

// --- derived file names ----------------------------------------------------------------------

std::string ResoucesManager::getCharaAnimeFileName(int chara, int frame) {
    static const char* const kKeys[] = {"anim1", "anim2", "anim3", "anim4"};
    // Keeps the index inside the four entries of kKeys; frame 0 is "anim1" and frame 3 is "anim4".
    HT_CHECK_RETURN(frame >= 0 && frame <= 3, "character frames are 0 to 3", std::string());
    return textValue(List::Chara, charaRecord(chara), kKeys[frame]) + ".png";
}

std::string ResoucesManager::getItemAnimeFileName(int kind, int frame) {
    // Item frames continue the numbering of the character frames 0 to 3: 4 is the item's "anim1"
    // and 5 its "anim2".
    HT_CHECK_RETURN(frame == 4 || frame == 5, "item frames are 4 and 5", std::string());
    return textValue(List::Item, charaRecord(kind), frame == 4 ? "anim1" : "anim2") + ".png";
}

// The same picture as character frame 3 of getCharaAnimeFileName().
std::string ResoucesManager::getSnsImage(int chara) {
    return textValue(List::Chara, charaRecord(chara), "anim4") + ".png";
}

// --- game values -----------------------------------------------------------------------------

int ResoucesManager::getRecoveySec() {
    // The empty record name looks the key up directly in the "game" table. ReadyTimes takes this
    // wait as the furthest the matching ready time may lie ahead of now.
    return rangedValue(List::Game, "", "flower_recovery_time");
}
int ResoucesManager::getTweetSec() {
    return rangedValue(List::Game, "", "tweet_recovery_time");
}
int ResoucesManager::getMovieSec() {
    return rangedValue(List::Game, "", "movie_recovery_time");
}
std::string ResoucesManager::getRecoveryText() {
    return textValue(List::Game, "", "flower_text_time");
}
// Held to 0 to 100, which bounds the loop over the slots in ReadyTimes.
int ResoucesManager::getItemMax() {
    return rangedValue(List::Game, "", "max_item");
}
int ResoucesManager::getItemTime() {
    return rangedValue(List::Game, "", "item_recovery_time");
}
// The spacing between slots in the first launch's row. ReadyTimes multiplies it by the slot
// number, so at both limits slot 99 waits 99 × 86400 + 5 = 8553605 s.
int ResoucesManager::getItemStartTime() {
    return rangedValue(List::Game, "", "item_recovery_start_time");
}
std::string ResoucesManager::getTwitterText() {
    return textValue(List::Game, "", "txt_sns_tw");
}
std::string ResoucesManager::getReviewText() {
    return textValue(List::Game, "", "txt_review");
}

// The number goes into the key unchanged: 1 asks for "txt_button_review1". The temporary string
// behind c_str() lives until textValue() has returned.
std::string ResoucesManager::getReviewButtonText(int i) {
    return textValue(List::Game, "", numbered("txt_button_review%d", i).c_str());
}

// Counts from 0 while the keys count from 1: tutorial 0 is read from "tutorial1".
std::string ResoucesManager::getTutorialText(int i) {
    return textValue(List::Game, "", numbered("tutorial%d", i + 1).c_str());
}

std::string ResoucesManager::getPushLoginText(int i) {
    return textValue(List::Game, "", numbered("push_time%d", i).c_str());
}

std::string ResoucesManager::getPushTweetText() {
    return textValue(List::Game, "", "push_tweet");
}
std::string ResoucesManager::getPushIconText() {
    return textValue(List::Game, "", "push_icon");
}
std::string ResoucesManager::getReviewUrl() {
    return textValue(List::Game, "", "review_send_url_and");
}
std::string ResoucesManager::getAppUrl() {
    return textValue(List::Game, "", "apps_url_and");
}
std::string ResoucesManager::getRetryText() {
    return textValue(List::Game, "", "txt_retry");
}
std::string ResoucesManager::getRetryButtonText1() {
    return textValue(List::Game, "", "txt_retry_yes");
}
std::string ResoucesManager::getRetryButtonText2() {
    return textValue(List::Game, "", "txt_retry_no");
}
std::string ResoucesManager::getLastStageText() {
    return textValue(List::Game, "", "txt_last_map");
}
std::string ResoucesManager::getEndingFirstText() {
    return textValue(List::Game, "", "txt_end_first");
}
std::string ResoucesManager::getFirstGameText() {
    return textValue(List::Game, "", "txt_first_game");
}
// The caller picks the key, so any entry of the game table can be read as text; an unknown one
// gives an empty text and one log line.
std::string ResoucesManager::getExText(std::string key) {
    return textValue(List::Game, "", key.c_str());
}

// --- saved progress --------------------------------------------------------------------------

bool ResoucesManager::isSaveInit() {
    return store()->loadBool(kKeySaveInit);
}
// Belongs after the saved defaults have been written: ReadyTimes leaves the timers alone until
// this flag is set and works on them from then on.
void ResoucesManager::onSaveInit() {
    store()->saveBool(kKeySaveInit, true);
}

// A saved progress value outside its range is a damaged value (a store edited or corrupted), not a
// content error: it is named once in the log with the value it is read as, and that value is
// stored, so that the rest of the progress goes on from it.
void ResoucesManager::reportDamaged(const std::string& key, int value, const std::string& readAs) {
    // The value is part of the line, so reportOnce() logs the same key again when it is found
    // damaged with a different value.
    reportOnce("damaged saved value: " + key + " = " + std::to_string(value) + "; " + readAs);
}

bool ResoucesManager::chapterOutsidePack(int chapter) {
    const ht::ValueMap* t = table(List::Stage, "", nullptr);
    // Without the chapter table nothing can be told apart; that is the pack's fault, reported there.
    return t != nullptr && (chapter < 0 || t->count(sceneRecord(chapter)) == 0);
}

// Returns the saved chapter, or repairs it when it is no whole number or not in the pack. If 99 is
// saved in a pack of chapters 0 to 5 and chapter 4 is started but not completed, 4 is stored and
// returned. The stored result is valid, so the next call returns at once.
int ResoucesManager::getSceneNumber() {
    const int chapter = store()->loadInt(kKeySceneNumber);
    // A text or a bool in its place reads as some number, but names no chapter the player was in.
    const bool notANumber = store()->holdsNonInt(kKeySceneNumber);
    if (!notANumber && !chapterOutsidePack(chapter)) return chapter;
    // The chapter the player was in: the last one reached and not completed, at its start.
    int fallback = 0;
    // Goes downwards so that the latest unfinished chapter wins. It stops before 0 because 0 is
    // the answer anyway when nothing else fits.
    for (int c = getSceneCount() - 1; c > 0; --c) {
        // The count alone does not prove that each number exists, so a gap in the chapter
        // numbering is skipped here.
        if (!chapterOutsidePack(c) && isSceneStart(c) && !isSceneClear(c)) {
            fallback = c;
            break;
        }
    }
    const std::string readAs = "read as chapter " + std::to_string(fallback) + ", from its start";
    if (notANumber)
        reportOnce(std::string("damaged saved value: ") + kKeySceneNumber + " is not a whole number; " +
                   readAs);
    else
        reportDamaged(kKeySceneNumber, chapter, "no such chapter; " + readAs);
    // The three values change together, since the old row and experience were earned in a chapter
    // that cannot be named any more.
    StorageManager::Batch repair;
    store()->saveInt(kKeySceneNumber, fallback);
    store()->saveInt(kKeySceneIndex, 0);
    store()->saveInt(kKeyExp, 0);
    return fallback;
}
void ResoucesManager::setSceneNumber(int chapter) {
    store()->saveInt(kKeySceneNumber, chapter);
}

// Depends on getSceneNumber() for the script that the row is measured against, so a damaged
// chapter is repaired on the way.
int ResoucesManager::getSceneIndex() {
    const int row = store()->loadInt(kKeySceneIndex);
    const int chapter = getSceneNumber();
    // The row after the script's last one is where a chapter's end is handled; none lies beyond.
    const int size = getSenerioSize(chapter);
    // Both ends are allowed: a script of 10 rows accepts 0 to 10, and 11 is read as 0.
    if (row >= 0 && row <= size) return row;
    reportDamaged(kKeySceneIndex, row,
                  "outside chapter " + std::to_string(chapter) + "'s script of " + std::to_string(size) +
                      " rows; read as 0, the chapter's start");
    store()->saveInt(kKeySceneIndex, 0);
    return 0;
}
// Stored without a check; an impossible row is only noticed when getSceneIndex() next reads it.
void ResoucesManager::setSceneIndex(int row) {
    store()->saveInt(kKeySceneIndex, row);
}

// Only negative values count as damaged; there is no upper limit here.
int ResoucesManager::getExp() {
    const int exp = store()->loadInt(kKeyExp);
    if (exp >= 0) return exp;
    reportDamaged(kKeyExp, exp, "below 0; read as 0");
    store()->saveInt(kKeyExp, 0);
    return 0;
}
void ResoucesManager::setExp(int exp) {
    store()->saveInt(kKeyExp, exp);
}

// An absolute time in seconds, not a remaining wait, kept in 64 bits under a key of its own for
// each slot.
int64_t ResoucesManager::getItemResultTime(int slot) {
    return store()->loadInt64(saveKeyWithIndex(kKeyItemResultTime, slot).c_str());
}
void ResoucesManager::setItemResultTime(int slot, int64_t time) {
    store()->saveInt64(saveKeyWithIndex(kKeyItemResultTime, slot).c_str(), time);
}

// Also an absolute ready time; its wait is getRecoveySec(). In the same way getRecoveryTwTime()
// goes with getTweetSec() and getRecoveryMovieTime() with getMovieSec(), and ReadyTimes relies on
// these pairs.
int64_t ResoucesManager::getRecoveryTime() {
    return store()->loadInt64(kKeyRecoveryTime);
}
void ResoucesManager::setRecoveryTime(int64_t time) {
    store()->saveInt64(kKeyRecoveryTime, time);
}
int64_t ResoucesManager::getRecoveryTwTime() {
    return store()->loadInt64(kKeyRecoveryTwTime);
}
void ResoucesManager::setRecoveryTwTime(int64_t time) {
    store()->saveInt64(kKeyRecoveryTwTime, time);
}
int64_t ResoucesManager::getRecoveryMovieTime() {
    return store()->loadInt64(kKeyRecoveryMovieTime);
}
void ResoucesManager::setRecoveryMovieTime(int64_t time) {
    store()->saveInt64(kKeyRecoveryMovieTime, time);
}

// Separate from the started flag: a chapter that is started but not clear is what getSceneNumber()
// looks for when it has to replace a damaged chapter.
bool ResoucesManager::isSceneClear(int chapter) {
    return store()->loadBool(saveKeyWithIndex(kKeySceneClear, chapter).c_str());
}
void ResoucesManager::onSceneClear(int chapter) {
    store()->saveBool(saveKeyWithIndex(kKeySceneClear, chapter).c_str(), true);
}
// Leaves the started flag and the furthest row alone; they have their own functions for being
// reset.
void ResoucesManager::offSceneClear(int chapter) {
    store()->saveBool(saveKeyWithIndex(kKeySceneClear, chapter).c_str(), false);
}

// The furthest row read in a chapter. Only a negative value is repaired: for a script of 12 rows,
// -3 becomes 12 if the chapter is completed and 0 if not.
int ResoucesManager::getSceneClearIndex(int chapter) {
    const std::string key = saveKeyWithIndex(kKeySceneClearIndex, chapter);
    const int row = store()->loadInt(key.c_str());
    if (row >= 0) return row;
    // A completed chapter was read to its end; any other from its start.
    const int fallback = isSceneClear(chapter) ? getSenerioSize(chapter) : 0;
    reportDamaged(key, row, "below 0; read as " + std::to_string(fallback));
    store()->saveInt(key.c_str(), fallback);
    return fallback;
}
// Only ever raises the mark: with 8 stored, 5 changes nothing and 9 is saved. Reading through the
// getter first means that a damaged mark is repaired before the comparison.
void ResoucesManager::setSceneClearIndex(int chapter, int row) {
    if (row > getSceneClearIndex(chapter)) {
        store()->saveInt(saveKeyWithIndex(kKeySceneClearIndex, chapter).c_str(), row);
    }
}
// Writes 0 directly, because setSceneClearIndex() would ignore a lower row.
void ResoucesManager::setSceneClearIndexInit(int chapter) {
    store()->saveInt(saveKeyWithIndex(kKeySceneClearIndex, chapter).c_str(), 0);
}

bool ResoucesManager::isSceneStart(int chapter) {
    return store()->loadBool(saveKeyWithIndex(kKeySceneStart, chapter).c_str());
}
void ResoucesManager::onSceneStart(int chapter) {
    store()->saveBool(saveKeyWithIndex(kKeySceneStart, chapter).c_str(), true);
}
void ResoucesManager::offSceneStart(int chapter) {
    store()->saveBool(saveKeyWithIndex(kKeySceneStart, chapter).c_str(), false);
}

// One flag for each picture number. The number is not checked, so it must match the picture book's
// own numbering, 1 to 19.
bool ResoucesManager::getPictureFlag(int picture) {
    return store()->loadBool(saveKeyWithIndex(kKeyPictureFlag, picture).c_str());
}
void ResoucesManager::setPictureFlag(int picture, bool unlocked) {
    store()->saveBool(saveKeyWithIndex(kKeyPictureFlag, picture).c_str(), unlocked);
}

bool ResoucesManager::isTutorialFlag(int tutorial) {
    return store()->loadBool(saveKeyWithIndex(kKeyTutorialFlag, tutorial).c_str());
}
void ResoucesManager::setTutorialFlag(int tutorial, bool shown) {
    store()->saveBool(saveKeyWithIndex(kKeyTutorialFlag, tutorial).c_str(), shown);
}

int ResoucesManager::getItemCount() {
    return store()->loadInt(kKeyItemCount);
}
void ResoucesManager::setItemCount(int count) {
    store()->saveInt(kKeyItemCount, count);
}

int ResoucesManager::getReviewFlag() {
    return store()->loadInt(kKeyReviewFlag);
}
void ResoucesManager::setReviewFlag(int state) {
    store()->saveInt(kKeyReviewFlag, state);
}
int ResoucesManager::getReviewCount() {
    return store()->loadInt(kKeyReviewCount);
}
void ResoucesManager::setReviewCount(int count) {
    store()->saveInt(kKeyReviewCount, count);
}

// Only saves the name; no music is started or stopped here.
void ResoucesManager::setBgmName(std::string name) {
    store()->saveString(kKeyBgmName, std::move(name));
}

int ResoucesManager::getFlagLastMap() {
    return store()->loadInt(kKeyFlagLastMap);
}
void ResoucesManager::setFlagLastMap(int flag) {
    store()->saveInt(kKeyFlagLastMap, flag);
}
int ResoucesManager::getEndingFirst() {
    return store()->loadInt(kKeyEndingFirst);
}
void ResoucesManager::setFlagEndingFirst(int flag) {
    store()->saveInt(kKeyEndingFirst, flag);
}

// The master switch: while it is off, the three volume getters below return 0 whatever is saved.
bool ResoucesManager::isSound() {
    return store()->loadBool(kKeySound);
}
// Changes the switch alone. The saved volumes are not touched, so the getters return them again
// from here on.
void ResoucesManager::onSound() {
    store()->saveBool(kKeySound, true);
}

// A 0 can mean that sound is off or that the saved volume is 0; check isSound() to tell which.
float ResoucesManager::getBgmVolume() {
    if (!isSound()) return 0;
    return static_cast<float>(store()->loadDouble(kKeyBgmVolume));
}

// Saves the volume and also hands it to SoundManager at once, unlike the sound-effect and voice
// setters, which only save.
void ResoucesManager::setBgmVolume(float volume) {
    store()->saveDouble(kKeyBgmVolume, volume);
    SoundManager::getInstance()->setBgmVolume(volume);
}

float ResoucesManager::getSeVolume() {
    if (!isSound()) return 0;
    return static_cast<float>(store()->loadDouble(kKeySeVolume));
}

// Nothing is passed to SoundManager here; the new volume is seen by whoever next calls
// getSeVolume().
void ResoucesManager::setSeVolume(float volume) {
    store()->saveDouble(kKeySeVolume, volume);
}

float ResoucesManager::getVoiceVolume() {
    if (!isSound()) return 0;
    return static_cast<float>(store()->loadDouble(kKeyVoiceVolume));
}

void ResoucesManager::setVoiceVolume(float volume) {
    store()->saveDouble(kKeyVoiceVolume, volume);
}
