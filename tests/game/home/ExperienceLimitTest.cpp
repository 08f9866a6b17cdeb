// The home scene's experience from a damaged save: a saved value at the top of an int must not
// overflow when experience is added (an item collected).

#include "HomeSupport.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ExperienceLimit, AddingToASavedValueAtTheIntLimitStopsAtTheChaptersMaximum) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
    QuietHome home;
    ResoucesManager* rm = ResoucesManager::getInstance();
    rm->setSceneNumber(1);
    GameScene* scene = enterHome(*home.game, 2);
    ASSERT_NE(scene, nullptr);
    const int max = rm->getSceneMaxExp(1);
    struct Case {
        int saved;
        int amount;
        int expected;
    };
    for (const Case& c : {Case{INT_MAX, 10, max}, Case{INT_MAX - 5, INT_MAX, max}}) {
        rm->setExp(c.saved);
        scene->addExp(c.amount);
        EXPECT_EQ(rm->getExp(), c.expected) << c.saved << " + " << c.amount;
    }
}
