/*
 * Runs the title screen: an optional splash, a blinking tap prompt, then the menu with its
 * completion figures and pop-ups. setupButton builds the menu and is reached directly from init,
 * from the first tap or from the end of the splash. The pictures, menu and pop-up are children of
 * the layer at z-order 0, so later additions cover earlier ones. Buttons lead either to a pop-up
 * or to GameManager, which needs the previous and next steps set before nextScene. bannerOff and
 * bannerOn must stay paired around pop-ups. Per-frame polling passes pending interstitial requests
 * on while the layer is on stage.
 */
#include "game/menu/TopScene.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/sound/SoundManager.h"

#include <cstdio>
#include <utility>

namespace {
// --- timings, s ---------------------------------------------------------------------------
constexpr float kBgmFadeSeconds = 0.5f;
// The three splash phases add up to 3 s: fully opaque at 0.5 s, fading from 2.5 s, gone at 3 s.
constexpr float kSplashFadeInSeconds = 0.5f;
constexpr float kSplashHoldSeconds = 2.0f;
constexpr float kSplashFadeOutSeconds = 0.5f;
// One blink takes 1 + 1.5 + 1 = 3.5 s, and the next begins at once from opacity 0.
constexpr float kBlinkInSeconds = 1.0f;
constexpr float kBlinkHoldSeconds = 1.5f;
constexpr float kBlinkOutSeconds = 1.0f;
constexpr float kMenuFadeInSeconds = 0.5f;
constexpr float kBannerDelaySeconds = 0.5f;
constexpr float kInterRequestDelaySeconds = 2.0f;

// --- content names ------------------------------------------------------------------------
constexpr const char* kTitleMusic = "home.mp3";
constexpr const char* kTitlePicture = "top";
constexpr const char* kTapOverlayPicture = "top_start";
constexpr const char* kSplashPicture = "splash";
constexpr const char* kMenuPicture = "home_c";
constexpr const char* kStartImage = "btn_start.png";
constexpr const char* kMapImage = "btn_map.png";
constexpr const char* kIllustImage = "btn_illust.png";
constexpr const char* kCompImage = "btn3_comp.png";
constexpr const char* kTextBoxImage = "text_box_game.png";
constexpr const char* kCloseImage = "close_button.png";
// Keys for getExText; onCompletion picks between them by the last-map flag.
constexpr const char* kExtraLockedText = "txt_exstage1";
constexpr const char* kExtraUnlockedText = "txt_exstage2";

// --- layout, points -----------------------------------------------------------------------
constexpr float kStartRaiseTall = 200;
constexpr float kStartRaiseShort = 220;
constexpr float kSideMargin = 20;
constexpr float kSideRaiseShort = 60;
constexpr float kCompY = 40;
constexpr float kPercentFontSize = 36;
constexpr float kPercentWidth = 520;
// The percent positions are in the completion button's own coordinates, because the labels are its
// children.
constexpr float kPercentX = 350;
constexpr float kStoryPercentY = 112;
constexpr float kPicturePercentY = 66;
constexpr float kPopupFontSize = 36;
constexpr float kPopupTextWidth = 520;
constexpr float kPopupTextTopMargin = 100;
constexpr float kCloseInset = 16;

/// Pictures of the picture book, numbered 1 … kPictureCount.
constexpr int kPictureCount = 19;
/// Percent per picture (19 pictures make 100).
constexpr float kPercentPerPicture = 5.263158f;

/// The banner placement of the title menu.
constexpr int kTitleBanner = AdManager::kAdNendNativeB;

/// Interstitial request queued on coming back from a scene step; 0 for none.
int interRequestFor(int previousStep) {
    // The result goes to reqAdInter unchanged. Zero must stay reserved for "no request", since
    // both the delayed call and update() test for it.
    switch (previousStep) {
    case kSceneStepResult:
        return 8;
    case kSceneStepMap:
        return 7;
    case kSceneStepGame:
        return 6;
    default:
        return 0;
    }
}

/// Chapters counted for completion: every chapter but the last, the extra chapter.
int regularChapterCount() {
    // The result is also the index of the extra chapter: with 10 chapters it is 9, and the regular
    // ones are 0 to 8. A scene count of 0 gives -1, so callers test for a positive value before
    // dividing or comparing.
    return ResoucesManager::getInstance()->getSceneCount() - 1;
}

// Asks for each chapter's clear flag afresh on every call; nothing is cached. A zero or negative
// count skips the loop and gives 0.
int clearedRegularChapters(int regular) {
    auto* resources = ResoucesManager::getInstance();
    int cleared = 0;
    for (int i = 0; i < regular; ++i)
        cleared += resources->isSceneClear(i) ? 1 : 0;
    return cleared;
}

/// A menu button from a sprite-sheet frame that acts on touch ended only.
ht::Button* makeButton(const char* image, const ht::Vec2& anchor, const ht::Vec2& position, int tag,
                       std::function<void()> handler) {
    // PLIST makes the engine look the image up among the loaded sprite-sheet frames instead of
    // opening a file of that name.
    auto* button = ht::Button::create(image, "", "", ht::Widget::TextureResType::PLIST);
    button->setAnchorPoint(anchor);
    button->setPosition(position);
    button->setTag(tag);
    // The listener owns the handler. Handlers capture the TopScene, which is sound because the
    // buttons live below it in the node tree.
    button->addTouchEventListener([handler = std::move(handler)](ht::Ref*, ht::Widget::TouchEventType type) {
        if (type == ht::Widget::TouchEventType::ENDED) handler();
    });
    return button;
}
} // namespace

