// The simulated rivals: ghosts by the player's level, guests generated from the high score, the
// week's cyclic pick through the guest list, and what a restart and a settlement do to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "framework/action_manager.h"
#include "framework/boot_content.h"
#include "framework/local_store_key.h"
#include "meta/bounty_manager.h"
#include "meta/ghost_manager.h"
#include "meta/guest_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "platform/clock.h"
#include "platform/json_node.h"
#include "profile/bounty_data.h"
#include "profile/meta_transactions.h"
#include "profile/player_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataSchema::BountyData;
using DataSchema::PlayerRanking;
using DataStructures::GuestInfoConfig;

// The rival managers are not created in SetUp, because several tests first change the
// configuration or the level that the managers read. The helpers flatten rankings to strings, read
// the bounty save back from the store, and rerun the guest pick by setting GuestManager's own
// fields.
class RivalGeneration : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // A failed assertion inside a helper only leaves that helper. The wrapper stops SetUp as
        // well, so no test goes on without its profile.
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
    }
    // The instance is looked up on every call, because Restart replaces the managers in the middle
    // of a test and a kept reference would point at the old one.
    static DataManager& Data() { return *DataManager::Instance(); }
    static KestrelRankingManager& Rankings() { return *KestrelRankingManager::Instance(); }
    static GuestManager& Guests() { return *GuestManager::Instance(); }
    // Parses the stored text afresh each time, so a check sees what was really saved and not what
    // a manager holds in memory.
    static platform::JSONNode StoredBounty() {
        return platform::JSONNode::Parse(Store().GetStringOrDefault(LocalStoreKey::BountData));
    }
    static std::vector<std::string> Ids(const std::vector<GuestStat>& stats) {
        std::vector<std::string> ids;
        for (const GuestStat& s : stats) ids.push_back(s.id);
        return ids;
    }
    // (id, score, level) of each entry, in order
    static std::vector<std::string> Rows(const std::vector<PlayerRanking>& list) {
        std::vector<std::string> rows;
        for (const PlayerRanking& r : list)
            rows.push_back(r.mirelId + " " + std::to_string(r.score) + " " + std::to_string(r.level));
        return rows;
    }
    // n configured guests, copies of the shipped ones with the given rows
    static std::vector<std::shared_ptr<GuestInfoConfig>> GuestConfigs(size_t n, int32_t initScore = 3,
                                                                      int32_t levelRange = 3) {
        std::vector<std::shared_ptr<GuestInfoConfig>> list;
        for (size_t i = 0; i < n; ++i) {
            // Each entry is a new object, so changing its rows leaves the shipped configuration
            // alone. The modulo lets n exceed the number of shipped guests.
            auto c = std::make_shared<GuestInfoConfig>(*Data().guests[i % Data().guests.size()]);
            // The ids must differ even where two entries copy the same guest, since guests are
            // looked up by accountId.
            c->accountId = "__Guest_Friend_T" + std::to_string(i);
            c->initScore = initScore;
            c->levelRange = levelRange;
            list.push_back(c);
        }
        return list;
    }
    // The week's pick again from a given index.
    static void PickFrom(int32_t index) {
        // Both lists are emptied so that InitGuestStats draws a new week from the given index
        // instead of keeping the one in memory. An index of -1 stands for a list not walked yet,
        // whose starting point is then drawn at random.
        Guests()._guestStats.clear();
        Guests()._guestPick.clear();
        Guests()._guestListIndex = index;
        Guests().InitGuestStats();
    }
    // The size counts the player too, so 6 leaves room for five guests. Every division gets it, so
    // it does not matter which one the player is in.
    static void SetCohort(int32_t size) {
        for (auto& league : Data().leagues)
            for (auto& division : league->division) division.cohortSize = size;
    }
};

// ---- ghosts

