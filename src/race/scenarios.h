// The scripted road events the director runs one at a time: their common base, the barricade wall,
// the missile strike, the boss encounter (scenario_boss.cpp) and the daily helicopter.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/scenario_configs.h"
#include "engine/handle.h"
#include "entities/entity_ref.h"
#include "screens/run/revive_method.h"

struct EnemyConfig;
namespace Entities {
class Barricade;
class Vehicle;
class VehicleChopper;
}  // namespace Entities
namespace UI {
class BossScenarioOverlay;
class ZVUIWidget;
}  // namespace UI


class BaseScenario {
  public:
    virtual ~BaseScenario() = default;

    float age = 0;           // seconds stepped
    float bottomScreen = 0;  // y of the screen's bottom edge (the barricade wall sets it)
    bool waiting = false;    // the barricade wall waits for the road to clear
    bool done = false;       // the barricade wall is finished
    std::string factory;     // the implementation's name, when its configuration gives one

    virtual void OnUpdate(float dt) { age += dt; }
    virtual bool isDone() const { return false; }
    virtual void OnDeactivate() {}
    virtual void OnDone() { OnDeactivate(); }
};

// A slide: from (x, y) by (dx, dy) over time seconds.
class ScenarioHelper {
  public:
    ScenarioHelper(float x_, float y_, float dx_, float dy_, float time_) : x(x_), y(y_), dx(dx_), dy(dy_), time(time_) {}
    float x, y, dx, dy, time;
};

// A wall of barricades dropped from above the screen, optionally once the road has cleared.
class GameScenarioBarricade : public BaseScenario {
  public:
    static constexpr float CLEAR_TIME = 3.5f;  // s a vehicle may still need to leave at the bottom
    explicit GameScenarioBarricade(std::shared_ptr<ScenarioBarricadeConfig> c);
    std::shared_ptr<ScenarioBarricadeConfig> config;
    std::vector<Entities::EntityRef<Entities::Barricade>> barricades;  // a reused one counts as gone

    void OnUpdate(float dt) override;
    bool isDone() const override { return done; }
    void OnDeactivate() override {}
    void OnDone() override;
    bool RoadClear() const;

  private:
    void Place();
};

// Missiles launched down given lanes after their delays; over once none is left on the road.
class GameScenarioHazard : public BaseScenario {
  public:
    explicit GameScenarioHazard(std::shared_ptr<ScenarioHazardConfig> c);
    // One kept for a strike to come, with room for its launches; Reset starts it.
    struct Spare {};
    explicit GameScenarioHazard(Spare);
    static constexpr size_t kLaunchRoom = 16;
    // Set up as new for another strike; its lists keep their room.
    void Reset(std::shared_ptr<ScenarioHazardConfig> c);
    std::shared_ptr<ScenarioHazardConfig> config;
    std::vector<float> delays;     // by launch of config->specificHazardConfigs
    std::vector<bool> launched;    // by launch: made (or given up)
    size_t pendingLaunches() const;

    void OnUpdate(float dt) override;
    bool isDone() const override;
    void OnDeactivate() override {}
    void OnDone() override;
};

// The boss encounter: traffic and the run clock stop, the road clears, a warning plays, the tank
// comes down at lane 3 and fights (strafing, barricade and missile waves growing denser, game speed
// held at 1) until it dies; after the exit time the game speed is back and the scenario is done.
class GameScenarioBoss : public BaseScenario {
  public:
    enum STRAFE_STATE { BOSS_STRAFE_SLEEP = 0, BOSS_STRAFE_L = 1, BOSS_STRAFE_R = 2, BOSS_STRAFE_IDLE = 3 };
    enum WARNING_STATE {
        WARNING_STATE_NONE = 0,
        WARNING_STATE_START = 1,
        WARNING_STATE_PHASE_1 = 2,
        WARNING_STATE_PHASE_2 = 3,
        WARNING_STATE_PHASE_3 = 4,
        WARNING_STATE_PHASE_4 = 5,
        WARNING_STATE_PHASE_5 = 6,
        WARNING_STATE_CLEAR = 7
    };

    static constexpr float DESCEND_SPEED = -250;
    static constexpr float WAIT_CAR_TIME = 2.0f;  // s a car may still need to leave at the bottom
    static constexpr float BARRICADE_WIDTH_BUFFER = 64;
    static constexpr float DECCELERATION_TIME = 1.0f / 3;
    static constexpr float WARNING_PULSE_TIME = 0.5f;
    static constexpr float WARNING_PULSE_RATE = 0.5f;
    static constexpr float WARNING_OVERLAY_PULSE = 3.0f;
    static constexpr float WARNING_OVERLAY_R = 1.0f, WARNING_OVERLAY_G = 0.75f, WARNING_OVERLAY_B = 0.0f;
    static constexpr float WARNING_OVERLAY_A = 0.6f;
    static constexpr float WARNING_START_TIME = 0.0f;
    static constexpr float WARNING_EXIT_TIME = 1.0f;

    explicit GameScenarioBoss(std::shared_ptr<ScenarioBossConfig> c);
    ~GameScenarioBoss() override;
    GameScenarioBoss(const GameScenarioBoss&) = delete;
    GameScenarioBoss& operator=(const GameScenarioBoss&) = delete;

    std::shared_ptr<ScenarioBossConfig> config;