// [SECTION] creation ---------------------------------------------------------------------------

TopScene::~TopScene() {
    ht::log("TopScene DELETE");
}

ht::Scene* TopScene::createScene(bool waitForTap, bool skipSplash) {
    ht::log("TopScene CREATE");
    auto* scene = ht::Scene::create();
    // If the layer cannot be created the caller still gets a scene, only an empty one.
    if (auto* layer = create_func<TopScene>::create(waitForTap, skipSplash)) scene->addChild(layer);
    return scene;
}

bool TopScene::init() {
    // The defaults mean no tap and no splash, so the menu stands there at once.
    return init(false, true);
}

bool TopScene::init(bool waitForTap, bool skipSplash) {
    if (!ht::Layer::init()) return false;
    SoundManager::getInstance()->changeBGM(kTitleMusic, kBgmFadeSeconds);

    _waitForTap = waitForTap;
    _skipSplash = skipSplash;
    setCascadeOpacityEnabled(true);

    // The order of adding is the drawing order: title, prompt, then splash and menu. The prompt
    // starts at opacity 0 and stays unseen until startButtonAnimetion blinks it.
    auto* title = create_func<BackgroundLayer>::create(kTitlePicture);
    addChild(title, 0, kTagTitleBackground);
    auto* overlay = create_func<BackgroundLayer>::create(kTapOverlayPicture, true);
    overlay->setOpacity(0);
    addChild(overlay, 0, kTagTapOverlay);

    if (_waitForTap) {
        // Live at once, during the splash too: a tap skips straight to the menu.
        _tapListener = ht::EventListenerTouchOneByOne::create();
        // With swallowing on and onTapToStart returning true, the tap is used up here and does not
        // reach listeners of lower priority.
        _tapListener->setSwallowTouches(true);
        _tapListener->onTouchBegan = [this](ht::Touch*, ht::Event*) { return onTapToStart(); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_tapListener, this);
    }

    if (_skipSplash) {
        // The menu appears without a fade, and no splash sequence is created, so the prompt never
        // starts blinking on this path.
        setupButton(false);
        return true;
    }

    // The title stays hidden while the splash fades in, or it would show through. It is switched
    // on at 2.5 s, under the opaque splash, so the fade-out uncovers it.
    title->setVisible(false);
    auto* splash = create_func<BackgroundLayer>::create(kSplashPicture);
    splash->setOpacity(0);
    addChild(splash, 0, kTagSplash);
    // The callbacks hold plain pointers to the title and to this layer. The title is never removed
    // here and the splash is its sibling, so both stay valid while the sequence runs.
    splash->runAction(ht::Sequence::create(
        ht::FadeTo::create(kSplashFadeInSeconds, 255), ht::DelayTime::create(kSplashHoldSeconds),
        ht::CallFunc::create([title] { title->setVisible(true); }),
        ht::FadeTo::create(kSplashFadeOutSeconds, 0), ht::CallFunc::create([this] {
            // After an early tap this still runs, but on a prompt already made invisible.
            // _waitForTap remains true after the tap, so the check below does not build a second
            // menu.
            startButtonAnimetion();
            // Nobody waits for a tap (a title built from a
            // damaged or empty scene step): without the menu the
            // player would be stuck on the title for good.
            if (!_waitForTap) setupButton(true);
        }),
        nullptr));
    return true;
}

