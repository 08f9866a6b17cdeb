// [SECTION] following the host   calls seen, the video's clock, links
// [SECTION] building             one node tree for everything that shows
// [SECTION] touches              buttons of the topmost panel

#include "HostOverlay.h"

#include "engine/base/Clock.h"
#include "engine/render/Renderer.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "host/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace ht::window {

namespace {

// The layout works in a space of 640 by 1136 points with y growing upwards, so a distance from the
// top is written as kHeight minus that distance.
constexpr float kWidth = 640;
constexpr float kHeight = 1136;
constexpr const char* kFont = "fonts/arial.ttf";

const Color3B kPanel(250, 247, 238);
const Color3B kInk(40, 36, 32);
const Color3B kBlueButton(58, 120, 200);
const Color3B kGreyButton(120, 120, 128);
const Color3B kGreenButton(60, 160, 90);

bool startsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix simply compares unequal, so no length check is needed first.
    return text.compare(0, prefix.size(), prefix) == 0;
}

/// A call that reached the host (not one skipped as missing or invalid).
bool delivered(const std::string& line, const std::string& prefix) {
    return startsWith(line, prefix) && line.find(" [missing]") == std::string::npos &&
           line.find(" [invalid]") == std::string::npos;
}

// The rectangle's origin is the lower left corner. Boxes added later cover earlier ones, which the
// panels and their edges rely on.
LayerColor* box(Node* parent, const Rect& r, const Color3B& color, uint8_t opacity = 255) {
    LayerColor* layer = LayerColor::create(Color4B(color, 255), r.size.width, r.size.height);
    layer->setOpacity(opacity);
    layer->setPosition(r.origin);
    parent->addChild(layer);
    return layer;
}

/// A framed panel: a dark edge and a light inside.
void panel(Node* parent, const Rect& r) {
    // The edge is a box 4 points larger on every side; it has to be added first so that the light
    // box leaves only its rim showing.
    box(parent, Rect(r.origin.x - 4, r.origin.y - 4, r.size.width + 8, r.size.height + 8),
        Color3B(70, 60, 50));
    box(parent, r, kPanel);
}

/// A text with its top-left corner at `topLeft`, wrapped at `width` (0: one line per "\n").
Label* text(Node* parent, const std::string& s, float size, const Vec2& topLeft, float width = 0,
            const Color3B& color = kInk, TextHAlignment align = TextHAlignment::LEFT) {
    Label* label = Label::createWithSystemFont(s, kFont, size, Size(width, 0), align);
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(topLeft);
    label->setColor(color);
    parent->addChild(label);
    return label;
}

// The limit counts bytes without the ellipsis, so a shortened text can be a little longer than
// maxBytes. With a limit of 36 and a three-byte character at bytes 35 to 37, byte 36 is a
// continuation byte (10xxxxxx), so the cut moves back to 35 and the whole character goes.
std::string shorten(const std::string& s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut; // whole UTF-8 characters
    return s.substr(0, cut) + "…";
}

// Gives month, day and time in the machine's own time zone, such as "07-09 18:30:05". localtime_r
// fills the caller's struct instead of the C library's shared one.
std::string clockTime(int64_t epoch) {
    const std::time_t t = static_cast<std::time_t>(epoch);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%m-%d %H:%M:%S", &local);
    return buffer;
}

// Shows the two largest units and drops the rest: 59 gives "in 59s", 60 gives "in 1m 00s" and 3725
// gives "in 1h 02m". Zero or a time already past gives "due".
std::string duration(int64_t seconds) {
    if (seconds <= 0) return "due";
    char buffer[32];
    if (seconds < 60)
        std::snprintf(buffer, sizeof buffer, "in %llds", static_cast<long long>(seconds));
    else if (seconds < 3600)
        std::snprintf(buffer, sizeof buffer, "in %lldm %02llds", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    else
        std::snprintf(buffer, sizeof buffer, "in %lldh %02lldm", static_cast<long long>(seconds / 3600),
                      static_cast<long long>((seconds % 3600) / 60));
    return buffer;
}

} // namespace

