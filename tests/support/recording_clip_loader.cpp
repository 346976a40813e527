/*
 * Registers a decode callback with the engine that logs each file under a mutex, as the worker and
 * the test thread share the list.
 */
#include "support/recording_clip_loader.h"

#include "engine/resources.h"
#include "support/audio_recording_backend.h"

namespace zvtest {

RecordingClipLoader::RecordingClipLoader() {
    // The callback holds a bare this, so the destructor has to unregister it before the members
    // go.
    engine::Resources::SetClipLoader([this](const std::string& file) {
        {
            // The lock ends before the clip is made; main_ is the constructing thread.
            std::lock_guard<std::mutex> lock(mutex_);
            decodes_.push_back({file, std::this_thread::get_id() == main_});
        }
        return RecordingAudioBackend::MakeClip(file, 0.5f);
    });
}

RecordingClipLoader::~RecordingClipLoader() {
    engine::Resources::ClearCache();  // the clips go with their loader
    engine::Resources::SetClipLoader(nullptr);
}

std::vector<RecordingClipLoader::Decode> RecordingClipLoader::decodes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return decodes_;
}

int RecordingClipLoader::decodesOnMainThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Decode& d : decodes_) n += d.onMainThread;
    return n;
}

}  // namespace zvtest
