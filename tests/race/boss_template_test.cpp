// The firepower estimate, the weapon level and the boss tank's levels, colours and templates, on
// the shipped configuration and a loaded profile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/spawn_tables.h"
#include "meta/drone_manager.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/app_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using platform::JSONNode;

// Checks values computed by AppData against the shipped tables and a loaded profile. Tests of the
// firepower estimate first build a vehicle and drones with SetLoadout and then overwrite the gun
// records with KnownGuns, in that order, because SetLoadout loads the profile anew.
class Boss : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        LoadShippedProfile();
    }
    // Profile of the current vehicle's part qualities and the two drones (empty id: no drone).
    static void SetLoadout(int32_t main, int32_t side, int32_t turret, const std::string& left, int32_t leftQ,
                           const std::string& right, int32_t rightQ) {
        // Starts from the current profile and replaces the vehicle and drone entries alone, so the
        // rest of the profile stays as loaded and FromJSON gets a complete text.
        JSONNode profile = PlayerData::ToJSON();
        JSONNode vehicles = profile.GetObject("v");
        JSONNode v = JSONNode::Parse(R"({"i":"V1"})");
        auto part = [](int32_t q) { return JSONNode::Parse(R"({"c":0,"q":)" + std::to_string(q) + "}"); };
        v.Set("m", part(main));
        v.Set("s", part(side));
        v.Set("t", part(turret));
        v.Set("a", part(1));
        JSONNode owned = JSONNode::Array();
        owned.Add(v);
        vehicles.Set("a", owned);
        vehicles.Set("i", "V1");
        profile.Set("v", vehicles);
        JSONNode drones = profile.GetObject("d");
        JSONNode list = JSONNode::Array();
        // An empty id adds no drone to the owned list, yet the slot below is still written with
        // the empty text, which clears what an earlier loadout put there.
        if (!left.empty())
            list.Add(JSONNode::Parse(R"({"i":")" + left + R"(","c":0,"q":)" + std::to_string(leftQ) + "}"));
        if (!right.empty())
            list.Add(JSONNode::Parse(R"({"i":")" + right + R"(","c":0,"q":)" + std::to_string(rightQ) + "}"));
        drones.Set("a", list);
        drones.Set("l", left);
        drones.Set("r", right);
        profile.Set("d", drones);
        ASSERT_TRUE(PlayerData::FromJSON(profile));
    }
    // Known rates on the current vehicle's records: main 100/s, side 14/s, turret 15/s.
    static void KnownGuns() {
        // The rates work out as follows: main 10 / 0.1 = 100; side 7 / 0.5 = 14; turret 3 shots of
        // 5 in a cycle of 3 * 0.1 + 0.7 = 1 s, so 15. These are changes to the records themselves,
        // not to copies.
        DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
        v->MainWeapon.Config->delay = 0.05f;  // below 0.1: counted as 0.1
        v->MainWeapon.Config->projectile.damage = 10;
        v->SideWeapon.Config->delay = 0.5f;
        v->SideWeapon.Config->projectile.damage = 7;
        TurretTemplate& t = v->Turret.Config->template_;
        t.bulletCount = 3;
        t.bulletDelay = 0.1f;
        t.shootDelay = 0.7f;
        t.projectile.damage = 5;
    }
    // Returned by reference, so a test can replace the rarity and level tables that the estimate
    // reads for gun drones.
    static DroneStatConfig& GunStats() { return DroneManager::Instance()->_droneStats.droneStats.at("gun"); }
};

