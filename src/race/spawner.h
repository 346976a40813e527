// The lane spawner and the lane manager. GameSpawner holds the switches the run, the scenarios and
// the onboarding script use to pause traffic and hazards; for now it keeps its clocks, switches and
// the queue of rivals waiting for a bounty car, and the traffic, hazards and bounty cars it feeds
// the road come with the lane spawner.
// LaneManager places the five lanes across the road's width.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "profile/player_ranking.h"

class BackgroundManager;
namespace engine {
class GameObject;
}
namespace Entities {
class Lane;
}

class GameSpawner : public engine::Behaviour {
  public:
    static GameSpawner* Instance() { return instance_; }
    static constexpr int kLanes = 5;

    engine::GameObject* SpawnedUIRoot = nullptr;  // parent of the boss overlay

    bool spawnEnabled = false;  // traffic, chart clock and spawner hazards run
    bool hazardEnabled = true;  // the spawner's own missiles and barricades may come
    std::array<bool, kLanes> laneEnabled{};
    std::array<float, kLanes> laneDisableTimer{};
    float hazardTimer = 0;
    float age = 0;  // seconds since the reset, on the engine's frame time
    float vehicleChartTarget = 0, vehicleChartCatchupK = 1, vehicleSpeedDropStart = 0, vehicleChartMax = 60;

    void Awake() override;
    void OnEnable() override;  // resets the spawner
    void OnDestroy() override;

    void ResetSpawner();
    void OnActivate() {}
    void EnableSpawn() { spawnEnabled = true; }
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
    engine::GameObject* GetUIParent() const { return SpawnedUIRoot; }

    // ---- bounty cars
    // Queues a rival for a bounty car; false for one without a score, one waiting already or one
    // queued before in this run.
    bool QueueBounty(const DataSchema::PlayerRanking* bounty);
    bool IsBountyValid(const DataSchema::PlayerRanking& bounty) const;
    std::unique_ptr<std::vector<DataSchema::PlayerRanking>> bountySpawnList;  // waiting, in queue order
    std::unique_ptr<std::map<std::string, bool>> bountyActiveVehicles;        // ids queued in this run

    // The spawner's step with the run's frame time (its age runs on the engine's).
    void OnUpdate(float dt);

  private:
    static inline GameSpawner* instance_ = nullptr;
};

class LaneManager : public engine::Behaviour {
  public:
    static LaneManager* Instance() { return instance_; }

    std::array<Entities::Lane*, GameSpawner::kLanes> lanes{};  // the lane nodes of the scene, left to right
    BackgroundManager* background = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Lane i at W/2 x (-4/5, -2/5, 0, 2/5, 4/5)[i], both timers at 10000 so every lane may spawn at once.
    void Init();
    Entities::Lane* GetLane(int index) const;  // none outside 0 to 4

  private:
    static inline LaneManager* instance_ = nullptr;
};
