// The scenario's pop-up switches, pages, portrait, choice titles and advance buttons.

#include "engine/scene/Sprite.h"
#include "game/app/ModalLayer.h"
#include "tests/game/scenario/ScenarioWorld.h"

#include <gtest/gtest.h>

namespace {

// Both rows ask for 0 experience, so progress(1, 0, 0) is enough to open the first one. The tests
// on this script call the player's switches directly and open no row, except
// DimmerSwallowsTouchesWhileAPageIsUp, which runs it.
const ScenarioPack::Scripts kOnePage = {{1, {pop(0, "a"), last(pop(0, "b"), 2)}}};

// buildHost() runs one frame but does not call runSinario(), so this checks the state the player
// builds for itself before a page is asked for.
TEST(SinarioPresentation, InitBuildsEverythingHidden) {
    ScenarioWorld world(kOnePage);
    // GTEST_SKIP returns from the function it stands in, so the macro has to be used in the test
    // body itself, ahead of the calls that work on the pack's data.
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    for (const char* p :
         {path::kModal, path::kBlack, path::kPopup, path::kBoxBg, path::kBox, path::kSelect}) {
        ASSERT_NE(world.node(p), nullptr) << p;
        EXPECT_FALSE(world.node(p)->isVisible()) << p;
    }
    // Touch is a separate switch from visibility on a ModalLayer, so it is checked on its own: a
    // layer left on could take the taps meant for the home scene.
    EXPECT_FALSE(world.nodeAs<ModalLayer>(path::kModal)->isButtonTouchEnable());
    EXPECT_FALSE(world.nodeAs<ModalLayer>(path::kBlack)->isButtonTouchEnable());
    EXPECT_EQ(world.picture(path::kBlackButton), "next.png");
    EXPECT_EQ(world.picture(path::kPopupButton), "next.png");
    EXPECT_EQ(world.picture(path::kBoxButton), "next.png");
    // The two orders are not compared with each other. 50 ranks the choice among the player's own
    // children, while 10 ranks the box inside the picture layer, above the portrait, which
    // setTextBoxChara() puts at 5.
    EXPECT_EQ(world.node(path::kSelect)->getLocalZOrder(), 50);
    EXPECT_EQ(world.node(path::kBox)->getLocalZOrder(), 10);
    EXPECT_EQ(world.nodeAs<BackgroundLayer>(path::kBoxBg)->getBgName(), "black");
    EXPECT_EQ(player->getPrevPageMode(), -1);
    EXPECT_EQ(player->getCharaName(), "");
}

// Covers modalEnable(true) on a dimmer that is off. It waits 1.5 s before fading in, and
// isModalOpening() tells that this long wait applies.
TEST(SinarioPresentation, DimmerFromOffWaitsLongAndSetsTheOpeningFlag) {
    ScenarioWorld world(kOnePage);
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    ht::Node* modal = world.node(path::kModal);

    // Off first, so that the fade-in can be seen.
    player->modalEnable(false);
    // Longer than the fade-out, which DimmerOffFadesThenHides finds finished by 0.3 s, so the
    // opacity below really starts from 0.
    world.game.runSeconds(0.5);
    EXPECT_EQ(modal->getOpacity(), 0);
    EXPECT_FALSE(modal->isVisible());

    player->modalEnable(true);
    // Flag, visibility and touch change in the call itself, with no frame run in between. The
    // dimmer is therefore switched on for touches during the whole wait, although its opacity is
    // still 0.
    EXPECT_TRUE(player->isModalOpening());
    EXPECT_TRUE(modal->isVisible());
    EXPECT_TRUE(world.nodeAs<ModalLayer>(path::kModal)->isButtonTouchEnable());
    // 1.45 s is just inside the 1.5 s wait, so nothing has faded yet. 1.45 + 0.35 = 1.8 s is past
    // both the wait and the fade.
    world.game.runSeconds(1.45);
    EXPECT_EQ(modal->getOpacity(), 0);
    world.game.runSeconds(0.35);
    EXPECT_EQ(modal->getOpacity(), 255);
}

// Covers modalEnable(true) on a dimmer that is on already, as between two pages: the wait is
// short, and the fade goes on from the present opacity instead of starting again at 0.
TEST(SinarioPresentation, DimmerAlreadyOnWaitsShortAndSetsNoFlag) {
    ScenarioWorld world(kOnePage);
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    ht::Node* modal = world.node(path::kModal);

    player->modalEnable(true);
    // Lets the 1.5 s wait and the fade of the first call run out. An action still running would
    // overwrite the opacity set by hand on the next line.
    world.game.runSeconds(2);
    modal->setOpacity(100); // as if a fade were half-way
    player->modalEnable(true);
    EXPECT_FALSE(player->isModalOpening());
    // After 0.05 s the opacity is still 100, so the call neither reset it nor began to fade at
    // once. By 0.05 + 0.35 = 0.4 s the wait and the fade are both over.
    world.game.runSeconds(0.05);
    EXPECT_EQ(modal->getOpacity(), 100);
    world.game.runSeconds(0.35);
    EXPECT_EQ(modal->getOpacity(), 255);
}

TEST(SinarioPresentation, DimmerOffFadesThenHides) {
    ScenarioWorld world(kOnePage);
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    ht::Node* modal = world.node(path::kModal);
    player->modalEnable(true);
    world.game.runSeconds(2);

    player->modalEnable(false);
    EXPECT_FALSE(player->isModalShown()) << "the field follows the request, not the fade";
    EXPECT_FALSE(world.nodeAs<ModalLayer>(path::kModal)->isButtonTouchEnable());
    // 0.1 s falls inside the fade and 0.1 + 0.2 = 0.3 s after it. Hiding the node in the call
    // itself would cut the fade off.
    world.game.runSeconds(0.1);
    EXPECT_TRUE(modal->isVisible());
    world.game.runSeconds(0.2);
    EXPECT_FALSE(modal->isVisible());
}

TEST(SinarioPresentation, PopupPopsInOnlyWhenItWasHidden) {
    ScenarioWorld world(kOnePage);
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    ht::Node* popup = world.node(path::kPopup);

    player->popupEnable(true);
    EXPECT_TRUE(popup->isVisible());
    // The pop-in starts from scale 0 in the call itself, so the pop-up is never drawn at full size
    // first. It has reached scale 1 by 0.35 s.
    EXPECT_FLOAT_EQ(popup->getScale(), 0);
    world.game.runSeconds(0.35);
    EXPECT_FLOAT_EQ(popup->getScale(), 1);

    // Checked without running a frame: a call that started the pop-in again would have put the
    // scale back to 0 right here.
    player->popupEnable(true);
    EXPECT_FLOAT_EQ(popup->getScale(), 1) << "already shown: no second pop-in";
    // Unlike the dimmer, the pop-up goes without a fade, so no time is run before the checks. Its
    // button is disabled too, not just hidden with its parent.
    player->popupEnable(false);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(world.nodeAs<ht::Button>(path::kPopupButton)->isEnabled());
}

TEST(SinarioPresentation, PopupPageShowsTheWrappedTextAtOnceAndChangesTheHomeBackground) {
    const std::string text = "あいうえおかきくけこさしすせそたち"; // 17 characters
    ScenarioWorld world(
        {{1, {pop(0, text).set("bg", "forest").set("next", "閉じる"), last(pop(0, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(player->getPageMode(), SinarioLayer::kPagePopup);
    // No frame has run since runSinario(), so the text is there at once and is not typed. The wrap
    // counts characters, not bytes: 17 kana give lines of 14 and 3, although each kana takes three
    // bytes in UTF-8.
    EXPECT_EQ(world.text(path::kPopupLabel), "あいうえおかきくけこさしすせ\nそたち") << "14 per line";
    auto* label = world.nodeAs<ht::Label>(path::kPopupLabel);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 32);
    EXPECT_EQ(label->getTextColor(), ht::Color4B::BLACK);
    EXPECT_EQ(label->getAnchorPoint(), ht::Vec2(0, 1));
    const ht::Size popupSize = world.node(path::kPopup)->getContentSize();
    EXPECT_EQ(label->getPosition(), ht::Vec2(64, popupSize.height - 100));
    EXPECT_EQ(world.picture(path::kPopupButton), "close.png") << "any \"next\" but 次へ closes";
    // A pop-up row changes the host's own background, the player's sibling with tag 2000. A text
    // box row puts its picture on the player's own layer (kBoxBg) instead, as the next test shows.
    auto* home = dynamic_cast<BackgroundLayer*>(player->getParent()->getChildByTag(2000));
    EXPECT_EQ(home->getBgName(), "forest");
}

// Two things run side by side here: the typing starts at once, while the box itself waits for the
// dimmer. The button follows the typing, not the box.
TEST(SinarioPresentation, TextBoxPageTypesThenShowsItsButton) {
    ScenarioWorld world({{1, {box(0, "face_mitsuba", "あいう", "forest"), last(box(0, "", "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(world.nodeAs<BackgroundLayer>(path::kBoxBg)->getBgName(), "forest");
    EXPECT_EQ(player->getCharaName(), "face_mitsuba");
    ASSERT_NE(world.node(path::kChara), nullptr);
    EXPECT_FALSE(world.shown(path::kBoxButton));
    EXPECT_EQ(world.node(path::kBoxBg)->getOpacity(), 0) << "the picture fades in";

    // The third character comes at 0.3 s, so at 0.35 s the text is complete but the button is
    // still hidden. It appears one typing step later, before 0.45 s.
    world.game.runSeconds(0.35); // 3 characters at 0.1 s
    EXPECT_EQ(world.text(path::kBoxLabel), "あいう");
    EXPECT_FALSE(world.shown(path::kBoxButton));
    world.game.runSeconds(0.1);
    EXPECT_TRUE(world.shown(path::kBoxButton)) << "the typing is over";
    // shown() looks at visibility only, which is why the button already counts as shown while its
    // parent, the box, has scale 0.
    EXPECT_FLOAT_EQ(world.node(path::kBox)->getScale(), 0) << "while the box waits for the dimmer's 1.5 s";
    world.game.runSeconds(1.7);
    EXPECT_FLOAT_EQ(world.node(path::kBox)->getScale(), 1);
    EXPECT_EQ(world.node(path::kBoxBg)->getOpacity(), 255);
}

TEST(SinarioPresentation, TextBoxAlreadyShownIsOpaqueAtOnceAndDoesNotPopAgain) {
    ScenarioWorld world({{1, {box(0, "", "a"), box(0, "", "b"), last(box(0, "", "c"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    EXPECT_TRUE(player->runSinario());
    // Lets the first page finish its wait, pop-in and typing, so that the tap finds the box at
    // scale 1 with its button shown.
    world.game.runSeconds(3);

    ASSERT_TRUE(world.tap(path::kBoxButton));
    EXPECT_EQ(world.node(path::kBoxBg)->getOpacity(), 255);
    EXPECT_FLOAT_EQ(world.node(path::kBox)->getScale(), 1);
    EXPECT_FALSE(world.shown(path::kBoxButton)) << "hidden until the typing ends";
    // One character takes 0.1 s and the button follows a step later, at about 0.2 s.
    world.game.runSeconds(0.25);
    EXPECT_TRUE(world.shown(path::kBoxButton));
}

TEST(SinarioPresentation, PortraitKeptRemovedAndReplaced) {
    ScenarioWorld world(kOnePage);
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    player->setTextBoxChara("face_mitsuba");
    auto* first = world.nodeAs<ht::Sprite>(path::kChara);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTextureFile(), "images/effect/face_mitsuba.png");
    EXPECT_EQ(first->getAnchorPoint(), ht::Vec2(0.5f, 0));
    EXPECT_EQ(first->getLocalZOrder(), 5);
    EXPECT_EQ(first->getPosition(), ht::Vec2(320, 250));

    player->setTextBoxChara("face_mitsuba");
    // Comparing pointers proves that the sprite was not removed and built again, which an equal
    // file name could not show.
    EXPECT_EQ(world.node(path::kChara), first) << "the same portrait is kept";

    player->setTextBoxChara("face_kuma");
    auto* second = world.nodeAs<ht::Sprite>(path::kChara);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTextureFile(), "images/effect/face_kuma.png");
    // Looking a node up by tag gives just one, so only the count can reveal an old portrait left
    // under the new one.
    EXPECT_EQ(world.node(path::kBoxBg)->getChildrenCount(), 3) << "picture, box and one portrait";

    player->setTextBoxChara("");
    EXPECT_EQ(world.node(path::kChara), nullptr);
    EXPECT_EQ(player->getCharaName(), "");
}

TEST(SinarioPresentation, MissingPortraitIsReportedAndThePageGoesOn) {
    ScenarioWorld world({{1, {box(0, "face_nobody", "a"), last(box(0, "", "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario());
    EXPECT_EQ(world.node(path::kChara), nullptr);
    EXPECT_TRUE(world.game.logContains("images/effect/face_nobody.png"));
    // The page must not stick on the missing picture: by now the one character is typed, and the
    // player can go on through the button.
    world.game.runSeconds(2.5);
    EXPECT_TRUE(world.shown(path::kBoxButton));
}

// started1 and started2 say which of the two target chapters are marked as started. grey1 and
// grey2 are the title colours expected from that.
struct GreyCase {
    const char* name;
    bool started1, started2;
    bool grey1, grey2;
};

// Grey sets the chapter already started apart from the new one. When both were started there is
// nothing to set apart, so both titles stay black, just as when neither was.
TEST(SinarioPresentation, ChoiceTitlesOfStartedChaptersAreGreyUnlessBothWere) {
    const GreyCase cases[] = {
        {"neither started", false, false, false, false},
        {"first started", true, false, true, false},
        {"second started", false, true, false, true},
        {"both started", true, true, false, false},
    };
    const ht::Color3B grey(80, 80, 80);
    for (const GreyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own world and first-launch set-up. With one world for all, chapter 4
        // started in the second case would still count in the third and turn it into "both
        // started".
        ScenarioWorld world(kOnePage);
        SKIP_WITHOUT_DEMO(world);
        world.progress(1, 0, 0);
        SinarioLayer* player = world.buildHost();
        auto* res = ResoucesManager::getInstance();
        if (c.started1) res->onSceneStart(4);
        if (c.started2) res->onSceneStart(5);

        player->setSelectText("あいうえおかきくけこさしすせそたち", "b", 4, 5);
        auto* option1 = world.nodeAs<ht::Button>(path::kOption1);
        auto* option2 = world.nodeAs<ht::Button>(path::kOption2);
        // Titles wrap at 16, not at the pop-up's 14, so the same 17 characters leave just one for
        // the second line.
        EXPECT_EQ(option1->getTitleText(), "あいうえおかきくけこさしすせそた\nち") << "16 per line";
        EXPECT_EQ(option1->getTitleColor(), c.grey1 ? grey : ht::Color3B::BLACK);
        EXPECT_EQ(option2->getTitleColor(), c.grey2 ? grey : ht::Color3B::BLACK);
        // getSelectTarget() numbers the options from 1, and gives back the chapters passed as the
        // last two arguments of setSelectText().
        EXPECT_EQ(player->getSelectTarget(1), 4);
        EXPECT_EQ(player->getSelectTarget(2), 5);
    }
}

TEST(SinarioPresentation, ChoiceOfAPopupRowAppearsWithoutPoppingIn) {
    // The two rows make up a single choice: one call of runSinario() shows both options.
    ScenarioWorld world({{1, {choice1(0, "森", 2), choice2(0, "川", 3)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario());
    ht::Node* select = world.node(path::kSelect);
    EXPECT_TRUE(select->isVisible());
    EXPECT_FLOAT_EQ(select->getScale(), 1);
    // Scale 1 alone could be the moment before an animation starts; with no action running,
    // nothing is left to change it.
    EXPECT_EQ(select->getNumberOfRunningActions(), 0);
}

TEST(SinarioPresentation, ChoiceOfATextBoxRowPopsIn) {
    // The same pair of rows as above. Only the "textbox" value of the first row differs, and it
    // decides that the choice pops in.
    ScenarioWorld world({{1, {choice1(0, "森", 2).set("textbox", 1), choice2(0, "川", 3)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();

    EXPECT_TRUE(player->runSinario());
    ht::Node* select = world.node(path::kSelect);
    EXPECT_TRUE(select->isVisible());
    EXPECT_FLOAT_EQ(select->getScale(), 0);
    world.game.runSeconds(1.45);
    EXPECT_FLOAT_EQ(select->getScale(), 0) << "the dimmer came up in this step: 1.5 s";
    world.game.runSeconds(0.35);
    EXPECT_FLOAT_EQ(select->getScale(), 1);
}

TEST(SinarioPresentation, BlackPageFadesOutBeforeItIsHidden) {
    ScenarioWorld world({{1, {pop(0, "x"), last(black(0, "a"), 2)}}},
                        {{1, Chapter{100, 10, "bgm_03", "ex_03"}}});
    SKIP_WITHOUT_DEMO(world);
    // Starts at row 1, so the first page to open is the black one and row 0 is never shown.
    world.progress(1, 1, 0);
    SinarioLayer* player = world.buildHost();
    ht::Node* blackLayer = world.node(path::kBlack);

    EXPECT_TRUE(player->runSinario());
    EXPECT_TRUE(blackLayer->isVisible());
    EXPECT_EQ(blackLayer->getOpacity(), 255);
    EXPECT_FALSE(world.shown(path::kBlackButton));
    auto* label = world.nodeAs<ht::Label>(path::kBlackLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 40);
    EXPECT_EQ(label->getPosition(), ht::Vec2(40, blackLayer->getContentSize().height / 2 + 200));
    world.game.runSeconds(0.25);
    EXPECT_TRUE(world.shown(path::kBlackButton));

    // Cleared before the tap, so that a line about bgm_03 found at the end must come from closing
    // the page and not from an earlier start of the music.
    ht::CallLog::clear();
    ASSERT_TRUE(world.tap(path::kBlackButton)); // the next step ends the chapter: false
    EXPECT_FALSE(world.shown(path::kBlackButton));
    // Half of the 1.5 s fade: an even fade from 255 stands near 127 here, and the limits 60 and
    // 200 leave room for frame steps.
    world.game.runSeconds(0.75);
    EXPECT_TRUE(blackLayer->isVisible());
    EXPECT_GT(blackLayer->getOpacity(), 60);
    EXPECT_LT(blackLayer->getOpacity(), 200);
    // 0.75 + 0.6 = 1.35 s is still inside the fade, and the 0.2 s after it lead to 1.55 s, just
    // past its end.
    world.game.runSeconds(0.6);
    EXPECT_TRUE(blackLayer->isVisible()) << "hidden only once the 1.5 s fade is over";
    world.game.runSeconds(0.2);
    EXPECT_FALSE(blackLayer->isVisible());
    EXPECT_FALSE(world.nodeAs<ModalLayer>(path::kBlack)->isButtonTouchEnable());
    world.game.runSeconds(1.0); // the special music fades out, the chapter's comes back
    bool restored = false;
    for (const std::string& line : ht::CallLog::peek())
        restored |= line.find("sounds/bgm/bgm_03.mp3") != std::string::npos;
    EXPECT_TRUE(restored);
}

TEST(SinarioPresentation, ATextBoxPageOverABlackPageIsNotSkippedThroughTheBlackPagesButton) {
    // The black page stays as the backdrop of the text box that follows it; its advance button,
    // covered by the text box, must not step the story on past the text box.
    ScenarioWorld world({{1, {black(0, "a"), box(0, "", "b"), last(pop(0, "c"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    EXPECT_TRUE(player->runSinario());
    world.game.runSeconds(2.5);
    ASSERT_TRUE(world.shown(path::kBlackButton));
    // Kept as a plain screen point, so that the second tap lands where the button was, whatever
    // now lies on top.
    const ht::Vec2 blackButton = GameHarness::worldCentre(world.node(path::kBlackButton));
    ASSERT_TRUE(world.tap(path::kBlackButton));
    // The saved index is already one past the page on show: the text box is row 1, counted from 0,
    // and the index is 2.
    EXPECT_EQ(world.savedIndex(), 2) << "the text box is up";
    EXPECT_FALSE(world.shown(path::kBlackButton));
    world.game.tap(blackButton.x, blackButton.y);
    // Gives a wrong step time to happen, since opening the pop-up row would move the saved index
    // on from 2.
    world.game.runSeconds(0.5);
    EXPECT_EQ(world.savedIndex(), 2) << "the text box is still the page";
}

TEST(SinarioPresentation, TextBoxPageClosesWithAFadeAndClearsThePortrait) {
    ScenarioWorld world({{1, {box(0, "face_mitsuba", "a"), last(pop(99, "b"), 2)}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    EXPECT_TRUE(player->runSinario());
    world.game.runSeconds(2.5);

    // The saved experience is 0 and the next row asks for 99, so no new page replaces this one and
    // the box has to close.
    ASSERT_TRUE(world.tap(path::kBoxButton)); // the next row needs more experience
    EXPECT_FALSE(world.shown(path::kBoxButton));
    // The picture and the portrait stay for the whole 1.5 s fade: both are still there at 1.4 s
    // and both are gone at 1.6 s.
    world.game.runSeconds(1.4);
    EXPECT_TRUE(world.node(path::kBoxBg)->isVisible());
    EXPECT_NE(world.node(path::kChara), nullptr);
    world.game.runSeconds(0.2);
    EXPECT_FALSE(world.node(path::kBoxBg)->isVisible());
    EXPECT_EQ(world.node(path::kChara), nullptr);
    EXPECT_FALSE(player->isModalShown());
    EXPECT_FALSE(player->isBoxShown());
}

TEST(SinarioPresentation, DimmerSwallowsTouchesWhileAPageIsUp) {
    ScenarioWorld world(kOnePage);
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 0, 0);
    SinarioLayer* player = world.buildHost();
    int taps = 0;
    auto* below = ht::Button::create("next.png", "", "", ht::Widget::TextureResType::PLIST);
    below->setTouchEnabled(true);
    below->setPosition(ht::Vec2(100, 100));
    // A tap reports more than one touch event; counting only ENDED makes one tap add one.
    below->addTouchEventListener([&](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type == ht::Widget::TouchEventType::ENDED) ++taps;
    });
    // Added at z 0 next to the player, which stands at z 10, so the player's layers get the touch
    // first.
    player->getParent()->addChild(below, 0);

    // This first tap proves that the button can be reached at all; without it, the unchanged count
    // at the end would prove nothing.
    world.game.tap(100, 100);
    EXPECT_EQ(taps, 1) << "no page: the home scene is playable";
    EXPECT_TRUE(player->runSinario());
    world.game.runSeconds(2);
    world.game.tap(100, 100);
    EXPECT_EQ(taps, 1) << "the dimmer takes the touch";
}

} // namespace