TEST_F(Boss, TheEstimateWeighsEachGunAndTheDronesFollowTheMainGun) {
    SetLoadout(1, 1, 1, "", 0, "", 0);
    KnownGuns();
    EXPECT_FLOAT_EQ(AppData::GetCurrentPlayerMainWeaponMaxDPS(), 100);
    // The side gun is weighted by 0.3, so its 14 counts as 4.2, and the guns together give 119.2.
    // The last weight is for drones, and none are fitted yet.
    EXPECT_NEAR(AppData::CalcCurrentPlayerDps(1, 0.3f, 1, 1), 100 + 4.2f + 15, 1e-3);

    // D1 and D2 are gun drones with a shot of 5; rarity 1 reads rarity[1], quality q is level q
    GunStats().rarity = {30, 28, 26};
    // The entries are small and uneven, so that reading the wrong level changes the result
    // visibly.
    GunStats().level = {0, 0.5f, 1, 1.5f, 2, 8};
    struct Case {
        std::string left, right;
        float drones;
    };
    // A drone's share divides by rarity minus level: 500 / 27.5 is about 18.18 for the left one
    // and 500 / 26 about 19.23 for the right. Different qualities on the two sides would expose a
    // mix-up between them.
    const float d1 = 5 * 100 / (28 - 0.5f);  // left at level 1
    const float d2 = 5 * 100 / (28 - 2.0f);  // right at level 4
    const std::vector<Case> cases = {
        {"D1", "D2", d1 + d2}, {"", "D2", d2}, {"D1", "", d1}, {"D5", "", 0},  // a boost drone adds nothing
    };
    for (const Case& c : cases) {
        // Loading a loadout replaces the vehicle, so the known rates have to be written again
        // before each estimate.
        SetLoadout(1, 1, 1, c.left, 1, c.right, 4);
        KnownGuns();
        EXPECT_NEAR(AppData::CalcCurrentPlayerDps(1, 0.3f, 1, 1), 119.2f + c.drones, 1e-3)
            << c.left << c.right;
        // the bounty manager's weights leave the drones out
        EXPECT_NEAR(AppData::CalcCurrentPlayerDps(1, 0.3f, 1, 0), 119.2f, 1e-3) << c.left << c.right;
    }
}

// The left drone's terms are both 28, which makes its divisor 0. It must drop out while the right
// one still counts: quality 5 is past the three-entry level table, reads the last entry, 3, and
// adds 500 / 25 = 20, for a total of 139.2.
TEST_F(Boss, ADroneWhoseStatTermsMeetAddsNothingInsteadOfInfinity) {
    SetLoadout(1, 1, 1, "D1", 1, "D2", 5);
    KnownGuns();
    GunStats().rarity = {30, 28};
    GunStats().level = {0, 28, 3};  // level 1 meets rarity 1; level 5 reads the last entry
    const float d2 = 5 * 100 / (28 - 3.0f);
    const float dps = AppData::CalcCurrentPlayerDps(1, 0.3f, 1, 1);
    EXPECT_TRUE(std::isfinite(dps));
    EXPECT_NEAR(dps, 119.2f + d2, 1e-3);
}

// The highest part wins wherever it sits: the side weapon with 9 in the first loadout, the main
// weapon with 12 in the second.
TEST_F(Boss, TheWeaponLevelIsTheHighestPartLevel) {
    SetLoadout(4, 9, 2, "", 0, "", 0);
    EXPECT_EQ(AppData::GetPlayerWeaponLevel(), 9);
    SetLoadout(12, 3, 0, "", 0, "", 0);  // a turret not owned counts 0
    EXPECT_EQ(AppData::GetPlayerWeaponLevel(), 12);
}

// Finds the first entry strictly above the target and returns its index plus one, so a target
// equal to hp[0] skips to the second entry and gives 2. Levels here count from 1, whereas
// GetBossTemplate takes 0 for its first row.
TEST_F(Boss, TheBossLevelIsTheFirstHitPointEntryAboveTheTarget) {
    struct Case {
        int32_t bossIndex, hitPoints, level;
    };
    // Targets are built from the table itself, so the boundary cases stay on the boundaries if the
    // hit points are retuned.
    const auto& hp = StatsTemplateBoss::TANK_BASE_BOSS_HP;
    const std::vector<Case> cases = {
        {0, 0, 1},           {0, hp[0] - 1, 1},
        {0, hp[0], 2},  // equal to an entry: the next level
        {0, hp[73], 75},     {0, hp[74] - 1, 75},
        {0, hp[74], 75},                   // at or past the strongest tank: the strongest, not level 0
        {0, 2000000000, 75}, {1, 500, 0},  // no other boss
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppData::GetBossLevel(c.bossIndex, c.hitPoints), c.level)
            << c.bossIndex << " " << c.hitPoints;
}