TEST_F(RivalGeneration, GhostsTakeTheScoreAndLevelOfThePlayersLevelCappedAtTheLast) {
    // Lowered so that the case at level 3 lies above the gate; below it the ghosts are left out
    // altogether.
    Data().playerLevelConfig->BOUNTY_UNLOCK_LEVEL = 2;
    for (size_t g = 0; g < Data().ghosts.size(); ++g) {
        // The lists are indexed by the player's level: level 3 reads index 3, and level 40 is past
        // the end and reads the last, index 4. Adding g makes the ghosts differ, so at level 3
        // they score 40, 41 and 42 and a mix-up would show.
        Data().ghosts[g]->score = {10, 20, 30, 40 + static_cast<int64_t>(g), 50 + static_cast<int64_t>(g)};
        Data().ghosts[g]->levels = {1, 2, 3, 4, 5};
    }
    ASSERT_EQ(Data().ghosts.size(), 3u);
    AddRivalManagers();
    struct Case {
        int32_t level;
        int64_t score;  // of the first ghost
        int32_t ghostLevel;
    };
    for (const Case& c : {Case{3, 40, 4}, Case{40, 50, 5}}) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        // A saved week would be used as it stands, so it is dropped to make Init read the
        // configuration for the new level. The ranking is emptied so that its rows can only come
        // from this Init.
        BountyData::ghostSaveData.reset();
        Rankings().FriendsRanking.clear();
        GhostManager::Instance()->Init();
        EXPECT_EQ(Rows(Rankings().FriendsRanking),
                  (std::vector<std::string>{
                      "__GHOST_01 " + std::to_string(c.score) + " " + std::to_string(c.ghostLevel),
                      "__GHOST_02 " + std::to_string(c.score + 1) + " " + std::to_string(c.ghostLevel),
                      "__GHOST_03 " + std::to_string(c.score + 2) + " " + std::to_string(c.ghostLevel)}));
        // Init also saves what it drew. At level 3 the second ghost is stored with 41 under both
        // "s" and "ps".
        const std::vector<platform::JSONNode> saved = StoredBounty().GetArray("bsd");
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_EQ(saved[1].GetString("id"), "__GHOST_02");
        EXPECT_EQ(saved[1].GetLong("s"), c.score + 1);
        EXPECT_EQ(saved[1].GetLong("ps"), c.score + 1);
        EXPECT_EQ(saved[1].GetInt("l"), c.ghostLevel);
    }

    // a saved week is taken as saved, whatever the configuration says now
    BountyData::ghostSaveData = std::vector<PlayerRanking>{PlayerRanking("__GHOST_02", 7, 7, 9, 0)};
    // At level 40 the configuration would give this ghost score 51 and level 5, so 7 and 9 can
    // only come from the save. The two ghosts missing from the save are not filled in.
    Rankings().FriendsRanking.clear();
    GhostManager::Instance()->Init();
    EXPECT_EQ(Rows(Rankings().FriendsRanking), (std::vector<std::string>{"__GHOST_02 7 9"}));

    // a ghost without scores is left out
    Data().ghosts[1]->score.clear();
    Rankings().FriendsRanking.clear();
    // Called directly because Init would take the saved week again, whereas this reads the
    // configuration.
    GhostManager::Instance()->SubmitGhostScore();
    EXPECT_EQ(Rankings().FriendsRanking.size(), 2u);
    EXPECT_TRUE(log_->ContainsError("[GhostManager] __GHOST_02 has no scores"));
    // levels shorter than the scores: the last level stands in
    Data().ghosts[0]->levels = {1, 2};
    Rankings().FriendsRanking.clear();
    GhostManager::Instance()->SubmitGhostScore();
    // The player is still at level 40, so the score comes from index 4. The levels now end at
    // index 1, and that last entry, 2, is used.
    EXPECT_EQ(Rankings().FriendsRanking[0].level, 2);
    EXPECT_TRUE(log_->ContainsError("[GhostManager] __GHOST_01 has fewer levels than scores"));
}

