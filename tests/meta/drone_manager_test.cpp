// The drone economy on the shipped tables, and the whole-drone pick: its sides, its odds and its
// bounded draw when a side cannot be drawn; the table getters and the queries no screen asks.
#include "meta/drone_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/random.h"
#include "framework/utils.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "support/platform_fixture.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

// Fixture for the drone economy and the random drone pick, run on the shipped profile with a fixed
// seed so that the counts repeat from run to run. The tests work on the one shared DroneManager:
// they overwrite its working odds, factors and duplicate mode, or the profile's drones, and then
// query it. Several results are seen through the error log, so logging is switched on for every
// test.
class DroneMeta : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        LoadShippedProfile();
        Utils::IsLogEnabled = true;  // the pick reports through the game's gated error log
        // Seeded last, so that numbers drawn while the profile loads cannot shift the sequence the
        // picks use.
        engine::Random::InitState(PlatformFixture::kSeed);
    }
    static DroneManager& Drones() { return *DroneManager::Instance(); }
    // The unlock level comes from the config, so the tests keep standing just below or exactly on
    // the threshold if the table changes.
    static int32_t RightUnlock() {
        return DataManager::Instance()->playerLevelConfig->DRONE_RIGHT_UNLOCK_LEVEL;
    }
    // The id must belong to a configured drone, since the result of the lookup is used without a
    // null check.
    static std::string SlotOf(const std::string& id) {
        return DataManager::Instance()->GetPlayerDroneById(id)->slot;
    }
    // Counts of each drone id over n picks.
    static std::map<std::string, int> Picks(int n, const std::string& side = "") {
        // With no side given, PickDrone chooses the side as well; otherwise the draw stays on the
        // named side. A drone that was never drawn has no key here, so the size of the map is the
        // number of different drones drawn.
        std::map<std::string, int> count;
        for (int i = 0; i < n; ++i)
            ++count[side.empty() ? Drones().PickDrone() : Drones().PickDroneType(side)];
        return count;
    }
};

TEST_F(DroneMeta, PricesAndCardsClampToTheShippedTables) {
    const DroneDefaultDataTable& t = Drones().DEFAULT_DATA_TABLE;
    struct Case {
        int32_t level, rarity;
        DataStructures::Cost price;
        int32_t cards;
    };
    // Rows are rarity - 1 and columns level - 1. Level 99 with rarity 9 lands on the last row and
    // column, and level 15 with rarity 1 reads row 0, column 14, or the last price if that row is
    // shorter.
    const Case cases[] = {
        {0, 1, t.droneUpgradeCost.front().front(), t.droneMaxCards[0][0]},  // level clamped up to 1 for cards
        {99, 9, t.droneUpgradeCost.back().back(),
         t.droneMaxCards[t.droneUpgradeCost.size() - 1][t.droneUpgradeCost[0].size() - 1]},
        {15, 1, t.droneUpgradeCost[0][std::min<size_t>(14, t.droneUpgradeCost[0].size() - 1)],
         t.droneMaxCards[0][14]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.rarity));
        EXPECT_EQ(Drones().GetDroneUpgradeCost(c.level, c.rarity), c.price);
        EXPECT_EQ(Drones().GetDroneMaxCard(c.level, c.rarity), c.cards);
    }
    // The evolve cost is clamped in the same way, here to the last entry.
    EXPECT_EQ(Drones().GetDroneEvoCost(7), t.droneEvolveCost.back());
}

