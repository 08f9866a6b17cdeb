#pragma once
// The desktop stand-in for the phone's Java side: the activity, the dialogs, the Java listener and
// the ad bridges' Java classes, registered with the engine's Java-call facility, plus the state
// they keep (banners, notifications, the open dialog, interstitials, the video) so that a tester
// or the window build can see what the phone would show.
//
// Calls from the "Java side" into the game (the host commands) go through the very entry points
// the phone's Java side uses: the exported Java_org_lumox_cpp_… functions.
//
//   ht::DesktopHost::install();          // before each launch (the registry is emptied on kill)
//   ... launch, run frames ...
//   ht::DesktopHost::reviewAnswer(2);    // the player pressed a button of the review dialog
//   ht::DesktopHost::reset();            // on kill: a fresh process has a fresh host

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ht {

class DesktopHost {
  public:
    // --- lifecycle ----------------------------------------------------------------------------
    /// Registers every Java static method and constructor of the host with JniHelper's registry
    /// and starts with an empty state. Safe to call again (registers afresh).
    static void install();
    /// Forgets the whole state (banners, notifications, dialog, …) and unregisters nothing: the
    /// engine empties the registry itself on a fresh process. Also run by ProcessReset.
    static void reset();
    /// True after install() until reset().
    static bool isInstalled();
    /// The density getDeviceDensity() answers (1.0 by default).
    static void setDeviceDensity(float density);
    /// Whether the stand-in ad networks show their ads (true, as the desktop does). Without
    /// them (the browser build, which has no ad network) the kits and bridges still take every
    /// call and keep their banners' state, but no banner is drawn and no interstitial shows; the
    /// reward video still plays, so its reward is reachable. Kept across reset().
    static void setAdStandIns(bool shown);
    static bool adStandIns();

    // --- host commands: calls from the Java side into the game ----------------------------------
    // Each returns "" when delivered, or what is wrong (shown by the driver, nothing delivered).

    /// The share was sent (AppActivity.nativeSocialFinished).
    static std::string socialFinished();
    /// A button of the open review dialog was pressed: the dialog closes and its Java listener
    /// hands `answer` back with its handle (JavaNativeListener.onNativeResult). An error when no
    /// review dialog is open.
    static std::string reviewAnswer(int answer);
    /// The home key was pressed (AppActivity.nativeHomeKey).
    static std::string homeKey();
    /// The activity is finishing (AppActivity.nativeAppFinished).
    static std::string appFinished();
    /// The reward video started playing (AdfModuleManager.resultStartMovie).
    static std::string movieStart(const std::string& appId);
    /// The reward video ended with a result code (AdfModuleManager.resultEndMovie).
    static std::string movieEnd(const std::string& appId, int result);
    /// The Java-side network's interstitial was closed (ZucksPluginLumox.finishInter).
    static std::string interFinished();
    /// Closes the dialog on screen without answering (the tutorial's close button; a review
    /// dialog dismissed by the back key). An error when none is open.
    static std::string closeDialog();
    /// Closes the interstitial on screen (its close button); an error when none is shown.
    static std::string closeInterstitial();

    /// One host command by name, as the driver's `host EVENT ARGS…` gives it: "social-finished",
    /// "review-answer N", "home-key", "app-finished", "movie-start ID", "movie-end ID RESULT",
    /// "inter-finished", "dialog-close", "inter-close". "" or what is wrong.
    static std::string deliver(const std::string& event, const std::vector<std::string>& args);
    /// The commands with their arguments, for messages.
    static const char* usage();
    /// Hears every host command delivered (after its checks, before the game hears it), by its
    /// deliver() name and arguments; a recorded session keeps them. Null: nothing listens.
    using AnswerListener = std::function<void(const std::string& event, const std::vector<std::string>& args)>;
    static void setAnswerListener(AnswerListener listener);

    // --- state --------------------------------------------------------------------------------
    /// A banner placement of a kit or of a Java-side native-banner bridge.
    struct Banner {
        std::string network; ///< "nend", "nend-native", "imobile-inline", "imobile-native"
        std::string spot;    ///< spot id
        bool visible = false;
        float x = 0; ///< design points as the game passed them (0 for the bottom banner)
        float y = 0;
        float scale = 1; ///< nend native banners
        int style = 0;   ///< nend native style
        int viewId = 0;  ///< i-mobile inline banner: the view id show() returned
    };
    /// A scheduled local notification.
    struct Notification {
        int id = 0;
        std::string text;
        int delaySec = 0;
        int64_t scheduledAt = 0; ///< epoch seconds
        int64_t due = 0;         ///< epoch seconds: scheduledAt + delaySec
    };
    /// The dialog on screen.
    struct Dialog {
        enum class Kind { NONE, REVIEW, TUTORIAL };
        Kind kind = Kind::NONE;
        std::string text;                 ///< the message
        std::vector<std::string> buttons; ///< review: the three captions; they answer 2, 1 and 0
        int64_t listenerHandle = 0;       ///< review: the handle its Java listener was made with
    };
    /// The interstitial on screen.
    struct Interstitial {
        std::string network; ///< "" when none; "nend", "imobile", "zucks"
        std::string spot;    ///< spot or frame id
    };

    /// Every banner, in the order they were created.
    static std::vector<Banner> banners();
    /// The banner of a spot id, or null; valid until the host next creates a banner or resets.
    static const Banner* banner(const std::string& spot);
    /// True when the banner of that spot exists and is shown.
    static bool isBannerVisible(const std::string& spot);
    /// Scheduled notifications, by id.
    static std::vector<Notification> notifications();
    /// The notification of an id, or null when none is scheduled.
    static const Notification* notification(int id);
    static Dialog dialog();
    static Interstitial interstitial();
    /// Interstitials shown so far, "network spot" each, oldest first.
    static const std::vector<std::string>& interstitialsShown();
    /// URLs opened, oldest first.
    static const std::vector<std::string>& openedUrls();
    /// The last share handed to the host: text and picture path ("" when none).
    static std::string lastTweetText();
    static std::string lastTweetImage();
    /// The video app id of the last showMovie request ("" when none); whether a video plays.
    static std::string movieRequested();
    static bool isMoviePlaying();
    /// True once the host's initAds() ran.
    static bool adsInitialised();
    /// Whether the ad kits are paused (background).
    static bool adsPaused();
    /// The state as text lines ("banner 000001 nend visible", "notification 5000 due 1767229200
    /// \"…\"", "dialog review …"), sorted within each kind; for the driver and tests.
    static std::vector<std::string> describe();
};

} // namespace ht
