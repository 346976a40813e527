// A small synthesizer for the game's sound effects, loops and music: oscillators, noise, linear
// pitch sweeps and envelopes, rendered to mono 16-bit samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

enum class Osc { Sine, Square, Saw, Triangle, Noise };

struct Note {
    double start = 0;  // seconds into the clip
    double length = 0;
    double freq = 0;
};

struct Layer {
    Osc osc = Osc::Sine;
    double freqFrom = 440, freqTo = 440;  // a sweep over the layer's time; in a loop, a wobble
    double gain = 1;
    double attack = 0, decay = 0, sustain = 1, release = 0;  // seconds, level; one-shots and notes only
    double start = 0, length = -1;                            // within the clip; -1 = to its end
    double lowpass = 0;                                       // Hz, 0 = open
    std::vector<Note> notes;                                  // when set, the layer plays these instead
};

constexpr double kPeak = 0.8;           // of full scale, unless a recipe sets its own

struct Recipe {
    std::string out;
    double length = 0;  // seconds
    bool loop = false;  // loops: whole periods, a seam without a click, notes held over the end sound on
    std::vector<Layer> layers;
    // The clip's level in the game's mix, of full scale: its loudest sample, or for a clip that
    // sounds on (music, loops) its root mean square when rms is set.
    double peak = kPeak;
    double rms = 0;
};

constexpr double kLoopCrossfade = 0.02;  // seconds of the tail faded into the head

// Throws std::invalid_argument on a length that is not positive, a layer without sound, a level
// outside 0..1 or an rms level that would take a sample past full scale.
std::vector<int16_t> Render(const Recipe& r, int rate = 22050);

void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);

struct WavInfo {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    size_t samples = 0;
};
// Reads the header of a PCM WAV file we wrote; none rate on a file that is no such WAV.
WavInfo ReadWavInfo(const std::string& path);
// The samples of a mono 16-bit WAV file we wrote; none for any other file.
std::vector<int16_t> ReadWavSamples(const std::string& path);

}  // namespace synth
