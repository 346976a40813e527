#include "config/data_manager.h"

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>

#include "analytics/analytics_events.h"
#include "config/config_rules.h"
#include "config/config_validation.h"
#include "config/game_element.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "meta/drone_manager.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "profile/profile_loss_check.h"
#include "profile/settings_manager.h"

void DataManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    if (_instance && _instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    _instance = this;
}

void DataManager::OnEnable() {
    // A duplicate is on its way out: loading again would re-initialise the profile and announce twice.
    if (_instance != this) return;
    LoadConfigData();
}

void DataManager::OnDestroy() {
    if (_instance != this) return;
    _instance = nullptr;
    ConfigRules::ClearResolver();  // its tables go with it
}

namespace {

constexpr int32_t kProfileStep = 40;  // the first step that reads no configuration text

}  // namespace

const std::vector<DataManager::LoadStep>& DataManager::LoadSteps() {
    static const std::vector<LoadStep> steps = {
        {1, "GameElements", [](DataManager& d) { d.LoadGameElements(); }},
        {2, "TEMPLATE_GAME_DIRECTOR_SETTINGS", [](DataManager& d) { d.LoadGameDirector(); }},
        {3, "VEHICLE_SPAWN_CHART", [](DataManager& d) { d.LoadVehicleSpawnChart(); }},
        {4, "built-in spawn matrix", [](DataManager& d) { d.BuildSpawnMatrix(); }},
        {5, "BACKGROUND_TEMPLATES", [](DataManager& d) { d.LoadBackgroundTemplates(); }},
        {6, "HAZARD_SPAWN_CHART", [](DataManager& d) { d.LoadHazardSpawnChart(); }},
        {7, "MAP01_SCENARIO_CHART", [](DataManager& d) { d.LoadScenarioChart(); }},
        {8, "PLAYER_DRONE", [](DataManager& d) { d.LoadPlayerDrones(); }},
        {9, "PLAYER_VEHICLE", [](DataManager& d) { d.LoadPlayerVehicles(); }},
        {10, "mainWeaponConfigFile of each player vehicle", [](DataManager& d) { d.LoadMainWeapons(); }},
        {11, "paintConfigFile of each player vehicle", [](DataManager& d) { d.LoadVehiclePaints(); }},
        {12, "MAP01_PICKUP_CHART", [](DataManager& d) { d.LoadPickupChart(); }},
        {13, "TEMPLATE_PICKUP_* templates", [](DataManager& d) { d.LoadPickupTemplates(); }},
        {14, "armorConfigFile of each player vehicle", [](DataManager& d) { d.LoadVehicleArmors(); }},
        {15, "MASTER_VOLUME_TABLE_CONFIG", [](DataManager& d) { d.LoadAudioConfigs(); }},
        {16, "sideWeaponConfigFile of each player vehicle", [](DataManager& d) { d.LoadSideWeapons(); }},
        {17, "turretConfigFile of each player vehicle", [](DataManager& d) { d.LoadTurretWeapons(); }},
        {18, "Drones/DRONE_DEFAULT_TABLE", [](DataManager& d) { d.LoadDroneDefaultTable(); }},
        {19, "STORE_DATA", [](DataManager& d) { d.LoadStoreData(); }},
        {20, "DAILY_REWARD_DATA", [](DataManager& d) { d.LoadDailyRewardData(); }},
        {21, "PICKUP_DATA", [](DataManager& d) { d.LoadPickupData(); }},
        {22, "PLAYER_LEVEL", [](DataManager& d) { d.LoadPlayerLevel(); }},
        {23, "TEMPLATE_REVIVE_COST", [](DataManager& d) { d.LoadReviveCost(); }},
        {24, "ACHIEVEMENTS_CONFIG", [](DataManager& d) { d.LoadAchievements(); }},
        {25, "GAME_DISTANCE_SCORE", [](DataManager& d) { d.LoadGameDistanceScore(); }},
        {26, "MISSION_PACK01", [](DataManager& d) { d.LoadMissions(); }},
        {27, "STORE_CHEST_DATA", [](DataManager& d) { d.LoadStoreChests(); }},
        {28, "Consumables", [](DataManager& d) { d.LoadConsumables(); }},
        {29, "TEMPLATE_FLYOUT", [](DataManager& d) { d.LoadFlyouts(); }},
        {30, "TEMPLATE_SCENARIO_DAILY", [](DataManager& d) { d.LoadDailyScenarios(); }},
        {31, "TEMPLATE_DAILY_PICKUP", [](DataManager& d) { d.LoadDailyChallenges(); }},
        {32, "CHEST_DATA", [](DataManager& d) { d.LoadChestData(); }},
        {33, "GACHA_SPIN_REWARD_CONFIG", [](DataManager& d) { d.LoadGachaSpinRewards(); }},
        {34, "CHEST_GRANT_CONFIG", [](DataManager& d) { d.LoadChestGrant(); }},
        {35, "CHEST_REWARD_ITEM_DATA", [](DataManager& d) { d.LoadChestRewardItems(); }},
        {36, "DroneManager.Init", [](DataManager& d) { d.InitDroneManager(); }},
        {37, "LEAGUE_INFO", [](DataManager& d) { d.LoadLeagues(); }},
        {38, "GHOST_INFO", [](DataManager& d) { d.LoadGhosts(); }},
        {39, "GUEST_INFO", [](DataManager& d) { d.LoadGuests(); }},
        {40, "profile, settings and bounty save", [](DataManager& d) { d.InitProfile(); }},
        {41, "OnDataManagetInitComplete", [](DataManager& d) { d.RaiseInitComplete(); }},
    };
    return steps;
}

