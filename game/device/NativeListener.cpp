#include "game/device/NativeListener.h"

NativeListener::NativeListener(std::function<void(int)> callback) : _callback(std::move(callback)), _handle(0) {}
NativeListener::~NativeListener() = default;
void NativeListener::onResult(int result) {
    if (_callback) _callback(result);
}
NativeListener* NativeListener::fromHandle(int64_t) { return nullptr; }
