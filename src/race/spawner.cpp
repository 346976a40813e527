/*
 * Decides each frame whether a hazard or a car enters the road and has the entity manager make it.
 * OnUpdate moves the chart clock first, then hands hazards and traffic a step scaled by the game
 * speed. A traffic step looks at one lane at most: shouldLaneSpawn picks a type from the chart,
 * Spawn makes the car, as a queued rival's if one waits, and AdjustVehicleSpeed sets its pace. The
 * lane timers behind that choice come through LaneManager, so without its lanes no traffic
 * appears. ResetSpawner leaves spawning off, so EnableSpawn has to follow it.
 */
#include "race/spawner.h"

#include <algorithm>
#include <cmath>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/pacing_charts.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "entities/barricade.h"
#include "entities/hazard.h"
#include "entities/lane.h"
#include "entities/vehicle.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "profile/player_data.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/background.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"

using engine::Mathf;

namespace {
// A chart column shorter than its odds reads as zero: no minimum time, no forced spawn, and for
// the count limit a type that does not come at all.
template <class T>
T At(const std::vector<T>& values, size_t i) {
    return i < values.size() ? values[i] : T{};
}

bool DashOn() {
    const Game* game = Game::Instance();
    return game && game->avatar && game->avatar->IsSpeedBurstOn();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// lifecycle and switches

void GameSpawner::Awake() {
    instance_ = this;
}

void GameSpawner::OnEnable() {
    ResetSpawner();
}

void GameSpawner::OnDestroy() {
    // The test keeps the registration of a newer spawner that woke before this one was destroyed.
    if (instance_ == this) instance_ = nullptr;
}

void GameSpawner::EnableSpawn() {
    spawnEnabled = true;
    WarmVehicles();
}

void GameSpawner::WarmVehicles() {
    // A kind's first spawn would convert its configuration in a run frame: done here instead, once
    // per spawn list. A broken text is left for the spawn to report.
    DataManager* data = DataManager::Instance();
    if (!data) return;
    const std::vector<std::string>& list = GetVehicleTemplate();
    // Lists are told apart by address, not by content. The mark is set before the loop, so a list
    // with a failing kind is not read again on the next call.
    if (&list == warmedList_) return;
    warmedList_ = &list;
    EntityManager* em = EntityManager::Instance();
    QPPoolManager* pool = QPPoolManager::instance;
    for (const std::string& id : list) {
        // The try sits inside the loop so that one kind that throws does not keep the later ones
        // from being prepared.
        try {
            std::shared_ptr<EnemyConfig> c = data->GetEnemyVehicleConfig(id);
            // the pooled cars get this kind's turret now, so no spawn builds one
            if (c && c->turretConfig && em && em->vehicleTemplate && pool)
                pool->ForEachCached(*em->vehicleTemplate, [&c](QPSimplePoolable& p) {
                    if (auto* v = p.gameObj ? p.gameObj->GetComponent<Entities::Vehicle>() : nullptr)
                        v->MountTurret(c->turretConfig);
                });
        } catch (const std::exception&) {
        }
    }
}

// The chart target, catch-up rate, clock limit and speed offset go back to their defaults here, so
// a caller's own values have to be set after the reset, and OnEnable resets too.
void GameSpawner::ResetSpawner() {
    spawnEnabled = false;
    hazardEnabled = true;
    laneEnabled.fill(true);
    laneDisableTimer.fill(0);
    vehicleSpawnDelay = 0;
    checkLane = engine::Random::Range(0, kLanes);
    hazardTimer = 0;
    age = 0;
    vehicleChartTime = 0;
    vehicleChartTarget = 0;
    vehicleChartCatchupK = 1;
    vehicleChartSlowK = 1;
    vehicleSpeedDropStart = 0;
    vehicleChartMax = 60;
    wave = 0;
    // A random phase lets runs begin at different points of the traffic wave.
    waveDelta = static_cast<float>(engine::Random::Range(0, 1000));
    vehcSpeedMap.clear();
}

void GameSpawner::DisableLaneFor(int lane, float time) {
    // The new time replaces what is left of an earlier block instead of adding to it, and zero
    // lifts the block. A lane outside 0 to 4 is ignored.
    if (lane >= 0 && lane < kLanes) laneDisableTimer[static_cast<size_t>(lane)] = time;
}

const engine::Template* GameSpawner::LoadBossScenarioUI() const {
    const engine::Template* tpl = engine::Templates::Find(BOSS_SCENARIO_UI);
    if (!tpl) Utils::LogError(std::string("[GameSpawner] no template ") + BOSS_SCENARIO_UI);
    return tpl;
}

// ---------------------------------------------------------------------------------------------
// per frame

void GameSpawner::OnUpdate(float dt) {
    // The age and the wave run on the engine's frame time: they move on while the run is paused.
    age += engine::Time::deltaTime();
    // The sine is shifted from -1..1 to 0..1 and then cubed, which keeps the wave low for most of
    // its period: the midpoint 0.5 becomes 0.125, while the peak stays 1.
    const float c = Mathf::Clamp01((std::sin((age + waveDelta) * WAVE_DURATION_K) + 1) * 0.5f);
    wave = c * c * c;

    if (!spawnEnabled) {
        // With spawning off the delay still runs down, in unscaled time, but the chart clock, the
        // hazard timer and the lane blocks stand still.
        vehicleSpawnDelay -= dt;
        return;
    }
    UpdateVehicleChartTime(dt);
    const Game* game = Game::Instance();
    const float scaled = (game ? game->gameSpeedK : 1.0f) * dt;
    UpdateHazards(scaled);
    UpdateVehicles(scaled);
    // Lane blocks count the run's own time, not the game speed.
    for (float& t : laneDisableTimer)
        if (t > 0) t -= dt;
}

// The clock's rate slides from the catch-up rate at 0 to 1 at the target, then towards the slow
// rate at the maximum. With a target of 30 and a catch-up rate of 2, a clock at 15 runs at 1.5, so
// a 0.1 second frame adds 0.15.
void GameSpawner::UpdateVehicleChartTime(float dt) {
    if (!(dt > 0) || vehicleChartTime >= vehicleChartMax) return;
    const float t = vehicleChartTime, T = vehicleChartTarget, M = vehicleChartMax;
    // t < T only when T > 0, and t >= T with t < M only when M > T: neither quotient divides by 0.
    const float rate = t < T ? Mathf::Lerp(vehicleChartCatchupK, 1, t / T)
                             : Mathf::Lerp(1, vehicleChartSlowK, (t - T) / (M - T));
    // The cap keeps the last step from passing the maximum, where the clock then stays.
    vehicleChartTime = std::min(t + rate * dt, M);
}

void GameSpawner::UpdateHazards(float dt) {
    hazardTimer += dt;
    EntityManager* em = EntityManager::Instance();
    if (!em) return;
    // One entry in either list holds the timer at zero, so the wait for the next hazard starts
    // only once the road is clear of both kinds.
    if (!em->hazards.empty() || !em->barricades.empty()) {
        hazardTimer = 0;
        return;
    }
    // Tested after the first addition: while hazards are switched off the timer still grows, at
    // the single rate.
    if (!hazardEnabled) return;
    const DataManager* data = DataManager::Instance();
    Game* game = Game::Instance();
    if (!data || !game) return;
    // Hazards go by the run's duration, not by the chart clock that traffic uses, so catching up
    // does not bring them forward.
    const auto chart = data->GetHazardSpawnChartConfig(game->duration);
    if (!chart) {
        Utils::LogError("chart is null!");
        return;
    }
    if (chart->templates.empty()) return;

    hazardTimer += dt;  // a clear road counts double
    // Because of the double count, a minimum of 6 is passed after little more than 3 scaled
    // seconds of clear road.
    if (hazardTimer <= chart->timeMin) return;
    if (hazardTimer >= chart->timeMax && !(engine::Random::value() < chart->odds * dt)) return;

    // The draw is uniform over the entries, so an id listed twice comes twice as often. The range
    // needs the earlier check for an empty list.
    const std::string& id = chart->templates[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int32_t>(chart->templates.size())))];
    Avatar* avatar = game->avatar.get();
    const float x = avatar ? avatar->transform().localPosition.x : 0.0f;
    // The text of the id decides the kind, and MISSILE is tested first. A missile starts at the
    // avatar's exact x and is handed the avatar's object; without an avatar it starts at 0.
    if (id.find("MISSILE") != std::string::npos) {
        if (Entities::Hazard* h =
                em->SpawnHazard(id, x, Game::MAX_Y, avatar ? avatar->gameObject() : nullptr))
            em->hazards.push_back(h);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("MissileWarning");
    } else if (id.find("BARRICADE") != std::string::npos) {
        // A barricade belongs to a lane, so it takes the centre of the one nearest the avatar.
        const int lane = game->GetClosestLaneTo(x);
        if (Entities::Barricade* b = em->SpawnBarricade(id, game->GetLaneLocX(lane), Game::MAX_Y, lane))
            em->barricades.push_back(b);
    } else {
        Utils::LogError(
            "Something went wrong while selecting hazard. Check code here or change selection condition");
    }
    // Reset even when the id matched no kind or nothing was made, so a bad id is logged once per
    // wait and not every frame.
    hazardTimer = 0;
}