namespace {

// While the texts load, nothing writes them, and the references already resolved need no place kept.
class LoadingTexts {
public:
    explicit LoadingTexts(const DataManager& data) {
        ConfigRules::SetEarlyCheck([this, &data](ConfigRules::Ref ref, const std::string& id) {
            // The weapons and pickups that name sounds load before the sound table: its ids are
            // read ahead once, so that a known sound keeps no place to report.
            if (ref == ConfigRules::Ref::Sound && data.audioConfigs.empty()) {
                if (!soundsAhead_) soundsAhead_ = DataManager::SoundTableAhead();
                return soundsAhead_->count(id) != 0;
            }
            return ConfigValidation::ResolvesEarly(data, ref, id);
        });
    }
    ~LoadingTexts() { ConfigRules::SetEarlyCheck(nullptr); }
    LoadingTexts(const LoadingTexts&) = delete;
    LoadingTexts& operator=(const LoadingTexts&) = delete;

private:
    ConfigText::KnownTexts known_;
    // read on the first sound named
    mutable std::optional<std::unordered_map<std::string, std::shared_ptr<AudioConfig>>> soundsAhead_;
};

}  // namespace

void DataManager::LoadConfigData() {
    const LoadingTexts loading(*this);
    const size_t failedBefore = FailedTexts().size();
    for (const LoadStep& step : LoadSteps()) {
        ClearLastReadText();
        // The profile must know before it loads that some texts were missing or broken.
        for (size_t i = failedBefore + loadFailures_.size(); i < FailedTexts().size(); ++i)
            loadFailures_.push_back(FailedTexts()[i]);
        // Once every table is loaded, the rules across them run, before the profile is built on them.
        if (step.number == kProfileStep) ConfigValidation::CheckLoaded(*this);
        try {
            step.run(*this);
        } catch (const std::exception& e) {
            // Later steps stay unrun: the profile is not initialised and nobody hears the load finish.
            std::string where = std::string(step.text);
            if (!lastReadText().empty() && lastReadText() != where) where += ", text \"" + lastReadText() + "\"";
            engine::Debug::LogError("DataManager: load step " + std::to_string(step.number) + " (" + where +
                                    ") failed: " + e.what());
            return;
        }
        lastCompletedStep_ = step.number;
    }
}

void DataManager::LoadGameElements() {
    ConvertDocument("GameElements", [](const platform::JSONObject& doc) {
        GameElementManager::LoadGameElements(doc);
        return 0;
    });
}

void DataManager::InitDroneManager() {
    if (DroneManager* drones = DroneManager::Instance()) drones->Init();
}

void DataManager::InitProfile() {
    PlayerData::Init();
    if (PlayerData::initialised())
        JudgeProfileSaves(LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME)
                              .GetStringOrDefault(LocalStoreKey::PlayerData));
    Managers::SettingsManager::Init();
    DataSchema::BountyData::Init();
}

void DataManager::JudgeProfileSaves(const std::string& loadedFrom) {
    profileSaveRefusal_.reset();
    saveRefusalTold_ = false;
    if (loadFailures_.empty()) return;
    // The profile keeps what no table matches; what it reads against a table that is now empty
    // (a part's level, the current mission) would be written back changed.
    const std::optional<std::string> lost = ProfileLossCheck::LossOnSave(loadedFrom);
    if (!lost) return;
    std::string texts;
    for (const std::string& name : loadFailures_) texts += (texts.empty() ? "\"" : ", \"") + name + "\"";
    profileSaveRefusal_ =
        "with the configuration text(s) " + texts + " missing or broken, saving would lose " + *lost;
}

void DataManager::RaiseInitComplete() {
    if (auto& done = ZVActionManager::GameInit::OnDataManagetInitComplete) done.Invoke();
}
