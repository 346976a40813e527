// The configuration manager's lookups: part levels and their prices, drones, pickups, missions,
// the daily challenge, store products, chests, revive prices, rivals, fly-outs and unlock gates.
// Small hand-built tables show the index rules; the shipped data shows they hold on real tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_pickup_data.h"
#include "profile/player_schema.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataStructures::Cost;

// Gives the tests two starting points. `data` is a manager with nothing loaded, whose public
// tables a test fills with a few records, so the expected entry can be read off the test.
// LoadShipped returns a manager with the real tables and a profile, for tests that need player
// state or real table sizes.
class QueriesTest : public ProfileFixture {
  protected:
    // Set anew for each test by SetUp. LoadShipped does not assign this pointer, so a test on
    // shipped data works through the pointer that call returns.
    DataManager* data = nullptr;

    void SetUp() override {
        ProfileFixture::SetUp();
        // With the log gated off, the ContainsError checks would fail, and the checks for zero
        // errors would pass without proving anything.
        Utils::IsLogEnabled = true;  // the lookups write to the game's gated error log
        data = CreateUnloadedDataManager();
    }

    // The shipped resources must be selected before LoadProfile runs, since the load reads from
    // whatever source is then in place.
    DataManager* LoadShipped() {
        UseShippedResources();
        DataManager* loaded = LoadProfile();
        // EXPECT and not ASSERT, because ASSERT macros need a function returning void. An
        // incomplete load is recorded as a failure, but the calling test still runs on.
        EXPECT_EQ(loaded->lastCompletedStep(), 41);
        return loaded;
    }

    // Three levels of every part of "V1", priced 0, 100 and 200 gold.
    void ThreeLevelParts() {
        // Level L costs (L - 1) * 100, so every level has its own price and an index that is off
        // by one shows up as a wrong amount.
        for (int32_t gold : {0, 100, 200}) {
            auto main = std::make_shared<MainWeaponLevelConfig>();
            main->cost = Cost(gold, 0);
            // operator[] creates the list for "V1" on first use. No record is added to
            // playerVehicleConfigs, so the part lookups have to work from their own tables alone.
            data->mainWeaponConfigs["V1"].push_back(main);
            auto side = std::make_shared<VehicleSideWeaponConfig>();
            side->cost = Cost(gold, 0);
            data->sideWeaponConfigs["V1"].push_back(side);
            auto armour = std::make_shared<VehicleArmorConfig>();
            armour->cost = Cost(gold, 0);
            data->vehicleArmorConfigs["V1"].push_back(armour);
            auto turret = std::make_shared<TurretConfig>();
            // A turret keeps its price inside template_, while the other four parts hold it
            // directly.
            turret->template_.cost = Cost(gold, 0);
            data->turretWeaponConfigs["V1"].push_back(turret);
            auto paint = std::make_shared<VehiclePaintConfig>();
            paint->cost = Cost(gold, 0);
            data->vehiclePaintConfigs["V1"].push_back(paint);
        }
    }
};

