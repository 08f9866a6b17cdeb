#pragma once
// The program's start-up function. The phone's native start-up calls it once with the JNI
// environment; the desktop shell and honeytale-sim call it with null. It creates the single
// GameApplication (registered as ht::Application::getInstance()); the caller then runs
// applicationDidFinishLaunching().

/// Logs its name under the tag "main" and creates the application object (once per process).
void honeytaleMain(void* jniEnv = nullptr);
