// The run's director: works out the run's difficulty from the player's equipment when the run
// starts, blends the pacing pairs of the player's level band by it, hands the traffic-chart values
// to the spawner, ramps the game speed toward its maximum, slows the run after a revive and lets it
// recover, and runs at most one scenario at a time, picked from the scenario chart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "race/scenarios.h"
#include "screens/run/revive_method.h"

class EntityManager;
class Game;
namespace Entities {
class Pickup;
}
class GameSpawner;
struct GameDirectorConfig;
struct ScenarioChartConfig;

class GameDirector : public engine::Behaviour {
  public:
    static GameDirector* Instance() { return instance_; }

    static constexpr float REVIVE_SLOW_GAMESPEED_K = 0.75f;               // game speed right after a revive
    static constexpr float REVIVE_SLOW_GAMESPEED_K_TIME = 15;             // run seconds back to full speed
    static constexpr float REVIVE_SLOW_GAMESPEED_K_ACCEL = 0.016666668f;  // 0.25 / 15 per second
    static constexpr const char* BOSS_SCENARIO = "TEMPLATE_SCENARIO_BOSS";

    // For development and tests only (the desktop's --boss-run): every run after the first-run
    // walk-through opens with this scenario, whatever the chart, the saved counters and the unlock
    // levels say. Empty in the game as shipped.
    static inline std::string startScenario;

    // ---- state
    bool updateGameSpeedKEnabled = false;        // the ramp and the revive recovery run
    std::shared_ptr<GameDirectorConfig> config;  // of the player's level band
    std::vector<float> distanceScorePair;        // [easy, hard] of the current vehicle and band
    engine::Handle<Game> game;
    engine::Handle<EntityManager> entityMgr;
    engine::Handle<GameSpawner> gameSpawner;  // set when the run starts; nothing is stepped before
    std::unique_ptr<BaseScenario> scenario;
    float difficulty = 1;  // 0 to 1, worked out at run start

    // blended at run start
    float gameSpeedKStart = 0, gameSpeedKAccel = 0, gameSpeedMax = 0;
    float gameSpeedK = 1;            // the ramped speed; Game's factor is this x reviveSlowGameSpeedK
    float reviveSlowGameSpeedK = 1;  // 1, or 0.75 after a revive, recovering to 1
    float scenarioTimer = 0;         // seconds since the last scenario ended or the run started
    float scenarioInterval = 0, scenarioIntervalMin = 0, scenarioIntervalMax = 0;
    float scenarioHazardTimerMin = 0;  // a scenario waits for the spawner's hazard timer to pass it
    float scenarioChartK = 1;          // factor on the run time for the scenario chart
    float vehicleSpeedDrop = 0, vehicleChartCatchupK = 0, vehicleChartTarget = 0, vehicleChartMax = 0;
    float minDailyInterval = 0, minBossInterval = 0;  // blended and kept; no rule reads them

    // ---- lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- the run
    void OnStarted();
    void OnUpdate(float dt);  // the run's frame time
    void ResetValues();       // difficulty and configuration
    // The ramp advances on the engine's frame time (also while paused); the recovery on dt.
    void UpdateSpeedK(float dt);
    float Blend(const std::vector<float>& pair) const;  // Lerp(easy, hard, difficulty)

    // ---- scenarios
    // "" when no chart applies or it has nothing to pick; the chart's own entry otherwise
    const std::string& PickScenario() const;
    std::shared_ptr<ScenarioChartConfig> GetScenarioChart() const;
    bool IsBossScenario() const;
    void EnableUpdateSpeedK() { updateGameSpeedKEnabled = true; }
    void DisableUpdateSpeedK() { updateGameSpeedKEnabled = false; }

    // ---- hub handlers
    void OnAvatarRevive(ReviveMethod method, int32_t cost);
    void OnGameInitalized() {}

    // ---- steps the run takes elsewhere: the run start sets the director up (OnStarted), and a
    // pickup's effect is the avatar's; these change nothing
    void OnActivate() {}
    void Initialize(const GameDirectorConfig& /*config*/) {}
    void OnAvatarPickedUp(Entities::Pickup* /*pickup*/) {}

  private:
    // Boss and daily picks are refused while their gates are shut, unless ungated.
    std::unique_ptr<BaseScenario> MakeScenario(const std::string& id, bool gated = true);
    // A finished scenario; a missile strike is kept for the next, so starting one builds nothing.
    void Retire(std::unique_ptr<BaseScenario> done);
    std::unique_ptr<GameScenarioHazard> spareStrike_;
    void DrawScenarioInterval();

    static inline GameDirector* instance_ = nullptr;
};
