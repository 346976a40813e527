// The run's results holder in a loaded "GameScene": results and bonus in whole 64-bit numbers,
// the experience award capped at what the next level needs, the level-up chest, the round-end
// event, the HUD's target lines, bounty queuing, consumables and the newer-data notice.
#include "race/app_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/pickup_configs.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/ui/label.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/unclaimed_reward_data.h"
#include "platform/services/services.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/shell/alert_popup_script.h"
#include "support/fake_services.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

using DataSchema::PlayerRanking;
using Misc = Vireo::MiscellaneousSchema;

class Results : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        amplitude = std::make_shared<RecordingProductAnalyticsService>();
        platform::Services::SetProductAnalytics(amplitude);
    }
    void TearDown() override {
        AppData::ResetForTests();
        RunFixture::TearDown();
    }

    void Load() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        queue = GameManager::TransactionManager();
        ASSERT_NE(queue, nullptr);
        ASSERT_NE(AppData::Instance(), nullptr);
    }
    static AppData& results() { return *AppData::Instance(); }

    // The player's level and experience within it, as a loaded profile sets them.
    static void SetProfile(int32_t level, int64_t xp) {
        platform::JSONNode profile = PlayerData::ToJSON();
        profile.Set(Vireo::NewPlayerSchema::Level, level);
        profile.Set(Vireo::NewPlayerSchema::XP, xp);
        ASSERT_TRUE(PlayerData::FromJSON(profile));
        ASSERT_EQ(PlayerData::CurrentPlayerLevel(), level);
    }
    static void SetHighScore(int64_t score) {
        PlayerData::UpdateSavedValue(Misc::HighScore, platform::JSONNode(score));
    }
    static int64_t ExpRequired(int32_t level) {
        return DataManager::Instance()->playerLevelConfig->GetExpRequired(level);
    }

    // The run's counters, then the run declared over.
    static void EndRun(int64_t distance, int64_t kill, float duration = 0, int32_t gold = 0) {
        game().distanceScore = distance;
        game().killScore = kill;
        game().duration = duration;
        game().currency = gold;
        ZVActionManager::Game::GameOver.Invoke();
    }

    // The last round-end event the tracker sent.
    platform::JsonValue RoundEnd() const {
        platform::JsonValue found;
        for (const auto& c : amplitude->calls())
            if (c.name == "LogEvent" && c.args["name"] == "round_end") found = c.args["properties"];
        return found;
    }

    std::shared_ptr<RecordingProductAnalyticsService> amplitude;
};

// ---- results and the experience award

TEST_F(Results, GameOverStoresTheRunWithTheLevelBonusAndRaisesTheFinalScore) {
    ASSERT_NO_FATAL_FAILURE(Load());
    SetProfile(10, 0);  // a 10 % bonus
    std::vector<int64_t> scores;
    ZVActionManager::Game::AvatarScore.Add(this, "scores", [&](int64_t s) { scores.push_back(s); });
    EndRun(1000, 500, 83.9f, 42);
    ZVActionManager::Game::AvatarScore.Remove(this, "scores");
    EXPECT_FALSE(results().proceedWithUI);
    EXPECT_EQ(results().lastGameTime, 83);
    EXPECT_EQ(results().lastGameDistance, 1000);
    EXPECT_EQ(results().lastGameKill, 500);
    EXPECT_EQ(results().lastGameBonus, 150);
    EXPECT_EQ(results().lastGameScore, 1650);
    EXPECT_EQ(results().lastGameGold, 42);
    EXPECT_EQ(scores, std::vector<int64_t>{1650});
    RunQueue();
    EXPECT_TRUE(results().proceedWithUI);
}

TEST_F(Results, ScoresStayWholeAboveSinglePrecisionAndThirtyTwoBits) {
    ASSERT_NO_FATAL_FAILURE(Load());
    struct Case {
        int32_t level;
        int64_t distance, kill, bonus;
    };
    const std::vector<Case> cases = {
        {10, 1000, 500, 150},
        {10, (1 << 24) + 1, 3, 1677722},  // a float would drop the last unit of the distance
        {7, 16777219, 0, 1174405},        // an odd distance past 2^24 kept to the unit
        {10, 3000000001, 7, 300000000},   // past 2^31
        {1, 99, 0, 0},                    // 1 % of 99 rounds down to nothing
    };
    for (const Case& c : cases) {
        SetProfile(c.level, 0);
        EndRun(c.distance, c.kill);
        EXPECT_EQ(results().lastGameDistance, c.distance) << c.distance;
        EXPECT_EQ(results().lastGameBonus, c.bonus) << c.distance;
        EXPECT_EQ(results().lastGameScore, c.distance + c.kill + c.bonus) << c.distance;
        RunQueue();
    }
}

