/*
 * Turns log lines that carry the content error prefix into entries and draws the pending ones as a
 * box at the top of the screen. A log sink feeds add(), which parses the line, drops repeats and
 * appends to two vectors kept in step. _shown splits them into a dismissed front and a pending
 * tail, so hiding and showing again needs only a count. The nodes are built on demand: getRoot()
 * and touchBegan() call rebuild(), which works only when the counts have changed. A touch that
 * begins inside the box is held by its id until it ends or is cancelled; other touches go to
 * _next.
 */
#include "ContentErrorPanel.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace ht::window {

namespace {

// Design points with y growing upwards, the space that both the nodes and the touches use.
constexpr float kWidth = 640;
constexpr float kHeight = 1136;
constexpr float kMargin = 12;
constexpr float kPadding = 12;
constexpr size_t kMostShown = 4; // the newest ones; the count says how many there are
constexpr const char* kFont = "fonts/arial.ttf";
constexpr const char* kPrefix = "content error: ";

/// The text before the first ": " when it is one word (a file or a record), else "".
std::string leadingWord(const std::string& text, std::string& rest) {
    const size_t colon = text.find(": ");
    if (colon == std::string::npos || colon == 0) return "";
    const std::string word = text.substr(0, colon);
    if (word.find(' ') != std::string::npos) return "";
    // Written only when a word is returned, so on "" the caller's text is still whole.
    rest = text.substr(colon + 2);
    return word;
}

// The anchor is the top-left corner and the height is left open, so a caller subtracts the
// measured height from `top` to place the next text below, however many lines this one wrapped to.
Label* text(Node* parent, const std::string& s, float size, float x, float top, float width,
            const Color3B& color) {
    Label* label = Label::createWithSystemFont(s, kFont, size, Size(width, 0), TextHAlignment::LEFT);
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(Vec2(x, top));
    label->setColor(color);
    parent->addChild(label);
    return label;
}

} // namespace

bool ContentErrorPanel::parse(const std::string& line, Entry& out) {
    // The prefix may stand anywhere in the line; what comes before it is dropped.
    const size_t at = line.find(kPrefix);
    if (at == std::string::npos) return false;
    Entry entry;
    std::string rest = line.substr(at + std::char_traits<char>::length(kPrefix));
    std::string after;
    // "FILE: RECORD: what" when the line names a file (a path or a list).
    const std::string first = leadingWord(rest, after);
    // A first word without a slash or dot is no file and stays in `what`, and a record is looked
    // for only after a file. "lists/a.plist: scene/scene_7: key "maxexp" missing" gives that file,
    // that record, the key maxexp and the rest as `what`.
    if (!first.empty() && (first.find('/') != std::string::npos || first.find('.') != std::string::npos)) {
        entry.file = first;
        rest = after;
        const std::string second = leadingWord(rest, after);
        if (!second.empty()) {
            entry.record = second;
            rest = after;
        }
    }
    entry.what = rest;
    const size_t key = rest.find("key \"");
    if (key != std::string::npos) {
        // Skips the five characters of `key "`; without a closing quote the key stays empty.
        const size_t start = key + 5;
        const size_t end = rest.find('"', start);
        if (end != std::string::npos) entry.key = rest.substr(start, end - start);
    }
    out = std::move(entry);
    return true;
}

ContentErrorPanel::ContentErrorPanel() {
    _sink = Log::addSink([this](const std::string&, const std::string& line) { add(line); });
}

ContentErrorPanel::~ContentErrorPanel() {
    // The sink's lambda holds this object, so it must be gone before the members are.
    Log::removeSink(_sink);
    if (_root != nullptr) _root->release();
}

void ContentErrorPanel::add(const std::string& line) {
    Entry entry;
    if (!parse(line, entry)) return;
    // Dismissed lines stay in the list, so the same error logged again does not bring the panel
    // back until clear().
    if (std::find(_lines.begin(), _lines.end(), line) != _lines.end()) return;
    _lines.push_back(line);
    _entries.push_back(std::move(entry));
    if (_listener) _listener(line);
}

