// What the run asks of the meta-game: rankings with the player, rival names, the bounty and league
// gates, the week's bounty pick, and the level-up chest.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "meta/bounty_manager.h"
#include "meta/drone_manager.h"
#include "meta/gacha_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "meta/random_selector.h"
#include "meta/unclaimed_reward_data.h"
#include "profile/bounty_data.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "race/app_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataSchema::PlayerRanking;
using Managers::GachaManager;

// The league, ranking and bounty managers stand on the shipped profile, and the tests write rivals
// straight into the public ranking lists instead of generating them. The player's level decides
// which list a bounty pick draws from, so most tests set the level before they ask.
class Rivals : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        LoadShippedProfile();
        leagues = AddLeagueManager();
        rankings = engine::GameObject::Create("rankings")->AddComponent<KestrelRankingManager>();
        bounties = engine::GameObject::Create("bounties")->AddComponent<BountyManager>();
    }
    // Score and previous score start out equal, and the level is 10 for every rival made here.
    static PlayerRanking Rival(const std::string& id, int64_t score) {
        return PlayerRanking(id, score, score, 10, 0);
    }
    static std::vector<std::string> Ids(const std::vector<PlayerRanking>& list) {
        std::vector<std::string> ids;
        for (const auto& e : list) ids.push_back(e.mirelId);
        return ids;
    }
    // The week's list as (id, state), in its order.
    std::vector<std::pair<std::string, int32_t>> Selection() {
        std::vector<std::pair<std::string, int32_t>> out;
        // GetBountySelection is more than a read: when the current list is not valid it picks a
        // new one first. Calling this helper can therefore change the manager's state.
        for (const auto& [id, state] : *bounties->GetBountySelection()) out.emplace_back(id, state);
        return out;
    }

    LeagueManager* leagues = nullptr;
    KestrelRankingManager* rankings = nullptr;
    BountyManager* bounties = nullptr;
};

TEST_F(Rivals, RankingsWithThePlayerAreSortedCopiesWhereTiedRivalsStayAhead) {
    const std::string me = KestrelRankingManager::GetPlayerId();
    SetHighScore(1000);
    // Without rivals the player is still listed, alone.
    EXPECT_EQ(Ids(rankings->GetFriendsWithPlayer()), std::vector<std::string>{me});
    rankings->FriendsRanking = {Rival("__GHOST_01", 500), Rival("__GHOST_02", 1000),
                                Rival("__GHOST_NOVA", 4000)};
    const std::vector<PlayerRanking> list = rankings->GetFriendsWithPlayer();
    // Highest score first. The player and the second ghost both have 1000, and the rival is placed
    // ahead.
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"__GHOST_NOVA", "__GHOST_02", me, "__GHOST_01"}));
    EXPECT_EQ(list[2].score, 1000);
    // The player's own entry carries -1 as previous score, while a rival's begins at its score, as
    // the last check of this test shows with 70.
    EXPECT_EQ(list[2].prevScore, -1);
    EXPECT_EQ(list[2].level, PlayerData::CurrentPlayerLevel());
    EXPECT_EQ(rankings->FriendsRanking.size(), 3u) << "the manager's own list is left alone";

    rankings->LeaderboardRanking = {Rival("__Guest_Friend_01", 2000)};
    EXPECT_EQ(Ids(rankings->GetLeaderboardWithPlayer()), (std::vector<std::string>{"__Guest_Friend_01", me}));

    const PlayerRanking entry = KestrelRankingManager::CreatePlayerRanking("__GHOST_BARON", 70, 4);
    EXPECT_EQ(entry.prevScore, 70);
}

TEST_F(Rivals, ARivalsNamesAndPortraitComeFromItsConfiguration) {
    struct Case {
        std::string id, first, full, portrait;
    };
    // An id that matches no configured rival gives empty strings and no failure, even when it has
    // a ghost's prefix as "__GHOST_7" does.
    for (const Case& c :
         {Case{"__GHOST_01", "Razor", "Razor Reyes", "ghost_razor"},
          Case{"__Guest_Friend_02", "Ben",
               "Ben " + DataManager::Instance()->GetGuestConfigById("__Guest_Friend_02")->lastName,
               DataManager::Instance()->GetGuestConfigById("__Guest_Friend_02")->portrait},
          Case{"__GHOST_7", "", "", ""},  // no ghost of that id
          Case{"a1b2c3", "", "", ""}}) {  // a player
        const PlayerRanking r = Rival(c.id, 1);
        EXPECT_EQ(r.firstName(), c.first) << c.id;
        EXPECT_EQ(r.fullName(), c.full) << c.id;
        EXPECT_EQ(r.Portrait(), c.portrait) << c.id;
    }
}