TEST_F(Results, TheAwardIsCappedAtWhatTheNextLevelNeeds) {
    ASSERT_NO_FATAL_FAILURE(Load());
    struct Case {
        int64_t xp, distance;
        int64_t award, addedXP;
    };
    const int64_t need = ExpRequired(2);
    // level 1 adds 1 % to the score
    const std::vector<Case> cases = {
        {0, 100, 101, 0},           // below the need: the whole score, nothing recorded
        {need - 50, 1000, 50, 50},  // above it: exactly the need
        {need - 50, 50, 50, 0},     // equal to it: the score
        {0, 0, 0, 0},               // nothing scored: nothing to grant
    };
    for (const Case& c : cases) {
        SetProfile(1, c.xp);
        EndRun(c.distance, 0);
        EXPECT_EQ(results().startLevel, 1);
        EXPECT_EQ(results().startXP, c.xp);
        EXPECT_EQ(results().addedXP, c.addedXP) << c.distance;
        RunQueue();
        EXPECT_TRUE(results().proceedWithUI) << "the screen goes on also when nothing was granted";
        const bool levelled = c.xp + c.award >= need;
        EXPECT_EQ(results().levelUp, levelled) << c.distance;
        EXPECT_EQ(PlayerData::CurrentPlayerLevel(), levelled ? 2 : 1);
        EXPECT_EQ(PlayerData::CurrentPlayerXP(), levelled ? 0 : c.xp + c.award);
    }
}

TEST_F(Results, ALevelWithItsOwnChestDrawsItAndOneWithoutLeavesTheItemEmpty) {
    ASSERT_NO_FATAL_FAILURE(Load());
    // level 2 has no chest of its own
    SetProfile(1, 0);
    EndRun(ExpRequired(2), 0);
    RunQueue();
    ASSERT_TRUE(results().levelUp);
    EXPECT_FALSE(results().item.has_value());
    EXPECT_EQ(results().chestType, ChestType::none);

    // level 3 grants "CH_FREE_02", claimed behind the award
    const size_t unclaimed = PlayerData::unclaimedRewards().size();
    SetProfile(2, 0);
    EndRun(ExpRequired(3), 0);
    RunQueue();
    ASSERT_TRUE(results().levelUp);
    ASSERT_TRUE(results().item.has_value());
    EXPECT_EQ(results().chestType, ChestType::free);
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), unclaimed + 1);
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::free), 0) << "a level chest advances no spin count";

    // level 30 grants the drone chest: its reward names the drone
    SetProfile(29, 0);
    EndRun(ExpRequired(30), 0);
    RunQueue();
    ASSERT_TRUE(results().item.has_value());
    EXPECT_EQ(results().chestType, ChestType::drone);
    EXPECT_EQ(results().droneId, results().item->RewardId);
}

TEST_F(Results, TheRoundEndEventCarriesTheScoreTheCappedAwardAndARevive) {
    ASSERT_NO_FATAL_FAILURE(Load());
    SetProfile(1, 0);
    EndRun(5000, 0);
    RunQueue();
    platform::JsonValue end = RoundEnd();
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(end["round_score"], 5050);
    EXPECT_EQ(end["round_star"], ExpRequired(2));  // the capped award
    EXPECT_EQ(end["round_start_type"], "new");
    EXPECT_EQ(end["round_result"], "lost");
    EXPECT_EQ(end["round_mode"], "vs_bot");

    // a revived run is a retry, although the profile clears the facade's mark at game over
    ZVActionManager::Game::AvatarRevive.Invoke(ReviveMethod::Gems, 5);
    SetProfile(1, 0);
    EndRun(100, 0);
    RunQueue();
    end = RoundEnd();
    EXPECT_EQ(end["round_start_type"], "retry");
    EXPECT_EQ(end["round_score"], 101);
    EXPECT_EQ(end["round_star"], 0);
}

// ---- HUD targets and bounty cars

