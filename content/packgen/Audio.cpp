/*
 * Synthesises short sounds as vectors of samples, mixes them into one mono Track and writes that
 * as a WAV file. The voice functions each return a note or burst starting at time zero, and
 * Track::add places it at a sample offset with a gain. Both public writers size the track first,
 * because add does not grow it, then mix and hand it to writeWav, which scales the loudest sample
 * to a fixed level. Randomness comes from seeded Noise objects, so the same arguments build the
 * same samples.
 */
#include "Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace packgen {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// Note 69 is 440 Hz and twelve semitones double the frequency, so 81 gives 880 Hz. Fractional
// notes work too, and the sparkle effect uses them.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A linear congruential generator that relies on unsigned wrap-around. The order and number of
// draws decide what a seed produces, so an added or removed draw changes everything after it.
class Noise {
  public:
    explicit Noise(unsigned seed) : _s(seed * 747796405u + 2891336453u) {}
    /// Uniform in [-1, 1).
    double next() {
        _s = _s * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they repeat after short periods. The remaining 24
        // bits divided by 2^23 span 0 to 2, which the subtraction centres on zero.
        return static_cast<double>(_s >> 8) / 8388608.0 - 1.0;
    }

  private:
    unsigned _s;
};

/// A mono buffer; with `loop` set, sound past the end wraps to the start so the loop is seamless.
struct Track {
    // Its size is the length of the sound and must be set before the first add.
    std::vector<double> s;
    bool loop = false;

    void add(size_t at, const std::vector<double>& v, double gain) {
        for (size_t i = 0; i < v.size(); ++i) {
            size_t k = at + i;
            if (k >= s.size()) {
                if (!loop) break;
                // In a looping track of 100 samples, a voice added at 90 puts its sample 15 at
                // 105, which lands on 5. The track must not be empty here.
                k %= s.size();
            }
            s[k] += v[i] * gain;
        }
    }
};

// The overtones at 2.76 and 5.4 times the pitch are not harmonics, which gives the metallic sound.
// They fade faster than the fundamental, so the strike is bright and the tail pure. The 4 ms
// attack ramp prevents a click at the start.
std::vector<double> bell(double hz, double seconds, double decay = 3.0) {
    std::vector<double> v(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / 0.004) * std::exp(-t * decay);
        v[i] = env * (std::sin(kTau * hz * t) + 0.35 * std::sin(kTau * hz * 2.76 * t) * std::exp(-t * 4) +
                      0.15 * std::sin(kTau * hz * 5.4 * t) * std::exp(-t * 8));
    }
    return v;
}

std::vector<double> marimba(double hz, double seconds) {
    std::vector<double> v(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / 0.003) * std::exp(-t * 7);
        v[i] = env * (std::sin(kTau * hz * t) + 0.25 * std::sin(kTau * hz * 4 * t) * std::exp(-t * 20));
    }
    return v;
}

std::vector<double> pad(double hz, double seconds) {
    std::vector<double> v(static_cast<size_t>(seconds * kRate));
    double lp = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / 0.4) * std::min(1.0, (seconds - t) / 0.5);
        double raw = 0;
        for (double d : {-0.12, 0.0, 0.11}) {
            double ph = std::fmod(hz * (1 + d / 100) * t, 1.0);
            raw += 2 * ph - 1;
        }
        lp += (raw / 3 - lp) * 0.06;
        v[i] = env * lp;
    }
    return v;
}

std::vector<double> bass(double hz, double seconds) {
    std::vector<double> v(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The exponential alone would still be audible at the last sample, so the final 50 ms fade
        // brings it down to zero.
        double env = std::min(1.0, t / 0.01) * std::exp(-t * 2.5) * std::min(1.0, (seconds - t) / 0.05);
        v[i] = env * (std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * hz * 2 * t));
    }
    return v;
}

// A smooth of 1 leaves the noise raw. Values nearer 0 make it duller and also quieter, so callers
// make up for that with gain.
std::vector<double> noiseBurst(double seconds, double decay, double smooth, unsigned seed) {
    std::vector<double> v(static_cast<size_t>(seconds * kRate));
    Noise n(seed);
    double lp = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        lp += (n.next() - lp) * smooth;
        v[i] = lp * std::exp(-t * decay);
    }
    return v;
}

