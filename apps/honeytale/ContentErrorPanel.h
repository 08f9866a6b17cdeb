#pragma once
// The content errors the game has logged, in a small panel over the game, so that an author sees
// them without a terminal. The game only logs them ("content error: FILE: RECORD: what is
// wrong"); the panel listens to the engine's log, so the game knows nothing of it.

#include "TouchInterceptor.h"

#include <functional>
#include <string>
#include <vector>

namespace ht {
class Node;
class Renderer;
} // namespace ht

namespace ht::window {

/// Shown at the top of the screen while it has errors the author has not dismissed; a tap on it
/// dismisses them (the game under it is not touched). Touches elsewhere go to `next`.
class ContentErrorPanel : public TouchInterceptor {
  public:
    /// One logged content error, split into its parts.
    struct Entry {
        std::string file;   ///< "lists/db_stage_parameter.plist", or "" when the line names none
        std::string record; ///< "scene/scene_7", "message/stage_3[5]", or ""
        std::string key;    ///< the key named in what is wrong ("maxexp"), or ""
        std::string what;   ///< what is wrong ("key \"maxexp\" missing")
    };
    /// The parts of a log line, or false when it is no content error.
    static bool parse(const std::string& line, Entry& out);

    /// Listens to the engine's log from now on.
    ContentErrorPanel();
    ~ContentErrorPanel() override;
    ContentErrorPanel(const ContentErrorPanel&) = delete;
    ContentErrorPanel& operator=(const ContentErrorPanel&) = delete;

    /// Called with the log line of each new error (the window prints them).
    void setListener(std::function<void(const std::string&)> listener) { _listener = std::move(listener); }
    /// Touches the panel does not take go there (the host's overlay).
    void setNext(TouchInterceptor* next) { _next = next; }
    /// Forgets every error (the pack has been read again, and reports what it still finds).
    void clear();
    /// Every error logged since the last clear, in order, each once.
    const std::vector<Entry>& entries() const { return _entries; }
    /// True while the panel shows (errors not dismissed).
    bool isShowing() const { return _shown < _entries.size(); }
    /// Hides the errors logged so far; a new one shows the panel again.
    void dismiss();
    /// Draws the panel (when it shows) over what the renderer has drawn this frame.
    void draw(Renderer& renderer);
    /// The node tree drawn (design points); null while nothing shows.
    Node* getRoot();

    bool touchBegan(int id, const Vec2& design) override;
    void touchMoved(int id, const Vec2& design) override;
    void touchEnded(int id, const Vec2& design) override;
    void touchCancelled(int id, const Vec2& design) override;

  private:
    void add(const std::string& line);
    void rebuild();

    int _sink = 0;
    std::vector<Entry> _entries;
    std::vector<std::string> _lines; // the log lines of the entries, to take each once
    size_t _shown = 0;               // entries dismissed (they come first)
    Node* _root = nullptr;           // retained
    size_t _builtFor = static_cast<size_t>(-1);
    float _bottom = 0; // the panel's lower edge (design y)
    TouchInterceptor* _next = nullptr;
    std::function<void(const std::string&)> _listener;
    int _ownTouch = -1;
};

} // namespace ht::window