// Runs f and returns the text of the std::out_of_range it throws, so a test can check what the
// message names. Any other exception type passes through and fails the test.
template <class F>
std::string ThrownMessage(F f) {
    try {
        f();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    // This text contains none of the fragments the tests search for, so a call that fails to throw
    // also fails the search.
    return "(nothing thrown)";
}

// ---- player vehicles and their parts

struct PartCase {
    const char* name;
    // An untyped address lets five unrelated record types share one signature. Comparing addresses
    // also proves that the lookup hands out the table's own record and not an equal copy.
    std::function<const void*(DataManager&, int32_t)> get;   // the record of a 1-based level
    std::function<const void*(DataManager&, size_t)> entry;  // the table's entry i
    std::function<int32_t(DataManager&)> max;
    std::function<std::optional<Cost>(DataManager&, int32_t)> cost;  // null for paint: it has no upgrade
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PartCase. It makes a failure show the part's name in place of the raw bytes of the struct.
void PrintTo(const PartCase& c, std::ostream* os) {
    *os << c.name;
}

// One row per part, binding its lookups to the table they read. The lambdas take the manager as an
// argument because this array exists before any fixture does. A new row also needs its table
// filled with three levels in ThreeLevelParts. Paint has no maximum lookup here, so its row
// returns the constant 3.
const PartCase kParts[] = {
    {"main weapon",
     [](DataManager& d, int32_t l) { return (const void*)d.GetMainWeaponLevelConfig("V1", l).get(); },
     [](DataManager& d, size_t i) { return (const void*)d.mainWeaponConfigs["V1"][i].get(); },
     [](DataManager& d) { return d.GetMaxMainWeaponLevelForVehicle("V1"); },
     [](DataManager& d, int32_t l) { return d.MainWeaponUpgradeCost("V1", l); }},
    {"side weapon",
     [](DataManager& d, int32_t l) { return (const void*)d.GetVehicleSideWeaponConfig("V1", l).get(); },
     [](DataManager& d, size_t i) { return (const void*)d.sideWeaponConfigs["V1"][i].get(); },
     [](DataManager& d) { return d.GetMaxSideWeaponLevelForVehicle("V1"); },
     [](DataManager& d, int32_t l) { return d.SideWeaponUpgradeCost("V1", l); }},
    {"armour", [](DataManager& d, int32_t l) { return (const void*)d.GetVehicleArmorConfig("V1", l).get(); },
     [](DataManager& d, size_t i) { return (const void*)d.vehicleArmorConfigs["V1"][i].get(); },
     [](DataManager& d) { return d.GetMaxArmorLevelForVehicle("V1"); },
     [](DataManager& d, int32_t l) { return d.ArmorUpgradeCost("V1", l); }},
    {"turret", [](DataManager& d, int32_t l) { return (const void*)d.GetVehicleTurretConfig("V1", l).get(); },
     [](DataManager& d, size_t i) { return (const void*)d.turretWeaponConfigs["V1"][i].get(); },
     [](DataManager& d) { return d.GetMaxTurretLevelForVehicle("V1"); },
     [](DataManager& d, int32_t l) { return d.TurretUpgradeCost("V1", l); }},
    {"paint", [](DataManager& d, int32_t l) { return (const void*)d.GetVehiclePaintJob("V1", l).get(); },
     [](DataManager& d, size_t i) { return (const void*)d.vehiclePaintConfigs["V1"][i].get(); },
     [](DataManager&) { return 3; }, nullptr},
};

// Joins the fixture to a row of kParts, so each part is tested on a freshly built manager.
class PartQueriesTest : public QueriesTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(PartQueriesTest, LevelsAreOneBasedAndTheUpgradePriceIsTheNextLevels) {
    const PartCase& c = GetParam();
    ThreeLevelParts();
    DataManager& d = *data;
    // the shared records themselves, level L at entry L - 1
    EXPECT_EQ(c.get(d, 1), c.entry(d, 0));
    EXPECT_EQ(c.get(d, 3), c.entry(d, 2));
    EXPECT_EQ(c.max(d), 3);
    // Zero and 4 lie just outside the range 1 to 3. The negative level checks that it is refused
    // and not turned into an index.
    for (int32_t bad : {0, 4, -1}) EXPECT_THROW(c.get(d, bad), std::out_of_range) << "level " << bad;
    // An empty std::function tests as false, and calling it would throw std::bad_function_call, so
    // the paint row has to stop here.
    if (!c.cost) return;
    // The price for level L is read from entry L, the record of level L + 1. Level 0 is therefore
    // valid here, although the record lookup above refuses it.
    EXPECT_EQ(c.cost(d, 0), Cost(0, 0));    // not yet owned: the unlock price
    EXPECT_EQ(c.cost(d, 1), Cost(100, 0));  // level 1 pays for level 2
    EXPECT_EQ(c.cost(d, 2), Cost(200, 0));
    EXPECT_EQ(c.cost(d, 3), std::nullopt);  // at the top, no further upgrade
    // The top level 3 is a normal answer without a price, but level 4 is an error. Callers can
    // tell "fully upgraded" from "no such level".
    for (int32_t bad : {-1, 4}) EXPECT_THROW(c.cost(d, bad), std::out_of_range) << "level " << bad;
}

// Without this line the body above would not run for any part.
INSTANTIATE_TEST_SUITE_P(EveryPart, PartQueriesTest, ::testing::ValuesIn(kParts));

TEST_F(QueriesTest, AVehicleThatIsNotLoadedIsAnErrorNamingIt) {
    // The tables are filled for "V1", so the errors below come from the unknown id and not from
    // empty tables.
    ThreeLevelParts();
    const std::vector<std::function<void()>> calls = {
        [&] { data->GetPlayerVehicleById("V9"); },          [&] { data->GetMainWeaponLevelConfig("V9", 1); },
        [&] { data->GetVehicleSideWeaponConfig("V9", 1); }, [&] { data->GetVehicleArmorConfig("V9", 1); },
        [&] { data->GetVehicleTurretConfig("V9", 1); },     [&] { data->GetVehiclePaintJob("V9", 1); },
        [&] { data->GetMaxTurretLevelForVehicle("V9"); },   [&] { data->ArmorUpgradeCost("V9", 0); },
    };
    // The quotes belong to the searched text: the message has to carry the id in quotation marks.
    for (const auto& call : calls) EXPECT_NE(ThrownMessage(call).find("\"V9\""), std::string::npos);
    // For a known vehicle with a level past its table, the message has to name the level.
    EXPECT_NE(ThrownMessage([&] { data->GetMainWeaponLevelConfig("V1", 4); }).find("level 4"),
              std::string::npos);
}

TEST_F(QueriesTest, VehiclesAndDronesByIdAndByNumber) {
    auto v2 = std::make_shared<VehicleConfig>();
    data->playerVehicleConfigs["V1"] = std::make_shared<VehicleConfig>();
    data->playerVehicleConfigs["V2"] = v2;
    auto d3 = std::make_shared<DroneConfig>();
    data->playerDroneConfigs["D3"] = d3;
    EXPECT_EQ(data->GetPlayerVehicleById("V2"), v2);
    // The number 2 leads to the same record as the id "V2", and the drone lookup treats 3 as "D3"
    // in the same way.
    EXPECT_EQ(data->GetPlayerVehicleById_old(2), v2);
    EXPECT_EQ(data->GetPlayerDroneById("D3"), d3);
    EXPECT_EQ(data->GetPlayerDroneById(3), d3);
    // The message shows the id built from the number, so a failed numeric lookup is reported just
    // like one by id.
    EXPECT_NE(ThrownMessage([&] { data->GetPlayerDroneById(4); }).find("\"D4\""), std::string::npos);
    EXPECT_THROW(data->GetPlayerVehicleById("v2"), std::out_of_range);  // ids compare exactly
    // Counts are the number of records loaded, not the highest number in use: the only drone is
    // "D3" and the count is 1.
    EXPECT_EQ(data->GetPlayerVehicleCount(), 2);
    EXPECT_EQ(data->GetPlayerDroneCount(), 1);
}

TEST_F(QueriesTest, OnlyTheFiveOriginalVehiclesHaveANumber) {
    // "V6" and "V10" have the form of vehicle ids and still give 0. "V10" also shows that the id
    // is not judged by its first digit, which would give 1.
    const std::pair<const char*, int32_t> cases[] = {{"V1", 1}, {"V2", 2},  {"V3", 3}, {"V4", 4}, {"V5", 5},
                                                     {"V6", 0}, {"V10", 0}, {"v1", 0}, {"", 0},   {"D1", 0}};
    for (const auto& [id, number] : cases) EXPECT_EQ(DataManager::VehcIdToInt(id), number) << id;
}

TEST_F(QueriesTest, HighestOwnedVehicleCountsLaterVehiclesAsZero) {
    DataManager* shipped = LoadShipped();
    // a sixth vehicle, built like the first, so a profile can own it
    auto v6 = std::make_shared<VehicleConfig>(*shipped->GetPlayerVehicleById("V1"));
    v6->id = "V6";
    shipped->playerVehicleConfigs["V6"] = v6;
    // The new list points to the same level records as that of "V1". That is enough here because
    // the test does not change them.
    shipped->mainWeaponConfigs["V6"] = shipped->mainWeaponConfigs["V1"];
    shipped->sideWeaponConfigs["V6"] = shipped->sideWeaponConfigs["V1"];
    shipped->vehicleArmorConfigs["V6"] = shipped->vehicleArmorConfigs["V1"];
    shipped->turretWeaponConfigs["V6"] = shipped->turretWeaponConfigs["V1"];
    shipped->vehiclePaintConfigs["V6"] = shipped->vehiclePaintConfigs["V1"];
    shipped->gameDistanceScoreConfigs["V6"] = shipped->gameDistanceScoreConfigs["V1"];

    struct Case {
        std::vector<std::string> owned;
        int32_t highest;
    };
    // A vehicle without a number counts as 0, so owning only "V6" gives 0 and "V6" with "V4" gives
    // 4, not 6. The pair "V5", "V2" shows that the highest number wins and not the last one
    // listed.
    const Case cases[] = {{{"V6"}, 0}, {{"V1", "V3"}, 3}, {{"V5", "V2"}, 5}, {{"V6", "V4"}, 4}};
    for (const Case& c : cases) {
        // Starts from the current profile and replaces only the vehicle set, so the rest of the
        // JSON stays in a form FromJSON accepts.
        platform::JSONNode profile = PlayerData::ToJSON();
        platform::JSONNode vehicles = platform::JSONNode::Object();
        vehicles.Set("i", c.owned.front());
        platform::JSONNode list = platform::JSONNode::Array();
        for (const auto& id : c.owned) list.Add(platform::JSONNode::Object().Set("i", id));
        vehicles.Set("a", list);
        profile.Set(Vireo::NewPlayerSchema::VehicleSet, vehicles);
        // If the profile were refused, the check below would run against the previous case's
        // vehicles, so the test stops here.
        ASSERT_TRUE(PlayerData::FromJSON(profile));
        // Confirms that the profile kept all the ids, "V6" included. Had it dropped "V6", the
        // expected numbers could come out right for the wrong reason.
        ASSERT_EQ(PlayerData::OwnedPlayerVehicles(), c.owned);
        EXPECT_EQ(shipped->GetHighestPlayerVehicle(), c.highest) << c.owned.front();
    }
}

TEST_F(QueriesTest, ShippedPartsEndWithoutAPriceAtTheirTopLevel) {
    DataManager* shipped = LoadShipped();
    for (const auto& [id, vehicle] : shipped->playerVehicleConfigs) {
        SCOPED_TRACE(id);
        const int32_t top = shipped->GetMaxMainWeaponLevelForVehicle(id);
        // The next check reads entry 1, which exists only if there are at least two levels.
        ASSERT_GT(top, 1);
        EXPECT_EQ(shipped->MainWeaponUpgradeCost(id, 1), shipped->mainWeaponConfigs[id][1]->cost);
        EXPECT_EQ(shipped->MainWeaponUpgradeCost(id, top), std::nullopt);
        EXPECT_EQ(shipped->SideWeaponUpgradeCost(id, shipped->GetMaxSideWeaponLevelForVehicle(id)),
                  std::nullopt);
        EXPECT_EQ(shipped->ArmorUpgradeCost(id, shipped->GetMaxArmorLevelForVehicle(id)), std::nullopt);
        EXPECT_EQ(shipped->TurretUpgradeCost(id, shipped->GetMaxTurretLevelForVehicle(id)), std::nullopt);
        // `top` comes from the main weapon, so this also requires the turret table of each shipped
        // vehicle to have as many levels as its main weapon table.
        EXPECT_EQ(shipped->GetVehicleTurretConfig(id, top), shipped->turretWeaponConfigs[id].back());
    }
    // the profile built from the shipped data starts with the first vehicle
    EXPECT_EQ(shipped->GetHighestPlayerVehicle(), 1);
}

// ---- pickups

TEST_F(QueriesTest, PickupLevelsPricesAndTheScoreMultipliersFixedLevelCount) {
    // Both keys get the same three levels, so a different maximum can only come from the key
    // itself.
    for (int32_t key : {4, 6}) {
        for (int32_t gold : {0, 50, 90}) {
            auto level = std::make_shared<PickupConfig>();
            level->cost = Cost(gold, 0);
            data->pickupConfigs[key].push_back(level);
        }
    }
    EXPECT_EQ(data->GetPickupConfig(6, 2), data->pickupConfigs[6][1]);
    for (int32_t bad : {0, 4}) EXPECT_THROW(data->GetPickupConfig(6, bad), std::out_of_range);
    EXPECT_NE(ThrownMessage([&] { data->GetPickupConfig(12, 1); }).find("pickup key 12"), std::string::npos);
    EXPECT_EQ(data->GetMaxPickupLevel(6), 3);
    EXPECT_EQ(data->GetMaxPickupLevel(4), 15);  // whatever the array holds
    // Key 5 has no table, which is an error and not a maximum of 0.
    EXPECT_THROW(data->GetMaxPickupLevel(5), std::out_of_range);
    EXPECT_EQ(data->GetPickupUpgradeCost(6, 0), Cost(0, 0));
    // Level 2 pays the price in entry 2, that of level 3. As with vehicle parts, level 0 gives the
    // first price, the top level gives none and anything beyond it throws.
    EXPECT_EQ(data->GetPickupUpgradeCost(6, 2), Cost(90, 0));
    EXPECT_EQ(data->GetPickupUpgradeCost(6, 3), std::nullopt);
    EXPECT_THROW(data->GetPickupUpgradeCost(6, 4), std::out_of_range);
}

TEST_F(QueriesTest, PickupCatalogueById) {
    DataManager* shipped = LoadShipped();
    const auto p3 = shipped->GetPickupDataById("P3");
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3, shipped->Pickups.at(PickupType::DoubleShot));
    // An unknown pickup id gives a null pointer and no exception, unlike the vehicle and drone
    // lookups, so callers must check the result.
    EXPECT_EQ(shipped->GetPickupDataById("P9"), nullptr);
    EXPECT_EQ(shipped->GetPickupDataById("p3"), nullptr);
    // Equal addresses show that the catalogue is returned by reference, so a caller sees the
    // manager's own map.
    EXPECT_EQ(&shipped->GetAllPickupData(), &shipped->Pickups);
    EXPECT_EQ(shipped->GetMaxPickupLevel(4), 15);
    // The shipped table has more entries than levels, because one level can hold several steps.
    // Its size therefore cannot serve as the maximum level.
    EXPECT_GT(shipped->pickupConfigs.at(4).size(), 15u);
}

// A score-multiplier table of steps (level, scoreK).
void ScoreSteps(DataManager& d, const std::vector<std::pair<int32_t, float>>& steps) {
    // Replaces whatever the table held, shipped entries included, so the indexes in a test count
    // from the first step it lists.
    d.pickupConfigs[4].clear();
    for (const auto& [level, k] : steps) {
        auto step = std::make_shared<PickupConfig>();
        // The level is stored in the step because several steps share one level, so position alone
        // does not give it.
        step->level = level;
        step->tplPowerup.scoreK = k;
        d.pickupConfigs[4].push_back(step);
    }
}

// A player without a score-multiplier state is at level 1.
TEST_F(QueriesTest, ScorePowerupGivesTheNextStepAboveTheHeldMultiplier) {
    struct Case {
        std::vector<std::pair<int32_t, float>> steps;
        float currentK;
        size_t expected;  // entry of the table
    };
    // Only steps of the player's level 1 are candidates. In the second row, holding 5 gives entry
    // 3, although the level-2 step in entry 4 has 9. In the last row the level-0 step shifts the
    // indexes: entries 1 to 4 are the four steps considered, so holding 5 stays at entry 4 and
    // does not reach the 6 in entry 5.
    const Case cases[] = {
        {{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 9}}, 3, 2},  // 4 is the first above 3
        {{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 9}}, 5, 3},  // none above: the last step
        {{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 9}}, 1, 0},
        {{{1, 2}, {1, 3}, {2, 4}}, 3, 1},                          // two steps, the top one held
        {{{0, 7}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}, 5, 4},  // a fifth step is never looked at
    };
    for (const Case& c : cases) {
        ScoreSteps(*data, c.steps);
        EXPECT_EQ(data->GetScorePowerup(c.currentK), data->pickupConfigs[4][c.expected])
            << "currentK " << c.currentK << ", " << c.steps.size() << " steps";
    }
    // Holding the top step is a normal case, so it must not log like the fallbacks tested next.
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(QueriesTest, ScorePowerupWithoutAStepAtThePlayersLevelFallsBackAndSaysSo) {
    // With no step of level 1, the usual rule is applied to the level-0 steps: above 1.5 comes 2,
    // in entry 1. The level-3 step is not used.
    ScoreSteps(*data, {{0, 1.5f}, {0, 2}, {3, 4}});
    EXPECT_EQ(data->GetScorePowerup(1.5f), data->pickupConfigs[4][1]);  // the level-0 steps stand in
    EXPECT_TRUE(log_->ContainsError("no step of level 1, using level 0"));
    // Drops the first message, so the next check sees only what the second lookup logs.
    log_->Clear();
    // With neither level 1 nor level 0 present, the first entry is returned.
    ScoreSteps(*data, {{3, 4}, {3, 5}});
    EXPECT_EQ(data->GetScorePowerup(1), data->pickupConfigs[4][0]);
    EXPECT_TRUE(log_->ContainsError("no step of level 1, using its first entry"));
    // An empty table leaves nothing to fall back on, so the lookup throws.
    data->pickupConfigs[4].clear();
    EXPECT_THROW(data->GetScorePowerup(1), std::out_of_range);
}

