// Test clip loader: a playable clip (RecordingAudioBackend's) for every file, each decode recorded
// with whether the main thread ran it. Installed while it lives; callable from the engine's clip
// decoding worker.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zvtest {

class RecordingClipLoader {
  public:
    RecordingClipLoader();
    ~RecordingClipLoader();  // the worker done, no loader installed
    RecordingClipLoader(const RecordingClipLoader&) = delete;
    RecordingClipLoader& operator=(const RecordingClipLoader&) = delete;

    struct Decode {
        std::string file;
        bool onMainThread = false;
    };
    std::vector<Decode> decodes() const;
    int decodesOnMainThread() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Decode> decodes_;
    std::thread::id main_ = std::this_thread::get_id();
};

}  // namespace zvtest
