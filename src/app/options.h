// Command-line flags of the desktop build (for developers and tests; players use none).
//
//   --headless         no window: fixed 1/60 s frames, SDL's dummy video and audio drivers (SDL's disk
//                      audio driver when SDL_AUDIODRIVER=disk: the sound goes to SDL_DISKAUDIOFILE)
//   --frames N         stop after N frames (headless default 600, windowed: until closed)
//   --cache-dir DIR    where the game keeps its saves
//   --seed N           seeds the engine's random stream
//   --resources DIR    the resource root (default: "resources" next to the executable)
//   --screenshot FILE  writes the last frame as a PNG (also headless)
//   --touches FILE     plays a touch script (below)
//   --verbose          turns on the game's gated logging
//   --debug-screen NAME  opens a developer screen over the game (DemoLocalStorage, DemoFastBroker);
//                      may be given more than once
//   --boss-run         every run after the first-run walk-through starts at its boss fight
//
// Touch script: a text file, one touch report per line; blank lines and text after '#' are ignored.
//
//   <frame> <finger> <phase> <x> <y>
//
//   frame   the frame in which the report is read, counting from 1
//   finger  finger id, 0 to 9
//   phase   began, moved, stationary, ended or canceled
//   x y     screen pixels, origin at the lower-left corner (the window's pixels, 640 x 1136 headless)
//
// A finger is down from its "began" to its "ended" (or "canceled"); on the frames in between
// without a line of its own it reports "stationary" where it last was. Movement and time since
// the previous report are filled in. Frames must not go backwards; a finger may not begin twice
// or move while up. Example, a tap and then a drag:
//
//   10 0 began 320 300
//   12 0 ended 320 300
//   30 0 began 100 500
//   31 0 moved 140 500
//   32 0 moved 180 500
//   33 0 ended 180 500
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvapp {

// Exit codes: 0 done, 1 failed, 2 bad command line or touch script, 3 no window could be opened
// (no display, or SDL found no video device): scripts/play.sh then plays its headless demo.
constexpr int kExitNoWindow = 3;

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;  // stop after this many frames
    std::optional<std::string> cacheDir;
    std::optional<uint32_t> seed;
    std::optional<std::string> screenshot;
    std::optional<std::string> touches;
    std::optional<std::string> resources;
    bool verbose = false;  // turns on the game's gated logging
    std::vector<std::string> debugScreens;  // developer screens to open, by name
    bool bossRun = false;  // runs start at their boss fight (development and tests)
    bool help = false;
};

// Returns none and fills the error on a bad command line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace zvapp
