/*
 * Paces a run from a single difficulty figure between 0 and 1. OnStarted has ResetValues work that
 * figure out, then passes the configured easy and hard pairs through Blend to get this run's
 * speeds, intervals and spawner settings. OnUpdate then raises the game speed and either steps the
 * running scenario or waits until its own timer, the spawner's hazard timer and the avatar all
 * allow a new one. OnStarted has to come first, because OnUpdate returns at once until the spawner
 * handle is set there.
 */
#include "race/director.h"

#include "config/data_manager.h"
#include "config/scenario_configs.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/time.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/drone_manager.h"
#include "meta/onboarding_manager.h"
#include "profile/player_data.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"

using engine::Mathf;

namespace {
// An empty list gives null, which MakeScenario passes on as "no scenario". The index relies on the
// integer Range leaving out its upper bound: three variants give 0, 1 or 2.
template <class T>
std::shared_ptr<T> DrawOne(const std::vector<std::shared_ptr<T>>& variants) {
    if (variants.empty()) return nullptr;
    return variants[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(variants.size())))];
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// lifecycle

void GameDirector::Awake() {
    updateGameSpeedKEnabled = false;
    instance_ = this;
}

void GameDirector::OnEnable() {
    // OnDisable removes exactly these two handlers, so a handler added here needs its counterpart
    // there.
    ZVActionManager::Game::GameInitialized.Add(this, &GameDirector::OnGameInitalized);
    ZVActionManager::Game::AvatarRevive.Add(this, &GameDirector::OnAvatarRevive);
}

void GameDirector::OnDisable() {
    ZVActionManager::Game::GameInitialized.Remove(this, &GameDirector::OnGameInitalized);
    ZVActionManager::Game::AvatarRevive.Remove(this, &GameDirector::OnAvatarRevive);
}

