/*
 * Turns a chapter and row into saved progress by walking the pack's script rows as a player would.
 * The parsers fill a request. planWarp follows it from chapter 0, using leave to find how each
 * chapter ends, and gathers the result in a plan without writing anything. applyWarp then writes
 * that plan through ResoucesManager, and enterHome changes the scene. Planning reads the same
 * ResoucesManager, so the pack's lists have to be loaded before the first call. Errors come back
 * as text, and an empty string means success.
 */
#include "Warp.h"

#include "GameRestart.h"

#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/scenario/SinarioRow.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace ht::authoring {

namespace {

// The new-game set-up writes picture flags 1 … 19.
constexpr int kLastPicture = 19;
// Tutorial 0 shows when chapter 1 is entered, tutorial 2 when chapter 2 is, tutorial 1 with
// the ninth item collected.
constexpr int kItemsBeforeTutorial1 = 9;
constexpr int kFirstEndingPicture = 17;

// Accepts digits only, so a sign, a space or an empty string fails before strtol could tolerate
// it. errno is cleared first because strtol sets it on overflow but does not reset it on success.
// Values above 1000000 are refused, which keeps the cast to int in range; `out` is left alone on
// failure.
bool toWhole(const std::string& text, int& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

bool isChoiceMark(const std::string& next) {
    return next == "選択肢" || next == "選択";
}

bool isEnding(const std::string& text) {
    return text == "end1" || text == "end2" || text == "end3" || text == "end4";
}

/// A key of a row read without reporting it missing (rows of other kinds lack some keys).
std::string textOf(const SinarioRow& row, const char* key) {
    return row.has(key) ? row.getText(key) : std::string();
}

/// The picture a row unlocks when the scenario player steps onto it, or -1.
int pictureOf(const std::string& text) {
    // The illustration prefix is tested before the general "effect_" one, which it also matches
    // and which would give -1. It is 13 characters long, so offset 14 steps over one more
    // character before the number.
    if (SinarioRow::startsWith(text, "effect_illust")) return SinarioRow::numberAt(text, 14);
    if (SinarioRow::startsWith(text, "effect_")) return -1;
    if (SinarioRow::startsWith(text, "book_")) return SinarioRow::numberAt(text, 19);
    return -1;
}

// Rows with these prefixes do not count as choices, even when their "next" holds a choice mark.
bool isCommand(const std::string& text) {
    return SinarioRow::startsWith(text, "effect_") || SinarioRow::startsWith(text, "bg_ch") ||
           SinarioRow::startsWith(text, "book_");
}

// Joins the chapters for messages: {0, 1} with last "end2" gives "0 > 1 > end2". `last` carries
// what is not part of the route itself, an ending or the chapter that closes a loop.
std::string routeText(const std::vector<int>& route, const std::string& last = "") {
    std::string out;
    for (int c : route)
        out += (out.empty() ? "" : " > ") + std::to_string(c);
    if (!last.empty()) out += " > " + last;
    return out;
}

std::string place(int chapter) {
    return std::string(SinarioRow::kFile) + ", message/stage_" + std::to_string(chapter);
}

/// How a chapter is left: the chapter it changes to (-1 at an ending), the ending, and the
/// furthest row a player reaches in it.
struct Exit {
    // Stays -1 when the chapter ends in an ending, so callers test for that before following it.
    int next = -1;
    std::string ending;
    int clearIndex = 0;
};

/// How a player leaves the chapter, taking the option the request gives for its choice; the
/// pictures unlocked on the way are added to `pictures`. "" or what is wrong.
std::string leave(int chapter, const WarpRequest& request, Exit& out, std::vector<int>& pictures) {
    auto* res = ResoucesManager::getInstance();
    const int size = res->getSenerioSize(chapter);
    if (size <= 0)
        return "chapter " + std::to_string(chapter) + " has no script rows (" + place(chapter) +
               "), so the story does not go on from it";
    // An absent entry means option 1 at a choice, but an entry for a chapter without a choice is
    // an error further down. searchRoute uses that error to tell the two kinds of chapter apart.
    auto branch = request.branches.find(chapter);
    for (int i = 0; i < size; ++i) {
        const SinarioRow row = SinarioRow::read(chapter, i);
        // Rows with "disp" 1 are passed over entirely: they neither unlock a picture nor count as
        // the choice.
        if (row.has("disp") && row.getInt("disp") == 1) continue;
        const std::string text = textOf(row, "text");
        // Pictures are added before the outcome is known, so after an error `pictures` may already
        // hold some. Callers drop the list in that case.
        if (const int picture = pictureOf(text); picture >= 0) pictures.push_back(picture);
        if (isCommand(text) || !isChoiceMark(textOf(row, "next"))) continue;
        // The two options sit in consecutive rows: the marked row is option 1 and the row after it
        // is option 2. Only the first choice found counts, as the walk returns from here.
        const int option = branch == request.branches.end() ? 1 : branch->second;
        if (option == 2 && i + 1 >= size)
            return "the choice of chapter " + std::to_string(chapter) + " at row " + std::to_string(i) +
                   " has no second option (" + place(chapter) + ")";
        const SinarioRow picked = option == 1 ? row : SinarioRow::read(chapter, i + 1);
        out.next = picked.getInt("nextstage");
        // One past the second option: a choice at row 10 has its options in rows 10 and 11, so the
        // index is 12.
        out.clearIndex = i + 2;
        return "";
    }
    if (branch != request.branches.end())
        return "--route " + std::to_string(chapter) + ":" + std::to_string(branch->second) + ": chapter " +
               std::to_string(chapter) + " ends without a choice";
    // Without a choice, the last row decides where the story goes, even if its "disp" is 1 and the
    // loop passed over it.
    const SinarioRow last = SinarioRow::read(chapter, size - 1);
    const std::string nextStage = textOf(last, "nextstage");
    out.clearIndex = size;
    if (isEnding(nextStage)) {
        // The fourth character gives the offset: for "end3", '3' - '1' is 2, and 17 + 2 is picture
        // 19.
        out.ending = nextStage;
        // "end1" … "end3" unlock pictures 17 … 19.
        if (nextStage != "end4") pictures.push_back(kFirstEndingPicture + (nextStage[3] - '1'));
        return "";
    }
    // Checked as text before it is read as a number, so that an empty or misspelt value is
    // reported with its row instead of being followed as some chapter.
    if (nextStage.empty() || nextStage.find_first_not_of("0123456789") != std::string::npos)
        return "chapter " + std::to_string(chapter) + " ends in row " + std::to_string(size - 1) +
               " whose \"nextstage\" \"" + nextStage + "\" names no chapter (" + place(chapter) + ")";
    out.next = last.getInt("nextstage");
    return "";
}

/// The first route from `chapter` to `target`, options in order: the options taken, added to
/// `branches`. Chapters found not to lead there are kept in `dead`, so each is looked at once.
bool searchRoute(int chapter, int target, int chapters, std::map<int, int>& branches, std::set<int>& onPath,
                 std::set<int>& dead) {
    // Tested before the range, dead and loop checks, so arriving at the target ends the search at
    // once.
    if (chapter == target) return true;
    // The insert both tests and marks: it fails when the chapter is already on the current path,
    // which stops a loop from recursing without end.
    if (chapter < 0 || chapter >= chapters || dead.count(chapter) != 0 || !onPath.insert(chapter).second)
        return false;
    // Pictures met while searching are thrown away; planWarp collects them when it walks the route
    // finally chosen.
    std::vector<int> scratch;
    WarpRequest first;
    first.branches[chapter] = 1;
    Exit exit;
    // Asking for option 1 works only where the chapter ends in a choice.
    const bool choice = leave(chapter, first, exit, scratch).empty();
    bool found = false;
    if (!choice) {
        // A failed first call can also mean a chapter without rows. This second call, with no
        // option asked for, fails on that too, so the chapter counts as a dead end.
        found = leave(chapter, WarpRequest(), exit, scratch).empty() && exit.next >= 0 &&
                searchRoute(exit.next, target, chapters, branches, onPath, dead);
    } else {
        for (int option = 1; option <= 2 && !found; ++option) {
            WarpRequest step;
            step.branches[chapter] = option;
            // The order of the conditions matters: exit.next is only meaningful once leave has
            // succeeded, and -1 there means this option runs into an ending.
            found = leave(chapter, step, exit, scratch).empty() && exit.next >= 0 &&
                    searchRoute(exit.next, target, chapters, branches, onPath, dead);
            // Written while the recursion returns from a success, so `branches` holds the choices
            // of the found route and nothing from abandoned ones.
            if (found) branches[chapter] = option;
        }
    }
    onPath.erase(chapter);
    // This holds even when a loop caused the failure: the chapter looped back to is still being
    // searched, and if one of its other options succeeds the whole search is over.
    if (!found) dead.insert(chapter);
    return found;
}

// Rounds up, so a partly filled item counts: 45 experience at 10 per item gives (45 + 9) / 10 = 5.
// The guard also prevents a division by zero.
int itemsFor(int exp, int perItem) {
    if (perItem <= 0 || exp <= 0) return 0;
    return (exp + perItem - 1) / perItem;
}

} // namespace

std::string parseWarpTarget(const std::string& text, WarpRequest& out) {
    const size_t colon = text.find(':');
    int chapter = 0, row = 0;
    // Without a colon, substr takes the whole text and the row stays 0. "3:" fails, because an
    // empty row is not a whole number.
    if (!toWhole(text.substr(0, colon), chapter) ||
        (colon != std::string::npos && !toWhole(text.substr(colon + 1), row)))
        return "\"" + text + "\" is no CHAPTER or CHAPTER:ROW (whole numbers, for example 3 or 3:12)";
    out.chapter = chapter;
    out.row = row;
    return "";
}

std::string parseWarpRoute(const std::string& text, WarpRequest& out) {
    std::map<int, int> branches;
    size_t start = 0;
    // `<=` lets an empty step at the end be seen: "3:2," leaves start at 4, the size of the text,
    // and the empty step is refused. An empty route fails the same way.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string step = text.substr(start, comma - start);
        const size_t colon = step.find(':');
        int chapter = 0, option = 0;
        if (colon == std::string::npos || !toWhole(step.substr(0, colon), chapter) ||
            !toWhole(step.substr(colon + 1), option) || option < 1 || option > 2)
            return "\"" + step + "\" in the route \"" + text +
                   "\" is no CHAPTER:OPTION (OPTION 1 or 2, for example 3:2,7:1)";
        if (!branches.emplace(chapter, option).second)
            return "the route \"" + text + "\" names chapter " + std::to_string(chapter) + " twice";
        start = comma + 1;
    }
    // Assigned only after every step has parsed, so a bad route leaves the request's branches as
    // they were.
    out.branches = std::move(branches);
    return "";
}

