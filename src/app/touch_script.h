// Scripted and live touches turned into the engine's per-frame touch reports (format: options.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"

namespace zvapp {

struct ScriptedTouch {
    int64_t frame = 0;
    int finger = 0;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    engine::Vector2 position;
};

// Parses a touch script; none with the line and reason in error when it is malformed.
std::optional<std::vector<ScriptedTouch>> ParseTouchScript(std::string_view text, std::string& error);
std::optional<std::vector<ScriptedTouch>> LoadTouchScript(const std::string& file, std::string& error);

// Collects what the fingers did between frames and hands out one report per finger and frame:
// a finger held without news reports stationary; a finger that began and ended between two
// frames reports began in one and ended in the next.
class TouchFeed {
  public:
    // The first fingers are made ready with room for their events, so a press in a frame
    // allocates nothing.
    TouchFeed();

    void Began(int finger, engine::Vector2 p);
    void Moved(int finger, engine::Vector2 p);
    void Stationary(int finger);
    void Ended(int finger, engine::Vector2 p, bool canceled = false);
    void Feed(const ScriptedTouch& t);

    // This frame's reports, by finger id; dt is the frame time.
    std::vector<engine::Touch> TakeFrame(float dt);
    // The same into out (cleared first), whose storage a frame loop keeps from frame to frame.
    void TakeFrame(float dt, std::vector<engine::Touch>& out);
    bool anyDown() const;

  private:
    struct Event {
        engine::TouchPhase phase;
        engine::Vector2 position;
    };
    struct Finger {
        bool down = false;         // as reported to the engine
        engine::Vector2 reported;  // position of the last report
        float sinceReport = 0;     // time since the last report
        // Waiting events from `next` on; the storage stays with the finger, which stays in the
        // map once lifted, so pressing again allocates nothing.
        std::vector<Event> pending;
        size_t next = 0;
        bool waiting() const { return next < pending.size(); }
        void Push(Event e) {
            if (next == pending.size()) {
                pending.clear();
                next = 0;
            }
            pending.push_back(e);
        }
    };
    std::map<int, Finger> fingers_;
    static constexpr int kReadyFingers = 10;
    static constexpr size_t kEventRoom = 8;  // a frame's events of one finger, and more
};

// Feeds a script into a TouchFeed frame by frame.
class TouchScriptPlayer {
  public:
    explicit TouchScriptPlayer(std::vector<ScriptedTouch> script) : script_(std::move(script)) {}
    // Feeds every report of the frame.
    void FeedFrame(int64_t frame, TouchFeed& feed);
    bool done() const { return next_ >= script_.size(); }

  private:
    std::vector<ScriptedTouch> script_;
    size_t next_ = 0;
};

}  // namespace zvapp
