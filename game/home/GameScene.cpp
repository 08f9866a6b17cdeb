/*
 * Builds the home scene and drives play on it. The background, items, character, buttons and
 * status are child layers found again by tag, and taps and finished bonuses come back as custom
 * events. A tapped item adds experience, after which the story layer may take over; a stage-change
 * event puts up a loading screen and then writes the new chapter. Ready times kept in
 * ResoucesManager are compared with the clock on every update and decide which bonus buttons work.
 * Leaving for the title may first pass through the review dialog, and flags keep that exit from
 * happening twice.
 */
#include "game/home/GameScene.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Macros.h"
#include "engine/director/Director.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/ads/MoviePopLayer.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/ModalLayer.h"
#include "game/app/RetainedListener.h"
#include "game/app/SceneWithLayer.h"
#include "game/app/create_func.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/device/LocalNotificationManager.h"
#include "game/device/NativeLink.h"
#include "game/device/NativeListener.h"
#include "game/device/SnsManager.h"
#include "game/device/TweetLayer.h"
#include "game/home/CharacterLayer.h"
#include "game/home/GameButtonLayer.h"
#include "game/home/ItemLayer.h"
#include "game/home/StatusLayer.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/scenario/SinarioLayer.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace {

/// Seconds from using the item recovery to its interstitial request.
constexpr float kRecoveryInterDelay = 2.0f;
/// Seconds from the review answer to acting on it.
constexpr float kReviewAnswerDelay = 0.1f;
/// The loading screen of a chapter change: how long it stays, how long it fades (s).
constexpr float kLoadingSeconds = 10.0f;
constexpr float kLoadingFadeSeconds = 1.0f;
/// Seconds between two steps of the "Loading..." dots.
constexpr float kLoadingDotSeconds = 0.3f;
/// The largest repeat count: the dots run until the overlay goes.
constexpr unsigned int kForever = 4294967295u;
/// Seconds of the music cross-fade on a chapter's music change.
constexpr float kBgmFadeSeconds = 0.5f;

/// Interstitial request kinds this scene makes.
constexpr int kInterChapterCleared = 3;
constexpr int kInterItemRecovery = 4;

/// Review states and what the answers mean.
constexpr int kReviewNever = 1; // declined for good
// Also stored when the player chose to open the review page, so that answer does not end the
// asking for good; only kReviewNever does.
constexpr int kReviewLater = 2; // asked later, or reviewed
/// Checks after a dialog that never ask again, and the chance out of 101 of asking.
constexpr int kReviewQuietChecks = 4;
constexpr int kReviewChanceMax = 30;

/// Tutorial dialogs shown by this scene.
constexpr int kTutorialFirstChapter = 0;
constexpr int kTutorialNinthItem = 1;
constexpr int kTutorialSecondChapter = 2;
/// Items collected before the one that shows the tutorial.
constexpr int kTutorialItemCount = 8;

// The flag is passed on as "visible" despite the name of the call: the loading screen likewise
// passes false to take the home banners away and true to bring them back.
void showHomeBanners(bool visible) {
    AdManager* ads = AdManager::getInstance();
    ads->adBannerAdHidden(AdManager::kAdNendBottom, visible);
    ads->adBannerAdHidden(AdManager::kAdNendNativeC, visible);
    ads->adBannerAdHidden(AdManager::kAdImobileNative, visible);
}

// Seconds left until a ready time, as the panel shows them (a wait beyond an int is held to one).
int waitSeconds(int64_t time, int64_t now) {
    // The difference is held to INT_MAX while still 64 bits wide, before the cast could cut it.
    // Callers come here only while now < time, so the result is at least 1 and cannot be mistaken
    // for the -1 that stands for "ready".
    return static_cast<int>(std::min<int64_t>(time - now, INT_MAX));
}

void changeBgm(const std::string& name) {
    SoundManager::getInstance()->changeBGM(name, kBgmFadeSeconds);
}

} // namespace

// [SECTION] CREATION ---------------------------------------------------------------------------