// [SECTION] tap to start -----------------------------------------------------------------------

bool TopScene::onTapToStart() {
    // Hidden rather than faded: the splash sequence may still start the blinking later, and that
    // changes only opacity, not visibility.
    if (auto* overlay = getChildByTag(kTagTapOverlay)) overlay->setVisible(false);
    SoundManager::getInstance()->playOpen();
    // The listener goes before the menu is built, so one tap gives one menu; left in place, later
    // taps could stack further menus. The pointer is cleared because the dispatcher may free the
    // listener on removal.
    if (_tapListener != nullptr) {
        _eventDispatcher->removeEventListener(_tapListener);
        _tapListener = nullptr;
    }
    setupButton(true);
    return true;
}

void TopScene::startButtonAnimetion() {
    // Without a splash the menu is already up, so there is nothing to prompt for.
    if (_skipSplash) return;
    auto* overlay = getChildByTag(kTagTapOverlay);
    if (overlay == nullptr) return;
    overlay->runAction(ht::RepeatForever::create(ht::Sequence::create(
        ht::FadeTo::create(kBlinkInSeconds, 255), ht::DelayTime::create(kBlinkHoldSeconds),
        ht::FadeTo::create(kBlinkOutSeconds, 0), nullptr)));
}

// [SECTION] menu -------------------------------------------------------------------------------

int TopScene::storyCompletion() {
    const int regular = regularChapterCount();
    // A pack without regular chapters has nothing to complete (and 100/0 has no value).
    if (regular <= 0) return 0;
    // The cast in the return cuts the fraction off: 2 of 3 chapters give 66.67, shown as 66.
    const float percent =
        (100.0f / static_cast<float>(regular)) * static_cast<float>(clearedRegularChapters(regular));
    return static_cast<int>(percent);
}

int TopScene::pictureCompletion() {
    auto* resources = ResoucesManager::getInstance();
    int unlocked = 0;
    // Picture flags count from 1, unlike chapters, which count from 0.
    for (int k = 1; k <= kPictureCount; ++k)
        unlocked += resources->getPictureFlag(k) ? 1 : 0;
    // The factor is rounded slightly up from 100/19, so all 19 pictures reach 100 after truncation
    // instead of 99. Ten pictures give 52.63, shown as 52.
    return static_cast<int>(static_cast<float>(unlocked) * kPercentPerPicture);
}

ht::Label* TopScene::makePercentLabel(int percent) {
    // Room enough for any 32-bit int: at most 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", percent);
    // Right alignment with the anchor on the right edge pins the last digit: at x = 350 the
    // 520-point box spans -170 to 350, and "5" and "100" end at the same place.
    auto* label = ht::Label::createWithSystemFont(text, GameManager::getInstance()->fontName(),
                                                  kPercentFontSize, ht::Size(kPercentWidth, 0),
                                                  ht::TextHAlignment::RIGHT, ht::TextVAlignment::TOP);
    label->setAnchorPoint(ht::Vec2(1, 0.5f));
    label->setTextColor(ht::Color4B::WHITE);
    label->enableShadow(ht::Color4B(0, 0, 0, 255), ht::Size(2, -4), 4);
    return label;
}