HostOverlay::HostOverlay() {
    _root = Node::create();
    // This reference is the overlay's own, given back in the destructor. It keeps the root alive
    // across rebuilds, which replace only its children.
    _root->retain();
    _printer = [](const std::string& line) {
        std::printf("honeytale: %s\n", line.c_str());
        std::fflush(stdout);
    };
    // The function captures this object, so it must not be called after the overlay is gone or
    // from a copy of it. Its messages go through print() and so to whatever printer is set at that
    // moment.
    _opener = [this](const std::string& url) {
        if (!isOpenableLink(url)) {
            print("not opening " + url + ": only http and https links go to the desktop");
            return;
        }
        // SDL hands the URL to the desktop's opener as one argument; no shell sees it.
        if (SDL_OpenURL(url.c_str()) != 0) print("cannot open " + url + ": " + SDL_GetError());
    };
    // Links opened before the overlay existed count as seen and get no panel.
    _urlsSeen = DesktopHost::openedUrls().size();
}

HostOverlay::~HostOverlay() {
    if (_root) _root->release();
}

// The scheme must be in lower case. The bytes are read as unsigned char because a signed one would
// make UTF-8 bytes negative, and the test for control characters would then refuse them.
bool HostOverlay::isOpenableLink(const std::string& url) {
    if (!startsWith(url, "http://") && !startsWith(url, "https://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false; // no spaces or control characters
    return true;
}

void HostOverlay::print(const std::string& line) const {
    if (_printer) _printer(line);
}

// [SECTION] following the host --------------------------------------------------------------

void HostOverlay::update(float dt, const std::vector<std::string>& calls) {
    // A line is only the trigger; the details are read from the host's latest values. Two shares
    // in one batch therefore leave one panel with the newer text and picture.
    for (const std::string& line : calls) {
        if (delivered(line, "java org/lumox/cpp/AppActivity launchTwitter ")) {
            _share.open = true;
            _share.text = DesktopHost::lastTweetText();
            _share.image = DesktopHost::lastTweetImage();
            print("share asked for: \"" + _share.text + "\" with " + _share.image);
        } else if (delivered(line, "java org/lumox/cpp/AdfModuleManager showMovie ")) {
            // A request that comes while a video is active is ignored, so the running one keeps
            // its clock and id.
            if (!_video.active) {
                _video = Video();
                _video.active = true;
                _video.appId = DesktopHost::movieRequested();
            }
        }
    }

    const std::vector<std::string>& urls = DesktopHost::openedUrls();
    // _urlsSeen is the index of the first link not yet queued. If 3 were seen and the list now
    // holds 1, counting restarts at 0 and that one is queued as new.
    if (urls.size() < _urlsSeen) _urlsSeen = 0; // the host started afresh
    for (; _urlsSeen < urls.size(); ++_urlsSeen) {
        print("link opened by the game: " + urls[_urlsSeen]);
        _links.push_back(urls[_urlsSeen]);
    }

    // The update that starts the video adds no time; the clock runs from the next one.
    if (_video.active) {
        if (!_video.started) {
            // As the phone's video network does: report the start through the game's entry point.
            _video.started = true;
            // The started flag is set already and stays set on an error, so a failed start is
            // reported once, not on every update, and the panel still runs on to its Close button.
            const std::string error = DesktopHost::movieStart(_video.appId);
            print(error.empty() ? "reward video " + _video.appId + " playing" : "reward video: " + error);
        } else {
            // A negative step must not turn the video's clock back.
            _video.elapsed += std::max(0.0f, dt);
        }
    }

    // The node tree is built anew only when something it shows has changed, not on every update.
    if (signature() != _builtSignature) rebuild();
}

// The order must be the reverse of the building order in rebuild(), where the last panel lies on
// top. Otherwise a covered panel would get the working buttons.
std::string HostOverlay::topPanel() const {
    if (_video.active) return "video";
    if (!DesktopHost::interstitial().network.empty()) return "interstitial";
    if (DesktopHost::dialog().kind != DesktopHost::Dialog::Kind::NONE) return "dialog";
    if (_share.open) return "share";
    if (!_links.empty()) return "link";
    return "";
}

// Whatever the panels show has to be in this text, or a change would stay unseen until something
// else changed. The clock is in it for the notifications' countdowns, and the video's time is cut
// to whole seconds so that playing does not force a rebuild on every update.
std::string HostOverlay::signature() const {
    std::string s;
    for (const std::string& line : DesktopHost::describe())
        s += line + "\n";
    s += "now " + std::to_string(Clock::now()) + "\n";
    s += "video " + std::to_string(_video.active) + " " + std::to_string(static_cast<int>(_video.elapsed)) +
         "\n";
    s += "share " + std::to_string(_share.open) + " " + _share.text + " " + _share.image + "\n";
    for (const std::string& url : _links)
        s += "link " + url + "\n";
    return s;
}

// [SECTION] building ------------------------------------------------------------------------

void HostOverlay::rebuild() {
    // Stored here too because run() rebuilds without comparing; the next update() then finds
    // nothing new to build.
    _builtSignature = signature();
    _root->removeAllChildren();
    // Buttons and banner rectangles mirror the nodes, so they are cleared along with them.
    // _touchId is kept: the finger still belongs to the overlay until it is lifted.
    _buttons.clear();
    _bannerRects.clear();
    // A press under way is dropped: its button may be gone.
    _pressedButton = -1;
    const std::string top = topPanel();
    // An open panel makes the overlay take touches anywhere on the screen. Banners and
    // notifications alone do not.
    _modal = !top.empty();

    // Built from back to front, since later children cover earlier ones.
    buildBanners();
    buildNotifications();
    if (!_links.empty()) buildLink();
    if (_share.open) buildShare();
    if (DesktopHost::dialog().kind != DesktopHost::Dialog::Kind::NONE) buildDialog();
    if (!DesktopHost::interstitial().network.empty()) buildInterstitial();
    if (_video.active) buildVideo();
}

// An inactive button is drawn grey but not registered, so neither a finger nor press() can reach
// it. The caption is also the key press() looks for, so changing it changes what callers must ask
// for.
void HostOverlay::addButton(const Rect& rect, const std::string& caption, std::function<void()> action,
                            const Color3B& color, bool active) {
    box(_root, rect, active ? color : kGreyButton);
    Label* label = Label::createWithSystemFont(caption, kFont, 26, Size(rect.size.width - 16, 0),
                                               TextHAlignment::CENTER);
    label->setPosition(Vec2(rect.getMidX(), rect.getMidY()));
    _root->addChild(label);
    if (active) _buttons.push_back({caption, rect, std::move(action)});
}

void HostOverlay::buildBanners() {
    // Where the desktop's stand-in for each network puts its banner (design points): the bottom
    // banner along the bottom edge; the inline banner below `y` view pixels from the top; native
    // banners as the game places them, nend ones by their bottom edge and horizontal offset
    // from the centre, i-mobile ones by their centre's offset from the screen's centre.
    // Without stand-in ad networks (the browser build) nothing is drawn and no touch is taken.
    if (!DesktopHost::adStandIns()) return;
    for (const DesktopHost::Banner& b : DesktopHost::banners()) {
        if (!b.visible) continue;
        Rect r;
        if (b.network == "nend") {
            r = Rect(0, 0, kWidth, 100);
        } else if (b.network == "imobile-inline") {
            // y is measured from the top of the screen to the banner's upper edge: a y of 200 puts
            // the lower edge at 1136 - 200 - 100 = 836.
            r = Rect(0, kHeight - b.y - 100, kWidth, 100);
        } else if (b.network == "nend-native") {
            // A scale of zero or less is taken as 1, so the banner keeps a visible size.
            const float scale = b.scale > 0 ? b.scale : 1;
            const float w = 600 * scale, h = 200 * scale;
            // With x 10 and scale 0.5 the banner is 300 by 100 and its left edge is at 320 + 10 -
            // 150 = 180.
            r = Rect(kWidth / 2 + b.x - w / 2, b.y, w, h);
        } else {
            r = Rect(kWidth / 2 + b.x - 150, kHeight / 2 + b.y - 50, 300, 100);
        }
        // A kit lays its view out inside the screen: a placement near an edge is pushed back in
        // (the i-mobile native banner's (200, -450) would end 30 points past the right edge).
        r.origin.x = std::clamp(r.origin.x, 0.0f, std::max(0.0f, kWidth - r.size.width));
        // std::clamp needs an upper bound not below the lower one. A banner larger than the screen
        // would make it negative, so it is held at 0 and such a banner starts at the left or
        // bottom edge.
        r.origin.y = std::clamp(r.origin.y, 0.0f, std::max(0.0f, kHeight - r.size.height));
        box(_root, Rect(r.origin.x - 2, r.origin.y - 2, r.size.width + 4, r.size.height + 4),
            Color3B(90, 80, 20), 230);
        box(_root, r, Color3B(255, 236, 130), 230);
        Label* label = Label::createWithSystemFont("AD  " + b.network + "  " + b.spot, kFont, 20,
                                                   Size(r.size.width - 8, 0), TextHAlignment::CENTER);
        label->setPosition(Vec2(r.getMidX(), r.getMidY()));
        label->setColor(Color3B(90, 70, 10));
        _root->addChild(label);
        // Stored after the clamping, so touches are taken where the banner is really drawn; the
        // 2-point edge around it is left out.
        _bannerRects.push_back(r);
    }
}

void HostOverlay::buildNotifications() {
    std::vector<DesktopHost::Notification> list = DesktopHost::notifications();
    if (list.empty()) return;
    // The id breaks ties between equal due times, so such entries do not swap places from one
    // rebuild to the next.
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });
    const int64_t now = Clock::now();
    std::string lines = "notifications (" + std::to_string(list.size()) + ")";
    for (const DesktopHost::Notification& n : list)
        lines += "\n" + std::to_string(n.id) + "  " + clockTime(n.due) + "  " + duration(n.due - now) + "  " +
                 shorten(n.text, 36);
    const float lineHeight = 20;
    // One line more than the entries for the heading, and 12 points of margin: 3 notifications
    // give 20 * 4 + 12 = 92.
    const float h = lineHeight * static_cast<float>(list.size() + 1) + 12;
    box(_root, Rect(0, kHeight - h, kWidth, h), Color3B(0, 0, 0), 170);
    text(_root, lines, 16, Vec2(8, kHeight - 6), 0, Color3B(255, 255, 255));
}