ht::Scene* GameScene::createScene() {
    ht::log("GameScene CREATE");
    return sceneWithLayer<GameScene>();
}

GameScene* GameScene::create() {
    return create_func<GameScene>::initialised(new (std::nothrow) GameScene());
}

GameScene::~GameScene() {
    ht::log("GameScene DELETE");
    // The handlers hold a plain pointer to this scene, so they have to go before it does; an event
    // sent afterwards would otherwise run on a deleted object.
    for (ht::EventListenerCustom*& listener : _listeners)
        releaseListener(getEventDispatcher(), listener);
    // Deleting the listener takes its handle out of the registry, so a review answer that arrives
    // after the scene is gone finds no listener and is dropped.
    delete _reviewListener;
    _reviewListener = nullptr;
}

bool GameScene::init() {
    if (!ht::Layer::init()) return false;
    ResoucesManager* rm = ResoucesManager::getInstance();

    // The opening chapter 0 is dressed as chapter 1; its experience still counts against its own
    // maximum, which the gauge shows from the start.
    const int saved = rm->getSceneNumber();
    const int chapter = saved == 0 ? 1 : saved;
    const int exp = rm->getExp();

    const std::string bgName = rm->getSceneBackGroundName(chapter, exp);
    ht::log("%s", bgName.c_str());
    // A layer that cannot be created is simply left out. This is why the other methods look layers
    // up by tag and test for null before using them.
    if (BackgroundLayer* bg = create_func<BackgroundLayer>::create(bgName)) {
        bg->setTag(kTagBackground);
        addChild(bg);
    }

    if (ItemLayer* items = ItemLayer::create()) {
        items->setTag(kTagItems);
        addChild(items);
    }
    if (CharacterLayer* character = CharacterLayer::create()) {
        character->setTag(kTagCharacter);
        addChild(character);
    }
    if (GameButtonLayer* buttons = GameButtonLayer::create()) {
        buttons->setTag(kTagButtons);
        addChild(buttons);
    }
    if (StatusLayer* status = StatusLayer::create()) {
        status->setTag(kTagStatus);
        addChild(status);
        // The maximum is taken for the saved chapter, the name below for the dressed one: with
        // chapter 0 saved, the gauge uses the maximum of 0 while the name shown is that of 1.
        status->updateExp(exp, rm->getSceneMaxExp(saved));
        status->updateStageName(chapter);
    }

    SinarioLayer* sinario = SinarioLayer::create();
    if (sinario != nullptr) addChild(sinario, kZSinario, kTagSinario);

    ht::EventDispatcher* dispatcher = getEventDispatcher();
    // Each event needs a slot of its own: the destructor releases what the slots hold, so using a
    // slot twice would lose the first listener while its handler still points at this scene.
    auto listen = [this, dispatcher](Slot slot, const char* name,
                                     void (GameScene::*handler)(ht::EventCustom*)) {
        _listeners[slot] = retainedCustomListener(
            dispatcher, name, [this, handler](ht::EventCustom* event) { (this->*handler)(event); });
    };
    listen(kSlotItemTap, kEventItemTap, &GameScene::onItemTap);
    listen(kSlotMovieFinished, kEventMovieFinished, &GameScene::onMovieFinished);
    listen(kSlotTweetFinished, kEventTweetFinished, &GameScene::onTweetFinished);
    listen(kSlotRecovery, kEventRecoveryButton, &GameScene::onRecoveryButton);
    listen(kSlotMenu, kEventMenuButton, &GameScene::onMenuButton);
    _reviewListener = new NativeListener([this](int answer) { onReviewAnswer(answer); });
    listen(kSlotBookClosed, kEventBookClosed, &GameScene::onBookClosed);
    listen(kSlotTweet, kEventTweetButton, &GameScene::onTweetButton);
    listen(kSlotMovie, kEventMovieButton, &GameScene::onMovieButton);
    listen(kSlotStageChange, kEventStageChange, &GameScene::onStageChange);
    listen(kSlotMoreApps, kEventMoreAppsButton, &GameScene::onMoreAppsButton);

    _entryFinished = false;
    _bannersVisible = true;
    // When initRun() returns true the banners start hidden. The value is only remembered here and
    // applied once the transition into the scene has finished; without a story layer the banners
    // are shown.
    if (sinario != nullptr) _bannersVisible = !sinario->initRun();

    // The title's ending notice has been seen once the home scene is built again.
    rm->setFlagEndingFirst(0);
    return true;
}

