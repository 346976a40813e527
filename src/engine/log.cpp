#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex gLogMutex;
Debug::Sink gSink;
bool gEcho = true;
}  // namespace

void Debug::Log(const std::string& message) { Write(LogType::Info, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }

void Debug::Write(LogType type, const std::string& message) {
    Sink sink;
    bool echo;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        sink = gSink;
        echo = gEcho;
    }
    if (echo) {
        const char* prefix = type == LogType::Error ? "[error] " : (type == LogType::Warning ? "[warn] " : "");
        std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
    }
    if (sink) sink(type, message);
}

void Debug::SetSink(Sink sink) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gSink = std::move(sink);
}

void Debug::SetEchoToStderr(bool on) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gEcho = on;
}

LogCapture::LogCapture() {
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        previousEcho_ = gEcho;
    }
    Debug::SetSink([this](LogType t, const std::string& s) { lines_.push_back({t, s}); });
}

LogCapture::~LogCapture() {
    Debug::SetSink(nullptr);
    Debug::SetEchoToStderr(previousEcho_);
}

bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::ContainsError(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.type == LogType::Error && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::ErrorCount() const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.type == LogType::Error) ++n;
    return n;
}

}  // namespace engine