TEST_F(DroneMeta, AnEquippedDroneNotOwnedAddsNothingToTheDifficulty) {
    DataSchema::DroneData* left = PlayerData::GetPlayerDroneById("D1");
    DataSchema::DroneData* right = PlayerData::GetPlayerDroneById("D2");
    // Both pointers lead into the live profile, so the writes below are what the manager reads.
    ASSERT_TRUE(left && right);
    left->rarity = 2;
    left->Tier = 1;
    left->Stars = 5;
    right->rarity = 1;
    right->Tier = 1;
    right->Stars = 1;
    PlayerData::SetCurrentLeftDroneId("D1");
    PlayerData::SetCurrentRightDroneId("D2");
    // The values fit ((rarity - 1) * 15 + level) / 75 for each drone: the left one gives (15 + 5)
    // / 75 = 20/75 and the right one (0 + 1) / 75, together 21/75 = 0.28.
    EXPECT_NEAR(Drones().GetDroneDifficultyMod(1), 0.28f, 1e-6);
    right->rarity = 0;  // equipped but never won: it would count -14/75
    // Only the left drone's 20/75 is left. Counting the right one at rarity 0 would pull the sum
    // down to 6/75.
    EXPECT_NEAR(Drones().GetDroneDifficultyMod(1), 20.0f / 75, 1e-6);
}

TEST_F(DroneMeta, BelowTheRightUnlockLevelEveryPickIsALeftDrone) {
    ASSERT_GT(RightUnlock(), 1);
    SetLevel(RightUnlock() - 1);
    // With both sides in play, 200 picks without a single right drone would be practically
    // impossible, so this tells a locked side from bad luck.
    for (const auto& [id, n] : Picks(200)) EXPECT_EQ(SlotOf(id), "left") << id;
    EXPECT_TRUE(log_->ContainsError("picked index D"));
}

TEST_F(DroneMeta, FromTheUnlockLevelBothSidesAreDrawn) {
    SetLevel(RightUnlock());
    std::map<std::string, int> sides;
    for (const auto& [id, n] : Picks(400)) sides[SlotOf(id)] += n;
    // An even split would give about 200 a side with a standard deviation of 10, so 120 leaves a
    // wide margin and still catches a side that is hardly drawn.
    EXPECT_GT(sides["left"], 120);
    EXPECT_GT(sides["right"], 120);
}

TEST_F(DroneMeta, EqualOddsGiveEachLeftDroneAQuarterWhateverItsRarityOrTheEquippedOne) {
    // The counts below rest on equal weights, so the test stops here if the shipped odds differ.
    ASSERT_EQ(Drones().GetAbilityOdds("left"), std::vector<float>(8, 1.0f));
    // A raised rarity and an equipped drone are the two things that could tilt the draw; the even
    // counts below show that neither does here.
    PlayerData::GetPlayerDroneById("D1")->rarity = 5;
    PlayerData::SetCurrentLeftDroneId("D3");
    const auto count = Picks(4000, "left");
    ASSERT_EQ(count.size(), 4u);
    for (const auto& [id, n] : count) {
        EXPECT_EQ(SlotOf(id), "left") << id;
        // Four drones share 4000 picks, 1000 each. The standard deviation is about 27, so a
        // tolerance of 120 is more than four times that.
        EXPECT_NEAR(n, 1000, 120) << id;
    }
}

TEST_F(DroneMeta, ASideWithoutPositiveOddsEndsWithinTheBound) {
    // Types count from 0 and drone ids from 1, so D2 is type 1 and the odd types belong to the
    // right side. With their odds at zero no draw can succeed, and only the limit of 100 attempts
    // ends the loop.
    for (size_t t = 1; t < Drones()._abilityOdds.size(); t += 2)
        Drones()._abilityOdds[t] = 0;  // the right types
    const std::string id = Drones().PickDroneType("right");
    EXPECT_EQ(id, "D2");  // the side's first configured drone in type order
    EXPECT_TRUE(log_->ContainsError("no right drone drawn in 100 attempts; falling back to D2"));
    EXPECT_TRUE(log_->ContainsError("picked index D2"));
}

TEST_F(DroneMeta, ASideWithoutAnyConfiguredDroneFallsBackToD1) {
    // All four right drones are moved to the left in the config, so the side has no first drone to
    // fall back to and the pick ends on D1, although D1 is a left drone.
    for (const char* id : {"D2", "D4", "D6", "D8"})
        DataManager::Instance()->GetPlayerDroneById(id)->slot = "left";
    EXPECT_EQ(Drones().PickDroneType("right"), "D1");
    EXPECT_TRUE(log_->ContainsError("falling back to D1"));
}

