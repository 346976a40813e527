/*
 * Turns a recipe of layers into mono 16-bit samples and carries such samples to and from WAV
 * files. Render checks the recipe, sums its layers into double buffers, folds a loop's tail into
 * its head, and only then scales the sum to the wanted level. One noise generator, seeded from the
 * recipe's output name, serves the layers in order, so a recipe renders the same each time, but
 * renaming it or reordering its noise layers changes the sound. The readers depend on the fixed
 * 44-byte header that WriteWav lays down.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A xorshift generator: state must never be 0, since every shift of 0 gives 0 and the output would
// stick at -1.
struct Noise {
    uint32_t state;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 4294967295.0) * 2.0 - 1.0;
    }
};

// Phase counts cycles, not radians, and just its fraction matters. Triangle gives -1 at 0, 0 at
// 0.25 and 1 at 0.5. Noise ignores the phase, so pitch does not affect it.
double Wave(Osc osc, double phase, Noise& noise) {
    double p = phase - std::floor(phase);
    switch (osc) {
        case Osc::Sine: return std::sin(kTwoPi * p);
        case Osc::Square: return p < 0.5 ? 1.0 : -1.0;
        case Osc::Saw: return 2.0 * p - 1.0;
        case Osc::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case Osc::Noise: return noise.Next();
    }
    return 0;
}

// Attack, decay to sustain, release ending at the layer's end.
double Envelope(const Layer& l, double t, double len) {
    if (t < 0 || t > len) return 0;
    double e = l.sustain;
    if (l.attack > 0 && t < l.attack) e = t / l.attack;
    else if (l.decay > 0 && t < l.attack + l.decay) e = 1.0 - (1.0 - l.sustain) * (t - l.attack) / l.decay;
    double tail = len - t;
    // The release multiplies the level reached so far, so a sound too short to finish its attack
    // still falls to 0.
    if (l.release > 0 && tail < l.release) e *= tail / l.release;
    return e;
}

// FNV-1a hash; a result of 0 is replaced because Noise cannot leave that state.
uint32_t Seed(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h ? h : 1;
}

// Adds one voice (a layer or one of its notes) into the mix; with wrap, what runs past the mix's
// end goes on from its start (a loop's note held over the seam).
void Voice(std::vector<double>& mix, const Layer& l, double f0, double f1, double start, double len,
           bool shaped, int rate, Noise& noise, bool wrap = false) {
    size_t from = static_cast<size_t>(std::max(0.0, std::round(start * rate)));
    size_t count = static_cast<size_t>(std::round(len * rate));
    // At most one lap of the loop, so a note is never laid over itself.
    if (wrap) count = std::min(count, mix.size());
    double phase = 0, low = 0;
    // One-pole low-pass coefficient: 1000 Hz at rate 22050 gives about 0.25. At 1.0 the filter
    // passes its input unchanged.
    double alpha = l.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * l.lowpass / rate) : 1.0;
    for (size_t i = 0; i < count && (wrap || from + i < mix.size()); ++i) {
        double t = static_cast<double>(i) / rate;
        double f = f0 + (f1 - f0) * (count > 1 ? static_cast<double>(i) / (count - 1) : 0.0);
        double v = Wave(l.osc, phase, noise);
        // Phase is summed step by step, not computed as f * t, so the wave stays continuous while
        // the pitch sweeps.
        phase += f / rate;
        low += alpha * (v - low);
        // The last sample lies at len - 1 / rate, so the envelope is given that as its end and the
        // release reaches 0 there.
        double env = shaped ? Envelope(l, t, len - 1.0 / rate) : 1.0;
        mix[(from + i) % mix.size()] += low * l.gain * env;
    }
}

}  // namespace

std::vector<int16_t> Render(const Recipe& r, int rate) {
    // Written as a negated test so that NaN is refused too.
    if (!(r.length > 0) || r.length > 120) throw std::invalid_argument(r.out + ": length must be 0..120 s");
    if (r.layers.empty()) throw std::invalid_argument(r.out + ": no layers");
    if (!(r.peak > 0) || r.peak > 1 || r.rms < 0 || r.rms > 1)
        throw std::invalid_argument(r.out + ": a level must be above 0 and at most full scale");
    const size_t n = static_cast<size_t>(std::llround(r.length * rate));
    // At 22050 a one-second loop fades over 441 samples; a 0.04 s loop of 882 samples is held to a
    // quarter, 220.
    const size_t fade = r.loop ? std::min(n / 4, static_cast<size_t>(kLoopCrossfade * rate)) : 0;
    // Taken back from the rounded sample count, so that whole cycles fit the samples really
    // rendered.
    const double clip = static_cast<double>(n) / rate;
    // a loop's steady tones are rendered past its end so the tail can be faded into the head; its
    // notes are laid on the loop itself, one held over the end sounding on from the start
    std::vector<double> mix(n + fade, 0.0), notes(n, 0.0);
    Noise noise{Seed(r.out)};
    for (const Layer& l : r.layers) {
        if (!l.notes.empty()) {
            for (const Note& note : l.notes)
                if (note.length > 0 && note.freq > 0) {
                    if (r.loop)
                        Voice(notes, l, note.freq, note.freq, note.start, note.length, true, rate, noise,
                              true);
                    else
                        Voice(mix, l, note.freq, note.freq, note.start,
                              std::min(note.length, clip - note.start), true, rate, noise);
                }
            continue;
        }
        if (r.loop) {
            // whole cycles in the clip: the mean pitch is rounded, a sweep becomes one wobble a loop
            double mean = (l.freqFrom + l.freqTo) / 2;
            // A mean of 443 Hz in a 0.1 s clip is 44.3 cycles, rounded to 44, so it plays at 440
            // Hz. The floor of one cycle keeps very low pitches from becoming a constant.
            double cycles = std::max(1.0, std::round(mean * clip));
            double f = cycles / clip;
            double depth = (l.freqTo - l.freqFrom) / 2;
            double phase = 0, low = 0;
            double alpha = l.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * l.lowpass / rate) : 1.0;
            for (size_t i = 0; i < mix.size(); ++i) {
                double t = static_cast<double>(i) / rate;
                double v = Wave(l.osc, phase, noise);
                // The sine sums to zero over one clip, so the wobble leaves the whole-cycle count
                // intact.
                phase += (f + depth * std::sin(kTwoPi * t / clip)) / rate;
                low += alpha * (v - low);
                mix[i] += low * l.gain;
            }
        } else {
            double len = l.length > 0 ? std::min(l.length, clip - l.start) : clip - l.start;
            if (len > 0) Voice(mix, l, l.freqFrom, l.freqTo, l.start, len, true, rate, noise);
        }
    }
    // Sample 0 becomes purely mix[n], the natural successor of mix[n - 1], so the jump from end to
    // start is smooth even for noise and filtered layers.
    for (size_t i = 0; i < fade; ++i) {
        double w = static_cast<double>(i) / fade;
        mix[i] = mix[i] * w + mix[n + i] * (1.0 - w);
    }
    mix.resize(n);
    // Notes join after the crossfade: they already wrap round the seam, and fading would weaken
    // their attacks at the head.
    for (size_t i = 0; i < n; ++i) mix[i] += notes[i];
    double peak = 0, power = 0;
    for (double& v : mix) {
        // Must come before the peak and power sums, which one NaN or infinity would spoil for the
        // whole clip.
        if (!std::isfinite(v)) v = 0;
        peak = std::max(peak, std::abs(v));
        power += v * v;
    }
    const double rms = n ? std::sqrt(power / static_cast<double>(n)) : 0;
    double scale = peak > 0 ? r.peak * 32767.0 / peak : 0;
    if (r.rms > 0 && rms > 0) {
        // Here r.peak is not used. For rms 0.2 and a mix rms of 0.5 the scale is about 13107; a
        // mix peak of 1.5 then fits, while 3 would throw.
        scale = r.rms * 32767.0 / rms;
        if (peak * scale > 32767.0)
            throw std::invalid_argument(r.out + ": at that rms level its peak would pass full scale");
    }
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    return out;
}

namespace {
// Bytes go out lowest first, as WAV requires, whatever the host's own byte order.
void Put32(std::ofstream& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::ofstream& o, uint16_t v) {
    o.put(static_cast<char>(v & 0xff));
    o.put(static_cast<char>(v >> 8));
}
uint32_t Get(const std::vector<unsigned char>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}
}  // namespace

void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(path).parent_path());
    // Written beside the target and renamed once the inner block has closed the stream, so an
    // exception during writing leaves an existing file at path as it was.
    std::string tmp = path + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary);
        if (!o) throw std::runtime_error("cannot write " + path);
        uint32_t data = static_cast<uint32_t>(samples.size() * 2);
        o.write("RIFF", 4);
        // The RIFF size leaves out its own 8-byte start: 44 - 8 = 36, plus the data.
        Put32(o, 36 + data);
        o.write("WAVEfmt ", 8);
        Put32(o, 16);
        Put16(o, 1);  // PCM
        Put16(o, 1);  // mono
        Put32(o, static_cast<uint32_t>(rate));
        Put32(o, static_cast<uint32_t>(rate) * 2);
        Put16(o, 2);
        Put16(o, 16);
        o.write("data", 4);
        Put32(o, data);
        for (int16_t s : samples) Put16(o, static_cast<uint16_t>(s));
        if (!o) throw std::runtime_error("cannot write " + path);
    }
    fs::rename(tmp, path);
}

WavInfo ReadWavInfo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b(44);
    // A missing or shorter file yields the default WavInfo, whose rate of 0 is what ReadWavSamples
    // tests for.
    if (!in.read(reinterpret_cast<char*>(b.data()), 44)) return {};
    if (std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt ")
        return {};
    WavInfo w;
    w.channels = static_cast<int>(Get(b, 22, 2));
    w.rate = static_cast<int>(Get(b, 24, 4));
    w.bits = static_cast<int>(Get(b, 34, 2));
    if (w.channels <= 0 || w.bits <= 0) return {};
    w.samples = Get(b, 40, 4) / (w.channels * w.bits / 8);
    return w;
}

std::vector<int16_t> ReadWavSamples(const std::string& path) {
    const WavInfo w = ReadWavInfo(path);
    if (w.rate == 0 || w.channels != 1 || w.bits != 16) return {};
    std::ifstream in(path, std::ios::binary);
    in.seekg(44);
    std::vector<unsigned char> b(w.samples * 2);
    // Data shorter than the header promises gives an empty result, not a partial one.
    if (!in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()))) return {};
    std::vector<int16_t> out(w.samples);
    for (size_t i = 0; i < w.samples; ++i) out[i] = static_cast<int16_t>(Get(b, 2 * i, 2));
    return out;
}

}  // namespace synth
