// The host's overlay on the demo pack: what the phone's Java side and the ad networks would show,
// drawn over the game, and its buttons answering through the same entry points as the phone.

#include "HostOverlay.h"
#include "ScreenTestSupport.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/jni/CallLog.h"
#include "engine/scene/Label.h"
#include "game/ads/AdfPluginLumox.h"
#include "game/app/GameEvents.h"
#include "game/device/NativeLink.h"
#include "game/device/NativeListener.h"
#include "host/DesktopHost.h"

#include <algorithm>
#include <functional>

using ht::window::HostOverlay;

namespace {

// Has the game or a native entry point ask the desktop host for something, then checks how the
// overlay shows it and how its buttons answer. A test first plays a script or calls a native
// function, then calls follow(), which hands the overlay the calls logged so far, and after that
// reads lines, captions, label text or pixels. Taps go to the overlay's own touch methods, and
// their effect is read back from DesktopHost, a callback or the list of opened links. A request
// made after the last follow() needs another one before it is checked, while a button press shows
// its effect at once.
class HostOverlayTest : public httest::ScreenTest {
  protected:
    void SetUp() override {
        // The base fixture comes first because play() runs on what it sets up. The overlay is made
        // after the launch, so a test's first follow() is its first look at the host.
        httest::ScreenTest::SetUp();
        play("launch\nframes 1");
        _overlay = std::make_unique<HostOverlay>();
        // Both callbacks write into the fixture's vectors through this, so a test can check links
        // without a browser starting. The vectors are declared before _overlay and therefore
        // outlive it.
        _overlay->setPrinter([this](const std::string& line) { _printed.push_back(line); });
        _overlay->setLinkOpener([this](const std::string& url) { _opened.push_back(url); });
    }
    void TearDown() override {
        // Reverse order of SetUp: the overlay goes while the things the base fixture set up are
        // still there.
        _overlay.reset();
        httest::ScreenTest::TearDown();
    }

    HostOverlay& overlay() { return *_overlay; }
    /// The overlay follows the host after the calls made so far.
    void follow(float dt = 0) { _overlay->update(dt, ht::CallLog::drain()); }