TEST_F(QueriesTest, PickupTemplatesHoldOneEntryPerKeyInKeyOrder) {
    for (int32_t key = 1; key <= 11; ++key)
        for (int32_t level = 0; level < (key == 11 ? 1 : 3); ++level)
            data->pickupConfigs[key].push_back(std::make_shared<PickupConfig>());
    const auto templates = data->GetPickupTemplates();
    ASSERT_EQ(templates.size(), 11u);
    // Key K is found at index K - 1. No pickup level has been set for the player, so each key
    // gives its level-1 record.
    for (int32_t key = 1; key <= 11; ++key) EXPECT_EQ(templates[key - 1], data->pickupConfigs[key][0]) << key;
    // One key without levels fails the whole call. Skipping it would shift every later key to the
    // wrong index.
    data->pickupConfigs[8].clear();
    EXPECT_NE(ThrownMessage([&] { data->GetPickupTemplates(); }).find("pickup key 8 has no levels"),
              std::string::npos);
}

// The player's level of a pickup kind, set on its saved state.
void SetPickupLevel(int32_t index, int32_t level) {
    DataSchema::PlayerPickupData* state = PlayerData::GetPlayerPickupByIndex(index);
    // A failed ASSERT leaves only this helper, and the calling test goes on. The saved state must
    // exist, so the tests load a profile before calling this.
    ASSERT_NE(state, nullptr) << index;
    // This call sets the level, and the next line reads it back. The state takes values such as 0
    // or 9 unchanged, so keeping a level within its table is left to the lookups.
    state->QualityBreakdown(level);
    ASSERT_EQ(state->CurrentLevel(), level);
}