void GameSpawner::UpdateVehicles(float dt) {
    vehicleSpawnDelay -= dt;
    // A speed burst cancels the delay between spawns, so a lane is examined on every call.
    if (DashOn())
        vehicleSpawnDelay = 0;
    else if (vehicleSpawnDelay > 0)
        return;  // the same lane is examined once the delay is over

    const int lane = checkLane;
    const int type = shouldLaneSpawn(lane);
    const size_t l = static_cast<size_t>(lane);
    if (type >= 0 && laneEnabled[l] && !(laneDisableTimer[l] > 0)) Spawn(lane, type);
    // The turn passes on whether or not a car came, and lane 4 is followed by lane 0.
    checkLane = (lane + 1) % kLanes;
}

void GameSpawner::Spawn(int lane, int type) {
    DataManager* data = DataManager::Instance();
    EntityManager* em = EntityManager::Instance();
    const Game* game = Game::Instance();
    if (!data || !em || !game) return;
    const std::vector<std::string>& list = GetVehicleTemplate();
    // The chart's odds and the spawn list share this index, so a chart with more types than the
    // player's list has kinds can ask for an entry that is not there.
    if (static_cast<size_t>(type) >= list.size()) {
        Utils::LogError("[GameSpawner] the chart names type " + std::to_string(type) +
                        " of a spawn list of " + std::to_string(list.size()));
        return;
    }
    std::shared_ptr<EnemyConfig> config = data->GetEnemyVehicleConfig(list[static_cast<size_t>(type)]);
    bool bounty = false;
    if (config && bountySpawnList && !bountySpawnList->empty()) {
        // Copied out before the erase, which would leave a reference to the front element invalid.
        // The rival is taken only when the type has a configuration to build on.
        const DataSchema::PlayerRanking rival = bountySpawnList->front();
        bountySpawnList->erase(bountySpawnList->begin());
        config = GetBountyVehicleTemplate(rival, *config);
        bounty = true;
    }
    if (Entities::Vehicle* car =
            em->SpawnVehicle(config, game->GetLaneLocX(lane), Game::MAX_Y, 0, type, lane))
        AdjustVehicleSpeed(*car, bounty);
    // The delay and the lane's timer restart even if no car could be made. The lane then waits
    // until its delay exceeds the chart's value again; its second timer is not touched here.
    vehicleSpawnDelay = VEHICLE_SPAWN_DELAY_MIN;
    if (const LaneManager* lanes = LaneManager::Instance())
        if (Entities::Lane* ln = lanes->GetLane(lane)) ln->delay = 0;
}