TEST_F(Rivals, BountiesAndLeaguesUnlockAtTheirConfiguredLevels) {
    // The levels are read from the configuration, so changing them does not break the test. Each
    // gate is inclusive: locked one level below, open at the level itself.
    const PlayerLevelConfig& levels = *DataManager::Instance()->playerLevelConfig;
    SetLevel(levels.BOUNTY_UNLOCK_LEVEL - 1);
    EXPECT_FALSE(BountyManager::IsBountyUnlocked());
    SetLevel(levels.BOUNTY_UNLOCK_LEVEL);
    EXPECT_TRUE(BountyManager::IsBountyUnlocked());
    SetLevel(levels.LEAGUE_UNLOCK_LEVEL - 1);
    EXPECT_FALSE(leagues->IsLeagueUnlocked());
    SetLevel(levels.LEAGUE_UNLOCK_LEVEL);
    EXPECT_TRUE(leagues->IsLeagueUnlocked());
}

TEST_F(Rivals, FriendsModePicksTheThreeGhostsEasiestFirstAllActive) {
    // At level 12 bounties are open and leagues are not, so the pick draws from the friends list.
    SetLevel(12);
    SetHighScore(1000);
    rankings->FriendsRanking = {Rival("__GHOST_01", 3000), Rival("__GHOST_02", 400),
                                Rival("__GHOST_03", 1500)};
    using B = BountyManager;
    // Lowest score first: 400, 1500, 3000. The ghost below the player's own 1000 is picked as
    // well.
    EXPECT_EQ(Selection(),
              (std::vector<std::pair<std::string, int32_t>>{{"__GHOST_02", B::STATE_ACTIVE},
                                                            {"__GHOST_03", B::STATE_ACTIVE},
                                                            {"__GHOST_01", B::STATE_ACTIVE}}));
    EXPECT_TRUE(bounties->IsBountyListValid());
    EXPECT_EQ(bounties->GetBountySelectionSize(), 3);
    // a valid list is kept
    rankings->FriendsRanking.clear();
    // A new pick from the emptied ranking could not give three entries, so these are the ones
    // picked before.
    EXPECT_EQ(Selection().size(), 3u);
}

TEST_F(Rivals, LeagueModeRanksGuestsByScoreWithTheCollectedBountiesInactive) {
    // Leagues are open at this level, so the pick draws from the leaderboard instead of the
    // friends list.
    SetLevel(15);
    SetHighScore(1000);
    // The collected count is put in by way of the profile's JSON, and the assertion after it makes
    // sure that it arrived.
    platform::JSONNode profile = PlayerData::ToJSON();
    profile.Set(Vireo::NewPlayerSchema::BountyCollectedCount, 1);
    ASSERT_TRUE(PlayerData::FromJSON(profile));
    ASSERT_EQ(PlayerData::GetBountyRewardCount(), 1);
    // Of these eight, the guest with score 0 and the ghost are passed over. The five lowest of the
    // other six are taken, so the guest with 3000 is left out. One bounty is already collected,
    // which makes the last of the five, the highest score, inactive.
    rankings->LeaderboardRanking = {Rival("__Guest_Friend_01", 500),
                                    Rival("__Guest_Friend_02", 900),
                                    PlayerRanking("__Guest_Friend_03", 0, 0, 10, 0),
                                    Rival("__Guest_Friend_04", 1500),
                                    Rival("__Guest_Friend_05", 2000),
                                    Rival("__Guest_Friend_06", 2500),
                                    Rival("__Guest_Friend_07", 3000),
                                    Rival("__GHOST_01", 100)};  // ghosts never count in a league
    using B = BountyManager;
    EXPECT_EQ(Selection(),
              (std::vector<std::pair<std::string, int32_t>>{{"__Guest_Friend_01", B::STATE_ACTIVE},
                                                            {"__Guest_Friend_02", B::STATE_ACTIVE},
                                                            {"__Guest_Friend_04", B::STATE_ACTIVE},
                                                            {"__Guest_Friend_05", B::STATE_ACTIVE},
                                                            {"__Guest_Friend_06", B::STATE_INACTIVE}}));
    EXPECT_TRUE(bounties->IsBountyListValid());

    // the next week has three guests only: the list is short, so every request picks again
    bounties->OnReInit();
    rankings->LeaderboardRanking = {Rival("__Guest_Friend_01", 500), Rival("__Guest_Friend_02", 900),
                                    Rival("__Guest_Friend_03", 700)};
    EXPECT_EQ(Selection().front().first, "__Guest_Friend_01");
    // Three entries are enough in friends mode but not in a league.
    EXPECT_FALSE(bounties->IsBountyListValid());
    // Lowering the second guest from 900 to 100 puts it in front, which can only show if the
    // request picks again.
    rankings->LeaderboardRanking[1].score = 100;
    EXPECT_EQ(Selection().front().first, "__Guest_Friend_02");
}