// There must be a link in the queue, which rebuild() checks, since front() of an empty vector is
// undefined.
void HostOverlay::buildLink() {
    const bool active = topPanel() == "link";
    // A copy, because the button's action still needs the address when the queue has changed.
    const std::string url = _links.front();
    const Rect r(40, 700, 560, 260);
    panel(_root, r);
    text(_root, "The game opens a link", 28, Vec2(r.origin.x + 24, r.getMaxY() - 20), r.size.width - 48);
    text(_root, shorten(url, 300), 20, Vec2(r.origin.x + 24, r.getMaxY() - 70), r.size.width - 48,
         Color3B(30, 80, 160));
    // Takes only the first link off the queue; the rebuild after the action then shows the next
    // one, if there is one.
    auto dismiss = [this] {
        if (!_links.empty()) _links.erase(_links.begin());
    };
    // A link the desktop would not be given gets no Open button and can only be dismissed.
    if (isOpenableLink(url)) {
        addButton(
            Rect(r.origin.x + 24, r.origin.y + 20, 240, 64), "Open",
            [this, url, dismiss] {
                if (_opener) _opener(url);
                dismiss();
            },
            kBlueButton, active);
    }
    addButton(Rect(r.getMaxX() - 264, r.origin.y + 20, 240, 64), "Dismiss", dismiss, kGreyButton, active);
}

