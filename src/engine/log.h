// The engine log: info, warning and error lines to stderr and to an optional sink that tests read.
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

    // sinks
    using Sink = std::function<void(LogType, const std::string&)>;
    static void SetSink(Sink sink);        // extra receiver of every line (tests)
    static void SetEchoToStderr(bool on);  // on by default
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
