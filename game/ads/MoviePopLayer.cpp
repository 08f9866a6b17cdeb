#include "game/ads/MoviePopLayer.h"

bool MoviePopLayer::init() { return ht::Layer::init(); }
void MoviePopLayer::close() {}
