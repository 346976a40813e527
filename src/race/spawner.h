// The lane spawner and the lane manager. GameSpawner feeds the road during a run: enemy traffic one
// lane per frame from the vehicle chart its chart clock selects, bounty cars of queued rivals, and
// its own missiles and barricades from the hazard chart; it keeps the switches the run, the
// scenarios and the onboarding script use to pause traffic or hazards.
// LaneManager places the five lanes across the road's width.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "profile/player_ranking.h"

class BackgroundManager;
struct EnemyConfig;
struct VehicleSpawnChartConfig;
namespace engine {
class GameObject;
struct Template;
}  // namespace engine
namespace Entities {
class Lane;
class Vehicle;
}  // namespace Entities

class GameSpawner : public engine::Behaviour {
  public:
    static GameSpawner* Instance() { return instance_; }
    static constexpr int kLanes = 5;

    static constexpr float VEHICLE_SPAWN_DELAY_MIN = 0.15f;   // scaled seconds between two spawns
    static constexpr float WAVE_DURATION = 20;                // period of the traffic wave
    static constexpr float WAVE_DURATION_K = 0.31415927f;     // 2 pi / 20
    static constexpr float VEHICLE_SPEED_TIME[2] = {0, 180};  // spawner age over which ...
    static constexpr float VEHICLE_SPEED[2] = {0, -600};      // ... the level speed drops this much
    static constexpr const char* BOSS_SCENARIO_UI = "UI/BossScenarioPanel";

    engine::Handle<engine::GameObject> SpawnedUIRoot;  // parent of the boss overlay

    // ---- state (the values after ResetSpawner in comments)
    bool spawnEnabled = false;               // traffic, chart clock and spawner hazards run (false)
    bool hazardEnabled = true;               // the spawner's own missiles and barricades may come (true)
    std::array<bool, kLanes> laneEnabled{};  // all true
    std::array<float, kLanes> laneDisableTimer{};  // run seconds left of a lane's block (0)
    float vehicleSpawnDelay = 0;                   // scaled seconds before the next lane is examined (0)
    int checkLane = 0;                             // the lane examined next (drawn 0 to 4)
    float hazardTimer = 0;            // twice the scaled time the road has been free of hazards (0)
    float age = 0;                    // seconds since the reset, on the engine's frame time (0)
    float vehicleChartTime = 0;       // the chart clock, which selects the traffic chart (0)
    float vehicleChartTarget = 0;     // chart time at which the clock runs at normal rate (director)
    float vehicleChartCatchupK = 1;   // clock rate at chart time 0 (director)
    float vehicleChartSlowK = 1;      // clock rate at vehicleChartMax
    float vehicleSpeedDropStart = 0;  // speed offset of level-speed traffic (director)
    float vehicleChartMax = 60;       // the chart clock stops here (director)
    float wave = 0;                   // the traffic wave, 0 to 1 (0)
    float waveDelta = 0;              // the wave's phase (drawn 0 to 999)
  private:
    // The map's nodes come from room kept with the spawner and are reused after a clear, so a
    // template's first car in a run frame allocates nothing.
    std::array<std::byte, 8192> speedRoom_{};
    std::pmr::monotonic_buffer_resource speedArena_{speedRoom_.data(), speedRoom_.size()};
    std::pmr::unsynchronized_pool_resource speedNodes_{&speedArena_};

  public:
    std::pmr::map<const EnemyConfig*, float> vehcSpeedMap{&speedNodes_};  // level speed fixed by a template's first car

    // ---- lifecycle
    void Awake() override;
    void OnEnable() override;  // resets the spawner
    void OnDestroy() override;

    // ---- switches and settings
    void ResetSpawner();
    void OnActivate() {}
    void EnableSpawn();  // also reads the run's vehicle kinds ahead of their first spawn
    // Reads the run's vehicle kinds and mounts their turrets on the pooled cars (once per spawn
    // list): at set-up, so a run whose spawning is switched on mid-run builds nothing then.
    void WarmVehicles();
    void DisableSpawn() { spawnEnabled = false; }
    void EnableHazard() { hazardEnabled = true; }
    void DisableHazard() { hazardEnabled = false; }
    void EnableAllLanes() { laneEnabled.fill(true); }
    void DisableLaneFor(int lane, float time);
    float GetHazardTimer() const { return hazardTimer; }
    void SetVehicleSpeedDropStart(float f) { vehicleSpeedDropStart = f; }
    void SetVehicleChartCatchupK(float f) { vehicleChartCatchupK = f; }
    void SetVehicleChartTarget(float f) { vehicleChartTarget = f; }
    void SetVehicleChartMax(float maxTime) { vehicleChartMax = maxTime; }
    engine::GameObject* GetUIParent() const { return SpawnedUIRoot.get(); }
    // The boss overlay's template; none (logged) until it is registered.
    const engine::Template* LoadBossScenarioUI() const;

    // ---- bounty cars
    // Queues a rival for a bounty car; false for one without a score, one waiting already or one
    // queued before in this run.
    bool QueueBounty(const DataSchema::PlayerRanking* bounty);
    bool IsBountyValid(const DataSchema::PlayerRanking& bounty) const;
    // A new configuration for the rival's car: v's motion with the rival's look, hit points from
    // the player's firepower and the bounty pickup as its one drop.
    std::shared_ptr<EnemyConfig> GetBountyVehicleTemplate(const DataSchema::PlayerRanking& playerRanking,
                                                          const EnemyConfig& v) const;
    std::unique_ptr<std::vector<DataSchema::PlayerRanking>> bountySpawnList;  // waiting, in queue order
    std::unique_ptr<std::map<std::string, bool>> bountyActiveVehicles;        // ids queued in this run

    // ---- per frame
    // The spawner's step with the run's frame time (its age and wave run on the engine's).
    void OnUpdate(float dt);
    void UpdateVehicleChartTime(float dt);
    void UpdateHazards(float dt);   // dt scaled by the game speed
    void UpdateVehicles(float dt);  // dt scaled by the game speed
    // The spawn-list index to spawn in the lane, or -1.
    int shouldLaneSpawn(int lane);
    std::shared_ptr<VehicleSpawnChartConfig> GetVehicleChart(float chartTime) const;  // none past the last
    const std::vector<std::string>& GetVehicleTemplate() const;  // the spawn list of the player's band
    static const std::vector<std::string>& SpawnListOfThePlayer();  // the same, without a spawner
    // Level-speed and start-speed traffic get their target speed plus u(0, 50); others keep theirs.
    void AdjustVehicleSpeed(Entities::Vehicle& vehicle, bool bounty);

  private:
    void Spawn(int lane, int type);  // a car of spawn-list entry type at the lane's centre, above the top

    const std::vector<std::string>* warmedList_ = nullptr;  // the spawn list whose kinds were read
    static inline GameSpawner* instance_ = nullptr;
};

class LaneManager : public engine::Behaviour {
  public:
    static LaneManager* Instance() { return instance_; }

    std::array<engine::Handle<Entities::Lane>, GameSpawner::kLanes> lanes{};  // the lane nodes, left to right
    engine::Handle<BackgroundManager> background;

    void Awake() override;
    void OnDestroy() override;

    // Lane i at W/2 x (-4/5, -2/5, 0, 2/5, 4/5)[i], both timers at 10000 so every lane may spawn at once.
    void Init();
    Entities::Lane* GetLane(int index) const;  // none outside 0 to 4

  private:
    static inline LaneManager* instance_ = nullptr;
};