void GameDirector::OnDestroy() {
    // The check keeps a director that is destroyed late from clearing the pointer of one that woke
    // after it.
    if (instance_ == this) instance_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// run start

float GameDirector::Blend(const std::vector<float>& pair) const {
    // A pair {1.0, 1.4} at difficulty 0.5 gives 1.2. A single value is used as both ends and so
    // ignores the difficulty, and an empty list gives 0.
    if (pair.empty()) return 0;
    return Mathf::Lerp(pair[0], pair.size() > 1 ? pair[1] : pair[0], difficulty);
}

void GameDirector::ResetValues() {
    game = Game::Instance();
    entityMgr = EntityManager::Instance();
    // A strike still running from the previous run is destroyed here, not passed to Retire, so the
    // spare can be absent at this point and is then built before play begins.
    scenario.reset();
    // the run's first strike starts without building anything
    if (!spareStrike_) spareStrike_ = std::make_unique<GameScenarioHazard>(GameScenarioHazard::Spare{});
    updateGameSpeedKEnabled = false;

    const float weapon = static_cast<float>(AppData::GetPlayerWeaponLevel());
    const DroneManager* drones = DroneManager::Instance();
    const float droneMod = drones ? drones->GetDroneDifficultyMod(1) : 0.0f;
    // Weapon level 1 contributes 0 and level 15 contributes 1. Level 8 with a drone modifier of
    // 0.1 gives 7 / 14 + 0.1 = 0.6; the clamp holds larger sums at 1.
    difficulty = Mathf::Clamp01((weapon - 1) / 14 + droneMod);

    const DataManager* data = DataManager::Instance();
    if (!data) {
        Utils::LogError("[GameDirector] no configuration to pace the run by");
        return;
    }
    config = data->GetGameDirectorConfig(PlayerData::CurrentPlayerLevel());
    const auto distance = data->GetGameDistanceScoreConfig();
    // An empty pair makes OnStarted leave the game's distance score factor alone.
    distanceScorePair = distance ? distance->GameDistanceScore : std::vector<float>{};
}

void GameDirector::DrawScenarioInterval() {
    scenarioInterval = Mathf::Lerp(scenarioIntervalMin, scenarioIntervalMax, engine::Random::value());
}

void GameDirector::OnStarted() {
    // Must run before the Blend calls below, which read the difficulty, and before config is
    // tested.
    ResetValues();
    updateGameSpeedKEnabled = true;
    gameSpawner = GameSpawner::Instance();
    scenarioTimer = 0;
    if (game) game->SetPlayerDamageK(1);
    reviveSlowGameSpeedK = 1;
    if (!config) return;
    const GameDirectorConfig& c = *config;

    gameSpeedKStart = Blend(c.gameSpeedStart);
    gameSpeedK = gameSpeedKStart;
    gameSpeedKAccel = Blend(c.gameSpeedAccel);
    gameSpeedMax = Blend(c.gameSpeedMax);
    if (game) game->SetGameSpeedK(gameSpeedK);

    if (game && !distanceScorePair.empty()) game->SetDistanceScoreK(Blend(distanceScorePair));

    scenarioHazardTimerMin = Blend(c.scenarioHazardTimerMin);
    scenarioIntervalMin = Blend(c.scenarioIntervalMin);
    scenarioIntervalMax = Blend(c.scenarioIntervalMax);
    // Needs both interval ends blended just above, or the first wait would be drawn from the old
    // ones.
    DrawScenarioInterval();

    vehicleSpeedDrop = Blend(c.vehicleSpeedDrop);
    vehicleChartCatchupK = Blend(c.vehicleChartCatchup);
    vehicleChartTarget = Blend(c.vehicleChartTarget);
    vehicleChartMax = Blend(c.vehicleChartMax);
    if (gameSpawner) {
        gameSpawner->SetVehicleSpeedDropStart(vehicleSpeedDrop);
        gameSpawner->SetVehicleChartCatchupK(vehicleChartCatchupK);
        gameSpawner->SetVehicleChartTarget(vehicleChartTarget);
        gameSpawner->SetVehicleChartMax(vehicleChartMax);
    }

    scenarioChartK = Blend(c.scenarioChart);
    minDailyInterval = Blend(c.minDailyInterval);
    minBossInterval = Blend(c.minBossInterval);

    const OnboardingManager* onboarding = OnboardingManager::Instance();
    if (!startScenario.empty() && !(onboarding && onboarding->IsStepRunning())) {
        // Passing false skips the boss and daily gates. The scenario starts at once, without
        // waiting for the interval.
        scenario = MakeScenario(startScenario, false);
        if (!scenario) Utils::LogError("[GameDirector] no scenario " + startScenario + " to start the run with");
    }
}

// ---------------------------------------------------------------------------------------------
// per frame

void GameDirector::OnUpdate(float dt) {
    if (!gameSpawner) return;  // the run has not started
    if (updateGameSpeedKEnabled) UpdateSpeedK(dt);

    // While a scenario runs the timer stands still and no other can start, which keeps it to one
    // at a time.
    if (scenario) {
        scenario->OnUpdate(dt);
        if (scenario->isDone()) {
            // OnDone comes before Retire, which may destroy the scenario. The move leaves the
            // member null, so the next frame goes back to waiting, with the interval counted from
            // this end.
            scenario->OnDone();
            scenarioTimer = 0;
            Retire(std::move(scenario));
        }
        return;
    }

    scenarioTimer += dt;
    const Avatar* avatar = game ? game->avatar.get() : nullptr;
    // None of these three waits resets the timer, so once the interval has passed a scenario can
    // start on the first frame that the hazard timer and the speed burst permit it.
    if (scenarioTimer <= scenarioInterval) return;
    if (gameSpawner->GetHazardTimer() <= scenarioHazardTimerMin) return;
    if (avatar && avatar->IsSpeedBurstOn()) return;

    // The new interval also applies when the attempt fails: with the timer at 12.1 and 18 drawn,
    // the next attempt comes only after the timer passes 18.
    DrawScenarioInterval();  // a new interval on every attempt
    const std::string& id = PickScenario();
    if (id.empty()) return;  // the timer stands, so the next frame tries again
    // A refused pick leaves the timer running too: the next frame draws again.
    scenario = MakeScenario(id);
}

void GameDirector::UpdateSpeedK(float dt) {
    if (reviveSlowGameSpeedK < 1)
        reviveSlowGameSpeedK = std::min(reviveSlowGameSpeedK + dt * REVIVE_SLOW_GAMESPEED_K_ACCEL, 1.0f);

    // Without a range to climb the ramp counts as at its top; the data checker refuses such rows.
    const float range = gameSpeedMax - gameSpeedKStart;
    // The ramp's progress, 0 at the starting speed and 1 at the maximum. It fades the acceleration
    // from full to half: from 1 to 2, a speed of 1.5 gives 0.5 and so a factor of 0.75. The range
    // test also avoids a division by zero.
    const float f = range > 0 ? Mathf::Clamp01((gameSpeedK - gameSpeedKStart) / range) : 1.0f;
    gameSpeedK = std::min(gameSpeedK + Mathf::Lerp(1, 0.5f, f) * engine::Time::deltaTime() * gameSpeedKAccel,
                          gameSpeedMax);
    // The revive factor is applied only to the value handed out, so the ramp loses no progress:
    // 1.6 becomes 1.2 right after a revive and climbs back.
    if (game) game->SetGameSpeedK(gameSpeedK * reviveSlowGameSpeedK);
}

// ---------------------------------------------------------------------------------------------
// scenarios

std::shared_ptr<ScenarioChartConfig> GameDirector::GetScenarioChart() const {
    const DataManager* data = DataManager::Instance();
    if (!data) return nullptr;
    const float time = (game ? game->duration : 0.0f) * scenarioChartK;
    // The first chart whose duration exceeds the scaled time wins, so the charts must be listed by
    // rising duration. With durations 60 and 120 and a factor of 1.5, 50 seconds count as 75 and
    // select the second. When no duration is greater, no scenario is picked.
    for (const auto& chart : data->GetScenarioChartConfigs())
        if (chart && chart->duration > time) return chart;
    return nullptr;
}

const std::string& GameDirector::PickScenario() const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string kNone;
    const auto chart = GetScenarioChart();
    if (!chart || chart->templates.empty() || chart->odds.empty()) return kNone;
    // the chart stays with the configuration, and so its entry
    return Utils::PickWeightedRandomRef(chart->templates, chart->odds);
}

