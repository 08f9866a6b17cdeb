#pragma once
// Holder of the callback through which an asynchronous answer of the Java host comes back.

#include <cstdint>
#include <functional>

class NativeListener {
public:
    explicit NativeListener(std::function<void(int)> callback);
    ~NativeListener();
    NativeListener(const NativeListener&) = delete;
    NativeListener& operator=(const NativeListener&) = delete;

    /// Runs the callback with the host's answer.
    void onResult(int result);
    /// The opaque handle that crosses to Java in place of a pointer; answers for a handle
    /// whose listener is gone are dropped.
    int64_t getHandle() const { return _handle; }
    /// The live listener of a handle, or null when it was deleted or never existed.
    static NativeListener* fromHandle(int64_t handle);

private:
    std::function<void(int)> _callback;
    int64_t _handle;
};
