#pragma once
// Synthesised music loops and sound effects, written as 16-bit mono WAV files.

#include <string>

namespace packgen {

/// A loop of 8 bars: mood "bright", "dark", "title" or "pad" (the slow special passages),
/// root as a MIDI note, tempo in beats per minute, seed for the melody.
bool writeMusic(const std::string& path, const std::string& mood, int root, int tempo, unsigned seed);
/// A one-shot effect by style ("click", "heart", "pickup", "bell", "chime", "wind", "water",
/// "step", "thunder", "sparkle").
bool writeEffect(const std::string& path, const std::string& style);

} // namespace packgen
