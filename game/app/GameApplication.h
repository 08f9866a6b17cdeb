#pragma once
// The application object: the launch sequence and the background / foreground callbacks.

#include "engine/director/Application.h"

class GameApplication : public ht::Application {
  public:
    GameApplication() = default;
    ~GameApplication() override;

    /// Sets up the 640 × 1136 screen at 60 frames a second, the game's data and the first scene.
    bool applicationDidFinishLaunching() override;
    /// Stops frames, pauses sound and ads, schedules the come-back reminders.
    void applicationDidEnterBackground() override;
    /// Restarts frames, withdraws the reminders, resumes sound and ads.
    void applicationWillEnterForeground() override;
    /// Surface: 8-bit RGBA, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
};
