#include "game/home/ItemLayer.h"

bool ItemLayer::init() { return ht::Layer::init(); }
void ItemLayer::resetAll() {}
void ItemLayer::fadeOut() {}