// [SECTION] LIFECYCLE --------------------------------------------------------------------------

void GameScene::onEnter() {
    ht::Layer::onEnter();
    // The ready times are polled only between onEnter() and onExit(), which undoes this before the
    // base class leaves.
    scheduleUpdate();
}

void GameScene::onEnterTransitionDidFinish() {
    ht::Layer::onEnterTransitionDidFinish();
    showHomeBanners(_bannersVisible);
    _entryFinished = true;
    // The first check after entry: either the story layer starts running, or the chapter's music
    // is asked for.
    checkEvent();
}

void GameScene::onExit() {
    unscheduleUpdate();
    ht::Layer::onExit();
}

void GameScene::update(float /*dt*/) {
    ResoucesManager* rm = ResoucesManager::getInstance();
    // The clock is read once, so the three timers of one update are judged at the same moment.
    const int64_t now = GameManager::getInstance()->nowTimeSec();
    auto* status = dynamic_cast<StatusLayer*>(getChildByTag(kTagStatus));
    auto* buttons = dynamic_cast<GameButtonLayer*>(getChildByTag(kTagButtons));

    const int64_t tweetTime = rm->getRecoveryTwTime();
    // A ready time equal to now counts as ready, which the bonus rewards rely on when they store
    // the current time. With a ready time of 1000, at 970 the panel gets count 0 and 30 seconds
    // and the button is off; at 1000 it gets count 1 and -1 and the button is on.
    const bool tweetReady = now >= tweetTime;
    if (status != nullptr) {
        status->updateRecoveryTweetCount(tweetReady ? 1 : 0);
        status->updateTweetText(tweetReady ? -1 : waitSeconds(tweetTime, now));
    }
    // Cheap to repeat on every update: enableButton() touches the widget only when the state
    // changes.
    if (buttons != nullptr) buttons->enableButton(GameButtonLayer::kTagTweet, tweetReady);

    const int64_t movieTime = rm->getRecoveryMovieTime();
    const bool movieReady = now >= movieTime;
    if (status != nullptr) {
        status->updateRecoveryMovieCount(movieReady ? 1 : 0);
        status->updateMovieText(movieReady ? -1 : waitSeconds(movieTime, now));
    }
    if (buttons != nullptr) buttons->enableButton(GameButtonLayer::kTagMovie, movieReady);

    const int64_t recoveryTime = rm->getRecoveryTime();
    const bool recoveryReady = now >= recoveryTime;
    if (status != nullptr) {
        status->updateRecoveryCount(recoveryReady ? 1 : 0);
        status->updateRecoveryText(recoveryReady ? -1 : waitSeconds(recoveryTime, now));
    }
    if (buttons != nullptr) buttons->enableButton(GameButtonLayer::kTagRecovery, recoveryReady);

    // No interstitial during the opening chapter, nor before the scene is fully in.
    if (rm->getSceneNumber() != 0 && _entryFinished) {
        AdManager* ads = AdManager::getInstance();
        const int kind = ads->getReqAdInter();
        // Zero is taken as no request waiting; any other kind is handed over on each update for
        // which it is still reported.
        if (kind != 0) ads->interCheckOpen(kind);
    }
}

// [SECTION] STORY AND EXPERIENCE ---------------------------------------------------------------

