#include "game/collection/OnePictureLayer.h"

std::string OnePictureLayer::pictureFile(int) { return ""; }
float OnePictureLayer::pictureScale(int, bool) { return 1; }
OnePictureLayer::~OnePictureLayer() {}
bool OnePictureLayer::init() { return init(1); }
bool OnePictureLayer::init(int) { return ht::Layer::init(); }
void OnePictureLayer::close() {}
