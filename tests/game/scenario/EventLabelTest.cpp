/*
 * Checks a label that types out a text one UTF-8 character per tick. setEventText() stores the
 * text and goes back to its start, runText() starts the typing with an interval and an optional
 * callback, and the callback comes one tick after the last character. Some tests call
 * oneStepInterval() themselves to check exact steps, while others let the harness run game time so
 * that the schedule does it. The rest cover what a callback may do to its own label, a label
 * destroyed while typing, and creation.
 */
#include "game/scenario/EventLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `shown` has one entry per tick that adds text, so its length is also the number of ticks before
// the one that calls back.
struct TypingCase {
    const char* name;
    std::string text;
    std::vector<std::string> shown; // the string after each tick until the whole text is up
};

class EventLabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* scene = ht::Scene::create();
        _layer = ht::Layer::create();
        scene->addChild(_layer);
        game.runScene(scene);
    }

    // The layer owns the label, so removeFromParent() destroys it and the pointer must not be used
    // afterwards.
    EventLabel* makeLabel() {
        EventLabel* label = EventLabel::createWithSystemFont("", "fonts/arial.ttf", 32);
        _layer->addChild(label);
        return label;
    }

    GameHarness game;
    ht::Layer* _layer = nullptr;
};

TEST_F(EventLabelTest, RevealsWholeCharactersTickByTick) {
    // The cases cover UTF-8 characters of one to four bytes. In the cut text, four bytes are the
    // whole "あ" and the first byte of "い", so the second step would need bytes 4 to 6 but must
    // stop at 4.
    const std::vector<TypingCase> cases = {
        {"ascii", "abc", {"a", "ab", "abc"}},
        {"three Japanese characters", "あいう", {"あ", "あい", "あいう"}},
        {"newline is one step", "a\nb", {"a", "a\n", "a\nb"}},
        {"two-byte character", "é!", {"é", "é!"}},
        {"four-byte character", "😀x", {"😀", "😀x"}},
        // The text stops inside "い": the last step passes the end and shows what there is.
        {"cut inside a character",
         std::string("あい").substr(0, 4),
         {"あ", std::string("あい").substr(0, 4)}},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EventLabel* label = makeLabel();
        int calls = 0;
        label->setEventText(c.text);
        label->runText(0.1f, [&](ht::Ref* sender) {
            EXPECT_EQ(sender, label);
            ++calls;
        });
        EXPECT_EQ(label->getString(), "") << "nothing is shown before the first tick";
        for (const std::string& expected : c.shown) {
            label->oneStepInterval(0.1f);
            EXPECT_EQ(label->getString(), expected);
            EXPECT_EQ(calls, 0);
        }
        label->oneStepInterval(0.1f);
        EXPECT_EQ(calls, 1) << "the callback comes on the tick after the last character";
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FALSE(label->isTyping());
        // The callback refers to `calls`, which ends with this round, so the label goes with it.
        label->removeFromParent();
    }
}

TEST_F(EventLabelTest, JapaneseBytesGrowByThree) {
    EventLabel* label = makeLabel();
    label->setEventText("あいう");
    label->runText(0.1f, nullptr);
    for (size_t bytes : {3u, 6u, 9u}) {
        label->oneStepInterval(0.1f);
        EXPECT_EQ(label->getString().size(), bytes);
        // The position counts bytes, not characters: after two of these characters it is 6.
        EXPECT_EQ(label->getEventPosition(), static_cast<int>(bytes));
    }
}

// With a 0.1 s interval the letters come at 0.1, 0.2 and 0.3 s and the callback at 0.4 s. The
// checks fall midway between ticks, so a frame more or less does not change the result.
TEST_F(EventLabelTest, ScheduledTypingCallsBackOneIntervalAfterTheLastCharacter) {
    EventLabel* label = makeLabel();
    int calls = 0;
    label->setEventText("abc");
    label->runText(0.1f, [&](ht::Ref*) { ++calls; });

    game.runSeconds(0.05);
    EXPECT_EQ(label->getString(), "") << "the first character waits one interval";
    game.runSeconds(0.1); // 0.15 s
    EXPECT_EQ(label->getString(), "a");
    game.runSeconds(0.2); // 0.35 s
    EXPECT_EQ(label->getString(), "abc");
    EXPECT_EQ(calls, 0);
    game.runSeconds(0.1); // 0.45 s: tick 4
    EXPECT_EQ(calls, 1);
    game.runSeconds(1.0);
    EXPECT_EQ(calls, 1) << "the typing stops after its callback";
    EXPECT_FALSE(label->isTyping());
}

