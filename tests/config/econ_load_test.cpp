// The economy steps of the start-up load: sorted tables, the duplicate-pickup failure, and the
// texts the build ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "config/daily_reward_data.h"
#include "config/data_manager.h"
#include "engine/game_object.h"
#include "framework/utils.h"
#include "meta/drone_manager.h"
#include "platform/numbers.h"
#include "profile/player_data.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

// Drives the economy load steps against configuration texts and checks the resulting tables, the
// step the load reached and the log. A test either writes small texts and runs chosen steps with
// RunLoadStep on an unloaded manager, or copies the shipped texts, replaces one and lets
// CreateDataManager go as far as it can. A derived fixture runs the same steps on the shipped
// texts unchanged, and its tests check that the tables agree with each other. Texts must be in
// place before the manager is created or a step is run.
class EconLoadTest : public ConfigFixture {
protected:
    void TearDown() override {
        // Utils::IsLogEnabled is static, so it outlives the test that turns it on. Resetting it
        // here keeps one test's logging from changing the line counts of the next.
        Utils::ResetForTests();
        ConfigFixture::TearDown();
    }
};

TEST_F(EconLoadTest, SortedTablesKeepTheTextOrderAmongEqualKeys) {
    // Day 2 appears twice with counts 1 and 2, so the counts show whether equal days keep their
    // text order. The sorted result must be day 1, then day 2 with count 1, then day 2 with count
    // 2.
    WriteConfigText("DAILY_REWARD_DATA", R"({"DailyRewards": [
        {"day": 2, "type": "gold", "count": 1}, {"day": 1, "type": "gem"}, {"day": 2, "type": "gold", "count": 2}]})");
    // The orders 3, 1, 2 belong to c, a, b, so joining the names after the sort gives "abc", while
    // the text order would give "cab".
    WriteConfigText(
        "STORE_CHEST_DATA",
        R"({"Chests": [{"name": "c", "order": 3}, {"name": "a", "order": 1}, {"name": "b", "order": 2}]})");
    WriteConfigText("PICKUP_DATA", R"({"Pickups": [
        {"id": "P3", "pickupType": "DoubleShot", "index": 3}, {"id": "P1", "pickupType": "Boost", "index": 1},
        {"id": "P2", "pickupType": "Magnet", "index": 2}]})");
    DataManager* data = CreateUnloadedDataManager();
    // The steps can be run singly because the manager was created unloaded; tables of other steps
    // are not touched by this test.
    for (int step : {20, 21, 27}) RunLoadStep(*data, step);

    ASSERT_EQ(data->DailyRewards.size(), 3u);
    EXPECT_EQ(data->DailyRewards[0]->Day, 1);
    EXPECT_EQ(data->DailyRewards[1]->Count, 1);
    EXPECT_EQ(data->DailyRewards[2]->Count, 2);

    std::string names;
    for (const auto& offer : data->StoreChests) names += offer->Name;
    EXPECT_EQ(names, "abc");

    std::string ids;
    // Pickups is looked up by type but walked in index order: the text starts with P3, yet the
    // walk gives P1, P2, P3.
    for (const auto& [type, pickup] : data->Pickups) ids += pickup->Id;
    EXPECT_EQ(ids, "P1P2P3");
    EXPECT_EQ(data->Pickups.at(PickupType::Magnet)->Id, "P2");
    // Find answers null for a type without a record, so a caller can test for absence before using
    // the result.
    EXPECT_EQ(data->Pickups.Find(PickupType::Repair), nullptr);
}