TEST_F(QueriesTest, PickupLevelsComeFromTheProfileAndTenCoinsFollowOneCoin) {
    DataManager* shipped = LoadShipped();
    SetPickupLevel(1, 3);
    SetPickupLevel(6, 5);
    // Key 7 reports 5 although only key 6 was set, because ten coins share the level of one coin.
    // Keys 8 and 11 were not set and read as level 1.
    const std::pair<int32_t, int32_t> cases[] = {{1, 3}, {6, 5}, {7, 5}, {8, 1}, {11, 1}};
    for (const auto& [key, level] : cases) EXPECT_EQ(shipped->GetPickupLevel(key), level) << "key " << key;
}

TEST_F(QueriesTest, PickupTemplatesTakeThePlayersLevelClampedToTheTable) {
    DataManager* shipped = LoadShipped();
    // Cut down to two known levels, so that the saved level 9 is sure to lie past the end whatever
    // the shipped table holds.
    shipped->pickupConfigs[2] = {std::make_shared<PickupConfig>(), std::make_shared<PickupConfig>()};
    SetPickupLevel(1, 3);
    SetPickupLevel(2, 9);  // past its two levels
    SetPickupLevel(3, 0);  // below level 1
    const auto templates = shipped->GetPickupTemplates();
    ASSERT_EQ(templates.size(), 11u);
    // Level 3 is within its table and gives entry 2. Level 9 is lowered to 2 and gives entry 1,
    // and level 0 is raised to 1 and gives entry 0.
    EXPECT_EQ(templates[0], shipped->pickupConfigs[1][2]);
    EXPECT_EQ(templates[1], shipped->pickupConfigs[2][1]);
    EXPECT_EQ(templates[2], shipped->pickupConfigs[3][0]);
    EXPECT_EQ(templates[10], shipped->pickupConfigs[11][0]);
}

