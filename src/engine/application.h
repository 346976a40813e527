// Application-wide settings and requests: frame rate, quit, folders, version.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

class Application {
public:
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }

    // "$XDG_CACHE_HOME/zelvana", else "~/.cache/zelvana", unless set (the --cache-dir flag, tests).
    static std::string temporaryCachePath();
    static void SetTemporaryCachePath(std::string path) {
        cachePath_ = std::move(path);
        ++cachePathChanges_;
    }
    // Counts the settings of the cache folder, so a path kept from it knows when to be made again.
    static uint64_t cachePathChanges() { return cachePathChanges_.load(std::memory_order_acquire); }

    static const std::string& version() { return version_; }
    static void SetVersion(std::string v) { version_ = std::move(v); }
    static std::string platform() { return "Desktop"; }

    static bool isFocused() { return focused_; }

    static void ResetForTests();

private:
    friend class Engine;
    static inline int targetFrameRate_ = -1;
    static inline bool quitRequested_ = false;
    static inline bool focused_ = true;
    static inline std::string cachePath_;
    static inline std::atomic<uint64_t> cachePathChanges_{0};
    static inline std::string version_ = "1.0.0";
};

}  // namespace engine
