// The leaderboards view drawn headless: the league tab with its prize rows and the weekly timer.
#include <gtest/gtest.h>

#include <string>

#include "config/data_manager.h"
#include "config/league_configs.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/kestrel_ranking_manager.h"
#include "profile/bounty_data.h"
#include "screens/progress/leaderboard_item_script.h"
#include "screens/progress/leaderboard_script.h"
#include "screens/progress/league_info_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

// A shipped guest rival's id, so rows carry real names and portraits.
std::string GuestId(int i) {
    const auto& guests = DataManager::Instance()->guests;
    if (guests.empty()) return "guest" + std::to_string(i);  // no shipped guests: nameless rows
    return guests.at(static_cast<size_t>(i) % guests.size())->accountId;
}

using LeaderboardScreenshot = MenuFixture;

TEST_F(LeaderboardScreenshot, TheLeagueTabShowsItsPrizeRowsAndTheTimer) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    ASSERT_NO_FATAL_FAILURE(SetLevel(15));
    SetHighScore(15500);
    KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    ASSERT_NE(rankings, nullptr);
    rankings->LeaderboardRanking.clear();
    for (int i = 0; i < 19; ++i)
        rankings->LeaderboardRanking.push_back(
            KestrelRankingManager::CreatePlayerRanking(GuestId(i), 20000 - 1000 * i, 15));
    GameManager::Instance()->IsInternetAvailable = true;
    const int64_t left = 2 * 86400 + 3 * 3600;
    DataSchema::BountyData::rankWeeklyResetTime = Utils::CurrentUTCTimestamp() + left;
    shot.Attach(*engine_);
    StepUntilIdle();
    hud()->ShowView(ViewState::Leaderboards, false);
    StepUntilIdle();
    StepSeconds(0.5);
    ASSERT_TRUE(shot.Save("leaderboard"));

    auto* view = dynamic_cast<UI::LeaderboardScript*>(hud()->LeaderboardsContainer);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Items.size(), 23u);
    EXPECT_EQ(view->WeeklyRewardsTimer->text(), "Weekly Rewards in " + Utils::TimeStringShort(left));
    EXPECT_TRUE(shot.HasGlyphs(view->WeeklyRewardsTimer));

    // the top prize row in the league's colour, its gem icon drawn over it
    auto* top = view->Items[0]->GetComponent<UI::LeaderboardRewardItemScript>();
    ASSERT_NE(top, nullptr);
    const engine::Vector3 at = top->BG->transform().position();
    ScreenCapture::ExpectColor(shot.Pixel({at.x + 40, at.y}), top->BG->color, 12);
    const engine::Vector3 icon = top->RewardIcon->transform().position();
    const ScreenCapture::Rgb p = shot.Pixel({icon.x, icon.y});
    const ScreenCapture::Rgb bg = shot.Pixel({at.x + 40, at.y});
    EXPECT_TRUE(p.r != bg.r || p.g != bg.g || p.b != bg.b) << "the icon shows on the row";

    // the info panel's cards over the list, the player's league lit
    Click(view->InfoButton);
    StepSeconds(0.4);
    ASSERT_TRUE(shot.Save("leaderboard_leagues"));
    EXPECT_TRUE(view->BronzeInfo->cardActive());
    EXPECT_FALSE(view->DiamondInfo->cardActive());
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
