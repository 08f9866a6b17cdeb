// The review request end to end: the dialog through the host, the answer back through the
// listener's handle, its effect 0.1 s later and the return to the title; the listener registry.

#include "DeviceSupport.h"

#include "engine/jni/CallLog.h"
#include "game/app/GameEvents.h"
#include "game/device/NativeLink.h"
#include "game/device/NativeListener.h"
#include "game/menu/TopScene.h"

#include <gtest/gtest.h>

namespace {

class ReviewFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        hosted = std::make_unique<HostedGame>();
        hosted->launch();
        hosted->res()->setSceneNumber(1);
    }
    /// The home scene with the review dialog open (asked by the scene's own check).
    GameScene* homeWithDialog() {
        GameScene* s = hosted->enterHome();
        EXPECT_NE(s, nullptr);
        bool opened = false;
        // The check opens the dialog with a chance of 31 in 101 (state 0 asks at any check).
        for (int i = 0; i < 200 && !opened; ++i)
            opened = s->checkReview();
        EXPECT_TRUE(opened);
        return s;
    }
    bool titleRuns() const { return childOfType<TopScene>(hosted->game->scene()) != nullptr; }

    std::unique_ptr<HostedGame> hosted;
};

TEST_F(ReviewFlowTest, TheAnswerActsAfterATenthOfASecondAndReturnsToTheTitle) {
    struct Case {
        int answer;
        int state;  // review state stored
        bool store; // the store page opened
    };
    const Case cases[] = {{0, 1, false}, {1, 2, false}, {2, 2, true}, {5, 2, true}, {-3, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(c.answer));
        hosted->res()->setReviewFlag(0);
        GameScene* s = homeWithDialog();
        ASSERT_EQ(ht::DesktopHost::dialog().kind, ht::DesktopHost::Dialog::Kind::REVIEW);
        const size_t urlsBefore = ht::DesktopHost::openedUrls().size();

        ASSERT_EQ(ht::DesktopHost::reviewAnswer(c.answer), "");
        EXPECT_EQ(ht::DesktopHost::dialog().kind, ht::DesktopHost::Dialog::Kind::NONE);
        hosted->game->runSeconds(0.05);
        EXPECT_EQ(hosted->res()->getReviewFlag(), 0);
        EXPECT_EQ(hosted->home(), s);

        hosted->game->runSeconds(0.1);
        EXPECT_EQ(hosted->res()->getReviewFlag(), c.state);
        const auto& urls = ht::DesktopHost::openedUrls();
        ASSERT_EQ(urls.size(), urlsBefore + (c.store ? 1 : 0));
        if (c.store) {
            EXPECT_EQ(urls.back(), hosted->res()->getReviewUrl());
        }
        EXPECT_EQ(GameManager::getInstance()->getPrevScene(), kSceneStepGame);
        EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepTitleSkip);
        hosted->game->runSeconds(1);
        EXPECT_TRUE(titleRuns());
    }
}

TEST_F(ReviewFlowTest, AnAnswerAfterTheHomeSceneIsGoneIsIgnored) {
    homeWithDialog();
    const int64_t handle = ht::DesktopHost::dialog().listenerHandle;
    ASSERT_NE(NativeListener::fromHandle(handle), nullptr);
    // The player leaves the home scene some other way while the dialog still shows.
    hosted->enterTitle();
    hosted->game->runFrames(2);
    ASSERT_EQ(hosted->home(), nullptr);
    EXPECT_EQ(NativeListener::fromHandle(handle), nullptr);
    EXPECT_EQ(ht::DesktopHost::reviewAnswer(2), "");
    hosted->game->runSeconds(1);
    EXPECT_TRUE(ht::DesktopHost::openedUrls().empty());
    EXPECT_EQ(hosted->res()->getReviewFlag(), 0);
    EXPECT_TRUE(titleRuns());
    EXPECT_EQ(GameManager::getInstance()->getPrevScene(), 0);
}

