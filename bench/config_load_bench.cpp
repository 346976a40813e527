// Configuration load: every configuration text read and converted as the game reads it (the
// start-up load, then every template the run reads on first use), beside a bare simdjson parse of
// the same texts in the same iteration. The whole load must stay within 5 x that parse. Copy floors
// in the same iteration show what any reader costs at the least: every value copied into records,
// nothing looked up, no rule checked.
//
// ZV_ALLOC_TRACE=1 in the environment prints the call stacks of one load's allocations to stderr
// (addr2line -f -C -e <module> <offset> names them).
//
// Times are this thread's CPU time (reading a file counts too): the machines that run this are
// shared, and another process's turn on the core is no cost of the load.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "alloc_counter.h"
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

// This thread's CPU time, in seconds.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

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

struct GameTexts {
    std::vector<std::string> names;  // every read, in order (a text read twice is named twice)
    std::vector<std::string> texts;  // the descrambled text of each read
    ConfigText::MemoryTexts byName;
};

// The descrambled texts the game reads, in the order it reads them.
const GameTexts& TextsTheGameReads() {
    static const GameTexts texts = [] {
        Setup();
        GameTexts out;
        ConfigText::readObserver = [&out](const std::string& name) { out.names.push_back(name); };
        {
            engine::Engine eng;
            LoadAsTheGame();
        }
        ConfigText::readObserver = nullptr;
        ResetStatics();
        for (const auto& name : out.names)
            if (auto text = ConfigText::ReadTextFromResource(name)) {
                // kept with the room past its end that the parser reads, as the game's buffer has
                std::string& kept = out.byName[name];
                kept.reserve(text->size() + platform::kJsonReadPadding);
                kept.assign(*text);
                out.texts.push_back(std::move(*text));
            }
        return out;
    }();
    return texts;
}

double BareNlohmann(const std::vector<std::string>& texts) {
    const double start = Now();
    for (const auto& text : texts) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    return Now() - start;
}

double BareSimdjson(const std::vector<simdjson::padded_string>& texts, simdjson::dom::parser& parser) {
    const double start = Now();
    for (const auto& text : texts) {
        simdjson::dom::element doc;
        if (parser.parse(text).get(doc) != simdjson::SUCCESS) std::abort();
        benchmark::DoNotOptimize(doc);
    }
    return Now() - start;
}

// ---- copy floors: what keeping the texts' values costs, with no key looked up and no rule checked

// A record of fixed fields, as the game's records are: numbers in place; texts and number lists in
// blocks of their own as the records keep them (Views false), or texts as views of the document
// and list entries in place (Views true: a record that makes no block per value; its views are
// never read here, where a reader of that kind would keep every document). Nested objects are
// records of their own, one block each, in both.
template <bool Views>
struct FloorRecord {
    float numbers[24]{};
    std::conditional_t<Views, std::string_view, std::string> texts[6];
    std::vector<float> lists[6];
    std::vector<std::string> textLists[2];
    std::vector<std::unique_ptr<FloorRecord>> records;
};

template <bool Views>
void CopyObject(simdjson::dom::object object, FloorRecord<Views>& out);

float NumberOf(simdjson::dom::element v) {
    double d = 0;
    return v.get_double().get(d) == simdjson::SUCCESS ? static_cast<float>(d) : 0.0f;
}
std::string_view TextOf(simdjson::dom::element v) {
    std::string_view t;
    return v.get_string().get(t) == simdjson::SUCCESS ? t : std::string_view();
}

// One member's value into the field at slot (fields are taken in turn, as a record's would be).
template <bool Views>
void CopyValue(simdjson::dom::element v, FloorRecord<Views>& out, size_t& slot) {
    using simdjson::dom::element_type;
    switch (v.type()) {
        case element_type::OBJECT:
            out.records.push_back(std::make_unique<FloorRecord<Views>>());
            CopyObject(simdjson::dom::object(v), *out.records.back());
            break;
        case element_type::ARRAY: {
            const simdjson::dom::array a(v);
            simdjson::dom::element first;
            if (a.at(0).get(first) != simdjson::SUCCESS) break;
            if (first.is_string() && !Views) {
                auto& list = out.textLists[slot++ % 2];
                list.reserve(a.size());
                for (const auto e : a) list.emplace_back(TextOf(e));
            } else if (first.is_object() || first.is_array() || first.is_string()) {
                for (const auto e : a) CopyValue(e, out, slot);  // records, rows, texts in place
            } else if (Views) {
                for (const auto e : a) out.numbers[slot++ % 24] = NumberOf(e);
            } else {
                auto& list = out.lists[slot++ % 6];
                list.reserve(a.size());
                for (const auto e : a) list.push_back(NumberOf(e));
            }
            break;
        }
        case element_type::STRING: out.texts[slot++ % 6] = TextOf(v); break;
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE: out.numbers[slot++ % 24] = NumberOf(v); break;
        case element_type::BOOL: {
            bool b = false;
            out.numbers[slot++ % 24] = v.get_bool().get(b) == simdjson::SUCCESS && b ? 1.0f : 0.0f;
            break;
        }
        case element_type::NULL_VALUE: break;
    }
}

