// The run's director: paces the run's game speed and picks the special scenarios. For now it
// holds the speed the run reads (1) and is told when the run starts; the difficulty, the speed
// ramp, the revive recovery and the scenarios come with the director.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/behaviour.h"
#include "race/scenarios.h"
#include "screens/revive_method.h"

class GameSpawner;

class GameDirector : public engine::Behaviour {
  public:
    static GameDirector* Instance() { return instance_; }

    static constexpr float REVIVE_SLOW_GAMESPEED_K = 0.75f;

    bool updateGameSpeedKEnabled = false;
    float difficulty = 1;
    float gameSpeedK = 1;  // the ramped game speed
    float reviveSlowGameSpeedK = 1;
    GameSpawner* gameSpawner = nullptr;  // set when the run starts
    std::unique_ptr<BaseScenario> scenario;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnStarted();
    void OnUpdate(float dt);
    bool IsBossScenario() const { return false; }
    void EnableUpdateSpeedK() { updateGameSpeedKEnabled = true; }
    void DisableUpdateSpeedK() { updateGameSpeedKEnabled = false; }
    void OnAvatarRevive(ReviveMethod method, int32_t cost);
    void OnGameInitalized() {}

  private:
    static inline GameDirector* instance_ = nullptr;
};