TEST_F(RivalGeneration, LockedBountiesLeaveTheGhostsOutAlsoAtTheSettlement) {
    AddRivalManagers();
    // One level below the gate is the highest level at which bounties are still locked.
    SetLevel(Data().playerLevelConfig->BOUNTY_UNLOCK_LEVEL - 1);
    BountyData::ghostSaveData = std::vector<PlayerRanking>{PlayerRanking("__GHOST_01", 7, 7, 9, 0)};
    BountyData::Save();
    // The entry is kept as whole text, so a change to any saved field would show in the comparison
    // at the end.
    const std::string before = StoredBounty().GetArray("bsd")[0].ToString();
    GhostManager::Instance()->Init();
    EXPECT_TRUE(Rankings().FriendsRanking.empty());
    // Starting the next cycle must not get round the gate: the ranking stays empty and the saved
    // ghost is neither redrawn nor erased.
    ZVActionManager::LeaderBoard::PickNextCycle.Invoke();
    EXPECT_TRUE(Rankings().FriendsRanking.empty());
    ASSERT_EQ(StoredBounty().GetArray("bsd").size(), 1u);
    EXPECT_EQ(StoredBounty().GetArray("bsd")[0].ToString(), before);
}

// ---- guests

TEST_F(RivalGeneration, GuestScoresFollowTheHighScoreAndLevelsFollowTheScore) {
    AddRivalManagers();
    SetLevel(10);
    const PlayerLevelConfig& levels = *Data().playerLevelConfig;
    const int32_t vn = Data().GetPlayerVehicleCount();
    struct Case {
        int64_t highScore;
        int32_t row;
        int64_t lo, hi;
    };
    // Row 3 spans half to the whole of the high score, row 4 three quarters to five quarters, with
    // fractions dropped. For 8719 in row 4 that is 6539.25 and 10898.75, so 6539 to 10898.
    const Case cases[] = {
        {0, 3, 4359, 8719},        // no high score yet: 8719 stands in
        {0, 4, 6539, 10898},
        {8719, 3, 4359, 8719},
        {20000, 3, 10000, 20000},
        {20000, 4, 15000, 25000},
    };
    // The bounds must hold for any draw, so each case is run with several seeds.
    for (const Case& c : cases)
        for (const uint32_t seed : {1u, 2u, 3u, 77u}) {
            SCOPED_TRACE(std::to_string(c.highScore) + " row " + std::to_string(c.row) + " seed " +
                         std::to_string(seed));
            SetHighScore(c.highScore);
            Guests()._guestList = GuestConfigs(6, c.row, c.row);
            // Seeded directly before the pick, with no other draw in between. The repeat below
            // relies on the same order.
            engine::Random::InitState(seed);
            PickFrom(-1);
            ASSERT_EQ(Guests()._guestStats.size(), 6u);
            for (const GuestStat& s : Guests()._guestStats) {
                EXPECT_GE(s.score, c.lo);
                EXPECT_LE(s.score, c.hi);
                EXPECT_GE(s.level, 2);
                // The score must fall short of what the next level asks for, so a guest is never
                // ranked lower than its score implies. At level 999 no next level is looked up.
                if (s.level < 999) {
                    EXPECT_LT(s.score, levels.GetExpRequired(s.level + 1)) << s.level;
                }
                // Drops the leading letter, so "V4" gives 4, which must be one of the configured
                // vehicles.
                const int32_t vehicle = std::stoi(s.vehicleID.substr(1));
                EXPECT_EQ(s.vehicleID[0], 'V');
                EXPECT_GE(vehicle, 1);
                EXPECT_LE(vehicle, vn);
                EXPECT_EQ(s.vehcPaint, 1);
            }
            // armour lies in the guest's own [min, max)
            for (size_t i = 0; i < Guests()._guestStats.size(); ++i) {
                const GuestStat& s = Guests()._guestStats[i];
                // The walk starts at a random guest, so the i-th stat need not belong to the i-th
                // configuration and has to be matched by id.
                const auto it = std::find_if(Guests()._guestList.begin(), Guests()._guestList.end(),
                                             [&s](const auto& g) { return g->accountId == s.id; });
                ASSERT_NE(it, Guests()._guestList.end());
                const auto& range = (*it)->vehcArmrRng;
                EXPECT_GE(s.vehcArmor, range[0]);
                // The upper end is exclusive, but a range such as 3 to 3 still has to allow its
                // minimum. The bound is then 4, and only 3 passes.
                EXPECT_LT(s.vehcArmor, std::max(range[0] + 1, range[1]));
            }
            // the same seed draws the same guests
            std::vector<std::string> first;
            // Comparing the JSON text covers every field that is saved, not just the score.
            for (const GuestStat& s : Guests()._guestStats) first.push_back(s.ToJSON().ToString());
            engine::Random::InitState(seed);
            PickFrom(-1);
            std::vector<std::string> again;
            for (const GuestStat& s : Guests()._guestStats) again.push_back(s.ToJSON().ToString());
            EXPECT_EQ(again, first);
        }

    // a row the tables lack: the nearest one, logged
    SetHighScore(20000);
    // Rows 7 and 0 do not exist, so 4 and 1 stand in, and the score has to fit row 4 at 20000:
    // 15000 to 25000. The broken vehicle range is logged too, and the guest is still created.
    Guests()._guestList = GuestConfigs(1, 7, 0);
    Guests()._guestList[0]->vehcRange = {3};
    PickFrom(-1);
    ASSERT_EQ(Guests()._guestStats.size(), 1u);
    EXPECT_GE(Guests()._guestStats[0].score, 15000);
    EXPECT_LE(Guests()._guestStats[0].score, 25000);
    EXPECT_TRUE(log_->ContainsError("[GuestManager] __Guest_Friend_T0: initScore 7 has no row; row 4 used"));
    EXPECT_TRUE(log_->ContainsError("[GuestManager] __Guest_Friend_T0: levelRange 0 has no row; row 1 used"));
    EXPECT_TRUE(log_->ContainsError("[GuestManager] __Guest_Friend_T0: vehcRange is not a pair"));
}