std::string planWarp(const WarpRequest& given, WarpPlan& out) {
    auto* res = ResoucesManager::getInstance();
    WarpRequest request = given;
    bool searched = false;
    // Chapter 0 needs no route. Out-of-range chapters skip the search as well and are reported by
    // the checks below.
    if (given.branches.empty() && given.chapter > 0 && given.chapter < res->getSceneCount() - 1) {
        // The first route, options in order, that reaches the chapter; the extra chapter (the
        // last) is reached after every other one, along any route.
        std::map<int, int> branches;
        std::set<int> onPath, dead;
        // When the search finds nothing, the branches stay empty and the walk below runs on first
        // options, which produces the message saying where that route ends or loops.
        if (searchRoute(0, given.chapter, res->getSceneCount(), branches, onPath, dead)) {
            // A route made only of first options is what the walk takes by default, so it is not
            // reported as searched for.
            searched =
                std::any_of(branches.begin(), branches.end(), [](const auto& b) { return b.second != 1; });
            request.branches = std::move(branches);
        }
    }
    const int chapters = res->getSceneCount();
    if (request.chapter < 0 || request.chapter >= chapters)
        return "there is no chapter " + std::to_string(request.chapter) + " (the pack has chapters 0 to " +
               std::to_string(chapters - 1) + ")";
    for (const auto& [chapter, option] : request.branches)
        if (chapter < 0 || chapter >= chapters)
            return "--route " + std::to_string(chapter) + ":" + std::to_string(option) +
                   ": there is no chapter " + std::to_string(chapter);
    // The row check also rules out a target chapter without rows, so size is at least 1 from here
    // on.
    const int size = res->getSenerioSize(request.chapter);
    if (request.row < 0 || request.row >= size)
        return "there is no row " + std::to_string(request.row) + " in chapter " +
               std::to_string(request.chapter) +
               (size > 0 ? ": its last row is " + std::to_string(size - 1)
                         : std::string(": it has no rows")) +
               " (" + place(request.chapter) + ")";

    // Built locally and moved to `out` at the very end, so an error leaves the caller's plan
    // untouched.
    WarpPlan plan;
    plan.chapter = request.chapter;
    plan.row = request.row;
    const int extra = chapters - 1;
    int chapter = 0;
    std::set<int> seen;
    while (chapter != request.chapter) {
        if (chapter < 0 || chapter >= chapters)
            return "the route " + routeText(plan.route) + " leads to chapter " + std::to_string(chapter) +
                   ", which the pack does not have";
        // Each chapter has one fixed option in the request, so coming back to one would repeat the
        // same way for ever.
        if (!seen.insert(chapter).second)
            return "chapter " + std::to_string(request.chapter) + " is not reached: the route " +
                   routeText(plan.route, std::to_string(chapter)) +
                   " comes back to a chapter (choose options with --route CHAPTER:OPTION)";
        plan.route.push_back(chapter);
        Exit exit;
        if (std::string error = leave(chapter, request, exit, plan.pictures); !error.empty()) return error;
        plan.clearIndex[chapter] = exit.clearIndex;
        // A cleared chapter counts as played to its full experience.
        plan.items += itemsFor(res->getSceneMaxExp(chapter), res->getSceneExp(chapter));
        // An ending before the target is an error unless the target is the extra chapter. If a
        // "nextstage" leads straight to the extra chapter, the loop ends normally and extraOpen
        // stays false.
        if (!exit.ending.empty()) {
            if (request.chapter != extra || extra <= 0)
                return "chapter " + std::to_string(request.chapter) + " is not reached along the route " +
                       routeText(plan.route, exit.ending) + " (choose options with --route CHAPTER:OPTION)";
            // The extra chapter opens on the title once every other chapter has been cleared: a
            // player has played them all, along every road.
            plan.extraOpen = true;
            for (int c = 0; c < extra; ++c) {
                // Chapters already walked are skipped, otherwise they would appear twice in the
                // route and their items would be counted twice.
                if (plan.clearIndex.count(c) != 0) continue;
                Exit other;
                if (std::string error = leave(c, request, other, plan.pictures); !error.empty()) return error;
                plan.route.push_back(c);
                plan.clearIndex[c] = other.clearIndex;
                plan.items += itemsFor(res->getSceneMaxExp(c), res->getSceneExp(c));
            }
            break;
        }
        chapter = exit.next;
    }
    plan.route.push_back(request.chapter);

    // The second option of a choice is never a page of its own: the choice shows both.
    for (int i = 0; i + 1 < size && i < request.row; ++i) {
        const SinarioRow row = SinarioRow::read(request.chapter, i);
        if (row.has("disp") && row.getInt("disp") == 1) continue;
        if (isCommand(textOf(row, "text")) || !isChoiceMark(textOf(row, "next"))) continue;
        // With a choice in row 7, a request for row 8 is moved back to row 7.
        if (request.row == i + 1) plan.row = i;
        break;
    }
    // In the chapter itself: the rows before the target have been seen; the experience is the
    // highest threshold up to the row the scenario player will show (rows for the book pages only
    // are stepped over).
    int shown = plan.row;
    while (shown < size) {
        const SinarioRow row = SinarioRow::read(request.chapter, shown);
        if (!(row.has("disp") && row.getInt("disp") == 1)) break;
        ++shown;
    }
    // When all rows from the target on are hidden, `shown` equals size, so it is clamped to the
    // last row.
    for (int i = 0; i <= std::min(shown, size - 1); ++i) {
        const SinarioRow row = SinarioRow::read(request.chapter, i);
        if (row.has("disp") && row.getInt("disp") == 1) continue;
        if (row.has("exp")) plan.exp = std::max(plan.exp, row.getInt("exp"));
        // Strictly before the target: its own picture is left for the player to unlock on stepping
        // onto it.
        if (i < plan.row)
            if (const int picture = pictureOf(textOf(row, "text")); picture >= 0)
                plan.pictures.push_back(picture);
    }
    plan.exp = std::min(plan.exp, res->getSceneMaxExp(request.chapter));
    plan.items += itemsFor(plan.exp, res->getSceneExp(request.chapter));

    // unique removes only neighbouring duplicates, so the list is sorted first; several rows may
    // unlock the same picture.
    std::sort(plan.pictures.begin(), plan.pictures.end());
    plan.pictures.erase(std::unique(plan.pictures.begin(), plan.pictures.end()), plan.pictures.end());
    // The route includes the target, so a warp to chapter 1 already marks tutorial 0 as shown.
    for (int c : plan.route) {
        if (c == 1) plan.tutorials[0] = true;
        if (c == 2) plan.tutorials[2] = true;
    }
    plan.tutorials[1] = plan.items >= kItemsBeforeTutorial1;
    plan.routeSearched = searched;
    for (int c : plan.route) {
        auto taken = request.branches.find(c);
        // The target's own choice is left out, since the player has not come to it yet.
        if (taken != request.branches.end() && c != plan.chapter) plan.choices[c] = taken->second;
    }
    out = std::move(plan);
    return "";
}