TEST_F(EconLoadTest, MissingTextsGiveEmptyTablesAndAllDefaultRecords) {
    DataManager* data = CreateUnloadedDataManager();
    // Sixteen steps are listed and none has its text, which is where the count of 16 error lines
    // below comes from. A step added here changes that number too.
    for (int step : {19, 20, 21, 22, 23, 24, 26, 27, 31, 32, 33, 34, 35, 37, 38, 39})
        RunLoadStep(*data, step);
    EXPECT_TRUE(data->IAPProducts.empty());
    EXPECT_TRUE(data->Pickups.empty());
    // Single-record configurations still exist when their text is missing, with zero or empty
    // members, so code that dereferences them meets defaults and not a null pointer.
    ASSERT_NE(data->playerLevelConfig, nullptr);
    EXPECT_EQ(data->playerLevelConfig->MAX_PLAYER_LEVEL, 0);
    ASSERT_NE(data->chestGrantConfig, nullptr);
    EXPECT_TRUE(data->chestGrantConfig->lsr.empty());
    EXPECT_EQ(data->mission_duration, 0);
    EXPECT_TRUE(data->guests.empty());
    // OtherErrorLines leaves broken-rule lines out. The STORE_DATA rule line checked below is
    // therefore logged as an error without raising this count.
    EXPECT_EQ(OtherErrorLines(), 16);  // one line per missing text
    EXPECT_TRUE(log_->ContainsError("Configuration text \"STORE_DATA\" is missing"));
    // and the tables the game indexes, empty now, break their rules
    EXPECT_TRUE(log_->ContainsError(R"("STORE_DATA": "IAPProducts": needs at least 1 entry)"));
}

TEST_F(EconLoadTest, TwoPickupsOfOneTypeEndTheLoadAtStep21) {
    CopyShippedResources();
    // Written after the copy so that it replaces the shipped pickup text. In the other order the
    // copy would put the shipped pickups back and the duplicate would be gone.
    WriteConfigText("PICKUP_DATA", R"({"Pickups": [
        {"id": "P1", "pickupType": "Boost", "index": 1}, {"id": "P7", "pickupType": "Boost", "index": 7}]})");
    DataManager* data = CreateDataManager();
    // The counter names the last step that finished: step 21 fails on the second Boost record, so
    // it stays at 20.
    EXPECT_EQ(data->lastCompletedStep(), 20);
    EXPECT_TRUE(log_->ContainsError("DataManager: load step 21 (PICKUP_DATA) failed"));
    EXPECT_TRUE(log_->ContainsError("'Boost'"));
    EXPECT_EQ(OtherErrorLines(), 1);          // besides the rules the two thin records break
    // A failed step does not undo the ones before it. Products come from step 19 and are still
    // there, while the level table of a later step is still null.
    EXPECT_FALSE(data->IAPProducts.empty());  // earlier tables stay loaded
    EXPECT_FALSE(data->DailyRewards.empty());
    EXPECT_EQ(data->playerLevelConfig, nullptr);  // later steps did not run
    EXPECT_TRUE(data->missionConfigs.empty());
    // A load that stops early leaves the player data uninitialised, so nothing may rely on
    // PlayerData after such a failure.
    EXPECT_FALSE(PlayerData::initialised());
}

// The game reads what it knows and says nothing of the rest (the data checker reports it), and a
// name that is no member ends its load at that step.
TEST_F(EconLoadTest, TheGameIgnoresWhatItDoesNotReadAndStopsAtANameThatIsNoMember) {
    CopyShippedResources();
    // The first cost names "gem" twice, and the later value wins, so the record holds 4 and not 3.
    // "rubies" and "spare" are keys the game does not read.
    WriteConfigText("TEMPLATE_REVIVE_COST", R"({"cost": [{"gem": 3, "gem": 4, "rubies": 9}, {"gem": 5},
        {"gem": 10}, {"gem": 20}], "spare": true})");
    // This load is meant to run through to step 41, so the DroneManager component is put in place
    // before the manager is created.
    engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
    DataManager* data = CreateDataManager();
    EXPECT_EQ(data->lastCompletedStep(), 41);
    ASSERT_EQ(data->ReviveCosts.size(), 4u);
    EXPECT_EQ(data->ReviveCosts[0].gem, 4);
    EXPECT_EQ(OtherErrorLines(), 0);
    // Searching the whole log, not just its errors, shows that the unread key is passed over
    // without a warning or an information line either.
    for (const auto& line : log_->lines())
        EXPECT_EQ(line.text.find("rubies"), std::string::npos) << line.text;
}

