// The boss encounter and its warning panel.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/road_set_pieces.h"
#include "config/scenario_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/tween/tweener.h"
#include "engine/ui/ui_texture.h"
#include "entities/barricade.h"
#include "entities/hazard.h"
#include "entities/marker.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/background.h"
#include "race/collisions.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/marker_manager.h"
#include "race/scenarios.h"
#include "race/spawner.h"
#include "screens/run/boss_scenario_overlay.h"
#include "screens/run/zv_ui_widget.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/safe_area_adjust.h"

using engine::Mathf;

namespace {

constexpr const char* kChargeLoop = "CannonCharge";
constexpr int kLanes = 5;
constexpr int kMaxTargetDraws = 32;  // a strafe target differing from the last one, or keep it

void PlaySound(const std::string& id) {
    if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(id);
}

void StopChargeLoop() {
    if (AudioManager* a = AudioManager::Instance()) a->StopLoop(kChargeLoop);
}

// Clamps the lane, so a neighbour index such as -1 or 5 reads as the outermost lane. Without a
// running game every lane sits at 0.
float LaneX(int lane) {
    const Game* g = Game::Instance();
    return g ? g->GetLaneLocX(std::clamp(lane, 0, kLanes - 1)) : 0.0f;
}

float Draw(const std::array<float, 2>& range) {
    return Mathf::Lerp(range[0], range[1], engine::Random::value());
}

// A template range; a missing one reads as invalid (its waves stay silent).
std::array<float, 2> Pair(const std::vector<float>& v) {
    if (v.size() < 2) return {-1, -1};
    return {v[0], v[1]};
}
std::array<int32_t, 2> Pair(const std::vector<int32_t>& v) {
    if (v.size() < 2) return {-1, -1};
    return {v[0], v[1]};
}
// Entries the template leaves out stay false, which keeps those lanes closed until the ramp-up
// opens them all.
std::array<bool, 5> Lanes(const std::vector<bool>& v) {
    std::array<bool, 5> lanes{};
    for (size_t i = 0; i < lanes.size() && i < v.size(); ++i) lanes[i] = v[i];
    return lanes;
}

// The {-1, -1} that Pair gives for a missing range fails the first test.
bool RangeValid(const std::array<float, 2>& r) {
    return r[0] >= 0 && r[0] <= r[1];
}

// A count of {0, 0} passes as valid. The wave updates test for it separately, because the missiles
// start there and are raised later by the ramp-up.
bool SettingsValid(const std::array<float, 2>& start, const std::array<float, 2>& repeat,
                   const std::array<float, 2>& interval, const std::array<int32_t, 2>& count,
                   const std::array<bool, 5>& lanes) {
    return RangeValid(start) && RangeValid(repeat) && RangeValid(interval) && count[0] >= 0 && count[1] >= count[0] &&
           std::any_of(lanes.begin(), lanes.end(), [](bool b) { return b; });
}

// A wave: n lanes of the enabled ones, in shuffled order.
std::vector<int> DrawWave(const std::array<int32_t, 2>& count, const std::array<bool, 5>& flags) {
    const int n = engine::Random::Range(count[0], count[1]);
    std::vector<int> lanes;
    for (int i = 0; i < kLanes; ++i)
        if (flags[static_cast<size_t>(i)]) lanes.push_back(i);
    for (size_t i = 0; i < lanes.size(); ++i) {
        // The swap relies on Range leaving out its upper bound for integers: an index equal to
        // lanes.size() would read past the end.
        const auto j = static_cast<size_t>(
            engine::Random::Range(static_cast<int32_t>(i), static_cast<int32_t>(lanes.size())));
        std::swap(lanes[i], lanes[j]);
    }
    // A count above the number of open lanes yields just those lanes. The inner max matters
    // because a negative n cast to size_t would wrap to a huge number and keep every lane.
    lanes.resize(std::min(lanes.size(), static_cast<size_t>(std::max(n, 0))));
    return lanes;
}

void Show(UI::ZVUIWidget* w, bool on) {
    if (w) w->gameObject()->SetActive(on);
}

// k stepped toward a bound and kept between two others, whichever way round they are.
float ClampEither(float v, float a, float b) {
    return Mathf::Clamp(v, std::min(a, b), std::max(a, b));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// construction

GameScenarioBoss::GameScenarioBoss(std::shared_ptr<ScenarioBossConfig> c) : config(std::move(c)) {
    Game* game = Game::Instance();
    if (game) game->DisableDurationCounter();
    if (GameSpawner* s = GameSpawner::Instance()) s->DisableSpawn();
    waiting = true;
    bottomScreen = Game::MIN_Y;
    targetGameSpeedK = 1;

    // The first boss level whose hit points pass 10 to 15 s of the player's damage output.
    const float dps = AppData::CalcCurrentPlayerDps(1, 0.3f, 1, 1);
    bossHitPointsTgt = dps * Mathf::Lerp(10, 15, engine::Random::value());
    // The cap stays below the int32_t maximum of 2147483647, since converting a larger float to
    // that type is undefined.
    bossCurrLevel = AppData::GetBossLevel(0, static_cast<int32_t>(std::min(bossHitPointsTgt, 2.0e9f)));
    bossTemplate = AppData::GetBossTemplate(0, bossCurrLevel - 1);
    if (!bossTemplate) Utils::LogError("[GameScenarioBoss] no boss tank template; the encounter ends at once");

    // Has to follow the template lookup, because the panel takes its logo from bossTemplate.
    SetUpWarning();

    hitPointsK = 1;
    if (!config) Utils::LogError("[GameScenarioBoss] no scenario settings; no clear-road or exit wait");
    clearScreenTimer = config ? config->clearScreenTime : 0;
    exitScenarioTimer = config ? config->exitScenarioTime : 0;
    const float exitTime = config ? config->exitScenarioTime : 0;
    spawnLaneClamp = {3, 3};
    stopHeight = Game::MAX_Y - 0.5f * Game::MAX_Y;
    // A provisional step. UpdateClearScreen replaces it once the speed to return to is known.
    gameSpeedRestoreAccel = exitTime / 30;
    strafeState = BOSS_STRAFE_SLEEP;
    strafeLaneClamp = {0, 4};
    // Stands in for a missing template, so the fields below are filled without reading through
    // null; the encounter is then marked done at the end of the constructor.
    const EnemyConfig empty;
    const EnemyConfig& t = bossTemplate ? *bossTemplate : empty;
    strafeDelayClamp = Pair(t.strafeDelayLimit);
    strafeSpeedClamp = Pair(t.strafeSpeedMax);
    strafeAccel = static_cast<float>(t.strafeAccel);
    strafeDeccel = static_cast<float>(t.strafeDeccel);
    strafeSpeed = strafeTimer = 0;
    const float w = static_cast<float>(t.width);
    // With lanes 0 and 4 as the ends, the limits come out as the centres of those two lanes.
    strafeLocClamp = {std::max(LaneX(strafeLaneClamp[0]), LaneX(0) - w / 2),
                      std::max(LaneX(strafeLaneClamp[1]), LaneX(4) - w / 2)};
    // The road's edge keeps the tank's collider on the road: a target beyond it is never reached,
    // and the tank would push against the edge for the rest of the fight.
    if (const BackgroundManager* road = BackgroundManager::Instance(); road && road->Width() > 0) {
        // Half the road less half the collider: a road of 640 and a collider of 200 leave 320 -
        // 100 = 220, so a lane centre at 256 is pulled in to 220. A collider wider than the road
        // gives 0, which pins the tank to the middle.
        const float reach = std::max(static_cast<float>(road->Width()) / 2 - static_cast<float>(t.collisionWidth) / 2, 0.0f);
        strafeLocClamp = {Mathf::Clamp(strafeLocClamp[0], -reach, reach), Mathf::Clamp(strafeLocClamp[1], -reach, reach)};
    }
    // No room to move: equal lane limits make UpdateStrafe return at once for the whole fight.
    if (strafeLocClamp[0] >= strafeLocClamp[1]) strafeLaneClamp[0] = strafeLaneClamp[1];
    strafeDelayMax = Draw(strafeDelayClamp);
    // The tank is not sent here. The value is what the first NewStrafeTarget compares its draw
    // with to choose a direction.
    strafeTargetLoc = LaneX(2);

    barricade.clear();
    barrStartTime = Pair(t.barrStartTime);
    barrRepeatDelay = Pair(t.barrRepeatDelay);
    barrSpawnInterval = Pair(t.barrSpawnDelay);
    barrCountClamp = Pair(t.barrCountLimit);
    barrLaneClamp = Lanes(t.barrLaneLimit);
    barrTemplate = t.barrTemplate;
    barrLaneBlock = t.barrBossLaneBlock;
    barrListMade = false;
    // The start range is used for this first wait alone; later waits come from the repeat and
    // interval ranges.
    barrTimer = Draw(barrStartTime);
    barrProgressTime = t.barrProgressTime;

    missStartTime = Pair(t.missStartTime);
    missRepeatDelay = Pair(t.missRepeatDelay);
    missSpawnInterval = Pair(t.missSpawnDelay);
    missLaneClamp = Lanes(t.missLaneLimit);
    missTemplate = t.missTemplate;
    // No missiles at first, whatever the template holds: the count grows by one with each missile
    // step in UpdateRampUp.
    missCountClamp = {0, 0};
    missList.clear();
    missListMade = false;
    missTimer = Draw(missStartTime);
    missProgressTime = t.missProgressTime;
    reviveCount = 0;

    // Both events keep a pointer to this object, so the destructor has to remove the same two
    // handlers.
    ZVActionManager::Game::AvatarRevive.Add(this, &GameScenarioBoss::OnReviveStart);
    ZVActionManager::Game::AvatarReviveEnd.Add(this, &GameScenarioBoss::OnReviveStop);

    if (!bossTemplate) done = true;
}

GameScenarioBoss::~GameScenarioBoss() {
    ZVActionManager::Game::AvatarRevive.Remove(this, &GameScenarioBoss::OnReviveStart);
    ZVActionManager::Game::AvatarReviveEnd.Remove(this, &GameScenarioBoss::OnReviveStop);
    // The panel lives as long as the encounter.
    if (UI::BossScenarioOverlay* o = Overlay()) engine::Destroy(o->gameObject());
}

// ---------------------------------------------------------------------------------------------
// the tank

Entities::Vehicle* GameScenarioBoss::Tank() const {
    return tank_.get();
}

// The gate for waves, speed hold, descent and strafing. The first frame it turns false after the
// spawn, UpdateDeath starts the exit.
bool GameScenarioBoss::TankAlive() const {
    const Entities::Vehicle* v = Tank();
    return v && v->gameObject()->activeInHierarchy() && !v->DeleteMe() && !v->IsDead();
}

float GameScenarioBoss::ClampedLaneX(int lane) const {
    return Mathf::Clamp(LaneX(lane), strafeLocClamp[0], strafeLocClamp[1]);
}

// ---------------------------------------------------------------------------------------------
// per frame

void GameScenarioBoss::OnUpdate(float dt) {
    age += dt;

    // the warning, beside every other phase
    if (_state != WARNING_STATE_NONE) UpdateOverlayPulse(dt);
    // The pulse above may just have moved the state from CLEAR to NONE, so the state is read again
    // here and neither branch runs in that frame.
    if (_state == WARNING_STATE_CLEAR) {
        warningTimer += dt;
        if (warningTimer > WARNING_EXIT_TIME) HidePanel();
    } else if (_state != WARNING_STATE_NONE) {
        UpdateWarning(dt);
    }

    const Game* game = Game::Instance();
    const bool burst = game && game->avatar && game->avatar->IsSpeedBurstOn();
    // A speed burst puts the clearing off: cars spawn again and waiting stays set, so the clearing
    // resumes after the burst with what is left of clearScreenTimer.
    if (!spawned_ && !burst) {
        UpdateClearScreen(dt);
    } else if (!spawned_) {
        if (GameSpawner* s = GameSpawner::Instance()) s->EnableSpawn();
        waiting = true;
    }

    // The order counts: the ramp-up changes the settings that the waves read next, and
    // UpdateDescent wakes the strafing that UpdateStrafe then runs.
    if (spawned_ && Tank()) {
        UpdateRampUp(dt);
        UpdateBarricadeWaves(dt);
        UpdateMissileWaves(dt);
        UpdateGameSpeedHold();
        UpdateDescent();
        UpdateStrafe(dt);
    }
    // Kept outside the test for a tank, because a tank whose handle has gone empty must end the
    // encounter too.
    if (spawned_) UpdateDeath();

    if (exitscenario) {
        UpdateGameSpeedRestore();
        UpdateExitScenario(dt);
    }
}

void GameScenarioBoss::UpdateExitScenario(float dt) {
    // Without scenario settings the timer starts at 0, so the encounter is done in the first frame
    // of the exit.
    exitScenarioTimer -= dt;
    if (exitScenarioTimer <= 0) {
        done = true;
        StopChargeLoop();
    }
}

// Every car leaves at the bottom within WAIT_CAR_TIME (standing or climbing ones never hold it)
// and no distance sign is on the screen.
bool GameScenarioBoss::RoadClear() const {
    if (const EntityManager* em = EntityManager::Instance()) {
        for (const Entities::Vehicle* v : em->vehicles) {
            const float top = v->GetTop();
            const float vy = v->CalcFinalSpeedY();
            const float s = vy >= 0 ? 1.0f : -1.0f;
            // Seconds until the car's top passes the bottom edge. With the edge at 0, a top at 600
            // and a speed of -200 give -600 / -200 = 3. A standing car gives -600 / 0.01, a large
            // negative number that never exceeds the limit. The 0.01 also prevents a division by
            // zero.
            if ((bottomScreen - top) / (s * std::max(std::fabs(vy), 0.01f)) > WAIT_CAR_TIME) return false;
        }
    }
    if (const MarkerManager* mm = MarkerManager::Instance())
        for (const engine::Handle<Entities::Marker>& m : mm->markers)
            if (m && m->isVisible) return false;
    return true;
}

void GameScenarioBoss::UpdateClearScreen(float dt) {
    if (!waiting || done) return;
    // Repeated every frame of the wait, because a speed burst in between turns the spawner back
    // on.
    if (GameSpawner* s = GameSpawner::Instance()) s->DisableSpawn();
    if (GameDirector* d = GameDirector::Instance()) d->DisableUpdateSpeedK();
    if (!RoadClear()) return;

    if (_state == WARNING_STATE_NONE) SetWarningState(WARNING_STATE_START);
    // Counts only in frames where the road is clear, so a car or sign that turns up pauses the
    // countdown without restarting it.
    clearScreenTimer -= dt;
    if (clearScreenTimer > 0) return;
    Spawn();
    // Spawn sets done when it fails; the speeds below are then left as they were.
    if (done) return;
    // Phase 5 of the warning lasts until its own timer passes this value: a spawn while an earlier
    // phase's timer reads 0.1 gives it a little over 0.6 s.
    canSpawn = warningTimer + 0.5f;
    const Game* game = Game::Instance();
    // Taken before the first UpdateGameSpeedHold changes the speed, as this is the value the exit
    // returns to.
    savedGameSpeedK = game ? game->gameSpeedK : 1;
    waiting = false;
    const float exitTime = config ? config->exitScenarioTime : 0;
    // A step per frame, not per second: from 1.6 down to 1 it is 0.02, so the slowdown takes about
    // 30 frames. A saved speed below the target makes the step negative, and the hold then raises
    // the speed instead.
    gameSpeedClampAccel = (savedGameSpeedK - targetGameSpeedK) / 30;
    // The exit time scales the way back: with 2 s the same gap gives steps of 0.04, about 15
    // frames. An exit time of 0 gives no step at all.
    gameSpeedRestoreAccel = (savedGameSpeedK - targetGameSpeedK) * exitTime / 30;
    clearScreenTimer = FLT_MAX;
}

void GameScenarioBoss::Spawn() {
    Game* game = Game::Instance();
    EntityManager* em = EntityManager::Instance();
    // Comes before the spawn can fail. OnDeactivate turns the counter back on in either case.
    if (game) game->DisableDistanceCounter();
    const int lane = engine::Random::Range(spawnLaneClamp[0], spawnLaneClamp[1]);
    const float x = ClampedLaneX(lane);
    Entities::Vehicle* v = em && bossTemplate ? em->SpawnVehicle(bossTemplate, x, 0, 0, 1, -1) : nullptr;
    if (!v) {
        Utils::LogError("[GameScenarioBoss] the boss tank could not be spawned; the encounter ends");
        done = true;
        return;
    }
    const float spawnY = game ? game->spawnVehicleY : 0;
    // Raised by half its height above the spawn line: a line at 1200 and a height of 300 put the
    // tank at 1350.
    v->SetLocAndTransform(x, spawnY + static_cast<float>(bossTemplate->height) / 2);
    v->SetHitPoints(v->GetHitPoints() * hitPointsK);
    // The encounter drives the tank itself: no bounds of a former use of the pooled car apply.
    v->SetSpeedMin(-FLT_MAX, -FLT_MAX);
    v->SetSpeedMax(FLT_MAX, FLT_MAX);
    v->SetSpeed(0, 0);
    tank_ = v;
    spawned_ = true;
    // Reaches the tank through tank_, so the handle has to be set first. It leaves the tank
    // invincible with its turret off for the descent.
    ResetEncounter();
}

// Puts the wave settings back to the template's, at the spawn and at each revive, which undoes the
// ramp-up. The running wave timers, the lanes already drawn and the strafing carry on. The tank
// stays invincible and its turret off until OnReviveStop.
void GameScenarioBoss::ResetEncounter() {
    Entities::Vehicle* v = Tank();
    if (!v || !v->gameObject()->activeInHierarchy()) return;
    v->invincible = true;
    // A tank exists only if Spawn had a template, so the check above covers this dereference as
    // well.
    const EnemyConfig& t = *bossTemplate;
    barrRepeatDelay = Pair(t.barrRepeatDelay);
    barrSpawnInterval = Pair(t.barrSpawnDelay);
    barrCountClamp = Pair(t.barrCountLimit);
    barrLaneClamp = Lanes(t.barrLaneLimit);
    barrProgressTime = t.barrProgressTime;
    missRepeatDelay = Pair(t.missRepeatDelay);
    missSpawnInterval = Pair(t.missSpawnDelay);
    missLaneClamp = Lanes(t.missLaneLimit);
    missProgressTime = t.missProgressTime;
    missCountClamp = {0, 0};
    encounterTimer = 0;
    if (v->turret) v->turret->SetEnabled(false);
}

void GameScenarioBoss::OnReviveStart(ReviveMethod, int32_t) {
    ++reviveCount;
    ResetEncounter();
}

// Also called by UpdateDescent when the tank reaches its stop, to lift the protection set at the
// spawn.
void GameScenarioBoss::OnReviveStop() {
    Entities::Vehicle* v = Tank();
    if (!v || !v->gameObject()->activeInHierarchy()) return;
    v->invincible = false;
    if (v->turret && TankAlive()) v->turret->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// ramp-up and waves

void GameScenarioBoss::UpdateRampUp(float dt) {
    encounterTimer += dt;
    if (TankAlive()) encounterTotalTimer += dt;
    const auto nextProgress = [this](float p) {
        // The next step comes a second sooner, down to a floor of 4 s, or 5 s once
        // encounterTotalTimer is past 20. A progress time of 8 becomes 7, and 4.5 becomes 4 or 5.
        return encounterTotalTimer <= 20 ? std::max(p - 1, 4.0f) : std::max(p - 1, 5.0f);
    };
    if (encounterTimer >= barrProgressTime) {
        // {5, 8} becomes {4, 7}, then {3.5, 6}. The floor also lifts a template value that starts
        // below it: 3 becomes 3.5.
        for (float& v : barrRepeatDelay) v = std::max(v - 1, 3.5f);
        for (float& v : barrSpawnInterval) v = std::max(v - 0.15f, 0.3f);
        for (int32_t& v : barrCountClamp) v = std::min(v + 1, 5);
        barrLaneClamp.fill(true);
        barrProgressTime = nextProgress(barrProgressTime);
        encounterTotalTimer = 0;
    }
    if (encounterTimer >= missProgressTime) {
        for (float& v : missRepeatDelay) v = std::max(v - 1, 3.5f);
        missSpawnInterval[0] = std::max(missSpawnInterval[0] - 0.15f, 0.0f);
        // The upper end has a higher floor than the lower one, so the range keeps its order: it
        // narrows to {0, 0.35} at the least.
        missSpawnInterval[1] = std::max(missSpawnInterval[1] - 0.15f, 0.35f);
        for (int32_t& v : missCountClamp) v = std::min(v + 1, 5);
        missLaneClamp.fill(true);
        missProgressTime = nextProgress(missProgressTime);
        encounterTimer = 0;
    }
}

bool GameScenarioBoss::BarricadeSettingsValid() const {
    return SettingsValid(barrStartTime, barrRepeatDelay, barrSpawnInterval, barrCountClamp, barrLaneClamp);
}

bool GameScenarioBoss::MissileSettingsValid() const {
    return SettingsValid(missStartTime, missRepeatDelay, missSpawnInterval, missCountClamp, missLaneClamp);
}

// Places at most one barricade per frame. barrList holds the lanes still to come in the current
// wave, and a new wave is drawn once it is empty.
void GameScenarioBoss::UpdateBarricadeWaves(float dt) {
    if (!BarricadeSettingsValid() || !TankAlive()) return;
    barrTimer -= dt;
    if (barrTimer > 0 || barrCountClamp[0] + barrCountClamp[1] <= 0) return;
    if (!barrListMade || barrList.empty()) {
        barrList = DrawWave(barrCountClamp, barrLaneClamp);
        barrListMade = true;
    }
    if (barrList.empty()) {
        barrListMade = false;  // drawn again next step: the timer stays expired
        return;
    }
    const int lane = barrList.front();
    const float laneX = LaneX(lane);
    if (barrLaneBlock) {
        const Entities::Vehicle* v = Tank();
        const float x = v->transform().localPosition.x;
        // Half the width kept free around the tank, wider while it strafes. A collider of 200 and
        // a strafe speed of 30 block lanes within 100 + 30 = 130 units, provided
        // BARRICADE_WIDTH_BUFFER is at least 30.
        float h = static_cast<float>(bossTemplate->collisionWidth) / 2;
        if (strafeState != BOSS_STRAFE_SLEEP)
            h += std::min(std::fabs(strafeSpeed), BARRICADE_WIDTH_BUFFER) / targetGameSpeedK;
        // Returns without touching the list or the timer, so the same lane is tried again each
        // frame until the tank has moved off it.
        if (laneX >= x - h && laneX <= x + h) return;
        // Lanes beyond the strafe target wait as well. One between the tank and the target may be
        // filled, and UpdateStrafe then stops the tank short of it.
        if (strafeState == BOSS_STRAFE_R && laneX > strafeTargetLoc) return;
        if (strafeState == BOSS_STRAFE_L && laneX < strafeTargetLoc) return;
    }
    EntityManager* em = EntityManager::Instance();
    if (Entities::Barricade* b = em ? em->SpawnBarricade(barrTemplate, laneX, Game::MAX_Y, lane) : nullptr) {
        // Remembered by lane for BarricadeStands; a later barricade in the same lane replaces the
        // entry.
        barricade[lane] = b;
        em->barricades.push_back(b);
    }
    // The lane is used up even if nothing could be spawned, so a failed spawn cannot stall the
    // wave.
    barrList.erase(barrList.begin());
    // Read after the erase: an empty list means the wave is over and the long wait applies,
    // otherwise the short gap to its next barricade.
    barrTimer = Draw(barrList.empty() ? barrRepeatDelay : barrSpawnInterval);
}

// The same scheme as the barricades, but without regard to the tank's own lane.
void GameScenarioBoss::UpdateMissileWaves(float dt) {
    if (!MissileSettingsValid() || !TankAlive()) return;
    missTimer -= dt;
    if (missTimer > 0 || missCountClamp[0] + missCountClamp[1] <= 0) return;
    if (!missListMade || missList.empty()) {
        missList = DrawWave(missCountClamp, missLaneClamp);
        missListMade = true;
        // Sounded when the wave is drawn, so it plays once per wave and not once per missile.
        if (!missList.empty()) PlaySound("MissileWarning");
    }
    if (missList.empty()) {
        missListMade = false;
        return;
    }
    const int lane = missList.front();
    EntityManager* em = EntityManager::Instance();
    if (Entities::Hazard* h = em ? em->SpawnHazard(missTemplate, LaneX(lane), Game::MAX_Y, nullptr) : nullptr)
        em->hazards.push_back(h);
    missList.erase(missList.begin());
    missTimer = Draw(missList.empty() ? missRepeatDelay : missSpawnInterval);
}

// ---------------------------------------------------------------------------------------------
// game speed

void GameScenarioBoss::UpdateGameSpeedHold() {
    Game* game = Game::Instance();
    if (!game || !TankAlive()) return;
    float k = game->gameSpeedK;
    if (k > targetGameSpeedK || k < targetGameSpeedK)
        k = ClampEither(k - gameSpeedClampAccel, targetGameSpeedK, savedGameSpeedK);
    else
        k = targetGameSpeedK;
    game->SetGameSpeedK(k);
}

// The counterpart of the hold, run from the tank's end until the encounter is done. It starts from
// whatever speed the hold had reached.
void GameScenarioBoss::UpdateGameSpeedRestore() {
    Game* game = Game::Instance();
    if (!game) return;
    float k = game->gameSpeedK;
    if (k < savedGameSpeedK || k > savedGameSpeedK)
        k = ClampEither(k + gameSpeedRestoreAccel, targetGameSpeedK, savedGameSpeedK);
    else
        k = savedGameSpeedK;
    game->SetGameSpeedK(k);
}

// ---------------------------------------------------------------------------------------------
// descent and strafing

void GameScenarioBoss::UpdateDescent() {
    if (strafeState != BOSS_STRAFE_SLEEP || !TankAlive()) return;
    Entities::Vehicle* v = Tank();
    if (v->transform().localPosition.y > stopHeight) {
        v->SetSpeedY(DESCEND_SPEED);
        // Repeated each frame, since a revive that ends during the descent turns the turret on.
        if (v->turret) v->turret->SetEnabled(false);
        return;
    }
    v->SetSpeedY(0);
    // Arrived: the tank can be hurt from now on and its turret fires.
    OnReviveStop();
    if (!initTurret) {
        initTurret = true;
        if (v->turret) v->turret->shootDelay = 2;
        PlayerData::SaveData(Vireo::MiscellaneousSchema::BossGames, int32_t{0}, true);
    }
    // Leaving SLEEP ends this method's work for good and lets UpdateStrafe take over in the same
    // frame.
    strafeState = BOSS_STRAFE_IDLE;
}

bool GameScenarioBoss::BarricadeStands(int lane) const {
    // Looked up with find, because operator[] would add an empty entry for every lane asked about.
    const auto it = barricade.find(lane);
    const Entities::Barricade* b = it == barricade.end() ? nullptr : it->second.get();
    return b && !b->done;
}

// Draws until the place differs from the last target, comparing clamped positions, since two lanes
// can clamp to the same one. If every draw matches, the target stays and the state is left-bound.
void GameScenarioBoss::NewStrafeTarget() {
    float x = strafeTargetLoc;
    for (int i = 0; i < kMaxTargetDraws && x == strafeTargetLoc; ++i)
        x = ClampedLaneX(engine::Random::Range(strafeLaneClamp[0], strafeLaneClamp[1]));
    strafeState = x > strafeTargetLoc ? BOSS_STRAFE_R : BOSS_STRAFE_L;
    strafeTargetLoc = x;
}

void GameScenarioBoss::UpdateStrafe(float dt) {
    if (!TankAlive() || strafeState == BOSS_STRAFE_SLEEP || strafeLaneClamp[0] >= strafeLaneClamp[1]) return;
    Entities::Vehicle* v = Tank();
    const float x = v->transform().localPosition.x;

    if (barrLaneBlock) {
        const Game* game = Game::Instance();
        const int a = game ? game->GetClosestLaneTo(x) : 2;
        if (strafeState == BOSS_STRAFE_R) {
            // The nearest barricade decides. With the tank in lane 1, the target in lane 4 and a
            // barricade in lane 3, the target becomes lane 2. Once shortened, the target lies
            // before any farther barricade, so those no longer match.
            for (int k = a + 1; k <= 4; ++k)
                if (BarricadeStands(k) && ClampedLaneX(k) <= strafeTargetLoc) strafeTargetLoc = ClampedLaneX(k - 1);
        } else if (strafeState == BOSS_STRAFE_L) {
            for (int k = std::max(a - 1, 0); k >= 0; --k)
                if (BarricadeStands(k) && ClampedLaneX(k) >= strafeTargetLoc) strafeTargetLoc = ClampedLaneX(k + 1);
        }
    }

    const float T = DECCELERATION_TIME;
    // The distance covered in time T while slowing down. With T at 1, a speed of 200 and
    // strafeDeccel at 40, braking begins within 200 - 20 = 180 units of the target. The braking
    // branches also use strafeDeccel as the speed itself.
    const auto braking = [&](float d) { return d > 0 && d <= std::fabs(strafeSpeed) * T - 0.5f * strafeDeccel * T * T; };
    switch (strafeState) {
        case BOSS_STRAFE_R: {
            const float d = strafeTargetLoc - x;
            // Within 1.5 units counts as arrived. An overshoot makes d negative and ends the move
            // too, so the tank does not turn back.
            if (d <= 1.5f) {
                strafeSpeed = 0;
                strafeState = BOSS_STRAFE_IDLE;
            } else if (braking(d)) {
                strafeSpeed = strafeDeccel;
            } else {
                strafeSpeed = std::min(strafeSpeed + strafeAccel, strafeSpeedClamp[1]);
            }
            // Also runs on arrival, where it hands the zero speed to the tank; without it the tank
            // would drift on while idle.
            v->SetSpeedX(strafeSpeed);
            break;
        }
        case BOSS_STRAFE_L: {
            const float d = x - strafeTargetLoc;
            if (strafeTargetLoc - x >= -1.5f) {
                strafeSpeed = 0;
                strafeState = BOSS_STRAFE_IDLE;
            } else if (braking(d)) {
                strafeSpeed = -strafeDeccel;
            } else {
                // The left limit is a signed speed, so strafeSpeedClamp[0] has to be negative for
                // the tank to move left.
                strafeSpeed = std::max(strafeSpeed - strafeAccel, strafeSpeedClamp[0]);
            }
            v->SetSpeedX(strafeSpeed);
            break;
        }
        case BOSS_STRAFE_IDLE:
            strafeTimer += dt;
            // The new target sets the direction here, but the tank starts to move in the next
            // frame, as this frame's case is already chosen.
            if (strafeTimer >= strafeDelayMax) {
                NewStrafeTarget();
                strafeDelayMax = Draw(strafeDelayClamp);
                strafeSpeed = 0;
                strafeTimer = 0;
            }
            break;
        case BOSS_STRAFE_SLEEP:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// death and the end

void GameScenarioBoss::UpdateDeath() {
    if (exitscenario || TankAlive()) return;
    Entities::Vehicle* v = Tank();
    if (v) v->invincible = false;
    exitscenario = true;
    if (countDeath) return;
    countDeath = true;
    if (Game* game = Game::Instance()) game->EnableDistanceCounter();
    if (EntityManager* em = EntityManager::Instance()) {
        // A copy, so the loop stays valid if destroying a hazard changes the manager's list. Every
        // hazard on that list goes, not just the boss's missiles.
        const std::vector<Entities::Hazard*> missiles = em->hazards;
        for (Entities::Hazard* h : missiles) {
            if (!h) continue;
            if (HazardCollision* c = h->GetCollision(); c && c->gameObject()->activeInHierarchy()) c->OnDestruct();
            engine::Destroy(h->gameObject());
        }
        em->hazards.clear();
    }
    // Killed: shot or blasted to death, or taken off the road by a kill.
    if (v && (v->IsDead() || v->DeleteMe())) {
        if (auto& e = ZVActionManager::Game::BossKill) e.Invoke();
    } else {
        Utils::Log("[GameScenarioBoss] the tank left the road alive; the encounter ends without a kill");
    }
}

// Undoes what the encounter switched off: the duration counter and spawner from the constructor,
// the director's speed updates from the clearing, the distance counter from Spawn. It must also
// work when the encounter ended before any tank came.
void GameScenarioBoss::OnDeactivate() {
    DeleteWarning();
    if (GameDirector* d = GameDirector::Instance()) d->EnableUpdateSpeedK();
    if (GameSpawner* s = GameSpawner::Instance()) s->EnableSpawn();
    if (Game* game = Game::Instance()) {
        game->EnableDistanceCounter();
        game->EnableDurationCounter();
    }
    // Drops the handle only; the vehicle itself is not destroyed here.
    tank_.reset();
}

void GameScenarioBoss::OnDone() {
    StopChargeLoop();
    OnDeactivate();
}

// ---------------------------------------------------------------------------------------------
// kept for the template's callers

int GameScenarioBoss::PickBoss(const std::vector<float>& odds) {
    int picked = -1;
    float sum = 0;
    for (size_t i = 0; i < odds.size(); ++i) {
        if (odds[i] <= 0) continue;
        sum += odds[i];
        if (engine::Random::value() * sum <= odds[i]) picked = static_cast<int>(i);
    }
    if (picked < 0) {
        done = true;
        return 0;
    }
    return picked;
}

void GameScenarioBoss::OnEnableDistanceCounter() {
    if (Game* game = Game::Instance()) game->EnableDistanceCounter();
}

// ---------------------------------------------------------------------------------------------
// the warning

UI::BossScenarioOverlay* GameScenarioBoss::Overlay() const {
    return overlay_.get();
}

void GameScenarioBoss::SetWarningState(WARNING_STATE s) {
    // The phases share one timer and count from 0, so it restarts on a real change of state and is
    // left alone when the same state is set again.
    if (s != _state) warningTimer = 0;
    _state = s;
}

void GameScenarioBoss::SetUpWarning() {
    const float y = 0.5f * Game::MAX_Y;
    const float dy = 0.75f * Game::MAX_Y;
    // Slides by index: 0 the strip, 1 the danger text, 2 the skull. Of the last one only the time
    // is used, for the logo's zoom.
    WARNING_START = {ScenarioHelper(640, y, -640, dy, 0.2f), ScenarioHelper(543, y, 466, dy, 0.2f),
                     ScenarioHelper(404, y, -188, dy, 0.2f), ScenarioHelper(640, 0, 640, 1.5f * Game::MAX_Y, 0.2f)};
    _state = WARNING_STATE_NONE;
    warningTimer = overlayTimer = pulseTimer = canSpawn = 0;

    const GameSpawner* spawner = GameSpawner::Instance();
    const engine::Template* tpl = spawner ? spawner->LoadBossScenarioUI() : nullptr;
    engine::GameObject* go = tpl ? engine::Instantiate(*tpl, spawner->GetUIParent()) : nullptr;
    UI::BossScenarioOverlay* overlay = go ? go->GetComponent<UI::BossScenarioOverlay>() : nullptr;
    if (!overlay) {
        Utils::LogError("[GameScenarioBoss] no warning panel; the encounter goes on without it");
        // The object was created but lacks the overlay component, and no handle would ever reach
        // it again.
        if (go) engine::Destroy(go);
        return;
    }
    overlay_ = engine::Handle<UI::BossScenarioOverlay>(overlay);
    go->transform().localScale = engine::Vector3::one();

    // Sizes and places a widget, then hides it until its phase shows it.
    const auto init = [](UI::ZVUIWidget* w, const std::string& file, float x, float wy, float width, float height) {
        if (!w) return;
        w->Init(file, x, wy, width, height);
        Show(w, false);
    };
    init(overlay->warningOverlay, ZV_TEXTURE("resources/square.png"), 0, 0, 2 * Game::MAX_X, 2 * Game::MAX_Y);
    // The tint is a flash over the whole screen: 2 x MAX_X by 2 x MAX_Y spans it where the road
    // fills the window's width, and a window of a wider shape is covered to its sides as well.
    if (engine::UITexture* tint = overlay->warningOverlay ? overlay->warningOverlay->texture : nullptr)
        UI::FitToScreen(tint->gameObject())->FitToScreen();
    init(overlay->warningStrip, ZV_TEXTURE("resources/UI/Boss/Boss_Warning_Strip.png"), WARNING_START[0].x,
         WARNING_START[0].y, 641, 108);
    init(overlay->warningText, ZV_TEXTURE("resources/UI/Boss/Boss_Danger_Sign.png"), WARNING_START[1].x,
         WARNING_START[1].y, 382, 70);
    init(overlay->warningSkull, ZV_TEXTURE("resources/UI/Boss/Boss_Skull_Crossbones.png"), WARNING_START[2].x,
         WARNING_START[2].y, 167, 157);
    if (bossTemplate && bossTemplate->warningLogo) {
        const WarningLogo& logo = *bossTemplate->warningLogo;
        // Centres the logo below the strip with 32 units between them: a height of 136 gives (136
        // + 108 + 64) / 2 = 154 from centre to centre, of which 68 is half the logo and 54 half
        // the strip.
        init(overlay->warningLogo, logo.texture, 0, WARNING_START[0].y - (logo.height + 108 + 64) / 2, logo.width,
             logo.height);
    } else {
        Show(overlay->warningLogo, false);
    }
}

void GameScenarioBoss::HidePanel() {
    if (UI::BossScenarioOverlay* o = Overlay()) o->gameObject()->SetActive(false);
}

void GameScenarioBoss::DeleteWarning() {
    if (_state != WARNING_STATE_NONE) SetWarningState(WARNING_STATE_CLEAR);
    HidePanel();
}

void GameScenarioBoss::UpdateOverlayPulse(float dt) {
    UI::BossScenarioOverlay* o = Overlay();
    UI::ZVUIWidget* w = o ? o->warningOverlay : nullptr;
    Show(w, true);
    overlayTimer += dt;
    const float t = overlayTimer;
    const float half = WARNING_OVERLAY_PULSE / 2;
    // A triangle wave. With a pulse of 1 s and a peak of 0.4, alpha is 0.2 at 0.25 s, 0.4 at 0.5 s
    // and 0.2 again at 0.75 s.
    const float alpha = t < half ? WARNING_OVERLAY_A * t / half : WARNING_OVERLAY_A - WARNING_OVERLAY_A * (t - half) / half;
    if (t >= WARNING_OVERLAY_PULSE) {
        overlayTimer = 0;
        // CLEAR ends only when a pulse completes, so the tint fades out instead of being cut off.
        if (_state == WARNING_STATE_CLEAR) {
            SetWarningState(WARNING_STATE_NONE);
            Show(w, false);
            return;
        }
    }
    // A frame that runs past the pulse's end yields a slightly negative alpha, hence the floor at
    // 0.
    if (w) w->SetColor(WARNING_OVERLAY_R, WARNING_OVERLAY_G, WARNING_OVERLAY_B, std::max(alpha, 0.0f));
}

// Moves the widget along x on the shared phase timer and returns true in the first call that finds
// the time used up, with the widget set exactly on its end. The timer runs without a widget too,
// so the phases advance even if the panel is missing.
bool GameScenarioBoss::Slide(UI::ZVUIWidget* w, const ScenarioHelper& r, float dt) {
    engine::Vector3* p = w ? &w->transform().localPosition : nullptr;
    if (warningTimer < r.time) {
        warningTimer += dt;
        const float x = r.x + r.dx * warningTimer / r.time;
        // The clamp holds the last partial step at the end point, whether the slide goes left or
        // right.
        if (p) p->x = ClampEither(x, r.x, r.x + r.dx);
        return false;
    }
    if (p) p->x = r.x + r.dx;
    return true;
}

void GameScenarioBoss::InitWarningState(float dt) {
    warningTimer += dt;
    PlaySound("BossIntroWarning");
    if (warningTimer >= WARNING_START_TIME) SetWarningState(WARNING_STATE_PHASE_1);
}

// Plays the phases in order: strip, skull, danger text, logo, then the pulsing text. Each phase
// ends itself through SetWarningState, which also rewinds the timer for the next.
void GameScenarioBoss::UpdateWarning(float dt) {
    UI::BossScenarioOverlay* o = Overlay();
    UI::ZVUIWidget* strip = o ? o->warningStrip : nullptr;
    UI::ZVUIWidget* text = o ? o->warningText : nullptr;
    UI::ZVUIWidget* skull = o ? o->warningSkull : nullptr;
    UI::ZVUIWidget* logo = o ? o->warningLogo : nullptr;
    switch (_state) {
        case WARNING_STATE_START:
            InitWarningState(dt);
            break;
        case WARNING_STATE_PHASE_1:
            Show(strip, true);
            if (Slide(strip, WARNING_START[0], dt)) SetWarningState(WARNING_STATE_PHASE_2);
            break;
        case WARNING_STATE_PHASE_2:
            if (o && o->dangerTween) o->dangerTween->gameObject()->SetActive(true);
            Show(skull, true);
            if (Slide(skull, WARNING_START[2], dt)) SetWarningState(WARNING_STATE_PHASE_3);
            break;
        case WARNING_STATE_PHASE_3:
            Show(text, true);
            if (Slide(text, WARNING_START[1], dt)) SetWarningState(WARNING_STATE_PHASE_4);
            break;
        case WARNING_STATE_PHASE_4: {
            Show(logo, true);
            warningTimer += dt;
            const float time = WARNING_START[3].time;
            if (warningTimer >= time) {
                if (logo) {
                    // Sets the final look outright, as the last zoom frame normally stops just
                    // short of it.
                    logo->SetScale(1, 1);
                    logo->SetColor(1, 1, 1, 1);
                }
                SetWarningState(WARNING_STATE_PHASE_5);
                break;
            }
            const float a = warningTimer / time;
            // Shrinks the logo into place while it fades in: scale 10 at the start, 5.5 halfway
            // and 1 at the end.
            const float s = 11 - Mathf::Lerp(1, 10, a);
            if (logo) {
                logo->SetScale(s, s);
                logo->SetColor(1, 1, 1, Mathf::Clamp01(a));
            }
            break;
        }
        case WARNING_STATE_PHASE_5: {
            Show(text, true);
            pulseTimer += dt;
            warningTimer += dt;
            const float p = pulseTimer;
            // Shrinks and regrows the text. The halves join without a jump when WARNING_PULSE_TIME
            // is 0.5: the scale falls from 1 to 0.5 at 0.25 s and is back at 1 at 0.5 s.
            const float s = p < WARNING_PULSE_TIME / 2 ? 1 - 2 * p : 0.5f + 2 * (p - WARNING_PULSE_TIME / 2);
            if (text) text->SetScale(s, s);
            if (pulseTimer >= WARNING_PULSE_RATE) pulseTimer = 0;
            if (warningTimer > canSpawn) SetWarningState(WARNING_STATE_CLEAR);
            break;
        }
        case WARNING_STATE_NONE:
        // OnUpdate does not call this method in these two states; they are listed to complete the
        // switch.
        case WARNING_STATE_CLEAR:
            break;
    }
}