// Two separate orders are fixed here: the colour word for an index, and the colour a tank level
// gets. Brown is index 2 but comes second in the level pattern, so one cannot be derived from the
// other by position.
TEST_F(Boss, ColourWordsAndTheColourPatternOfTheLevels) {
    const std::vector<std::string> words = {"Green", "Blue",  "Brown", "Yellow", "Red",
                                            "Green", "Brown", "Blue",  "Yellow"};
    for (int32_t i = 0; i < static_cast<int32_t>(words.size()); ++i)
        EXPECT_EQ(AppData::GetStringFromBossColor(i), words[static_cast<size_t>(i)]) << i;
    // An index on either side of the nine known ones falls back to Green.
    EXPECT_EQ(AppData::GetStringFromBossColor(-1), "Green");
    EXPECT_EQ(AppData::GetStringFromBossColor(9), "Green");

    // Each colour covers two levels in a row, and level 10 begins the pattern again with Green.
    const std::vector<std::string> tanks = {"Green",  "Green",  "Brown", "Brown", "Blue", "Blue",
                                            "Yellow", "Yellow", "Red",   "Red",   "Green"};
    for (int32_t level = 0; level < static_cast<int32_t>(tanks.size()); ++level)
        EXPECT_EQ(AppData::GetBossTemplate(0, level)->texture,
                  "resources/Vehicle/Tank_Boss/Boss_Tank_" + tanks[static_cast<size_t>(level)] + ".png")
            << level;
}