TEST_F(QueriesTest, ScorePowerupReadsThePlayersScoreMultiplierLevel) {
    DataManager* shipped = LoadShipped();
    SetPickupLevel(4, 9);  // the shipped level 9 has the steps 2, 3 and 4
    EXPECT_EQ(shipped->GetScorePowerup(2)->tplPowerup.scoreK, 3);
    EXPECT_EQ(shipped->GetScorePowerup(4)->tplPowerup.scoreK, 4);
    // The steps of level 2 fill entries 1 to 4. Holding 3 leads to the 4 in entry 3, and holding
    // 5, the top step, stays at entry 4 and does not move on to the level-3 step.
    ScoreSteps(*shipped, {{1, 2}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 9}});
    SetPickupLevel(4, 2);
    EXPECT_EQ(shipped->GetScorePowerup(3), shipped->pickupConfigs[4][3]);
    EXPECT_EQ(shipped->GetScorePowerup(5), shipped->pickupConfigs[4][4]);
    EXPECT_EQ(log_->ErrorCount(), 0);
}

// ---- missions, achievements and the daily challenge

void MissionPack(DataManager& d, const std::vector<std::string>& ids) {
    // Appends in the given order, and that order is what next and previous follow.
    for (const auto& id : ids) {
        auto m = std::make_shared<MissionConfig>();
        m->id = id;
        d.missionConfigs.push_back(m);
    }
}