TEST_F(EconLoadTest, ANameThatIsNoMemberEndsTheGameLoadAtItsStep) {
    CopyShippedResources();
    // "diamonds" is the one wrong value here; the three reward arrays have equal lengths and a
    // real type, so the failure can be traced to the cost type.
    WriteConfigText("STORE_DATA", R"({"IAPProducts": [{"id": "p", "store": "gems", "costType": "diamonds",
        "reward": [5], "rewardType": ["gem"], "rewardMult": [1]}]})");
    DataManager* data = CreateDataManager();
    // STORE_DATA is step 19, so 18 is the last step that completed.
    EXPECT_EQ(data->lastCompletedStep(), 18);
    EXPECT_TRUE(log_->ContainsError(
        "DataManager: load step 19 (STORE_DATA) failed: Key 'costType': 'diamonds' is not a member name"));
    // The exception leaves the step before the product table is filled, and PlayerData below is
    // not reached either.
    EXPECT_TRUE(data->IAPProducts.empty());
    EXPECT_FALSE(PlayerData::initialised());
}

// The shipped texts, through the economy steps with every gated log line on.
class EconShippedDataTest : public EconLoadTest {
protected:
    // Set by SetUp before each test body, with the listed economy steps already run. Tests read
    // tables from it and do not load anything more.
    DataManager* data = nullptr;

    void SetUp() override {
        EconLoadTest::SetUp();
        UseShippedResources();
        // Turned on before the steps run, because gated lines are written during the load and
        // would otherwise be missed. EconLoadTest::TearDown turns it off again.
        Utils::IsLogEnabled = true;
        data = CreateUnloadedDataManager();
        for (int step : {19, 20, 21, 22, 23, 24, 26, 27, 31, 32, 33, 34, 35, 37, 38, 39})
            RunLoadStep(*data, step);
    }
};

TEST_F(EconShippedDataTest, LoadsWithoutAnErrorLine) {
    // Stricter than OtherErrorLines: broken-rule lines count here as well, so the shipped texts
    // must keep their configuration rules.
    EXPECT_EQ(log_->ErrorCount(), 0);
    EXPECT_FALSE(log_->Contains("SOMETHING IS WRONG"));
}

TEST_F(EconShippedDataTest, StoreAndProgressionArePlayable) {
    std::set<std::string> stores;
    for (const auto& p : data->IAPProducts) {
        SCOPED_TRACE(p->Id);
        stores.insert(p->Store);
        EXPECT_FALSE(p->Rewards.empty());
        EXPECT_GT(p->Cost, 0);
        // Products in the "gems" store are bought with real money, and those of the other stores
        // are paid for with gems.
        const ResourceType paidWith = p->Store == "gems" ? ResourceType::money : ResourceType::gem;
        EXPECT_EQ(p->CostType, paidWith);
    }
    // Comparing whole sets catches both a store that has lost its products and a misspelled store
    // name, which would appear as a fifth entry.
    EXPECT_EQ(stores, (std::set<std::string>{"chests", "gems", "gold", "keys"}));
    EXPECT_FALSE(data->ReviveCosts.empty());
    EXPECT_EQ(data->StoreChests.size(), 4u);

    const PlayerLevelConfig& levels = *data->playerLevelConfig;
    EXPECT_GE(levels.MAX_PLAYER_LEVEL - 1, 50);
    EXPECT_LT(levels.MISSION_UNLOCK_LEVEL, levels.LEAGUE_UNLOCK_LEVEL);
    EXPECT_LT(levels.DRONE_UNLOCK_LEVEL, levels.DRONE_RIGHT_UNLOCK_LEVEL);
    // Starting at 1 makes V2 need at least level 2. Each later car must need a strictly higher
    // level than the one before it.
    int32_t previous = 1;
    for (const char* car : {"V2", "V3", "V4", "V5"}) {
        SCOPED_TRACE(car);
        const int32_t level = levels.GetCarUnlockLevel(car);
        EXPECT_GT(level, previous);
        // Checks the lookup in the other direction. It returns one car per level, so two cars
        // sharing a level would hide one of them; the strict increase above rules that out for
        // these four.
        EXPECT_EQ(levels.GetUnlockedCar(level), car);
        previous = level;
    }
    EXPECT_LT(previous, levels.MAX_PLAYER_LEVEL);

    std::set<std::string> kinds;
    for (const auto& m : data->missionConfigs) {
        SCOPED_TRACE(m->id);
        EXPECT_TRUE(platform::TryParseInt64(m->id).has_value());
        EXPECT_LE(m->goals.size(), 3u);
        // The two sides are compared as pointers, so the flag must be set on the last mission and
        // clear on the others. A flag set earlier would mark an end in the middle of the list.
        EXPECT_EQ(m->end, m == data->missionConfigs.back());
        for (const auto& goal : m->goals) kinds.insert(goal.factory);
    }
    // Counts distinct goal factories over all missions, so removing the last mission that uses a
    // factory fails here even if the missions themselves are fine.
    EXPECT_EQ(kinds.size(), 23u);
    EXPECT_GT(data->mission_duration, 0);

    const std::set<std::string> achievementKinds = {"AchievementGoalScore",       "AchievementGoalKill",
                                                    "AchievementMilestones",      "AchievementGoalCoins",
                                                    "AchievementGoalAvoidHazard", "AchievementGoalBossKill",
                                                    "AchievementGoalVideo"};
    for (const auto& a : data->achievementConfigs)
        for (const auto& rank : a->rank) EXPECT_EQ(achievementKinds.count(rank.goal.factory), 1u) << a->id;
    EXPECT_EQ(data->Pickups.size(), 6u);
    EXPECT_EQ(data->DailyRewards.size(), 7u);
    // the daily popup shows four days and a fifth that stands for every later day, paid in gems
    ASSERT_EQ(data->dailyChallengeConfigs.size(), 5u);
    EXPECT_GT(data->dailyChallengeConfigs.back()->cost.gem, 0);
}

