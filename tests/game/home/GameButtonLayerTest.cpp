// The row of five home buttons: sounds, events and change-only enabling.

#include "HomeSupport.h"

#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/jni/CallLog.h"
#include "engine/scene/Button.h"
#include "game/app/GameEvents.h"
#include "game/home/GameButtonLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the button row alone into a scene and listens to the five events its buttons can send. A
// tap goes through the real touch path; the row then plays a sound and dispatches an event, and
// the listeners collect the event names in `events`. Sounds are counted in the call log, which
// SetUp clears last, so both records begin empty. The later tests look at the row's own record of
// enabled flags, which it keeps apart from the state of the buttons.
class GameButtonLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        game = std::make_unique<GameHarness>();
        game->launch();
        ht::Scene* scene = ht::Scene::create();
        buttons = GameButtonLayer::create();
        ASSERT_NE(buttons, nullptr);
        scene->addChild(buttons);
        ht::Director::getInstance()->replaceScene(scene);
        game->runFrames(1);
        auto* dispatcher = ht::Director::getInstance()->getEventDispatcher();
        for (const char* name : {kEventMenuButton, kEventTweetButton, kEventMovieButton, kEventRecoveryButton,
                                 kEventMoreAppsButton}) {
            // The listener captures `this`, so it must not outlive the fixture; TearDown removes
            // it from the dispatcher.
            listeners.push_back(dispatcher->addCustomEventListener(name, [this](ht::EventCustom* event) {
                events.push_back(event->getEventName());
                EXPECT_EQ(event->getUserData(), nullptr);
            }));
        }
        ht::CallLog::clear();
    }
    void TearDown() override {
        // After a skipped SetUp the list is empty, and the director is not touched.
        for (auto* l : listeners)
            ht::Director::getInstance()->getEventDispatcher()->removeEventListener(l);
    }

    ht::Button* button(int tag) const { return dynamic_cast<ht::Button*>(buttons->getChildByTag(tag)); }

    std::unique_ptr<GameHarness> game;
    GameButtonLayer* buttons = nullptr;
    std::vector<ht::EventListenerCustom*> listeners;
    std::vector<std::string> events;
};

struct ButtonCase {
    int tag;
    const char* image;
    float x;
    float y;
    const char* sound;
    const char* event;
};

class GameButtonEach : public GameButtonLayerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(GameButtonEach, SitsInPlaceAndATapPlaysItsSoundAndAnnouncesItself) {
    const ButtonCase& c = GetParam();
    ht::Button* b = button(c.tag);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getNormalFile(), c.image);
    EXPECT_EQ(b->getPosition(), ht::Vec2(c.x, c.y));
    EXPECT_EQ(b->getAnchorPoint(), ht::Vec2(0.5f, 1.0f));

    // The anchor is the middle of the top edge, so the button's position lies on its border. The
    // tap needs the centre.
    ht::Vec2 p = GameHarness::worldCentre(b);
    game->tap(p.x, p.y);
    // Exactly one event: the tap reached no neighbour and was not announced twice.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], c.event);
    EXPECT_EQ(GameHarness::countCalls(std::string("play2d sounds/se/") + c.sound), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Row, GameButtonEach,
    ::testing::Values(ButtonCase{1, "zukan.png", 80, 240, "se1.mp3", "W1A5IQKK001"},
                      ButtonCase{2, "tweet_icon.png", 200, 240, "se1.mp3", "W1A5IQKK002"},
                      ButtonCase{3, "movie_icon.png", 320, 240, "se1.mp3", "W1A5IQKK004"},
                      ButtonCase{4, "star_icon.png", 560, 240, "se2.mp3", "W1A5IQKK005"},
                      ButtonCase{5, "quibex_apps_icon.png", 80, 1136 - 130, "se1.mp3", "W1A5IQKK003"}));

TEST_F(GameButtonLayerTest, SlidingOffBeforeLiftingDoesNothing) {
    ht::Vec2 p = GameHarness::worldCentre(button(GameButtonLayer::kTagRecovery));
    game->press(p.x, p.y);
    // The finger goes 400 units up while held, far off the button, so the lift must not count as a
    // tap.
    game->move(p.x, p.y + 400);
    game->release(p.x, p.y + 400);
    game->runFrames(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(GameHarness::countCalls("play2d"), 0);
}

TEST_F(GameButtonLayerTest, EnableButtonTouchesTheButtonOnlyOnAChange) {
    ht::Button* b = button(GameButtonLayer::kTagMovie);
    buttons->enableButton(GameButtonLayer::kTagMovie, false);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(b->isTouchEnabled());
    EXPECT_FALSE(buttons->isButtonEnabled(GameButtonLayer::kTagMovie));

    // Someone else switches it back on; the same request again must not touch it.
    b->setEnabled(true);
    // enableButton() compares with its own record, which still says false, and returns without
    // looking at the button. That leaves the other caller's change in place.
    buttons->enableButton(GameButtonLayer::kTagMovie, false);
    EXPECT_TRUE(b->isEnabled());

    // The record goes from false to true, so this call does reach the button and also restores its
    // touch, which setEnabled() is not relied on to do.
    buttons->enableButton(GameButtonLayer::kTagMovie, true);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(b->isTouchEnabled());
}

TEST_F(GameButtonLayerTest, ADisabledButtonIgnoresTaps) {
    buttons->enableButton(GameButtonLayer::kTagTweet, false);
    ht::Vec2 p = GameHarness::worldCentre(button(GameButtonLayer::kTagTweet));
    game->tap(p.x, p.y);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(GameHarness::countCalls("play2d"), 0);
}

TEST_F(GameButtonLayerTest, AFlagWithoutAButtonIsOnlyRecorded) {
    // A tag that has never been set counts as enabled.
    EXPECT_TRUE(buttons->isButtonEnabled(7));
    // The flag is stored although no child has this tag, so the missing button must be tolerated.
    buttons->enableButton(7, false);
    EXPECT_FALSE(buttons->isButtonEnabled(7));
    buttons->enableButton(7, true);
    EXPECT_TRUE(buttons->isButtonEnabled(7));
    EXPECT_EQ(buttons->getChildByTag(7), nullptr);
}

} // namespace
