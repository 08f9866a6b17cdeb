/*
 * Catches the director up with the clock in fixed steps; the hook raises a flag meanwhile, which
 * run() spends on one draw.
 */
#include "FrameLoop.h"

#include "engine/director/Director.h"

namespace ht::window {

void FrameLoop::attach(Director* director) {
    _director = director;
    _drawDue = false;
    // The hook holds `this`, so the loop must outlive the director's use of it.
    if (director) director->setDrawHook([this](Scene*) { _drawDue = true; });
}

int FrameLoop::run(const Step& afterStep, const Draw& draw) {
    Director* director = _director ? _director : Director::getInstance();
    const float step = director->getAnimationInterval();
    const int steps = _clock.takeSteps(step);
    for (int i = 0; i < steps && !director->isEnded(); ++i) {
        director->mainLoop(step);
        if (afterStep) afterStep(step);
    }
    // Three due steps that each want a picture draw once, showing the last one's scene.
    if (steps > 0 && (_drawDue || !director->isAnimating()) && !director->isEnded() && draw)
        draw(director->getRunningScene());
    _drawDue = false;
    return steps;
}

double FrameLoop::untilNextStep() const {
    const Director* director = _director ? _director : Director::getInstance();
    return _clock.untilNextStep(director->getAnimationInterval());
}

} // namespace ht::window
