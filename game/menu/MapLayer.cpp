/*
 * Builds the story map and routes its taps. init counts the leading rows that hold a reached
 * chapter, and the table view then asks this layer for that many cells, each filled with plate
 * buttons. A plate tap travels as a custom event back to this layer, which adds the stage
 * selection as its child; a second event reports that the selection has closed. _busy is raised by
 * an accepted tap and lowered by that second event, so further plate and close taps are ignored in
 * between. The destructor lets go of the listeners and the table, which refer to this layer.
 */
#include "game/menu/MapLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/TableViewCell.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/app/RetainedListener.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"
#include "game/menu/MapSelectLayer.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/ScrollBarView.h"
#include "game/scenario/BackgroundLayer.h"
#include "game/sound/SoundManager.h"

namespace {
// The row table is the pack's (ResoucesManager::getStoryShape): each row up to three chapter
// entries; the low 8 bits are the chapter index, kEntryAltPlate marks a chapter whose cleared
// plate uses the third plate image.
const std::vector<std::vector<int>>& rowTable() {
    return ResoucesManager::getInstance()->getStoryShape().mapRows();
}

constexpr int kChapterMask = StoryShape::kChapterMask;

// --- timings, s -------------------------------------------------------------------------------
constexpr float kPopInSeconds = 0.3f;
constexpr float kPopInStartScale = 0.01f;
constexpr float kPanelFadeInSeconds = 0.3f;

// --- content names ----------------------------------------------------------------------------
constexpr const char* kBackground = "home_bg";
constexpr const char* kPanelStem = "pop_map_bg";
constexpr const char* kPlateImage = "btn_storymap_name.png";
constexpr const char* kPlateClearImage = "btn_storymap_name2.png";
constexpr const char* kPlateClearAltImage = "btn_storymap_name3.png";
constexpr const char* kUnknownName = "????";

// --- layout, points ---------------------------------------------------------------------------
constexpr float kPlateSpacing = 100;
constexpr float kTitleFontSize = 30;
constexpr float kTitleRaise = 40;
constexpr float kSubFontSize = 18;
constexpr float kSubWidth = 140;
constexpr float kSubDrop = 20;
} // namespace

// [SECTION] the row table ---------------------------------------------------------------------

int MapLayer::rowCount() {
    return static_cast<int>(rowTable().size());
}

// A row outside the table counts as empty, so rowEntry can rely on this one check: with a count of
// 0 no index passes, and it returns -1 without touching the table.
int MapLayer::rowEntryCount(int row) {
    if (row < 0 || row >= rowCount()) return 0;
    return static_cast<int>(rowTable()[static_cast<size_t>(row)].size());
}

int MapLayer::rowEntry(int row, int i) {
    if (i < 0 || i >= rowEntryCount(row)) return -1;
    return rowTable()[static_cast<size_t>(row)][static_cast<size_t>(i)];
}

float MapLayer::plateOffset(int count, int i) {
    // One plate sits in the middle; two at -100/+100; three at -200/0/+200.
    const float first = -kPlateSpacing * static_cast<float>(count - 1);
    // Neighbours are twice kPlateSpacing apart, so the row stays centred for any count: with three
    // plates the first is at -100 * 2 = -200 and plate 2 at -200 + 200 * 2 = 200.
    return first + 2 * kPlateSpacing * static_cast<float>(i);
}

// [SECTION] creation --------------------------------------------------------------------------

MapLayer::~MapLayer() {
    // Both callbacks capture this layer, so they must not outlive it.
    releaseListener(getEventDispatcher(), _closedListener);
    releaseListener(getEventDispatcher(), _selectListener);
    menu_widgets::detachListTable(this, kTagPanel, kTagTable);
}

