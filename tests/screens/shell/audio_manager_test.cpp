// The sound player on the shipped audio table and the recording backend: the table from creation,
// keyed loops that are never doubled, the avatar's death and the two settings.
#include "screens/shell/audio_manager.h"

#include <gtest/gtest.h>

#include "config/pickup_configs.h"
#include "engine/audio/audio_source.h"
#include "engine/resources.h"
#include "framework/action_manager.h"
#include "profile/settings_manager.h"
#include "support/audio_recording_backend.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

constexpr const char* kEngine = "resources/Audio/Loops/EngineLoop";

class Audio : public ConfigFixture {
  protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        ZVActionManager::ResetForTests();
        Managers::SettingsManager::ResetForTests();
        UseShippedResources();
        // Every clip the table names is playable without decoding a file.
        engine::Resources::ClearCache();
        engine::Resources::SetClipLoader(
            [](const std::string& file) { return RecordingAudioBackend::MakeClip(file, 0.5f); });
        ASSERT_NE(CreateDataManager(), nullptr);
        audio = AudioManager::Build(AudioManager::kRunMusic);
    }
    void TearDown() override {
        engine_.reset();
        engine::Resources::SetClipLoader(nullptr);
        engine::Resources::ClearCache();
        ZVActionManager::ResetForTests();
        Managers::SettingsManager::ResetForTests();
        ConfigFixture::TearDown();
    }

    RecordingAudioBackend backend;
    AudioManager* audio = nullptr;
};

TEST_F(Audio, ASoundAskedForBeforeAnyRunIsSetUpPlaysAtItsConfiguredVolume) {
    audio->PlaySFX("GoalAccomplished");  // no GameInitialized yet
    ASSERT_EQ(backend.Count("play", "resources/Audio/SFX/GoalAccomplished"), 1);
    EXPECT_FLOAT_EQ(backend.calls.back().volume, audio->audioData.at("GoalAccomplished")->volume);
    EXPECT_FALSE(backend.calls.back().loop);

    audio->PlaySFX("NoSuchSound");  // a configuration fault: logged, nothing plays
    EXPECT_EQ(backend.Count("play", "resources/Audio/SFX/GoalAccomplished"), 1);
    EXPECT_TRUE(log_->Contains("no sound 'NoSuchSound'"));
}

// Each run's set-up empties the clip cache and makes its entries: a sound's first play in a run
// loads its clip, once, and adds no entry (a run frame allocates nothing for it).
TEST_F(Audio, EachRunLoadsASoundsClipOnItsFirstPlayWithoutAddingToTheCache) {
    for (int run = 0; run < 2; ++run) {
        audio->Init();
        ASSERT_EQ(audio->loadedAudioClips.size(), audio->audioData.size());
        EXPECT_FALSE(audio->loadedAudioClips.at("NovaFire").loaded) << "run " << run;
        audio->PlaySFX("NovaFire");
        audio->PlaySFX("NovaFire");
        EXPECT_TRUE(audio->loadedAudioClips.at("NovaFire").loaded);
        EXPECT_NE(audio->loadedAudioClips.at("NovaFire").clip, nullptr);
        EXPECT_EQ(audio->loadedAudioClips.size(), audio->audioData.size());
        EXPECT_EQ(backend.Count("play", "resources/Audio/SFX/NovaFire"), 2 * (run + 1));
    }
}

TEST_F(Audio, ALoopThatPlaysIsNotRestartedAndAStoppedKeyPlaysAgainOnAFreeSource) {
    ZVActionManager::Game::GameInitialized.Invoke();
    audio->PlayLoop("EngineLoop", "EngineLoop");
    StepSeconds(2);  // well past the clip's length: a loop goes on
    audio->PlayLoop("EngineLoop", "EngineLoop");
    EXPECT_EQ(backend.Count("play", kEngine), 1);
    EXPECT_TRUE(audio->IsLooping("EngineLoop"));
    EXPECT_EQ(audio->loopingSounds.at("EngineLoop"), audio->loopSources[0]);

    audio->StopLoop("NeverStarted");  // nothing
    audio->PlayLoop("HeliLoop", "HeliLoop");
    EXPECT_EQ(audio->loopingSounds.at("HeliLoop"), audio->loopSources[1]);

    audio->StopLoop("EngineLoop");
    EXPECT_FALSE(audio->IsLooping("EngineLoop"));
    EXPECT_EQ(audio->loopingSounds.count("EngineLoop"), 1u);  // the key stays registered
    audio->PlayLoop("EngineLoop", "EngineLoop");
    EXPECT_EQ(backend.Count("play", kEngine), 2);
    EXPECT_EQ(audio->loopingSounds.at("EngineLoop"), audio->loopSources[0]);  // the first free one
}

TEST_F(Audio, TheAvatarsDeathStopsEveryLoopAndTheNextLoopStartsFresh) {
    for (const char* id : {"EngineLoop", "HeliLoop", "ReviveTimer"}) audio->PlayLoop(id, id);
    audio->PlaySFX("CannonFire");
    ZVActionManager::Game::AvatarDead.Invoke(12.5);
    EXPECT_EQ(backend.Count("stop", kEngine), 1);
    EXPECT_EQ(backend.Count("stop", "resources/Audio/Loops/HeliLoop"), 1);
    EXPECT_EQ(backend.Count("stop", "resources/Audio/Loops/ReviveTimer"), 1);
    EXPECT_EQ(backend.Count("stop", "resources/Audio/SFX/CannonFire"), 0);  // effects go on
    EXPECT_TRUE(audio->loopingSounds.empty());

    audio->PlayLoop("HeliLoop", "HeliLoop");
    EXPECT_EQ(audio->loopingSounds.at("HeliLoop"), audio->loopSources[0]);
    EXPECT_TRUE(audio->BGSource->isPlaying());  // the music goes on
}

TEST_F(Audio, SoundOffSilencesEveryLoopAndEffectWhileTheMusicFollowsItsOwnSwitch) {
    EXPECT_FLOAT_EQ(audio->BGSource->volume(), 0.5f);
    audio->PlayLoop("EngineLoop", "EngineLoop");
    audio->PlaySFX("CannonFire");

    Managers::SettingsManager::Sound = false;
    ZVActionManager::Audio::SoundSettingChange.Invoke(false);
    EXPECT_EQ(backend.Count("stop", kEngine), 1);
    EXPECT_EQ(backend.Count("stop", "resources/Audio/SFX/CannonFire"), 1);
    EXPECT_TRUE(audio->BGSource->isPlaying());
    audio->PlaySFX("CannonFire");  // still takes a source, at volume 0
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 0);

    Managers::SettingsManager::Sound = true;
    ZVActionManager::Audio::SoundSettingChange.Invoke(true);
    for (engine::AudioSource* s : audio->sfxSources) EXPECT_FLOAT_EQ(s->volume(), 1);  // full, whatever the table says

    ZVActionManager::Audio::MusicSettingChange.Invoke(false);
    EXPECT_FLOAT_EQ(audio->BGSource->volume(), 0);
    ZVActionManager::Audio::MusicSettingChange.Invoke(true);
    EXPECT_FLOAT_EQ(audio->BGSource->volume(), 0.5f);
}

}  // namespace
}  // namespace zvtest
