// The configuration manager: reads the configuration texts in one fixed order when it is enabled,
// builds the spawn matrix, initialises the drone manager and the profile, then announces it is done.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config_cache.h"
#include "config/config_text.h"
#include "config/economy_tables.h"
#include "config/pacing_tables.h"
#include "config/road_tables.h"
#include "config/spawn_tables.h"
#include "engine/behaviour.h"

class DataManager : public engine::Behaviour,
                    public ConfigText,
                    public SpawnTables,
                    public RoadTables,
                    public PacingTables,
                    public EconomyTables {
public:
    static DataManager* Instance() { return _instance; }
    static constexpr int32_t LEVEL_BAND = 5;  // player levels per band

    // lifecycle
    void Awake() override;
    void OnEnable() override;  // runs LoadConfigData
    void OnDestroy() override;

    // start-up load
    struct LoadStep {
        int32_t number;
        std::string_view text;  // the configuration text, or what the step does when it reads none
        void (*run)(DataManager&);  // a plain function: the steps live in several base structs
    };
    static const std::vector<LoadStep>& LoadSteps();  // steps 1 to 41 in load order
    // Runs the steps in order; the first error is logged with its step and text and ends the load.
    void LoadConfigData();
    int32_t lastCompletedStep() const { return lastCompletedStep_; }  // 41 after a full load
    // Texts of the start-up load that were missing or broken: their tables are empty and the load
    // went on. The profile is saved over them as long as that loses nothing it was loaded from.
    const std::vector<std::string>& loadFailures() const { return loadFailures_; }
    bool configLoadFailed() const { return !loadFailures_.empty(); }
    // Why the profile is not saved this run: set when, with texts missing, writing the profile
    // loaded at start would lose a value of its stored text (a part's level read against a part
    // table that is missing, say). None while saving is safe.
    const std::optional<std::string>& profileSaveRefusal() const { return profileSaveRefusal_; }
    // Decides it for the profile just loaded from `loadedFrom` (the stored text at start, a
    // downloaded profile later); nothing to decide while every text loaded.
    void JudgeProfileSaves(const std::string& loadedFrom);
    bool FirstSaveRefusal() { return !std::exchange(saveRefusalTold_, true); }  // true once

    // ---- queries (answered from the loaded tables; the profile-dependent ones read PlayerData) ----
    // player vehicles and their parts; level numbers are 1-based, an upgrade cost at level L is the
    // price of entry L (the next level), none at the highest level
    std::shared_ptr<VehicleConfig> GetPlayerVehicleById(const std::string& id) const;  // out_of_range
    std::shared_ptr<VehicleConfig> GetPlayerVehicleById_old(int32_t id) const;
    int32_t GetHighestPlayerVehicle() const;
    static int32_t VehcIdToInt(const std::string& id);
    std::shared_ptr<MainWeaponLevelConfig> GetMainWeaponLevelConfig(const std::string& vehcIndex, int32_t level) const;
    std::shared_ptr<VehicleSideWeaponConfig> GetVehicleSideWeaponConfig(const std::string& vehcIndex,
                                                                        int32_t level) const;
    std::shared_ptr<VehicleArmorConfig> GetVehicleArmorConfig(const std::string& vehcIndex, int32_t level) const;
    std::shared_ptr<TurretConfig> GetVehicleTurretConfig(const std::string& vehcIndex, int32_t level) const;
    std::shared_ptr<VehiclePaintConfig> GetVehiclePaintJob(const std::string& vehcIndex, int32_t level) const;
    int32_t GetMaxMainWeaponLevelForVehicle(const std::string& vehcId) const;
    int32_t GetMaxSideWeaponLevelForVehicle(const std::string& vehcId) const;
    int32_t GetMaxArmorLevelForVehicle(const std::string& vehcId) const;
    int32_t GetMaxTurretLevelForVehicle(const std::string& vehId) const;
    std::optional<DataStructures::Cost> MainWeaponUpgradeCost(const std::string& vehcId, int32_t level) const;
    std::optional<DataStructures::Cost> SideWeaponUpgradeCost(const std::string& vehcId, int32_t level) const;
    std::optional<DataStructures::Cost> ArmorUpgradeCost(const std::string& vehcId, int32_t level) const;
    std::optional<DataStructures::Cost> TurretUpgradeCost(const std::string& vehcId, int32_t level) const;

    // drones
    std::shared_ptr<DroneConfig> GetPlayerDroneById(const std::string& id) const;  // out_of_range
    std::shared_ptr<DroneConfig> GetPlayerDroneById(int32_t id) const;             // "D" + the number
    int32_t GetPlayerDroneCount() const;
    int32_t GetPlayerVehicleCount() const;

    // pickups; a pickup key runs from 1 to 11
    std::shared_ptr<PickupConfig> GetPickupConfig(int32_t index, int32_t level) const;
    int32_t GetPickupLevel(int32_t index) const;
    int32_t GetMaxPickupLevel(int32_t index) const;
    std::optional<DataStructures::Cost> GetPickupUpgradeCost(int32_t i, int32_t level) const;
    std::shared_ptr<PickupData> GetPickupDataById(const std::string& id) const;  // null when absent

    // pickup keys with rules of their own
    static constexpr int32_t kScoreMultiplierPickup = 4;   // several multiplier steps per level
    static constexpr int32_t kScoreMultiplierLevels = 15;  // its level count, whatever its array holds
    static constexpr int32_t kOneCoinPickup = 6;
    static constexpr int32_t kTenCoinPickup = 7;  // levels with the one-coin pickup
    static constexpr size_t kMaxScoreSteps = 4;   // multiplier steps looked at per level

    // One template per key 1..11 (entry k - 1 is key k) at the player's level, clamped to the key's array.
    std::vector<std::shared_ptr<PickupConfig>> GetPickupTemplates() const;
    // The score-multiplier step to drop: of the (first four) steps at the player's level, the first
    // above currentK, else the last. A table without a step at that level is logged and the highest
    // level below it that has steps stands in (its first entry when none does); out_of_range when empty.
    std::shared_ptr<PickupConfig> GetScorePowerup(float currentK) const;

    // plain accessors over the loaded tables
    static int32_t GetLevelBand() { return LEVEL_BAND; }
    const std::vector<std::shared_ptr<AchievementConfig>>& GetAchievementConfigs() const { return achievementConfigs; }
    const std::vector<std::shared_ptr<DailyChallengeConfig>>& GetDailyChallengeConfigs() const {
        return dailyChallengeConfigs;
    }
    const PickupDictionary& GetAllPickupData() const { return Pickups; }
    const std::vector<std::shared_ptr<ScenarioChartConfig>>& GetScenarioChartConfigs() const {
        return scenarioChartConfigs;
    }
    std::shared_ptr<ScenarioChartConfig> GetScenarioChart(int32_t i) const;  // out_of_range
    const std::vector<std::shared_ptr<ScenarioDailyConfig>>& GetDailyScenarioConfigs() const {
        return dailyScenarioConfig;
    }
    const std::unordered_map<std::string, std::shared_ptr<AudioConfig>>& GetAudioData() const { return audioConfigs; }
    const std::vector<std::shared_ptr<ConsumableConfig>>& GetConsumableConfigs() const { return consumableConfigs; }
    const std::vector<std::shared_ptr<BackgroundTemplateConfig>>& GetAllBackgroundConfigs() const {
        return backgroundTemplateConfigs;
    }
    static int32_t GetSpawnMatrixWDimension(const std::string& /*vehicle*/) { return 1; }

    // run pacing; the band of a player level is level / LEVEL_BAND, at least 0; the current vehicle
    // must have a spawn list (out_of_range otherwise), and an empty table is out_of_range
    const std::vector<std::string>& GetSpawnList(int32_t level, int32_t dps) const;  // dps is not used
    int32_t GetSpawnMatrixHDimension(const std::string& vehicle) const;
    std::shared_ptr<GameDirectorConfig> GetGameDirectorConfig(int32_t level) const;  // bands past 5 use row 5
    std::shared_ptr<GameDistanceScoreConfig> GetGameDistanceScoreConfig() const;
    // Time charts: the first row whose duration is above the elapsed time; null, with a line on the
    // game's error log, past the last row (callers then do nothing that step).
    std::shared_ptr<VehicleSpawnChartConfig> GetVehicleSpawnChartConfig(float duration) const;
    std::shared_ptr<HazardSpawnChartConfig> GetHazardSpawnChartConfig(float duration) const;
    std::shared_ptr<PickupChartConfig> GetPickUpChartConfig(float duration) const;
    // The background after the saved one, wrapping; queues the new index as BackgroundIndex.
    std::shared_ptr<BackgroundTemplateConfig> GetBackgroundTemplate() const;
    // The one GetBackgroundTemplate would answer now, saving nothing; none without templates.
    std::shared_ptr<BackgroundTemplateConfig> NextBackgroundTemplate() const;

    // unlock gates: the player's level is at least the feature's level of playerLevelConfig
    bool IsMissionsUnlocked() const;
    bool IsAchievementUnlocked() const;
    bool IsDronesUnlocked() const;
    bool IsDailyUnlocked() const;
    bool IsBossUnlocked() const;
    bool IsReviveUnlocked() const;
    bool IsConsumablesUnlocked() const;

    // missions, achievements and the daily challenge (day counts from 0; later days use the last entry)
    std::shared_ptr<MissionConfig> GetFirstMission() const;  // out_of_range on an empty pack
    std::shared_ptr<MissionConfig> GetMissionConfigById(const std::string& id) const;  // null (logged)
    // An id not in the pack counts as the first mission.
    std::shared_ptr<MissionConfig> GetNextMission(const std::string& currentMissionId) const;      // null after the last
    std::shared_ptr<MissionConfig> GetPreviousMission(const std::string& currentMissionId) const;  // null before the first
    std::shared_ptr<AchievementConfig> GetAchievementConfigById(const std::string& id) const;      // null when absent
    std::shared_ptr<DailyChallengeConfig> GetDailyChallengeConfig(int32_t day) const;
    int32_t GetDailyChallengeGoal(int32_t day) const;
    DataStructures::Cost GetDailyChallengeReward(int32_t day) const;

    // store, chests, revive, rivals and fly-outs
    std::shared_ptr<Models::IAPProductPrototype> GetIAPProductById(const std::string& id) const;  // null when absent
    std::shared_ptr<Models::IAPProductPrototype> GetIAPProductByPlatformSpecificProductId(const std::string& id) const;
    std::vector<std::shared_ptr<Models::IAPProductPrototype>> GetIAPProductsByStore(const std::string& store) const;
    std::vector<std::shared_ptr<Models::IAPProductPrototype>> GetIAPProductsByCostType(ResourceType costType) const;
    std::shared_ptr<DataSchema::ChestData> GetChestById(const std::string& id) const;  // null (logged)
    // attempt counts paid revives from 1, adRevive the ad revives of this run; the first one or two
    // prices are fixed, then ReviveCosts by attempt, its last entry for every later attempt
    DataStructures::Cost GetReviveCost(int32_t attempt, int32_t adRevive) const;
    std::shared_ptr<DataStructures::GhostsData> GetGhostDataById(const std::string& id) const;       // null
    std::shared_ptr<DataStructures::GuestInfoConfig> GetGuestConfigById(const std::string& id) const;  // null
    // 1-based; past the end the last style
    std::shared_ptr<ScoreFlyoutConfig> GetMultiplierFlyoutConfig(int32_t index) const;
    std::shared_ptr<ScoreFlyoutConfig> GetScoreFlyoutConfig(int32_t index) const;

    static void ResetForTests() { _instance = nullptr; }

private:
    // load steps of this class
    void LoadGameElements();    // 1 "GameElements"
    void InitDroneManager();    // 36
    void InitProfile();         // 40
    void RaiseInitComplete();   // 41

    static inline DataManager* _instance = nullptr;
    int32_t lastCompletedStep_ = 0;
    std::vector<std::string> loadFailures_;
    std::optional<std::string> profileSaveRefusal_;
    bool saveRefusalTold_ = false;
};