TEST_F(QueriesTest, MissionNavigationTreatsAnUnknownIdAsTheFirstMission) {
    MissionPack(*data, {"101", "102", "103"});
    const auto& pack = data->missionConfigs;
    struct Case {
        const char* id;
        std::shared_ptr<MissionConfig> next, previous;
    };
    // The unknown "999" gives the same answers as "101". Its next mission is therefore the second
    // one, not the first.
    const Case cases[] = {
        {"101", pack[1], nullptr},
        {"102", pack[2], pack[0]},
        {"103", nullptr, pack[1]},
        {"999", pack[1], nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data->GetNextMission(c.id), c.next) << c.id;
        EXPECT_EQ(data->GetPreviousMission(c.id), c.previous) << c.id;
    }
    EXPECT_EQ(data->GetFirstMission(), pack[0]);
    EXPECT_EQ(data->GetMissionConfigById("102"), pack[1]);
    // Asking for the neighbours of an unknown id logs nothing. Only the direct lookup by id
    // reports a miss.
    EXPECT_FALSE(log_->ContainsError("No mission found"));
    EXPECT_EQ(data->GetMissionConfigById("104"), nullptr);
    EXPECT_TRUE(log_->ContainsError("No mission found"));
}

TEST_F(QueriesTest, AnEmptyOrSingleMissionPack) {
    // With no missions there is no first one to return, so this throws, while asking for the next
    // one just gives null.
    EXPECT_THROW(data->GetFirstMission(), std::out_of_range);
    EXPECT_EQ(data->GetNextMission("101"), nullptr);
    MissionPack(*data, {"101"});
    // The unknown id counts as the only mission, and nothing follows it.
    EXPECT_EQ(data->GetNextMission("999"), nullptr);
}

