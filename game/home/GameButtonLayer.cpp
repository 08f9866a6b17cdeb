#include "game/home/GameButtonLayer.h"

bool GameButtonLayer::init() {
    _enabled.fill(true);
    return ht::Layer::init();
}
void GameButtonLayer::enableButton(int, bool) {}
bool GameButtonLayer::isButtonEnabled(int tag) const {
    return tag < 0 || tag >= static_cast<int>(_enabled.size()) || _enabled[static_cast<size_t>(tag)];
}
void GameButtonLayer::onButton(int) {}