TEST_F(Rivals, AGhostGoesFirstWhileLeaguesAreLocked) {
    std::vector<BountyManager::BountRankSelection> list;
    // Insertion sorts by the number alone, lowest first. Being a ghost makes no difference yet, so
    // "g" with 30 lands at the end.
    BountyManager::InsertBountySelection(list, "b", 20, false, "B");
    BountyManager::InsertBountySelection(list, "a", 10, false, "A");
    BountyManager::InsertBountySelection(list, "g", 30, true, "G");
    BountyManager::InsertBountySelection(list, "c", 20, false, "C");  // equal keys keep arrival order
    auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c.mirelId);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "c", "g"}));
    SetLevel(1);
    // The list is changed in place: with leagues locked, the ghost moves to the front and the
    // others keep their order.
    BountyManager::ForceSortGhost(list, 1);
    EXPECT_EQ(ids(), (std::vector<std::string>{"g", "a", "b", "c"}));
    SetLevel(15);
    // Once leagues are open, the same call removes the ghost altogether.
    BountyManager::ForceSortGhost(list, 1);
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Rivals, ALevelChestIsDrawnWithoutWindowsAndClaimedWithoutASpin) {
    GachaManager& gacha = *AddGachaManager();
    // Starts as true so that the false below proves the call wrote it. Level 4 has no chest of its
    // own, and callers must expect a null pointer there.
    bool specific = true;
    EXPECT_EQ(gacha.GetLevelUpChest(4, specific), nullptr);
    EXPECT_FALSE(specific);
    const auto chest = gacha.GetLevelUpChest(3, specific);
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(specific);
    EXPECT_EQ(chest->Id, "CH_FREE_02");

    // Added before the reward is given, because the claim runs through a queue. The unclaimed list
    // is only compared after RunQueue.
    AddGameManager();
    const size_t unclaimed = PlayerData::unclaimedRewards().size();
    const Models::ChestRewardItem reward = gacha.RewardSpecificChest(chest);
    bool known = false;
    // The reward must match one of the chest's items in both type and count, so the count is not
    // scaled on the way.
    for (const auto& item : chest->rewardItems)
        if (item.Type == reward.Type && item.Count == reward.Count) known = true;
    EXPECT_TRUE(known) << "the chest item's own count";
    RunQueue();
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), unclaimed + 1);
    // A chest given this way does not count as a spin of the free chest.
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::free), 0);
}

TEST_F(Rivals, ARewardWithoutAnIdNamesTheItemItConcerns) {
    struct Case {
        CaseRewardType type;
        std::string entity;
    };
    // Part rewards resolve to the id of a vehicle, drone or power-up, while gold and gems concern
    // no single item and give an empty id.
    for (const Case& c : {Case{CaseRewardType::MainWeaponPart, "V1"}, Case{CaseRewardType::ArmorPart, "V1"},
                          Case{CaseRewardType::DroneLPart, "D1"},
                          Case{CaseRewardType::DroneRPart, "D2"},  // "D5" is a left drone: the first right one
                          Case{CaseRewardType::BoostPart, "P1"}, Case{CaseRewardType::RepairPart, "P5"},
                          Case{CaseRewardType::Gold, ""}, Case{CaseRewardType::Gem_High, ""}}) {
        Models::ChestRewardItem item;
        item.Type = c.type;
        item.equippedModifier = 2;
        EXPECT_EQ(GachaManager::GetRewardEntityId(item), c.entity) << static_cast<int>(c.type);
    }
    // An empty list gives -1, so a caller has to check the result before using it as a subscript.
    EXPECT_EQ(Models::RandomSelector::PickWeightedIndex({}), -1);
    EXPECT_EQ(Models::RandomSelector::PickWeightedIndex({0, 0, 0}), 2);  // nothing weighs: the last
    // As long as something has weight, an entry of weight 0 is not drawn; repeated because the
    // pick is random.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Models::RandomSelector::PickWeightedIndex({0, 5}), 1);
}