// Builds the menu under one layer so that it can fade as a whole. The completion figures are read
// once here and are not updated while the menu stands.
void TopScene::setupButton(bool fadeIn) {
    auto* game = GameManager::getInstance();
    auto* resources = ResoucesManager::getInstance();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    const bool tall = game->is4inch();

    auto* menu = ht::Layer::create();
    addChild(menu, 0, kTagButtonLayer);
    menu->setCascadeOpacityEnabled(true);
    menu->addChild(create_func<BackgroundLayer>::create(kMenuPicture), 0, kTagMenuBackground);

    // The picture buttons carry their tags from makeButton, so addChild is called without one.
    menu->addChild(makeButton(kStartImage, ht::Vec2(0.5f, 0.5f),
                              ht::Vec2(w / 2, h / 2 + (tall ? kStartRaiseTall : kStartRaiseShort)),
                              kTagStartButton, [this] { onStart(); }));
    menu->addChild(makeButton(kMapImage, ht::Vec2(0, 0.5f),
                              ht::Vec2(kSideMargin, h / 2 + (tall ? 0 : kSideRaiseShort)), kTagMapButton,
                              [this] { onMap(); }));
    menu->addChild(makeButton(kIllustImage, ht::Vec2(1, 0.5f),
                              ht::Vec2(w - kSideMargin, h / 2 + (tall ? 0 : kSideRaiseShort)),
                              kTagIllustButton, [this] { onIllust(); }));
    auto* comp = makeButton(kCompImage, ht::Vec2(0.5f, 0), ht::Vec2(w / 2, kCompY), kTagCompButton,
                            [this] { onCompletion(); });
    menu->addChild(comp);

    auto* story = makePercentLabel(storyCompletion());
    story->setPosition(kPercentX, kStoryPercentY);
    comp->addChild(story, 0, kTagStoryPercent);
    auto* pictures = makePercentLabel(pictureCompletion());
    pictures->setPosition(kPercentX, kPicturePercentY);
    comp->addChild(pictures, 0, kTagPicturePercent);

    // The buttons and their labels fade with the menu, not only its background.
    game->setCascadeOpacityEnabled(menu, true);

    // Cleared when the unlock pop-up opens: openPopup hides the banner and its close button brings
    // it back, whereas a bannerOn here would show it over the pop-up half a second later.
    bool showBanner = true;
    if (resources->getFlagLastMap() == 0) {
        const int regular = regularChapterCount();
        // The positive check matters: with no regular chapters, 0 cleared of 0 would count as
        // everything cleared.
        if (regular > 0 && clearedRegularChapters(regular) == regular) {
            // Every regular chapter is cleared for the first time: the extra chapter opens, once.
            showBanner = false;
            bannerOff();
            // Lives to the end of this block, so it spans the chapter start, the flag and the
            // pop-up.
            StorageManager::Batch step;
            // The regular count serves as the index of the extra chapter, which comes right after
            // the regular ones.
            resources->onSceneStart(regular);
            // A non-zero flag keeps this block from running at later menus and switches
            // onCompletion to its unlocked text.
            resources->setFlagLastMap(1);
            openPopup(resources->getLastStageText());
        }
    }

    if (fadeIn) {
        // Only the menu layer fades; a pop-up opened above is its sibling and shows at full
        // opacity from the start.
        menu->setOpacity(0);
        menu->runAction(ht::FadeIn::create(kMenuFadeInSeconds));
    }
    if (showBanner) bannerOn();
}

void TopScene::onStart() {
    SoundManager::getInstance()->playOpen();
    auto* resources = ResoucesManager::getInstance();
    // While this value is non-zero, the start button only shows a text: no chapter is started and
    // the scene does not change.
    if (resources->getEndingFirst() != 0) {
        openPopup(resources->getEndingFirstText());
        return;
    }
    bannerOff();
    StorageManager::Batch step;
    resources->onSceneStart(0);
    auto* game = GameManager::getInstance();
    game->setPrevScene(kSceneStepTitle);
    game->setNextScene(kSceneStepGame);
    game->nextScene(kTransitionFadeTR);
}

// Shared by the map and picture book buttons. Both stay shut until chapter 0 has been started;
// before that a pop-up answers the tap and the title stays.
void TopScene::goToMenuScene(int step) {
    auto* resources = ResoucesManager::getInstance();
    if (!resources->isSceneStart(0)) {
        openPopup(resources->getFirstGameText());
        return;
    }
    bannerOff();
    StorageManager::Batch change;
    auto* game = GameManager::getInstance();
    game->setPrevScene(kSceneStepTitle);
    game->setNextScene(static_cast<eSceneStep>(step));
    game->nextScene(kTransitionFade);
}

void TopScene::onMap() {
    SoundManager::getInstance()->playOpen();
    goToMenuScene(kSceneStepMap);
}

void TopScene::onIllust() {
    SoundManager::getInstance()->playOpen();
    goToMenuScene(kSceneStepResult);
}

void TopScene::onCompletion() {
    SoundManager::getInstance()->playOpen();
    auto* resources = ResoucesManager::getInstance();
    openPopup(resources->getExText(resources->getFlagLastMap() != 0 ? kExtraUnlockedText : kExtraLockedText));
}

// [SECTION] pop-up and banner ------------------------------------------------------------------

