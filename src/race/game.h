// The run controller of "GameScene": sets a run up on GameInitialized, starts it on GameStarted,
// keeps its counters and scores, turns touches into the run's input record and owns the only
// per-frame loop that moves the road.
//
// One frame (Update), in this order:
//  1. touch kit; 2. the run's frame time (engine frame time x timeFactor); 3. score factors;
//  4. the avatar and its road speed; 5. duration, distance and score, raising AvatarDistance then
//  AvatarScore; 6. background; 7. explosions, hit markers; 8. pickups; 9. missile hazards;
//  10. shots; 11. lane timers; 12. enemy cars (last first); 13. barricades (last first);
//  14. fly-outs; 15. director; 16. spawner; 17. the run-end analytics on the first dead frame.
// Lists walked first to last re-read their length at each entry: an entity that leaves its list
// during its own step moves the next one into its slot, and that one is stepped next frame.
// Combat (shot hits, kills, drops, the magnet, blasts) is in game_kills.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "race/zv_input.h"

class Avatar;
class BackgroundManager;
class DataManager;
class EntityManager;
class GameDirector;
class GameSpawner;
class LaneManager;
struct EnemyConfig;
struct PickupChartConfig;
struct PickupConfig;
namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace Entities {
class Entity;
class Pickup;
class Projectile;
class Vehicle;
}  // namespace Entities
namespace Zelvana {
class TCKTouchData;
}

class Game : public engine::Behaviour {
  public:
    static Game* Instance() { return _instance; }

    // ---- screen edges on the road, from the anchors at set-up
    static inline float MIN_X = 0, MAX_X = 0, MIN_Y = 0, MAX_Y = 0;
    // Road y of the bottom of the HUD's band along the top of the screen, kept by the HUD: the
    // road's marks (a car's bar, a rival's reticle and portrait) show only below it. Without a
    // HUD it stands above everything.
    static inline float HUD_FLOOR_Y = std::numeric_limits<float>::max();
    static constexpr float LANE_SPAWN_DELAY_2_VEHICLE_MAX_Y = -50;  // a lane's clear timer runs below this
    static constexpr int kVehicleTypes = 22;
    static constexpr int kPickupSlots = 8;

    // ---- scene data
    engine::Handle<engine::GameObject> bottomAnchor;
    engine::Handle<engine::GameObject> topAnchor;
    engine::Handle<engine::GameObject> leftAnchor;
    engine::Handle<engine::GameObject> rightAnchor;
    float spawnVehicleY = 0;  // where the boss scenario places the boss

    // ---- lifecycle
    void Awake() override;
    void OnEnable() override;
    void Start() override;  // raises GameInitialized
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- run state
    engine::Handle<DataManager> dataManager;
    std::string backgroundType;
    float duration = 0;         // run time; counts while the duration counter is on and the avatar lives
    int64_t distance = 0;       // road units driven, whole units per frame
    int64_t distanceScore = 0;  // the run's distance score, a whole number
    float distanceScoreK = 0.1f;
    bool durationCounterEnabled = false;
    bool distanceCounterEnabled = false;
    int64_t killScore = 0;
    float scoreK = 0, secretScoreK = 0;  // the avatar's, copied every frame
    int32_t currency = 0;                // gold collected in the run
    float playerDamageK = 1;
    float gameSpeedK = 1;    // factor of lane timers, spawning and road speeds
    float avatarSpeedY = 0;  // the avatar's road speed this frame; 0 while paused
    std::array<float, kVehicleTypes> vehicleSpawnedTime{};    // per type: run time a car was last on the road
    std::array<int32_t, kVehicleTypes> vehicleSpawnedType{};  // per type: live cars
    std::array<bool, kPickupSlots> pickupEnabled{};
    std::map<std::string, float> pickupSpawnTime;           // per pickup type: run time of its last spawn
    std::vector<std::shared_ptr<PickupConfig>> tplPickups;  // entry i is pickup index i + 1
    std::optional<Zelvana::ZVInput> Input;                  // the touch record; none until the run starts
    float timeFactor = 1;                                   // run frame time = engine frame time x this
    bool started = false;
    bool gameOver = false;  // the avatar died at least once in this run

    // the run's other singletons, taken at set-up (handles: any of them may go first at unload)
    engine::Handle<EntityManager> entityManager;
    engine::Handle<GameSpawner> spawner;
    engine::Handle<GameDirector> director;
    engine::Handle<BackgroundManager> background;
    engine::Handle<LaneManager> laneManager;
    engine::Handle<Avatar> avatar;

