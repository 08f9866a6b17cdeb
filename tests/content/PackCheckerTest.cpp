// The checker on copies of the demo pack with one defect each: every defect gives its line, and
// the untouched copy gives none.

#include "PackCopy.h"

#include "PackChecker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

using ht::Value;
using ht::ValueMap;
using ht::ValueVector;

namespace {

// Paths are relative to the pack root. They name the file to edit and are also how the reported
// lines for that file begin.
const std::string kMessage = "lists/db_message_parameter.plist";
const std::string kStage = "lists/db_stage_parameter.plist";
const std::string kChara = "lists/db_chara_parameter.plist";
const std::string kItem = "lists/db_item_parameter.plist";
const std::string kGame = "lists/db_game_parameter.plist";
const std::string kSettings = "lists/settings.plist";

// Indents each line by two spaces, so the checker's output stands apart from the test's own
// message when a case fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += "  " + l + "\n";
    return s;
}

// Looks for the text anywhere in a line. Expected texts may therefore leave out the file name at
// the front or the advice at the end, but they must be specific enough not to match another
// problem.
bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

// The reference points into root, so it is good only while root lives. The subscripts add a
// missing key and do not fail on it, so the chapter has to exist in the pack.
ValueMap& scene(ValueMap& root, int chapter) {
    return root["scene"].asValueMap()["scene_" + std::to_string(chapter)].asValueMap();
}

/// The demo pack's file with `change` applied to its bytes.
std::function<void(PackCopy&)> damage(const std::string& assetPath,
                                      std::function<void(std::string&)> change) {
    // Captures by copy, because the function is stored in a Defect and runs long after damage()
    // has returned. The bytes come from the demo pack and not from the copy, so an earlier edit of
    // the same file in the copy would be overwritten.
    return [=](PackCopy& p) {
        std::ifstream in(demoPack() / assetPath, std::ios::binary);
        // The extra parentheses keep this from being read as the declaration of a function.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        change(bytes);
        p.replace(assetPath, bytes);
    };
}

/// Flips a byte of the first IDAT chunk of a PNG: at `offset` into its data, or (-1) its checksum.
void flipInFirstImageChunk(std::string& png, long offset) {
    // Finds the chunk's type field. In a PNG the four bytes before it hold the data length, and
    // the data and then the checksum follow it.
    size_t at = png.find("IDAT");
    // A fatal assertion leaves just this helper: the failure is recorded, but the caller goes on
    // with the bytes unchanged.
    ASSERT_NE(at, std::string::npos);
    // The length is stored with its highest byte first, so the bytes 00 00 20 00 mean 8192.
    size_t length = (static_cast<unsigned char>(png[at - 4]) << 24) |
                    (static_cast<unsigned char>(png[at - 3]) << 16) |
                    (static_cast<unsigned char>(png[at - 2]) << 8) | static_cast<unsigned char>(png[at - 1]);
    // at + 4 is the first data byte. Offset 40 flips the byte at at + 44, inside the compressed
    // data. A negative offset adds the length instead and lands on the first checksum byte, at +
    // 8196 for a length of 8192. XOR with a value other than zero is certain to change the byte.
    png[at + 4 + (offset < 0 ? length : static_cast<size_t>(offset))] ^= 0x5A;
}

/// `assetPath` replaced by a symbolic link to `target` (relative to the pack, or absolute).
std::function<void(PackCopy&)> linkAs(const std::string& assetPath,
                                      std::function<std::string(PackCopy&)> target) {
    return [=](PackCopy& p) {
        // create_symlink() fails when the path exists, so the old entry goes first. remove_all()
        // is used because the entry can be a whole folder, as with "lists".
        std::filesystem::remove_all(p.dir() / assetPath);
        // The system resolves a relative target from the folder that holds the link.
        // "face_chou.png" therefore means the picture beside face_kuma.png, and a list given its
        // own file name as target becomes a link to itself.
        std::filesystem::create_symlink(target(p), p.dir() / assetPath);
    };
}

// One case of the table: what to spoil in a fresh copy of the pack, and what the checker must then
// say.
struct Defect {
    // Serves as the name of the pack copy and of the test, so it must be unique and made of
    // letters, digits and underscores, as GoogleTest requires.
    std::string name;
    // Runs once, inside the test, on a copy made for that test alone.
    std::function<void(PackCopy&)> apply;
    std::string expected; // a line must contain this; "" means the pack must stay clean
};