    // ---- the tank
    float bossHitPointsTgt = 0;
    int32_t bossCurrLevel = 0;
    std::shared_ptr<EnemyConfig> bossTemplate;
    float hitPointsK = 1;
    float clearScreenTimer = 0;
    float exitScenarioTimer = 0;
    std::array<int32_t, 2> spawnLaneClamp{3, 3};
    float stopHeight = 0;
    bool exitscenario = false;
    bool countDeath = false;
    bool initTurret = false;
    int32_t reviveCount = 0;

    // ---- strafing
    STRAFE_STATE strafeState = BOSS_STRAFE_SLEEP;
    std::array<int32_t, 2> strafeLaneClamp{0, 4};
    std::array<float, 2> strafeDelayClamp{};
    std::array<float, 2> strafeSpeedClamp{};
    float strafeAccel = 0, strafeDeccel = 0;
    float strafeSpeed = 0;
    float strafeTimer = 0, strafeDelayMax = 0;
    std::array<float, 2> strafeLocClamp{};
    float strafeTargetLoc = 0;

    // ---- barricade waves
    std::map<int, Entities::EntityRef<Entities::Barricade>> barricade;  // the last one dropped per lane
    std::array<float, 2> barrStartTime{}, barrRepeatDelay{}, barrSpawnInterval{};
    std::array<int32_t, 2> barrCountClamp{};
    std::array<bool, 5> barrLaneClamp{};
    std::string barrTemplate;
    bool barrLaneBlock = false;
    std::vector<int> barrList;
    bool barrListMade = false;
    float barrTimer = 0;
    float barrProgressTime = 0;

    // ---- missile waves
    std::array<float, 2> missStartTime{}, missRepeatDelay{}, missSpawnInterval{};
    std::array<int32_t, 2> missCountClamp{0, 0};
    std::array<bool, 5> missLaneClamp{};
    std::string missTemplate;
    std::vector<int> missList;
    bool missListMade = false;
    float missTimer = 0;
    float missProgressTime = 0;

    // ---- game speed
    float targetGameSpeedK = 1;
    float savedGameSpeedK = 1;
    float gameSpeedClampAccel = 0, gameSpeedRestoreAccel = 0;
    float encounterTimer = 0, encounterTotalTimer = 0;

    // ---- the warning
    std::vector<ScenarioHelper> WARNING_START;
    float warningTimer = 0, overlayTimer = 0, pulseTimer = 0;
    float canSpawn = 0;
    WARNING_STATE warningState() const { return _state; }
    void SetWarningState(WARNING_STATE s);

    // ---- the scenario
    void OnUpdate(float dt) override;
    bool isDone() const override { return done; }
    void OnDeactivate() override;
    void OnDone() override;
    void OnReviveStart(ReviveMethod method, int32_t cost);
    void OnReviveStop();

    // The tank while it is this encounter's (none before the arrival or once pooled for good).
    Entities::Vehicle* Tank() const;
    UI::BossScenarioOverlay* Overlay() const;  // the warning panel while it exists
    bool TankAlive() const;
    // Lane drawn from strafeLaneClamp (its upper bound excluded), never the x already headed for.
    void NewStrafeTarget();
    float ClampedLaneX(int lane) const;
    bool BarricadeSettingsValid() const;
    bool MissileSettingsValid() const;

    // Kept for the template's callers; the encounter itself does not use them.
    int PickBoss(const std::vector<float>& odds);
    void InitWarningState(float dt);
    void UpdateExitScenario(float dt);
    void OnEnableDistanceCounter();
    float GetDeathAnimEndTime() const { return 2; }
    void OnAvatarKill() {}
    void OnMysteryTokenSpawned() {}
    void SetMysteryToken() {}
    void PlayDeathVFX() {}

  private:
    void SetUpWarning();
    void UpdateWarning(float dt);
    void UpdateOverlayPulse(float dt);
    bool Slide(UI::ZVUIWidget* w, const ScenarioHelper& r, float dt);
    void DeleteWarning();
    void HidePanel();

    void UpdateClearScreen(float dt);
    bool RoadClear() const;
    void Spawn();
    void ResetEncounter();
    void UpdateRampUp(float dt);
    void UpdateBarricadeWaves(float dt);
    void UpdateMissileWaves(float dt);
    void UpdateGameSpeedHold();
    void UpdateDescent();
    void UpdateStrafe(float dt);
    void UpdateDeath();
    void UpdateGameSpeedRestore();
    bool BarricadeStands(int lane) const;

    WARNING_STATE _state = WARNING_STATE_NONE;
    Entities::EntityRef<Entities::Vehicle> tank_;  // a pooled car taken again is another car
    engine::Handle<UI::BossScenarioOverlay> overlay_;
    bool spawned_ = false;
};

// The daily helicopter flying its rail; over once the chopper is gone.
class GameScenarioDaily : public BaseScenario {
  public:
    static constexpr const char* CHOPPER_TEMPLATE = "TEMPLATE_DAILY_CHOPPER";
    explicit GameScenarioDaily(std::shared_ptr<ScenarioDailyConfig> c);
    std::shared_ptr<ScenarioDailyConfig> config;
    bool warningSound = false;
    Entities::EntityRef<Entities::VehicleChopper> chopper;  // destroyed when it leaves, not pooled

    void OnUpdate(float dt) override;
    bool isDone() const override;
    void OnDone() override;
};