void GameScene::addExp(int amount) {
    ResoucesManager* rm = ResoucesManager::getInstance();
    const int max = rm->getSceneMaxExp(rm->getSceneNumber());
    // The sum is made in 64 bits so that it cannot wrap before it is held to the maximum. With 95
    // stored, 10 gained and a maximum of 100, the sum 105 is stored as 100; the surplus is not
    // carried into the next chapter.
    const int exp = static_cast<int>(std::min<long long>(static_cast<long long>(rm->getExp()) + amount, max));
    rm->setExp(exp);
    if (auto* status = dynamic_cast<StatusLayer*>(getChildByTag(kTagStatus))) status->updateExp(exp, max);
    // Comes after the new amount is stored, so a story step that looks at the experience sees this
    // gain.
    checkEvent();
}

// Returns true when the story layer took over, and then leaves the music alone. Otherwise it asks
// for the chapter's own music. Since addExp() ends here, the same track is asked for again on tap
// after tap.
bool GameScene::checkEvent() {
    if (auto* sinario = dynamic_cast<SinarioLayer*>(getChildByTag(kTagSinario))) {
        if (sinario->runSinario()) return true;
    }
    ResoucesManager* rm = ResoucesManager::getInstance();
    changeBgm(rm->getSceneBgmName(rm->getSceneNumber()));
    return false;
}

// Returns true when a dialog is open or its answer is pending, which tells the menu handler not to
// leave by itself. Any stored state other than the two constants skips the count and goes straight
// to the draw.
bool GameScene::checkReview() {
    // The dialog is up, or its answer is being acted on: its answer goes on from there.
    if (_reviewOpen || _reviewAnswered) return true;
    ResoucesManager* rm = ResoucesManager::getInstance();
    const int state = rm->getReviewFlag();
    if (state == kReviewNever) return false;
    if (state == kReviewLater) {
        const int count = rm->getReviewCount();
        rm->setReviewCount(count + 1);
        // The count from before the increment is tested. After a dialog has reset it to 0, the
        // checks that read 0 … 4 stay quiet, and the sixth, reading 5, is the first to reach the
        // draw.
        if (count <= kReviewQuietChecks) return false;
    }
    // A draw of 0 … 30 asks and a higher one does not. After a failed draw the count is not reset,
    // so the next check may draw again at once.
    if (GameManager::getInstance()->getRand(0, 100) > kReviewChanceMax) return false;
    rm->setReviewCount(0);
    // Set before the dialog is requested, because onReviewAnswer() ignores an answer that arrives
    // while this is false.
    _reviewOpen = true;
    LumoxExt::NativeLink::showPopupReview(_reviewListener);
    return true;
}

// [SECTION] CHAPTER CHANGE ---------------------------------------------------------------------

