/*
 * Runs three road events against the game's singletons: a wall of barricades, a missile strike and
 * a helicopter flight. Setting one up switches off part of the spawner where the event needs it,
 * OnUpdate advances it by dt, isDone tells when it is over, and OnDone switches spawning back on.
 * OnDone therefore has to follow a started event, or the spawner stays restricted. The events put
 * barricades and hazards into the entity manager's live lists, and the strike and the helicopter
 * read those lists to decide that they have ended.
 */
#include "race/scenarios.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/scenario_configs.h"
#include "engine/random.h"
#include "entities/barricade.h"
#include "entities/hazard.h"
#include "entities/vehicle.h"
#include "entities/vehicle_chopper.h"
#include "framework/utils.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/shell/audio_manager.h"

namespace {

void PlaySound(const std::string& id) {
    if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(id);
}

float LaneX(int lane) {
    const Game* g = Game::Instance();
    return g ? g->GetLaneLocX(lane) : 0.0f;
}

}  // namespace

// ---- barricade wall

GameScenarioBarricade::GameScenarioBarricade(std::shared_ptr<ScenarioBarricadeConfig> c) : config(std::move(c)) {
    if (config) factory = config->factory;
    bottomScreen = Game::MIN_Y;
    if (config && config->waitNoVehicle) {
        waiting = true;
        // New traffic would keep RoadClear from ever settling, so spawning stops while the wall
        // waits. Place does not turn it on again; OnDone does.
        if (GameSpawner* s = GameSpawner::Instance()) s->DisableSpawn();
    } else {
        Place();
    }
}

void GameScenarioBarricade::Place() {
    // Cleared before the early return: without a configuration or entity manager the wall stays
    // empty, and the next OnUpdate finds it done because all_of is true for an empty list.
    waiting = false;
    EntityManager* em = EntityManager::Instance();
    if (!config || !em) return;
    for (const SpecificBarricadeConfig& b : config->scenarioBarricadesConfigs) {
        Entities::Barricade* bar = em->SpawnBarricade(b.template_, LaneX(b.lane), Game::MAX_Y + b.deltaY, b.lane);
        if (!bar) continue;
        barricades.push_back(bar);
        em->barricades.push_back(bar);
    }
}

// Every vehicle is on screen and leaves at the bottom within CLEAR_TIME (standing or climbing ones pass).
bool GameScenarioBarricade::RoadClear() const {
    const EntityManager* em = EntityManager::Instance();
    if (!em) return true;
    for (const Entities::Vehicle* v : em->vehicles) {
        const float top = v->GetTop();
        if (top > 0) return false;
        const float vy = v->CalcFinalSpeedY();
        const float s = vy >= 0 ? 1.0f : -1.0f;
        // Both distance and speed are negative for a car heading down, so the quotient is its time
        // to leave. With the bottom edge at -500, a top at -100 and a speed of -100, it is -400 /
        // -100 = 4 s, which is over 3.5, so the road is not clear. A climbing car gives a negative
        // time and passes. The 0.01 floor keeps a standing car from dividing by zero.
        if ((bottomScreen - top) / (s * std::max(std::fabs(vy), 0.01f)) > CLEAR_TIME) return false;
    }
    return true;
}

void GameScenarioBarricade::OnUpdate(float dt) {
    age += dt;
    if (waiting) {
        if (RoadClear()) Place();
        return;
    }
    // One pooled and taken again for something else has long left the road.
    done = std::all_of(barricades.begin(), barricades.end(), [](const Entities::EntityRef<Entities::Barricade>& r) {
        const Entities::Barricade* b = r.get();
        return !b || b->done;
    });
}

void GameScenarioBarricade::OnDone() {
    if (barricades.size() > 2) PlaySound("RoadBlockPass");
    if (GameSpawner* s = GameSpawner::Instance()) {
        s->EnableSpawn();
        s->EnableAllLanes();
    }
}

// ---- missile strike

GameScenarioHazard::GameScenarioHazard(std::shared_ptr<ScenarioHazardConfig> c) { Reset(std::move(c)); }

GameScenarioHazard::GameScenarioHazard(Spare) {
    delays.reserve(kLaunchRoom);
    launched.reserve(kLaunchRoom);
}