    // Compares the start of each line, so "dialog" matches a review as well as a tutorial, and a
    // longer prefix narrows it down. A line shorter than the prefix simply does not match.
    bool shows(const std::string& prefix) const {
        for (const std::string& line : _overlay->describe())
            if (line.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
    // Keeps the order of getButtons(), and the tests compare whole vectors, so a change in button
    // order fails them as well as a changed caption.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& b : _overlay->getButtons())
            out.push_back(b.caption);
        return out;
    }
    /// A tap (down and up) at a design point; true when the overlay took it.
    bool tap(const ht::Vec2& p) {
        // The end is sent only when the overlay claimed the start. A false result stands for a
        // touch left to the game.
        const bool taken = _overlay->touchBegan(0, p);
        if (taken) _overlay->touchEnded(0, p);
        return taken;
    }
    bool tapButton(const std::string& caption) {
        // Aims at the middle of the first button with this caption and returns straight after the
        // tap, because the press may change the button list the loop is walking. A missing caption
        // gives false, the same as a tap that was not taken.
        for (const auto& b : _overlay->getButtons())
            if (b.caption == caption) return tap(ht::Vec2(b.rect.getMidX(), b.rect.getMidY()));
        return false;
    }
    /// The game's scene with the overlay over it.
    ht::Image picture(const std::string& name) {
        // The scene has to be drawn before the overlay, or the game would cover the panels. The
        // PNG is written only when HONEYTALE_SCREENSHOTS is set and not empty; savePng answers
        // with an empty string on success.
        ht::SoftwareRenderer renderer;
        renderer.beginFrame();
        renderer.drawScene(ht::Director::getInstance()->getRunningScene());
        _overlay->draw(renderer);
        renderer.endFrame();
        if (const char* dir = std::getenv("HONEYTALE_SCREENSHOTS"); dir && *dir) {
            EXPECT_EQ(renderer.getImage().savePng(std::string(dir) + "/overlay-" + name + ".png"), "");
        }
        return renderer.getImage();
    }
    /// Every label text in the overlay.
    std::string allText() const {
        std::string out;
        // The lambda calls itself through the std::function variable, which is why it is not a
        // plain auto. Each text ends with a line break, so the end of one label and the start of
        // the next cannot join into a false match.
        std::function<void(ht::Node*)> walk = [&](ht::Node* n) {
            if (auto* label = dynamic_cast<ht::Label*>(n)) out += label->getString() + "\n";
            for (ht::Node* child : n->getChildren())
                walk(child);
        };
        walk(_overlay->getRoot());
        return out;
    }

    std::vector<std::string> _printed;
    std::vector<std::string> _opened;

  private:
    std::unique_ptr<HostOverlay> _overlay;
};

TEST_F(HostOverlayTest, TheLaunchInterstitialCoversTheGameUntilClosed) {
    play("wait 3.5");
    follow();
    ASSERT_EQ(ht::DesktopHost::interstitial().network, "imobile");
    EXPECT_TRUE(shows("interstitial imobile"));
    EXPECT_TRUE(overlay().isModal());
    EXPECT_EQ(captions(), std::vector<std::string>{"Close"});
    // It takes every touch, so the title never hears the tap.
    EXPECT_TRUE(tap(ht::Vec2(320, 300)));
    // Node 1005 is what the title brings up after this same tap in the banner test, so its absence
    // shows the title has not moved on.
    play("frames 2\nexpect-node TopScene/1002 visible=true\nexpect-no-node TopScene/1005");
    const ht::Image covered = picture("interstitial");
    // The three channels add up to at most 765, so a sum under 150 means less than 50 each on
    // average, whatever the exact shade.
    const ht::Color4B middle = at(covered, 320, 400);
    EXPECT_LT(middle.r + middle.g + middle.b, 150) << "the dark full-screen placeholder";

    EXPECT_TRUE(tapButton("Close"));
    // An empty network name is how the host says that no interstitial is up. No follow() is needed
    // here: the press changes the host and the overlay together.
    EXPECT_EQ(ht::DesktopHost::interstitial().network, "");
    EXPECT_FALSE(overlay().isModal());
    EXPECT_FALSE(tap(ht::Vec2(320, 300))) << "now the touch is the game's";
}

TEST_F(HostOverlayTest, ReviewButtonsAnswerTwoOneAndZeroFromTheTop) {
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        // None of the real answers is -1, so a listener that was never called cannot pass.
        int answer = -1;
        // The host gets a pointer to this local, so it has to live until the button is tapped,
        // which happens before the round ends.
        NativeListener listener([&](int result) { answer = result; });
        LumoxExt::NativeLink::showPopupReview(&listener);
        follow();
        ASSERT_TRUE(shows("dialog review"));
        // A copy, so the captions can still be used after the tap has closed the dialog.
        const std::vector<std::string> buttons = captions();
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(buttons, ht::DesktopHost::dialog().buttons) << "the game's own captions, in order";
        EXPECT_NE(allText().find(ht::DesktopHost::dialog().text), std::string::npos);
        if (index == 0) picture("review");
        EXPECT_TRUE(tapButton(buttons[static_cast<size_t>(index)]));
        // Answers count down from the top: button 0 gives 2, button 1 gives 1 and button 2 gives
        // 0.
        EXPECT_EQ(answer, 2 - index);
        EXPECT_FALSE(shows("dialog"));
    }
}

TEST_F(HostOverlayTest, TheTutorialClosesWithItsButton) {
    LumoxExt::NativeLink::showPopupTutorial(0);
    follow();
    ASSERT_TRUE(shows("dialog tutorial"));
    EXPECT_NE(allText().find(ht::DesktopHost::dialog().text), std::string::npos);
    EXPECT_EQ(captions(), std::vector<std::string>{"OK"});
    EXPECT_TRUE(tap(ht::Vec2(5, 5))) << "a dialog takes every touch";
    EXPECT_TRUE(shows("dialog tutorial")) << "a tap beside the button does nothing";
    EXPECT_TRUE(tapButton("OK"));
    EXPECT_EQ(ht::DesktopHost::dialog().kind, ht::DesktopHost::Dialog::Kind::NONE);
}

TEST_F(HostOverlayTest, TheShareSheetReportsTheShareAsSentOrGoesAway) {
    int finished = 0;
    auto* listener = ht::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kEventTweetFinished, [&](ht::EventCustom*) { ++finished; });
    // The tap at the end of the first round puts the sheet away, so the second round has to open
    // its own. The counter runs across both rounds and is checked after them.
    for (const std::string choice : {"Cancel", "Post"}) {
        SCOPED_TRACE(choice);
        LumoxExt::NativeLink::launchTwitter("はちみつ #honeytale", "images/sns/no-such-picture.png");
        follow();
        ASSERT_TRUE(shows("share images/sns/no-such-picture.png"));
        EXPECT_NE(allText().find("はちみつ #honeytale"), std::string::npos);
        EXPECT_EQ(captions(), (std::vector<std::string>{"Post", "Cancel"}));
        picture("share");
        EXPECT_TRUE(tapButton(choice));
        EXPECT_FALSE(shows("share"));
    }
    EXPECT_EQ(finished, 1) << "only Post reports the share";
    // The same share asked for again shows the sheet again.
    LumoxExt::NativeLink::launchTwitter("はちみつ #honeytale", "images/sns/no-such-picture.png");
    follow();
    EXPECT_TRUE(shows("share"));
    // The callback refers to the local counter, so it is taken off the dispatcher before the
    // counter goes out of scope.
    ht::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(HostOverlayTest, TheRewardVideoReportsItsStartAtOnceAndItsEndWhenClosed) {
    // A value the video does not report here, so the later check can tell "not called yet" from a
    // result.
    int result = -100;
    AdfPluginLumox::getInstance()->showMovie("0123456789abcdef01234567",
                                             [&](AdfPluginLumox*, int r) { result = r; });
    follow();
    ASSERT_TRUE(shows("video playing 0123456789abcdef01234567"));
    EXPECT_TRUE(ht::DesktopHost::isMoviePlaying()) << "started through resultStartMovie";
    EXPECT_TRUE(captions().empty()) << "no way out while it plays";
    EXPECT_TRUE(overlay().isModal());
    // Half the length leaves the video running. The full length added further down brings the
    // total to one and a half times kVideoSeconds, which is past the end.
    follow(HostOverlay::kVideoSeconds / 2);
    EXPECT_TRUE(captions().empty());
    picture("video");
    follow(HostOverlay::kVideoSeconds);
    EXPECT_TRUE(shows("video ended"));
    EXPECT_EQ(captions(), std::vector<std::string>{"Close"});
    // Reaching the end does not report anything yet. The result is handed over by the tap on
    // Close, so the game's callback runs from the press and not from update().
    EXPECT_EQ(result, -100);
    EXPECT_TRUE(tapButton("Close"));
    EXPECT_EQ(result, HostOverlay::kVideoWatched);
    EXPECT_FALSE(ht::DesktopHost::isMoviePlaying());
    EXPECT_FALSE(overlay().isModal());
}

TEST_F(HostOverlayTest, LinksArePrintedAndOfferedToTheDesktopsOpener) {
    LumoxExt::NativeLink::launchUrl("https://example.com/honeytale?x=1");
    follow();
    ASSERT_TRUE(shows("link https://example.com/honeytale?x=1"));
    // Looks for the address inside the printed lines, so the wording around it may change without
    // failing the test.
    EXPECT_TRUE(std::any_of(_printed.begin(), _printed.end(), [](const std::string& line) {
        return line.find("https://example.com/honeytale?x=1") != std::string::npos;
    }));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Open", "Dismiss"}));
    EXPECT_TRUE(tapButton("Open"));
    EXPECT_EQ(_opened, std::vector<std::string>{"https://example.com/honeytale?x=1"});
    EXPECT_FALSE(shows("link"));

    // Anything but a web link is shown, never handed on.
    LumoxExt::NativeLink::launchUrl("file:///etc/passwd");
    follow();
    EXPECT_EQ(captions(), std::vector<std::string>{"Dismiss"});
    EXPECT_TRUE(tapButton("Dismiss"));
    // The count is still the one from the https link above: showing and dismissing the file link
    // added nothing.
    EXPECT_EQ(_opened.size(), 1u);
}

TEST_F(HostOverlayTest, OnlyWebLinksGoToTheOpener) {
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.com/", true},   {"http://example.com/a?b=c", true},
        {"market://details?id=x", false}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},   {"https://a b", false},
        {"https://x\n--option", false},   {"", false},
        {"HTTPS://EXAMPLE.COM", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostOverlay::isOpenableLink(c.url), c.openable) << c.url;
}

