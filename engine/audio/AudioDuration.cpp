/*
 * Works out a sound's length from its raw bytes. ofFile loads the whole file and passes it to
 * ofBytes, which picks a parser by the leading signature and falls back to MP3. The parsers divide
 * a count of samples or bytes by the matching rate, and return -1 when they cannot find what they
 * need.
 */
#include "engine/audio/AudioDuration.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ht {

namespace {

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// [SECTION] MP3

struct Mp3Frame {
    int version = 0; // 3 = MPEG 1, 2 = MPEG 2, 0 = MPEG 2.5
    int layer = 0;   // 1, 2 or 3
    int bitrate = 0; // bits per second
    int sampleRate = 0;
    int samples = 0; // per frame
    int length = 0;  // bytes, header included
    bool mono = false;
};

// Decodes the four header bytes at p, which the caller must have checked are within the buffer.
// Reserved or unusable field values are rejected, which also weeds out most chance matches of the
// sync bits.
bool parseMp3Header(const unsigned char* p, Mp3Frame& f) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    int version = (p[1] >> 3) & 3, layerBits = (p[1] >> 1) & 3;
    int bitrateIndex = (p[2] >> 4) & 15, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    f.version = version;
    // The layer bits count downwards: 3 is layer 1 and 1 is layer 3.
    f.layer = 4 - layerBits;
    bool mpeg1 = version == 3;
    f.bitrate = kBitrates[mpeg1 ? 0 : 1][f.layer - 1][bitrateIndex] * 1000;
    // The table holds MPEG 1 rates; MPEG 2 halves them and MPEG 2.5 quarters them, so 44100
    // becomes 22050 or 11025.
    f.sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    f.mono = ((p[3] >> 6) & 3) == 3;
    if (f.layer == 1) {
        f.samples = 384;
        // Layer 1 pads in slots of four bytes, so the padding is added before the multiplication.
        f.length = (12 * f.bitrate / f.sampleRate + padding) * 4;
    } else if (f.layer == 2 || mpeg1) {
        f.samples = 1152;
        // Integer division drops the fraction: 128000 bits per second at 44100 Hz gives 417 bytes,
        // or 418 with padding.
        f.length = 144 * f.bitrate / f.sampleRate + padding;
    } else {
        f.samples = 576;
        f.length = 72 * f.bitrate / f.sampleRate + padding;
    }
    // A frame must be longer than its own header, which also guarantees that the counting loop
    // moves forward.
    return f.length > 4;
}

double mp3Duration(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size(), pos = 0;
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        // The tag size has seven useful bits per byte. Bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so
        // audio is looked for from offset 267, or 277 when the flag for a ten-byte footer is set.
        size_t tag = (size_t(data[6] & 0x7F) << 21) | (size_t(data[7] & 0x7F) << 14) | (size_t(data[8] & 0x7F) << 7) |
                     size_t(data[9] & 0x7F);
        pos = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    }
    // The first frame: two consecutive valid headers guard against a stray sync pattern.
    Mp3Frame first;
    for (; pos + 4 <= size; ++pos) {
        Mp3Frame next;
        // When the next header would lie past the end of the data, the first one is accepted
        // alone, so a file with a single frame still works.
        if (parseMp3Header(data + pos, first) &&
            (pos + first.length + 4 > size || parseMp3Header(data + pos + first.length, next)))
            break;
    }
    if (pos + 4 > size) return -1;

    // A Xing/Info (LAME) or VBRI header in the first frame gives the frame count directly.
    size_t sideInfo = first.version == 3 ? (first.mono ? 17 : 32) : (first.mono ? 9 : 17);
    size_t xing = pos + 4 + sideInfo;
    if (xing + 12 <= size && (std::memcmp(data + xing, "Xing", 4) == 0 || std::memcmp(data + xing, "Info", 4) == 0)) {
        uint32_t flags = be32(data + xing + 4);
        // Bit 0 says that the frame count is present. 1000 frames of 1152 samples at 44100 Hz last
        // about 26.1 seconds. Without it, the search goes on to the slower methods below.
        if (flags & 1) return double(be32(data + xing + 8)) * first.samples / first.sampleRate;
    }
    // VBRI sits at a fixed 32 bytes after the frame header, whatever the channel mode.
    size_t vbri = pos + 4 + 32;
    if (vbri + 18 <= size && std::memcmp(data + vbri, "VBRI", 4) == 0)
        return double(be32(data + vbri + 14)) * first.samples / first.sampleRate;

    // With no stored count, walk from header to header and add up samples; no audio is decoded,
    // and bitrate changes between frames do no harm.
    uint64_t samples = 0;
    int rate = first.sampleRate;
    while (pos + 4 <= size) {
        Mp3Frame f;
        if (!parseMp3Header(data + pos, f)) break; // trailing tag or junk
        samples += static_cast<uint64_t>(f.samples);
        pos += static_cast<size_t>(f.length);
    }
    return rate > 0 ? double(samples) / rate : -1;
}

// [SECTION] WAV and Ogg Vorbis

double wavDuration(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size();
    uint32_t byteRate = 0;
    // Chunks start after the 12 bytes of RIFF, size and WAVE.
    for (size_t pos = 12; pos + 8 <= size;) {
        uint32_t chunk = le32(data + pos + 4);
        if (std::memcmp(data + pos, "fmt ", 4) == 0 && pos + 16 <= size) byteRate = le32(data + pos + 16);
        if (std::memcmp(data + pos, "data", 4) == 0) {
            // The byte rate comes from the format chunk, so a data chunk met before it gives no
            // length.
            if (byteRate == 0) return -1;
            // A writer that streamed may leave the size unset (0 or 0xFFFFFFFF): use what is there.
            uint64_t available = size - pos - 8;
            // Limiting the length to the bytes present also covers a truncated file. At 176400
            // bytes per second, 352800 bytes last 2 seconds.
            uint64_t length = (chunk == 0 || chunk == 0xFFFFFFFFu || chunk > available) ? available : chunk;
            return double(length) / byteRate;
        }
        pos += 8 + chunk + (chunk & 1);
    }
    return -1;
}

double oggDuration(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size();
    // Identification header: page header (27 + segment table), then "\x01vorbis".
    if (size < 58) return -1;
    size_t segments = data[26];
    // The packet begins after the segment table, whose length is byte 26. The sample rate is at
    // packet offset 12, hence the 16 bytes required.
    size_t packet = 27 + segments;
    if (packet + 16 > size || data[packet] != 1 || std::memcmp(data + packet + 1, "vorbis", 6) != 0) return -1;
    uint32_t rate = le32(data + packet + 12);
    if (rate == 0) return -1;
    // Searches backwards for the last page, starting where the 14 bytes up to the end of its
    // granule still fit. Offset 0 is left out, so a file with just its first page gives -1.
    for (size_t pos = size - 14; pos > 0; --pos) {
        if (std::memcmp(data + pos, "OggS", 4) == 0) {
            // The granule of a Vorbis page is a running sample position, so the last one is the
            // total: 441000 at 44100 Hz is 10 seconds.
            uint64_t granule = uint64_t(le32(data + pos + 6)) | (uint64_t(le32(data + pos + 10)) << 32);
            return double(granule) / rate;
        }
    }
    return -1;
}

} // namespace

double AudioDuration::ofBytes(const std::string& bytes) {
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
        return wavDuration(bytes);
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) return oggDuration(bytes);
    // MP3 has no single signature, as a file may open with a tag or directly with a frame.
    return mp3Duration(bytes);
}

double AudioDuration::ofFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    std::ostringstream out;
    out << in.rdbuf();
    return ofBytes(out.str());
}

} // namespace ht
