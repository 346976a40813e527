// Two minutes of traffic, headless and seeded: booted through "SplashScene" with charts of plain
// traffic only (no turret cars, no hazards, no scenarios), a finger held, the run stepped for
// 120 s of run time.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <numeric>
#include <string>

#include "engine/random.h"
#include "entities/lane.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "meta/vehicle_kill_data.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

class TrafficHeadless : public RunFixture {};

TEST_F(TrafficHeadless, TwoMinutesFillEveryLaneWithinTheCapsAndCarsLeaveOffTheBottom) {
    UseTexts(TrafficTexts());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(20240611);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);  // traffic passes through: the vehicle lives the two minutes

    std::map<std::string, int> missed;  // by kind
    ZVActionManager::Game::EnemyMissed.Add(this, "missed", [&](const std::string& kind) { ++missed[kind]; });
    int killed = 0;  // the held finger fires the guns
    ZVActionManager::Game::EnemyVehicleKilled.Add(this, "killed",
                                                  [&](const Missions::VehicleKillData&) { ++killed; });

    // A pooled car comes back as another car: a new one is one not on the road last frame, or
    // one younger than it was then.
    std::map<const Entities::Vehicle*, float> lastAge;
    std::array<int, GameSpawner::kLanes> spawnedIn{};
    int spawned = 0;
    size_t most = 0;
    FingerDown(0, ScreenOf({0, -300}));
    const float start = game().duration;
    while (game().duration - start < 120) {
        Step();
        const EntityManager& em = entities();
        most = std::max(most, em.vehicles.size());
        ASSERT_LE(em.vehicles.size(), static_cast<size_t>(kTrafficMaxTotal));
        // the per-type counts are the live cars of each type, within the chart's caps
        std::array<int32_t, Game::kVehicleTypes> live{};
        std::map<const Entities::Vehicle*, float> ages;
        for (const Entities::Vehicle* v : em.vehicles) {
            ASSERT_GE(v->type, 0);
            ++live[static_cast<size_t>(v->type)];
            EXPECT_EQ(v->turret, nullptr);
            const auto before = lastAge.find(v);
            if (before == lastAge.end() || v->GetAge() < before->second) {
                ++spawned;
                ++spawnedIn[static_cast<size_t>(v->lane)];
            }
            ages[v] = v->GetAge();
        }
        lastAge = std::move(ages);
        ASSERT_EQ(live, game().vehicleSpawnedType);
        for (size_t t = 0; t < live.size(); ++t) ASSERT_LE(live[t], kTrafficTypeMax[t]) << "type " << t;
        // and each car is in its own lane's list
        for (int l = 0; l < GameSpawner::kLanes; ++l)
            for (const Entities::Vehicle* v : LaneManager::Instance()->GetLane(l)->vehicles)
                ASSERT_EQ(v->lane, l);
    }
    FingerUp(0);
    Step();

    for (int l = 0; l < GameSpawner::kLanes; ++l)
        EXPECT_GE(spawnedIn[static_cast<size_t>(l)], 3) << "lane " << l;
    EXPECT_EQ(static_cast<int>(most), kTrafficMaxTotal);
    const int left =
        std::accumulate(missed.begin(), missed.end(), 0, [](int n, const auto& m) { return n + m.second; });
    EXPECT_GE(left, 30);
    EXPECT_EQ(spawned - static_cast<int>(entities().vehicles.size()),
              left + killed);  // every other car left off the bottom or was shot
    for (const auto& [kind, n] : missed) EXPECT_TRUE(kTrafficKinds.count(kind)) << kind;
    EXPECT_GE(missed.size(), 4u);  // several kinds came by
    // the director's ramp has reached its top
    EXPECT_FLOAT_EQ(GameDirector::Instance()->gameSpeedK, GameDirector::Instance()->gameSpeedMax);
    EXPECT_GT(GameDirector::Instance()->gameSpeedMax, 1);
}

}  // namespace
}  // namespace zvtest
