// Configuration load: every configuration text read and converted as the game reads it (the
// start-up load, then every template the run reads on first use), beside a bare parse of the same
// texts in the same run. The load's time over the bare nlohmann parse must stay at most 1.3.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/data_manager.h"
#include "config/game_element.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "meta/drone_manager.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

void ResetStatics() {
    DataManager::ResetForTests();
    GameElementManager::ResetForTests();
    PlayerData::ResetForTests();
    Managers::SettingsManager::ResetForTests();
    DataSchema::BountyData::ResetForTests();
    ZVActionManager::ResetForTests();
    LocalStorage::ResetForTests();
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Debug::SetEchoToStderr(false);
    engine::Resources::SetRoot(ZV_BENCH_RESOURCES_DIR);
    static std::string cache = (std::filesystem::temp_directory_path() / "zv-bench-XXXXXX").string();
    if (!::mkdtemp(cache.data())) return;
    engine::Application::SetTemporaryCachePath(cache);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(cache, ec);
    });
}

// The whole load as the boot does it, then the templates a run reads on first use.
void LoadAsTheGame() {
    engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
    DataManager* dm = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    std::set<std::string> enemies = {"TEMPLATE_BOSS_TANK_BASE", "TEMPLATE_DAILY_CHOPPER"};
    for (const auto& [band, ids] : dm->vehicleTemplateKeys) enemies.insert(ids.begin(), ids.end());
    for (const auto& id : enemies) benchmark::DoNotOptimize(dm->GetEnemyVehicleConfig(id));
    for (const auto& row : dm->hazardSpawnChartConfigs)
        for (const auto& id : row->templates) {
            if (id.find("MISSILE") != std::string::npos)
                benchmark::DoNotOptimize(dm->GetMissileTemplateConfig(id));
            else
                benchmark::DoNotOptimize(dm->GetBarricadeConfig(id));
        }
    for (const auto& row : dm->scenarioChartConfigs)
        for (const auto& id : row->templates) {
            if (id.find("BARRICADE") != std::string::npos)
                benchmark::DoNotOptimize(dm->GetBarricadeScenarioConfig(id));
            else if (id.find("MISSILE") != std::string::npos)
                benchmark::DoNotOptimize(dm->GetScenarioHazardConfig(id));
        }
    benchmark::DoNotOptimize(DataManager::GetScenarioBossConfig());
    benchmark::DoNotOptimize(DataManager::GetBossTurretConfig("TEMPLATE_BOSS_TANK_TURRET_BASE"));
    if (DroneManager* drones = DroneManager::Instance())
        for (const auto& [id, config] : dm->playerDroneConfigs) {
            benchmark::DoNotOptimize(drones->GetDroneBaseData(id, *config));
            benchmark::DoNotOptimize(drones->GetDroneAbilityData(id, *config));
            benchmark::DoNotOptimize(drones->GetDroneBodyTextureData(id, *config));
        }
}

// The descrambled texts the game reads, in the order it reads them.
const std::vector<std::string>& TextsTheGameReads() {
    static const std::vector<std::string> texts = [] {
        Setup();
        std::vector<std::string> names;
        ConfigText::readObserver = [&names](const std::string& name) { names.push_back(name); };
        {
            engine::Engine eng;
            LoadAsTheGame();
        }
        ConfigText::readObserver = nullptr;
        ResetStatics();
        std::vector<std::string> out;
        for (const auto& name : names)
            if (auto text = ConfigText::ReadTextFromResource(name)) out.push_back(std::move(*text));
        return out;
    }();
    return texts;
}

double BareNlohmann(const std::vector<std::string>& texts) {
    const auto start = Clock::now();
    for (const auto& text : texts) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double BareSimdjson(const std::vector<simdjson::padded_string>& texts, simdjson::dom::parser& parser) {
    const auto start = Clock::now();
    for (const auto& text : texts) {
        simdjson::dom::element doc;
        if (parser.parse(text).get(doc) != simdjson::SUCCESS) std::abort();
        benchmark::DoNotOptimize(doc);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The game's load timed per iteration, with both bare parses of the same texts in the same
// iteration; the counters give the ratios.
void BM_ConfigLoadAsTheGame(benchmark::State& state) {
    const auto& texts = TextsTheGameReads();
    std::vector<simdjson::padded_string> padded;
    size_t bytes = 0;
    for (const auto& t : texts) {
        padded.emplace_back(t);
        bytes += t.size();
    }
    simdjson::dom::parser parser;
    double game = 0, nlohmannTime = 0, simdTime = 0;
    for (auto _ : state) {
        double took = 0;
        {
            engine::Engine eng;
            const auto start = Clock::now();
            LoadAsTheGame();
            took = std::chrono::duration<double>(Clock::now() - start).count();
        }
        ResetStatics();
        game += took;
        nlohmannTime += BareNlohmann(texts);
        simdTime += BareSimdjson(padded, parser);
        state.SetIterationTime(took);
    }
    state.counters["texts"] = static_cast<double>(texts.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["bare_nlohmann_ms"] = 1000.0 * nlohmannTime / static_cast<double>(state.iterations());
    state.counters["bare_simdjson_ms"] = 1000.0 * simdTime / static_cast<double>(state.iterations());
    state.counters["ratio_to_nlohmann"] = game / nlohmannTime;
    state.counters["ratio_to_simdjson"] = game / simdTime;
    state.SetLabel("limit: ratio_to_nlohmann <= 1.3");
}
BENCHMARK(BM_ConfigLoadAsTheGame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floors on their own.
void BM_ConfigBareParseNlohmann(benchmark::State& state) {
    const auto& texts = TextsTheGameReads();
    double total = 0;
    for (auto _ : state) {
        const double t = BareNlohmann(texts);
        total += t;
        state.SetIterationTime(t);
    }
}
BENCHMARK(BM_ConfigBareParseNlohmann)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConfigBareParseSimdjson(benchmark::State& state) {
    const auto& texts = TextsTheGameReads();
    std::vector<simdjson::padded_string> padded(texts.begin(), texts.end());
    simdjson::dom::parser parser;
    for (auto _ : state) state.SetIterationTime(BareSimdjson(padded, parser));
}
BENCHMARK(BM_ConfigBareParseSimdjson)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
