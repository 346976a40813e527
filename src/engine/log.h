// The engine log: info, warning and error lines to stderr, to an optional log file and to an
// optional sink that tests read.
//
// The console (stderr) shows every line by default (tests and tools); the game's shell narrows it
// to faults and announcements, while its log file keeps every line at its level. A routine line is
// one the game writes at warning or error level by design (each analytics event, each reminder
// scheduled): it is no fault, so only the file and a verbose console show it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error };

class Debug {
public:
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Write(LogType type, const std::string& message);
    // at its level, but no fault (see above)
    static void LogRoutine(LogType type, const std::string& message);
    // an info line the console shows even when it shows only faults (the start, a screenshot)
    static void Announce(const std::string& message);

    // sinks
    using Sink = std::function<void(LogType, const std::string&)>;
    static void SetSink(Sink sink);        // extra receiver of every line (tests)
    static void SetEchoToStderr(bool on);  // on by default: every line
    static void SetEchoFaultsOnly(bool on);  // stderr shows warnings and errors that are not routine, and announcements
    // Every line from now on also goes to this file, with the frame and its level; replaced by the
    // next call, closed by an empty path. False, with the reason, when it cannot be opened.
    static bool SetLogFile(const std::string& path, std::string* error = nullptr);

private:
    enum class Kind { Plain, Routine, Announcement };
    static void Emit(LogType type, Kind kind, const std::string& message);
};

// Collects every engine log line while alive; used by tests to assert on log output.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogType type;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    bool ContainsError(const std::string& fragment) const;
    int ErrorCount() const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    bool previousEcho_;
};

}  // namespace engine