TEST_F(EconShippedDataTest, ChestWindowsCoverEveryOpeningAndNameRealChests) {
    // Held in 64 bits so that kLast + 1, which is 2147483648, can be formed without overflow.
    constexpr int64_t kLast = std::numeric_limits<int32_t>::max();
    std::set<std::string> chestIds;
    for (const auto& c : data->chests) chestIds.insert(c->Id);

    std::map<ChestType, int64_t> nextOpening;
    for (const auto& w : data->gachaSpinConfigs) {
        // try_emplace starts a type at opening 1 when it is first met and otherwise returns the
        // stored value. Windows of different types may therefore be mixed in the list, as long as
        // those of one type are in order.
        int64_t& next = nextOpening.try_emplace(w->type, 1).first->second;
        // A window must begin exactly where the previous one of its type ended. After a window 1
        // to 5 the next has to start at 6: 7 would leave a gap and 5 an overlap.
        EXPECT_EQ(w->startSpinCount, next);
        // Widened before the addition, because the last window ends at the 32-bit maximum and
        // adding 1 to that as int32_t would overflow.
        next = int64_t{w->endSpinCount} + 1;
        for (const auto& bucket : w->bucketConfigs)
            for (const auto& id : bucket.items) EXPECT_EQ(chestIds.count(id), 1u) << id;
    }
    // A type without windows gets 0 from operator[], which differs from kLast + 1, so a missing
    // type fails here instead of going unnoticed.
    for (const ChestType type :
         {ChestType::free, ChestType::heroic, ChestType::epic, ChestType::legendary, ChestType::drone})
        EXPECT_EQ(nextOpening[type], kLast + 1) << static_cast<int>(type);

    // The same walk for the chest reward items, which form one series and so need one counter, not
    // one for each type.
    int64_t next = 1;
    for (const auto& w : data->chestRewardItemsConfigs) {
        EXPECT_EQ(w->startSpinCount, next);
        next = int64_t{w->endSpinCount} + 1;
    }
    EXPECT_EQ(next, kLast + 1);

    for (const auto& r : data->chestGrantConfig->lsr) EXPECT_EQ(chestIds.count(r.chest_id), 1u) << r.chest_id;
    for (const auto& r : data->chestGrantConfig->dsr) EXPECT_EQ(chestIds.count(r.chest_id), 1u) << r.chest_id;
}

