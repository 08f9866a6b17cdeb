#include "game/device/TweetLayer.h"

bool TweetLayer::init() { return ht::Layer::init(); }
void TweetLayer::close() {}
