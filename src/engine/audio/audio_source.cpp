/*
 * Plays a clip through the installed backend, keeping the handle of one voice that Play, Stop,
 * SetVolume and isPlaying share. Zero means no voice, and without a backend the calls make no
 * sound.
 */
#include "engine/audio/audio_source.h"

namespace engine {

void AudioSource::SetVolume(float v) {
    volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (AudioBackend* b = Audio::backend(); b && voice_) b->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    // Stopping comes first, so the old sound ends even if nothing new can start.
    Stop();
    AudioBackend* b = Audio::backend();
    if (!b || !clip || !isActiveAndEnabled()) return;
    voice_ = b->Play(*clip, volume_, loop);
}

void AudioSource::Stop() {
    AudioBackend* b = Audio::backend();
    if (b && voice_) b->Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    AudioBackend* b = Audio::backend();
    return b && voice_ && b->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    AudioBackend* b = Audio::backend();
    if (!b || !c || !isActiveAndEnabled()) return;
    // The voice is not kept, so Stop and later volume changes do not reach it.
    b->Play(*c, volume_ * volumeScale, false);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioListener::SetPause(bool paused) {
    pause_ = paused;
    if (AudioBackend* b = Audio::backend()) b->SetPaused(paused);
}

}  // namespace engine