void GameDirector::Retire(std::unique_ptr<BaseScenario> done) {
    // Ownership is released before the spare takes the pointer, so the strike has one owner
    // throughout. Other kinds of scenario are destroyed when the parameter goes out of scope.
    if (auto* strike = dynamic_cast<GameScenarioHazard*>(done.get())) {
        done.release();
        spareStrike_.reset(strike);
    }
}

std::unique_ptr<BaseScenario> GameDirector::MakeScenario(const std::string& id, bool gated) {
    DataManager* data = DataManager::Instance();
    if (!data) return nullptr;
    // The kind is found anywhere within the id, so ids may carry further text that selects the
    // variants. The checks run in order and the first match decides.
    const auto has = [&id](const char* kind) { return id.find(kind) != std::string::npos; };
    if (has("TEMPLATE_SCENARIO_BARRICADE")) {
        const auto variants = data->GetBarricadeScenarioConfig(id);
        if (auto v = variants ? DrawOne(*variants) : nullptr)
            return std::make_unique<GameScenarioBarricade>(v);
        return nullptr;
    }
    if (has("TEMPLATE_SCENARIO_MISSILE")) {
        const auto variants = data->GetScenarioHazardConfig(id);
        auto v = variants ? DrawOne(*variants) : nullptr;
        if (!v) return nullptr;
        if (spareStrike_) {
            // The spare slot stays empty while the strike runs and is filled again by Retire.
            // Reset gives the reused object its new variant before it is returned.
            std::unique_ptr<GameScenarioHazard> strike = std::move(spareStrike_);
            strike->Reset(std::move(v));
            return strike;
        }
        return std::make_unique<GameScenarioHazard>(v);
    }
    if (has("TEMPLATE_SCENARIO_BOSS")) {
        if (gated && (!AppData::IsBossSpawnRateValid() || !data->IsBossUnlocked())) return nullptr;
        return std::make_unique<GameScenarioBoss>(DataManager::GetScenarioBossConfig());
    }
    if (has("TEMPLATE_SCENARIO_DAILY")) {
        if (gated && (!AppData::IsDailyActive() || !data->IsDailyUnlocked())) return nullptr;
        if (auto v = DrawOne(data->GetDailyScenarioConfigs())) return std::make_unique<GameScenarioDaily>(v);
        return nullptr;
    }
    return nullptr;
}

bool GameDirector::IsBossScenario() const {
    // Also false when no scenario is running, since casting a null pointer gives null.
    return dynamic_cast<const GameScenarioBoss*>(scenario.get()) != nullptr;
}

void GameDirector::OnAvatarRevive(ReviveMethod, int32_t) {
    // A second revive during the recovery starts it again from the slow factor; UpdateSpeedK does
    // the climbing.
    reviveSlowGameSpeedK = REVIVE_SLOW_GAMESPEED_K;
}