std::shared_ptr<VehicleSpawnChartConfig> GameSpawner::GetVehicleChart(float chartTime) const {
    const DataManager* data = DataManager::Instance();
    return data ? data->GetVehicleSpawnChartConfig(chartTime) : nullptr;
}

const std::vector<std::string>& GameSpawner::GetVehicleTemplate() const { return SpawnListOfThePlayer(); }

// The data manager is used unchecked, so it must exist before this is called; WarmVehicles and
// Spawn test for it first. A weapon level below 1 counts as 1.
const std::vector<std::string>& GameSpawner::SpawnListOfThePlayer() {
    return DataManager::Instance()->GetSpawnList(PlayerData::CurrentPlayerLevel(),
                                                 std::max(AppData::GetPlayerWeaponLevel(), 1));
}

// Goes from the cheap refusals (lane blocked, road full, lane timers too short) to a random draw
// per type, so nothing is drawn for a lane that cannot take a car.
int GameSpawner::shouldLaneSpawn(int lane) {
    if (lane < 0 || lane >= kLanes) return -1;
    const size_t ln = static_cast<size_t>(lane);
    if (!laneEnabled[ln] || laneDisableTimer[ln] > 0) return -1;
    // Past the last row there is no chart, and no traffic.
    const auto chart = GetVehicleChart(vehicleChartTime);
    if (!chart) return -1;
    const EntityManager* em = EntityManager::Instance();
    const Game* game = Game::Instance();
    const LaneManager* lanes = LaneManager::Instance();
    const Entities::Lane* l = lanes ? lanes->GetLane(lane) : nullptr;
    if (!em || !game || !l) return -1;
    if (static_cast<int64_t>(em->vehicles.size()) >= chart->maxTotal) return -1;

    const bool dash = DashOn();
    // The wave blends the two delays: with 1 and 3, a wave of 0.125 asks for 1.25. A speed burst
    // uses its own value and ignores the wave.
    const float d1 = dash ? chart->spawnDelay.speedBurstMode
                          : Mathf::Lerp(chart->spawnDelay.one, chart->spawnDelay.two, wave);
    const float d2 = dash ? chart->spawnDelay2.speedBurstMode
                          : Mathf::Lerp(chart->spawnDelay2.one, chart->spawnDelay2.two, wave);
    if (!(l->delay > d1 && l->delay2 > d2)) return -1;

    // A later type that passes overwrites an earlier one, so order matters: of two types at odds
    // 0.5, the second comes half the time and the first a quarter.
    int result = -1;
    const size_t types = std::min(chart->odds.size(), static_cast<size_t>(Game::kVehicleTypes));
    for (size_t i = 0; i < types; ++i) {
        // Time since the moment recorded for this type. Below the minimum the odds fall to 0; past
        // a maximum above 0 they become 1, and being tested second, the maximum wins if both
        // apply.
        const float e = game->duration - game->vehicleSpawnedTime[i];
        float p = chart->odds[i];
        if (e < At(chart->timeMin, i)) p = 0;
        const float timeMax = At(chart->timeMax, i);
        if (timeMax > 0 && e > timeMax) p = 1;
        const int32_t max = At(chart->max, i);
        if (game->vehicleSpawnedType[i] >= max) continue;
        // Doubling leaves 0 at 0, so the minimum time still holds during a speed burst.
        if (dash) p *= 2;
        if (p <= 0 || max <= 0) continue;
        // every type draws; the last that passes is the one spawned
        if (p > engine::Random::value()) result = static_cast<int>(i);
    }
    return result;
}