void HostOverlay::buildShare() {
    const bool active = topPanel() == "share";
    // A half-transparent veil over the whole screen dims the game and the panels built before this
    // one.
    box(_root, Rect(0, 0, kWidth, kHeight), Color3B(0, 0, 0), 140);
    const Rect r(40, 240, 560, 680);
    panel(_root, r);
    text(_root, "Share to Twitter", 30, Vec2(r.origin.x + 24, r.getMaxY() - 20), r.size.width - 48);
    // The picture the game attaches, from the content pack.
    if (!_share.image.empty() && FileUtils::getInstance()->isFileExist(_share.image)) {
        if (Sprite* picture = Sprite::create(_share.image)) {
            const Size size = picture->getContentSize();
            // Fits the picture into 480 by 300 without ever enlarging it. For 960 by 640 the
            // limits are 0.5 and 0.47, and the smaller wins. The inner max() keeps an empty
            // picture from dividing by zero.
            const float scale =
                std::min({1.0f, 480 / std::max(1.0f, size.width), 300 / std::max(1.0f, size.height)});
            picture->setScale(scale);
            // The position is the picture's centre, so half its scaled height is taken off to keep
            // its top 90 points below the panel's. At the full 300 points it ends at 390, just
            // above the file name at 400.
            picture->setPosition(Vec2(r.getMidX(), r.getMaxY() - 90 - size.height * scale / 2));
            _root->addChild(picture);
        }
    }
    text(_root, _share.image.empty() ? "(no picture)" : _share.image, 16,
         Vec2(r.origin.x + 24, r.getMaxY() - 400), r.size.width - 48, Color3B(110, 100, 90));
    text(_root, shorten(_share.text, 400), 22, Vec2(r.origin.x + 24, r.getMaxY() - 430), r.size.width - 48);
    addButton(
        Rect(r.origin.x + 24, r.origin.y + 24, 240, 70), "Post",
        [this] {
            // Closed before the host is told, so the panel goes even when the host answers with an
            // error.
            _share.open = false;
            const std::string error = DesktopHost::socialFinished();
            print(error.empty() ? "share sent" : "share: " + error);
        },
        kBlueButton, active);
    // Cancel closes the panel without calling socialFinished().
    addButton(
        Rect(r.getMaxX() - 264, r.origin.y + 24, 240, 70), "Cancel", [this] { _share.open = false; },
        kGreyButton, active);
}