class Targets : public Results {
  protected:
    void SetUp() override {
        Results::SetUp();
        ASSERT_NO_FATAL_FAILURE(Load());
        GameManager::Instance()->IsInternetAvailable = true;
        SetProfile(12, 0);  // bounties unlocked, leagues not: the friends ranking
        auto& friends = KestrelRankingManager::Instance()->FriendsRanking;
        friends = {PlayerRanking("__GHOST_01", 5000, 5000, 12, 0),
                   PlayerRanking("__GHOST_02", 2000, 2000, 12, 0),
                   PlayerRanking("__GHOST_03", 800, 800, 12, 0)};
        BountyManager::Instance()->SetSelection({});
    }
    static void Score(int64_t run) {
        game().distanceScore = run;
        game().killScore = 0;
        ZVActionManager::Game::AvatarScore.Invoke(run);
    }
    static void Lines(const std::string& name, const std::string& score) {
        EXPECT_EQ(results().nameText, name);
        EXPECT_EQ(results().scoreText, score);
    }
};

TEST_F(Targets, WithoutAListTheLinesShowTheHighScoreGap) {
    GameManager::Instance()->IsInternetAvailable = false;
    SetHighScore(5000);
    Score(1200);
    Lines("1. YOU", "3,800");
    Score(5000);
    Lines("1. YOU", "High Score!");
    SetHighScore(1000);
    Score(1500);
    Lines("1. YOU", "High Score!");
    EXPECT_FALSE(results().HUDTargetList.has_value());
}

TEST_F(Targets, TheNextRivalAboveTheScoreIsTheTargetUntilNoneIsLeft) {
    Score(900);
    Lines("2. Vera", "1,100");
    Score(4999);
    Lines("1. Razor", "1");
    Score(6500);
    Lines("1. YOU", "High Score!");
    // the list was fetched once: a rival added later is not seen in this run
    KestrelRankingManager::Instance()->FriendsRanking.push_back(
        PlayerRanking("__GHOST_NOVA", 9000, 9000, 12, 0));
    Score(6600);
    Lines("1. YOU", "High Score!");
}

TEST_F(Targets, ABountyRivalPassedIsQueuedOnceAndShownUntilItsCarLeaves) {
    BountyManager::Instance()->SetSelection({{"__GHOST_03", BountyManager::STATE_ACTIVE}});
    Score(900);
    ASSERT_EQ(results().numActiveBountyCars, 1);
    ASSERT_TRUE(results().lastQueuedBounty.has_value());
    EXPECT_EQ(results().lastQueuedBounty->mirelId, "__GHOST_03");
    ASSERT_EQ(GameSpawner::Instance()->bountySpawnList->size(), 1u);
    Score(950);
    Lines("3. Dax", "Get Bounty");

    // no second car while the first is on the road, whatever is passed
    BountyManager::Instance()->SetSelection(
        {{"__GHOST_03", BountyManager::STATE_ACTIVE}, {"__GHOST_02", BountyManager::STATE_ACTIVE}});
    Score(2500);
    EXPECT_EQ(results().numActiveBountyCars, 1);
    Lines("3. Dax", "Get Bounty");

    // once it has left, the next active rival passed is the target and is queued
    ZVActionManager::Game::BountyVehicleRemoved.Invoke("__GHOST_03");
    EXPECT_EQ(results().numActiveBountyCars, 0);
    Score(2600);
    Lines("2. Vera", "-600");
    EXPECT_EQ(results().numActiveBountyCars, 1);
    EXPECT_EQ(results().lastQueuedBounty->mirelId, "__GHOST_02");
    ZVActionManager::Game::BountyVehicleRemoved.Invoke("__GHOST_02");
    Score(2700);
    EXPECT_EQ(results().numActiveBountyCars, 0) << "a rival accepted once is never queued again";
    Lines("1. Razor", "2,300");
}

TEST_F(Targets, ARivalTheSpawnerRefusesIsOfferedAgainLater) {
    BountyManager::Instance()->SetSelection({{"__GHOST_03", BountyManager::STATE_ACTIVE}});
    GameSpawner* spawner = GameSpawner::Instance();
    spawner->bountySpawnList = std::make_unique<std::vector<PlayerRanking>>(
        std::vector<PlayerRanking>{PlayerRanking("__GHOST_03", 800, 800, 12, 0)});  // already waiting
    Score(900);
    EXPECT_EQ(results().numActiveBountyCars, 0);
    EXPECT_EQ(results().queuedBounties.count("__GHOST_03"), 0u);
    // an active bounty not queued yet is itself the target, below the score or not
    Lines("3. Dax", "-100");
    spawner->bountySpawnList->clear();
    Score(910);
    EXPECT_EQ(results().numActiveBountyCars, 1);
    EXPECT_EQ(results().queuedBounties.count("__GHOST_03"), 1u);
}

