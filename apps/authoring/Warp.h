#pragma once
// Starting the game at any chapter and row with the progress a player would have there: the
// chapters on the way started and cleared (the first option of each choice unless a route says
// otherwise), the pictures their rows unlock, the experience at the row's threshold and the rows
// before it counted as seen, so that the row's page opens as soon as the home scene is in.
//
//   WarpRequest request;
//   parseWarpTarget("3:5", request);      // chapter 3, row 5
//   parseWarpRoute("3:2,7:1", request);   // chapter 3 takes its second option, chapter 7 its first
//   ... launch the game ...
//   std::string error = warp(request);    // "" once the home scene is on its way
//
// The route and the thresholds are read from the pack as the game reads it (ResoucesManager), so
// a warp runs after the launch, when the first-launch set-up has written its defaults.

#include <map>
#include <string>
#include <vector>

namespace ht::authoring {

struct WarpRequest {
    int chapter = 0;
    int row = 0;
    /// Chapter -> option (1 or 2) taken at the choice that ends it.
    std::map<int, int> branches;
};

/// What a player on the way to the request has done.
struct WarpPlan {
    int chapter = 0;
    int row = 0;
    /// The chapters from the opening one to the target, the target last (for the extra chapter:
    /// every chapter, the extra one last).
    std::vector<int> route;
    /// Cleared chapter -> the furthest row reached in it (its end).
    std::map<int, int> clearIndex;
    /// Picture-book entries unlocked on the way.
    std::vector<int> pictures;
    /// Experience in the target chapter: the threshold of the row.
    int exp = 0;
    /// Items collected on the way (enough to fill each cleared chapter, then the threshold).
    int items = 0;
    /// The target is the extra chapter, which the title opens once every other chapter is cleared.
    bool extraOpen = false;
    /// Tutorials 0, 1, 2 already shown on the way.
    bool tutorials[3] = {false, false, false};
    /// The option taken at each choice on the route (chapter -> 1 or 2).
    std::map<int, int> choices;
    /// No --route was given and the first route was not the one: the route was searched for.
    bool routeSearched = false;
};

/// Reads "CHAPTER" or "CHAPTER:ROW" (whole numbers, 0 or more) into the request; "" or what is wrong.
std::string parseWarpTarget(const std::string& text, WarpRequest& out);
/// Reads "CHAPTER:OPTION,…" (OPTION 1 or 2) into the request's branches; "" or what is wrong.
std::string parseWarpRoute(const std::string& text, WarpRequest& out);

/// Works the plan out from the pack the game reads; "" or what is wrong (a chapter or row that
/// does not exist, a route that ends or loops before the chapter, a route step without a choice).
/// Without branches in the request, the route is the first (options in order, option 1 first)
/// that reaches the chapter.
std::string planWarp(const WarpRequest& request, WarpPlan& out);
/// Writes the plan into the saved progress through the game's accessors. Chapters off the route
/// and pictures not unlocked on it are written back to their new-game values.
void applyWarp(const WarpPlan& plan);
/// Changes to the home play scene at once (coming from the title, as a player would; the
/// title's interstitial request of the launch goes with the title).
void enterHome();
/// planWarp, applyWarp and enterHome; "" or what is wrong (then nothing was written).
std::string warp(const WarpRequest& request, WarpPlan* plan = nullptr);

/// One line about a plan: "warp: chapter 3 row 5 along 0 > 1 > 2 > 3, experience 40, pictures 1 2";
/// a route that was searched for is named as the --route that gives it.
std::string describeWarp(const WarpPlan& plan);

} // namespace ht::authoring