void HostOverlay::buildDialog() {
    const bool active = topPanel() == "dialog";
    const DesktopHost::Dialog d = DesktopHost::dialog();
    box(_root, Rect(0, 0, kWidth, kHeight), Color3B(0, 0, 0), 140);
    const float width = 560;
    // Created ahead of the panel because its wrapped height decides the panel's, but added after
    // it so that the text lies on top.
    Label* body = Label::createWithSystemFont(d.text, kFont, 26, Size(width - 48, 0));
    const float textHeight = body->getContentSize().height;
    const bool review = d.kind == DesktopHost::Dialog::Kind::REVIEW;
    const size_t buttonCount = review ? d.buttons.size() : 1;
    const float buttonsHeight = static_cast<float>(buttonCount) * 76;
    // A text 90 points high with three buttons gives 40 + 90 + 30 + 228 + 12 = 400, and centring
    // puts the panel's lower edge at 368.
    const float height = 40 + textHeight + 30 + buttonsHeight + 12;
    const Rect r((kWidth - width) / 2, (kHeight - height) / 2, width, height);
    panel(_root, r);
    body->setAnchorPoint(Vec2(0, 1));
    body->setPosition(Vec2(r.origin.x + 24, r.getMaxY() - 30));
    body->setColor(kInk);
    _root->addChild(body);
    // The bottom of the top button's 76-point slot. In the example it is 368 + 12 + 228 - 76 =
    // 532, and the next two slots start at 456 and 380.
    float y = r.origin.y + 12 + buttonsHeight - 76;
    if (review) {
        // Top to bottom the captions answer 2, 1 and 0: review now, later, never.
        for (size_t i = 0; i < d.buttons.size(); ++i, y -= 76) {
            const int answer = static_cast<int>(d.buttons.size() - 1 - i);
            addButton(
                Rect(r.origin.x + 24, y + 6, width - 48, 64), d.buttons[i],
                [this, answer] {
                    // The overlay keeps no state of its own for the dialog; the rebuild after the
                    // action asks the host again whether one is open.
                    const std::string error = DesktopHost::reviewAnswer(answer);
                    if (!error.empty()) print("review: " + error);
                },
                i == 0 ? kGreenButton : kBlueButton, active);
        }
    } else {
        addButton(
            Rect(r.origin.x + 24, y + 6, width - 48, 64), "OK", [] { DesktopHost::closeDialog(); },
            kBlueButton, active);
    }
}

