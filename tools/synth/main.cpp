// Makes the game's sounds: every recipe of the list becomes a mono WAV under the output folder,
// at the level of its group ("levels": {"group": {"peak" or "rms": dBFS, "why": ...}}, a clip's
// "level": "group"), so the mix is kept in one place.
// Usage: zv_synth RECIPES OUTDIR
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <sstream>

#include "synth.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

synth::Osc OscOf(const std::string& s) {
    if (s == "sine") return synth::Osc::Sine;
    if (s == "square") return synth::Osc::Square;
    if (s == "saw") return synth::Osc::Saw;
    if (s == "tri") return synth::Osc::Triangle;
    if (s == "noise") return synth::Osc::Noise;
    throw std::invalid_argument("unknown oscillator \"" + s + "\"");
}

// Note names like "A3", "C#4" to Hz.
double Pitch(const std::string& n) {
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (n.size() < 2 || n[0] < 'A' || n[0] > 'G') throw std::invalid_argument("bad note \"" + n + "\"");
    int semi = kSemis[n[0] - 'A'];
    size_t at = 1;
    if (n[at] == '#') ++semi, ++at;
    else if (n[at] == 'b') --semi, ++at;
    int octave = std::stoi(n.substr(at));
    return 440.0 * std::pow(2.0, (semi - 9 + 12 * (octave - 4)) / 12.0);
}

struct Level {
    double peak = 0, rms = 0;  // of full scale; one of them set
};

// The level groups by name.
std::map<std::string, Level> LevelsOf(const json& list) {
    std::map<std::string, Level> levels;
    if (!list.contains("levels")) throw std::invalid_argument("no \"levels\" table");
    for (const auto& [name, g] : list.at("levels").items()) {
        const std::string what = "level \"" + name + "\"";
        if (g.contains("peak") == g.contains("rms")) throw std::invalid_argument(what + ": give \"peak\" or \"rms\"");
        const double db = g.contains("peak") ? g["peak"].get<double>() : g["rms"].get<double>();
        if (!(db <= 0) || db < -60) throw std::invalid_argument(what + ": must be -60..0 dBFS");
        if (g.value("why", std::string()).empty()) throw std::invalid_argument(what + " says no \"why\"");
        (g.contains("peak") ? levels[name].peak : levels[name].rms) = std::pow(10.0, db / 20.0);
    }
    return levels;
}

synth::Recipe RecipeOf(const json& j, const std::map<std::string, Level>& levels) {
    synth::Recipe r;
    r.out = j.at("out").get<std::string>();
    const std::string level = j.value("level", std::string());
    const auto it = levels.find(level);
    if (it == levels.end())
        throw std::invalid_argument(level.empty() ? "no \"level\" group" : "unknown level \"" + level + "\"");
    if (it->second.peak > 0) r.peak = it->second.peak;
    r.rms = it->second.rms;
    r.length = j.at("length").get<double>();
    r.loop = j.value("loop", false);
    for (const auto& lj : j.at("layers")) {
        synth::Layer l;
        l.osc = OscOf(lj.at("osc").get<std::string>());
        if (lj.contains("freq")) {
            l.freqFrom = lj["freq"][0];
            l.freqTo = lj["freq"][1];
        }
        l.gain = lj.value("gain", 1.0);
        if (lj.contains("env")) {
            l.attack = lj["env"][0];
            l.decay = lj["env"][1];
            l.sustain = lj["env"][2];
            l.release = lj["env"][3];
        }
        l.start = lj.value("start", 0.0);
        l.length = lj.value("len", -1.0);
        l.lowpass = lj.value("lowpass", 0.0);
        // "notes": [[beat, beats, "A3"], ...] at "bpm"
        if (lj.contains("notes")) {
            double beat = 60.0 / lj.value("bpm", 120.0);
            for (const auto& n : lj["notes"])
                l.notes.push_back({n[0].get<double>() * beat, n[1].get<double>() * beat, Pitch(n[2].get<std::string>())});
        }
        r.layers.push_back(std::move(l));
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zv_synth RECIPES OUTDIR\n";
        return 2;
    }
    fs::path outDir = argv[2];
    std::string context = argv[1];
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot read");
        json list = json::parse(in);
        const std::map<std::string, Level> levels = LevelsOf(list);
        std::set<std::string> made;
        std::ostringstream stamp;
        for (const auto& j : list.at("clips")) {
            context = j.value("out", std::string("(a clip without \"out\")"));
            synth::Recipe r = RecipeOf(j, levels);
            // the game names clips by their path without extension; they are written as WAV
            fs::path rel = fs::path(r.out).replace_extension(".wav");
            if (!made.insert(rel.string()).second) throw std::runtime_error("made twice");
            synth::WriteWav((outDir / rel).string(), synth::Render(r), 22050);
            stamp << rel.string() << "\n";
        }
        // clips an earlier run made that the list no longer has go, so nothing stale is found
        const fs::path list_path = outDir / ".audio-outputs";
        if (std::ifstream old{list_path}) {
            for (std::string line; std::getline(old, line);)
                if (!line.empty() && !made.count(line)) {
                    std::error_code ec;
                    fs::remove(outDir / line, ec);
                }
        }
        std::ofstream(list_path, std::ios::binary) << stamp.str();
        std::cout << "audio: " << made.size() << " clips\n";
    } catch (const std::exception& ex) {
        std::cerr << context << ": " << ex.what() << "\n";
        return 1;
    }
    return 0;
}