TEST_F(Rivals, ABountyCarWearsTheRivalsVehicleOrTheDefaultOne) {
    DataManager& data = *DataManager::Instance();
    // A missing rival gives an empty result, so callers have to test it before reading the
    // vehicle.
    EXPECT_FALSE(BountyManager::GetBountyVehicleTemplate(nullptr));
    // The guests are put straight into the saved data, as a guest's vehicle is read from there and
    // not from its configuration.
    DataSchema::BountyData::guestSaveData =
        DataSchema::GuestSaveData(std::vector<GuestStat>{{"__Guest_Friend_3", 100, 0, "V4", 2, 5, 0, 0},
                                                         {"__Guest_Friend_9", 100, 0, "V99", 2, 5, 0, 0}},
                                  0, std::nullopt);
    struct Case {
        const char* id;
        const char* vehicle;
        int32_t armor;
    };
    // The fallback replaces vehicle and armour together: the guest on "V99" was saved with armour
    // 5 but gets "V1" with armour 3.
    const Case cases[] = {
        {"__GHOST_02", "V2", 2},     // a ghost: its configured vehicle and armour
        {"__Guest_Friend_3", "V4", 5},  // a guest: its saved vehicle and armour
        {"__Guest_Friend_9", "V1", 3},  // a saved guest on a vehicle that is not configured
        {"someone-else", "V1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const PlayerRanking rival = Rival(c.id, 500);
        const auto info = BountyManager::GetBountyVehicleTemplate(&rival);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->vehcConfig, data.GetPlayerVehicleById(c.vehicle));
        // Vehicle and armour depend on the rival, but the paint job is number 1 in every case.
        EXPECT_EQ(info->vehcpaintConfig, data.GetVehiclePaintJob(c.vehicle, 1));
        EXPECT_EQ(info->vehcArmorConfig, data.GetVehicleArmorConfig(c.vehicle, c.armor));
    }
}

TEST_F(Rivals, ABountyCarTakesOneAndAHalfToTwoSecondsOfThePlayersFire) {
    const float dps = AppData::CalcCurrentPlayerDps(1, 0.3f, 1, 0);
    // With a damage rate of 0 both bounds would be 0 and the loop would show nothing.
    ASSERT_GT(dps, 0);
    // The health is drawn at random, so it is sampled fifty times. Each value must lie between 1.2
    // and 2.0 times the damage rate, both cut to whole numbers: a rate of 100 allows 120 to 200.
    for (int i = 0; i < 50; ++i) {
        const int32_t hp = BountyManager::GetBountyVehicleHealth();
        EXPECT_GE(hp, static_cast<int32_t>(std::floor(dps * 1.2f)));
        EXPECT_LE(hp, static_cast<int32_t>(std::floor(dps * 2.0f)));
    }
}

TEST_F(Rivals, EquippedDronesShareTheRunsDifficultyByRarityAndLevel) {
    const DroneManager& drones = *DroneManager::Instance();
    EXPECT_FLOAT_EQ(drones.GetDroneDifficultyMod(1), 0);  // none equipped
    // Sets the drone's grades in the player's own data before equipping it. The assertion inside
    // only leaves the lambda, so the test itself would go on.
    const auto equip = [](const char* side, const char* id, int32_t rarity, int32_t tier, int32_t stars) {
        DataSchema::DroneData* d = PlayerData::GetPlayerDroneById(id);
        ASSERT_NE(d, nullptr);
        d->rarity = rarity;
        d->Tier = tier;
        d->Stars = stars;
        if (std::string(side) == "left")
            PlayerData::SetCurrentLeftDroneId(id);
        else
            PlayerData::SetCurrentRightDroneId(id);
    };
    equip("left", "D1", 1, 1, 1);
    // A drone counts 15 for each rarity above the first, 5 for each tier above the first, and its
    // stars, all divided by 75. At 1, 1, 1 only the single star is left, hence 1/75.
    EXPECT_FLOAT_EQ(drones.GetDroneDifficultyMod(1), 1.0f / 75);
    // Rarity 5, tier 3 and five stars make 60 + 10 + 5 = 75, the full share. The two sides are
    // added, so the total can exceed 1.
    equip("right", "D2", 5, 3, 5);  // the best drone adds a whole 1
    EXPECT_FLOAT_EQ(drones.GetDroneDifficultyMod(1), 1.0f / 75 + 1);
    // The argument scales the finished sum, not the drones one by one.
    EXPECT_FLOAT_EQ(drones.GetDroneDifficultyMod(0.5f), (1.0f / 75 + 1) * 0.5f);
    equip("left", "D1", 3, 2, 2);  // (2 x 15 + 7) / 75
    EXPECT_FLOAT_EQ(drones.GetDroneDifficultyMod(1), 37.0f / 75 + 1);
}

}  // namespace
}  // namespace zvtest