void applyWarp(const WarpPlan& plan) {
    // One commit: a warp cut short leaves the progress as it was, never half of the way.
    StorageManager::Batch batch;
    auto* res = ResoucesManager::getInstance();
    const int chapters = res->getSceneCount();
    // Goes through every chapter, not just the route, so that flags from earlier progress do not
    // survive the warp.
    for (int c = 0; c < chapters; ++c) {
        auto cleared = plan.clearIndex.find(c);
        const bool onRoute = std::find(plan.route.begin(), plan.route.end(), c) != plan.route.end();
        if (onRoute) {
            res->onSceneStart(c);
        } else {
            res->offSceneStart(c);
        }
        // The target is on the route but has no entry in clearIndex, so it ends up started and not
        // cleared.
        if (cleared != plan.clearIndex.end()) {
            res->onSceneClear(c);
        } else {
            res->offSceneClear(c);
        }
        // The furthest row only grows through its setter: start it again from 0.
        res->setSceneClearIndexInit(c);
        if (cleared != plan.clearIndex.end()) res->setSceneClearIndex(c, cleared->second);
    }
    // Must follow the loop, which has just put the target's furthest row back to 0.
    res->setSceneClearIndex(plan.chapter, plan.row);
    for (int p = 1; p <= kLastPicture; ++p)
        res->setPictureFlag(p, false);
    // The flags are set after the full reset above; the other order would wipe them.
    for (int p : plan.pictures)
        res->setPictureFlag(p, true);
    for (int t = 0; t < 3; ++t)
        res->setTutorialFlag(t, plan.tutorials[t]);
    res->setItemCount(plan.items);
    res->setFlagLastMap(plan.extraOpen ? 1 : 0);
    res->setSceneNumber(plan.chapter);
    res->setSceneIndex(plan.row);
    res->setExp(plan.exp);
}

