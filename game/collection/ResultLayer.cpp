/*
 * Runs the picture book: a table of thumbnails in a panel that pops in over a background, with
 * this layer answering the table's callbacks. A tap on an unlocked thumbnail sets _busy and
 * dispatches kEventPictureSelect; the layer's own listener answers by adding a OnePictureLayer as
 * a child, and kEventPictureClosed clears _busy when that viewer goes. The same flag holds off
 * taps during the pop-in and once the close button has started the way back to the title.
 */
#include "game/collection/ResultLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Button.h"
#include "engine/scene/TableViewCell.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/RetainedListener.h"
#include "game/collection/OnePictureLayer.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/ScrollBarView.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/sound/SoundManager.h"

#include <cstdio>

namespace {
// --- timings, s -------------------------------------------------------------------------------
constexpr float kPopInSeconds = 0.3f;
constexpr float kPopInStartScale = 0.01f;

// --- content names ----------------------------------------------------------------------------
constexpr const char* kBackground = "home_bg";
constexpr const char* kFrameStem = "pop_map_bg";
constexpr const char* kThumbDir = "images/pict/";

// --- layout, points ---------------------------------------------------------------------------
/// Distance between the thumbnails of a row, points.
constexpr float kThumbSpacing = 190;
} // namespace

// [SECTION] the table of pictures -------------------------------------------------------------

int ResultLayer::pictureAt(int row, int i) {
    // Pictures count from 1 along the rows: with three to a row, row 1 and i 2 give 3 * 1 + 2 + 1
    // = 6. The result 0 marks a place without a picture, either outside the table or past
    // kPictureCount in the last row.
    if (row < 0 || row >= kRows || i < 0 || i >= kPicturesPerRow) return 0;
    const int picture = kPicturesPerRow * row + i + 1;
    return picture <= kPictureCount ? picture : 0;
}

// Picture 4 gives "images/pict/zukan_small_4.jpg" when unlocked; locked pictures all share
// "images/pict/zukan_small.png", whatever their number.
std::string ResultLayer::thumbnailFile(int picture, bool unlocked) {
    char name[64];
    if (unlocked)
        std::snprintf(name, sizeof name, "%szukan_small_%d.jpg", kThumbDir, picture);
    else
        std::snprintf(name, sizeof name, "%szukan_small.png", kThumbDir);
    return name;
}

// [SECTION] creation --------------------------------------------------------------------------

ResultLayer::~ResultLayer() {
    // Both handlers capture this layer, so they must be unregistered before it is gone. A pointer
    // still null, as after an init() that failed early, is skipped.
    releaseListener(getEventDispatcher(), _closedListener);
    releaseListener(getEventDispatcher(), _selectListener);
    menu_widgets::detachListTable(this, kTagFrame, kTagTable);
}

bool ResultLayer::init() {
    if (!ht::Layer::init()) return false;
    // Taps are refused until the last step of the pop-in sequence below clears the flag.
    _busy = true;

    auto* game = GameManager::getInstance();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    const bool tall = game->is4inch();

    // The book still works without its background, so a failure here does not fail init().
    if (auto* background = create_func<BackgroundLayer>::create(kBackground))
        addChild(background, 0, kTagBackground);

    ht::Node* frame = menu_widgets::panelSprite(kFrameStem, tall);
    frame->setPosition(visible.width / 2, visible.height / 2);
    addChild(frame, 0, kTagFrame);

    ht::TableView* table = menu_widgets::listTable(frame, this, tall, kTagTable);
    _scrollBar = create_func<ScrollBarView>::create(table, ScrollBarView::kBarTypeVerticalInside);
    menu_widgets::listCloseButtons(
        frame, [this] { onCloseButton(); }, kTagCloseTop, kTagCloseBottom);

    auto* dispatcher = getEventDispatcher();
    // Lifts the lock that onThumbnail() has set, once the viewer has shrunk away.
    _closedListener =
        retainedCustomListener(dispatcher, kEventPictureClosed, [this](ht::EventCustom*) { _busy = false; });
    // The event carries the picture number as its integer, put there by onThumbnail().
    _selectListener = retainedCustomListener(dispatcher, kEventPictureSelect, [this](ht::EventCustom* event) {
        onPictureSelect(eventIntData(event));
    });

    // The scale is set before the action runs, so the frame grows from this size to 1.0, with a
    // slight overshoot from the back easing.
    frame->setScale(kPopInStartScale);
    frame->runAction(ht::Sequence::create(ht::EaseBackOut::create(ht::ScaleTo::create(kPopInSeconds, 1.0f)),
                                          ht::CallFunc::create([this] { _busy = false; }), nullptr));
    return true;
}