void GameScene::sceneChange(int chapter) {
    AdManager* ads = AdManager::getInstance();
    // For the loading time the two native banners make way for the inline one. The bottom banner
    // is not touched and stays as it was.
    ads->adBannerAdHidden(AdManager::kAdNendNativeC, false);
    ads->adBannerAdHidden(AdManager::kAdImobileNative, false);
    ads->adBannerAdHidden(AdManager::kAdImobileInline, true);

    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    ht::Layer* overlay = ht::Layer::create();
    if (overlay == nullptr) {
        sceneChange2(chapter);
        return;
    }
    // Opacity has to cascade here and on the text box as well, so that the fade run on the overlay
    // also reaches the picture and the label inside the box.
    overlay->setCascadeOpacityEnabled(true);
    addChild(overlay);

    // The veil swallows every touch until the overlay is gone.
    if (ModalLayer* veil = ModalLayer::create()) overlay->addChild(veil);
    if (BackgroundLayer* bg = create_func<BackgroundLayer>::create("home_c")) overlay->addChild(bg);
    ht::Sprite* textbox = ht::Sprite::createWithSpriteFrameName("textbox.png");
    if (textbox != nullptr) {
        textbox->setPosition(ht::Vec2(visible.width / 2, visible.height - 350));
        textbox->setCascadeOpacityEnabled(true);
        overlay->addChild(textbox);

        ht::Label* label = ht::Label::createWithSystemFont("Loading", GameManager::getInstance()->fontName(),
                                                           40, ht::Size::ZERO, ht::TextHAlignment::LEFT,
                                                           ht::TextVAlignment::TOP);
        if (label != nullptr) {
            label->setAnchorPoint(ht::Vec2(0, 0.5f));
            label->setPosition(ht::Vec2(220, textbox->getContentSize().height / 2));
            label->setTextColor(ht::Color4B(255, 255, 255, 255));
            textbox->addChild(label);
            // The label is captured without being retained. The actions run on the text box, its
            // parent, so the label is there for as long as they are.
            auto text = [label](const char* s) {
                return ht::CallFunc::create([label, s] { label->setString(s); });
            };
            // One round takes 4 × 0.3 = 1.2 s, so the dots go round about nine times in the 11 s
            // the overlay lives.
            auto* dots =
                ht::Sequence::create(ht::DelayTime::create(kLoadingDotSeconds), text("Loading"),
                                     ht::DelayTime::create(kLoadingDotSeconds), text("Loading."),
                                     ht::DelayTime::create(kLoadingDotSeconds), text("Loading.."),
                                     ht::DelayTime::create(kLoadingDotSeconds), text("Loading..."), nullptr);
            textbox->runAction(ht::Repeat::create(dots, kForever));
        }
    }

    // Runs on the overlay, itself a child of this scene, so the steps do not outlive either. The
    // chapter changes at 10 s, the fade ends at 11 s and the overlay is then removed.
    overlay->runAction(ht::Sequence::create(
        ht::DelayTime::create(kLoadingSeconds), ht::CallFunc::create([this, overlay, textbox, chapter] {
            // Done before the fade starts, so what shows through the fading overlay is already the
            // new chapter.
            sceneChange2(chapter);
            overlay->runAction(ht::Sequence::create(
                ht::FadeOut::create(kLoadingFadeSeconds), ht::CallFunc::create([overlay, textbox] {
                    if (textbox != nullptr) textbox->stopAllActions();
                    overlay->removeFromParentAndCleanup(true);
                    AdManager* ads = AdManager::getInstance();
                    // The native banners return only once the overlay is gone, whereas the inline
                    // one goes as soon as the fade begins.
                    ads->adBannerAdHidden(AdManager::kAdNendNativeC, true);
                    ads->adBannerAdHidden(AdManager::kAdImobileNative, true);
                }),
                nullptr));
            AdManager::getInstance()->adBannerAdHidden(AdManager::kAdImobileInline, false);
        }),
        nullptr));
}

void GameScene::sceneChange2(int chapter) {
    // The chapter change is one commit: a kill part-way must not resume the new chapter at the
    // old row or with the old experience.
    StorageManager::Batch step;
    ResoucesManager* rm = ResoucesManager::getInstance();
    // Read before setSceneNumber() overwrites it: the clearing below concerns the chapter being
    // left. Leaving the opening chapter 0 requests no interstitial.
    const int old = rm->getSceneNumber();
    if (old != 0) AdManager::getInstance()->reqAdInter(kInterChapterCleared);
    rm->onSceneClear(old);
    changeBgm(rm->getSceneBgmName(chapter));

    rm->setSceneNumber(chapter);
    // Row and experience belong to the old chapter and go back to 0 before onSceneStart(), so that
    // call finds the new chapter at its beginning.
    rm->setSceneIndex(0);
    rm->setExp(0);
    rm->onSceneStart(chapter);

    if (auto* bg = dynamic_cast<BackgroundLayer*>(getChildByTag(kTagBackground))) {
        // Uses experience 0, matching the value just stored, as the look of a chapter depends on
        // its experience too.
        bg->changeBg(rm->getSceneBackGroundName(chapter, 0), false);
    }
    if (auto* status = dynamic_cast<StatusLayer*>(getChildByTag(kTagStatus))) {
        status->updateExp(0, rm->getSceneMaxExp(chapter));
        status->updateStageName(chapter);
    }
    if (auto* items = dynamic_cast<ItemLayer*>(getChildByTag(kTagItems))) items->resetAll();
    if (auto* character = dynamic_cast<CharacterLayer*>(getChildByTag(kTagCharacter))) character->reset();

    if (chapter == 1 && !rm->isTutorialFlag(kTutorialFirstChapter)) {
        // The index counts from 0 and the dialog text from 1, so this shows "tutorial1". The flag
        // set next keeps it from coming up again when the chapter is entered another time.
        LumoxExt::NativeLink::showPopupTutorial(kTutorialFirstChapter);
        rm->setTutorialFlag(kTutorialFirstChapter, true);
    }
    if (chapter == 2 && !rm->isTutorialFlag(kTutorialSecondChapter)) {
        LumoxExt::NativeLink::showPopupTutorial(kTutorialSecondChapter);
        rm->setTutorialFlag(kTutorialSecondChapter, true);
    }
}