void GameSpawner::AdjustVehicleSpeed(Entities::Vehicle& vehicle, bool bounty) {
    if (!vehicle.config) return;
    const EnemyConfig& cfg = *vehicle.config;
    const Game* game = Game::Instance();
    const float sMax = game && game->avatar ? game->avatar->GetSpeedMaxY() : 0.0f;
    const float g = game ? game->gameSpeedK : 1.0f;
    float target = 0;
    if (cfg.useLevelSpeed) {
        // The first car of a template fixes its level speed for the rest of the run.
        auto it = vehcSpeedMap.find(&cfg);
        if (it == vehcSpeedMap.end()) {
            // At age 90 the drop is halfway, -300, and from 180 on it stays at -600.
            const float drop = Utils::mapClamped(VEHICLE_SPEED_TIME[0], VEHICLE_SPEED[0],
                                                 VEHICLE_SPEED_TIME[1], VEHICLE_SPEED[1], age);
            it = vehcSpeedMap.emplace(&cfg, cfg.avatarSpeedK * (vehicleSpeedDropStart + drop + sMax * g))
                     .first;
        }
        // The bounty's three quarters are applied after the lookup, so the stored speed stays the
        // full one.
        target = bounty ? it->second * 0.75f : it->second;
    } else if (cfg.useAvatarStartSpeed) {
        // A factor of 0 counts as not set and becomes 1.
        const float k = cfg.avatarSpeedK != 0 ? cfg.avatarSpeedK : 1.0f;
        target = k * sMax * g + cfg.useAvatarStartSpeedDelta;
    } else {
        return;  // the car keeps the speed its configuration gave it
    }
    // Drawn per car and kept out of the map, so cars with the same target still drift apart.
    vehicle.SetSpeedY(engine::Random::Range(0.0f, 50.0f) + target);
}

