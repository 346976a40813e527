// Music in the menu and in the run: the menu's source plays its loop once the menu has started
// and follows the music setting; the run plays its own loop at the same level.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "profile/settings_manager.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/hud_manager.h"
#include "support/audio_recording_backend.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

constexpr const char* kMenuMusic = "resources/Audio/Music/Menu_01";
constexpr const char* kRunMusic = "resources/Audio/Music/Race_01";

class Music : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // every clip plays without decoding a file; the music runs its real length, looping
        engine::Resources::ClearCache();
        engine::Resources::SetClipLoader(
            [](const std::string& file) { return RecordingAudioBackend::MakeClip(file, 9.6f); });
    }
    void TearDown() override {
        MenuFixture::TearDown();
        engine::Resources::SetClipLoader(nullptr);
        engine::Resources::ClearCache();
    }
    // The last play of the clip, or none.
    const RecordingAudioBackend::Call* LastPlay(const std::string& clip) const {
        const RecordingAudioBackend::Call* last = nullptr;
        for (const auto& c : backend.calls)
            if (c.what == "play" && c.clip.find(clip) != std::string::npos) last = &c;
        return last;
    }

    RecordingAudioBackend backend;
};

TEST_F(Music, TheMenuPlaysItsLoopAndFollowsTheMusicSetting) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    const RecordingAudioBackend::Call* play = LastPlay(kMenuMusic);
    ASSERT_NE(play, nullptr) << "the menu is silent";
    EXPECT_TRUE(play->loop);
    EXPECT_FLOAT_EQ(play->volume, AudioManager::MUSIC_DEFAULT_VOLUME);
    StepSeconds(20);  // past two lengths of the clip: it loops on
    EXPECT_TRUE(hud()->mainMenuSource->isPlaying());
    EXPECT_EQ(backend.Count("play", kMenuMusic), 1);

    Managers::SettingsManager::Music = false;
    Managers::SettingsManager::Save();
    EXPECT_FALSE(hud()->mainMenuSource->isPlaying());
    Managers::SettingsManager::Music = true;
    Managers::SettingsManager::Save();
    EXPECT_TRUE(hud()->mainMenuSource->isPlaying());
    EXPECT_EQ(backend.Count("play", kMenuMusic), 2);
}

TEST_F(Music, WithTheMusicSwitchedOffTheMenuStaysSilent) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    Managers::SettingsManager::Music = false;
    Managers::SettingsManager::Save();
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);
    ASSERT_NE(hud(), nullptr);
    StepUntilIdle();
    EXPECT_FALSE(hud()->mainMenuSource->isPlaying());
}

TEST_F(Music, TheRunPlaysItsOwnLoop) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    const RecordingAudioBackend::Call* play = LastPlay(kRunMusic);
    ASSERT_NE(play, nullptr) << "the run is silent";
    EXPECT_TRUE(play->loop);
    StepSeconds(1);
    EXPECT_TRUE(AudioManager::Instance()->BGSource->isPlaying());
    EXPECT_FLOAT_EQ(AudioManager::Instance()->BGSource->volume(), AudioManager::MUSIC_DEFAULT_VOLUME);
}

}  // namespace
}  // namespace zvtest