bool MapLayer::init() {
    if (!ht::Layer::init()) return false;
    _busy = false;

    auto* game = GameManager::getInstance();
    const ht::Size visible = ht::Director::getInstance()->getVisibleSize();
    const bool tall = game->is4inch();

    if (auto* background = create_func<BackgroundLayer>::create(kBackground)) addChild(background);

    ht::Node* panel = menu_widgets::panelSprite(kPanelStem, tall);
    panel->setPosition(visible.width / 2, visible.height / 2);
    addChild(panel, 0, kTagPanel);

    // Must come before the table is built, because numberOfCellsInTableView answers with
    // _rowCount, which is still 0 until the rows have been counted.
    countReachedRows();

    ht::TableView* table = menu_widgets::listTable(panel, this, tall, kTagTable);
    _scrollBar = create_func<ScrollBarView>::create(table, ScrollBarView::kBarTypeVerticalInside);
    menu_widgets::listCloseButtons(
        panel, [this] { onCloseButton(); }, kTagCloseTop, kTagCloseBottom);

    auto* dispatcher = getEventDispatcher();
    // Closing the selection is reported by event, so the selection layer needs no pointer back to
    // the map.
    _closedListener = retainedCustomListener(dispatcher, kEventStageSelectClosed,
                                             [this](ht::EventCustom*) { onStageSelectClosed(); });
    _selectListener = retainedCustomListener(dispatcher, kEventStageSelect, [this](ht::EventCustom* event) {
        onStageSelect(eventIntData(event));
    });

    // The table and close buttons are children of the panel and grow with it; the background
    // belongs to the layer and stays full size. The ease overshoots slightly before settling at 1.
    panel->setScale(kPopInStartScale);
    panel->runAction(
        ht::Sequence::create(ht::EaseBackOut::create(ht::ScaleTo::create(kPopInSeconds, 1.0f)), nullptr));
    return true;
}

// Walks the rows from the top and stops at the first without a reached chapter. One reached
// chapter is enough to show a row, and all of its entries are then counted: a row of three with
// one reached adds 3 to _reachedChapterCount, not 1.
void MapLayer::countReachedRows() {
    auto* resources = ResoucesManager::getInstance();
    _rowCount = 0;
    _reachedChapterCount = 0;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        bool reached = false;
        const int used = rowEntryCount(row);
        for (int i = 0; i < used; ++i)
            reached = reached || resources->isSceneStart(rowEntry(row, i) & kChapterMask);
        // The list stops at the first row with nothing reached, even when later chapters were.
        if (!reached) break;
        _reachedChapterCount += used;
        ++_rowCount;
    }
}

void MapLayer::close() {
    // Lives until the function returns, so it spans both scene setters and the scene change.
    StorageManager::Batch step;
    auto* game = GameManager::getInstance();
    // nextScene is given only the transition, so both steps have to be set before it is called.
    game->setPrevScene(kSceneStepMap);
    game->setNextScene(kSceneStepTitleSkip);
    game->nextScene(kTransitionFade);
}

// [SECTION] taps and events -------------------------------------------------------------------

void MapLayer::onCloseButton() {
    if (_busy) return;
    // Nothing on this path lowers the flag again: the scene is being left, and a second tap on
    // either close button must not start another change.
    _busy = true;
    SoundManager::getInstance()->playOpen();
    close();
}

void MapLayer::onPlate(int chapter) {
    if (_busy) return;
    _busy = true;
    SoundManager::getInstance()->playOpen();
    // The chapter goes out as the event's integer and comes back through _selectListener to
    // onStageSelect.
    dispatchIntEvent(kEventStageSelect, chapter);
}

void MapLayer::onStageSelectClosed() {
    if (ht::Node* panel = getChildByTag(kTagPanel)) panel->runAction(ht::FadeIn::create(kPanelFadeInSeconds));
    // Taps are accepted again at once, without waiting for the panel's fade to finish.
    _busy = false;
}

void MapLayer::onStageSelect(int chapter) {
    // The chapter count travels along because it limits how far the selection's right arrow can
    // go.
    if (auto* select = create_func<MapSelectLayer>::create(chapter, _reachedChapterCount)) addChild(select);
}

// [SECTION] scroll view and table -------------------------------------------------------------

