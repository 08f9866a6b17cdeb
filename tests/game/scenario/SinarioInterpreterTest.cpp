// The script interpreter: stepping, the experience gate, commands, the look-ahead sound, choices,
// chapter ends, saving, the full-gauge opening and resuming.

#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "game/app/GameEvents.h"
#include "game/home/CharacterLayer.h"
#include "game/home/ItemSprite.h"
#include "game/home/PlayerSprite.h"
#include "game/scenario/EndingLayer.h"
#include "tests/game/scenario/ScenarioWorld.h"

#include <gtest/gtest.h>

namespace {

/// Records the chapters sent with "W1A5IQKK007" while it lives.
class StageChangeSpy {
  public:
    // The listener captures `this`, so the spy must not be copied or moved while registered. It
    // sees only events dispatched after this point, which is why the tests create it after
    // building the host and just before the step they watch.
    StageChangeSpy() {
        _listener = ht::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            kEventStageChange, [this](ht::EventCustom* event) { chapters.push_back(eventIntData(event)); });
    }
    // Each test declares its spy after the world, so this runs before the world is torn down.
    // Without the removal the dispatcher would keep a callback into a destroyed object.
    ~StageChangeSpy() { ht::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener); }
    // One entry per event, in order of arrival. Comparing the whole vector therefore also proves
    // that no second chapter change was sent.
    std::vector<int> chapters;

  private:
    // Kept only so that the destructor can hand the same listener back to the dispatcher.
    ht::EventListenerCustom* _listener;
};