// Removes the five play layers only. The story layer stays, as do a tweet pop-up or a loading
// overlay that happen to be up.
void GameScene::freeScene() {
    for (int tag : {kTagBackground, kTagItems, kTagCharacter, kTagButtons, kTagStatus})
        removeChildByTag(tag, true);
}

// [SECTION] EVENT HANDLERS ---------------------------------------------------------------------

void GameScene::onItemTap(ht::EventCustom* /*event*/) {
    ResoucesManager* rm = ResoucesManager::getInstance();
    addExp(rm->getSceneExp(rm->getSceneNumber()));
    const int count = rm->getItemCount();
    rm->setItemCount(count + 1);
    // The count is the one from before this tap, so it equals 8 on the ninth item.
    if (count == kTutorialItemCount && !rm->isTutorialFlag(kTutorialNinthItem)) {
        LumoxExt::NativeLink::showPopupTutorial(kTutorialNinthItem);
        rm->setTutorialFlag(kTutorialNinthItem, true);
    }
}

void GameScene::onMovieFinished(ht::EventCustom* /*event*/) {
    ht::log("GameScene 動画再生終了");
    // Groups both times in one commit, so the wait for the next video and the reward are stored
    // together or not at all.
    StorageManager::Batch step;
    ResoucesManager* rm = ResoucesManager::getInstance();
    const int64_t now = GameManager::getInstance()->nowTimeSec();
    // With now at 5000 and a wait of 600, the next video is ready at 5600, while the item
    // recovery, set to 5000, passes the now >= time test at once.
    rm->setRecoveryMovieTime(now + rm->getMovieSec());
    // The reward: the item recovery is ready at once.
    rm->setRecoveryTime(now);
}

void GameScene::onTweetFinished(ht::EventCustom* /*event*/) {
    // One reward per share started: a repeated or unasked-for report changes nothing.
    if (!SnsManager::getInstance()->takeFinishedShare()) {
        ht::log("sharing finished, but no share was started: no reward");
        return;
    }
    StorageManager::Batch step;
    ResoucesManager* rm = ResoucesManager::getInstance();
    const int64_t now = GameManager::getInstance()->nowTimeSec();
    rm->setRecoveryTwTime(now + rm->getTweetSec());
    LocalNotificationManager::getInstance()->showTweetRecovery();
    // The same reward as for a video: the item recovery becomes ready immediately.
    rm->setRecoveryTime(now);
    // Looked up by tag because the player may have closed the pop-up while the share was still
    // under way.
    if (auto* tweet = dynamic_cast<TweetLayer*>(getChildByTag(kTagTweet))) tweet->close();
}

void GameScene::onRecoveryButton(ht::EventCustom* /*event*/) {
    ResoucesManager* rm = ResoucesManager::getInstance();
    const int64_t now = GameManager::getInstance()->nowTimeSec();
    // Checked again here, since the button's state is only as fresh as the last update().
    if (now < rm->getRecoveryTime()) return;
    StorageManager::Batch step;
    // Inside the Batch, so anything saved while the items are reset is committed together with the
    // new ready time.
    if (auto* items = dynamic_cast<ItemLayer*>(getChildByTag(kTagItems))) items->resetAll();
    rm->setRecoveryTime(now + rm->getRecoveySec());
    LocalNotificationManager::getInstance()->showItemRecovery();
    // The delay runs as an action of this scene, so no request is made if the scene is gone before
    // the 2 s are over.
    runAction(ht::Sequence::create(
        ht::DelayTime::create(kRecoveryInterDelay),
        ht::CallFunc::create([] { AdManager::getInstance()->reqAdInter(kInterItemRecovery); }), nullptr));
}