// The tables differ in length, so each value is clamped by itself. Level 60 still takes its own
// score and hit points but the strafe and turret of row 49; level 90 takes the hit points of row
// 74 and the colour of level 64, Blue.
TEST_F(Boss, TheTemplateTakesEachTablesRowClampedToItsLength) {
    struct Case {
        int32_t level;
        int32_t score, hitPoints, shot;
        std::string colour;
        float strafeDelay;
        float strafeSpeed;
        int32_t accel, deccel, bullets;
        float shootDelay;
    };
    const std::vector<Case> cases = {
        {0, 1000, 7875, 100, "Green", 1, 128, 128, 192, 1, 3},
        {-1, 1000, 7875, 100, "Green", 1, 128, 128, 192, 1, 3},  // below the tables: the first row
        {49, 200000, 6000000, 1725, "Red", 0.5f, 256, 256, 384, 5, 2.5f},
        // past row 49 strafe, turret and drops stay at row 49, the colour at min(level, 64)
        {60, 260000, 9800000, 2825, "Green", 0.5f, 256, 256, 384, 5, 2.5f},
        {74, 500000, 15000000, 4225, "Blue", 0.5f, 256, 256, 384, 5, 2.5f},
        {90, 500000, 15000000, 4225, "Blue", 0.5f, 256, 256, 384, 5, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Each call rewrites the same shared record, so a level must be checked in full before the
        // next one is asked for.
        const std::shared_ptr<EnemyConfig> tank = AppData::GetBossTemplate(0, c.level);
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->type, "boss_tank");  // the rest of the text stays
        EXPECT_EQ(tank->score, c.score);
        EXPECT_EQ(tank->hitPoints, c.hitPoints);
        EXPECT_EQ(tank->texture, "resources/Vehicle/Tank_Boss/Boss_Tank_" + c.colour + ".png");
        EXPECT_EQ(tank->damageToAvatar, (std::vector<int32_t>{1600, 4800}));
        EXPECT_EQ(tank->dropIndex,
                  StatsTemplateBoss::DROPINDEX[static_cast<size_t>(std::clamp(c.level, 0, 49))]);
        EXPECT_EQ(tank->missTemplate, "MISSILE_TEMPLATE_01");
        // One table value fills both ends of the delay range, which leaves the delay no spread.
        EXPECT_EQ(tank->strafeDelayLimit, (std::vector<float>{c.strafeDelay, c.strafeDelay}));
        // The single speed from the table becomes a range with both signs, one end for each
        // direction.
        EXPECT_EQ(tank->strafeSpeedMax, (std::vector<float>{-c.strafeSpeed, c.strafeSpeed}));
        EXPECT_EQ(tank->strafeAccel, c.accel);
        EXPECT_EQ(tank->strafeDeccel, c.deccel);

        ASSERT_NE(tank->turretConfig, nullptr);
        const TurretConfig& mount = *tank->turretConfig;
        EXPECT_EQ(mount.offset, (std::vector<int32_t>{0, 0}));
        const TurretTemplate& t = mount.template_;
        EXPECT_EQ(t.factory, "TurretTank");
        // The colour chosen for the level has to agree in four textures: hull, turret, barrel tip
        // and shell. A clamp applied to just some of them would give a tank of mixed colours.
        EXPECT_EQ(t.texture, "resources/Vehicle/Tank_Boss/Boss_Tank_" + c.colour + "_Turret.png");
        EXPECT_EQ(t.bulletCount, c.bullets);
        EXPECT_FLOAT_EQ(t.shootDelay, c.shootDelay);
        // An assertion that stops the test, because the checks after it read through the optional,
        // which is not allowed when it is empty. The barrel is treated the same way.
        ASSERT_TRUE(t.shadow.has_value());
        EXPECT_EQ(t.shadow->width, 217);
        EXPECT_EQ(t.shadow->offset, (std::vector<int32_t>{-25, 25}));
        EXPECT_EQ(t.shadow->color, (std::vector<float>{1, 1, 1, 0.75f}));
        ASSERT_TRUE(t.barrel.has_value());
        EXPECT_EQ(t.barrel->texture, "resources/Vehicle/Tank_Boss/Boss_Tank_" + c.colour + "_Turret_Tip.png");
        EXPECT_FLOAT_EQ(t.barrel->offsetY, 106.67f);
        EXPECT_EQ(t.glowVFX.width, 27);
        EXPECT_FLOAT_EQ(t.projectile.damageAvatar, static_cast<float>(c.shot));
        EXPECT_EQ(t.projectile.texture,
                  "resources/Vehicle/Tank_Boss/TankBullets/Tank_Projectile_" + c.colour + ".png");
    }
}

// Callers that keep a boss template see it change at the next call, while the turret they keep
// does not: the record is reused and its turret is made new.
TEST_F(Boss, TheTemplateIsTheOneSharedRecordAndOnlyBossZeroHasOne) {
    const std::shared_ptr<EnemyConfig> first = AppData::GetBossTemplate(0, 0);
    // Holding this pointer keeps the first turret alive, so the second one cannot reuse its
    // address and the comparison below is reliable.
    const std::shared_ptr<TurretConfig> firstTurret = first->turretConfig;
    const std::shared_ptr<EnemyConfig> again = AppData::GetBossTemplate(0, 20);
    EXPECT_EQ(first, again);
    // Read through the first pointer after the second call: it now shows the hit points of level
    // 20, not those of level 0 that it was fetched for.
    EXPECT_EQ(first->hitPoints, StatsTemplateBoss::TANK_BASE_BOSS_HP[20]);
    EXPECT_NE(first->turretConfig, firstTurret) << "a new turret per call";
    EXPECT_EQ(firstTurret->template_.bulletCount, 1) << "the earlier turret keeps its level";
    EXPECT_EQ(AppData::GetBossTemplate(1, 0), nullptr);
}

}  // namespace
}  // namespace zvtest