// Starting at index 1 leaves only the two skipped rows. One call walks over both, runs off the end
// and sends the last row's target, 3. It returns false because no page came up, and the saved
// index stays at the row where the call began.
TEST(SinarioInterpreter, RemainingSkippedRowsEndTheChapterInTheSameStep) {
    ScenarioWorld world({{1, {pop(0, "a"), skipped("n1"), last(skipped("n2"), 3)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 0);
    SinarioLayer* player = world.buildHost();
    StageChangeSpy spy;

    EXPECT_FALSE(player->runSinario());
    EXPECT_EQ(spy.chapters, std::vector<int>{3}) << "the last row's \"nextstage\"";
    EXPECT_EQ(world.savedIndex(), 1) << "a chapter change saves nothing";
    EXPECT_EQ(world.clearIndex(1), 0);
}

// A row plays when the experience is at least its threshold. At 49 against 50 the step returns
// false, shows nothing and leaves index 1 saved, so a later call meets the same row. Saving the
// index on a refused row would lose that row for good.
TEST(SinarioInterpreter, ExperienceGateKeepsTheSavedIndex) {
    ScenarioWorld world({{1, {pop(0, "a"), pop(50, "b"), last(pop(50, "c"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 49);
    SinarioLayer* player = world.buildHost();

    EXPECT_FALSE(player->runSinario());
    EXPECT_EQ(world.savedIndex(), 1);
    EXPECT_FALSE(world.shown(path::kPopup));
    EXPECT_FALSE(player->runSinario()) << "the same row is tried again";
    EXPECT_EQ(world.savedIndex(), 1);

    // Exactly the threshold, which pins the comparison as inclusive. The row plays, and both the
    // saved index and the chapter's furthest index move to 2.
    ResoucesManager::getInstance()->setExp(50);
    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(world.text(path::kPopupLabel), "b");
    EXPECT_EQ(world.savedIndex(), 2);
    EXPECT_EQ(world.clearIndex(1), 2);
}

TEST(SinarioInterpreter, SoundRowThenPageInOneStep) {
    ScenarioWorld world({{1, {command(0, "effect_se_bell"), pop(0, "a"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    // Drops the audio calls recorded while the host was built, so that the count below covers this
    // step alone.
    ht::CallLog::clear();

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(ScenarioWorld::sePlays("effect_se_bell.mp3"), 1);
    EXPECT_EQ(world.text(path::kPopupLabel), "a");
    EXPECT_EQ(world.savedIndex(), 2) << "the saved index passes both rows";
}

// After showing a page, the step also looks at the row behind it and takes it along if it is a
// sound. Rows 0 and 1 go in the first step, which saves index 2, and rows 2 and 3 in the second,
// which saves 4. When the sound is heard depends on whether the dimmer was off before the step.
TEST(SinarioInterpreter, LookAheadSoundWaitsForTheDimmerThenPlaysAtOnce) {
    ScenarioWorld world({{1,
                          {pop(0, "a"), command(99, "effect_se_chime"), pop(0, "b"),
                           command(99, "effect_se_water"), last(pop(0, "c"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    ht::CallLog::clear();

    // The dimmer has just been switched on: the sound after the page waits 1.5 s. Its own
    // threshold (99) is not looked at.
    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(world.savedIndex(), 2);
    EXPECT_FALSE(player->isModalOpening()) << "cleared at the end of the step";
    // The two waits add up to 1.6 s and so bracket the 1.5 s delay: silent at 1.4 s, played once
    // by 1.6 s.
    world.game.runSeconds(1.4);
    EXPECT_EQ(ScenarioWorld::sePlays("effect_se_chime.mp3"), 0);
    world.game.runSeconds(0.2);
    EXPECT_EQ(ScenarioWorld::sePlays("effect_se_chime.mp3"), 1);

    // The dimmer is already on for the next page: its sound plays in the same step.
    world.game.runSeconds(1);
    // By now 2.6 s have passed since the first step, so the popup has finished popping in and its
    // button can be hit. No time is run between this tap and the sound check, which is what shows
    // that the second sound has no delay.
    ASSERT_TRUE(world.tap(path::kPopupButton));
    EXPECT_EQ(world.text(path::kPopupLabel), "b");
    EXPECT_EQ(ScenarioWorld::sePlays("effect_se_water.mp3"), 1);
    EXPECT_EQ(world.savedIndex(), 4);
}

// A background command does not end the step. It changes the home background, and the same call
// goes on to the text-box page in row 1, so both rows are passed and index 2 is saved.
TEST(SinarioInterpreter, BackgroundChangeThenPageInOneStep) {
    ScenarioWorld world({{1, {command(0, "bg_ch,forest"), box(0, "", "a"), last(box(0, "", "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    // The home background is not below the player but next to it under the host, so it is reached
    // through the parent and not by a tag path.
    auto* home = dynamic_cast<BackgroundLayer*>(player->getParent()->getChildByTag(2000));

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(home->getBgName(), "forest");
    EXPECT_EQ(player->getPageMode(), SinarioLayer::kPageTextBox);
    EXPECT_NE(world.node(path::kBoxLabel), nullptr);
    EXPECT_EQ(world.savedIndex(), 2);
}

// A bad command costs only its own effect. The background keeps the "meadow" it was built with,
// the page in the next row still comes up in the same step, and the log names the faulty row by
// stage and zero-based index, here stage_1[0].
TEST(SinarioInterpreter, BackgroundChangeWithoutNameIsReportedAndTheStoryGoesOn) {
    ScenarioWorld world({{1, {command(0, "bg_ch"), box(0, "", "a"), last(box(0, "", "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    auto* home = dynamic_cast<BackgroundLayer*>(player->getParent()->getChildByTag(2000));

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(home->getBgName(), "meadow");
    EXPECT_TRUE(
        world.game.logContains("content error: lists/db_message_parameter.plist: message/stage_1[0]"));
    EXPECT_TRUE(world.game.logContains("names no background"));
    EXPECT_EQ(world.savedIndex(), 2);
}

// The trailing 7 becomes the index of the picture flag. The unlock shows nothing itself, so the
// step carries on to the popup page and passes both rows.
TEST(SinarioInterpreter, SilentUnlockSetsThePictureAndGoesOn) {
    ScenarioWorld world({{1, {command(0, "book_effect_illust_7"), pop(0, "a"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario());
    EXPECT_TRUE(ResoucesManager::getInstance()->getPictureFlag(7));
    EXPECT_TRUE(world.game.logContains("番号=7"));
    EXPECT_EQ(world.text(path::kPopupLabel), "a");
    EXPECT_EQ(world.savedIndex(), 2);
}

// The fallback 0 is used as an ordinary picture index: flag 0 really is set, and the story goes on
// to the page as it would after a valid unlock.
TEST(SinarioInterpreter, SilentUnlockWithoutANumberSetsPictureZero) {
    ScenarioWorld world({{1, {command(0, "book_x"), pop(0, "a"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario()) << "a text shorter than the number's place reads as 0";
    EXPECT_TRUE(ResoucesManager::getInstance()->getPictureFlag(0));
    EXPECT_TRUE(world.game.logContains("番号=0"));
    EXPECT_EQ(world.text(path::kPopupLabel), "a");
}

// Unlike a silent unlock, this row ends the step with a picture on screen. The picture starts at
// 1.5 times the width, outside the right edge, and stops at half the width; on a 640 wide view
// that is from x 960 to x 320. When it has left again, the next page follows without a tap.
TEST(SinarioInterpreter, IllustrationSlidesThenTheNextPageFollows) {
    ScenarioWorld world({{1, {command(0, "effect_illust_12"), pop(0, "a"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    const float width = ht::Director::getInstance()->getVisibleSize().width;

    EXPECT_TRUE(player->runSinario());
    EXPECT_TRUE(ResoucesManager::getInstance()->getPictureFlag(12));
    EXPECT_TRUE(world.game.logContains("番号=12"));
    // Only the command row is passed so far. The page saves its own index when it appears, so a
    // stop during the slide resumes at the page and not behind it.
    EXPECT_EQ(world.savedIndex(), 1);
    ht::Node* picture = world.node(path::kIllust);
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getPositionX(), 1.5f * width);

    world.game.runSeconds(1.4); // the dimmer came up in this step: 1.5 s before it slides in
    EXPECT_FLOAT_EQ(picture->getPositionX(), 1.5f * width);
    // This makes 1.9 s in all, past the 1.5 s delay and the slide to the middle. The picture now
    // rests there, and the popup must still be hidden.
    world.game.runSeconds(0.5);
    EXPECT_NEAR(picture->getPositionX(), width / 2, 1);
    EXPECT_FALSE(world.shown(path::kPopup));
    world.game.runSeconds(3.6); // 5.5 s: out, and the next page is up
    EXPECT_EQ(world.node(path::kIllust), nullptr);
    EXPECT_TRUE(world.shown(path::kPopup));
    EXPECT_EQ(world.text(path::kPopupLabel), "a");
    EXPECT_EQ(world.savedIndex(), 2);
}

// With no picture to slide, the story must not wait for a tap that cannot come. The step still
// counts as having shown something, and the page behind it is up within 2 s.
TEST(SinarioInterpreter, MissingIllustrationIsReportedAndTheStoryGoesOn) {
    ScenarioWorld world({{1, {command(0, "effect_nothing_here"), pop(0, "a"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario());
    EXPECT_TRUE(world.game.logContains("images/effect/effect_nothing_here.png"));
    // Nothing is tapped here, so the page has to arrive by itself.
    world.game.runSeconds(2);
    EXPECT_EQ(world.text(path::kPopupLabel), "a");
    EXPECT_EQ(world.savedIndex(), 2);
}

// A choice takes two rows, here 1 and 2, one for each option. The index is saved only on the tap
// and then points behind both rows, at 3. Until then it stays at 1, so a game left during the
// choice would offer it again.
TEST(SinarioInterpreter, ChoiceSavesTheRowAfterItAndSendsTheSecondTarget) {
    ScenarioWorld world({{1, {pop(0, "a"), choice1(0, "森へ行く", 2), choice2(0, "川へ行く", 3)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 0);
    SinarioLayer* player = world.buildHost();
    StageChangeSpy spy;

    EXPECT_TRUE(player->runSinario());
    EXPECT_TRUE(world.shown(path::kSelect));
    EXPECT_EQ(world.nodeAs<ht::Button>(path::kOption1)->getTitleText(), "森へ行く");
    EXPECT_EQ(world.nodeAs<ht::Button>(path::kOption2)->getTitleText(), "川へ行く");
    EXPECT_EQ(world.savedIndex(), 1) << "nothing is saved while the choice is up";

    // Gives the choice time to finish appearing after the dimmer's delay before its second option
    // is tapped.
    world.game.runSeconds(2);
    ASSERT_TRUE(world.tap(path::kOption2));
    EXPECT_EQ(spy.chapters, std::vector<int>{3});
    EXPECT_EQ(world.savedIndex(), 3);
    EXPECT_EQ(world.clearIndex(1), 3);
    EXPECT_FALSE(player->isSelectShown());
    EXPECT_FALSE(player->isModalShown());
}

// The index saved by the tap has to be counted from the choice itself and not from where the step
// began. The step starts at 1 and skips that row, so the choice sits in rows 2 and 3 and the
// result is 4. Adding two to the starting index would give 3, the second option's row.
TEST(SinarioInterpreter, ChoiceAfterSkippedRowsSavesTheRowAfterTheChoice) {
    ScenarioWorld world({{1, {pop(0, "a"), skipped("n"), choice1(0, "森", 2), choice2(0, "川", 3)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 0);
    SinarioLayer* player = world.buildHost();
    StageChangeSpy spy;

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(world.savedIndex(), 1);
    world.game.runSeconds(2);
    ASSERT_TRUE(world.tap(path::kOption1));
    EXPECT_EQ(spy.chapters, std::vector<int>{2});
    EXPECT_EQ(world.savedIndex(), 4) << "past both choice rows, not two rows past the skipped one";
}

// A choice needs a second row for its other option. When the script ends after the first one,
// nothing is offered: the step reports the content error, sends that row's own target, 4, and
// returns false like any other chapter end.
TEST(SinarioInterpreter, ChoiceOnTheLastRowEndsTheChapter) {
    ScenarioWorld world({{1, {pop(0, "a"), choice1(0, "森", 4)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 0);
    SinarioLayer* player = world.buildHost();
    StageChangeSpy spy;

    EXPECT_FALSE(player->runSinario());
    EXPECT_FALSE(world.shown(path::kSelect));
    EXPECT_EQ(spy.chapters, std::vector<int>{4});
    EXPECT_TRUE(world.game.logContains("a choice on the script's last row"));
}

// Showing the last row does not yet end the chapter. It saves index 2, the number of rows, and the
// chapter changes only when the button's step finds no further row. A numbered target also leaves
// the clear flag unset, unlike the endings tested below.
TEST(SinarioInterpreter, NumericNextStageSendsTheChapterAndSavesNothing) {
    ScenarioWorld world({{1, {pop(0, "a"), last(pop(0, "b"), 4)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 0);
    SinarioLayer* player = world.buildHost();
    StageChangeSpy spy;

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(world.savedIndex(), 2);
    world.game.runSeconds(2); // the popup pops in after the dimmer's 1.5 s
    ASSERT_TRUE(world.tap(path::kPopupButton));
    EXPECT_EQ(spy.chapters, std::vector<int>{4});
    EXPECT_EQ(world.savedIndex(), 2);
    EXPECT_EQ(world.clearIndex(1), 2);
    EXPECT_FALSE(ResoucesManager::getInstance()->isSceneClear(1));
    EXPECT_FALSE(player->isPopupShown()) << "the popup closes when the step shows nothing";
    EXPECT_FALSE(player->isModalShown());
}

TEST(SinarioInterpreter, EmptyScriptEndsWithoutAStageChange) {
    // The types are spelled out so that the braces build one entry for stage 1 whose script has no
    // rows, which is different from a stage without a script.
    ScenarioWorld world(ScenarioPack::Scripts{{1, std::vector<Row>{}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    StageChangeSpy spy;

    EXPECT_FALSE(player->runSinario());
    EXPECT_TRUE(spy.chapters.empty());
    EXPECT_TRUE(world.game.logContains("message/stage_1[0]: the chapter's script is empty"));
}

// The missing threshold counts as 0, which the starting experience of 0 already meets. The report
// is made once for each row and key, so replaying a faulty row does not flood the log.
TEST(SinarioInterpreter, MissingKeyReadsAsZeroAndIsReportedOnce) {
    ScenarioWorld world({{1, {pop(0, "a").drop("exp"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario()) << "no threshold: the row plays at once";
    EXPECT_EQ(world.text(path::kPopupLabel), "a");
    // Goes back to the first row so that the second step reads the missing key again.
    ResoucesManager::getInstance()->setSceneIndex(0);
    player->runSinario();
    EXPECT_EQ(world.game.log().count("message/stage_1[0]: key \"exp\" missing"), 1);
}

// One ending: the text put in the last row's "nextstage" in place of a chapter number, and the
// picture flag it should set. The 0 works as "none" because the test looks only at flags 17 to 19,
// so no flag is expected for it.
struct EndingCase {
    const char* marker;
    int picture; // 0: none
};

// Needs the real home scene, because an ending removes parts of it. Each case plays only the last
// page and taps its button; the step behind that tap finds the end of the script and builds the
// ending below the player.
TEST(SinarioInterpreter, EndingsFreeTheHomeSceneAndSetTheirFlags) {
    const EndingCase cases[] = {{"end1", 17}, {"end2", 18}, {"end3", 19}, {"end4", 0}};
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.marker);
        ScenarioWorld world({{3, {pop(0, "a"), skipped("n"), last(pop(0, "b"), c.marker)}}});
        SKIP_WITHOUT_DEMO(world);
        world.progress(3, 2, 0);
        // Puts the furthest index below the saved one, so that the 3 expected at the end must have
        // been written during this run.
        ResoucesManager::getInstance()->setSceneClearIndex(3, 1);
        GameScene* home = world.buildGame();
        ASSERT_NE(home, nullptr);
        SinarioLayer* player = world.player();
        ASSERT_NE(player, nullptr);

        // Showing row 2 is the step the scene made on entering; the release of its button reaches
        // the end.
        EXPECT_EQ(world.text(path::kPopupLabel), "b");
        world.game.runSeconds(2);
        ASSERT_TRUE(world.tap(path::kPopupButton));

        // These are children of the home scene. The player is not among them: it has to stay,
        // since the ending layer hangs below it.
        for (int tag : {2000, 1001, 3000, 1004, 1000})
            EXPECT_EQ(home->getChildByTag(tag), nullptr) << tag;
        // Counted rather than just looked for, so that an ending built twice would fail as well.
        int endings = 0;
        for (ht::Node* child : player->getChildren())
            endings += dynamic_cast<EndingLayer*>(child) != nullptr;
        EXPECT_EQ(endings, 1);
        auto* res = ResoucesManager::getInstance();
        // Checks all three flags for each ending. For "end2", 17 and 19 must be off and 18 on, so
        // an ending that also set another one's picture would be caught.
        for (int picture : {17, 18, 19})
            EXPECT_EQ(res->getPictureFlag(picture), picture == c.picture) << picture;
        EXPECT_EQ(world.clearIndex(3), 3) << "the furthest index is the end of the script";
        EXPECT_TRUE(res->isSceneClear(3));
    }
}

// The chapter's maximum is 100 and the player starts with exactly that, so the opening is due on
// the first page. It holds the black back for about 3 s, fades it in by 4.6 s, and only then
// starts typing. The second page shows that the opening is not repeated.
TEST(SinarioInterpreter, FullGaugeOpeningPlaysOnceOnTheFirstBlackPage) {
    ScenarioWorld world({{1, {black(0, "a"), black(0, "b"), last(black(0, "c"), 2)}}}, {{1, Chapter{100}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 100);
    SinarioLayer* player = world.buildHost();
    auto* blackLayer = world.node(path::kBlack);

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(player->getOpeningState(), 2);
    EXPECT_EQ(blackLayer->getOpacity(), 0) << "the opening fades the black in";
    world.game.runSeconds(2.9);
    EXPECT_EQ(blackLayer->getOpacity(), 0);
    world.game.runSeconds(1.7); // 4.6 s: faded in
    EXPECT_EQ(blackLayer->getOpacity(), 255);
    EXPECT_EQ(world.text(path::kBlackLabel), "") << "typing starts 0.5 s after the fade";
    // Now at 5.2 s, past the fade and the half second after it, which is enough for the single
    // character to be typed.
    world.game.runSeconds(0.6);
    EXPECT_EQ(world.text(path::kBlackLabel), "a");
    world.game.runSeconds(0.3);
    EXPECT_TRUE(world.shown(path::kBlackButton));

    ASSERT_TRUE(world.tap(path::kBlackButton));
    EXPECT_EQ(blackLayer->getOpacity(), 255) << "no second opening";
    // An ordinary black page is opaque at once and starts typing without the opening's waits, so
    // 0.15 s is enough for one character.
    world.game.runSeconds(0.15);
    EXPECT_EQ(world.text(path::kBlackLabel), "b");
}

// The page's threshold equals the chapter's maximum, so the step made on entering stops at row 1
// with 90. Gaining 10 fills the gauge and opens the gate together, and the opening then clears the
// home scene before the box appears.
TEST(SinarioInterpreter, FullGaugeOpeningOfATextBoxPageClearsTheHomeSceneFirst) {
    ScenarioWorld world({{1, {pop(0, "x"), box(100, "", "a"), last(box(0, "", "b"), 2)}}},
                        {{1, Chapter{100}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 90);
    GameScene* home = world.buildGame();
    ASSERT_NE(home, nullptr);
    SinarioLayer* player = world.player();
    EXPECT_EQ(player->getOpeningState(), 0) << "below the maximum: nothing due yet";
    EXPECT_FALSE(world.shown(path::kBoxBg));

    // The test makes no call to runSinario here: gaining experience is enough to start the step.
    home->addExp(10); // the gauge is full: the next text-box page opens with the home scene cleared
    EXPECT_EQ(player->getOpeningState(), 2);
    world.game.runFrames(2);
    auto* character = dynamic_cast<CharacterLayer*>(home->getChildByTag(GameScene::kTagCharacter));
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->getPlayer()->getState(), 2) << "walking to the middle";
    for (ht::Node* child : home->getChildByTag(GameScene::kTagItems)->getChildren()) {
        EXPECT_EQ(dynamic_cast<ItemSprite*>(child)->getStatus(), ItemSprite::kStatusFadeOut);
    }
    EXPECT_FALSE(world.shown(path::kBox)) << "the box comes after a second";
    world.game.runSeconds(1.2);
    EXPECT_TRUE(world.shown(path::kBox));
}

// Follows the order of the home scene, initRun first and runSinario after it. The experience is
// full, yet resuming must not replay the opening. initRun marks the dimmer as on while leaving it
// hidden, so the next step treats it as already up and the text starts without the 1.5 s wait.
TEST(SinarioInterpreter, NoOpeningAfterAResumeAtFullExperience) {
    ScenarioWorld world({{1, {pop(0, "x"), black(0, "a"), last(black(0, "b"), 2)}}}, {{1, Chapter{100}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 100);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->initRun()) << "a black page was interrupted: the black screen is up";
    EXPECT_TRUE(world.shown(path::kBlack));
    EXPECT_FALSE(world.shown(path::kBlackButton));
    EXPECT_TRUE(player->isModalShown());
    EXPECT_FALSE(world.shown(path::kModal)) << "marked as shown without being shown";

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(world.node(path::kBlack)->getOpacity(), 255);
    EXPECT_FALSE(player->isModalOpening()) << "no 1.5 s opening delay after a resume";
    world.game.runSeconds(0.15);
    EXPECT_EQ(world.text(path::kBlackLabel), "a");
}

// One point short of the maximum of 100. The page plays normally and is opaque at once, where the
// opening would have set its opacity to 0.
TEST(SinarioInterpreter, OpeningIsDueOnlyFromFullExperience) {
    ScenarioWorld world({{1, {black(0, "a"), last(black(0, "b"), 2)}}}, {{1, Chapter{100}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 99);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(player->getOpeningState(), 0);
    EXPECT_EQ(world.node(path::kBlack)->getOpacity(), 255);
}

// A row to be interrupted, the result expected from initRun, and the one path that should be
// visible afterwards.
struct ResumeCase {
    const char* name;
    Row row;
    bool result;
    const char* shownPath; // null: nothing
};

// Resuming rebuilds the screen for a row without playing it. initRun returns true when it had to
// put something up, and false when the row is a popup page or is still locked.
TEST(SinarioInterpreter, InitRunPutsBackWhatAnInterruptedRowNeeds) {
    const ResumeCase cases[] = {
        {"black page", black(0, "a"), true, path::kBlack},
        {"text-box page", box(0, "face_mitsuba", "a"), true, path::kBoxBg},
        {"silent unlock", command(0, "book_effect_illust_3"), true, path::kBlack},
        {"popup page", pop(0, "a"), false, nullptr},
        {"row above the experience", black(50, "a"), false, nullptr},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioWorld world({{1, {skipped("n"), c.row, last(pop(0, "z"), 2)}}});
        SKIP_WITHOUT_DEMO(world);
        // Index 0 is a skipped row, so initRun has to look past it to find the row under test. An
        // experience of 10 meets the thresholds of 0 and stays below the 50 of the last case.
        world.progress(1, 0, 10);
        SinarioLayer* player = world.buildHost();
        EXPECT_EQ(player->initRun(), c.result);
        // Goes through all four layers, so a case fails both when its own layer is missing and
        // when another one is visible too.
        for (const char* p : {path::kBlack, path::kBoxBg, path::kPopup, path::kModal}) {
            EXPECT_EQ(world.shown(p), c.shownPath != nullptr && std::string(p) == c.shownPath) << p;
        }
        EXPECT_EQ(world.savedIndex(), 0) << "resuming saves nothing";
        // This compares pointers, not text. It works because the table holds the path constant
        // itself; a new case has to use the constant as well, since a separately typed "1004"
        // might not match.
        if (c.shownPath == path::kBoxBg) {
            EXPECT_TRUE(player->isBoxShown());
            EXPECT_EQ(world.node(path::kBoxBg)->getOpacity(), 255);
            EXPECT_EQ(world.nodeAs<BackgroundLayer>(path::kBoxBg)->getBgName(), "black");
        }
    }
}

// Index 2 is one past the last row. Here runSinario would send the next chapter, but initRun only
// returns false, so loading a game saved at that point does not change the chapter by itself.
TEST(SinarioInterpreter, InitRunAtTheEndOfTheScriptShowsNothing) {
    ScenarioWorld world({{1, {pop(0, "a"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 2, 0);
    SinarioLayer* player = world.buildHost();
    StageChangeSpy spy;
    EXPECT_FALSE(player->initRun());
    EXPECT_TRUE(spy.chapters.empty()) << "resuming never changes the chapter";
}

TEST(SinarioInterpreter, CloseEventSwitchesOffDimmerPopupAndBlack) {
    ScenarioWorld world({{1, {pop(0, "a"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    EXPECT_TRUE(player->runSinario());
    // A popup page leaves the black layer off, so it is switched on by hand to give the event all
    // three layers to close.
    player->popupBlackEnable(true);

    // No frame is run after the dispatch, so the layers must be off when the call returns, without
    // the fade that normally closes a black page.
    ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventSinarioClose);
    EXPECT_FALSE(player->isModalShown());
    EXPECT_FALSE(player->isPopupShown());
    EXPECT_FALSE(world.shown(path::kPopup));
    EXPECT_FALSE(world.shown(path::kBlack));
}

} // namespace
