/*
 * Turns each logging call into a type and a kind and passes both to Emit, which writes the console
 * line and the file line and then calls the sink. The settings and the open file are globals
 * shared by all threads and guarded by gLogMutex. LogCapture installs itself as the sink for its
 * lifetime and gathers the lines that its query methods search.
 */
#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/time.h"

namespace engine {
namespace {
std::mutex gLogMutex;
Debug::Sink gSink;
bool gEcho = true;
bool gFaultsOnly = false;
std::FILE* gFile = nullptr;

// The log is the game's own file: owner-only whatever the umask, and never written through a
// symbolic link left in its place (the link goes, what it points to is untouched).
std::FILE* OpenOwnLog(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no reader; it is cleared again
    // once the file proves regular.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(path.c_str(), flags, 0600);
    // ELOOP is how O_NOFOLLOW reports a link as the last path component. The second open adds
    // O_EXCL, so it fails if anything has taken the name since the unlink.
    if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
        fd = ::open(path.c_str(), flags | O_EXCL, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The mode given to open applies only to a file it creates; one that already existed with,
    // say, 0644 is narrowed here.
    if ((st.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
    std::FILE* file = ::fdopen(fd, "w");
    if (!file) ::close(fd);
    return file;
}

const char* LevelName(LogType type) {
    return type == LogType::Error ? "error" : (type == LogType::Warning ? "warn" : "info");
}
}  // namespace

void Debug::Log(const std::string& message) { Write(LogType::Info, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }
void Debug::Write(LogType type, const std::string& message) { Emit(type, Kind::Plain, message); }
void Debug::LogRoutine(LogType type, const std::string& message) { Emit(type, Kind::Routine, message); }
void Debug::Announce(const std::string& message) { Emit(LogType::Info, Kind::Announcement, message); }

void Debug::Emit(LogType type, Kind kind, const std::string& message) {
    // The sink is copied under the lock and called after its release, so a sink that itself logs
    // does not deadlock on the non-recursive mutex.
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        sink = gSink;
        // With gFaultsOnly set, a plain warning reaches stderr, while a routine warning and a
        // plain info line do not.
        const bool fault = type != LogType::Info && kind != Kind::Routine;
        if (gEcho && (!gFaultsOnly || fault || kind == Kind::Announcement)) {
            const char* prefix =
                type == LogType::Error ? "[error] " : (type == LogType::Warning ? "[warn] " : "");
            std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
        }
        if (gFile) {
            // flushed line by line: a killed run keeps its log
            std::fprintf(gFile, "%6lld %-5s %s\n", static_cast<long long>(Time::frameCount()), LevelName(type),
                         message.c_str());
            std::fflush(gFile);
        }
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

void Debug::SetEchoFaultsOnly(bool on) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gFaultsOnly = on;
}

bool Debug::SetLogFile(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    // The old file is closed before the new one is opened, so after a failed open there is no log
    // file at all.
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
    if (path.empty()) return true;
    gFile = OpenOwnLog(path);
    if (!gFile && error) *error = path + ": " + std::strerror(errno);
    return gFile != nullptr;
}

LogCapture::LogCapture() {
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        // Echo is only remembered here; restoring it later undoes a change made during the
        // capture.
        previousEcho_ = gEcho;
    }
    // The sink holds this, so the destructor must clear it before lines_ goes away.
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
