// A minute of combat, headless and seeded: plain traffic, the finger held so the guns fire, the
// run stepped for 60 s of run time. Cars are shot and killed once each, kills score, and the
// dead drop pickups that fan out down the road.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "engine/random.h"
#include "entities/effects.h"
#include "entities/pickup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "meta/vehicle_kill_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

class CombatHeadless : public RunFixture {};

TEST_F(CombatHeadless, AMinuteWithTheFingerHeldKillsCarsOnceScoresThemAndDropsPickups) {
    UseTexts(TrafficTexts());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(20240612);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);  // traffic passes through: the vehicle lives the whole minute

    // a car's life is its object and its set-up count
    using Life = std::pair<const Entities::Vehicle*, uint32_t>;
    std::set<Life> killed;
    int kills = 0;
    int64_t scored = 0;
    ZVActionManager::Game::EnemyVehicleKilled.Add(this, "killed", [&](const Missions::VehicleKillData& d) {
        ++kills;
        killed.insert({d.v, d.v->initGeneration});
        scored += d.v->GetScore();
        EXPECT_TRUE(d.v->IsDead());
    });
    int64_t lastScore = 0;
    ZVActionManager::Game::AvatarScore.Add(this, "score", [&](int64_t s) { lastScore = s; });
    int missed = 0;
    ZVActionManager::Game::PickupMissed.Add(this, "missed", [&](Entities::Pickup*) { ++missed; });

    std::set<std::pair<const Entities::Pickup*, uint32_t>> dropped;
    size_t mostShots = 0, mostFlyouts = 0, mostExplosions = 0, mostMarkers = 0;
    FingerDown(0, ScreenOf({0, -300}));
    const float start = game().duration;
    while (game().duration - start < 60) {
        Step();
        const EntityManager& em = entities();
        for (const Entities::Pickup* p : em.pickups) {
            dropped.insert({p, p->initGeneration});
            ASSERT_GE(p->GetLocX(), Game::MIN_X - p->GetWidth()) << "a pickup left the road sideways";
            ASSERT_LE(p->GetLocX(), Game::MAX_X + p->GetWidth());
        }
        mostShots = std::max(mostShots, em.projectiles.size());
        mostFlyouts = std::max(mostFlyouts, em.flyOuts.size());
        mostExplosions = std::max(mostExplosions, em.explosions.size());
        mostMarkers = std::max(mostMarkers, em.hitmarkers.size());
        for (const Entities::Vehicle* v : em.vehicles) ASSERT_FALSE(v->DeleteMe());
    }
    FingerUp(0);
    Step();

    EXPECT_GE(kills, 10);
    EXPECT_EQ(static_cast<int>(killed.size()), kills);  // no car died twice
    EXPECT_EQ(game().killScore, scored);                // at 1x, each kill its car's score
    EXPECT_EQ(lastScore, game().distanceScore + game().killScore);
    EXPECT_GE(dropped.size(), 8u);
    EXPECT_GT(missed, 0);  // uncollected drops roll off the bottom
    EXPECT_GT(mostShots, 3u);
    EXPECT_GT(mostFlyouts, 0u);
    EXPECT_GT(mostExplosions, 0u);
    EXPECT_GT(mostMarkers, 0u);
    ZVActionManager::Game::EnemyVehicleKilled.Remove(this, "killed");
    ZVActionManager::Game::AvatarScore.Remove(this, "score");
    ZVActionManager::Game::PickupMissed.Remove(this, "missed");
}

}  // namespace
}  // namespace zvtest
