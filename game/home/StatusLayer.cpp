#include "game/home/StatusLayer.h"

bool StatusLayer::init() { return ht::Layer::init(); }
std::string StatusLayer::getCountName(int) { return ""; }
void StatusLayer::updateExp(int, int) {}
void StatusLayer::updateStageName(int) {}
void StatusLayer::updateRecoveryCount(int) {}
void StatusLayer::updateRecoveryTweetCount(int) {}
void StatusLayer::updateRecoveryMovieCount(int) {}
void StatusLayer::updateRecoveryText(int) {}
void StatusLayer::updateTweetText(int) {}
void StatusLayer::updateMovieText(int) {}
void StatusLayer::setIcon(int, int) {}
