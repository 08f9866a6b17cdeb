#include "game/menu/MapLayer.h"

#include "engine/scene/TableViewCell.h"

int MapLayer::rowEntryCount(int) { return 0; }
int MapLayer::rowEntry(int, int) { return -1; }
float MapLayer::plateOffset(int, int) { return 0; }
MapLayer::~MapLayer() {}
bool MapLayer::init() { return ht::Layer::init(); }
void MapLayer::close() {}
void MapLayer::scrollViewDidScroll(ht::ScrollView*) {}
void MapLayer::scrollViewDidZoom(ht::ScrollView*) {}
ht::Size MapLayer::cellSizeForTable(ht::TableView*) { return ht::Size::ZERO; }
ht::TableViewCell* MapLayer::tableCellAtIndex(ht::TableView*, ssize_t) { return ht::TableViewCell::create(); }
ssize_t MapLayer::numberOfCellsInTableView(ht::TableView*) { return 0; }
void MapLayer::tableCellTouched(ht::TableView*, ht::TableViewCell*) {}
void MapLayer::tableCellHighlight(ht::TableView*, ht::TableViewCell*) {}
void MapLayer::tableCellUnhighlight(ht::TableView*, ht::TableViewCell*) {}
void MapLayer::countReachedRows() {}
void MapLayer::onCloseButton(ht::Widget::TouchEventType) {}
void MapLayer::onPlate(ht::Ref*, ht::Widget::TouchEventType) {}
void MapLayer::onStageSelectClosed() {}
void MapLayer::onStageSelect(int) {}