void enterHome() {
    showSceneStep(kSceneStepGame);
}

std::string warp(const WarpRequest& request, WarpPlan* planOut) {
    WarpPlan plan;
    if (std::string error = planWarp(request, plan); !error.empty()) return error;
    applyWarp(plan);
    // The batch inside applyWarp has gone out of scope by now, so the home scene is opened after
    // the progress is written.
    enterHome();
    // Moved last, as the plan is needed until here; a null pointer means the caller does not want
    // it.
    if (planOut != nullptr) *planOut = std::move(plan);
    return "";
}

std::string describeWarp(const WarpPlan& plan) {
    std::string out = "warp: chapter " + std::to_string(plan.chapter) + " row " + std::to_string(plan.row) +
                      (plan.extraOpen ? " after every other chapter" : " along " + routeText(plan.route)) +
                      ", experience " + std::to_string(plan.exp);
    if (plan.routeSearched) {
        std::string route;
        // Uses the syntax parseWarpRoute reads, such as "3:2,7:1", so it can be passed back as it
        // is. The map puts the steps in chapter order, not in the order they are played.
        for (const auto& [chapter, option] : plan.choices)
            route += (route.empty() ? "" : ",") + std::to_string(chapter) + ":" + std::to_string(option);
        out += " (the first route that reaches it: --route " + route + ")";
    }
    if (!plan.pictures.empty()) {
        out += ", pictures";
        for (int p : plan.pictures)
            out += " " + std::to_string(p);
    }
    return out;
}

} // namespace ht::authoring
