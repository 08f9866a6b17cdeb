#pragma once
// The application object: one per process, registered by its constructor; the host drives it.

#include "engine/director/GLView.h"

namespace ht {

class Application {
public:
    /// Registers this object as the application instance.
    Application();
    /// Unregisters it.
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The registered application, or null.
    static Application* getInstance();

    /// The launch: set up the view and run the first scene. Returns false to abort.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app went to the background.
    virtual void applicationDidEnterBackground() {}
    /// The app came back to the foreground.
    virtual void applicationWillEnterForeground() {}
    /// Chooses the drawing surface's attributes (GLView::setGLContextAttrs) before the view exists.
    virtual void initGLContextAttrs() {}

    /// Animation interval the host loop should use, seconds per frame.
    void setAnimationInterval(float interval);
};

} // namespace ht
