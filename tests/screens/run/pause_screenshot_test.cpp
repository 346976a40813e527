// The pause panel drawn headless over a paused run: title, the mission's three goal rows, today's
// star row and the resume and quit buttons; then its settings sub-panel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/game_object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/utils.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "race/spawner.h"
#include "screens/run/daily_pickup_ui.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/pause_menu_script.h"
#include "screens/shell/mission_goal_ui_element.h"
#include "screens/shell/settings_script.h"
#include "support/render/screen_capture.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

// Boots a run, attaches the capture to its engine, opens the pause panel by calling the HUD's
// click handler directly, and saves a picture before checking the live objects and the captured
// pixels. Both tests keep one order: the capture must report ok before anything boots, it attaches
// once the engine is loaded, and spawning stops after the tap that starts the run. The frames
// stepped after the click let the panel reach the picture.
class PauseScreenshot : public RunFixture {};

TEST_F(PauseScreenshot, ThePausePanelShowsTheGoalsAndTheStarRow) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    GameSpawner::Instance()->DisableSpawn();
    SetLevel(4);  // missions and the daily challenge open
    // This is a reference into the player's data, so the writes below change the profile itself.
    // They come before the pause click, so the panel opens on them.
    DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
    daily.dailyStreak = 2;
    daily.dailyProgress = 2;
    daily.dailyTimeStamp = Utils::CurrentUTCTimestamp() - 3600;
    Step(20);

    InGameUIController& hud = *InGameUIController::Instance();
    hud.OnPauseButtonClicked();
    Step(2);
    ASSERT_TRUE(shot.Save("pause_panel"));

    const auto& menu = *hud.pausePanel->GetComponent<UI::PauseMenuScript>();
    // Checked first because a row's text can be filled in even while its parent is hidden.
    ASSERT_TRUE(menu.MissionUnlockedParent->activeInHierarchy());
    for (const MissionGoalUIElement* row : menu.goals) EXPECT_FALSE(row->text->text().empty());
    int stars = 0;
    // Each active star adds 1, whether lit or not, so a progress of 2 still has to give 5.
    for (const engine::UITexture* star : menu.dailyPickup->stars)
        stars += star->gameObject()->activeInHierarchy();
    EXPECT_EQ(stars, 5);
    // the row's first star is drawn from its picture, lit
    EXPECT_NE(menu.dailyPickup->stars[0]->mainTexture, nullptr);
}

TEST_F(PauseScreenshot, TheSettingsSubPanelShowsTheSwitchesTheSliderAndTheVersion) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    GameSpawner::Instance()->DisableSpawn();
    Step(20);
    InGameUIController& hud = *InGameUIController::Instance();
    hud.OnPauseButtonClicked();
    auto& menu = *hud.pausePanel->GetComponent<UI::PauseMenuScript>();
    // Follows the pause click with no frame between, so the two steps below serve both changes.
    menu.OnSettingsClicked();
    Step(2);
    ASSERT_TRUE(shot.Save("pause_settings"));

    const auto* s = menu.settingsContainer->GetComponent<UI::SettingsScript>();
    ASSERT_NE(s, nullptr);
    // each switch drawn from its picture with its tick on it, not the flat colour of a lost one
    auto near = [](ScreenCapture::Rgb p, engine::Color c) {
        // Rounds a 0 to 1 channel to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
        auto ch = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
        // All three channels must be within 5 to count as near; a gap of 6 in one is enough to
        // tell the colours apart.
        return std::abs(p.r - ch(c.r)) < 6 && std::abs(p.g - ch(c.g)) < 6 && std::abs(p.b - ch(c.b)) < 6;
    };
    for (const engine::GameObject* go : {s->SoundButton, s->MusicButton, s->SoundButtonTick, s->MusicButtonTick}) {
        SCOPED_TRACE(go->name());
        // The world position serves as the pixel coordinate with no camera conversion, so one
        // pixel at the object's position decides the check.
        const engine::Vector3 at = go->transform().position();
        const auto* sprite = go->GetComponent<engine::Sprite>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(go->activeInHierarchy());
        EXPECT_FALSE(near(shot.Pixel({at.x, at.y}), engine::FlatColorFor(sprite->spriteName))) << sprite->spriteName;
    }
    for (const char* label : {"Title", "SensitivityTitle", "Version", "CloseButton"}) {
        const engine::GameObject* go = menu.settingsContainer->FindChild(label);
        ASSERT_NE(go, nullptr) << label;
        // The label may sit on a child, so the search starts at the named object and goes down.
        EXPECT_TRUE(shot.HasGlyphs(go->GetComponentInChildren<engine::Label>())) << label;
    }
    EXPECT_FALSE(menu.missionsContainer->activeInHierarchy());
}

}  // namespace
}  // namespace zvtest
