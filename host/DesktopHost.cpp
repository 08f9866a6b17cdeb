/*
 * Plays the phone's Java side on the desktop, in two directions. Calls from the game reach lambdas
 * that install() puts in the Java-call registry; they record what was asked in the one shared
 * DesktopHostState and mostly answer with an empty JavaValue. Calls towards the game start in
 * deliver() or in a command method, which checks that it can run, tells the answer listener,
 * updates the shared state and then calls the exported native function, if the command has one.
 * The query methods and describe() read that same state. install() has to run before the game
 * makes its first Java call.
 */
#include "host/DesktopHost.h"

#include "engine/base/Clock.h"
#include "engine/jni/CallLog.h"
#include "engine/jni/JniHelper.h"
#include "host/DesktopHostState.h"
#include "host/DesktopJniEnv.h"
#include "host/JavaNatives.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

// Index
//   [SECTION] Java classes: what the host does when the game calls it
//   [SECTION] host commands: calls from the Java side into the game
//   [SECTION] state queries

namespace ht {

namespace {

// JNI class names use slashes instead of dots. These strings have to match what the game passes
// character for character, or its call will not find the lambda registered here.
constexpr const char* kActivity = "org/lumox/cpp/AppActivity";
constexpr const char* kDialog = "org/lumox/cpp/OpenDialog";
constexpr const char* kListener = "org/lumox/cpp/JavaNativeListener";
constexpr const char* kNendNative = "org/lumox/cpp/NendLumoxNativeModule";
constexpr const char* kImobileNative = "org/lumox/cpp/IMobileLumoxNativeModule";
constexpr const char* kZucks = "org/lumox/cpp/ZucksPluginLumox";
constexpr const char* kAdf = "org/lumox/cpp/AdfModuleManager";

// The JNI descriptor of a String parameter; the leading L and the closing semicolon are part of
// it.
constexpr const char* kString = "Ljava/lang/String;";

using Args = std::vector<JavaValue>;

// Kept outside DesktopHostState, so that replacing the state in install() or reset() leaves the
// choice as it was.
bool g_adStandIns = true;

DesktopHostState& state() {
    return DesktopHostState::get();
}

// Builds a JNI method descriptor by joining the parameter descriptors without separators:
// sig({kString, "I", "I"}, "V") gives "(Ljava/lang/String;II)V". The order of the list is also the
// order of the arguments in the lambda, so a[1] there is the first "I".
std::string sig(std::initializer_list<const char*> params, const char* result) {
    std::string s = "(";
    for (const char* p : params)
        s += p;
    return s + ")" + result;
}

// [SECTION] Java classes ---------------------------------------------------------------------

void registerActivity(JavaCallRegistry* r) {
    r->registerStaticMethod(kActivity, "launchUrl", sig({kString}, "V"), [](const Args& a) {
        state().urls.push_back(a[0].asString());
        return JavaValue();
    });
    r->registerStaticMethod(kActivity, "launchTwitter", sig({kString, kString}, "V"), [](const Args& a) {
        // The share waits for the tester: `host social-finished` reports it as sent.
        state().tweetText = a[0].asString();
        // Text and picture are overwritten together, so just the latest share can be queried.
        state().tweetImage = a[1].asString();
        return JavaValue();
    });
    // The density is read when the game asks, not when the method is registered, so a later
    // setDeviceDensity() still takes effect.
    r->registerStaticMethod(kActivity, "getDeviceDensity", "()F",
                            [](const Args&) { return JavaValue(state().density); });
    r->registerStaticMethod(kActivity, "showLocalNotification", sig({kString, "I", "I"}, "V"),
                            [](const Args& a) {
                                // The due time is fixed at scheduling: with the clock at 1000 and
                                // a delay of 60 seconds, due is 1060. The delay is stored as well
                                // because describe() prints both.
                                DesktopHost::Notification n;
                                n.text = a[0].asString();
                                n.delaySec = a[1].asInt();
                                n.id = a[2].asInt();
                                n.scheduledAt = Clock::now();
                                n.due = n.scheduledAt + n.delaySec;
                                // Same id: the earlier notification is replaced.
                                state().notifications[n.id] = n;
                                return JavaValue();
                            });
    r->registerStaticMethod(kActivity, "cancelLocalNotification", "(I)V", [](const Args& a) {
        state().notifications.erase(a[0].asInt());
        return JavaValue();
    });
    r->registerStaticMethod(kActivity, "initAds", "()V", [](const Args&) {
        state().adsInitialised = true;
        return JavaValue();
    });
}

void registerDialogs(JavaCallRegistry* r) {
    // The Java listener only keeps the handle it was made with and gives it back with the answer.
    r->registerConstructor(kListener, "(J)V");
    // The arguments are the message, three button captions and the listener object. The lambda
    // captures the registry pointer because the listener's handle is held there, as the argument
    // its constructor was called with.
    r->registerStaticMethod(
        kDialog, "openReview",
        sig({kString, kString, kString, kString, "Lorg/lumox/cpp/JavaNativeListener;"}, "V"),
        [r](const Args& a) {
            DesktopHost::Dialog d;
            d.kind = DesktopHost::Dialog::Kind::REVIEW;
            d.text = a[0].asString();
            d.buttons = {a[1].asString(), a[2].asString(), a[3].asString()};
            const std::vector<JavaValue>* made = r->constructorArguments(a[4].asObject());
            // The handle is taken only if the registry knows the object and it was made with
            // exactly one argument, as the "(J)V" constructor is; otherwise it is 0.
            d.listenerHandle = made != nullptr && made->size() == 1 ? (*made)[0].asLong() : 0;
            // There is a single dialog slot, so opening a dialog replaces whichever one was open,
            // along with its listener handle.
            state().dialog = d;
            return JavaValue();
        });
    // A tutorial dialog has no captions and keeps handle 0; reviewAnswer() turns it away by its
    // kind, so it can only be closed.
    r->registerStaticMethod(kDialog, "open", sig({kString}, "V"), [](const Args& a) {
        DesktopHost::Dialog d;
        d.kind = DesktopHost::Dialog::Kind::TUTORIAL;
        d.text = a[0].asString();
        state().dialog = d;
        return JavaValue();
    });
}

void registerAdBridges(JavaCallRegistry* r) {
    r->registerStaticMethod(kNendNative, "initPara", "(FF)V", [](const Args& a) {
        state().nendNativeScaleX = a[0].asFloat();
        state().nendNativeScaleY = a[1].asFloat();
        return JavaValue();
    });
    r->registerStaticMethod(kNendNative, "createBanner", sig({kString, kString, "I", "I", "I", "F"}, "V"),
                            [](const Args& a) {
                                // Native banners start hidden here; the game shows them where it wants them.
                                DesktopHost::Banner& b = state().banner("nend-native", a[0].asString());
                                // The spot id is a[0] and a[1] is not used. Position arrives as
                                // whole numbers here, unlike the i-mobile call below, and is
                                // widened to the float fields both networks share.
                                b.style = a[2].asInt();
                                b.x = static_cast<float>(a[3].asInt());
                                b.y = static_cast<float>(a[4].asInt());
                                b.scale = a[5].asFloat();
                                return JavaValue();
                            });
    // The flag says hidden while the state stores visible, hence the negation. A spot that has no
    // banner is ignored.
    r->registerStaticMethod(kNendNative, "bannerHidden", sig({kString, "Z"}, "V"), [](const Args& a) {
        if (DesktopHost::Banner* b = state().findBanner("nend-native", a[0].asString()))
            b->visible = !a[1].asBool();
        return JavaValue();
    });
    r->registerStaticMethod(kImobileNative, "initPara", "(FF)V", [](const Args& a) {
        state().imobileNativeScaleX = a[0].asFloat();
        state().imobileNativeScaleY = a[1].asFloat();
        return JavaValue();
    });
    r->registerStaticMethod(kImobileNative, "createBanner", sig({kString, kString, kString, "F", "F"}, "V"),
                            [](const Args& a) {
                                // Here the spot id is the third argument; the first two are not
                                // kept.
                                DesktopHost::Banner& b = state().banner("imobile-native", a[2].asString());
                                b.x = a[3].asFloat();
                                b.y = a[4].asFloat();
                                return JavaValue();
                            });
    // This call carries no spot id, so it shows or hides all banners of the network at once.
    r->registerStaticMethod(kImobileNative, "bannerHidden", "(Z)V", [](const Args& a) {
        for (auto& b : state().banners)
            if (b.network == "imobile-native") b.visible = !a[0].asBool();
        return JavaValue();
    });
    // Only remembers the frame id. showInter takes no arguments and uses the id stored here, so
    // initInter has to come first.
    r->registerStaticMethod(kZucks, "initInter", sig({kString}, "V"), [](const Args& a) {
        state().zucksFrame = a[0].asString();
        return JavaValue();
    });
    r->registerStaticMethod(kZucks, "showInter", "()V", [](const Args&) {
        state().showInterstitial("zucks", state().zucksFrame);
        return JavaValue();
    });
    // Records the request without starting playback; movieStart() is what marks the video as
    // playing and tells the game.
    r->registerStaticMethod(kAdf, "showMovie", sig({kString}, "V"), [](const Args& a) {
        state().movieRequested = a[0].asString();
        return JavaValue();
    });
}

// [SECTION] host commands ----------------------------------------------------------------------

DesktopHost::AnswerListener& answerListener() {
    static DesktopHost::AnswerListener listener;
    return listener;
}

// Called after a command's checks and before its state change and native call. The listener
// therefore hears a command ahead of anything the game does in response, and never hears one that
// was refused.
void answered(const char* event, std::vector<std::string> args = {}) {
    if (answerListener()) answerListener()(event, args);
}

std::string missing(const char* name) {
    return std::string("the native side does not export ") + name + " (is the game linked?)";
}

// Accepts a decimal number only if the whole text is used up: "12" gives 12, while "", "12x" and
// "abc" fail. On failure `out` is left untouched.
bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The int range is checked separately because long is 64 bits wide on some platforms:
    // 3000000000 passes strtol there but does not fit an int.
    if (errno != 0 || end == nullptr || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// These words appear in describe() and in the error text of reviewAnswer(), so changing one
// changes what testers and scripts read.
std::string dialogKind(DesktopHost::Dialog::Kind k) {
    switch (k) {
    case DesktopHost::Dialog::Kind::REVIEW:
        return "review";
    case DesktopHost::Dialog::Kind::TUTORIAL:
        return "tutorial";
    default:
        return "none";
    }
}

} // namespace

void DesktopHost::install() {
    JavaCallRegistry* r = JniHelper::getRegistry();
    // The density is set up before launch, so it is carried over the reset; everything else in the
    // state starts afresh.
    const float density = DesktopHostState::get().density;
    DesktopHostState::reset();
    DesktopHostState::get().density = density;
    registerActivity(r);
    registerDialogs(r);
    registerAdBridges(r);
    DesktopHostState::get().installed = true;
}

void DesktopHost::reset() {
    DesktopHostState::reset();
}

bool DesktopHost::isInstalled() {
    return DesktopHostState::get().installed;
}

void DesktopHost::setDeviceDensity(float density) {
    DesktopHostState::get().density = density;
}

void DesktopHost::setAdStandIns(bool shown) {
    g_adStandIns = shown;
}

bool DesktopHost::adStandIns() {
    return g_adStandIns;
}

// The entry point is tested before anything else, so a build without the game linked gets an error
// text instead of a call through null. The other commands that call into the game do the same.
std::string DesktopHost::socialFinished() {
    if (!Java_org_lumox_cpp_AppActivity_nativeSocialFinished) return missing("nativeSocialFinished");
    answered("social-finished");
    DesktopJniEnv env;
    Java_org_lumox_cpp_AppActivity_nativeSocialFinished(env.env(), env.classRef());
    return "";
}

std::string DesktopHost::reviewAnswer(int answer) {
    Dialog& d = state().dialog;
    if (d.kind != Dialog::Kind::REVIEW)
        return "no review dialog is open (the open dialog: " + dialogKind(d.kind) + ")";
    if (!Java_org_lumox_cpp_JavaNativeListener_onNativeResult) return missing("onNativeResult");
    // `d` refers to the live state, so the handle must be copied before the dialog is cleared,
    // which sets it back to 0.
    const int64_t handle = d.listenerHandle;
    answered("review-answer", {std::to_string(answer)});
    // The dialog is dismissed, then its listener reports the answer.
    d = Dialog();
    // The dialog is already gone when the game is called. If the game opens another dialog while
    // handling the answer, that new one stays; clearing afterwards would wipe it.
    DesktopJniEnv env;
    // onNativeResult is an instance method in Java, so it receives an object reference; the static
    // natives elsewhere receive a class reference. The handle goes back unchanged, which is how
    // the game recognises its own listener.
    Java_org_lumox_cpp_JavaNativeListener_onNativeResult(
        env.env(), env.objectRef(), static_cast<jlong>(handle), static_cast<jint>(answer));
    return "";
}

std::string DesktopHost::homeKey() {
    if (!Java_org_lumox_cpp_AppActivity_nativeHomeKey) return missing("nativeHomeKey");
    answered("home-key");
    DesktopJniEnv env;
    Java_org_lumox_cpp_AppActivity_nativeHomeKey(env.env(), env.classRef());
    return "";
}

std::string DesktopHost::appFinished() {
    if (!Java_org_lumox_cpp_AppActivity_nativeAppFinished) return missing("nativeAppFinished");
    answered("app-finished");
    DesktopJniEnv env;
    Java_org_lumox_cpp_AppActivity_nativeAppFinished(env.env(), env.classRef());
    return "";
}

std::string DesktopHost::movieStart(const std::string& appId) {
    if (!Java_org_lumox_cpp_AdfModuleManager_resultStartMovie) return missing("resultStartMovie");
    answered("movie-start", {appId});
    // Set before the native call, so game code that asks during resultStartMovie already sees the
    // video playing. movieEnd() clears the flag in the same position.
    state().moviePlaying = true;
    DesktopJniEnv env;
    Java_org_lumox_cpp_AdfModuleManager_resultStartMovie(env.env(), env.classRef(), env.newString(appId));
    return "";
}

std::string DesktopHost::movieEnd(const std::string& appId, int result) {
    if (!Java_org_lumox_cpp_AdfModuleManager_resultEndMovie) return missing("resultEndMovie");
    answered("movie-end", {appId, std::to_string(result)});
    state().moviePlaying = false;
    DesktopJniEnv env;
    Java_org_lumox_cpp_AdfModuleManager_resultEndMovie(env.env(), env.classRef(), env.newString(appId),
                                                       static_cast<jint>(result));
    return "";
}

std::string DesktopHost::interFinished() {
    if (!Java_org_lumox_cpp_ZucksPluginLumox_finishInter) return missing("finishInter");
    answered("inter-finished");
    // Only an interstitial of this network is taken off the screen; one from another network stays
    // up, while the game is told in either case.
    if (state().interstitial.network == "zucks") state().interstitial = Interstitial();
    DesktopJniEnv env;
    Java_org_lumox_cpp_ZucksPluginLumox_finishInter(env.env(), env.classRef());
    return "";
}

// Unlike reviewAnswer(), this makes no call into the game: the listener handle is dropped with the
// dialog and no answer is reported.
std::string DesktopHost::closeDialog() {
    if (state().dialog.kind == Dialog::Kind::NONE) return "no dialog is open";
    answered("dialog-close");
    state().dialog = Dialog();
    return "";
}

// An empty network name means that nothing is shown. This only clears the screen; interFinished()
// is the command that also notifies the game.
std::string DesktopHost::closeInterstitial() {
    if (state().interstitial.network.empty()) return "no interstitial is shown";
    answered("inter-close");
    state().interstitial = Interstitial();
    return "";
}

void DesktopHost::setAnswerListener(AnswerListener listener) {
    answerListener() = std::move(listener);
}

const char* DesktopHost::usage() {
    return "social-finished, review-answer N, home-key, app-finished, movie-start ID, movie-end ID RESULT, "
           "inter-finished, dialog-close, inter-close";
}

// Works in three steps: find the name in the table, check the argument count, then parse and
// dispatch. Any failure returns a text and delivers nothing.
std::string DesktopHost::deliver(const std::string& event, const std::vector<std::string>& args) {
    struct Command {
        const char* name;
        size_t argCount;
        const char* usage;
    };
    // A new command needs a row here, a branch in the dispatch below and an entry in usage().
    static const Command kCommands[] = {
        {"social-finished", 0, "social-finished"},
        {"review-answer", 1, "review-answer N"},
        {"home-key", 0, "home-key"},
        {"app-finished", 0, "app-finished"},
        {"movie-start", 1, "movie-start ID"},
        {"movie-end", 2, "movie-end ID RESULT"},
        {"inter-finished", 0, "inter-finished"},
        {"dialog-close", 0, "dialog-close"},
        {"inter-close", 0, "inter-close"},
    };
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (event == c.name) command = &c;
    if (command == nullptr) return "unknown host event \"" + event + "\" (one of: " + usage() + ")";
    // This check is what makes the args[0] and args[1] accesses below valid, so the counts in the
    // table must cover the highest index used.
    if (args.size() != command->argCount)
        return event + ": " + (args.size() < command->argCount ? "missing" : "too many") +
               " arguments (usage: " + command->usage + ")";
    int number = 0;
    if (event == "social-finished") return socialFinished();
    if (event == "review-answer") {
        if (!parseInt(args[0], number))
            return "review-answer: bad number \"" + args[0] + "\" (a whole number)";
        return reviewAnswer(number);
    }
    if (event == "home-key") return homeKey();
    if (event == "app-finished") return appFinished();
    if (event == "movie-start") return movieStart(args[0]);
    if (event == "movie-end") {
        if (!parseInt(args[1], number))
            return "movie-end: bad number \"" + args[1] + "\" (a whole result code)";
        return movieEnd(args[0], number);
    }
    if (event == "inter-finished") return interFinished();
    if (event == "dialog-close") return closeDialog();
    // Reached only by "inter-close", since unknown names were refused above. A table row without
    // its own branch before this line would end up here too.
    return closeInterstitial();
}

// [SECTION] state queries ------------------------------------------------------------------------

std::vector<DesktopHost::Banner> DesktopHost::banners() {
    return state().banners;
}

// Searches by spot id alone, whatever the network, and returns the first match in creation order.
// The pointer leads into the live list, not to a copy.
const DesktopHost::Banner* DesktopHost::banner(const std::string& spot) {
    for (const auto& b : state().banners)
        if (b.spot == spot) return &b;
    return nullptr;
}

bool DesktopHost::isBannerVisible(const std::string& spot) {
    const Banner* b = banner(spot);
    return b != nullptr && b->visible;
}

std::vector<DesktopHost::Notification> DesktopHost::notifications() {
    std::vector<Notification> out;
    for (const auto& [id, n] : state().notifications)
        out.push_back(n);
    return out;
}

const DesktopHost::Notification* DesktopHost::notification(int id) {
    auto it = state().notifications.find(id);
    return it == state().notifications.end() ? nullptr : &it->second;
}

DesktopHost::Dialog DesktopHost::dialog() {
    return state().dialog;
}

DesktopHost::Interstitial DesktopHost::interstitial() {
    return state().interstitial;
}

// Returns the live list, so a held reference also shows later additions; copy it to compare before
// and after. openedUrls() works the same way, whereas banners() and notifications() return copies.
const std::vector<std::string>& DesktopHost::interstitialsShown() {
    return state().interstitialsShown;
}

const std::vector<std::string>& DesktopHost::openedUrls() {
    return state().urls;
}

std::string DesktopHost::lastTweetText() {
    return state().tweetText;
}

std::string DesktopHost::lastTweetImage() {
    return state().tweetImage;
}

std::string DesktopHost::movieRequested() {
    return state().movieRequested;
}

bool DesktopHost::isMoviePlaying() {
    return state().moviePlaying;
}

bool DesktopHost::adsInitialised() {
    return state().adsInitialised;
}

bool DesktopHost::adsPaused() {
    return state().adsPaused;
}

// Builds the lines in a fixed order: banners, notifications, then one line each for dialog,
// interstitial, movie and ads. Those last four are present even when idle, as in "dialog none", so
// output can be compared line by line.
std::vector<std::string> DesktopHost::describe() {
    std::vector<std::string> out;
    const DesktopHostState& s = state();
    std::vector<std::string> lines;
    for (const Banner& b : s.banners) {
        std::string line = "banner " + b.network + " " + b.spot + (b.visible ? " visible" : " hidden");
        // Only the fields a network really fills are printed. A network not named here gets the
        // short form, such as "banner nend 000001 visible".
        if (b.network == "nend-native")
            line += " style=" + std::to_string(b.style) + " x=" + DesktopHostState::number(b.x) +
                    " y=" + DesktopHostState::number(b.y) + " scale=" + DesktopHostState::number(b.scale);
        else if (b.network == "imobile-native")
            line += " x=" + DesktopHostState::number(b.x) + " y=" + DesktopHostState::number(b.y);
        else if (b.network == "imobile-inline")
            line += " view=" + std::to_string(b.viewId) + " y=" + DesktopHostState::number(b.y);
        lines.push_back(line);
    }
    // Banners are stored in creation order; sorting makes the output independent of it. It is done
    // before the other kinds are added, so they keep their places after the banners.
    std::sort(lines.begin(), lines.end());
    out.insert(out.end(), lines.begin(), lines.end());
    for (const auto& [id, n] : s.notifications)
        out.push_back("notification " + std::to_string(id) + " due=" + std::to_string(n.due) +
                      " delay=" + std::to_string(n.delaySec) + " " + CallLog::quote(n.text));
    std::string dialogLine = "dialog " + dialogKind(s.dialog.kind);
    if (s.dialog.kind != Dialog::Kind::NONE) dialogLine += " " + CallLog::quote(s.dialog.text);
    for (const std::string& caption : s.dialog.buttons)
        dialogLine += " " + CallLog::quote(caption);
    out.push_back(dialogLine);
    out.push_back(s.interstitial.network.empty()
                      ? "interstitial none"
                      : "interstitial " + s.interstitial.network + " " + s.interstitial.spot);
    out.push_back("movie " +
                  (s.movieRequested.empty() ? std::string("none") : CallLog::quote(s.movieRequested)) +
                  (s.moviePlaying ? " playing" : ""));
    out.push_back(std::string("ads ") + (s.adsInitialised ? "initialised" : "not-initialised") +
                  (s.adsPaused ? " paused" : ""));
    return out;
}

} // namespace ht
