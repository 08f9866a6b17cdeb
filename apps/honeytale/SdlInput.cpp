/*
 * Turns SDL mouse and finger events into touches with small ids and routes each one to the
 * interceptor or to the GLView. handleEvent scales positions to frame pixels and calls began,
 * moved or ended; design points are worked out from those only for the interceptor and the
 * observer. began settles who owns a touch and keeps that in _active, which the later calls look
 * up, so a touch doesn't change hands midway. setWindowSize has to follow each size change, or
 * positions are scaled by the old size.
 */
#include "SdlInput.h"

#include "TouchInterceptor.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"

#include <algorithm>

namespace ht::window {

namespace {
constexpr int kMouseTouch = 0;
}

// Sizes are held at 1 or more because the mouse scaling divides by the window size.
void SdlInput::setWindowSize(int width, int height, int pixelWidth, int pixelHeight) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _pixelWidth = std::max(1, pixelWidth);
    _pixelHeight = std::max(1, pixelHeight);
}

// With no view yet, the frame pixel comes back unchanged.
Vec2 SdlInput::designOf(const Vec2& framePixel) const {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->convertFrameToDesign(framePixel) : framePixel;
}

// On a window 320 wide with 640 pixels across, sx is 2, so x = 100 becomes frame pixel 200 before
// the view maps it.
Vec2 SdlInput::windowToDesign(float x, float y) const {
    const float sx = static_cast<float>(_pixelWidth) / static_cast<float>(_width);
    const float sy = static_cast<float>(_pixelHeight) / static_cast<float>(_height);
    return designOf(Vec2(x * sx, y * sy));
}

bool SdlInput::handleEvent(const SDL_Event& event) {
    const float sx = static_cast<float>(_pixelWidth) / static_cast<float>(_width);
    const float sy = static_cast<float>(_pixelHeight) / static_cast<float>(_height);
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Still reported as handled, so the caller doesn't look at it further.
        if (event.button.which == SDL_TOUCH_MOUSEID) return true;
        if (event.button.button == SDL_BUTTON_LEFT)
            began(kMouseTouch,
                  Vec2(static_cast<float>(event.button.x) * sx, static_cast<float>(event.button.y) * sy));
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
        // The state holds the buttons down during the move; plain hovering is swallowed here.
        if (event.motion.state & SDL_BUTTON_LMASK)
            moved(kMouseTouch,
                  Vec2(static_cast<float>(event.motion.x) * sx, static_cast<float>(event.motion.y) * sy));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) return true;
        if (event.button.button == SDL_BUTTON_LEFT)
            ended(kMouseTouch,
                  Vec2(static_cast<float>(event.button.x) * sx, static_cast<float>(event.button.y) * sy),
                  false);
        return true;
    case SDL_FINGERDOWN:
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // pixel size: 0.5 of 640 is 320.
        began(fingerId(event.tfinger.fingerId, true),
              Vec2(event.tfinger.x * static_cast<float>(_pixelWidth),
                   event.tfinger.y * static_cast<float>(_pixelHeight)));
        return true;
    case SDL_FINGERMOTION: {
        // A finger with no id, such as one still down after cancelAll, gives -1 and its moves are
        // dropped.
        const int id = fingerId(event.tfinger.fingerId, false);
        if (id >= 0)
            moved(id, Vec2(event.tfinger.x * static_cast<float>(_pixelWidth),
                           event.tfinger.y * static_cast<float>(_pixelHeight)));
        return true;
    }
    case SDL_FINGERUP: {
        const int id = fingerId(event.tfinger.fingerId, false);
        if (id >= 0)
            ended(id,
                  Vec2(event.tfinger.x * static_cast<float>(_pixelWidth),
                       event.tfinger.y * static_cast<float>(_pixelHeight)),
                  false);
        // Frees the id for the next finger, and only after ended has used it.
        _fingers.erase(event.tfinger.fingerId);
        return true;
    }
    default:
        return false;
    }
}

int SdlInput::fingerId(SDL_FingerID finger, bool create) {
    auto it = _fingers.find(finger);
    if (it != _fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest id from 1 that no finger holds, so ids stay small.
    auto taken = [this](int candidate) {
        for (const auto& entry : _fingers)
            if (entry.second == candidate) return true;
        return false;
    };
    // With 1 and 3 taken, the next finger gets 2; 0 stays the mouse's.
    int id = 1;
    while (taken(id))
        ++id;
    _fingers[finger] = id;
    return id;
}

void SdlInput::began(int id, const Vec2& framePixel) {
    // A begin for a touch still down (a lost button-up) ends the old one first.
    if (auto old = _active.find(id); old != _active.end()) {
        const Vec2 last = old->second.framePixel; // a copy: ended() erases the entry
        ended(id, last, true);
    }
    Active touch;
    touch.framePixel = framePixel;
    const Vec2 design = designOf(framePixel);
    touch.intercepted = _interceptor && _interceptor->touchBegan(id, design);
    // Stored even when there is no view, so that the moves and the end still find their touch.
    _active[id] = touch;
    if (touch.intercepted) return;
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        if (_observer) _observer(TouchPhase::BEGAN, id, design);
        view->handleTouchBegan(id, framePixel.x, framePixel.y);
    }
}

void SdlInput::moved(int id, const Vec2& framePixel) {
    auto it = _active.find(id);
    if (it == _active.end()) return;
    // Kept up to date because a cancel has no position of its own and reports this one.
    it->second.framePixel = framePixel;
    if (it->second.intercepted) {
        _interceptor->touchMoved(id, designOf(framePixel));
        return;
    }
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        if (_observer) _observer(TouchPhase::MOVED, id, designOf(framePixel));
        view->handleTouchMoved(id, framePixel.x, framePixel.y);
    }
}

void SdlInput::ended(int id, const Vec2& framePixel, bool cancelled) {
    auto it = _active.find(id);
    if (it == _active.end()) return;
    const bool intercepted = it->second.intercepted;
    // Erased before anyone is told, so a callback that leads to cancelAll can't end this touch a
    // second time.
    _active.erase(it);
    if (intercepted) {
        // The interceptor may have been removed since the touch began; the game never saw that
        // touch, so it isn't told of its end.
        if (!_interceptor) return;
        if (cancelled)
            _interceptor->touchCancelled(id, designOf(framePixel));
        else
            _interceptor->touchEnded(id, designOf(framePixel));
        return;
    }
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    if (_observer) _observer(cancelled ? TouchPhase::CANCELLED : TouchPhase::ENDED, id, designOf(framePixel));
    if (cancelled)
        view->handleTouchCancelled(id, framePixel.x, framePixel.y);
    else
        view->handleTouchEnded(id, framePixel.x, framePixel.y);
}

void SdlInput::cancelAll() {
    // Starts from the first entry each time, since ended() invalidates the iterator to it.
    while (!_active.empty()) {
        // Copies: ended() erases the entry they come from.
        const int id = _active.begin()->first;
        const Vec2 last = _active.begin()->second.framePixel;
        ended(id, last, true);
    }
    _fingers.clear();
}

} // namespace ht::window