TEST_F(HostOverlayTest, BannersShowAtTheirPlacementsWhileShownAndKeepTheirTouches) {
    play("wait 3.5\ntap 320 300\nwait 1\nexpect-node TopScene/1005 opacity=255");
    follow();
    // The title menu shows nend native banner B; an interstitial came first.
    if (!ht::DesktopHost::interstitial().network.empty()) {
        // An open interstitial is modal and would take the taps meant for the banner, so it is
        // closed first.
        ASSERT_TRUE(tapButton("Close"));
    }
    ASSERT_TRUE(ht::DesktopHost::isBannerVisible("000003"));
    ASSERT_TRUE(shows("banner nend-native 000003"));
    const ht::DesktopHost::Banner* banner = ht::DesktopHost::banner("000003");
    ASSERT_NE(banner, nullptr);
    // Bottom edge at the game's y, centred at its x offset, 600 × 200 at its scale.
    const float w = 600 * banner->scale, h = 200 * banner->scale;
    // The screen is 640 wide, so an x offset counts from 320, and y runs upwards from the bottom
    // edge. With scale 0.6, x 120 and y 384, the banner is 360 × 120 around (440, 444).
    const ht::Vec2 centre(320 + banner->x, banner->y + h / 2);
    const ht::Image image = picture("banner");
    // Samples 10 points in from the left and top edges of the banner. High red and green with
    // lower blue make the yellow.
    const ht::Color4B inside = at(image, centre.x - w / 2 + 10, centre.y + h / 2 - 10);
    EXPECT_GT(inside.r, 200);
    EXPECT_GT(inside.g, 180);
    EXPECT_LT(inside.b, 180) << "the yellow placeholder " << inside;
    EXPECT_TRUE(tap(centre)) << "a tap on the banner is not the game's";
    EXPECT_FALSE(tap(ht::Vec2(320, 1100))) << "beside it the game gets the touch";
    EXPECT_FALSE(overlay().isModal());

    play("tap-node TopScene/1005/1011\nframes 1"); // the map button hides the banner for its pop-up
    follow();
    EXPECT_FALSE(shows("banner nend-native 000003"));
}