void ContentErrorPanel::clear() {
    // Its labels were measured with the fonts of the process that ends now.
    if (_root != nullptr) _root->release();
    _root = nullptr;
    _entries.clear();
    _lines.clear();
    _shown = 0;
    _builtFor = static_cast<size_t>(-1);
    _ownTouch = -1;
}

void ContentErrorPanel::dismiss() {
    _shown = _entries.size();
}

Node* ContentErrorPanel::getRoot() {
    if (!isShowing()) return nullptr;
    rebuild();
    return _root;
}

void ContentErrorPanel::draw(Renderer& renderer) {
    if (Node* root = getRoot()) renderer.drawNode(root);
}

void ContentErrorPanel::rebuild() {
    // One number for both counts: 3 entries with 1 dismissed give 3000010. A new entry or a
    // dismissal changes it.
    const size_t key = _entries.size() * 1000003 + _shown;
    if (_root != nullptr && _builtFor == key) return;
    _builtFor = key;
    if (_root != nullptr) _root->release();
    _root = Node::create();
    _root->retain();

    // Built top-down, then the background sized to what the texts take.
    const float width = kWidth - 2 * (kMargin + kPadding);
    const float x = kMargin + kPadding;
    float top = kHeight - kMargin - kPadding;
    Node* texts = Node::create();
    // Both callers check isShowing() first, so at least one entry is pending and the subtraction
    // cannot wrap.
    const size_t pending = _entries.size() - _shown;
    const std::string title = std::to_string(pending) +
                              (pending == 1 ? " content error" : " content errors") +
                              " (tap to hide; F5 reads the pack again)";
    top -= text(texts, title, 20, x, top, width, Color3B(255, 230, 120))->getContentSize().height + 6;
    // With 10 entries and 3 dismissed, 7 are pending and first is max(3, 10 - 4) = 6: the last
    // four show and the line below counts 3 more.
    const size_t first = std::max(_shown, _entries.size() - std::min(pending, kMostShown));
    for (size_t i = first; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        std::string where = e.file;
        if (!e.record.empty()) where += (where.empty() ? "" : "  ") + e.record;
        if (!e.key.empty()) where += (where.empty() ? "key " : "  key ") + e.key;
        if (!where.empty())
            top -= text(texts, where, 17, x, top, width, Color3B(200, 220, 255))->getContentSize().height + 2;
        top -= text(texts, e.what, 18, x, top, width, Color3B(255, 255, 255))->getContentSize().height + 8;
    }
    if (pending > kMostShown)
        top -= text(texts, "… and " + std::to_string(pending - kMostShown) + " more in the log", 17, x, top,
                    width, Color3B(200, 200, 200))
                   ->getContentSize()
                   .height;
    _bottom = top - kPadding;
    LayerColor* back =
        LayerColor::create(Color4B(120, 20, 20, 255), kWidth - 2 * kMargin, kHeight - kMargin - _bottom);
    back->setOpacity(225);
    back->setPosition(Vec2(kMargin, _bottom));
    // Added before the texts so that it lies under them.
    _root->addChild(back);
    _root->addChild(texts);
}

bool ContentErrorPanel::touchBegan(int id, const Vec2& design) {
    if (isShowing() && _ownTouch < 0) {
        // Errors may have come since the last draw, and the hit test needs the present _bottom.
        rebuild();
        if (design.x >= kMargin && design.x <= kWidth - kMargin && design.y >= _bottom &&
            design.y <= kHeight - kMargin) {
            _ownTouch = id;
            return true;
        }
    }
    return _next != nullptr && _next->touchBegan(id, design);
}

void ContentErrorPanel::touchMoved(int id, const Vec2& design) {
    if (id == _ownTouch) return;
    if (_next != nullptr) _next->touchMoved(id, design);
}

void ContentErrorPanel::touchEnded(int id, const Vec2& design) {
    if (id == _ownTouch) {
        _ownTouch = -1;
        dismiss();
        return;
    }
    if (_next != nullptr) _next->touchEnded(id, design);
}

void ContentErrorPanel::touchCancelled(int id, const Vec2& design) {
    if (id == _ownTouch) {
        // A cancelled touch lets go of the panel but leaves the errors showing.
        _ownTouch = -1;
        return;
    }
    if (_next != nullptr) _next->touchCancelled(id, design);
}

} // namespace ht::window
