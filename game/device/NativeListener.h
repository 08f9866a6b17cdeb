#pragma once
// Holder of the callback through which an asynchronous answer of the Java host comes back.
//
// The Java side never sees a pointer: each listener gets an opaque 64-bit handle from a registry
// of live listeners (never reused within a process), and an answer is delivered only while the
// listener of its handle still exists.

#include <cstdint>
#include <functional>

class NativeListener {
  public:
    /// Registers the listener; `callback` receives each answer.
    explicit NativeListener(std::function<void(int)> callback);
    /// Unregisters it: later answers for its handle are dropped.
    ~NativeListener();
    NativeListener(const NativeListener&) = delete;
    NativeListener& operator=(const NativeListener&) = delete;

    /// Runs the callback with the host's answer.
    void onResult(int result);
    /// The opaque handle that crosses to Java in place of a pointer (never 0).
    int64_t getHandle() const { return _handle; }
    /// The live listener of a handle, or null when it was deleted or never existed.
    static NativeListener* fromHandle(int64_t handle);
    /// Delivers an answer to the listener of a handle; false (nothing run) when it is gone.
    static bool deliver(int64_t handle, int result);
    /// Listeners alive now.
    static int liveCount();

  private:
    std::function<void(int)> _callback;
    int64_t _handle;
};