TEST_F(EconShippedDataTest, TheShippedStoreDataFillsEverySlot) {
    std::vector<std::string> offers;
    for (const auto& offer : data->StoreChests) {
        offers.push_back(offer->Name);
        // A free offer costs nothing and is not matched with a store product, so the lookup below
        // is for paid offers.
        if (offer->Cost == 0) continue;
        // The product id is derived from the offer name: "Heroic" becomes "Heroic_chest" and then
        // "heroic_chest". Renaming an offer or a product alone breaks this link.
        std::string id = offer->Name + "_chest";
        // The lambda takes unsigned char because std::tolower is undefined for negative char
        // values.
        std::transform(id.begin(), id.end(), id.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto product = data->GetIAPProductById(id);
        ASSERT_NE(product, nullptr) << id;
        // The product's price is a decimal and the offer's an integer, so the fraction is dropped
        // before comparing. Both must agree, since they describe the same purchase.
        EXPECT_EQ(static_cast<int32_t>(product->Cost), offer->Cost) << id;
        EXPECT_EQ(product->CostType, offer->CostType) << id;
    }
    EXPECT_EQ(offers, (std::vector<std::string>{"Free", "Heroic", "Epic", "Legendary"}));
    EXPECT_EQ(data->StoreChests.front()->Cost, 0);

    std::set<int32_t> slots;
    for (const auto& pack : data->GetIAPProductsByStore("gold")) {
        SCOPED_TRACE(pack->Id);
        slots.insert(pack->Index);
        ASSERT_FALSE(pack->Rewards.empty());
        EXPECT_EQ(pack->CostType, ResourceType::gem);
    }
    // The gold packs must occupy places 1 to 6; a missing place or an index outside that range
    // changes the set.
    EXPECT_EQ(slots, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));

    // the drones garage sells the drone chest for gems
    const auto droneChest = data->GetIAPProductById("drone_chest");
    ASSERT_NE(droneChest, nullptr);
    EXPECT_EQ(droneChest->Name, "Drone Chest");
    EXPECT_EQ(droneChest->Store, "chests");
    EXPECT_EQ(static_cast<int32_t>(droneChest->Cost), 150);
    EXPECT_EQ(droneChest->CostType, ResourceType::gem);
    ASSERT_EQ(droneChest->Rewards.size(), 1u);
    EXPECT_EQ(droneChest->Rewards[0].RewardArgs, "drone");
}

// every claim day grants: gold or gems by count, or (no type) a chest of a real kind
TEST_F(EconShippedDataTest, ShippedDailyRewardsAllGrant) {
    // Counts up as the records are read, so days must be 1, 2, 3 and so on without a gap or
    // repeat. After seven records it stands at 8.
    int32_t expected = 1;
    for (const auto& d : data->DailyRewards) {
        SCOPED_TRACE(d->Day);
        EXPECT_EQ(d->Day, expected++);
        if (d->Type == ResourceType::none) {
            EXPECT_NE(d->Chest, ChestType::none);
        } else {
            EXPECT_TRUE(d->Type == ResourceType::gold || d->Type == ResourceType::gem);
            EXPECT_GT(d->Count, 0);
        }
    }
    EXPECT_EQ(expected, 8);  // seven days for the view's seven items
}

TEST_F(EconShippedDataTest, LeaguesAndRivalsFillTheBoards) {
    ASSERT_FALSE(data->leagues.empty());
    int32_t cohort = 0;
    for (const auto& league : data->leagues) {
        // An assertion, not an expectation, because the checks after the loop take the first and
        // last division of a league, which would be undefined on an empty list.
        ASSERT_FALSE(league->division.empty()) << league->name;
        for (const auto& d : league->division) {
            SCOPED_TRACE(league->name + " " + d.name);
            // The promoted and the demoted must fit in one cohort without sharing a player: in a
            // cohort of 30 with 10 going up, at most 20 can go down.
            EXPECT_LE(d.promotionCount + d.demotionCount, d.cohortSize);
            EXPECT_NE(d.GetRewardRow(1), nullptr);
            cohort = std::max(cohort, d.cohortSize);
        }
    }
    EXPECT_EQ(data->leagues.front()->division.front().promotionCount, 0);  // nowhere to go up
    EXPECT_EQ(data->leagues.back()->division.back().demotionCount, 0);     // nor down
    // cohort is the largest size found in any division, so there are enough guests to fill even
    // that board.
    EXPECT_GE(static_cast<int32_t>(data->guests.size()), cohort);
    for (const auto& g : data->guests) EXPECT_NE(g->accountId.find("__Guest_Friend"), std::string::npos);
    ASSERT_FALSE(data->ghosts.empty());
    for (const auto& g : data->ghosts) {
        EXPECT_NE(g->accountId.find("__GHOST_"), std::string::npos);
        // Levels and scores are parallel arrays, so each level needs a score at the same position.
        EXPECT_EQ(g->levels.size(), g->score.size());
    }
}

}  // namespace
}  // namespace zvtest
