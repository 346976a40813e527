// Command-line flags of the desktop build (for developers and tests; players use none).
//
//   --headless         no window: fixed 1/60 s frames, SDL's dummy video driver and the dummy audio
//                      driver unless SDL_AUDIODRIVER is set (disk: the sound goes to
//                      SDL_DISKAUDIOFILE, the frames kept to the clock); a function of its flags
//                      alone (below)
//   --frames N         stop after N frames (headless default 600, windowed: until closed)
//   --cache-dir DIR    where the game keeps its saves and its log (logs/zelvana.log)
//   --seed N           seeds the engine's random stream; headless also every other chance
//   --now TIME         the date and time the run starts at, in UTC: 2026-12-21T08:00:00Z
//                      (default: now); headless the calendar then moves with the frames
//   --backend URL      the backend's base address, ending in /v1 (default: the build's setting)
//   --probe URL        the address the connectivity probe asks (default: the build's setting)
//   --resources DIR    the resource root (default: "resources" next to the executable); a folder
//                      without the game's configuration texts is refused
//   --screenshot FILE  writes the last frame as a PNG (also headless)
//   --touches FILE     plays a touch script (below); a folder is refused
//   --verbose          turns on the game's gated logging and shows the whole log on the console
//   --debug-screen NAME  opens a developer screen over the game (DemoLocalStorage, DemoFastBroker);
//                      may be given more than once
//   --boss-run         every run after the first-run walk-through starts at its boss fight
//
// A headless run repeats exactly: its calendar starts at --now and advances 1/60 s a frame, web
// replies reach it kAnswerFrames frames after their request (waited for when late), and with
// --seed the device id, GUIDs and every generator follow the seed. A window keeps real time and
// the system's randomness.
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

// Exit codes: 0 done, 1 failed, 2 bad command line, touch script or resource folder, 3 no window
// could be opened (no display, or SDL found no video device): scripts/play.sh then plays its
// headless demo.
constexpr int kExitNoWindow = 3;
// Frames from a web request to its reply in a headless run.
constexpr int kAnswerFrames = 6;

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;  // stop after this many frames
    std::optional<std::string> cacheDir;
    std::optional<uint32_t> seed;
    std::optional<int64_t> nowTicks;  // --now, in 100 ns ticks since 1970 (platform::DateTime)
    std::optional<std::string> backend;
    std::optional<std::string> probe;
    std::optional<std::string> screenshot;
    std::optional<std::string> touches;
    std::optional<std::string> resources;
    bool verbose = false;  // the game's gated logging, the whole log on the console
    std::vector<std::string> debugScreens;  // developer screens to open, by name
    bool bossRun = false;  // runs start at their boss fight (development and tests)
    bool help = false;
};

// Returns none and fills the error on a bad command line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();
// "YYYY-MM-DDTHH:MM:SSZ" (UTC) as ticks since 1970; none when malformed or out of range.
std::optional<int64_t> ParseUtcTime(const std::string& text);

}  // namespace zvapp
