/*
 * Prepares a running game for combat tests and supplies the pieces to fill it. SetUp starts a run,
 * turns spawning off and removes the cars already present, so tests place their own through Car.
 * The config helpers zero speeds and random spreads to keep results repeatable.
 */
#include "support/combat_fixture.h"

#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/pickup_configs.h"
#include "entities/vehicle.h"
#include "race/entity_manager.h"
#include "race/spawner.h"
#include "support/traffic_texts.h"

namespace zvtest {

void CombatFixture::SetUp() {
    RunFixture::SetUp();
    UseTexts(Texts());
    // A fatal failure inside a helper only leaves that helper, so the macro is needed to end SetUp
    // too.
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    GameSpawner::Instance()->DisableSpawn();
    // Iterates over a copy, so the loop stays valid if destroying a car changes the live list.
    const std::vector<Entities::Vehicle*> cars = entities().vehicles;
    for (Entities::Vehicle* v : cars) v->DestroyThis();
}

std::map<std::string, std::string> CombatFixture::Texts() const {
    return TrafficTexts();
}

std::shared_ptr<EnemyConfig> CombatFixture::CarConfig(int32_t hitPoints) {
    // Edits a copy, leaving the loaded template's own fields as they were.
    auto c = std::make_shared<EnemyConfig>(
        *DataManager::Instance()->GetEnemyVehicleConfig("TEMPLATE_ENEMY_SEDAN_A"));
    c->speed = {0, 0};
    c->speedRnd = {0, 0};
    c->speedMin = {-10000, -10000};
    c->speedMinRnd = {0, 0};
    c->speedMax = {10000, 10000};
    c->speedMaxRnd = {0, 0};
    c->accel = {0, 0};
    c->avatarSpeedK = 0;
    c->avatarSpeedKRnd = 0;
    c->hitPoints = hitPoints;
    c->drop.clear();
    c->dropIndex.clear();
    c->specialDropOdds = 0;
    c->mirelId.clear();
    return c;
}

Entities::Vehicle* CombatFixture::Car(float x, float y, std::shared_ptr<EnemyConfig> config) {
    // A null config falls back to CarConfig with its default hit points.
    Entities::Vehicle* v = entities().SpawnVehicle(config ? std::move(config) : CarConfig(), x, y, 0, 2, -1);
    // Spawning can yield null, which is passed on to the caller.
    if (v) v->SetLocAndTransform(x, y);
    return v;
}

ProjectileConfig CombatFixture::Shot(float damage) {
    ProjectileConfig p;
    p.width = 20;
    p.height = 40;
    p.speed = {0, 0};
    p.damage = damage;
    return p;
}

std::shared_ptr<PickupConfig> CombatFixture::PickupOf(const char* type) {
    auto p = std::make_shared<PickupConfig>();
    p->type = type;
    p->width = 40;
    p->height = 40;
    p->speed = {0, 0};
    p->speedRnd = {0, 0};
    p->accel = {0, 0};
    return p;
}

}  // namespace zvtest
