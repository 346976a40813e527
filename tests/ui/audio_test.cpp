// Audio sources through the recording backend: loops keep playing (so callers that check
// isPlaying never restart them), one-shots end, missing clips are silent (and said once), the
// listener pauses.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "support/audio_recording_backend.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

class Sound : public EngineFixture {
  protected:
    AudioSource* MakeSource(const std::string& name) {
        return GameObject::Create(name)->AddComponent<AudioSource>();
    }
    RecordingAudioBackend audio;
};

TEST_F(Sound, ALoopPlaysOnPastItsLengthAndIsNotRestartedByAGuardedCaller) {
    AudioSource* src = MakeSource("engine");
    src->clip = RecordingAudioBackend::MakeClip("Audio/EngineLoop", 0.5f);
    src->loop = true;
    // The caller's rule: start the loop only when its source is silent.
    auto playLoop = [&] {
        if (!src->isPlaying()) src->Play();
    };
    playLoop();
    StepSeconds(2);
    playLoop();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(audio.Count("play", "Audio/EngineLoop"), 1);

    // Play itself restarts a playing clip; Stop silences it.
    src->Play();
    EXPECT_EQ(audio.Count("stop"), 1);
    EXPECT_EQ(audio.Count("play"), 2);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(Sound, OneShotsEndMissingClipsAreSilentAndDisablingStops) {
    AudioSource* sfx = MakeSource("sfx");
    sfx->clip = RecordingAudioBackend::MakeClip("Audio/Boom", 0.25f);
    sfx->SetVolume(0.5f);
    sfx->Play();
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_FLOAT_EQ(audio.calls.back().volume, 0.5f);
    StepSeconds(0.3);
    EXPECT_FALSE(sfx->isPlaying());

    AudioSource* empty = MakeSource("empty");
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_EQ(audio.Count("play"), 1);

    AudioSource* music = MakeSource("music");
    music->clip = RecordingAudioBackend::MakeClip("Audio/Theme", 60);
    music->loop = true;
    music->playOnAwake = true;
    music->SetEnabled(false);
    music->SetEnabled(true);  // played when enabled
    EXPECT_TRUE(music->isPlaying());
    music->gameObject()->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(audio.Count("stop", "Audio/Theme"), 1);
}

// A clip the build made but the file system lost: its source stays silent and it is said once.
TEST_F(Sound, AMissingClipIsReportedOnceWhenThereIsSoundToPlayIt) {
    Resources::SetRoot(::testing::TempDir());
    Resources::ClearCache();
    Resources::SetClipLoader([](const std::string& file) { return RecordingAudioBackend::MakeClip(file, 1); });
    EXPECT_EQ(Resources::LoadClip("Audio/Lost"), nullptr);
    Resources::ClearCache();
    EXPECT_EQ(Resources::LoadClip("Audio/Lost"), nullptr);
    int lines = 0;
    for (const auto& l : log_->lines()) lines += l.text == "[Art] no clip \"Audio/Lost\": it stays silent";
    EXPECT_EQ(lines, 1);
    Resources::SetClipLoader(nullptr);
    Resources::ClearCache();
    Resources::SetRoot("");
}

TEST_F(Sound, ListenerPausePausesTheBackend) {
    AudioListener::SetPause(true);
    EXPECT_TRUE(audio.paused());
    EXPECT_TRUE(AudioListener::pause());
    AudioListener::SetPause(false);
    EXPECT_FALSE(audio.paused());
    EXPECT_EQ(audio.Count("pause"), 1);
    EXPECT_EQ(audio.Count("resume"), 1);
}

}  // namespace
}  // namespace zvtest
