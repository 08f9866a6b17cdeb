#pragma once
// The demo pack played in-process through the simulator, each screen drawn with the software
// renderer. Set HONEYTALE_SCREENSHOTS=DIR to keep every picture a test takes in DIR.

#include "Simulator.h"

#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace ht {
inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace ht

namespace httest {

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ht::sim::Simulator::checkOptions({}), "") << "the demo pack must be built";
        _sim = std::make_unique<ht::sim::Simulator>(ht::sim::SimOptions{}, _out, _err);
    }
    void TearDown() override { _sim.reset(); }

    /// Runs script lines (one per line); the test stops at the first that fails.
    void play(const std::string& lines) {
        std::istringstream in(lines);
        std::string line;
        while (std::getline(in, line)) {
            ASSERT_TRUE(_sim->runLine(line)) << line << ": " << _sim->lastError();
        }
    }

    /// The title with its menu showing (launch, splash, tap to start).
    void toTitleMenu() {
        play("launch\nwait 3.5\nexpect-scene TopScene\ntap 320 300\nwait 1\nexpect-node TopScene/1005 "
             "opacity=255");
    }

    /// The home play scene of a new game, its opening pages put away.
    void toHomeAfterOpening() {
        toTitleMenu();
        play("tap-node TopScene/1005/1010\nwait 6\nexpect-scene GameScene\n"
             "tap-node GameScene/1002/1016/1009\nwait 8\n"
             "tap-node GameScene/1002/1016/1009\nwait 6\n"
             "tap-node GameScene/1002/1016/1009\nwait 6\n"
             "expect-node GameScene/1002/1001 visible=true\n"
             "tap-node GameScene/1002/1001/1010\nwait 2\n"
             "expect-node GameScene/1002/1001 visible=false\nwait 10");
    }

    /// The running scene drawn now (`width` × `height` pixels; 0 for the design size).
    ht::Image shot(const std::string& name, int width = 0, int height = 0) {
        ht::Scene* scene = ht::Director::getInstance()->getRunningScene();
        EXPECT_NE(scene, nullptr);
        ht::Image image;
        if (width > 0) {
            ht::SoftwareRenderer renderer(width, height);
            image = renderer.render(scene);
        } else {
            image = _renderer.render(scene);
        }
        if (const char* dir = std::getenv("HONEYTALE_SCREENSHOTS"); dir && *dir) {
            EXPECT_EQ(image.savePng(std::string(dir) + "/" + name + ".png"), "");
        }
        return image;
    }

    /// The pixel at a design point (y up) of a design-size picture.
    static ht::Color4B at(const ht::Image& image, float x, float y) {
        return image.getPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(1136 - y)));
    }

    ht::sim::Simulator& sim() { return *_sim; }
    ht::SoftwareRenderer& renderer() { return _renderer; }

  private:
    std::ostringstream _out;
    std::ostringstream _err;
    std::unique_ptr<ht::sim::Simulator> _sim;
    ht::SoftwareRenderer _renderer;
};

} // namespace httest
