#include "game/scenario/SinarioLayer.h"

SinarioLayer::~SinarioLayer() {}

bool SinarioLayer::init() { return ht::Layer::init(); }

bool SinarioLayer::initRun() { return false; }
bool SinarioLayer::runSinario() { return false; }
bool SinarioLayer::pageSetup() { return false; }
void SinarioLayer::selectChoice(int) {}

void SinarioLayer::modalEnable(bool) {}
void SinarioLayer::popupEnable(bool) {}
void SinarioLayer::popupSelectEnable(bool) {}
void SinarioLayer::popupBoxEnable(bool) {}
void SinarioLayer::popupBlackEnable(bool) {}
void SinarioLayer::popupBlackButtonEnable(bool) {}
void SinarioLayer::popupTextBoxButtonEnable(bool) {}
void SinarioLayer::setTextBoxBg(std::string) {}
void SinarioLayer::setTextBoxChara(std::string) {}
void SinarioLayer::setSelectText(std::string, std::string, int, int) {}
