// A whole game session driven in-process for the frame benchmarks: a first launch in a fresh cache
// folder, headless on fixed 1/60 s frames with a fixed seed and calendar, fed a touch script, and
// drawn (when asked) by SDL's software renderer at the virtual resolution, as the headless game
// draws its screenshot. One session per process (the engine and the game's statics are
// process-wide): run it through InChild.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zvbench {

struct SessionOptions {
    std::string touches;       // touch script (scripts/touches/...), empty for none
    bool draw = false;         // draw every frame with the software renderer
    uint32_t seed = 7;
    std::string now = "2026-12-21T08:00:00Z";
    bool bossRun = false;      // the run opens at its boss (the developer switch)
};

class GameSession {
  public:
    explicit GameSession(const SessionOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool ok() const;
    void Step();               // one frame: touches, calendar, update, and drawing when asked
    // One frame of the given length, as a window's clock gives it (the calendar moves as much).
    void Step(double seconds);
    // Finger 0 pressed or lifted at a screen point (pixels from the lower-left), with the next frame.
    void Press(float x, float y);
    void Lift(float x, float y);
    int64_t frame() const;     // frames stepped so far
    bool inRun() const;        // a run is being played (the race scene is loaded)
    bool onResultScreen() const;  // the run is over and its result screen is up
    double lastDrawSeconds() const;  // the software renderer's time in the last frame (0 undrawn)
    uint64_t lastDrawAllocations() const;  // heap allocations while the last frame was drawn
    bool SaveScreenshot(const std::string& file);  // the last frame drawn, as a PNG
    const std::string& cacheDir() const;

  private:
    struct State;
    std::unique_ptr<State> s_;
};

// Figures a session reports, by name.
using Figures = std::map<std::string, double>;

// Runs a session's measurement in a child process (the game's statics live once per process, so
// each session starts as a first launch) and returns its figures, plus "peak_rss_kb", the
// child's peak resident memory. Empty when the child failed (its error is on stderr). The child
// is the benchmark program started afresh to run the calling case (bench/main.cpp), which measures
// there instead; one child a case's run.
Figures InChild(const std::function<void(Figures&)>& measure);

// ---- the child processes (bench/main.cpp)
// The case running now, which a child is started to run.
void SetRunningCase(const std::string& name);
// The case a child is to run, taken out of the arguments; empty in the parent.
std::string TakeChildArgument(int& argc, char** argv);
// A child's exit status when its case asked for no measurement.
constexpr int kChildDidNotMeasure = 3;

// The repository's root (touch scripts), as the build saw it.
std::string SourceDir();

}  // namespace zvbench