void HostOverlay::buildInterstitial() {
    const bool active = topPanel() == "interstitial";
    const DesktopHost::Interstitial inter = DesktopHost::interstitial();
    box(_root, Rect(0, 0, kWidth, kHeight), Color3B(24, 26, 36), 245);
    text(_root, "Interstitial ad", 44, Vec2(40, 700), kWidth - 80, Color3B(255, 255, 255),
         TextHAlignment::CENTER);
    text(_root, inter.network + "  " + inter.spot, 28, Vec2(40, 620), kWidth - 80, Color3B(200, 200, 220),
         TextHAlignment::CENTER);
    // The Java-side network reports its close to the game; the kits' interstitials just go.
    const bool javaSide = inter.network == "zucks";
    // The network is judged now and captured as a plain bool, since the action runs after this
    // function's locals are gone.
    addButton(
        Rect(kWidth - 200, kHeight - 100, 180, 70), "Close",
        [javaSide] {
            if (javaSide)
                DesktopHost::interFinished();
            else
                DesktopHost::closeInterstitial();
        },
        kGreyButton, active);
}

void HostOverlay::buildVideo() {
    box(_root, Rect(0, 0, kWidth, kHeight), Color3B(0, 0, 0), 255);
    text(_root, "Reward video", 44, Vec2(40, 720), kWidth - 80, Color3B(255, 255, 255),
         TextHAlignment::CENTER);
    text(_root, _video.appId, 18, Vec2(40, 650), kWidth - 80, Color3B(170, 170, 170), TextHAlignment::CENTER);
    // The clock keeps running after the end, so the share is capped at 1 to keep the bar inside
    // its frame.
    const float progress = std::min(1.0f, _video.elapsed / kVideoSeconds);
    box(_root, Rect(80, 560, 480, 16), Color3B(70, 70, 70));
    // At the very start there is no bar, which avoids a box of zero width.
    if (progress > 0) box(_root, Rect(80, 560, 480 * progress, 16), Color3B(230, 200, 60));
    if (progress < 1) {
        // Rounded up so that the countdown does not reach 0 while the video plays: 2.3 seconds
        // left show as 3.
        const int left = static_cast<int>(std::ceil(kVideoSeconds - _video.elapsed));
        text(_root, "playing… " + std::to_string(left) + " s", 24, Vec2(40, 530), kWidth - 80,
             Color3B(220, 220, 220), TextHAlignment::CENTER);
        // Without a button the video cannot be closed early, and as the topmost panel it holds
        // back touches until it ends.
        return;
    }
    // Active without asking topPanel(), because an active video comes first there.
    addButton(
        Rect(kWidth / 2 - 120, 400, 240, 80), "Close",
        [this] {
            // The id is copied before the reset wipes it. The video is cleared before the host is
            // told, so an error from the host does not keep the panel open.
            const std::string appId = _video.appId;
            _video = Video();
            const std::string error = DesktopHost::movieEnd(appId, kVideoWatched);
            print(error.empty() ? "reward video " + appId + " watched" : "reward video: " + error);
        },
        kGreenButton, true);
}

void HostOverlay::draw(Renderer& renderer) {
    renderer.drawNode(_root);
}