void GameScene::onMenuButton(ht::EventCustom* /*event*/) {
    // On the way to the title already: nothing more.
    if (_leaving) return;
    // When the review dialog went up, its answer takes the player back to the title.
    if (checkReview()) return;
    backToTitle();
}

void GameScene::onReviewAnswer(int answer) {
    // An answer is taken once, and only from the dialog this scene opened.
    if (!_reviewOpen) {
        ht::log("review answer %d ignored: no review dialog is open", answer);
        return;
    }
    _reviewOpen = false;
    // Takes over from _reviewOpen without a gap: a menu tap during the short delay still gets true
    // from checkReview() and does not leave by itself.
    _reviewAnswered = true;
    runAction(ht::Sequence::create(ht::DelayTime::create(kReviewAnswerDelay),
                                   ht::CallFunc::create([this, answer] {
                                       ResoucesManager* rm = ResoucesManager::getInstance();
                                       // 0 declines for good, 1 asks for later, and any other
                                       // value counts as agreeing and opens the review page. All
                                       // three then end at the title.
                                       if (answer == 0) {
                                           rm->setReviewFlag(kReviewNever);
                                       } else if (answer == 1) {
                                           rm->setReviewFlag(kReviewLater);
                                       } else {
                                           rm->setReviewFlag(kReviewLater);
                                           LumoxExt::NativeLink::launchUrl(rm->getReviewUrl().c_str());
                                       }
                                       backToTitle();
                                   }),
                                   nullptr));
}

void GameScene::onBookClosed(ht::EventCustom* /*event*/) {
    // The result is not needed: without a dialog the player stays on the home scene. If one does
    // open, its answer leads to the title, just as from the menu button. Closing the book also
    // counts as one of the quiet checks.
    checkReview();
}

void GameScene::onTweetButton(ht::EventCustom* /*event*/) {
    if (GameManager::getInstance()->nowTimeSec() < ResoucesManager::getInstance()->getRecoveryTwTime())
        return;
    // The tag is what lets onTweetFinished() find the pop-up and close it after the share.
    if (TweetLayer* tweet = TweetLayer::create()) addChild(tweet, 0, kTagTweet);
}

void GameScene::onMovieButton(ht::EventCustom* /*event*/) {
    if (GameManager::getInstance()->nowTimeSec() < ResoucesManager::getInstance()->getRecoveryMovieTime())
        return;
    if (MoviePopLayer* movie = MoviePopLayer::create()) addChild(movie);
}

void GameScene::onStageChange(ht::EventCustom* event) {
    // The chapter number travels in the event's user data, so an event without any is refused
    // before eventIntData() reads it.
    HT_CHECK_RETURN(event != nullptr && event->getUserData() != nullptr, "W1A5IQKK007 without a chapter");
    sceneChange(eventIntData(event));
}

void GameScene::onMoreAppsButton(ht::EventCustom* /*event*/) {
    LumoxExt::NativeLink::launchUrl(ResoucesManager::getInstance()->getAppUrl().c_str());
}

void GameScene::backToTitle() {
    // One scene change: a second request (a menu tap as the review answer is acted on) would
    // build a second title.
    if (_leaving) return;
    _leaving = true;
    showHomeBanners(false);
    // Whatever the calls below save is committed once, when this method returns.
    StorageManager::Batch step;
    GameManager* gm = GameManager::getInstance();
    // Both steps have to be set before nextScene(), which is told only the transition and not
    // where to go.
    gm->setPrevScene(kSceneStepGame);
    gm->setNextScene(kSceneStepTitleSkip);
    gm->nextScene(kTransitionFade);
}