    // ---- properties and small operations
    bool pause() const { return pause_; }
    void SetPause(bool value);  // time factor, touch release and handlers (see Pause)
    void SetGameSpeedK(float k) { gameSpeedK = k; }
    float gameSpeed() const;  // the director's ramped speed, without the revive factor
    void SetPlayerDamageK(float k) { playerDamageK = k; }
    void SetDistanceScoreK(float k) { distanceScoreK = k; }
    float GetDistanceScoreK() const { return distanceScoreK; }
    static int64_t DistanceScoreOf(int64_t distance, float k);  // distance × k, whole units
    void EnableDurationCounter() { durationCounterEnabled = true; }
    void DisableDurationCounter() { durationCounterEnabled = false; }
    void EnableDistanceCounter() { distanceCounterEnabled = true; }
    void DisableDistanceCounter() { distanceCounterEnabled = false; }
    void UpdateCurrency(int32_t value) { currency += value; }
    float GetAvatarLocY() const;  // bottom anchor's local y + the avatar's local y
    float GetLaneLocX(int index) const;
    float GetLaneLocY(int index) const;   // scene y of the lane's node
    int GetClosestLaneTo(float x) const;  // the lower index on a tie
    void OnPause() {}
    void OnResume() {}

    // ---- slow motion
    void RunSlowDownTime();
    void RunReturnToNormalTime();

    // ---- touch input
    // Writes the run's record from a scene point; nothing before the run has started.
    void UpdateInput(engine::Vector3 point, bool wasTouchReleased, bool wasTouchPressed);
    void StartHold(const Zelvana::TCKTouchData& data);
    void EndHold(const Zelvana::TCKTouchData& data);
    void StartDrag(const Zelvana::TCKTouchData& data);
    void KeepDrag(const Zelvana::TCKTouchData& data);
    void EndDrag(const Zelvana::TCKTouchData& data);
    void RegisterInputEvent();
    void UnRegisterInputEvent();
    engine::Vector3 ScreenToScene(engine::Vector2 screen) const;  // through the main camera, depth 0

    // ---- hub handlers
    void OnGameInitialized();  // run set-up
    void OnStarted();          // run start

    // ---- road steps the frame calls
    // Steps each shot, then deals its damage to what it touched, kills the dead and removes the
    // shot unless it pierces.
    void UpdateProjectiles(float dt);
    // Pulls a pickup toward (x, y): once held, its offset shrinks to 70 % of the smaller of its
    // current and previous offset each frame.
    void UpdatePickupMagLoc(Entities::Pickup* pickup, float x, float y, float radius,
                            const std::string& mount);

    // ---- kills, drops and blasts
    static constexpr float kMagnetPullK = 0.7f;
    // The one way an enemy car dies: score and fly-outs while the distance counts, the kill
    // events, its drops, its explosion and its return to the pool. A car already marked removed
    // is not killed again. mi and the chart are not used: drops draw from the current chart.
    void KillVehicle(Entities::Vehicle* m, int mi, bool legit, const PickupChartConfig* pickUpChart,
                     const std::string& deathT);
    void KillScoreFlyout(float x, float y, float score, float mult);
    // The weight of chart entry index for a pickup type: 0 while switched off or within timeMin
    // of its last drop, growing by the seconds since over timeMax once past it.
    float CalcPickUpOdds(const PickupChartConfig& pickupChart, int index, const std::string& type) const;
    void DisablePickup(int v);  // chart entry v (pickup index - 1) no longer drops from charts
    void EnablePickup(int v);
    // Drops of a destroyed missile or barricade piece: 1-based pickup indexes; one out of range
    // is logged and skipped.
    void SpawnPickupFromList(const std::vector<int32_t>& list, float x, float y,
                             const std::vector<float>* forceK);
    // Blast at (x, y), radius rad: kills cars that it damages to death (not invincible ones),
    // destroys missiles and barricade pieces; the player's vehicle takes nothing (damageAvatar).
    void AreaDamageVehicle(float x, float y, float rad, float damageVehicle, float damageAvatar,
                           float damageHazard, float damageProjectile);

    static void ResetForTests();

  private:
    void UpdatePickups(float dt);
    void ResolveHits(Entities::Projectile& shot);
    void DropPickups(const Entities::Vehicle& m, float x, float y);
    // One pickup of a kill or a list: tagged for a rival's bounty, then spawned.
    void DropPickup(const std::shared_ptr<PickupConfig>& cfg, float x, float y, int j, int count,
                    const std::vector<float>* speedK, const std::string& id, const std::string& pic);
    // The template of a 1-based pickup index; none (logged) when out of range.
    std::shared_ptr<PickupConfig> PickupTemplate(int32_t k, const char* what) const;
    void UpdateLaneTimers(float dt);
    // Loads the pictures and clips this run's traffic and pickups show and play, at run start:
    // loads may allocate, the run's steady frames may not.
    void WarmRunArt();
    void LogGameStartEvent();
    void LogGameEndedEvents();
    engine::Routine SlowDownTime();
    engine::Routine ReturnToNormalTime();

    static inline Game* _instance = nullptr;
    engine::Handle<engine::Camera> mainCamera_;
    bool pause_ = false;
    bool inputRegistered_ = false;  // the five handlers are in the hub
    engine::RoutineHandle slowDown_, returnToNormal_;
};