template <bool Views>
void CopyObject(simdjson::dom::object object, FloorRecord<Views>& out) {
    size_t slot = 0;
    for (const auto member : object) CopyValue(member.value, out, slot);
}

// The texts parsed and every value copied into records (kept to the end, and freed untimed, as the
// load's records are); the parse is in it, as in the load.
template <bool Views>
double CopyFloor(const std::vector<simdjson::padded_string>& texts, simdjson::dom::parser& parser,
                 uint64_t* allocations) {
    std::vector<FloorRecord<Views>> roots;
    roots.reserve(texts.size());
    const uint64_t before = zvbench::AllocationCount();
    const double start = Now();
    for (const auto& text : texts) {
        simdjson::dom::element doc;
        if (parser.parse(text).get(doc) != simdjson::SUCCESS) std::abort();
        roots.emplace_back();
        simdjson::dom::object object;
        if (doc.get(object) == simdjson::SUCCESS) CopyObject(object, roots.back());
    }
    const double took = Now() - start;
    *allocations += zvbench::AllocationCount() - before;
    benchmark::DoNotOptimize(roots.data());
    return took;
}

double TimedLoad(uint64_t* allocations) {
    double took = 0;
    {
        engine::Engine eng;
        const uint64_t before = zvbench::AllocationCount();
        const double start = Now();
        LoadAsTheGame();
        took = Now() - start;
        *allocations += zvbench::AllocationCount() - before;
    }
    ResetStatics();
    return took;
}

// The load timed per iteration, with the bare simdjson parse and the copy floors of the same texts
// in the same iteration; the counters give the ratios, and the heap allocations of one load.
// fromMemory: the texts come from memory (the files' reading and descrambling left out), as the
// fuzz target reads them.
void ConfigLoad(benchmark::State& state, bool fromMemory) {
    const GameTexts& texts = TextsTheGameReads();
    std::vector<simdjson::padded_string> padded;
    size_t bytes = 0;
    for (const auto& t : texts.texts) {
        padded.emplace_back(t);
        bytes += t.size();
    }
    simdjson::dom::parser parser;
    if (fromMemory) ConfigText::UseMemoryTexts(&texts.byName);
    if (std::getenv("ZV_ALLOC_TRACE")) {
        // a load before the traced one, so the caches that live between loads are warm
        uint64_t ignored = 0;
        (void)TimedLoad(&ignored);
        zvbench::RecordAllocationStacks(true);
        (void)TimedLoad(&ignored);
        zvbench::RecordAllocationStacks(false);
        zvbench::PrintAllocationStacks();
    }
    double game = 0, simdTime = 0, copyTime = 0, viewTime = 0;
    uint64_t allocations = 0, copyAllocations = 0, viewAllocations = 0;
    for (auto _ : state) {
        const double took = TimedLoad(&allocations);
        game += took;
        simdTime += BareSimdjson(padded, parser);
        copyTime += CopyFloor<false>(padded, parser, &copyAllocations);
        viewTime += CopyFloor<true>(padded, parser, &viewAllocations);
        state.SetIterationTime(took);
    }
    ConfigText::UseMemoryTexts(nullptr);
    state.counters["texts"] = static_cast<double>(texts.texts.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["bare_simdjson_ms"] = 1000.0 * simdTime / static_cast<double>(state.iterations());
    state.counters["ratio_to_simdjson"] = game / simdTime;
    // the least any reader costs: every value copied, none looked up, no rule
    state.counters["copy_floor_ratio"] = copyTime / simdTime;  // into the records' kind of fields
    state.counters["view_floor_ratio"] = viewTime / simdTime;  // with no block per value
    const double n = static_cast<double>(state.iterations());
    state.counters["copy_floor_allocs"] = static_cast<double>(copyAllocations) / n;
    state.counters["view_floor_allocs"] = static_cast<double>(viewAllocations) / n;
    state.counters["allocs_per_load"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel("limit: ratio_to_simdjson <= 5");
}

// The whole load, the configuration files read from disk.
void BM_ConfigLoadAsTheGame(benchmark::State& state) { ConfigLoad(state, false); }
BENCHMARK(BM_ConfigLoadAsTheGame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same load from the texts in memory: what converting them costs beside parsing them.
void BM_ConfigLoadFromMemory(benchmark::State& state) { ConfigLoad(state, true); }
BENCHMARK(BM_ConfigLoadFromMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floors on their own.
void BM_ConfigBareParseNlohmann(benchmark::State& state) {
    const auto& texts = TextsTheGameReads().texts;
    double total = 0;
    for (auto _ : state) {
        const double t = BareNlohmann(texts);
        total += t;
        state.SetIterationTime(t);
    }
}
BENCHMARK(BM_ConfigBareParseNlohmann)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConfigBareParseSimdjson(benchmark::State& state) {
    const auto& texts = TextsTheGameReads().texts;
    std::vector<simdjson::padded_string> padded(texts.begin(), texts.end());
    simdjson::dom::parser parser;
    for (auto _ : state) state.SetIterationTime(BareSimdjson(padded, parser));
}
BENCHMARK(BM_ConfigBareParseSimdjson)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