void MapLayer::scrollViewDidScroll(ht::ScrollView*) {
    // The table tells us of its first offset while it is being built, before the bar exists.
    if (_scrollBar != nullptr) _scrollBar->refresh();
}

void MapLayer::scrollViewDidZoom(ht::ScrollView*) {}

ht::Size MapLayer::cellSizeForTable(ht::TableView*) {
    return ht::Size(ht::Director::getInstance()->getVisibleSize().width, kRowHeight);
}

ssize_t MapLayer::numberOfCellsInTableView(ht::TableView*) {
    // Fixed when the layer is created; a chapter reached later shows up only in a newly built map.
    return _rowCount;
}

// Builds a fresh cell on each call instead of reusing an old one. An index outside the row table
// gives an empty cell, not null.
ht::TableViewCell* MapLayer::tableCellAtIndex(ht::TableView*, ssize_t idx) {
    auto* cell = ht::TableViewCell::create();
    const int row = static_cast<int>(idx);
    if (row < 0 || row >= rowCount()) return cell;

    auto* game = GameManager::getInstance();
    auto* resources = ResoucesManager::getInstance();
    const float centre = ht::Director::getInstance()->getVisibleSize().width / 2;
    const int used = rowEntryCount(row);

    for (int i = 0; i < used; ++i) {
        const int entry = rowEntry(row, i);
        // The index i stays below the row's count, so rowEntry cannot return its -1 marker here.
        // The flag bit has to be masked off before the value serves as a chapter index.
        const int chapter = entry & kChapterMask;
        // A row can mix reached and unreached chapters. An unreached one still gets a working
        // plate, but with the placeholder name and an empty sub-title.
        const bool reached = resources->isSceneStart(chapter);

        const char* image = kPlateImage;
        if (resources->isSceneClear(chapter))
            image = (entry & kEntryAltPlate) ? kPlateClearAltImage : kPlateClearImage;

        auto* plate = menu_widgets::frameButton(image, [this, chapter] { onPlate(chapter); });
        plate->setAnchorPoint(ht::Vec2(0.5f, 0));
        // The cell is as wide as the screen, so the screen's centre is also the cell's. With the
        // anchor at the bottom middle, the plate stands on the cell's lower edge.
        plate->setPosition(ht::Vec2(centre + plateOffset(used, i), 0));
        plate->setTag(kTagPlateBase + chapter);
        const ht::Size plateSize = plate->getContentSize();

        auto* title = ht::Label::createWithSystemFont(
            reached ? resources->getSceneStagemName(chapter) : kUnknownName, game->fontName(), kTitleFontSize,
            ht::Size::ZERO, ht::TextHAlignment::CENTER, ht::TextVAlignment::TOP);
        title->setAnchorPoint(ht::Vec2(0.5f, 1));
        // The title hangs down from a point 40 above the plate's middle, while the sub-title is
        // centred 20 below it and wraps at 140 points, its height following the text.
        title->setPosition(plateSize.width / 2, plateSize.height / 2 + kTitleRaise);
        plate->addChild(title, 0, kTagPlateTitle);

        auto* sub = ht::Label::createWithSystemFont(reached ? resources->getSceneStagemName2(chapter) : "",
                                                    game->fontName(), kSubFontSize, ht::Size(kSubWidth, 0),
                                                    ht::TextHAlignment::CENTER, ht::TextVAlignment::TOP);
        sub->setAnchorPoint(ht::Vec2(0.5f, 0.5f));
        sub->setPosition(plateSize.width / 2, plateSize.height / 2 - kSubDrop);
        plate->addChild(sub, 0, kTagPlateSub);

        cell->addChild(plate);
    }
    return cell;
}

// Taps are taken by the plate buttons themselves, so the cell callbacks have nothing to do.
void MapLayer::tableCellTouched(ht::TableView*, ht::TableViewCell*) {}
void MapLayer::tableCellHighlight(ht::TableView*, ht::TableViewCell*) {}
void MapLayer::tableCellUnhighlight(ht::TableView*, ht::TableViewCell*) {}