// Clearing the lists keeps their capacity, so a strike of up to kLaunchRoom launches needs no new
// storage for them after the Spare constructor.
void GameScenarioHazard::Reset(std::shared_ptr<ScenarioHazardConfig> c) {
    age = 0;
    bottomScreen = 0;
    waiting = done = false;
    factory.clear();
    config = std::move(c);
    delays.clear();
    launched.clear();
    if (config) {
        // the launches are read from the configuration in place: nothing of them is copied
        for (const SpecificHazardConfig& launch : config->specificHazardConfigs)
            delays.push_back(launch.delay + engine::Random::value() * launch.delayRnd);
        // Same length and order as delays and the configured launches, since OnUpdate uses one
        // index for all three. The configured list must not shrink while the strike runs.
        launched.assign(delays.size(), false);
    }
    if (GameSpawner* s = GameSpawner::Instance()) s->DisableSpawn();
    PlaySound("MissileWarning");
}

size_t GameScenarioHazard::pendingLaunches() const {
    return static_cast<size_t>(std::count(launched.begin(), launched.end(), false));
}

void GameScenarioHazard::OnUpdate(float dt) {
    age += dt;
    for (size_t i = 0; i < delays.size(); ++i) {
        delays[i] -= dt;
        if (delays[i] >= 0) continue;
        // A delay goes on falling below zero after its launch, so this flag is what prevents a
        // second missile.
        if (launched[i]) continue;
        const SpecificHazardConfig& launch = config->specificHazardConfigs[i];
        if (EntityManager* em = EntityManager::Instance()) {
            Entities::Hazard* h = em->SpawnHazard(launch.hazardTpl, LaneX(launch.lane), Game::MAX_Y, nullptr);
            if (h) em->hazards.push_back(h);
        }
        // Set even when nothing was spawned; otherwise pendingLaunches would never reach zero and
        // the strike could not end.
        launched[i] = true;
        return;  // one launch per step
    }
}

bool GameScenarioHazard::isDone() const {
    const EntityManager* em = EntityManager::Instance();
    // Any hazard in the live list holds the strike open, not just its own missiles.
    return pendingLaunches() == 0 && (!em || em->hazards.empty());
}

void GameScenarioHazard::OnDone() {
    if (GameSpawner* s = GameSpawner::Instance()) s->EnableSpawn();
}

// ---- daily helicopter

GameScenarioDaily::GameScenarioDaily(std::shared_ptr<ScenarioDailyConfig> c) : config(std::move(c)) {
    if (GameSpawner* s = GameSpawner::Instance()) s->DisableHazard();
    DataManager* data = DataManager::Instance();
    EntityManager* em = EntityManager::Instance();
    std::shared_ptr<EnemyConfig> vc;
    try {
        // A failed lookup that throws is logged and leaves vc null, the same as a missing
        // configuration. No chopper is then spawned, and isDone is true from the start.
        if (data) vc = data->GetEnemyVehicleConfig(CHOPPER_TEMPLATE);
    } catch (const std::exception& e) {
        Utils::LogError(std::string("[Scenario] ") + e.what());
    }
    if (!vc) Utils::LogError(std::string("[Scenario] no vehicle configuration ") + CHOPPER_TEMPLATE + "; no helicopter");
    if (vc && em && config) chopper = em->SpawnVehicleChopper(vc, 0, 0, 0, config->rail);
    // Started with or without a chopper, and runs until OnDone stops it by the same name.
    if (AudioManager* a = AudioManager::Instance()) a->PlayLoop("HeliLoop", "HeliLoop");
}

void GameScenarioDaily::OnUpdate(float dt) {
    age += dt;
    if (!warningSound) {
        PlaySound("DailyWarning");
        warningSound = true;
    }
}

// The chopper leaves the live vehicle list when it is destroyed.
bool GameScenarioDaily::isDone() const {
    const EntityManager* em = EntityManager::Instance();
    const Entities::VehicleChopper* c = chopper.get();
    if (!c || !em) return true;
    // Compares addresses only, so the chopper itself is not read here.
    return std::find(em->vehicles.begin(), em->vehicles.end(), c) == em->vehicles.end();
}

void GameScenarioDaily::OnDone() {
    if (AudioManager* a = AudioManager::Instance()) a->StopLoop("HeliLoop");
    warningSound = false;
    if (GameSpawner* s = GameSpawner::Instance()) {
        s->EnableHazard();
        s->EnableSpawn();
    }
}