bool writeWav(const std::string& path, const Track& tr) {
    // Starting above zero keeps the division below valid for a silent track. A peak of 2.0 gives a
    // gain of 0.4, so the gains used while mixing matter only relative to each other.
    double peak = 1e-9;
    for (double x : tr.s)
        peak = std::max(peak, std::fabs(x));
    double gain = 0.8 / peak;
    std::vector<int16_t> pcm(tr.s.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(tr.s[i] * gain, -1.0, 1.0) * 32767));
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // The numbers go out in the host's byte order, while WAV fields are little-endian, so this
    // needs a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size excludes the first 8 bytes: 36 bytes of remaining header plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    return static_cast<bool>(out);
}

} // namespace

bool writeMusic(const std::string& path, const std::string& mood, int root, int tempo, unsigned seed) {
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static const int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    const bool minor = mood == "dark" || mood == "pad";
    const int* scale = minor ? kMinor : kMajor;
    // Chords as scale degrees of their roots, two bars each.
    std::vector<int> degrees = mood == "title"
                                   ? std::vector<int>{0, 3, 4, 0}
                                   : (minor ? std::vector<int>{0, 5, 2, 6} : std::vector<int>{0, 4, 5, 3});
    const double beat = 60.0 / tempo;
    const int bars = 8;
    Track tr;
    tr.loop = true;
    // At tempo 120 a beat is 0.5 s, so the loop lasts 16 s, or 352800 samples.
    tr.s.assign(static_cast<size_t>(bars * 4 * beat * kRate), 0.0);
    Noise rnd(seed);
    // Turns a scale degree into a MIDI note, carrying whole sevens into the octave: degree 9 is
    // degree 2 one octave up. Negative degrees work down to -7.
    auto tone = [&](int degree, int octave) {
        int d = ((degree % 7) + 7) % 7;
        return root + scale[d] + 12 * (octave + (degree < 0 ? -1 : degree / 7));
    };
    for (int bar = 0; bar < bars; ++bar) {
        int chord = degrees[static_cast<size_t>(bar / 2) % degrees.size()];
        size_t barStart = static_cast<size_t>(bar * 4 * beat * kRate);
        // Pad chord held over the bar.
        if (bar % 2 == 0) {
            // Degrees 0, 2 and 4 above the chord root form a triad. It lasts eight beats, the two
            // bars the chord stands for, hence only even bars start one.
            for (int k : {0, 2, 4})
                tr.add(barStart, pad(midiHz(tone(chord + k, 0)), beat * 8), mood == "pad" ? 0.22 : 0.10);
        }
        // Bass on beats one and three.
        for (int b : {0, 2})
            tr.add(barStart + static_cast<size_t>(b * beat * kRate),
                   bass(midiHz(tone(chord, -2)), beat * 1.8), mood == "pad" ? 0.10 : 0.22);
        // Melody: chord tones in eighths or quarters; the pad mood plays a sparse bell instead.
        double t = 0;
        while (t < 4 - 1e-6) {
            // Draws lie in [-1, 1), so an eighth has a 40% chance and a quarter 60%. The pad mood
            // skips this draw. Rests come at 25% for pad and 12.5% otherwise.
            double len = mood == "pad" ? 2.0 : (rnd.next() > 0.2 ? 0.5 : 1.0);
            bool rest = rnd.next() > (mood == "pad" ? 0.5 : 0.75);
            if (!rest) {
                int pick = static_cast<int>((rnd.next() + 1) * 2.5) % 5;
                // Picks 0 to 4 become offsets 0, 2, 4, 5 and 7: root, third, fifth, sixth and
                // octave.
                int deg = chord + (pick == 4 ? 7 : pick * 2 % 7) - (pick == 3 ? 1 : 0);
                size_t at = barStart + static_cast<size_t>(t * beat * kRate);
                double hz = midiHz(tone(deg, 1));
                if (mood == "pad")
                    tr.add(at, bell(hz, beat * 4, 1.2), 0.16);
                else if (mood == "title")
                    tr.add(at, bell(hz, beat * 2, 2.5), 0.22);
                else
                    tr.add(at, marimba(hz, beat * 1.5), 0.30);
            }
            t += len;
        }
        // A soft tick on the beats for the brighter moods.
        if (mood == "bright" || mood == "title") {
            for (int b = 0; b < 4; ++b)
                tr.add(barStart + static_cast<size_t>(b * beat * kRate),
                       noiseBurst(0.05, 80, 0.5, seed + bar * 4 + b), 0.05);
        }
    }
    return writeWav(path, tr);
}

