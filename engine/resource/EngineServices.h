#pragma once
// One call that makes the engine's services look like those of a freshly started process.

namespace ht {

/// The driver's kill and launch: caches and connections go, files stay.
class EngineServices {
public:
    /// Empties the sprite-frame and texture caches, closes every font, closes the key-value
    /// store (the next use reopens the same file), ends the audio engine with ids starting again
    /// at 1, and empties the Java-call registry (the host registers its handlers again on
    /// launch). The asset root, the store path, the audio backend kind and the call log stay.
    static void resetForFreshProcess();
};

} // namespace ht