// Builds the table of cases. The helpers at the top each turn a small change to a row, script,
// record, map or table into a function on a whole PackCopy, so a case states just its change.
std::vector<Defect> defects() {
    // The outer lambda copies the chapter, row and change, because it outlives this call. The
    // inner one refers to them, which relies on edit() running it before it returns. Rows count
    // from 0, as in the reported lines: onRow(1, 9, …) belongs to "stage_1 row 9".
    auto onRow = [](int chapter, int row, std::function<void(ValueMap&)> f) {
        return [=](PackCopy& p) {
            p.edit(kMessage, [&](ValueMap& root) { f(PackCopy::row(root, chapter, row)); });
        };
    };
    // Hands over the whole array of rows, for cases that add, remove or cut rows and do not merely
    // change one.
    auto onScript = [](int chapter, std::function<void(ValueVector&)> f) {
        return [=](PackCopy& p) {
            p.edit(kMessage, [&](ValueMap& root) { f(PackCopy::script(root, chapter)); });
        };
    };
    // Works on a chapter's record in the stage list. Its script is in another file, so a case that
    // has to change both edits the pack twice.
    auto onScene = [](int chapter, std::function<void(ValueMap&)> f) {
        return [=](PackCopy& p) { p.edit(kStage, [&](ValueMap& root) { f(scene(root, chapter)); }); };
    };
    // Works on the rows of the story map. An entry is a chapter number from 0 to 255, plus 256 for
    // the third plate image: 14 + 256 = 270 is accepted as chapter 14, while 14 + 512 = 526 fits
    // neither form and is reported.
    auto onMap = [](std::function<void(ValueVector&)> f) {
        return [=](PackCopy& p) { p.edit(kStage, [&](ValueMap& root) { f(root["map"].asValueVector()); }); };
    };
    // Takes the file and table names as strings by value, since the function it returns keeps them
    // until the test runs.
    auto onTable = [](std::string list, std::string table, std::function<void(ValueMap&)> f) {
        return [=](PackCopy& p) { p.edit(list, [&](ValueMap& root) { f(root[table].asValueMap()); }); };
    };
    // Many cases come in pairs, with a clean one marking where a rule ends. A row that is played
    // needs "color", the skipped row 4 of chapter 1 does not, yet that same row still needs
    // "next2". Numbers in commands are read at a fixed place: "effect_illust_" has 14 characters
    // and "book_effect_illust_" has 19, hence bytes 14 and 19 in the expected lines. Bare
    // "effect_illust" has 13, so it ends before its number could start. A new case needs an entry
    // here and nothing else.
    return {
        // Keys read per row kind.
        {"TextBoxRowWithoutPortraitKey", onRow(1, 1, [](ValueMap& r) { r.erase("disp2"); }),
         "lists/db_message_parameter.plist: stage_1 row 1: \"disp2\": missing"},
        {"PlayableRowWithoutColor", onRow(1, 0, [](ValueMap& r) { r.erase("color"); }),
         "stage_1 row 0: \"color\": missing"},
        {"SkippedRowNeedsNoColor", onRow(1, 4, [](ValueMap& r) { r.erase("color"); }), ""},
        {"SkippedRowStillNeedsBookKeys", onRow(1, 4, [](ValueMap& r) { r.erase("next2"); }),
         "stage_1 row 4: \"next2\": missing"},
        {"PopupRowNeedsNoPortrait", onRow(1, 0, [](ValueMap& r) { r.erase("disp2"); }), ""},
        {"RowWithoutExp", onRow(2, 3, [](ValueMap& r) { r.erase("exp"); }),
         "stage_2 row 3: \"exp\": missing"},
        {"NumberAsTextIsRead", onRow(2, 3, [](ValueMap& r) { r["exp"] = Value("30"); }), ""},
        {"WordInIntegerKey", onScene(2, [](ValueMap& s) { s["exp"] = Value("ten"); }),
         "lists/db_stage_parameter.plist: scene_2: \"exp\": \"ten\" is not a number"},
        {"EndMarkInRow", onRow(2, 2, [](ValueMap& r) { r["disp"] = Value(-1); }),
         "stage_2 row 2: \"disp\": -1 marks the end"},
        {"ThresholdAboveGauge", onRow(2, 7, [](ValueMap& r) { r["exp"] = Value(999); }),
         "stage_2 row 7: \"exp\": 999 is above the chapter's maxexp 60"},
        // Commands.
        {"BackgroundChangeWithoutName", onRow(6, 6, [](ValueMap& r) { r["text"] = Value("bg_ch"); }),
         "stage_6 row 6: \"text\": a background change needs a second comma-separated field"},
        {"BackgroundChangeWithEmptyName", onRow(6, 6, [](ValueMap& r) { r["text"] = Value("bg_ch,"); }),
         "stage_6 row 6: \"text\": a background change needs a second"},
        {"BackgroundChangeToMissingPicture",
         onRow(6, 6, [](ValueMap& r) { r["text"] = Value("bg_ch,nowhere"); }),
         "stage_6 row 6: \"text\": file images/background/nowhere_1136.jpg is missing"},
        {"PictureNumberOutOfBook", onRow(1, 8, [](ValueMap& r) { r["text"] = Value("effect_illust_25"); }),
         "stage_1 row 8: \"text\": picture 25 at byte 14"},
        {"IllustrationTooShortForNumber",
         onRow(1, 8, [](ValueMap& r) { r["text"] = Value("effect_illust"); }),
         "stage_1 row 8: \"text\": too short: the picture number starts at byte 14"},
        {"SilentUnlockWithoutNumber",
         onRow(10, 1, [](ValueMap& r) { r["text"] = Value("book_effect_illust_x"); }),
         "stage_10 row 1: \"text\": no picture number at byte 19"},
        {"PictureNeverUnlocked", onRow(1, 8, [](ValueMap& r) { r["text"] = Value("effect_tree"); }),
         "picture 1 is never unlocked"},
        {"MissingSoundEffect", [](PackCopy& p) { p.remove("sounds/se/effect_se_bell.mp3"); },
         "stage_1 row 6: \"text\": file sounds/se/effect_se_bell.mp3 is missing (the sound effect); also "
         "named in 2 more places"},
        {"MissingPortrait", [](PackCopy& p) { p.remove("images/effect/face_kuma.png"); },
         "stage_2 row 1: \"disp2\": file images/effect/face_kuma.png is missing (the speaker portrait)"},
        {"BackgroundOutsidePack", onRow(1, 0, [](ValueMap& r) { r["bg"] = Value("../../outside"); }),
         "stage_1 row 0: \"bg\": unusable path images/background/../../outside_1136.jpg"},
        // Chapter ends and choices.
        {"EmptyScript", onScript(5, [](ValueVector& rows) { rows.clear(); }), "stage_5: empty script"},
        {"NextChapterMissing", onRow(1, 9, [](ValueMap& r) { r["nextstage"] = Value(99); }),
         "stage_1 row 9: \"nextstage\": 99 names no chapter (chapters are 0 … 30)"},
        {"UnknownEnding", onRow(13, 5, [](ValueMap& r) { r["nextstage"] = Value("end5"); }),
         "stage_13 row 5: \"nextstage\": \"end5\" is neither a chapter number nor end1 … end4"},
        {"LastRowWithoutNextStage", onRow(1, 9, [](ValueMap& r) { r.erase("nextstage"); }),
         "stage_1 row 9: \"nextstage\": missing"},
        {"ChoiceAsLastRow", onScript(3, [](ValueVector& rows) { rows.pop_back(); }),
         "stage_3 row 5: \"next\": a choice row is the script's last row"},
        {"ChoiceToEnding", onRow(3, 6, [](ValueMap& r) { r["nextstage"] = Value("end1"); }),
         "stage_3 row 6: \"nextstage\": \"end1\" is not a number"},
        {"SkippedChoiceRow", onRow(3, 5, [](ValueMap& r) { r["disp"] = Value(1); }),
         "stage_3 row 5: \"disp\": 1 on a choice row: the row is skipped, so the choice is never asked"},
        {"RowsAfterChoice", onScript(7, [](ValueVector& rows) { rows.push_back(rows[5]); }),
         "stage_7 row 8: never played: the choice at row 6 changes the chapter"},
        {"ChoiceChapterWithoutChoice",
         onScript(3,
                  [](ValueVector& rows) {
                      // Chapter 3 has seven rows and asks its choice in rows 5 and 6; keeping five
                      // rows, 0 to 4, takes away both.
                      rows.resize(5);
                      // Row 4 is now the last row, and a last row must name the next chapter.
                      // Without this the script would have a second defect besides its
                      // disagreement with "choice".
                      rows[4].asValueMap()["nextstage"] = Value(4);
                  }),
         "lists/db_stage_parameter.plist: scene_3: \"choice\": says 1 (a two-way choice), but stage_3 ends "
         "without one"},
        {"SinglePathChapterEndingInChoice",
         onScript(4,
                  [](ValueVector& rows) {
                      // Row 7 is the last row of chapter 4. The value has to be exactly this text,
                      // since that is how a choice row is recognised.
                      rows[7].asValueMap()["next"] = Value("選択肢");
                      // A choice takes two rows, so the changed row is added once more. That gives
                      // the rows 7 and 8 named in the expected line, while the record still says
                      // 0.
                      rows.push_back(rows[7]);
                  }),
         "scene_4: \"choice\": says 0 (one next chapter), but stage_4 ends in a choice (rows 7 and 8): the "
         "stage selection would show one link; set \"choice\" to 1"},
        {"UnreachableChapter", onRow(2, 7, [](ValueMap& r) { r["nextstage"] = Value(4); }),
         "stage_3: never reached: no chapter leads here from chapter 0"},
        // Records.
        {"GapInChapters", onTable(kStage, "scene", [](ValueMap& t) { t.erase("scene_5"); }),
         "lists/db_stage_parameter.plist: scene: \"scene_5\": missing: the table has 30 records"},
        {"TooFewChaptersForMap",
         onTable(kStage, "scene",
                 [](ValueMap& t) {
                     // Leaves chapters 0 to 4. Row 4 of the map lists chapters 4 and 5, so it is
                     // the first row to name a chapter that is gone.
                     for (int c = 5; c <= 30; ++c)
                         t.erase("scene_" + std::to_string(c));
                 }),
         "map row 4: names chapter 5, which the pack does not have (its chapters are 0 … 4): remove it, or "
         "add "
         "scene_5"},
        {"TooFewChaptersForTheGamesOwnMap",
         [](PackCopy& p) {
             p.edit(kStage, [](ValueMap& root) {
                 // Without "map" the game's own story map applies. The advice to remove an entry
                 // from the pack's map would then make no sense, so a different line is expected
                 // than in the case before.
                 root.erase("map");
                 for (int c = 5; c <= 30; ++c)
                     root["scene"].asValueMap().erase("scene_" + std::to_string(c));
             });
         },
         "scene: row 4 of the story map (chapters 4, 5), which a player reaches with chapter 4, would show "
         "chapter 5, which the pack does not have (its chapters are 0 … 4); the pack gives no \"map\""},
        // Keys the game does not read, with the nearest it does.
        {"RowKeyTypo",
         onRow(1, 1,
               [](ValueMap& r) {
                   // The value is copied to the misspelled key before the right one is erased, so
                   // nothing is lost but the name. The row now also lacks "disp2"; the test is
                   // content as long as the line about the misspelling is among those reported.
                   r["dsip2"] = r["disp2"];
                   r.erase("disp2");
               }),
         "stage_1 row 1: \"dsip2\": is not a key the game reads; did you mean \"disp2\"? (as it is, it is "
         "ignored)"},
        {"SceneKeyTypo", onScene(2, [](ValueMap& s) { s["maxepx"] = Value(60); }),
         "scene_2: \"maxepx\": is not a key the game reads; did you mean \"maxexp\"?"},
        {"CharacterKeyTypo",
         onTable(kChara, "chara", [](ValueMap& t) { t["chara_3"].asValueMap()["anim5"] = Value("x"); }),
         "chara_3: \"anim5\": is not a key the game reads; did you mean \"anim1\"?"},
        {"GameKeyFarFromAny", onTable(kGame, "game", [](ValueMap& t) { t["colour_scheme"] = Value("x"); }),
         "game: \"colour_scheme\": is not a key the game reads (it is ignored)"},
        {"StageListMapTypo",
         [](PackCopy& p) { p.edit(kStage, [](ValueMap& root) { root["maps"] = root["map"]; }); },
         "lists/db_stage_parameter.plist: \"maps\": is not read beside \"scene\" (the stage list holds "
         "\"scene\" "
         "and \"map\"); did you mean \"map\"?"},
        // The declared shape: "choice" beside each chapter, "map" beside "scene".
        {"UndeclaredChoiceTakesTheGamesTable",
         [](PackCopy& p) {
             // With "choice" gone, the game's own table decides, and it gives chapter 4 a single
             // next chapter.
             p.edit(kStage, [](ValueMap& root) { scene(root, 4).erase("choice"); });
             // The second edit is needed to bring out the conflict: left alone, stage_4 leads to
             // one chapter and would agree with that table.
             p.edit(kMessage, [](ValueMap& root) {
                 ValueVector& rows = PackCopy::script(root, 4);
                 rows[7].asValueMap()["next"] = Value("選択肢");
                 // The copy keeps the changed "next", so rows 7 and 8 form the pair that ends the
                 // chapter in a choice.
                 rows.push_back(rows[7]);
             });
         },
         "scene_4: \"choice\": is not given, so the game's own table (chapters 3, 7, 8, 16 and 21 end in "
         "choices) makes it 0 (one next chapter), but stage_4 ends in a choice"},
        {"ChoiceNotZeroOrOne", onScene(2, [](ValueMap& s) { s["choice"] = Value("yes"); }),
         "scene/scene_2: \"choice\": is \"yes\"; write 1 when the chapter ends in a two-way choice"},
        {"ChoiceAsTextIsRead", onScene(2, [](ValueMap& s) { s["choice"] = Value("0"); }), ""},
        {"ChapterMissingFromMap", onMap([](ValueVector& rows) { rows[7].asValueVector().pop_back(); }),
         "lists/db_stage_parameter.plist: map: chapter 13 is on no row of \"map\", so the story map has no "
         "plate for it: add 13 to a row"},
        {"ChapterListedTwice", onMap([](ValueVector& rows) { rows[8].asValueVector().push_back(Value(15)); }),
         "map: chapter 15 is on rows 8, 9; a chapter has one plate: keep it on one row"},
        {"MapRowOfFour", onMap([](ValueVector& rows) { rows[6].asValueVector().push_back(Value(31)); }),
         "map row 6: holds 4 entries; a row shows 1 to 3 chapters"},
        {"MapEntryNotAChapter",
         onMap([](ValueVector& rows) { rows[8].asValueVector()[0] = Value(14 + 512); }),
         "map row 8: entry 0 \"526\" is not a chapter number 0 … 255, plus 256 for the third plate image"},
        {"MapNamesAChapterThePackLacks",
         onMap([](ValueVector& rows) { rows.push_back(Value(ValueVector{Value(31)})); }),
         "map row 19: names chapter 31, which the pack does not have (its chapters are 0 … 30)"},
        {"MapRowsOutOfOrder", onMap([](ValueVector& rows) { std::swap(rows[4], rows[5]); }),
         "map row 4: a player who goes 0 > 1 > 2 > 3 > 4 starts none of the row's chapters, so the map stops "
         "at row 4 and never lists chapter 4 (row 5): list chapter 4 above row 4, or list on row 4 a chapter "
         "that route passes"},
        {"MapNotAnArray",
         [](PackCopy& p) { p.edit(kStage, [](ValueMap& root) { root["map"] = Value("rows"); }); },
         "lists/db_stage_parameter.plist: \"map\": is not an array"},
        {"ThirdPlateMarkIsFine",
         onMap([](ValueVector& rows) { rows[8].asValueVector()[0] = Value(14 + 256); }), ""},
        {"ChoiceMovedToAnotherChapter",
         [](PackCopy& p) {
             // Chapter 4 asks (to 6 or 7) instead of leading to 6; the shape says so, so all agrees.
             p.edit(kStage, [](ValueMap& root) { scene(root, 4)["choice"] = Value(1); });
             // The script has to follow the record changed above. With "choice" at 1 and no choice
             // rows, the checker would report the same disagreement as for chapter 3 in
             // ChoiceChapterWithoutChoice.
             p.edit(kMessage, [](ValueMap& root) {
                 ValueVector& rows = PackCopy::script(root, 4);
                 // Starts from a copy of the old last row, so the keys that are not set here keep
                 // values already known to be good.
                 ValueMap first = rows[7].asValueMap();
                 first["next"] = Value("選択肢");
                 first["text"] = Value("川へ");
                 first["nextstage"] = Value(6);
                 // Copied after the first row is finished, so the two differ in just three keys:
                 // the mark in "next", the text shown and the chapter led to.
                 ValueMap second = first;
                 // The two rows of a choice carry different marks: 選択肢 on the first and 選択 on the
                 // second.
                 second["next"] = Value("選択");
                 second["text"] = Value("洞窟へ");
                 second["nextstage"] = Value(7);
                 // The second answer becomes row 8, behind the row that is replaced next. The
                 // player then goes to chapter 6 from row 7 or to chapter 7 from row 8, and both
                 // chapters exist.
                 rows.push_back(Value(second));
                 rows[7] = Value(first);
             });
         },
         ""},
        {"StrayRecordName", onTable(kStage, "scene", [](ValueMap& t) { t["scene_x"] = t["scene_1"]; }),
         "scene: \"scene_x\": is not a record the game reads"},
        {"StageWithoutMusicKey", onScene(4, [](ValueMap& s) { s.erase("bgm"); }),
         "scene_4: \"bgm\": missing"},
        {"StageWithoutMusicIsFine", onScene(4, [](ValueMap& s) { s["bgm"] = Value(""); }), ""},
        {"SpecialMusicNeededByBlackPages", onScene(0, [](ValueMap& s) { s["ex_bgm"] = Value(""); }),
         "scene_0: \"ex_bgm\": empty, but the chapter has black pages"},
        {"EmptyGauge", onScene(4, [](ValueMap& s) { s["maxexp"] = Value(0); }),
         "scene_4: \"maxexp\": is 0; the gauge needs at least 1"},
        {"MissingScript", onTable(kMessage, "message", [](ValueMap& t) { t.erase("stage_9"); }),
         "message: \"stage_9\": missing: chapter 9 has no script"},
        {"CharacterFrameMissing",
         onTable(kChara, "chara", [](ValueMap& t) { t["chara_5"].asValueMap()["anim1"] = Value("nope"); }),
         "lists/db_chara_parameter.plist: chara_5: \"anim1\": frame nope.png is in none of the three sheets"},
        {"SharingPictureMissing", [](PackCopy& p) { p.remove("images/sns/c07_pose.png"); },
         "chara_7: \"anim4\": file images/sns/c07_pose.png is missing (the chapter's sharing picture)"},
        {"ItemsOfFirstChaptersMissing", onTable(kItem, "items", [](ValueMap& t) { t.erase("chara_1"); }),
         "lists/db_item_parameter.plist: items: \"chara_1\": missing: the items of chapter 1 (and 0)"},
        {"ItemsOfChapterZeroAreNotRead", onTable(kItem, "items", [](ValueMap& t) { t.erase("chara_0"); }),
         ""},
        // Game table and settings.
        {"GameTextMissing", onTable(kGame, "game", [](ValueMap& t) { t.erase("txt_retry"); }),
         "lists/db_game_parameter.plist: game: \"txt_retry\": missing"},
        {"TenthReminderMissing", onTable(kGame, "game", [](ValueMap& t) { t.erase("push_time10"); }),
         "game: \"push_time10\": missing"},
        {"NoItemSlots", onTable(kGame, "game", [](ValueMap& t) { t["max_item"] = Value(0); }),
         "game: \"max_item\": is 0"},
        // Counts and times beyond their ranges (the game clamps them; the author is told).
        {"ItemSlotsBeyondRange",
         onTable(kGame, "game", [](ValueMap& t) { t["max_item"] = Value(2147483647); }),
         "lists/db_game_parameter.plist: game: \"max_item\": is 2147483647; the range is 0 … 100 item slots "
         "(the "
         "game uses 100)"},
        {"RecoveryTimeNearTheEndOfInt",
         onTable(kGame, "game", [](ValueMap& t) { t["item_recovery_time"] = Value(2147483000); }),
         "game: \"item_recovery_time\": is 2147483000; the range is 0 … 2592000 seconds (30 days)"},
        {"StartSpacingBeyondRange",
         onTable(kGame, "game", [](ValueMap& t) { t["item_recovery_start_time"] = Value(86401); }),
         "game: \"item_recovery_start_time\": is 86401; the range is 0 … 86400 seconds (one day) (the game "
         "uses "
         "86400)"},
        {"NegativeWait", onTable(kGame, "game", [](ValueMap& t) { t["tweet_recovery_time"] = Value(-5); }),
         "game: \"tweet_recovery_time\": is -5; the range is 0 … 2592000 seconds (30 days) (the game uses "
         "0)"},
        {"LongestWaitsAndMostSlotsAreFine",
         onTable(kGame, "game",
                 [](ValueMap& t) {
                     // The upper limits themselves are allowed. 100 slots pass here, while
                     // ItemSlotsBeyondRange above shows a larger number being reported.
                     t["max_item"] = Value(100);
                     // One day is 24 × 3600 = 86400 seconds; StartSpacingBeyondRange uses 86401,
                     // the first value that is too long.
                     t["item_recovery_start_time"] = Value(86400);
                     // These four waits share one range, up to 30 × 86400 = 2592000 seconds.
                     for (const char* k : {"item_recovery_time", "flower_recovery_time",
                                           "tweet_recovery_time", "movie_recovery_time"})
                         t[k] = Value(2592000);
                 }),
         ""},
        {"ExperiencePerItemBeyondRange", onScene(2, [](ValueMap& s) { s["exp"] = Value(1000001); }),
         "lists/db_stage_parameter.plist: scene_2: \"exp\": is 1000001; the range is 0 … 1000000 experience "
         "per "
         "item"},
        {"GaugeBeyondRange", onScene(2, [](ValueMap& s) { s["maxexp"] = Value(2147483647); }),
         "scene_2: \"maxexp\": is 2147483647; the range is 0 … 100000000 experience (the game uses "
         "100000000)"},
        {"LinkWithoutScheme",
         onTable(kGame, "game", [](ValueMap& t) { t["apps_url_and"] = Value("www.example.com"); }),
         "game: \"apps_url_and\": is not a link"},
        {"SettingOfWrongForm",
         onTable(kSettings, "settings", [](ValueMap& t) { t["nend_banner_spot_id"] = Value("12ab"); }),
         "lists/settings.plist: settings: \"nend_banner_spot_id\": must be 6 decimal digits (it has 4 "
         "characters)"},
        {"FrameIdWithoutUnderscore",
         onTable(kSettings, "settings", [](ValueMap& t) { t["zucks_frame_id"] = Value("00000000001"); }),
         "\"zucks_frame_id\": must be an underscore and 10 lowercase hexadecimal characters"},
        {"UppercaseApiKey",
         onTable(kSettings, "settings",
                 [](ValueMap& t) {
                     // The single uppercase A breaks the form; the zeros before it would be
                     // accepted as lowercase hexadecimal.
                     t["nend_inter1_api_key"] = Value("000000000000000000000000000000000000000A");
                 }),
         "\"nend_inter1_api_key\": must be 40 lowercase hexadecimal characters"},
        {"SettingAsInteger",
         onTable(kSettings, "settings", [](ValueMap& t) { t["imobile_media_id"] = Value(123456); }), ""},
        {"MisspelledSetting",
         onTable(kSettings, "settings", [](ValueMap& t) { t["movie_appid"] = Value("x"); }),
         "settings: \"movie_appid\": is not a setting the game reads"},
        {"SettingsListMissing", [](PackCopy& p) { p.remove(kSettings); }, "lists/settings.plist: missing"},
        {"BrokenXml", [](PackCopy& p) { p.replace(kGame, "<plist><dict><key>game</key>"); },
         "lists/db_game_parameter.plist: "},
        {"TableKeyMissing",
         [](PackCopy& p) {
             // Writes a list that parses well but holds its table under the wrong name. This tells
             // a missing table apart from a file that cannot be read, which the case BrokenXml
             // covers.
             p.write(kGame, ValueMap{{"games", Value(ValueMap{})}});
         },
         "lists/db_game_parameter.plist: \"game\": missing: the file's table"},
        // Sheets and files the code names.
        {"UiFrameMissing",
         [](PackCopy& p) {
             // Takes the frame out of one sheet. The expected line speaks of three sheets because
             // the checker looks for a frame in all of them before it calls it missing.
             p.edit("images/image.plist",
                    [](ValueMap& root) { root["frames"].asValueMap().erase("next.png"); });
         },
         "images/image.plist: frames: \"next.png\": missing from all three sheets"},
        {"FrameOutsideSheet",
         [](PackCopy& p) {
             // The text gives the corner and then the size, so this frame runs from x = 1970 to
             // 1970 + 84 = 2054, which the checker must find to be outside the sheet's image.
             p.edit("images/items/tex_item.plist", [](ValueMap& root) {
                 root["frames"].asValueMap()["i03_a.png"].asValueMap()["frame"] = Value("{{1970,0},{84,84}}");
             });
         },
         "images/items/tex_item.plist: frames/i03_a.png: lies outside the sheet image"},
        {"SheetImageMissing", [](PackCopy& p) { p.remove("images/characters/tex_chara.png"); },
         "images/characters/tex_chara.plist: metadata: \"textureFileName\": file "
         "images/characters/tex_chara.png is missing"},
        {"BackgroundMissing", [](PackCopy& p) { p.remove("images/background/forest_960.jpg"); },
         "scene_2: \"bg\": file images/background/forest_960.jpg is missing; also named in 8 more places"},
        {"EndingPictureMissing", [](PackCopy& p) { p.remove("images/background/end4_1136.jpg"); },
         "message: \"nextstage\": file images/background/end4_1136.jpg is missing"},
        {"FixedBackgroundNotJpeg",
         [](PackCopy& p) { p.replace("images/background/home_c_1136.jpg", "GIF89a"); },
         "images/background/home_c_1136.jpg: not a JPEG file (the title menu and the loading screen)"},
        {"ThumbnailMissing", [](PackCopy& p) { p.remove("images/pict/zukan_small_19.jpg"); },
         "images/pict/zukan_small_19.jpg: missing (the picture book's thumbnail of picture 19)"},
        {"ButtonSoundMissing", [](PackCopy& p) { p.remove("sounds/se/se1.mp3"); },
         "sounds/se/se1.mp3: missing (the button sound)"},
        {"ScrollBarMissingEverywhere",
         [](PackCopy& p) {
             // Both places have to be emptied, because either file is enough. The next case
             // removes only the one at the root and expects no problem.
             p.remove("scrollbar_vertical.png");
             p.remove("images/scrollbar_vertical.png");
         },
         "scrollbar_vertical.png: missing, at the pack root and under images/"},
        {"ScrollBarUnderImagesIsEnough", [](PackCopy& p) { p.remove("scrollbar_vertical.png"); }, ""},
        {"FontNotAFont", [](PackCopy& p) { p.replace("fonts/arial.ttf", "hello"); },
         "fonts/arial.ttf: not a TrueType font (every label)"},
        // Pictures are decoded whole: the game loses a sheet whose image does not decode.
        {"SheetImageWithBrokenChecksum",
         damage("images/characters/tex_chara.png", [](std::string& b) { flipInFirstImageChunk(b, -1); }),
         "images/characters/tex_chara.plist: metadata: \"textureFileName\": file "
         "images/characters/tex_chara.png "
         "is damaged: it does not decode as a PNG file ("},
        {"PortraitWithBrokenBody",
         damage("images/effect/face_kuma.png", [](std::string& b) { flipInFirstImageChunk(b, 40); }),
         "stage_2 row 1: \"disp2\": file images/effect/face_kuma.png is damaged: it does not decode as a PNG "
         "file"},
        {"PictureCutShort",
         damage("images/effect/effect_illust_3.png", [](std::string& b) { b.resize(b.size() / 2); }),
         "images/effect/effect_illust_3.png is damaged: it does not decode as a PNG file"},
        {"BackgroundCutShort",
         damage("images/background/home_c_1136.jpg", [](std::string& b) { b.resize(200); }),
         "images/background/home_c_1136.jpg: damaged: it does not decode as a JPEG file"},
        // Links are followed, and must stay inside the pack; only regular files are read.
        {"PictureLinkedOutOfThePack",
         linkAs("images/effect/face_kuma.png",
                [](PackCopy&) { return (demoPack() / "images/effect/face_kuma.png").string(); }),
         "stage_2 row 1: \"disp2\": unusable path images/effect/face_kuma.png (a link leads out of the "
         "pack)"},
        {"ListsFolderLinkedOutOfThePack",
         linkAs("lists", [](PackCopy&) { return (demoPack() / "lists").string(); }),
         "lists/db_game_parameter.plist: unusable path (a link leads out of the pack)"},
        {"PictureLinkedInsideThePack",
         linkAs("images/effect/face_kuma.png", [](PackCopy&) { return "face_chou.png"; }), ""},
        {"ListLinkedToItself", linkAs(kGame, [](PackCopy&) { return "db_game_parameter.plist"; }),
         "lists/db_game_parameter.plist: unreadable (Too many levels of symbolic links)"},
        {"ListIsAFifo",
         [](PackCopy& p) {
             // mkfifo() fails when the path already exists, so the list is removed first.
             std::filesystem::remove(p.dir() / kGame);
             // Opening a FIFO for reading normally waits until something opens it for writing. The
             // checker must therefore look at the kind of file before it opens it, or this case
             // would hang and not fail.
             ASSERT_EQ(::mkfifo((p.dir() / kGame).c_str(), 0600), 0);
         },
         "lists/db_game_parameter.plist: unreadable (a FIFO, not a regular file)"},
        {"SheetListIsAFolder",
         [](PackCopy& p) {
             // A folder cannot be created where a file of that name exists, so the list has to go
             // first.
             std::filesystem::remove(p.dir() / "images/image.plist");
             std::filesystem::create_directory(p.dir() / "images/image.plist");
         },
         "images/image.plist: unreadable (a folder, not a regular file) (the game registers this sheet at "
         "launch)"},
    };
}

