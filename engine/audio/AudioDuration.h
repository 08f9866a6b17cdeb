#pragma once
// Playing time of a sound file read from its headers, without decoding or an audio device.

#include <string>

namespace ht {

/// Length of MP3 (Xing/Info/VBRI headers, else the frames counted), WAV (RIFF chunks) and Ogg
/// Vorbis (last page's granule) files.
class AudioDuration {
public:
    /// Seconds of sound in the file at a file-system path; a negative value when the file is
    /// missing or its format is not one of the three.
    static double ofFile(const std::string& path);
    /// The same for a file's bytes.
    static double ofBytes(const std::string& bytes);
};

} // namespace ht
