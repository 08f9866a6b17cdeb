#include "game/menu/MapSelectLayer.h"

bool MapSelectLayer::isChoiceChapter(int) { return false; }
MapSelectLayer::~MapSelectLayer() {}
bool MapSelectLayer::init() { return init(0, 1); }
bool MapSelectLayer::init(int chapter, int reachedChapterCount) {
    _chapter = chapter;
    _reachedChapterCount = reachedChapterCount;
    return ht::Layer::init();
}
void MapSelectLayer::updateStage() {}
void MapSelectLayer::popupRetry() {}
void MapSelectLayer::bannerOn() {}
void MapSelectLayer::bannerOff() {}
void MapSelectLayer::close() {}
void MapSelectLayer::onArrowLeft() {}
void MapSelectLayer::onArrowRight() {}
void MapSelectLayer::onLink(int) {}
void MapSelectLayer::onBook() {}
void MapSelectLayer::onReplay() {}
void MapSelectLayer::onClose() {}
void MapSelectLayer::onRetryYes() {}
void MapSelectLayer::onRetryNo() {}
void MapSelectLayer::showLink(int, const std::string&, int) {}
