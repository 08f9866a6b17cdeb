// The pictures the window decodes while it waits after its first frame: those of the sprites
// about to show (showing, or fading in on themselves or on their layer), never hidden or still
// transparent ones, and only while there is time before the next step.

#include "ScenePictures.h"

#include "engine/action/FadeTo.h"
#include "engine/base/Ref.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/ImageWriter.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ht::window::ScenePictures;

class ScenePicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ht::TextureCache::getInstance()->removeAll();
        ht::FileUtils::getInstance()->setAssetRoot(_dir.path());
        _scene = ht::Scene::create();
        _scene->retain();
    }
    void TearDown() override {
        _scene->release();
        ht::TextureCache::getInstance()->removeAll();
        ht::AutoreleasePool::getInstance()->clear();
    }
    // A sprite of its own 4 × 4 picture in a layer of the scene.
    ht::Sprite* add(const std::string& name, ht::Layer** layerOut = nullptr) {
        const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
        EXPECT_TRUE(ht::ImageWriter::savePng(_dir.file(name + ".png"), 4, 4, rgba));
        auto* layer = ht::Layer::create();
        layer->setCascadeOpacityEnabled(true);
        auto* sprite = ht::Sprite::create(name + ".png");
        EXPECT_NE(sprite, nullptr);
        layer->addChild(sprite);
        _scene->addChild(layer);
        if (layerOut) *layerOut = layer;
        return sprite;
    }
    TempDir _dir;
    ht::Scene* _scene = nullptr;
};

TEST_F(ScenePicturesTest, DecodesThePicturesAboutToShowOnly) {
    ht::Layer* layer = nullptr;
    ht::Sprite* showing = add("showing");
    ht::Sprite* layerFading = add("layer-fading", &layer);
    layer->setOpacity(0); // as the title's splash: its layer fades in from 0
    layer->runAction(ht::FadeTo::create(0.5f, 255));
    ht::Sprite* selfFading = add("self-fading");
    selfFading->setOpacity(0);
    selfFading->runAction(ht::FadeTo::create(0.5f, 255));
    ht::Sprite* transparent = add("transparent");
    transparent->setOpacity(0);
    ht::Sprite* hidden = add("hidden", &layer);
    layer->setVisible(false);

    for (ht::Sprite* sprite : {showing, layerFading, selfFading, transparent, hidden})
        ASSERT_TRUE(sprite->getTexture()->isDecodePending()) << sprite->getTextureFile();
    EXPECT_EQ(ScenePictures::decodeSoonShown(_scene, [] { return true; }), 3u);
    struct Case {
        ht::Sprite* sprite;
        bool decoded;
    } cases[] = {
        {showing, true}, {layerFading, true}, {selfFading, true}, {transparent, false}, {hidden, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(!c.sprite->getTexture()->isDecodePending(), c.decoded) << c.sprite->getTextureFile();
        if (c.decoded) {
            EXPECT_EQ(c.sprite->getTexture()->getPixels().size(), 4u * 4u * 4u);
        }
    }
    EXPECT_EQ(ScenePictures::decodeSoonShown(_scene, [] { return true; }), 0u) << "each picture once";
}

TEST_F(ScenePicturesTest, StopsWhenTheNextStepIsDue) {
    ht::Sprite* first = add("first");
    ht::Sprite* second = add("second");
    int left = 1; // time for one picture
    EXPECT_EQ(ScenePictures::decodeSoonShown(_scene, [&left] { return left-- > 0; }), 1u);
    EXPECT_FALSE(first->getTexture()->isDecodePending()) << "in drawing order";
    EXPECT_TRUE(second->getTexture()->isDecodePending());
    EXPECT_EQ(ScenePictures::decodeSoonShown(nullptr, [] { return true; }), 0u);
}

} // namespace
