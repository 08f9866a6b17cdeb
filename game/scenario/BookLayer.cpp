#include "game/scenario/BookLayer.h"

BookLayer::~BookLayer() {}

bool BookLayer::init() { return init(0); }

bool BookLayer::init(int stage) {
    if (!ht::Layer::init()) return false;
    _stage = stage;
    return true;
}

bool BookLayer::pageSetup() { return true; }

void BookLayer::close() { removeFromParentAndCleanup(true); }

void BookLayer::onPageButton(ht::Ref*, ht::Widget::TouchEventType) {}
