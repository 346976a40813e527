/*
 * Keeps an in-memory model of audio output for tests to query. Play numbers a voice and stores its
 * start time and length; Stop and IsPlaying look it up by that number. Nothing ticks: playing
 * state is worked out from the clock when asked.
 */
#include "support/audio_recording_backend.h"

#include "engine/time.h"

namespace zvtest {

RecordingAudioBackend::RecordingAudioBackend() : previous_(engine::Audio::backend()) {
    engine::Audio::SetBackend(this);
}

RecordingAudioBackend::~RecordingAudioBackend() {
    // A backend installed after this one stays in place.
    if (engine::Audio::backend() == this) engine::Audio::SetBackend(previous_);
}

int RecordingAudioBackend::Count(const std::string& what, const std::string& clip) const {
    int n = 0;
    // An empty clip matches calls for every clip.
    for (const auto& c : calls)
        if (c.what == what && (clip.empty() || c.clip == clip)) ++n;
    return n;
}

std::shared_ptr<engine::AudioClip> RecordingAudioBackend::MakeClip(const std::string& path, float length) {
    auto c = std::make_shared<engine::AudioClip>();
    c->path = path;
    c->length = length;
    return c;
}

engine::AudioBackend::Voice RecordingAudioBackend::Play(const engine::AudioClip& clip, float volume,
                                                        bool loop) {
    // Numbering starts at 1, leaving 0 for log entries without a voice.
    const Voice v = ++next_;
    voices_[v] = {clip.path, engine::Time::unscaledTimeExact(), clip.length, loop, false};
    calls.push_back({"play", clip.path, volume, loop, v});
    return v;
}

void RecordingAudioBackend::Stop(Voice v) {
    auto it = voices_.find(v);
    if (it == voices_.end()) return;
    // The entry stays in the map, so later volume calls can still log its clip.
    it->second.stopped = true;
    calls.push_back({"stop", it->second.clip, 0, it->second.loop, v});
}

bool RecordingAudioBackend::IsPlaying(Voice v) const {
    auto it = voices_.find(v);
    if (it == voices_.end() || it->second.stopped) return false;
    // A 2-second clip started at 10 plays until just before 12; pausing doesn't extend it.
    return it->second.loop || engine::Time::unscaledTimeExact() < it->second.start + it->second.length;
}

void RecordingAudioBackend::SetVolume(Voice v, float volume) {
    auto it = voices_.find(v);
    calls.push_back({"volume", it == voices_.end() ? "" : it->second.clip, volume, false, v});
}

void RecordingAudioBackend::SetPaused(bool p) {
    paused_ = p;
    calls.push_back({p ? "pause" : "resume", "", 0, false, 0});
}

}  // namespace zvtest