// Each branch sets the length before mixing, and whatever runs past it is cut because the track
// does not loop. An unknown style gets the sparkle.
bool writeEffect(const std::string& path, const std::string& style) {
    Track tr;
    auto seconds = [&](double s) { tr.s.assign(static_cast<size_t>(s * kRate), 0.0); };
    auto at = [](double s) { return static_cast<size_t>(s * kRate); };
    if (style == "click") {
        seconds(0.12);
        std::vector<double> v(tr.s.size());
        for (size_t i = 0; i < v.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            // The phase is 900t - 1500t², so the heard pitch drops by 3000 Hz per second, from 900
            // to 540 Hz over the click.
            v[i] = std::sin(kTau * (900 - 1500 * t) * t) * std::exp(-t * 45);
        }
        tr.add(0, v, 1.0);
    } else if (style == "heart") {
        seconds(0.7);
        tr.add(0, bell(midiHz(84), 0.5, 6), 0.8);
        tr.add(at(0.12), bell(midiHz(91), 0.55, 5), 0.8);
    } else if (style == "pickup") {
        seconds(0.5);
        int notes[] = {79, 83, 86, 91};
        for (int i = 0; i < 4; ++i)
            tr.add(at(0.045 * i), marimba(midiHz(notes[i]), 0.3), 0.7);
    } else if (style == "bell") {
        seconds(1.6);
        tr.add(0, bell(midiHz(81), 1.6, 2.2), 1.0);
        tr.add(0, bell(midiHz(69), 1.6, 2.0), 0.4);
    } else if (style == "chime") {
        seconds(1.6);
        int notes[] = {88, 84, 79};
        for (int i = 0; i < 3; ++i)
            tr.add(at(0.2 * i), bell(midiHz(notes[i]), 1.2, 2.5), 0.8);
    } else if (style == "wind") {
        seconds(2.2);
        Noise n(7);
        double lp = 0, lp2 = 0;
        for (size_t i = 0; i < tr.s.size(); ++i) {
            // The filter coefficient swings between 0.01 and 0.07, which makes the gusts. Two
            // filter passes in a row darken the noise further.
            double t = static_cast<double>(i) / kRate, cut = 0.01 + 0.03 * (1 + std::sin(t * 3.1));
            lp += (n.next() - lp) * cut;
            lp2 += (lp - lp2) * cut;
            // The half sine starts and ends in silence only while its 2.2 matches the length set
            // above.
            tr.s[i] = lp2 * std::sin(M_PI * t / 2.2);
        }
    } else if (style == "water") {
        seconds(1.3);
        Noise n(11);
        for (int k = 0; k < 7; ++k) {
            // Drops start 0.15 s apart plus up to 0.1 s of jitter, so the last ends by 1.12 s.
            // Each begins at 500 to 1300 Hz and rises by 720 Hz.
            double start = 0.15 * k + 0.05 * (n.next() + 1), f0 = 500 + 400 * (n.next() + 1);
            std::vector<double> v(at(0.12));
            for (size_t i = 0; i < v.size(); ++i) {
                double t = static_cast<double>(i) / kRate;
                v[i] = std::sin(kTau * (f0 + 3000 * t) * t) * std::exp(-t * 30);
            }
            tr.add(at(start), v, 0.6);
        }
    } else if (style == "step") {
        seconds(1.0);
        for (int k = 0; k < 3; ++k) {
            std::vector<double> v(at(0.18));
            for (size_t i = 0; i < v.size(); ++i) {
                double t = static_cast<double>(i) / kRate;
                v[i] = std::sin(kTau * 95 * t) * std::exp(-t * 25);
            }
            tr.add(at(0.3 * k), v, 0.9);
            tr.add(at(0.3 * k), noiseBurst(0.06, 60, 0.3, 30 + k), 0.3);
        }
    } else if (style == "thunder") {
        seconds(2.6);
        tr.add(0, noiseBurst(0.3, 12, 0.8, 5), 0.6);
        // Smoothing at 0.02 leaves very little amplitude, hence the gain of 3.0 for the rumble
        // against 0.6 for the crack.
        tr.add(at(0.05), noiseBurst(2.5, 1.6, 0.02, 9), 3.0);
    } else {
        // sparkle
        seconds(1.2);
        Noise n(3);
        for (int k = 0; k < 10; ++k) {
            double start = 0.08 * k, note = 86 + 10 * (n.next() + 1);
            tr.add(at(start), bell(midiHz(note), 0.4, 9), 0.5);
        }
    }
    return writeWav(path, tr);
}

} // namespace packgen