// With no characters to show, the first tick is already the one after the end. It still waits one
// interval, so the callback never runs inside runText().
TEST_F(EventLabelTest, EmptyTextCallsBackOnTheFirstTick) {
    EventLabel* label = makeLabel();
    int calls = 0;
    label->runText(0.1f, [&](ht::Ref*) { ++calls; }); // no setEventText: the text is empty
    game.runSeconds(0.05);
    EXPECT_EQ(calls, 0);
    game.runSeconds(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventLabelTest, NewTextRestartsFromTheBeginning) {
    EventLabel* label = makeLabel();
    label->setEventText("abc");
    label->runText(0.1f, nullptr);
    label->oneStepInterval(0.1f);
    label->oneStepInterval(0.1f);
    EXPECT_EQ(label->getString(), "ab");
    // The typing is already running, so setting a text is enough to start over; runText() is not
    // called again.
    label->setEventText("xyz");
    EXPECT_EQ(label->getString(), "ab") << "the shown string changes only at the next tick";
    label->oneStepInterval(0.1f);
    EXPECT_EQ(label->getString(), "x");
}

TEST_F(EventLabelTest, CallbackMayRemoveTheLabel) {
    EventLabel* label = makeLabel();
    int calls = 0;
    label->setEventText("a");
    // The label is destroyed while its own tick is still running, so after the callback the tick
    // must not touch the label's members.
    label->runText(0.1f, [&](ht::Ref* sender) {
        ++calls;
        static_cast<EventLabel*>(sender)->removeFromParent(); // the parent held the last reference
    });
    game.runSeconds(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(_layer->getChildren().empty());
}

TEST_F(EventLabelTest, CallbackMayStartANewText) {
    EventLabel* label = makeLabel();
    std::vector<std::string> done;
    label->setEventText("a");
    label->runText(0.1f, [&](ht::Ref*) {
        done.push_back(label->getString());
        // Only the first callback starts a second text. The inner runText() replaces the callback
        // that is being executed, and the typing must not be stopped once that callback returns.
        // Both texts need about 0.5 s of the 1 s.
        if (done.size() == 1) {
            label->setEventText("bc");
            label->runText(0.1f, [&](ht::Ref*) { done.push_back(label->getString()); });
        }
    });
    game.runSeconds(1.0);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "bc"}));
}

TEST_F(EventLabelTest, DestroyedLabelNeverCallsBack) {
    int calls = 0;
    {
        EventLabel* label = makeLabel();
        label->setEventText("abc");
        label->runText(0.1f, [&](ht::Ref*) { ++calls; });
        // One letter is up at this point and the callback would be due at 0.4 s, so the 2 seconds
        // below run well past it.
        game.runSeconds(0.15);
        label->removeFromParent(); // destroyed with its last reference
    }
    game.runSeconds(2.0);
    EXPECT_EQ(calls, 0);
}

TEST_F(EventLabelTest, CreateSetsFontSizeAndText) {
    EventLabel* label = EventLabel::createWithSystemFont("start", "fonts/arial.ttf", 40, ht::Size(100, 0),
                                                         ht::TextHAlignment::LEFT, ht::TextVAlignment::TOP);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "start");
    EXPECT_EQ(label->getSystemFontName(), "fonts/arial.ttf");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 40);
    EXPECT_FLOAT_EQ(label->getDimensions().width, 100);
    // The text given at creation is shown at once and is not the text to type, which stays empty
    // until setEventText().
    EXPECT_EQ(label->getEventText(), "");
}

} // namespace
