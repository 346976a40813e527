// The pause panel drawn headless over a paused run: title, the mission's three goal rows, today's
// star row and the resume and quit buttons.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_texture.h"
#include "framework/utils.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "race/spawner.h"
#include "screens/daily_pickup_ui.h"
#include "screens/in_game_ui_controller.h"
#include "screens/mission_goal_ui_element.h"
#include "screens/pause_menu_script.h"
#include "support/render/screen_capture.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

class PauseScreenshot : public RunFixture {};

TEST_F(PauseScreenshot, ThePausePanelShowsTheGoalsAndTheStarRow) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    GameSpawner::Instance()->DisableSpawn();
    SetLevel(4);  // missions and the daily challenge open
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
    ASSERT_TRUE(menu.MissionUnlockedParent->activeInHierarchy());
    for (const MissionGoalUIElement* row : menu.goals) EXPECT_FALSE(row->text->text().empty());
    int stars = 0;
    for (const engine::UITexture* star : menu.dailyPickup->stars)
        stars += star->gameObject()->activeInHierarchy();
    EXPECT_EQ(stars, 5);
    // the row's first star is drawn from its picture, lit
    EXPECT_NE(menu.dailyPickup->stars[0]->mainTexture, nullptr);
}

}  // namespace
}  // namespace zvtest
