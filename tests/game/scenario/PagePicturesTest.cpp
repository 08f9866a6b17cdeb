// The pictures of the next page, asked for while the page before it is shown.

#include "game/scenario/PagePictures.h"
#include "engine/resource/Texture2D.h"
#include "game/scenario/SinarioRow.h"
#include "tests/game/scenario/ScenarioWorld.h"

#include <gtest/gtest.h>

namespace {

// Asks about a single row, placed as row 0 of chapter 1, without playing it in a scene.
std::vector<std::string> picturesOf(const Row& row) {
    return PagePictures::of(SinarioRow(1, 0, row.values));
}

// Lists are compared in order, so a text box page must give its background before its portrait.
// Every helper row carries a background, yet the illustration, sound, black and book rows must not
// report it: pop(0, "effect_illust_3") has "meadow" set and still gives just the illustration.
TEST(PagePictures, ARowGivesWhatItsPageShows) {
    ScenarioWorld world({{1, {pop(0, "a"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world); // the background's file name follows the screen's height
    const std::string meadow = BackgroundLayer::fileNameFor("meadow", false);
    const std::string forest = BackgroundLayer::fileNameFor("forest", false);
    struct Case {
        const char* what;
        Row row;
        std::vector<std::string> pictures;
    } cases[] = {
        {"a pop-up page: its background", pop(0, "a"), {meadow}},
        {"a text box page: background and portrait",
         box(0, "face_queen", "a", "forest"),
         {forest, "images/effect/face_queen.png"}},
        {"a text box page without a portrait", box(0, "", "a", "forest"), {forest}},
        {"an illustration", pop(0, "effect_illust_3"), {"images/effect/effect_illust_3.png"}},
        {"a sound", pop(0, "effect_se_bell"), {}},
        {"a background change", command(0, "bg_ch,forest"), {forest}},
        {"a background change naming none", command(0, "bg_ch"), {}},
        {"a black page", black(0, "a"), {}},
        {"a book row", pop(0, "book_0000000000000003"), {}},
        {"a row without the keys", Row().set("disp", 0).set("text", "a"), {}},
        {"the end of the chapter", Row().set("disp", -1), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturesOf(c.row), c.pictures) << c.what;
}

TEST(PagePictures, TheNextPagesPortraitIsAskedForWhileThePageBeforeIsShown) {
    const std::string portrait = "images/effect/face_queen.png";
    // Row 1 is stepped over by the player, so the page after row 0 is row 2. Looking only at the
    // very next row would miss the queen's portrait.
    ScenarioWorld world({{1,
                          {pop(0, "a"), skipped("book"), box(0, "face_queen", "b", "forest"),
                           box(0, "face_nobody", "c", "forest"), last(pop(0, "d"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    // Textures left by an earlier test would make the check after runSinario() pass without any
    // request, so the cache starts empty.
    ht::TextureCache::getInstance()->removeAll();
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    // Shows that building the host does not load the portrait, which leaves runSinario() as the
    // cause when it appears below.
    ASSERT_EQ(ht::TextureCache::getInstance()->getTextureForKey(portrait), nullptr);
    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(player->getPageMode(), SinarioLayer::kPagePopup);
    EXPECT_EQ(player->getCharaName(), "") << "the portrait's page is not up yet";
    EXPECT_NE(ht::TextureCache::getInstance()->getTextureForKey(portrait), nullptr)
        << "asked for while the page before is shown";
    // A portrait the pack lacks is left for its page to report.
    world.game.runSeconds(2.0); // the dimmer's fade-in, then the page's button takes taps
    ASSERT_TRUE(world.tap(path::kPopupButton));
    world.game.runSeconds(2.0);
    // The saved index points past the page on show: row 0 was shown, row 1 stepped over and row 2
    // is up now, which gives 3.
    EXPECT_EQ(world.savedIndex(), 3);
    EXPECT_EQ(player->getCharaName(), "face_queen");
    // Row 3 is the next page by now, so its missing portrait has come into reach, and it must
    // leave no texture behind.
    EXPECT_EQ(ht::TextureCache::getInstance()->getTextureForKey("images/effect/face_nobody.png"), nullptr);
}

} // namespace
