#include "SimScreenshot.h"

#include "engine/render/SoftwareRenderer.h"

namespace ht::sim {

std::string SimScreenshot::save(const std::string& path) {
    // A renderer per picture: its caches would outlive the textures of a killed process.
    SoftwareRenderer renderer;
    return renderer.saveScreenshot(path);
}

} // namespace ht::sim