void ResultLayer::close() {
    // Lives until the function returns, so it spans both saved steps and the scene change.
    StorageManager::Batch step;
    auto* game = GameManager::getInstance();
    game->setPrevScene(kSceneStepResult);
    // Must be set before nextScene(), which builds the scene of the saved step; this one is the
    // title without its splash.
    game->setNextScene(kSceneStepTitleSkip);
    game->nextScene(kTransitionFade);
}

// [SECTION] taps and events -------------------------------------------------------------------

void ResultLayer::onCloseButton() {
    if (_busy) return;
    // Nothing on this path clears the flag again, so the button and the thumbnails stay dead
    // during the fade.
    _busy = true;
    SoundManager::getInstance()->playOpen();
    close();
}

void ResultLayer::onThumbnail(int picture) {
    // A locked picture stays silent.
    if (!ResoucesManager::getInstance()->getPictureFlag(picture) || _busy) return;
    // Set before the dispatch, so that a second thumbnail cannot open another viewer on top of the
    // first.
    _busy = true;
    SoundManager::getInstance()->playOpen();
    dispatchIntEvent(kEventPictureSelect, picture);
}

void ResultLayer::onPictureSelect(int picture) {
    // Added after the frame at the default order, so the viewer lies above the list and its veil
    // keeps touches from the thumbnails.
    if (auto* viewer = create_func<OnePictureLayer>::create(picture)) addChild(viewer);
}

// [SECTION] scroll view and table -------------------------------------------------------------

void ResultLayer::scrollViewDidScroll(ht::ScrollView*) {
    // The table tells us of its first offset while it is being built, before the bar exists.
    if (_scrollBar != nullptr) _scrollBar->refresh();
}

void ResultLayer::scrollViewDidZoom(ht::ScrollView*) {}

ht::Size ResultLayer::cellSizeForTable(ht::TableView*) {
    return ht::Size(ht::Director::getInstance()->getVisibleSize().width, kRowHeight);
}

ssize_t ResultLayer::numberOfCellsInTableView(ht::TableView*) {
    return kRows;
}

// Makes a new cell at each call instead of reusing an old one, and reads the unlock flags at that
// moment. A picture unlocked later shows only when its cell is built again.
ht::TableViewCell* ResultLayer::tableCellAtIndex(ht::TableView*, ssize_t idx) {
    auto* cell = ht::TableViewCell::create();
    auto* resources = ResoucesManager::getInstance();
    const float centre = ht::Director::getInstance()->getVisibleSize().width / 2;
    for (int i = 0; i < kPicturesPerRow; ++i) {
        // A 0 means the pictures have run out, so the last row may hold fewer thumbnails than the
        // others.
        const int picture = pictureAt(static_cast<int>(idx), i);
        if (picture == 0) break;
        auto* thumb = ht::Button::create(thumbnailFile(picture, resources->getPictureFlag(picture)), "", "",
                                         ht::Widget::TextureResType::LOCAL);
        thumb->setTouchEnabled(true);
        // The picture number is captured by value, so each button keeps its own after the loop has
        // moved on.
        thumb->addTouchEventListener([this, picture](ht::Ref*, ht::Widget::TouchEventType type) {
            if (type == ht::Widget::TouchEventType::ENDED) onThumbnail(picture);
        });
        // Anchored at the middle of the lower edge, with i = 1 on the centre line: for a centre of
        // 320, i = 0, 1 and 2 stand at x = 130, 320 and 510.
        thumb->setAnchorPoint(ht::Vec2(0.5f, 0));
        thumb->setPosition(ht::Vec2(centre + kThumbSpacing * static_cast<float>(i - 1), 0));
        // The tag follows from the picture number, not from the place in the row, so it differs
        // between thumbnails of different rows too.
        cell->addChild(thumb, 0, kTagThumbBase + picture);
    }
    return cell;
}

// The thumbnails' own touch listeners handle the taps, so the cell callbacks have nothing to do.
void ResultLayer::tableCellTouched(ht::TableView*, ht::TableViewCell*) {}
void ResultLayer::tableCellHighlight(ht::TableView*, ht::TableViewCell*) {}
void ResultLayer::tableCellUnhighlight(ht::TableView*, ht::TableViewCell*) {}