TEST_F(HostOverlayTest, NotificationsAreListedWithTheirDueTimes) {
    play("background");
    follow();
    ASSERT_EQ(ht::DesktopHost::notifications().size(), 10u);
    EXPECT_TRUE(shows("notifications 10"));
    picture("notifications");
    const std::string text = allText();
    // The two spaces after the number are part of the row's layout, so the same digits elsewhere
    // in the text do not count as a listed id.
    for (int id = 6000; id < 6010; ++id)
        EXPECT_NE(text.find(std::to_string(id) + "  "), std::string::npos) << id;
    // Hours are not turned into days: five days read as "120h 00m".
    EXPECT_NE(text.find("in 12h 00m"), std::string::npos) << text;
    EXPECT_NE(text.find("in 120h 00m"), std::string::npos);
    EXPECT_FALSE(overlay().isModal());
    play("foreground");
    follow();
    EXPECT_FALSE(shows("notifications"));
}

TEST_F(HostOverlayTest, OnlyTheTopmostPanelAnswers) {
    LumoxExt::NativeLink::showPopupTutorial(0);
    LumoxExt::NativeLink::launchUrl("https://example.com/");
    follow();
    EXPECT_TRUE(shows("dialog tutorial"));
    EXPECT_TRUE(shows("link"));
    EXPECT_EQ(captions(), std::vector<std::string>{"OK"}) << "the link waits under the dialog";
    // press() looks at the topmost panel's buttons, so a caption belonging to the link underneath
    // finds nothing, although shows("link") is true.
    EXPECT_FALSE(overlay().press("Dismiss"));
    EXPECT_TRUE(overlay().press("OK"));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Open", "Dismiss"}));
}

TEST_F(HostOverlayTest, APressThatSlidesOffItsButtonDoesNothing) {
    LumoxExt::NativeLink::showPopupTutorial(0);
    follow();
    // A copy, so its rectangle stays usable through both presses whatever the overlay does with
    // its own list.
    const auto button = overlay().getButtons().at(0);
    EXPECT_TRUE(overlay().touchBegan(0, ht::Vec2(button.rect.getMidX(), button.rect.getMidY())));
    overlay().touchMoved(0, ht::Vec2(5, 5));
    overlay().touchEnded(0, ht::Vec2(5, 5));
    EXPECT_TRUE(shows("dialog tutorial"));
    EXPECT_TRUE(overlay().touchBegan(0, ht::Vec2(button.rect.getMidX(), button.rect.getMidY())));
    // The cancel comes while the finger is still on the button, so here it is the cancel itself
    // that drops the press, not the position as above.
    overlay().touchCancelled(0, ht::Vec2(button.rect.getMidX(), button.rect.getMidY()));
    EXPECT_TRUE(shows("dialog tutorial"));
}

} // namespace