void TopScene::openPopup(std::string text) {
    // Both ways out of the pop-up, the close button and the missing-frame branch, call bannerOn to
    // undo this.
    bannerOff();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();

    auto* popup = ht::Layer::create();
    addChild(popup, 0, kTagPopup);
    // Added before the box, so the veil lies over the menu but under the text and the close
    // button.
    popup->addChild(create_func<ModalLayer>::create(), 0, kTagPopupModal);

    auto* box = ht::Sprite::createWithSpriteFrameName(kTextBoxImage);
    if (box == nullptr) {
        // The engine has logged the missing frame. A veil without a close button would lock the
        // title for good, so there is no pop-up at all.
        removeChildByTag(kTagPopup, true);
        bannerOn();
        return;
    }
    box->setPosition(visible.width / 2, visible.height / 2);
    popup->addChild(box, 0, kTagPopupTextBox);
    const ht::Size size = box->getContentSize();

    // The width is fixed so long text wraps, and height 0 leaves the height open. Anchored at its
    // top, the label grows downward from 100 points below the box's upper edge.
    auto* label = ht::Label::createWithSystemFont(text, GameManager::getInstance()->fontName(),
                                                  kPopupFontSize, ht::Size(kPopupTextWidth, 0),
                                                  ht::TextHAlignment::CENTER, ht::TextVAlignment::TOP);
    label->setAnchorPoint(ht::Vec2(0.5f, 1));
    label->setPosition(size.width / 2, size.height - kPopupTextTopMargin);
    label->setTextColor(ht::Color4B::BLACK);
    box->addChild(label, 0, kTagPopupText);

    box->addChild(makeButton(kCloseImage, ht::Vec2(0.5f, 0.5f),
                             ht::Vec2(size.width - kCloseInset, size.height - kCloseInset), kTagPopupClose,
                             [this] {
                                 SoundManager::getInstance()->playOpen();
                                 bannerOn();
                                 // Comes last because it takes down the button that owns this
                                 // handler, and the captured pointer may go with it.
                                 removeChildByTag(kTagPopup, true);
                             }),
                  0, kTagPopupClose);
}

// The wait is an action on this layer, tagged so that bannerOff can find and cancel it.
void TopScene::bannerOn() {
    auto* show = ht::Sequence::create(ht::DelayTime::create(kBannerDelaySeconds), ht::CallFunc::create([] {
                                          // Despite the method's name, true is the value for
                                          // showing the banner; bannerOff passes false.
                                          AdManager::getInstance()->adBannerAdHidden(kTitleBanner, true);
                                      }),
                                      nullptr);
    show->setTag(kActionTagBanner);
    runAction(show);
}

void TopScene::bannerOff() {
    // Cancels a showing still in its 0.5 s wait. If a pop-up opens 0.2 s after the menu, the
    // banner would otherwise appear over it 0.3 s later.
    stopActionByTag(kActionTagBanner);
    AdManager::getInstance()->adBannerAdHidden(kTitleBanner, false);
}

// [SECTION] lifecycle --------------------------------------------------------------------------

void TopScene::onEnter() {
    ht::Layer::onEnter();
    // Paired with unscheduleUpdate in onExit, so update() runs only between entering and leaving
    // the stage.
    scheduleUpdate();
}

void TopScene::onEnterTransitionDidFinish() {
    ht::Layer::onEnterTransitionDidFinish();
    auto* game = GameManager::getInstance();
    // Must be read before the last line of this method overwrites the previous step. The number is
    // captured by value, so the delayed call still uses the old step's request.
    const int request = interRequestFor(game->getPrevScene());
    runAction(ht::Sequence::create(ht::DelayTime::create(kInterRequestDelaySeconds),
                                   ht::CallFunc::create([request] {
                                       if (request != 0) AdManager::getInstance()->reqAdInter(request);
                                   }),
                                   nullptr));
    // From here on the title counts as the previous step for whichever scene follows.
    game->setPrevScene(kSceneStepTitle);
}

void TopScene::onExit() {
    unscheduleUpdate();
    ht::Layer::onExit();
}

void TopScene::update(float /*dt*/) {
    auto* ads = AdManager::getInstance();
    // The number is read back from AdManager on each frame, not kept in this class; 0 means
    // nothing is pending.
    const int request = ads->getReqAdInter();
    if (request != 0) ads->interCheckOpen(request);
}