// An answer is acted on once, and only while the dialog is open. A host that repeats it, or sends
// one with no dialog shown, used to open the store page twice, build a second title and overwrite
// the saved review state.
TEST_F(ReviewFlowTest, ARepeatedOrUnaskedAnswerIsIgnored) {
    const struct {
        const char* what;
        bool dialog; // the scene's dialog is open when the first answer comes
        int answers;
    } cases[] = {{"answered twice", true, 2}, {"answered with no dialog", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hosted->res()->setReviewFlag(0);
        GameScene* s = c.dialog ? homeWithDialog() : hosted->enterHome();
        ASSERT_NE(s, nullptr);
        const int64_t handle = s->getReviewListener()->getHandle();
        const size_t urlsBefore = ht::DesktopHost::openedUrls().size();
        hosted->game->clearLog();
        // The host's entry point itself, as a host that does not check would call it.
        Java_org_lumox_cpp_JavaNativeListener_onNativeResult(nullptr, nullptr, handle, 2);
        if (c.answers > 1) Java_org_lumox_cpp_JavaNativeListener_onNativeResult(nullptr, nullptr, handle, 0);
        hosted->game->runSeconds(1.5);
        const bool acted = c.dialog;
        EXPECT_EQ(hosted->res()->getReviewFlag(), acted ? 2 : 0);
        EXPECT_EQ(ht::DesktopHost::openedUrls().size(), urlsBefore + (acted ? 1 : 0));
        EXPECT_EQ(hosted->game->log().count("TopScene CREATE"), acted ? 1 : 0);
        EXPECT_TRUE(hosted->game->logContains(std::string("review answer ") + (acted ? "0" : "2") +
                                              " ignored: no review dialog is open"));
        EXPECT_EQ(titleRuns(), acted);
    }
}

// A tap on the menu button while the dialog shows, or in the tenth of a second before its answer
// is acted on, opens no second dialog and builds no second title.
TEST_F(ReviewFlowTest, TheMenuButtonWhileTheReviewIsUnderWayDoesNothingMore) {
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "after the answer" : "with the dialog open");
        hosted->res()->setReviewFlag(0);
        homeWithDialog();
        ht::CallLog::clear();
        hosted->game->clearLog();
        if (answered) {
            ASSERT_EQ(ht::DesktopHost::reviewAnswer(1), "");
        }
        for (int tap = 0; tap < 3; ++tap) {
            HostedGame::send(kEventMenuButton);
            hosted->game->runFrames(1);
        }
        EXPECT_EQ(GameHarness::countCalls("OpenDialog openReview"), 0);
        hosted->game->runSeconds(1.5);
        EXPECT_EQ(hosted->game->log().count("TopScene CREATE"), answered ? 1 : 0);
        if (!answered) {
            ASSERT_EQ(ht::DesktopHost::reviewAnswer(1), "");
        }
        hosted->game->runSeconds(1.5);
        EXPECT_EQ(hosted->game->log().count("TopScene CREATE"), 1);
        EXPECT_TRUE(titleRuns());
    }
}

TEST_F(ReviewFlowTest, AnAnswerWithoutAnOpenDialogIsAnError) {
    EXPECT_NE(ht::DesktopHost::reviewAnswer(1), "");
    LumoxExt::NativeLink::showPopupTutorial(0);
    EXPECT_NE(ht::DesktopHost::reviewAnswer(1).find("tutorial"), std::string::npos);
}

TEST(NativeListenerTest, HandlesAreUniqueNeverZeroAndDieWithTheirListener) {
    int got = -1;
    auto* a = new NativeListener([&](int r) { got = r; });
    auto* b = new NativeListener([](int) {});
    const int64_t ha = a->getHandle();
    const int64_t hb = b->getHandle();
    EXPECT_NE(ha, 0);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(NativeListener::fromHandle(ha), a);
    EXPECT_TRUE(NativeListener::deliver(ha, 7));
    EXPECT_EQ(got, 7);
    delete a;
    EXPECT_EQ(NativeListener::fromHandle(ha), nullptr);
    EXPECT_FALSE(NativeListener::deliver(ha, 1));
    EXPECT_EQ(got, 7);
    // A new listener never takes a handle of a deleted one.
    auto* c = new NativeListener([](int) {});
    EXPECT_NE(c->getHandle(), ha);
    EXPECT_FALSE(NativeListener::deliver(0, 1));
    EXPECT_FALSE(NativeListener::deliver(-1, 1));
    delete b;
    delete c;
}

TEST(NativeListenerTest, ACallbackMayDeleteItsOwnListener) {
    NativeListener* self = nullptr;
    int calls = 0;
    self = new NativeListener([&](int) {
        ++calls;
        delete self;
    });
    const int64_t handle = self->getHandle();
    EXPECT_TRUE(NativeListener::deliver(handle, 0));
    EXPECT_FALSE(NativeListener::deliver(handle, 0));
    EXPECT_EQ(calls, 1);
}

TEST(NativeListenerTest, TheExportedEntryPointDeliversByHandleOnly) {
    int got = -1;
    NativeListener listener([&](int r) { got = r; });
    Java_org_lumox_cpp_JavaNativeListener_onNativeResult(nullptr, nullptr, listener.getHandle(), 5);
    EXPECT_EQ(got, 5);
    // The low 32 bits of the address mean nothing to it.
    got = -1;
    const auto address = static_cast<jlong>(reinterpret_cast<intptr_t>(&listener));
    Java_org_lumox_cpp_JavaNativeListener_onNativeResult(nullptr, nullptr, address, 1);
    Java_org_lumox_cpp_JavaNativeListener_onNativeResult(nullptr, nullptr, address & 0xffffffff, 1);
    EXPECT_EQ(got, -1);
}

} // namespace