// Holds nothing of its own; it only ties the test below to a Defect as its parameter.
class DamagedPack : public ::testing::TestWithParam<Defect> {};

TEST_P(DamagedPack, ReportsTheDefect) {
    const Defect& d = GetParam();
    // Each case gets its own copy, so no defect can leak into another and the order of the tests
    // does not matter.
    PackCopy pack(d.name);
    // The defect must be in place before problems() is called, since the lines are gathered from
    // the copy as it stands then.
    d.apply(pack);
    std::vector<std::string> lines = pack.problems();
    // The two branches differ in strictness. A clean case allows no line at all, while a defect
    // needs one matching line and may cause others, because one change can break several rules: a
    // removed picture, for instance, can be missed by more than one reader.
    if (d.expected.empty()) {
        EXPECT_TRUE(lines.empty()) << "unexpected problems:\n" << joined(lines);
    } else {
        EXPECT_TRUE(contains(lines, d.expected)) << "expected a line with \"" << d.expected << "\", got:\n"
                                                 << joined(lines);
    }
}

// The second function names each test after its defect in place of a running number. A case can
// then be picked by name with a test filter, and adding one in the middle does not rename the
// rest.
INSTANTIATE_TEST_SUITE_P(Defects, DamagedPack, ::testing::ValuesIn(defects()),
                         [](const ::testing::TestParamInfo<Defect>& info) { return info.param.name; });

