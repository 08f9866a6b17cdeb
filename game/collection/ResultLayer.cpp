#include "game/collection/ResultLayer.h"

#include "engine/scene/TableViewCell.h"

int ResultLayer::pictureAt(int, int) { return 0; }
std::string ResultLayer::thumbnailFile(int, bool) { return ""; }
ResultLayer::~ResultLayer() {}
bool ResultLayer::init() { return ht::Layer::init(); }
void ResultLayer::close() {}
void ResultLayer::scrollViewDidScroll(ht::ScrollView*) {}
void ResultLayer::scrollViewDidZoom(ht::ScrollView*) {}
ht::Size ResultLayer::cellSizeForTable(ht::TableView*) { return ht::Size::ZERO; }
ht::TableViewCell* ResultLayer::tableCellAtIndex(ht::TableView*, ssize_t) { return ht::TableViewCell::create(); }
ssize_t ResultLayer::numberOfCellsInTableView(ht::TableView*) { return 0; }
void ResultLayer::tableCellTouched(ht::TableView*, ht::TableViewCell*) {}
void ResultLayer::tableCellHighlight(ht::TableView*, ht::TableViewCell*) {}
void ResultLayer::tableCellUnhighlight(ht::TableView*, ht::TableViewCell*) {}
void ResultLayer::onCloseButton(ht::Widget::TouchEventType) {}
void ResultLayer::onThumbnail(int, ht::Widget::TouchEventType) {}
void ResultLayer::onPictureSelect(int) {}
