/*
 * Gives the fuzz targets one quiet engine environment per process, and several ways to put a
 * configuration and a store behind it. Function-local statics hold what is made once, so a target
 * can ask for it again on each input at little cost. Configuration texts and the store can be
 * switched to memory, after which inputs need no files for them. LoadAsTheGame is the exception:
 * it rebuilds everything on each call and does not call Setup, so its caller has to.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>

#include "config/data_manager.h"
#include "config/game_element.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/rot_secured_local_storage.h"
#include "meta/drone_manager.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"

namespace fs = std::filesystem;

namespace zvfuzz {
namespace {

// mkdtemp writes the folder's real name over the six X's in place, which is why they end the path
// and the string is passed as writable data. A failure ends the process.
std::string MakeTemp(const char* stem) {
    std::string path = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!::mkdtemp(path.data())) std::abort();
    return path;
}

}  // namespace

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Debug::SetEchoToStderr(false);
    engine::Application::SetTemporaryCachePath(MakeTemp("zv-fuzz-cache"));
    // The environment variable wins over the folder compiled in, so the same binary can run on
    // other resources.
    const char* root = std::getenv("ZV_FUZZ_RESOURCES");
    engine::Resources::SetRoot(root ? root : ZV_FUZZ_RESOURCES_DIR);
}

const std::string& ScratchResources() {
    static const std::string dir = [] {
        // Setup has to run before the copy, because it sets the root that is copied from.
        Setup();
        const std::string out = MakeTemp("zv-fuzz-resources");
        fs::copy(engine::Resources::root(), out, fs::copy_options::recursive);
        return out;
    }();
    return dir;
}

ConfigText::MemoryTexts& UseMemoryTexts() {
    static ConfigText::MemoryTexts texts;
    static bool loaded = false;
    if (loaded) return texts;
    loaded = true;
    Setup();
    const fs::path configs = fs::path(engine::Resources::root()) / "Configs";
    for (const auto& e : fs::recursive_directory_iterator(configs)) {
        if (!e.is_regular_file() || e.path().extension() != ".bytes") continue;
        std::string name = fs::relative(e.path(), configs).generic_string();
        // The name keeps its subfolder and loses the six characters of the extension: "A/B.bytes"
        // becomes "A/B".
        name.erase(name.size() - 6);  // ".bytes"
        if (auto text = ConfigText::ReadTextFromResource(name)) texts.emplace(name, std::move(*text));
    }
    // Switched over only after the loop, whose reads still have to come from the files. The map is
    // static, so the pointer stays good for the whole process.
    ConfigText::UseMemoryTexts(&texts);
    return texts;
}

namespace {

// The game's store with its file left out: read as empty, written nowhere.
class MemoryStorage : public ROTSecuredLocalStorage {
  public:
    using ROTSecuredLocalStorage::ROTSecuredLocalStorage;
    // An empty object rather than null, so the store starts as one without keys.
    void ReadDataFromFile() override { DATA = platform::JsonDict::object(); }
    void WriteDataToFile() override {}
    static void Install(const std::string& product) {
        _GameInstance = std::make_unique<MemoryStorage>(product);
    }
};

}  // namespace

void UseMemoryStore() {
    Setup();
    MemoryStorage::Install("Zelvana");
}

void LoadConfigurationOnce() {
    static std::unique_ptr<engine::Engine> eng;
    if (eng) return;
    Setup();
    eng = std::make_unique<engine::Engine>();
    engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
    engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    // A load that stops at another step ends the process, so no input runs against half a
    // configuration.
    if (!DataManager::Instance() || DataManager::Instance()->lastCompletedStep() != 41) std::abort();
}

void LoadAsTheGame() {
    DataManager::ResetForTests();
    GameElementManager::ResetForTests();
    PlayerData::ResetForTests();
    Managers::SettingsManager::ResetForTests();
    DataSchema::BountyData::ResetForTests();
    ZVActionManager::ResetForTests();
    LocalStorage::ResetForTests();
    // The engine is local: its objects last only for this call, and the resets above let the next
    // load start afresh.
    engine::Engine eng;
    engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
    DataManager* dm = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    // the run's first-use reads; a broken template throws, as it would in the run
    const auto attempt = [](auto read) {
        // Each read is caught by itself, so one broken template does not keep the later ones from
        // being read.
        try {
            read();
        } catch (const std::exception&) {
        }
    };
    // A set, since bands can share ids: each enemy is read once. These two are added to the ids
    // the bands list.
    std::set<std::string> enemies = {"TEMPLATE_BOSS_TANK_BASE", "TEMPLATE_DAILY_CHOPPER"};
    for (const auto& [band, ids] : dm->vehicleTemplateKeys) enemies.insert(ids.begin(), ids.end());
    for (const auto& id : enemies) attempt([&] { dm->GetEnemyVehicleConfig(id); });
    for (const auto& row : dm->hazardSpawnChartConfigs)
        for (const auto& id : row->templates)
            attempt([&] {
                if (id.find("MISSILE") != std::string::npos)
                    dm->GetMissileTemplateConfig(id);
                else
                    dm->GetBarricadeConfig(id);
            });
    for (const auto& row : dm->scenarioChartConfigs)
        for (const auto& id : row->templates)
            attempt([&] {
                // The order decides for an id with both words: it is read as a barricade. An id
                // with neither is not read.
                if (id.find("BARRICADE") != std::string::npos)
                    dm->GetBarricadeScenarioConfig(id);
                else if (id.find("MISSILE") != std::string::npos)
                    dm->GetScenarioHazardConfig(id);
            });
    attempt([] { DataManager::GetScenarioBossConfig(); });
    attempt([] { DataManager::GetBossTurretConfig("TEMPLATE_BOSS_TANK_TURRET_BASE"); });
    if (DroneManager* drones = DroneManager::Instance())
        for (const auto& entry : dm->playerDroneConfigs)
            attempt([&] {
                // These share one attempt: if the first throws, the other two are skipped for that
                // drone.
                drones->GetDroneBaseData(entry.first, *entry.second);
                drones->GetDroneAbilityData(entry.first, *entry.second);
                drones->GetDroneBodyTextureData(entry.first, *entry.second);
            });
}

std::string Text(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes inside the input.
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace zvfuzz
