/*
 * Logs each call but creates the application only while s_application is null; the process reset
 * deletes it and clears the pointer, so the next call builds a fresh one.
 */
#include "game/app/StartHook.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "game/app/GameApplication.h"

namespace {
GameApplication* s_application = nullptr;
}

void honeytaleMain(void* /*jniEnv*/) {
    ht::logTag("main", "honeytaleMain");
    if (s_application != nullptr) return;
    s_application = new GameApplication();
    ht::ProcessReset::add([] {
        delete s_application;
        s_application = nullptr;
    });
}
