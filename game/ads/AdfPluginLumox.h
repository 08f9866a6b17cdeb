#pragma once
// The reward-video plug-in: keeps the callback of the pending video and acts on the Java side's
// start and end reports.

#include "engine/base/Ref.h"

#include <functional>

class AdfPluginLumox : public ht::Ref {
  public:
    /// Called at each reported end of a video with the plug-in and the result code.
    using Callback = std::function<void(AdfPluginLumox* plugin, int result)>;

    static AdfPluginLumox* getInstance();

    /// Stores the callback (replacing an earlier one) and asks the Java side for a video.
    void showMovie(const char* appId, Callback callback);
    /// The video started: the music goes silent.
    void startMovie(const char* appId);
    /// The video ended: music volume 1.0, then the stored callback with the result. The callback
    /// is used up: a second end report, or one with no video asked for, runs nothing (logged).
    void endMovie(const char* appId, int result);
    /// True when a callback is stored.
    bool hasCallback() const { return static_cast<bool>(_callback); }

  private:
    AdfPluginLumox() = default;

    Callback _callback;
};
