/*
 * Works out the cache folder from the environment on each call until a path is set, and puts
 * shared static settings back between tests.
 */
#include "engine/application.h"

#include <cstdlib>

namespace engine {

std::string Application::temporaryCachePath() {
    if (!cachePath_.empty()) return cachePath_;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/zelvana";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.cache/zelvana";
}

void Application::ResetForTests() {
    targetFrameRate_ = -1;
    quitRequested_ = false;
    focused_ = true;
    cachePath_.clear();
    // Counted up, not zeroed, so kept paths notice the change.
    ++cachePathChanges_;
}

}  // namespace engine