TEST_F(DroneMeta, TheTableGettersGiveWhatInitCopied) {
    // The expected values are read from the default table instead of being written out, so a
    // change to the shipped numbers needs no change here.
    const DroneDefaultDataTable& t = Drones().DEFAULT_DATA_TABLE;
    EXPECT_EQ(Drones().GetDroneMountCostTable(), t.droneBuildCost);  // the build prices, as the field's copy
    EXPECT_EQ(Drones().GetDroneBuildCostTable(), t.droneBuildCost);
    EXPECT_EQ(Drones().GetDroneUpgradeCostTable(), t.droneUpgradeCost);
    EXPECT_EQ(Drones().GetDroneEvolveCostTable(), t.droneEvolveCost);
    EXPECT_EQ(Drones().GetDroneTypeOddsTable(), t.droneAbilityOdds);
    EXPECT_EQ(Drones().GetDroneTypeOddsScaleTable(), t.droneAbilityOddsK);
    EXPECT_EQ(Drones().GetDroneBuildOrderTable().left, t.droneBuildOrder.left);
    EXPECT_EQ(Drones().GetDroneBuildOrderTable().right, t.droneBuildOrder.right);
    EXPECT_EQ(Drones().GetDroneGarageSpaceMax(), t.droneMaxGarageSpace);
    EXPECT_EQ(DroneManager::GetDroneGarageSpaceMin(), 1);
    EXPECT_FALSE(DroneManager::IsDroneLevelLocked());
}

TEST_F(DroneMeta, TheModeIsHybridWhateverTheTableSays) {
    EXPECT_TRUE(Drones().IsDroneDupeResolveHybrid());
    EXPECT_FALSE(Drones().IsDroneDupeResolveAutoMerge());
    EXPECT_FALSE(Drones().IsDroneDupeResolveModeEveolve());
    // The modes exclude each other: writing the field turns one query on and the previous one off.
    Drones()._droneDupeResolve = DroneManager::DUPE_RESOLVE_MERGE;
    EXPECT_TRUE(Drones().IsDroneDupeResolveAutoMerge());
    EXPECT_FALSE(Drones().IsDroneDupeResolveHybrid());
    Drones()._droneDupeResolve = DroneManager::DUPE_RESOLVE_EVOLVE;
    EXPECT_TRUE(Drones().IsDroneDupeResolveModeEveolve());
    // Init puts the mode back to hybrid, even after it was set to evolve.
    Drones().Init();
    EXPECT_TRUE(Drones().IsDroneDupeResolveHybrid());
}

