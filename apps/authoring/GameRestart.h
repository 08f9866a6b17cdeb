#pragma once
// Ending the game's "process" without exiting and starting it again: the driver's kill and
// launch, and the window's reload of the pack (which then returns to the screen it was on).

#include <functional>
#include <string>

namespace ht::authoring {

/// What a new process sees: no scene, no singleton, empty caches, the store closed (its file
/// kept). `hostReset` forgets the host's own state between the two rounds of resets. Nothing is
/// relaunched.
void freshProcess(const std::function<void()>& hostReset);

/// Reads the pack again with the progress kept: notes the screen showing, runs `end` (the host
/// shell's freshProcess), then `launch` (its launch sequence; "" or what failed) and goes back to
/// that screen. A scenario page on the home scene opens again (its row becomes the saved row
/// again), read from the pack as it is now. "" or what failed.
std::string restartInPlace(const std::function<void()>& end, const std::function<std::string()>& launch);

/// The scene step of the screen showing now (the title, the home play scene, the story map or
/// the picture book), read from the running scene; the title when it cannot be told.
int sceneStepShowing();
/// Changes at once to the scene of a step (the title comes without its splash), leaving the
/// saved steps as a player going there from the title would have them.
void showSceneStep(int step);

} // namespace ht::authoring