TEST_F(QueriesTest, DailyChallengeDaysPastTheTableUseItsLastDay) {
    // Each day gets its own goal and reward, for example goal 5 with Cost(500, 5), so a wrong
    // entry shows in all three lookups.
    for (int32_t goal : {3, 5, 8}) {
        auto day = std::make_shared<DailyChallengeConfig>();
        day->goal = goal;
        day->cost = Cost(goal * 100, goal);
        data->dailyChallengeConfigs.push_back(day);
    }
    // Days count from 0, unlike part levels, so day 2 is already the last of three entries. Days 3
    // and 30 stay on it.
    const std::pair<int32_t, size_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {30, 2}};
    for (const auto& [day, entry] : cases) {
        const auto& expected = data->dailyChallengeConfigs[entry];
        EXPECT_EQ(data->GetDailyChallengeConfig(day), expected) << day;
        EXPECT_EQ(data->GetDailyChallengeGoal(day), expected->goal) << day;
        EXPECT_EQ(data->GetDailyChallengeReward(day), expected->cost) << day;
    }
    EXPECT_EQ(&data->GetDailyChallengeConfigs(), &data->dailyChallengeConfigs);
}

TEST_F(QueriesTest, AchievementsGhostsAndGuestsById) {
    auto a = std::make_shared<AchievementConfig>();
    a->id = "ACH_KILLS";
    // The record with no id set comes first, so a lookup that simply returned the first entry
    // would fail. The ghosts are set up the same way.
    data->achievementConfigs = {std::make_shared<AchievementConfig>(), a};
    auto ghost = std::make_shared<DataStructures::GhostsData>();
    ghost->accountId = "__GHOST_2";
    data->ghosts = {std::make_shared<DataStructures::GhostsData>(), ghost};
    auto guest = std::make_shared<DataStructures::GuestInfoConfig>();
    guest->accountId = "__Guest_Friend1";
    data->guests = {guest};
    EXPECT_EQ(data->GetAchievementConfigById("ACH_KILLS"), a);
    // A prefix of an existing id does not match; the whole id must be equal.
    EXPECT_EQ(data->GetAchievementConfigById("ACH"), nullptr);
    EXPECT_EQ(data->GetGhostDataById("__GHOST_2"), ghost);
    EXPECT_EQ(data->GetGhostDataById("__GHOST_3"), nullptr);
    EXPECT_EQ(data->GetGuestConfigById("__Guest_Friend1"), guest);
    EXPECT_EQ(data->GetGuestConfigById("__guest_friend1"), nullptr);
    EXPECT_EQ(log_->ErrorCount(), 0);  // only the mission and chest lookups log
}

// ---- store, chests, revive and fly-outs

TEST_F(QueriesTest, StoreProductsByIdStoreAndCostType) {
    auto product = [](const char* id, const char* store, ResourceType costType) {
        auto p = std::make_shared<Models::IAPProductPrototype>();
        p->Id = id;
        // The platform's id always differs from the plain one, so a lookup that compared the wrong
        // field would find nothing.
        p->GoogleId = std::string("com.game.") + id;
        p->Store = store;
        p->CostType = costType;
        return p;
    };
    // The two products paid in gems belong to different stores, so filtering by cost type and
    // filtering by store give different lists.
    data->IAPProducts = {product("G1", "gems", ResourceType::money), product("C1", "gold", ResourceType::gem),
                         product("G2", "gems", ResourceType::money),
                         product("K1", "keys", ResourceType::gem)};
    const auto& all = data->IAPProducts;
    EXPECT_EQ(data->GetIAPProductById("C1"), all[1]);
    EXPECT_EQ(data->GetIAPProductById("X"), nullptr);
    EXPECT_EQ(data->GetIAPProductByPlatformSpecificProductId("com.game.G2"), all[2]);
    EXPECT_EQ(data->GetIAPProductByPlatformSpecificProductId("G2"), nullptr);
    using List = std::vector<std::shared_ptr<Models::IAPProductPrototype>>;
    // Matches keep their table order. The extra parentheses stop the macro from splitting the
    // braced list at its comma.
    EXPECT_EQ(data->GetIAPProductsByStore("gems"), (List{all[0], all[2]}));
    // A store without products gives an empty list, not an error.
    EXPECT_EQ(data->GetIAPProductsByStore("coins"), List{});
    EXPECT_EQ(data->GetIAPProductsByCostType(ResourceType::gem), (List{all[1], all[3]}));
}

TEST_F(QueriesTest, ChestsByIdLogAMissingOne) {
    auto chest = std::make_shared<DataSchema::ChestData>();
    chest->Id = "CH_EPIC_01";
    data->chests = {chest};
    EXPECT_EQ(data->GetChestById("CH_EPIC_01"), chest);
    // A missing chest gives null as well as a log entry, so the caller still has to check the
    // result.
    EXPECT_EQ(data->GetChestById("CH_EPIC_02"), nullptr);
    EXPECT_TRUE(log_->ContainsError("No chest with id CH_EPIC_02"));
}