TEST_F(DroneMeta, TheLeftOddsFactorFollowsTheEquippedLeftDronesTypeAndRarity) {
    // The table is indexed by rarity: 2 gives 1.2, 3 gives 1.4, and 4 or more gives the last
    // entry, 1.6.
    Drones()._abilityOddsK = {1, 1, 1.2f, 1.4f, 1.6f};
    DataSchema::DroneData* d3 = PlayerData::GetPlayerDroneById("D3");  // type 2
    ASSERT_NE(d3, nullptr);
    PlayerData::SetCurrentLeftDroneId("D3");
    // before any drone's base file is read every type weighs 1
    Drones().Init();
    // Init copies the shipped factors again, so the test's own have to be set a second time.
    Drones()._abilityOddsK = {1, 1, 1.2f, 1.4f, 1.6f};
    d3->rarity = 4;
    // Rarity 4 would give 1.6, but the factor stays 1 until BaseData has been called on the drone.
    EXPECT_FLOAT_EQ(Drones().GetCollectedDronesOddsKLeft(2), 1);
    d3->BaseData();
    struct Case {
        int32_t rarity, type;
        float k;
    };
    // the factor of its rarity, the last one past the table; other types and low rarities weigh 1
    for (const Case& c : {Case{4, 2, 1.6f}, Case{2, 2, 1.2f}, Case{3, 2, 1.4f}, Case{5, 2, 1.6f}, Case{9, 2, 1.6f},
                          Case{1, 2, 1}, Case{0, 2, 1}, Case{4, 0, 1}, Case{4, 7, 1}}) {
        d3->rarity = c.rarity;
        EXPECT_FLOAT_EQ(Drones().GetCollectedDronesOddsKLeft(c.type), c.k) << c.rarity << " type " << c.type;
    }
    d3->rarity = 4;
    Drones()._droneDupeResolve = DroneManager::DUPE_RESOLVE_EVOLVE;
    // In evolve mode a type whose equipped drone has rarity 4 weighs nothing, while other types
    // keep their 1.
    EXPECT_FLOAT_EQ(Drones().GetCollectedDronesOddsKLeft(2), 0);
    EXPECT_FLOAT_EQ(Drones().GetCollectedDronesOddsKLeft(3), 1);
    Drones()._droneDupeResolve = DroneManager::DUPE_RESOLVE_HYBRID;
    // without odds, without factors, or with the left mount empty: 1
    const std::vector<float> odds = Drones()._abilityOdds;
    Drones()._abilityOdds.clear();
    EXPECT_FLOAT_EQ(Drones().GetCollectedDronesOddsKLeft(2), 1);
    Drones()._abilityOdds = odds;
    Drones()._abilityOddsK.clear();
    EXPECT_FLOAT_EQ(Drones().GetCollectedDronesOddsKLeft(2), 1);
    Drones()._abilityOddsK = {1, 1, 1.2f, 1.4f, 1.6f};
    PlayerData::SetCurrentLeftDroneId("");
    EXPECT_FLOAT_EQ(Drones().GetCollectedDronesOddsKLeft(2), 1);
    EXPECT_FLOAT_EQ(DroneManager::GetCollectedDronesOddsKRight(), 1);
}

TEST_F(DroneMeta, ATypeIsMaxedAtRarityFiveAndADroneEvolvedOnceItHasALevel) {
    DataSchema::DroneData* d2 = PlayerData::GetPlayerDroneById("D2");  // type 1
    ASSERT_NE(d2, nullptr);
    d2->rarity = 4;
    // The query takes a type, not an id: type 1 is looked up and answered by the rarity of D2.
    // Rarity 4 is not yet enough.
    EXPECT_FALSE(Drones().isDroneTypeMaxed(1));
    d2->rarity = 5;
    EXPECT_TRUE(Drones().isDroneTypeMaxed(1));
    EXPECT_FALSE(Drones().isDroneTypeMaxed(0));
    // Types outside the table, above or below, answer false.
    EXPECT_FALSE(Drones().isDroneTypeMaxed(8));   // no such type
    EXPECT_FALSE(Drones().isDroneTypeMaxed(-1));

    d2->Tier = 1;
    d2->Stars = 0;
    // Tier 1 with no stars is level 0, which does not count as evolved; the first star is enough.
    EXPECT_FALSE(DroneManager::isDroneEvo("D2"));
    d2->Stars = 1;
    EXPECT_TRUE(DroneManager::isDroneEvo("D2"));
    // An unknown id also answers false, but is reported in the log.
    EXPECT_FALSE(DroneManager::isDroneEvo("D42"));
    EXPECT_TRUE(log_->ContainsError("no drone of id D42"));
}

TEST_F(DroneMeta, TheTestPicksDrawTenDronesOfTheirSideEachLogged) {
    SetLevel(RightUnlock());
    // Earlier lines are dropped so that the count at the end covers only the two test picks.
    log_->Clear();
    const std::vector<std::string> left = Drones().TestPickingLeft();
    ASSERT_EQ(left.size(), 10u);
    for (const std::string& id : left) EXPECT_EQ(SlotOf(id), "left") << id;
    const std::vector<std::string> right = Drones().TestPickingRight();
    ASSERT_EQ(right.size(), 10u);
    for (const std::string& id : right) EXPECT_EQ(SlotOf(id), "right") << id;
    int logged = 0;
    // The comparison adds 1 for each line that reports a pick: ten left and ten right make 20.
    for (const auto& line : log_->lines()) logged += line.text.find("picked index D") != std::string::npos;
    EXPECT_EQ(logged, 20);
}

}  // namespace
}  // namespace zvtest
