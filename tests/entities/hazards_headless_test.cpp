// A minute of a seeded headless run whose hazard chart brings a missile strike or a barricade as
// soon as the road is clear: both kinds come, each strike and block leaves again with exactly one
// of its ending events, and no car is spawned into a lane a barricade holds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/random.h"
#include "entities/barricade.h"
#include "entities/hazard.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

class HazardsHeadless : public RunFixture {
  protected:
    void TearDown() override {
        using G = ZVActionManager::Game;
        for (auto* e : {&G::MissileAvoided, &G::MissileDestroyed, &G::BarricadeAvoided, &G::BarricadeDestroyed})
            e->Remove(this, "count");
        RunFixture::TearDown();
    }
    void Count(Event<>& e, int& n) {
        e.Add(this, "count", [&n] { ++n; });
    }
};

TEST_F(HazardsHeadless, AForcedChartBringsMissilesAndBarricadesThatEachEndOnce) {
    std::map<std::string, std::string> texts = TrafficTexts();
    using Json = nlohmann::ordered_json;
    texts["HAZARD_SPAWN_CHART"] = Json{{"HazardSpawnChart",
                                        {{{"duration", 1000000},
                                          {"templates", {"MISSILE_TEMPLATE_01", "BARRICADE_TEMPLATE_01"}},
                                          {"timeMin", 1},
                                          {"timeMax", 1000000},
                                          {"odds", 0}}}}}
                                      .dump();
    UseTexts(texts);
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(20261218);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);  // the vehicle lives the minute: what it meets passes through

    using G = ZVActionManager::Game;
    int missileAvoided = 0, missileDestroyed = 0, barricadeAvoided = 0, barricadeDestroyed = 0;
    Count(G::MissileAvoided, missileAvoided);
    Count(G::MissileDestroyed, missileDestroyed);
    Count(G::BarricadeAvoided, barricadeAvoided);
    Count(G::BarricadeDestroyed, barricadeDestroyed);

    int missiles = 0, barricades = 0;
    bool hadMissile = false, hadBarricade = false;
    std::set<const Entities::Vehicle*> lastCars;
    const float start = game().duration;
    FingerDown(0, ScreenOf({0, -300}));
    while (game().duration - start < 60) {
        Step();
        const EntityManager& em = entities();
        // the spawner brings one at a time, only onto a road clear of both
        ASSERT_LE(em.hazards.size() + em.barricades.size(), 1u);
        if (!em.hazards.empty() && !hadMissile) ++missiles;
        if (!em.barricades.empty() && !hadBarricade) ++barricades;
        hadMissile = !em.hazards.empty();
        hadBarricade = !em.barricades.empty();
        std::set<const Entities::Vehicle*> cars(em.vehicles.begin(), em.vehicles.end());
        for (const Entities::Barricade* b : em.barricades)
            for (const Entities::Vehicle* v : em.vehicles)
                if (v->lane == b->lane && !lastCars.count(v) && v->GetAge() < 0.1f)
                    ADD_FAILURE() << "a car spawned into lane " << b->lane;
        lastCars = std::move(cars);
    }
    FingerUp(0);
    // let the last one run out with the spawner off
    GameSpawner* spawner = GameSpawner::Instance();
    ASSERT_NE(spawner, nullptr);
    spawner->DisableSpawn();
    for (int i = 0; i < 60 * 30 && !(entities().hazards.empty() && entities().barricades.empty()); ++i) Step();
    ASSERT_TRUE(entities().hazards.empty());
    ASSERT_TRUE(entities().barricades.empty());

    EXPECT_GE(missiles, 2);
    EXPECT_GE(barricades, 2);
    EXPECT_EQ(missileAvoided + missileDestroyed, missiles);
    EXPECT_EQ(barricadeAvoided + barricadeDestroyed, barricades);
    EXPECT_FALSE(avatar().IsDead());
}

}  // namespace
}  // namespace zvtest
