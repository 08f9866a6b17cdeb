/*
 * Checks two small tools the game's classes are built on: named custom events that can carry an
 * integer, and a factory that creates, initialises and autoreleases a node. An integer goes from
 * dispatchIntEvent through the director's dispatcher to the listeners, which read it back with
 * eventIntData while the dispatch runs. The factory is tested through a probe node that counts its
 * destructions, so the tests can tell when an object dies. That counter is shared by the tests,
 * which therefore compare it with an earlier reading.
 */
#include "engine/director/Director.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Node.h"
#include "game/app/GameEvents.h"
#include "game/app/create_func.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(GameEvents, TheCatalogueNames) {
    // The names are fixed text, so changing a constant must fail here. The numbering has a gap:
    // 009 and 010 are not used.
    const std::pair<const char*, const char*> catalogue[] = {
        {kEventMenuButton, "W1A5IQKK001"},     {kEventTweetButton, "W1A5IQKK002"},
        {kEventMoreAppsButton, "W1A5IQKK003"}, {kEventMovieButton, "W1A5IQKK004"},
        {kEventRecoveryButton, "W1A5IQKK005"}, {kEventItemTap, "W1A5IQKK006"},
        {kEventStageChange, "W1A5IQKK007"},    {kEventSinarioClose, "W1A5IQKK008"},
        {kEventBookClosed, "W1A5IQKK011"},     {kEventTweetFinished, "W1A5IQKK012"},
        {kEventMovieFinished, "W1A5IQKK013"},  {kEventPictureClosed, "W1A5IQKK014"},
        {kEventPictureSelect, "W1A5IQKK015"},  {kEventStageSelectClosed, "W1A5IQKK016"},
        {kEventStageSelect, "W1A5IQKK017"},
    };
    // The set holds strings, not pointers, so two constants with the same text would count once
    // and leave fewer than 15.
    std::set<std::string> distinct;
    for (const auto& [constant, name] : catalogue) {
        EXPECT_STREQ(constant, name);
        distinct.insert(constant);
    }
    EXPECT_EQ(distinct.size(), 15u);
}

TEST(GameEvents, AnIntegerTravelsAsAValueDuringTheDispatch) {
    GameHarness game;
    auto* dispatcher = ht::Director::getInstance()->getEventDispatcher();
    // Starting at -1 keeps "no listener ran" apart from a received 0, which is what an event
    // without data gives.
    int received = -1;
    int calls = 0;
    auto* a = dispatcher->addCustomEventListener(kEventStageChange, [&](ht::EventCustom* e) {
        received = eventIntData(e);
        ++calls;
    });
    auto* b = dispatcher->addCustomEventListener(kEventStageChange, [&](ht::EventCustom*) { ++calls; });
    dispatchIntEvent(kEventStageChange, 7);
    EXPECT_EQ(received, 7);
    EXPECT_EQ(calls, 2); // both listeners of one name run
    dispatcher->dispatchCustomEvent(kEventStageChange);
    EXPECT_EQ(received, 0); // no user data reads as 0
    EXPECT_EQ(eventIntData(nullptr), 0);
    // The listeners refer to locals of this test, so they are removed before those go out of
    // scope.
    dispatcher->removeEventListener(a);
    dispatcher->removeEventListener(b);
}

// --- create_func ---------------------------------------------------------------------------------

struct Probe : public ht::Node, public create_func<Probe> {
    using create_func<Probe>::create;

    // The factory's create() without arguments ends up here, which is why such a probe has the
    // value 1.
    bool init() override { return init(1, true); }
    bool init(int value, bool succeed) {
        if (!ht::Node::init()) return false;
        initValue = value;
        return succeed;
    }
    ~Probe() override { ++destroyed; }

    // This holds only while Probe declares no constructor: with one written by hand,
    // value-initialisation would no longer zero the members first.
    int untouched; // no initialiser: zero because the factory value-initialises
    void* alsoUntouched;
    int initValue = -1;
    static inline int destroyed = 0;
};

TEST(CreateFunc, RunsInitWithTheArgumentsAndAutoreleases) {
    GameHarness game;
    Probe* probe = Probe::create(42, true);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->initValue, 42);
    EXPECT_EQ(probe->untouched, 0);
    EXPECT_EQ(probe->alsoUntouched, nullptr);
    EXPECT_TRUE(ht::AutoreleasePool::getInstance()->contains(probe));
    EXPECT_EQ(create_func<Probe>::create()->initValue, 1);
    const int before = Probe::destroyed;
    ht::AutoreleasePool::getInstance()->clear();
    // Two probes died: the one with 42 and the one with 1 made just above. The pool held the last
    // reference to both.
    EXPECT_EQ(Probe::destroyed, before + 2);
}

TEST(CreateFunc, AFailedInitDeletesTheObjectAndGivesNull) {
    GameHarness game;
    const int before = Probe::destroyed;
    // The pool is not cleared here, so the count proves that the factory deletes a failed object
    // at once.
    EXPECT_EQ(Probe::create(5, false), nullptr);
    EXPECT_EQ(Probe::destroyed, before + 1);
}

} // namespace