// ---------------------------------------------------------------------------------------------
// bounty cars

bool GameSpawner::QueueBounty(const DataSchema::PlayerRanking* bounty) {
    // Both containers are made before the check, so they exist even after a refused call.
    if (!bountySpawnList) bountySpawnList = std::make_unique<std::vector<DataSchema::PlayerRanking>>();
    if (!bountyActiveVehicles) bountyActiveVehicles = std::make_unique<std::map<std::string, bool>>();
    if (!bounty || !IsBountyValid(*bounty)) return false;
    bountySpawnList->push_back(*bounty);
    (*bountyActiveVehicles)[bounty->mirelId] = true;
    return true;
}

bool GameSpawner::IsBountyValid(const DataSchema::PlayerRanking& bounty) const {
    if (bounty.score <= 0) return false;
    if (bountySpawnList)
        for (const auto& waiting : *bountySpawnList)
            if (waiting.mirelId == bounty.mirelId) return false;
    // Spawn takes a rival off the waiting list but leaves the id in this map, so a rival whose car
    // has already come is still refused.
    return !bountyActiveVehicles || bountyActiveVehicles->count(bounty.mirelId) == 0;
}

std::shared_ptr<EnemyConfig> GameSpawner::GetBountyVehicleTemplate(
    const DataSchema::PlayerRanking& playerRanking, const EnemyConfig& v) const {
    const std::optional<BountySpawnInfo> info = BountyManager::GetBountyVehicleTemplate(&playerRanking);
    // A separate object, so the changes below do not reach the configuration that ordinary cars of
    // this type share.
    auto car = std::make_shared<EnemyConfig>(&v);
    if (info && info->vehcpaintConfig) {
        const VehiclePaintConfig& paint = *info->vehcpaintConfig;
        car->texture = paint.texture;
        car->splitProp = paint.splitProp;
        car->width = static_cast<int32_t>(paint.width);
        car->height = static_cast<int32_t>(paint.height);
    }
    // Armour does not depend on the paint: it is set whenever the bounty manager returned
    // something.
    if (info) car->vehcArmor = info->vehcArmorConfig;
    car->score = v.score;
    car->hitPoints = BountyManager::GetBountyVehicleHealth();
    car->damageToAvatar = v.damageToAvatar;
    car->mirelId = playerRanking.mirelId;
    car->profilePic = playerRanking.Portrait();
    // a killed bounty car drops the bounty pickup, and only that
    car->drop = {1, 1};
    car->specialDrop = {1, 1};
    car->specialDropOdds = 1;
    car->specialDropIndex = {11};
    car->speedK = {2, 4};
    return car;
}

// ---------------------------------------------------------------------------------------------
// lanes

void LaneManager::Awake() {
    instance_ = this;
}

void LaneManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void LaneManager::Init() {
    // A background that is already set is kept; the lookup is only the fallback. With none at all
    // the width counts as 0 and all lanes land on x 0.
    if (!background) background = BackgroundManager::Instance();
    const float half = background ? static_cast<float>(background->Width()) / 2 : 0.0f;
    // These are the centres of five equal strips: a width of 750 gives -300, -150, 0, 150 and 300.
    static constexpr float kShares[GameSpawner::kLanes] = {-4.0f / 5, -2.0f / 5, 0, 2.0f / 5, 4.0f / 5};
    for (size_t i = 0; i < lanes.size(); ++i)
        if (lanes[i]) lanes[i]->Init(half * kShares[i], 10000, 10000);
}

Entities::Lane* LaneManager::GetLane(int index) const {
    return index >= 0 && index < GameSpawner::kLanes ? lanes[static_cast<size_t>(index)].get() : nullptr;
}