// The base for the table above: if the unchanged copy already had a problem, the cases that expect
// no lines would fail too, and this test shows that the cause is the pack and not their change.
TEST(PackChecker, UntouchedCopyIsClean) {
    PackCopy pack("Untouched");
    std::vector<std::string> lines = pack.problems();
    EXPECT_TRUE(lines.empty()) << joined(lines);
}

// Puts several defects of different kinds into one pack and checks the form of the lines, not
// their wording.
TEST(PackChecker, EveryProblemNamesItsFile) {
    PackCopy pack("SeveralDefects");
    // One edit makes two problems in the message list, a missing key and an empty script; the
    // removal below adds a missing sound file.
    pack.edit(kMessage, [](ValueMap& root) {
        PackCopy::row(root, 1, 1).erase("disp2");
        PackCopy::script(root, 5).clear();
    });
    pack.remove("sounds/bgm/home.mp3");
    std::vector<std::string> lines = pack.problems();
    // Without this the loop would pass on an empty list and prove nothing.
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines) {
        // rfind with position 0 tests how the line begins. A scroll bar missing everywhere is
        // reported under a name at the pack root, which none of these prefixes fit, so that defect
        // cannot be added to this test as it is.
        EXPECT_TRUE(l.rfind("lists/", 0) == 0 || l.rfind("images/", 0) == 0 || l.rfind("sounds/", 0) == 0 ||
                    l.rfind("fonts/", 0) == 0)
            << l;
        // A line break inside a message would make one problem look like two in a printed list.
        EXPECT_EQ(l.find('\n'), std::string::npos) << l;
    }
}

