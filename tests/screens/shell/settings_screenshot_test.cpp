// The settings popup drawn headless over the menu: its window, the two switches with their
// ticks, the sensitivity track filled to the stored value, and the support button.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "profile/settings_manager.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/settings_script.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using SettingsScreenshot = MenuFixture;

TEST_F(SettingsScreenshot, ThePopupShowsItsSwitchesSliderAndSupport) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    Managers::SettingsManager::Music = false;  // one tick off, to tell them apart
    Managers::SettingsManager::Sensitivity = 0.25f;
    shot.Attach(*engine_);
    StepUntilIdle();
    auto* menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
    ASSERT_NE(menu, nullptr);
    Click(menu->SettingsButton);
    StepSeconds(0.8);
    ASSERT_TRUE(shot.Save("settings"));

    auto* s = menu->SettingsContainer->GetComponent<UI::SettingsScript>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->SoundButtonTick->activeInHierarchy());
    EXPECT_FALSE(s->MusicButtonTick->activeInHierarchy());
    EXPECT_FLOAT_EQ(s->Sensitivity->value(), 0.25f);

    // the sound switch in its own colour, unlike the music one
    const engine::Vector3 sound = s->SoundButton->transform().position();
    const engine::Vector3 music = s->MusicButton->transform().position();
    const ScreenCapture::Rgb a = shot.Pixel({sound.x - 20, sound.y - 20});
    const ScreenCapture::Rgb b = shot.Pixel({music.x - 20, music.y - 20});
    EXPECT_TRUE(a.r != b.r || a.g != b.g || a.b != b.b) << "two different switches";
    // the track filled on its left quarter only
    const engine::Vector3 track = s->Sensitivity->transform().position();
    const ScreenCapture::Rgb filled = shot.Pixel({track.x - 150, track.y});
    const ScreenCapture::Rgb empty = shot.Pixel({track.x + 150, track.y});
    EXPECT_TRUE(filled.r != empty.r || filled.g != empty.g || filled.b != empty.b) << "filled to the value";
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