// Reads the host's present state, not the nodes built, so it can be ahead of the picture until the
// next update().
std::vector<std::string> HostOverlay::describe() const {
    std::vector<std::string> lines;
    for (const DesktopHost::Banner& b : DesktopHost::banners())
        if (b.visible && DesktopHost::adStandIns()) lines.push_back("banner " + b.network + " " + b.spot);
    if (!DesktopHost::notifications().empty())
        lines.push_back("notifications " + std::to_string(DesktopHost::notifications().size()));
    if (!_links.empty()) lines.push_back("link " + _links.front());
    if (_share.open) lines.push_back("share " + _share.image);
    switch (DesktopHost::dialog().kind) {
    case DesktopHost::Dialog::Kind::REVIEW:
        lines.push_back("dialog review");
        break;
    case DesktopHost::Dialog::Kind::TUTORIAL:
        lines.push_back("dialog tutorial");
        break;
    case DesktopHost::Dialog::Kind::NONE:
        break;
    }
    const DesktopHost::Interstitial inter = DesktopHost::interstitial();
    if (!inter.network.empty()) lines.push_back("interstitial " + inter.network + " " + inter.spot);
    // "ended" uses the same limit as the bar in buildVideo(), where reaching it brings the Close
    // button.
    if (_video.active)
        lines.push_back("video " + std::string(_video.elapsed >= kVideoSeconds ? "ended" : "playing") + " " +
                        _video.appId);
    return lines;
}

// [SECTION] touches -------------------------------------------------------------------------

bool HostOverlay::touchBegan(int id, const Vec2& design) {
    // With a panel open a second finger is still taken, so it does not reach the game behind;
    // otherwise it is left to the game.
    if (_touchId >= 0 && _touchId != id) return _modal; // one finger works the overlay at a time
    // Buttons are tried before the banners. Only the topmost panel's are registered, so one hidden
    // under another panel cannot be hit.
    for (size_t i = 0; i < _buttons.size(); ++i) {
        if (_buttons[i].rect.containsPoint(design)) {
            _touchId = id;
            _pressedButton = static_cast<int>(i);
            return true;
        }
    }
    bool onBanner = false;
    for (const Rect& r : _bannerRects)
        if (r.containsPoint(design)) onBanner = true;
    // The touch is taken but presses nothing. Its id is kept so that its end is recognised as the
    // overlay's too.
    if (_modal || onBanner) {
        _touchId = id;
        _pressedButton = -1;
        return true;
    }
    return false;
}

// Moves change nothing, since only the place where the finger comes up decides: sliding off a
// button and back still presses it.
void HostOverlay::touchMoved(int /*id*/, const Vec2& /*design*/) {}

void HostOverlay::touchEnded(int id, const Vec2& design) {
    if (id != _touchId) return;
    // The touch is finished with before the action runs, so the overlay is free for a new finger
    // whatever the action does.
    _touchId = -1;
    const int index = _pressedButton;
    _pressedButton = -1;
    // A button acts when the finger comes up on it, as the phone's buttons do.
    if (index >= 0 && index < static_cast<int>(_buttons.size()) && _buttons[index].rect.containsPoint(design))
        run(_buttons[index].action);
}

// Frees the overlay for the next finger without running the button's action.
void HostOverlay::touchCancelled(int id, const Vec2& /*design*/) {
    if (id != _touchId) return;
    _touchId = -1;
    _pressedButton = -1;
}

// Presses a button by its caption, without a touch; the first match wins and false means no active
// button has it. It must return right after run(), because the rebuild there clears _buttons and
// the loop's reference with it.
bool HostOverlay::press(const std::string& caption) {
    for (const Button& b : _buttons) {
        if (b.caption == caption) {
            run(b.action);
            return true;
        }
    }
    return false;
}

void HostOverlay::run(const std::function<void()>& action) {
    // The action may change what shows; it runs on a copy and the overlay follows at once.
    const std::function<void()> copy = action;
    // An empty function is skipped, as calling one would throw.
    if (copy) copy();
    // Done without comparing signatures, so the next touch already meets the new buttons and not
    // those of a closed panel.
    rebuild();
}

} // namespace ht::window
