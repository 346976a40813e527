/*
 * Reads a text of timed finger events into a checked list, queues events per finger, and turns the
 * queues into at most one engine touch report per finger and frame. ParseTouchScript lets through
 * only frames in ascending order and fingers that go down before they move or lift.
 * TouchScriptPlayer relies on that order: it walks the list with one index and feeds whatever is
 * due at or before the given frame, so a skipped frame number loses nothing. Events must be fed
 * before TakeFrame to show in that frame's reports; it takes one waiting event per finger and
 * leaves the rest for later frames.
 */
#include "app/touch_script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace zvapp {
namespace {

// Splits on spaces, tabs and carriage returns, so files with CRLF line ends parse alike. The views
// point into the caller's text and are good only as long as it lives.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Succeeds only if the whole word is the number: "12x" stops at the x and fails, and so does "+5",
// as from_chars takes no plus sign.
template <class T>
bool Number(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool Phase(std::string_view s, engine::TouchPhase& out) {
    using P = engine::TouchPhase;
    if (s == "began")
        out = P::Began;
    else if (s == "moved")
        out = P::Moved;
    else if (s == "stationary")
        out = P::Stationary;
    else if (s == "ended")
        out = P::Ended;
    else if (s == "canceled")
        out = P::Canceled;
    else
        return false;
    return true;
}

}  // namespace

std::optional<std::vector<ScriptedTouch>> ParseTouchScript(std::string_view text, std::string& error) {
    std::vector<ScriptedTouch> out;
    std::set<int> down;
    int64_t lastFrame = 0;
    size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // A # starts a comment anywhere in a line; a line left blank is skipped but still counted
        // in lineNo.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = Words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "touch script line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        if (w.size() != 5) return fail("expected <frame> <finger> <phase> <x> <y>");
        ScriptedTouch t;
        float x = 0, y = 0;
        if (!Number(w[0], t.frame) || t.frame < 1) return fail("frame must be a whole number from 1");
        if (!Number(w[1], t.finger) || t.finger < 0 || t.finger > 9) return fail("finger must be 0 to 9");
        if (!Phase(w[2], t.phase)) return fail("unknown phase \"" + std::string(w[2]) + "\"");
        // from_chars also reads "inf" and "nan" as floats, hence the finite check.
        if (!Number(w[3], x) || !Number(w[4], y) || !std::isfinite(x) || !std::isfinite(y))
            return fail("x and y must be numbers");
        // Equal frames are fine: several events may share one. Going backwards would hold an event
        // up, since the player stops at the first one whose frame is still to come.
        if (t.frame < lastFrame) return fail("frames must not go backwards");
        lastFrame = t.frame;
        // Checked per finger: began, moved, ended, began passes, while moved after ended fails. A
        // finger still down at the end of the script is accepted.
        const bool isDown = down.count(t.finger) > 0;
        if (t.phase == engine::TouchPhase::Began) {
            if (isDown) return fail("finger " + std::to_string(t.finger) + " is already down");
            down.insert(t.finger);
        } else {
            if (!isDown) return fail("finger " + std::to_string(t.finger) + " is not down");
            if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
                down.erase(t.finger);
        }
        t.position = {x, y};
        out.push_back(t);
    }
    return out;
}

std::optional<std::vector<ScriptedTouch>> LoadTouchScript(const std::string& file, std::string& error) {
    // a folder opens as a file that reads as nothing: it would play as an empty script
    std::error_code ec;
    // With ec a missing path answers false instead of throwing, and the open below reports it.
    if (std::filesystem::is_directory(file, ec)) {
        error = "touch script " + file + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read touch script " + file;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseTouchScript(ss.str(), error);
}

// ---------------------------------------------------------------------------------------------
// TouchFeed

TouchFeed::TouchFeed() {
    for (int id = 0; id < kReadyFingers; ++id) fingers_[id].pending.reserve(kEventRoom);
}

void TouchFeed::Began(int finger, engine::Vector2 p) {
    fingers_[finger].Push({engine::TouchPhase::Began, p});
}

void TouchFeed::Moved(int finger, engine::Vector2 p) {
    // Only a Moved at the very end of the queue is overwritten, so a Began or Ended keeps its own
    // report. No travel is lost: with (0,0) reported, moves to (1,0) and (3,0) leave one event
    // whose delta becomes (3,0) in TakeFrame.
    Finger& f = fingers_[finger];
    // Movements between two frames make one report.
    if (f.waiting() && f.pending.back().phase == engine::TouchPhase::Moved)
        f.pending.back().position = p;
    else
        f.Push({engine::TouchPhase::Moved, p});
}

void TouchFeed::Stationary(int finger) {
    Finger& f = fingers_[finger];
    engine::Vector2 p = f.waiting() ? f.pending.back().position : f.reported;
    f.Push({engine::TouchPhase::Stationary, p});
}

void TouchFeed::Ended(int finger, engine::Vector2 p, bool canceled) {
    fingers_[finger].Push({canceled ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended, p});
}

void TouchFeed::Feed(const ScriptedTouch& t) {
    switch (t.phase) {
        case engine::TouchPhase::Began:
            Began(t.finger, t.position);
            break;
        case engine::TouchPhase::Moved:
            Moved(t.finger, t.position);
            break;
        case engine::TouchPhase::Stationary:
            Stationary(t.finger);
            break;
        case engine::TouchPhase::Ended:
            Ended(t.finger, t.position, false);
            break;
        case engine::TouchPhase::Canceled:
            Ended(t.finger, t.position, true);
            break;
    }
}

// Lifted fingers stay in the map, so their state is asked rather than the map's size; a Began not
// yet taken counts as down.
bool TouchFeed::anyDown() const {
    for (const auto& [id, f] : fingers_)
        if (f.down || f.waiting()) return true;
    return false;
}

std::vector<engine::Touch> TouchFeed::TakeFrame(float dt) {
    std::vector<engine::Touch> out;
    TakeFrame(dt, out);
    return out;
}

void TouchFeed::TakeFrame(float dt, std::vector<engine::Touch>& out) {
    out.clear();
    for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
        Finger& f = it->second;
        f.sinceReport += dt;
        engine::Touch t;
        t.fingerId = it->first;
        bool report = false;
        if (f.waiting()) {
            // The event is used up even if it yields no report: anything but Began for a finger
            // that is not down is dropped here.
            Event e = f.pending[f.next++];
            if (e.phase == engine::TouchPhase::Began) {
                t.phase = e.phase;
                t.position = e.position;
                t.deltaTime = 0;
                f.down = true;
                report = true;
            } else if (f.down) {
                t.phase = e.phase;
                // A merged move that came back to where it started, say (0,0) to (5,0) to (0,0),
                // is no movement to the engine.
                if (t.phase == engine::TouchPhase::Moved && e.position == f.reported)
                    t.phase = engine::TouchPhase::Stationary;
                t.position = e.position;
                t.deltaPosition = e.position - f.reported;
                t.deltaTime = f.sinceReport;
                if (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Canceled)
                    f.down = false;
                report = true;
            }
        } else if (f.down) {
            t.phase = engine::TouchPhase::Stationary;
            t.position = f.reported;
            t.deltaTime = f.sinceReport;
            report = true;
        }
        if (report) {
            f.reported = t.position;
            f.sinceReport = 0;
            out.push_back(t);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TouchScriptPlayer

void TouchScriptPlayer::FeedFrame(int64_t frame, TouchFeed& feed) {
    while (next_ < script_.size() && script_[next_].frame <= frame) feed.Feed(script_[next_++]);
}

}  // namespace zvapp
