#include "game/scenario/EndingLayer.h"

EndingLayer::~EndingLayer() {}

bool EndingLayer::init() { return init("end1"); }

bool EndingLayer::init(std::string) { return ht::Layer::init(); }

void EndingLayer::reveal() {}

void EndingLayer::onReturnButton(ht::Ref*, ht::Widget::TouchEventType) {}
