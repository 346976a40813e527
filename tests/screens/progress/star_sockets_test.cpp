// The rank and daily stars drawn headless: an unlit star is black by rule and a lit one gold, and
// each reads on the socket under it (3 : 1 at least, as an icon must); the achievement stars stay
// inside their row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/grid.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/utils.h"
#include "profile/achievement_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "race/spawner.h"
#include "screens/progress/achievement_menu_script.h"
#include "screens/run/daily_pickup_ui.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/pause_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"
#include "support/render/screen_audit.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

// Brings the 0 to 255 channels of two pixels into the 0 to 1 range that ContrastRatio is given.
float Contrast(ScreenCapture::Rgb a, ScreenCapture::Rgb b) {
    return ContrastRatio(a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, b.r / 255.0f, b.g / 255.0f, b.b / 255.0f);
}

// Halfway between two opposite corners: 0 is the lower left and 2 the upper right, in world
// coordinates.
engine::Vector2 Centre(const engine::Widget* w) {
    const auto c = w->worldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// The star's middle against its socket's well just under the star's lower notch.
void ExpectReadsOnItsSocket(const ScreenCapture& shot, const engine::Widget* star, const std::string& what) {
    // Two pixels decide. For an unscaled star 50 high centred at y = 100, the body is read at 100
    // and the socket at 100 - 20 = 80, still above the star's lower edge at 75.
    const engine::Vector2 at = Centre(star);
    const float below = star->height() * 0.4f;  // under the notch, inside the socket's well
    const ScreenCapture::Rgb body = shot.Pixel(at);
    const ScreenCapture::Rgb ground = shot.Pixel({at.x, at.y - below});
    EXPECT_GE(Contrast(body, ground), 3.0f)
        << what << ": (" << body.r << ", " << body.g << ", " << body.b << ") on (" << ground.r << ", "
        << ground.g << ", " << ground.b << ")";
}

class StarSockets : public MenuFixture {};

TEST_F(StarSockets, AchievementStarsReadLitAndUnlitInsideTheirRow) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    ASSERT_NO_FATAL_FAILURE(SetLevel(10));
    const auto& records = PlayerData::AllPlayerAchievements();
    ASSERT_FALSE(records.empty());
    // Set before the view is shown, so that the entry is built from this rank.
    records[0]->Rank = 1;  // one lit star, the others unlit
    records[0]->Progress = 3;
    shot.Attach(*engine_);
    StepUntilIdle();
    hud()->ShowView(ViewState::Achievement, false);
    StepUntilIdle();
    Step();
    auto* view = dynamic_cast<UI::AchievementMenuScript*>(hud()->AchievementContainer);
    ASSERT_NE(view, nullptr);
    UI::AchievementEntry* entry = view->entries.at(0).get();
    const auto* row = entry->GetComponent<engine::Sprite>();
    ASSERT_NE(row, nullptr);
    const auto r = row->worldCorners();
    int lit = 0, unlit = 0;
    for (engine::GameObject* go : entry->starGrid->gameObject()->children()) {
        // Inactive children are not drawn; sampling one would compare the background with itself.
        if (!go->activeSelf()) continue;
        const auto* star = go->GetComponent<engine::Sprite>();
        // Unlit stars are black and lit ones gold, so the red channel alone tells them apart, with
        // 0.5 well between the two.
        const bool on = star->color.r > 0.5f;
        (on ? lit : unlit) += 1;
        ExpectReadsOnItsSocket(shot, star, go->name() + (on ? " lit" : " unlit"));
        // Every corner must lie strictly inside the row's box, which r[0] and r[2] span; a star
        // touching the edge fails as well.
        for (const auto& c : star->worldCorners())
            EXPECT_TRUE(c.x > r[0].x && c.x < r[2].x && c.y > r[0].y && c.y < r[2].y)
                << go->name() << " hangs over the row's edge";
    }
    EXPECT_EQ(lit, 1);
    // Without this the test could pass with no unlit star looked at, as the loop checks only what
    // it finds.
    EXPECT_GT(unlit, 0);
    shot.Detach();
}

TEST_F(StarSockets, ThePauseMenusDailyStarsReadLitAndUnlit) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    GameSpawner::Instance()->DisableSpawn();
    SetLevel(4);
    // A reference to the profile's own data, changed before the pause menu opens so that its stars
    // are drawn from these values.
    DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
    daily.dailyStreak = 2;
    daily.dailyProgress = 2;  // two of the day's stars lit
    daily.dailyTimeStamp = Utils::CurrentUTCTimestamp() - 3600;
    Step(20);
    InGameUIController& hud = *InGameUIController::Instance();
    hud.OnPauseButtonClicked();
    // The menu needs frames after the pause click before its pixels can be read from the capture.
    Step(2);
    const auto& menu = *hud.pausePanel->GetComponent<UI::PauseMenuScript>();
    int lit = 0, unlit = 0;
    for (const engine::UITexture* star : menu.dailyPickup->stars) {
        // Asks about the parents too, so stars under a hidden group are skipped and not sampled.
        if (!star->gameObject()->activeInHierarchy()) continue;
        const bool on = star->color.r > 0.5f;
        (on ? lit : unlit) += 1;
        ExpectReadsOnItsSocket(shot, star, star->gameObject()->name() + (on ? " lit" : " unlit"));
    }
    // Matches the progress of 2 set above; the check after it makes sure the unlit look was tested
    // as well.
    EXPECT_EQ(lit, 2);
    EXPECT_GT(unlit, 0);
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
