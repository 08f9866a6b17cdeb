#pragma once
// What the phone's Java side and the ad networks would show, drawn over the game from the desktop
// host's state: dialogs, banners, interstitials, the reward video, the share sheet, links and
// the scheduled local notifications. Its buttons answer through the host, as the phone would.

#include "TouchInterceptor.h"

#include "engine/base/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace ht {
class Node;
class Renderer;
} // namespace ht

namespace ht::window {

/// Everything is laid out in design points over the 640 × 1136 screen. Only the topmost panel
/// answers touches, in this order from the top: the reward video, an interstitial, the dialog,
/// the share sheet, an opened link. While one of them shows, every touch is the overlay's; else
/// only touches on a banner are (a banner is not the game).
class HostOverlay : public TouchInterceptor {
  public:
    /// Seconds the stand-in reward video plays before it can be closed.
    static constexpr float kVideoSeconds = 5;
    /// The result code the stand-in video reports when it has been watched.
    static constexpr int kVideoWatched = 1;

    /// A button on screen: its caption, where it is (design points) and what it does.
    struct Button {
        std::string caption;
        Rect rect;
        std::function<void()> action;
    };

    HostOverlay();
    ~HostOverlay() override;
    HostOverlay(const HostOverlay&) = delete;
    HostOverlay& operator=(const HostOverlay&) = delete;

    /// Follows the host after a frame: `calls` are the outgoing platform calls the game made
    /// since the last update (CallLog lines: a share or a video asked for), `dt` the seconds
    /// that passed (the video plays on).
    void update(float dt, const std::vector<std::string>& calls);
    /// Draws the overlay over what the renderer has drawn this frame.
    void draw(Renderer& renderer);
    /// The node tree drawn (design points); rebuilt by update when what shows changes.
    Node* getRoot() const { return _root; }

    bool touchBegan(int id, const Vec2& design) override;
    void touchMoved(int id, const Vec2& design) override;
    void touchEnded(int id, const Vec2& design) override;
    void touchCancelled(int id, const Vec2& design) override;

    /// The buttons that answer now (the topmost panel's), top to bottom, left to right.
    const std::vector<Button>& getButtons() const { return _buttons; }
    /// Presses the button with that caption as a tap would; false when none shows.
    bool press(const std::string& caption);
    /// Where the banners that show are drawn (design points), in the host's order.
    const std::vector<Rect>& getBannerFrames() const { return _bannerRects; }
    /// A panel that takes every touch is showing.
    bool isModal() const { return _modal; }
    /// What shows, one line each from the bottom up ("banner nend 000001", "dialog review",
    /// "video playing 2s", …), for tests and the log.
    std::vector<std::string> describe() const;

    /// Where the overlay's messages go (a link opened, a share, a video): standard output by default.
    void setPrinter(std::function<void(const std::string&)> printer) { _printer = std::move(printer); }
    /// What "Open" does with a link: by default the desktop's opener, for http and https links only.
    void setLinkOpener(std::function<void(const std::string&)> opener) { _opener = std::move(opener); }
    /// True for the links the default opener hands to the desktop (http:// and https:// ones).
    static bool isOpenableLink(const std::string& url);

  private:
    struct Video {
        bool active = false;
        bool started = false;
        std::string appId;
        float elapsed = 0;
    };
    struct Share {
        bool open = false;
        std::string text;
        std::string image;
    };

    void rebuild();
    void buildBanners();
    void buildNotifications();
    void buildLink();
    void buildShare();
    void buildDialog();
    void buildInterstitial();
    void buildVideo();
    /// A button in the panel being built; `active` when that panel is the topmost.
    void addButton(const Rect& rect, const std::string& caption, std::function<void()> action,
                   const Color3B& color, bool active);
    void print(const std::string& line) const;
    void run(const std::function<void()>& action);
    /// Which panel is on top now: "video", "interstitial", "dialog", "share", "link" or "".
    std::string topPanel() const;
    std::string signature() const;

    Node* _root = nullptr; // retained
    std::vector<Button> _buttons;
    std::vector<Rect> _bannerRects;
    bool _modal = false;
    std::string _builtSignature;

    Video _video;
    Share _share;
    std::vector<std::string> _links; // opened and not yet dismissed
    size_t _urlsSeen = 0;

    // The touch being followed and the button it began on.
    int _touchId = -1;
    int _pressedButton = -1;

    std::function<void(const std::string&)> _printer;
    std::function<void(const std::string&)> _opener;
};

} // namespace ht::window