// The checker must not stop at the first list it fails to find; a single run has to name them all.
TEST(PackChecker, MissingPackReportsEachList) {
    std::vector<htcontent::Problem> problems = htcontent::PackChecker("/nonexistent/pack").run();
    std::vector<std::string> lines;
    for (const auto& p : problems)
        lines.push_back(p.str());
    // Takes the file names from the checker itself, so a list added there is covered here without
    // a change.
    for (const auto& [file, table] : htcontent::PackChecker::lists()) {
        EXPECT_TRUE(contains(lines, file + ": missing")) << file << "\n" << joined(lines);
    }
    // The sheet's list is asked for separately, because it is checked by its own rule as a sheet
    // the game registers at launch.
    EXPECT_TRUE(contains(lines, "images/image.plist: missing")) << joined(lines);
}

TEST(PackChecker, FontWithoutJapaneseIsReported) {
    const std::filesystem::path latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The font belongs to the system and not to the pack, so a machine without it skips the test
    // and does not fail it.
    if (!std::filesystem::exists(latin)) GTEST_SKIP() << "no Latin-only font on this machine";
    PackCopy pack("LatinFont");
    std::ifstream in(latin, std::ios::binary);
    // The empty braces stand for a default iterator, which marks the end of the stream, so the
    // whole font is read. Being a real TrueType file, it gets past the check that the case
    // FontNotAFont fails and reaches the one for glyphs.
    pack.replace("fonts/arial.ttf", std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<std::string> lines = pack.problems();
    // The code point is left out, because which character comes first depends on the text in the
    // pack.
    EXPECT_TRUE(contains(lines, "fonts/arial.ttf: has no glyph for U+")) << joined(lines);
    // The remaining characters are summed up in a count, so a font that lacks a whole script does
    // not fill the output with one line per character.
    EXPECT_TRUE(contains(lines, "more characters without a glyph")) << joined(lines);
}

} // namespace