TEST_F(HostOverlayTest, TheHomeScenesNativeBannersLieAtTheirPlacementsInsideTheScreen) {
    // The home scene of a new game, its opening pages put away.
    play("wait 3.5\ntap 320 300\nwait 1\ntap-node TopScene/1005/1010\nwait 6\nexpect-scene GameScene\n"
         "tap-node GameScene/1002/1016/1009\nwait 8\ntap-node GameScene/1002/1016/1009\nwait 6\n"
         "tap-node GameScene/1002/1016/1009\nwait 6\ntap-node GameScene/1002/1001/1010\nwait 2\n"
         "expect-node GameScene/1002/1001 visible=false\nwait 10");
    follow();
    if (!ht::DesktopHost::interstitial().network.empty()) {
        ASSERT_TRUE(tapButton("Close"));
    }
    // The home scene's placements (x, y as the game passes them): nend native C at (120, 384),
    // scale 0.6, is 600 × 200 scaled, centred 120 right of the middle, bottom edge at 384; the
    // i-mobile native banner at (200, -450) is 300 × 100 around (520, 118) and would end 30
    // points past the right edge, so it is pushed in.
    struct Expected {
        const char* line;
        ht::Rect frame;
    };
    // Offsets count from the middle, (320, 568). Banner C is 360 wide around 320 + 120 = 440, so
    // its left edge is 260. The i-mobile one is centred at 520 and would span 370 to 670; moved
    // left by 30 it starts at 340, and its bottom edge is 568 - 450 - 50 = 68.
    const Expected expected[] = {
        {"banner nend-native 000004", ht::Rect(260, 384, 360, 120)},
        {"banner imobile-native 000012", ht::Rect(340, 68, 300, 100)},
    };
    const std::vector<std::string> lines = overlay().describe();
    std::vector<std::string> banners;
    for (const std::string& line : lines)
        if (line.rfind("banner ", 0) == 0) banners.push_back(line);
    // Banner lines and frames are matched by position below, so a differing count has to stop the
    // test before a frame is looked up.
    ASSERT_EQ(banners.size(), overlay().getBannerFrames().size());
    for (const Expected& e : expected) {
        const auto it = std::find(banners.begin(), banners.end(), e.line);
        ASSERT_NE(it, banners.end()) << e.line << " does not show";
        const ht::Rect& r = overlay().getBannerFrames()[static_cast<size_t>(it - banners.begin())];
        EXPECT_NEAR(r.origin.x, e.frame.origin.x, 0.01) << e.line;
        EXPECT_NEAR(r.origin.y, e.frame.origin.y, 0.01) << e.line;
        EXPECT_NEAR(r.size.width, e.frame.size.width, 0.01) << e.line;
        EXPECT_NEAR(r.size.height, e.frame.size.height, 0.01) << e.line;
    }
    // Checks all the banners on show, not just the two with known frames, against the 640 × 1136
    // screen.
    for (size_t i = 0; i < banners.size(); ++i) {
        const ht::Rect& r = overlay().getBannerFrames()[i];
        EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && r.getMaxX() <= 640 && r.getMaxY() <= 1136)
            << banners[i] << " runs off the screen: " << r.origin.x << ", " << r.origin.y << ", "
            << r.size.width << " x " << r.size.height;
    }
}

TEST_F(HostOverlayTest, WithoutStandInAdNetworksOnlyTheRewardVideoShows) {
    struct Restore {
        ~Restore() { ht::DesktopHost::setAdStandIns(true); }
    } restore;
    ht::DesktopHost::setAdStandIns(false);
    // A launch of its own, so the launch interstitial is asked for with the stand-ins gone.
    play("kill\nlaunch\nwait 3.5\ntap 320 300\nwait 1\nexpect-node TopScene/1005 opacity=255");
    follow();
    EXPECT_TRUE(ht::DesktopHost::interstitial().network.empty()) << "an interstitial shows";
    EXPECT_TRUE(ht::DesktopHost::isBannerVisible("000003")) << "the host keeps what the game asked for";
    for (const std::string& line : overlay().describe())
        EXPECT_NE(line.rfind("banner ", 0), 0u) << line;
    EXPECT_TRUE(overlay().getBannerFrames().empty());
    EXPECT_EQ(allText().find("AD "), std::string::npos) << allText();
    // Where banner B would be, the game gets the touch.
    EXPECT_FALSE(tap(ht::Vec2(320, 280)));

    int result = -100;
    AdfPluginLumox::getInstance()->showMovie("000000000000000000000001",
                                             [&](AdfPluginLumox*, int r) { result = r; });
    follow();
    // The follow() before this picks up the request with no time passing. This one runs past the
    // end, with a tenth of a second to spare against rounding.
    follow(HostOverlay::kVideoSeconds + 0.1f);
    EXPECT_TRUE(shows("video ended"));
    EXPECT_TRUE(tapButton("Close"));
    EXPECT_EQ(result, HostOverlay::kVideoWatched) << "the reward path works";
}
