#include "SimScreenshot.h"

namespace ht::sim {

bool SimScreenshot::available() {
    return false;
}

std::string SimScreenshot::save(const std::string& /*path*/) {
    return "not available: this build has no software renderer yet (engine/render)";
}

} // namespace ht::sim