TEST_F(Targets, LeaguesUnlockedTakeTheLeagueLeaderboard) {
    SetProfile(15, 0);
    KestrelRankingManager::Instance()->LeaderboardRanking = {
        PlayerRanking("__Guest_Friend_02", 3000, 3000, 15, 0),
        PlayerRanking("__Guest_Friend_01", 700, 700, 15, 0)};
    SetHighScore(1000);
    Score(200);
    Lines("1. Ben", "2,800");
    ASSERT_TRUE(results().HUDTargetList.has_value());
    EXPECT_EQ(results().HUDTargetList->size(), 3u);  // the two guests and the player
    EXPECT_TRUE(AppData::LocalPlayerValidate(*results().HUDTargetList));
}

// ---- consumables, daily challenge, boss gate and the newer-data notice

TEST_F(Results, ConsumablesAreEquippedOnceAndOnlyTheirGemsCount) {
    ASSERT_NO_FATAL_FAILURE(Load());
    const auto& configs = DataManager::Instance()->GetConsumableConfigs();
    ASSERT_GE(configs.size(), 2u);
    results().EquipConsumable(configs[0]);
    results().EquipConsumable(configs[0]);
    results().EquipConsumable(configs[1]);
    EXPECT_EQ(results().equppiedConsumables.size(), 2u);
    EXPECT_EQ(results().CurrentEquippedConsumableCost(), configs[0]->cost.gem + configs[1]->cost.gem);
    results().UnequipConsumable(configs[0]);
    results().UnequipConsumable(configs[0]);
    EXPECT_EQ(results().CurrentEquippedConsumableCost(), configs[1]->cost.gem);

    struct Case {
        std::string type;
        ResourceChangeReason reason;
    };
    for (const Case& c : {Case{"powerup_double_score", ResourceChangeReason::GemsSinkDoubleScorePowerUp},
                          Case{"powerup_speed_burst", ResourceChangeReason::GemsSinkHeadStartPowerUp},
                          Case{"powerup_powertime", ResourceChangeReason::GemsSinkPowerTimePowerUp},
                          Case{"powerup_magnet", ResourceChangeReason::GemsSinkHeadStartPowerUp}}) {
        ConsumableConfig config;
        config.type = c.type;
        EXPECT_EQ(AppData::GetResourceSpendReason(config), c.reason) << c.type;
    }
}

TEST_F(Results, TheDailyTimerAndTheBossGateReadTheProfile) {
    ASSERT_NO_FATAL_FAILURE(Load());
    DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
    daily.dailyTimeStamp = 0;
    EXPECT_EQ(AppData::GetDailyChallengeTimer(), -1);
    daily.dailyTimeStamp = Utils::CurrentUTCTimestamp() - 3600;
    EXPECT_EQ(AppData::GetDailyChallengeTimer(), 86400 - 3600);
    daily.dailyProgress = 2;
    EXPECT_TRUE(AppData::IsDailyActive());
    daily.dailyProgress = -1;
    EXPECT_FALSE(AppData::IsDailyActive());

    PlayerData::UpdateSavedValue(Misc::BossGames, platform::JSONNode(4));
    EXPECT_FALSE(AppData::IsBossSpawnRateValid());
    PlayerData::UpdateSavedValue(Misc::BossGames, platform::JSONNode(5));
    EXPECT_TRUE(AppData::IsBossSpawnRateValid());
}

TEST_F(Results, NewerDataOnTheServerPausesTheRunAndAsksToReload) {
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    AlertPopupScript* alert = results().Alert;
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->isShowing());
    ZVActionManager::PlayerDataEvents::DataOutOfSync.Invoke();
    EXPECT_TRUE(game().pause());
    ASSERT_TRUE(alert->isShowing());
    EXPECT_EQ(alert->Title->text(), "Newer Data Found");
    EXPECT_EQ(alert->Message->text(), "Newer data found on server. Reloading Game.");
    EXPECT_FALSE(alert->CancelButton->activeSelf());
    GameManager::Instance()->PlayerDataOutOfDate = true;
    Step(20);  // the window slides in from the left first
    // a tap on OK, below the popup's centre at the screen's
    const engine::Vector2 ok{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f - 100};
    FingerDown(1, ok);
    Step();
    const engine::Handle<AlertPopupScript> held(alert);  // the menu may load at that frame's end
    FingerUp(1);
    Step();
    EXPECT_TRUE(!held || !held->isShowing());
    EXPECT_FALSE(GameManager::Instance()->PlayerDataOutOfDate);
    Step(3);
    EXPECT_EQ(engine_->activeSceneName(), "MainMenuScene");
}

}  // namespace
}  // namespace zvtest