TEST_F(QueriesTest, RevivePricesAfterTheFixedFirstOnesComeFromTheTable) {
    data->ReviveCosts = {Cost(0, 3), Cost(0, 5), Cost(0, 10)};
    struct Case {
        int32_t attempt, adRevive;
        Cost expected;
    };
    // On attempt 1 the price follows adRevive: 0, 1 and 2 give 1, 2 and 3. From attempt 2 on,
    // attempt N reads entry N - 1, so attempt 2 costs 5 and attempt 3 costs 10, even with adRevive
    // at 1. Attempt 9 is past the table and uses the last entry.
    const Case cases[] = {
        {1, 0, Cost(0, 1)}, {1, 1, Cost(0, 2)},  {1, 2, Cost(0, 3)},
        {2, 0, Cost(0, 5)}, {3, 1, Cost(0, 10)}, {9, 0, Cost(0, 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data->GetReviveCost(c.attempt, c.adRevive), c.expected) << c.attempt << "/" << c.adRevive;
    data->ReviveCosts.clear();
    EXPECT_EQ(data->GetReviveCost(1, 0), Cost(0, 1));  // the fixed prices need no table
    // With an empty table there is no last entry to stop at, so later attempts throw.
    EXPECT_THROW(data->GetReviveCost(2, 0), std::out_of_range);
}

TEST_F(QueriesTest, FlyoutStylesAreOneBasedAndCappedAtTheLast) {
    // The two tables differ in length, so each lookup must cap at its own: multiplier style 7
    // gives the second entry, score style 3 the only one.
    data->multFlyoutConfigs = {std::make_shared<ScoreFlyoutConfig>(), std::make_shared<ScoreFlyoutConfig>()};
    data->scoreFlyoutConfigs = {std::make_shared<ScoreFlyoutConfig>()};
    EXPECT_EQ(data->GetMultiplierFlyoutConfig(1), data->multFlyoutConfigs[0]);
    EXPECT_EQ(data->GetMultiplierFlyoutConfig(2), data->multFlyoutConfigs[1]);
    EXPECT_EQ(data->GetMultiplierFlyoutConfig(7), data->multFlyoutConfigs[1]);
    EXPECT_EQ(data->GetScoreFlyoutConfig(3), data->scoreFlyoutConfigs[0]);
    // The cap needs at least one entry, so an empty table is an error.
    data->scoreFlyoutConfigs.clear();
    EXPECT_THROW(data->GetScoreFlyoutConfig(1), std::out_of_range);
}

// ---- unlock gates

TEST_F(QueriesTest, FeaturesUnlockFromTheirLevelOn) {
    struct Gate {
        const char* name;
        // A pointer to a data member lets one loop set the level field of any gate by row.
        int32_t PlayerLevelConfig::*level;
        bool (DataManager::*unlocked)() const;
    };
    // Pairs each level field with the query that should read it. A new gate needs only a row here
    // to get the same checks.
    const Gate gates[] = {
        {"missions", &PlayerLevelConfig::MISSION_UNLOCK_LEVEL, &DataManager::IsMissionsUnlocked},
        {"achievements", &PlayerLevelConfig::ACHV_UNLOCK_LEVEL, &DataManager::IsAchievementUnlocked},
        {"drones", &PlayerLevelConfig::DRONE_UNLOCK_LEVEL, &DataManager::IsDronesUnlocked},
        {"daily", &PlayerLevelConfig::DAILY_UNLOCK_LEVEL, &DataManager::IsDailyUnlocked},
        {"boss", &PlayerLevelConfig::BOSS_UNLOCK_LEVEL, &DataManager::IsBossUnlocked},
        {"revive", &PlayerLevelConfig::REVIVE_UNLOCK_LEVEL, &DataManager::IsReviveUnlocked},
        {"consumables", &PlayerLevelConfig::CONSUMABLE_UNLOCK_LEVEL, &DataManager::IsConsumablesUnlocked},
    };
    // This has to run before the next line supplies the table. std::out_of_range derives from
    // std::logic_error, so it would be accepted here too.
    EXPECT_THROW(data->IsBossUnlocked(), std::logic_error);  // before the level table is loaded
    data->playerLevelConfig = std::make_shared<PlayerLevelConfig>();
    // The levels 1 and 2 used below sit at and just above the player's level, so the checks mean
    // something only if that level is 1.
    ASSERT_EQ(PlayerData::CurrentPlayerLevel(), 1);
    for (const Gate& g : gates) {
        // every other gate far out of reach, so a gate reading the wrong field shows
        for (const Gate& other : gates) (*data->playerLevelConfig).*other.level = 99;
        (*data->playerLevelConfig).*g.level = 1;
        // A level equal to the player's already opens the feature.
        EXPECT_TRUE((data->*g.unlocked)()) << g.name;
        (*data->playerLevelConfig).*g.level = 2;
        // One level above the player's keeps it closed, which fixes the boundary exactly.
        EXPECT_FALSE((data->*g.unlocked)()) << g.name;
    }
}

}  // namespace
}  // namespace zvtest
