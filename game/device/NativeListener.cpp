#include "game/device/NativeListener.h"

#include <map>

namespace {
// Live listeners by handle. Handles count up from 1 and are never reused, so an answer that comes
// back for a deleted listener finds nothing rather than a newer listener.
struct Registry {
    std::map<int64_t, NativeListener*> live;
    int64_t next = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

NativeListener::NativeListener(std::function<void(int)> callback)
    : _callback(std::move(callback)), _handle(registry().next++) {
    registry().live[_handle] = this;
}

NativeListener::~NativeListener() {
    registry().live.erase(_handle);
}

void NativeListener::onResult(int result) {
    // A copy: the callback may delete this listener.
    std::function<void(int)> callback = _callback;
    if (callback) callback(result);
}

NativeListener* NativeListener::fromHandle(int64_t handle) {
    auto it = registry().live.find(handle);
    return it == registry().live.end() ? nullptr : it->second;
}

bool NativeListener::deliver(int64_t handle, int result) {
    NativeListener* listener = fromHandle(handle);
    if (listener == nullptr) return false;
    listener->onResult(result);
    return true;
}

int NativeListener::liveCount() {
    return static_cast<int>(registry().live.size());
}
