/*
 * Builds the panel's gauge, labels, icons and countdowns once in init(), then changes them through
 * the update methods. Children are found again by tag and checked by type, so a part that could
 * not be created is skipped and the others go on working. The icon and countdown methods remember
 * the last value they were given and return at once when it comes again, which makes repeated
 * calls cheap. For the countdowns, -1 seconds means that nothing is running and hides the label.
 */
#include "game/home/StatusLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"

#include <array>
#include <cstdio>

namespace {

/// The largest repeat count: the notice blinks for as long as the panel lives.
constexpr unsigned int kForever = 4294967295u;

const ht::Color4B kWhite(255, 255, 255, 255);
const ht::Color4B kRed(255, 0, 0, 255);
const ht::Color4B kCountdownOutline(0, 0, 0, 220);

ht::Label* makeLabel(const std::string& text, float size, ht::TextHAlignment align) {
    ht::Label* label = ht::Label::createWithSystemFont(text, GameManager::getInstance()->fontName(), size,
                                                       ht::Size::ZERO, align);
    return label;
}

/// A hidden, outlined countdown label.
ht::Label* makeCountdown(const ht::Vec2& position) {
    ht::Label* label = makeLabel("", 24, ht::TextHAlignment::CENTER);
    if (label == nullptr) return nullptr;
    label->setPosition(position);
    label->setTextColor(kWhite);
    label->enableOutline(kCountdownOutline, 4);
    label->setVisible(false);
    return label;
}

// Takes three numbers whatever the pattern needs; surplus ones are ignored, as with "%d/%d". Text
// beyond 63 characters is cut, not written past the buffer.
std::string format(const char* pattern, int a, int b, int c) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

/// Stores `value` in `cached`; false when it was there already (nothing to redraw).
bool storeChanged(int& cached, int value) {
    if (value == cached) return false;
    cached = value;
    return true;
}

/// A timer label: hidden at -1 seconds, else showing what `text` makes of the seconds.
void showTimer(ht::Label* label, int seconds, std::string (*text)(int)) {
    if (label == nullptr) return;
    // Only -1 hides the label; 0 is still shown, as "0:00:00" for the hour format.
    if (seconds == -1) {
        label->setVisible(false);
        return;
    }
    label->setString(text(seconds));
    label->setVisible(true);
}

/// "h:mm:ss".
std::string hoursMinutesSeconds(int seconds) {
    // 3725 seconds give 3725 / 3600 = 1 hour, 125 / 60 = 2 minutes and 5 seconds, shown as
    // "1:02:05".
    return format("%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

} // namespace

bool StatusLayer::init() {
    if (!ht::Layer::init()) return false;
    // Start values that differ from what the first update brings, so that it is not dropped as
    // unchanged. The seconds start at -2 because -1 is a real argument there, the one that hides
    // the label.
    _recoveryCount = _tweetCount = _movieCount = -1;
    _recoverySeconds = _tweetSeconds = _movieSeconds = -2;

    GameManager* gm = GameManager::getInstance();
    const float top = ht::Director::getInstance()->getVisibleSize().height;

    // Gauge frame, top-left corner at the top of the visible area.
    ht::Vec2 framePos(0, top);
    ht::Size frameSize;
    if (ht::Sprite* frame = ht::Sprite::createWithSpriteFrameName("guage.png")) {
        frame->setAnchorPoint(ht::Vec2(0, 1));
        frame->setPosition(framePos);
        gm->setCascadeOpacityEnabled(frame, true);
        frame->setTag(kTagFrame);
        addChild(frame);
        frameSize = frame->getContentSize();
    }

    // Experience fill: a black bar growing rightwards from the frame's inner left edge.
    if (ht::Sprite* fill = ht::Sprite::createWithSpriteFrameName("guage2.png")) {
        if (ht::ProgressTimer* bar = ht::ProgressTimer::create(fill)) {
            bar->setType(ht::ProgressTimer::Type::BAR);
            bar->setAnchorPoint(ht::Vec2(0, 1));
            bar->setPosition(framePos + ht::Vec2(28, -79));
            bar->setColor(ht::Color3B(0, 0, 0));
            // The rate lets only the width change, and the midpoint's x of 0 holds the left edge
            // still while the bar grows.
            bar->setBarChangeRate(ht::Vec2(1, 0));
            bar->setMidpoint(ht::Vec2(0, 1));
            bar->setPercentage(0);
            bar->setTag(kTagBar);
            addChild(bar);
        }
    }

    if (ht::Label* exp = makeLabel("", 20, ht::TextHAlignment::RIGHT)) {
        // Anchored at its right end, so longer numbers grow to the left and stay inside the frame.
        exp->setAnchorPoint(ht::Vec2(1, 0.5f));
        exp->setPosition(ht::Vec2(framePos.x + frameSize.width - 40, framePos.y - 64));
        exp->setTextColor(kWhite);
        exp->setTag(kTagExpLabel);
        addChild(exp);
    }
    // The text is a placeholder until updateStageName() sets the stage's own name.
    if (ht::Label* stage = makeLabel("ステージB12", 20, ht::TextHAlignment::LEFT)) {
        stage->setAnchorPoint(ht::Vec2(0, 0.5f));
        stage->setPosition(ht::Vec2(framePos.x + 40, framePos.y - 64));
        stage->setTextColor(kWhite);
        stage->setTag(kTagStageLabel);
        addChild(stage);
    }

    // Readiness icons, above the matching buttons.
    const std::array<std::pair<int, float>, 3> icons = {
        {{kTagTweetIcon, 200}, {kTagRecoveryIcon, 560}, {kTagMovieIcon, 320}}};
    for (const auto& [tag, x] : icons) {
        // All three start with the image for a count of 0; the first count update then sets the
        // right one.
        if (ht::Sprite* icon = ht::Sprite::createWithSpriteFrameName(getCountName(0))) {
            icon->setPosition(ht::Vec2(x, 240));
            icon->setTag(tag);
            addChild(icon);
        }
    }

    if (ht::Label* label = makeCountdown(ht::Vec2(560, 284))) {
        label->setTag(kTagRecoveryText);
        addChild(label);
    }
    if (ht::Label* label = makeCountdown(ht::Vec2(200, 206))) {
        label->setTag(kTagTweetText);
        addChild(label);
    }
    if (ht::Label* notice = makeLabel("スピードＵＰ中", 16, ht::TextHAlignment::CENTER)) {
        notice->setPosition(ht::Vec2(320, 298));
        notice->setTextColor(kRed);
        notice->setVisible(false);
        notice->setTag(kTagSpeedUp);
        addChild(notice);
        auto* blink = ht::Sequence::create(ht::FadeTo::create(0.5f, 255), ht::DelayTime::create(0.5f),
                                           ht::FadeTo::create(0.5f, 0), ht::DelayTime::create(0.5f), nullptr);
        // One blink takes 2 s: half a second each for fading in, staying, fading out and staying
        // dark. It works on the opacity alone, while updateMovieText() switches the visibility, so
        // neither undoes the other.
        notice->runAction(ht::Repeat::create(blink, kForever));
    }
    if (ht::Label* label = makeCountdown(ht::Vec2(320, 274))) {
        label->setTag(kTagMovieText);
        addChild(label);
    }

    // Lets a fade of the whole panel reach its children as well.
    setCascadeOpacityEnabled(true);
    // Placeholder values that fill the bar to 100 / 500 * 10 = 2 percent until the real experience
    // is set.
    updateExp(10, 500);
    return true;
}

std::string StatusLayer::getCountName(int n) {
    static const char* const kNames[] = {"honey_x0.png", "honey_x1.png", "honey_x1.png", "honey_x1.png"};
    // Out-of-range counts take the nearest end, so -1 reads as 0 and 5 as 3. Counts 1 to 3 share
    // one image, so the icon tells only whether there is anything left.
    if (n < 0 || n > 3) n = n < 0 ? 0 : 3;
    return kNames[n];
}

void StatusLayer::updateExp(int exp, int max) {
    if (auto* label = dynamic_cast<ht::Label*>(getChildByTag(kTagExpLabel))) {
        label->setString(format("%d/%d", exp, max, 0));
    }
    if (auto* bar = dynamic_cast<ht::ProgressTimer*>(getChildByTag(kTagBar))) {
        // A chapter without a maximum has nothing to fill: show the bar empty rather than
        // divide by zero.
        const double percentage = max > 0 ? (100.0 / max) * exp : 0.0;
        // The label above shows the numbers as given, even for a maximum of 0, where the bar stays
        // empty.
        bar->setPercentage(static_cast<float>(percentage));
    }
}

void StatusLayer::updateStageName(int scene) {
    if (auto* label = dynamic_cast<ht::Label*>(getChildByTag(kTagStageLabel))) {
        label->setString(ResoucesManager::getInstance()->getSceneStagemName(scene));
    }
}

void StatusLayer::setIcon(int tag, int n) {
    if (auto* icon = dynamic_cast<ht::Sprite*>(getChildByTag(tag))) icon->setSpriteFrame(getCountName(n));
}

void StatusLayer::updateRecoveryCount(int n) {
    // The new count is stored even when the icon is missing, so the lookup is not repeated for the
    // same value.
    if (storeChanged(_recoveryCount, n)) setIcon(kTagRecoveryIcon, n);
}

void StatusLayer::updateRecoveryTweetCount(int n) {
    if (storeChanged(_tweetCount, n)) setIcon(kTagTweetIcon, n);
}

void StatusLayer::updateRecoveryMovieCount(int n) {
    if (storeChanged(_movieCount, n)) setIcon(kTagMovieIcon, n);
}

void StatusLayer::updateRecoveryText(int seconds) {
    if (!storeChanged(_recoverySeconds, seconds)) return;
    // The lambda captures nothing, which lets it convert to the plain function pointer showTimer()
    // takes.
    showTimer(
        dynamic_cast<ht::Label*>(getChildByTag(kTagRecoveryText)), seconds, [](int left) -> std::string {
            // Minutes are not folded into hours: one hour and two minutes reads 62:05.
            char buffer[256];
            // The recovery text stands on its own line above the time. The seconds are padded to
            // two digits, so 65 seconds left read "1:05".
            std::snprintf(buffer, sizeof buffer, "%s\n%d:%02d",
                          ResoucesManager::getInstance()->getRecoveryText().c_str(), left / 60, left % 60);
            return buffer;
        });
}

void StatusLayer::updateTweetText(int seconds) {
    if (!storeChanged(_tweetSeconds, seconds)) return;
    showTimer(dynamic_cast<ht::Label*>(getChildByTag(kTagTweetText)), seconds, hoursMinutesSeconds);
}

void StatusLayer::updateMovieText(int seconds) {
    if (!storeChanged(_movieSeconds, seconds)) return;
    // Follows the same -1 rule as the countdown below, so notice and time appear and vanish
    // together.
    if (ht::Node* notice = getChildByTag(kTagSpeedUp)) notice->setVisible(seconds != -1);
    showTimer(dynamic_cast<ht::Label*>(getChildByTag(kTagMovieText)), seconds, hoursMinutesSeconds);
}