TEST_F(RivalGeneration, TheWeeksPickWalksTheGuestListCyclicallyFromWhereTheLastStopped) {
    AddRivalManagers();
    SetCohort(6);  // the player and five guests
    Guests()._guestList = GuestConfigs(10);
    // Five guests from index 7 of ten wrap round the end: 7, 8, 9, 0, 1. The index is left at 2,
    // where the next week begins.
    PickFrom(7);
    EXPECT_EQ(Guests()._guestPick, (std::vector<int32_t>{7, 8, 9, 0, 1}));
    EXPECT_EQ(Guests()._guestListIndex, 2);
    EXPECT_EQ(Ids(Guests()._guestStats),
              (std::vector<std::string>{"__Guest_Friend_T7", "__Guest_Friend_T8", "__Guest_Friend_T9",
                                        "__Guest_Friend_T0", "__Guest_Friend_T1"}));
    // A reset goes on from the stored index, so this week takes 2 to 6 and the following one
    // starts at 7 again.
    Guests().ResetGuests();
    EXPECT_EQ(Guests()._guestPick, (std::vector<int32_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(Guests()._guestListIndex, 7);
    Guests().ResetGuests();
    EXPECT_EQ(Guests()._guestPick, (std::vector<int32_t>{7, 8, 9, 0, 1}));
    PickFrom(25);  // past the list: from the start
    // An index past the end restarts at 0 and is not wrapped by a modulo, which would have given
    // 5.
    EXPECT_EQ(Guests()._guestPick, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    PickFrom(5);  // the walk may stop at the list's end
    // The picks are 5 to 9 and the index stays at 10, equal to the list's size. Code that uses the
    // index as a subscript must therefore wrap it first.
    EXPECT_EQ(Guests()._guestListIndex, 10);

    // A cohort of 30 asks for 29 guests but only 20 exist. The pick is cut to the list's size
    // rather than repeating anyone.
    SetCohort(30);
    Guests()._guestList = GuestConfigs(20);
    PickFrom(4);
    EXPECT_EQ(Guests()._guestPick.size(), 20u) << "every guest, each once";
    EXPECT_EQ(Guests()._guestPick.front(), 4);

    // the first walk never starts at the last guest
    Guests()._guestList = GuestConfigs(10);
    // The start is random, so many seeds are tried; with ten guests each must begin between 0 and
    // 8.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        engine::Random::InitState(seed);
        PickFrom(-1);
        EXPECT_LT(Guests()._guestPick.front(), 9) << seed;
    }

    const int32_t index = Guests()._guestListIndex;
    // A negative number in either place is refused, and the current index comes back unchanged.
    EXPECT_EQ(Guests().AddGuestPick(-1, 5), index);
    EXPECT_EQ(Guests().AddGuestPick(3, -1), index);

    // without leagues, sixteen guests
    engine::Destroy(LeagueManager::Instance()->gameObject());
    // The frame lets the destruction take effect before the next pick asks for the league manager.
    StepFrames(1);
    Guests()._guestList = GuestConfigs(20);
    PickFrom(0);
    EXPECT_EQ(Guests()._guestPick.size(), 16u);
}

TEST_F(RivalGeneration, AfterTheGuestConfigurationChangesTheWeeksGuestsAreFoundById) {
    AddRivalManagers();
    Guests()._guestListIndex = 10;  // 19 picks: 10 to 23, then 0 to 4
    // This event sets off the week's pick, so the index has to be in place before it.
    ZVActionManager::Scene::MainMenuSceneLoaded.Invoke();
    ASSERT_EQ(Guests()._guestPick.size(), 19u);
    std::vector<GuestStat> week = Guests()._guestStats;

    // The managers go but the store stays, so the saved week meets a configuration that is changed
    // before the new managers are added.
    Restart();
    ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
    auto& guests = Data().guests;
    // After the removal and the reversal, the guest once at index k stands at 23 - k: the one from
    // 10 is now at 13. A saved pick number thus points at somebody else, and only the id tells
    // whether a guest was in the week.
    guests.erase(guests.begin());  // the first goes, the rest come in the other order
    std::reverse(guests.begin(), guests.end());
    AddRivalManagers();
    ZVActionManager::Scene::MainMenuSceneLoaded.Invoke();

    const int32_t n = static_cast<int32_t>(Guests()._guestList.size());
    ASSERT_EQ(n, 23);
    ASSERT_EQ(Guests()._guestStats.size(), Guests()._guestPick.size());
    EXPECT_EQ(Guests()._guestPick.size(), 18u) << "pick 23 is dropped";
    EXPECT_TRUE(log_->ContainsError("[GuestManager] pick 23 is past the 23 configured guests; dropped"));
    for (size_t i = 0; i < Guests()._guestPick.size(); ++i) {
        const int32_t p = Guests()._guestPick[i];
        // Checked with ASSERT because the number is used as a subscript just below.
        ASSERT_LT(p, n);
        const GuestStat& s = Guests()._guestStats[i];
        EXPECT_EQ(s.id, Guests()._guestList[static_cast<size_t>(p)]->accountId) << i;
        // a guest kept from the week keeps what the week drew
        const auto saved = std::find_if(week.begin(), week.end(), [&s](const GuestStat& w) { return w.id == s.id; });
        // Not every guest was in the saved week. Pick 14, for example, now means the guest
        // formerly at 9, whom the week had left out, so there is no old score to compare.
        if (saved != week.end()) {
            EXPECT_EQ(s.score, saved->score) << s.id;
        }
    }
    // The corrected week is written back, with picks and stats of equal length, so the dropped
    // pick does not return at the next start.
    const platform::JSONNode gsd = StoredBounty().GetObject("gsd");
    EXPECT_EQ(gsd.GetIntArray("guestPick"), Guests()._guestPick);
    EXPECT_EQ(gsd.GetArray("guestStats").size(), 18u);
}

TEST_F(RivalGeneration, AnAnnouncementBeforeTheGuestManagerStartsKeepsTheSavedWeek) {
    AddRivalManagers();
    ZVActionManager::Scene::MainMenuSceneLoaded.Invoke();
    const std::string gsd = StoredBounty().GetObject("gsd").ToString();
    ASSERT_EQ(Guests()._guestStats.size(), 19u);

    Restart();
    ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
    // The three are created by hand and no frame is stepped, so the event arrives before
    // GuestManager has started. It then has to find the saved week by itself, because drawing a
    // new one would overwrite the save.
    engine::GameObject::Create("l")->AddComponent<LeagueManager>();
    engine::GameObject::Create("r")->AddComponent<KestrelRankingManager>();
    engine::GameObject::Create("g")->AddComponent<GuestManager>();
    ZVActionManager::Scene::MainMenuSceneLoaded.Invoke();  // nothing has started yet
    EXPECT_EQ(Guests()._guestStats.size(), 19u);
    EXPECT_EQ(StoredBounty().GetObject("gsd").ToString(), gsd);
}

// ---- a restart and a settlement

TEST_F(RivalGeneration, ARestartInTheMiddleOfTheWeekFindsTheSameRivals) {
    const auto& paths = ::Boot::ManagerTemplatePaths();
    // Gives a template's position in the boot list; a name that is not there gives the list's
    // length.
    const auto at = [&paths](const char* name) { return std::find(paths.begin(), paths.end(), name) - paths.begin(); };
    EXPECT_LT(at("Managers/DataManager"), at("Managers/LeagueManager"));
    // The "+ 1" demands direct neighbours: the rankings right after the leagues, then ghosts and
    // guests straight after the bounties.
    EXPECT_EQ(at("Managers/LeagueManager") + 1, at("Managers/KestrelRankingManager"));
    EXPECT_EQ(at("Managers/BountyManager") + 1, at("Managers/GhostManager"));
    EXPECT_EQ(at("Managers/GhostManager") + 1, at("Managers/GuestManager"));
    EXPECT_EQ(at("Managers/GuestManager") + 1, at("Managers/AchievementManager"));
    EXPECT_LT(at("Managers/AchievementManager"), at("Managers/QPPoolManager"));

    Restart();  // a boot from nothing: no profile and no bounty save
    // Restart leaves the store alone, so the bounty save is deleted by hand. Otherwise the first
    // boot would load a week instead of drawing one.
    Store().DeleteKey(LocalStoreKey::BountData);
    const auto boot = [this](uint32_t seed) {
        engine::Random::InitState(seed);
        engine_->LoadSceneNow("SplashScene");
        // The number of frames follows the length of the template list, with four to spare, so
        // adding a manager does not cut the boot short.
        StepFrames(static_cast<int>(::Boot::ManagerTemplatePaths().size()) + 4);
    };
    boot(1);
    ASSERT_NE(GuestManager::Instance(), nullptr);
    const std::string gsd = StoredBounty().GetObject("gsd").ToString();
    const std::vector<std::string> ranking = Rows(Rankings().LeaderboardRanking);
    ASSERT_EQ(ranking.size(), 19u);
    const std::vector<GuestStat> week = Guests()._guestStats;
    EXPECT_EQ(log_->ErrorCount(), 0);

    Restart();
    // A different seed on purpose: if the second boot drew the guests again they would differ, so
    // equal data shows they were loaded.
    boot(2);
    ASSERT_NE(GuestManager::Instance(), nullptr);
    EXPECT_EQ(StoredBounty().GetObject("gsd").ToString(), gsd);
    EXPECT_EQ(Rows(Rankings().LeaderboardRanking), ranking);
    ASSERT_EQ(Guests()._guestStats.size(), week.size());
    for (size_t i = 0; i < week.size(); ++i) {
        const GuestStat& s = Guests()._guestStats[i];
        EXPECT_EQ(s.vehicleID, week[i].vehicleID);
        EXPECT_EQ(s.vehcArmor, week[i].vehcArmor);
        EXPECT_EQ(s.prevScore, 0) << "not saved";
        EXPECT_EQ(s.leagueIndex, 4);
        EXPECT_EQ(s.divIndex, 2);
    }
}

TEST_F(RivalGeneration, TheSettlementClearsBothRankingsAndRefillsThem) {
    AddRivalManagers();
    ASSERT_NO_FATAL_FAILURE(AddGameManager());
    // High enough for both ghosts and guests to be ranked, so the settlement has two lists to
    // replace.
    SetLevel(15);
    ZVActionManager::Scene::MainMenuSceneLoaded.Invoke();
    ASSERT_EQ(Rankings().FriendsRanking.size(), 3u);
    ASSERT_EQ(Rankings().LeaderboardRanking.size(), 19u);
    // Puts a bounty in the list, so that its absence at the end means something.
    BountyManager::Instance()->SetSelection({{"__Guest_Friend_01", BountyManager::STATE_ACTIVE}});
    const int32_t index = Guests()._guestListIndex;
    const int64_t oldEnd = Rankings()._weeklyTimerResetTime2;

    // One hour, 3600 seconds, past the end of the week.
    platform::Clock::SetFixed(static_cast<double>(oldEnd + 3600));
    // The level rises before the settlement, so the refilled ghosts must come from index 30 and
    // not from the level the week began with.
    SetLevel(30);
    // The frame lets the ranking manager notice that the week is over. That only raises
    // weeklyReset; the transaction below does the settling and clears the flag.
    StepFrames(1);
    ASSERT_TRUE(Rankings().weeklyReset);
    ASSERT_EQ(Run(std::make_shared<Transactions::LeagueEndTransaction>(4, 2, 10, "Bronze III")), 1);

    EXPECT_FALSE(Rankings().weeklyReset);
    EXPECT_GT(Rankings()._weeklyTimerResetTime2, oldEnd);
    // The new end of the week must be saved too, or a restart would go back to the old one.
    EXPECT_EQ(StoredBounty().GetLong("rwrt"), Rankings()._weeklyTimerResetTime2);
    std::vector<std::string> ghosts;
    for (const auto& g : Data().ghosts)
        ghosts.push_back(g->accountId + " " + std::to_string(g->score[30]) + " " + std::to_string(g->levels[30]));
    EXPECT_EQ(Rows(Rankings().FriendsRanking), ghosts) << "the ghosts of the new level";
    ASSERT_EQ(Rankings().LeaderboardRanking.size(), 19u);
    const int32_t n = static_cast<int32_t>(Guests()._guestList.size());
    // The index may equal the list's size when the last walk stopped at the end, hence the modulo.
    EXPECT_EQ(Guests()._guestPick.front(), index % n) << "the walk goes on";
    // The leaderboard is filled in the order of the picks, so its first entry is the first guest
    // picked.
    EXPECT_EQ(Rankings().LeaderboardRanking.front().mirelId,
              Guests()._guestList[static_cast<size_t>(index % n)]->accountId);
    const platform::JSONNode gsd = StoredBounty().GetObject("gsd");
    EXPECT_EQ(gsd.GetIntArray("guestPick"), Guests()._guestPick);
    EXPECT_EQ(gsd.GetInt("index"), Guests()._guestListIndex);
    EXPECT_EQ(BountyManager::Instance()->GetBountySelectionSize(), 0) << "the bounty list is dropped";
}

}  // namespace
}  // namespace zvtest
