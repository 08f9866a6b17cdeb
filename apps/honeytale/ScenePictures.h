#pragma once
// The pictures a scene is about to show, decoded while the window waits for its next step.

#include <cstddef>
#include <functional>

namespace ht {
class Node;
} // namespace ht

namespace ht::window {

/// A picture is decoded when it is first drawn; the first screen's are, at its first frames,
/// on the main thread (the title's splash: a screen-sized JPEG in the frame that starts fading it
/// in). Between the first frames the window only waits for the next step, so it decodes them
/// then: the pictures of the visible sprites that show (opacity above 0) or are animated (a fade
/// in, on the sprite or its parent), in drawing order, while `timeLeft` says there is time for
/// one more.
class ScenePictures {
  public:
    /// Decodes the pending pictures of `root`'s sprites that will be drawn soon; how many.
    static size_t decodeSoonShown(Node* root, const std::function<bool()>& timeLeft);
};

} // namespace ht::window
