/*
 * Keeps the one application object reachable through a global pointer and passes the frame
 * interval on to the Director.
 */
#include "engine/director/Application.h"

#include "engine/base/Macros.h"
#include "engine/director/Director.h"

namespace ht {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    HT_ASSERT(g_application == nullptr, "Application: only one application object may exist");
    g_application = this;
}

Application::~Application() {
    // Clears the pointer only if it still names this object.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setAnimationInterval(float interval) { Director::getInstance()->setAnimationInterval(interval); }

} // namespace ht
