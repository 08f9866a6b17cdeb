#include "game/menu/TopScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

TopScene::~TopScene() { ht::log("TopScene DELETE"); }

ht::Scene* TopScene::createScene(bool waitForTap, bool skipSplash) {
    ht::log("TopScene CREATE");
    auto* scene = ht::Scene::create();
    if (auto* layer = create_func<TopScene>::create(waitForTap, skipSplash)) scene->addChild(layer);
    return scene;
}

bool TopScene::init() { return init(false, true); }

bool TopScene::init(bool waitForTap, bool skipSplash) {
    if (!ht::Layer::init()) return false;
    _waitForTap = waitForTap;
    _skipSplash = skipSplash;
    return true;
}

void TopScene::setupButton(bool) {}
void TopScene::openPopup(std::string) {}
void TopScene::bannerOn() {}
void TopScene::bannerOff() {}
void TopScene::startButtonAnimetion() {}
void TopScene::onEnter() { ht::Layer::onEnter(); }
void TopScene::onEnterTransitionDidFinish() { ht::Layer::onEnterTransitionDidFinish(); }
void TopScene::onExit() { ht::Layer::onExit(); }
void TopScene::update(float) {}
int TopScene::storyCompletion() { return 0; }
int TopScene::pictureCompletion() { return 0; }
bool TopScene::onTapToStart() { return true; }
void TopScene::onStart() {}
void TopScene::onMap() {}
void TopScene::onIllust() {}
void TopScene::onCompletion() {}
void TopScene::goToMenuScene(int) {}
ht::Label* TopScene::makePercentLabel(int) { return nullptr; }
