// The configuration tables of the road: backgrounds, player drones and vehicles with their
// part files, pickups, audio, consumables and flyouts, with their steps of the start-up load.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/config_cache.h"
#include "config/drone_configs.h"
#include "config/effect_configs.h"
#include "config/pickup_configs.h"
#include "config/road_set_pieces.h"
#include "config/turret_configs.h"
#include "config/vehicle_configs.h"

// A table keyed by id that keeps the order of its text.
template <class V>
using IdTable = nlohmann::ordered_map<std::string, V>;

// DataManager derives from this struct, so the tables read as DataManager's own fields.
struct RoadTables {
    // the fixed pickup texts of step 13, by pickup key
    static const std::vector<std::pair<int32_t, std::string>>& PickupTemplateTexts();
    // the consumable texts of step 28, in slot order
    static const std::vector<std::string>& ConsumableTexts();

    // start-up tables
    std::vector<std::shared_ptr<BackgroundTemplateConfig>> backgroundTemplateConfigs;             // 5
    IdTable<std::shared_ptr<DroneConfig>> playerDroneConfigs;                                      // 8
    IdTable<std::shared_ptr<VehicleConfig>> playerVehicleConfigs;                                  // 9, in text order
    std::unordered_map<std::string, std::vector<std::shared_ptr<MainWeaponLevelConfig>>> mainWeaponConfigs;  // 10
    std::unordered_map<std::string, std::vector<std::shared_ptr<VehiclePaintConfig>>> vehiclePaintConfigs;   // 11
    std::map<int32_t, std::vector<std::shared_ptr<PickupConfig>>> pickupConfigs;                   // 13, key 1 to 11
    std::unordered_map<std::string, std::vector<std::shared_ptr<VehicleArmorConfig>>> vehicleArmorConfigs;   // 14
    std::unordered_map<std::string, std::shared_ptr<AudioConfig>> audioConfigs;                    // 15
    std::unordered_map<std::string, std::vector<std::shared_ptr<VehicleSideWeaponConfig>>> sideWeaponConfigs;  // 16
    std::unordered_map<std::string, std::vector<std::shared_ptr<TurretConfig>>> turretWeaponConfigs;  // 17, mounts
    std::vector<std::shared_ptr<ConsumableConfig>> consumableConfigs;                              // 28, three
    std::vector<std::shared_ptr<ScoreFlyoutConfig>> multFlyoutConfigs;                             // 29
    std::vector<std::shared_ptr<ScoreFlyoutConfig>> scoreFlyoutConfigs;                            // 29

    // lazy caches, by resource name
    ConfigCache<BarricadeConfig> barricadeConfigs;
    ConfigCache<MissileTemplateConfig> missileTemplateConfigs;

    // load steps, called by DataManager::LoadConfigData in load order
    void LoadBackgroundTemplates();  // 5 "BACKGROUND_TEMPLATES"
    void LoadPlayerDrones();         // 8 "PLAYER_DRONE"
    void LoadPlayerVehicles();       // 9 "PLAYER_VEHICLE"
    void LoadMainWeapons();          // 10 each vehicle's mainWeaponConfigFile
    void LoadVehiclePaints();        // 11 each vehicle's paintConfigFile
    void LoadPickupTemplates();      // 13 the eleven "TEMPLATE_PICKUP_*" texts
    void LoadVehicleArmors();        // 14 each vehicle's armorConfigFile
    void LoadAudioConfigs();         // 15 "MASTER_VOLUME_TABLE_CONFIG"
    // The sound table as step 15 loads it, read ahead of that step with nothing reported (the
    // step reports what its text breaks): empty where that step keeps none.
    static std::unordered_map<std::string, std::shared_ptr<AudioConfig>> SoundTableAhead();
    void LoadSideWeapons();          // 16 each vehicle's sideWeaponConfigFile
    void LoadTurretWeapons();        // 17 each vehicle's turretConfigFile
    void LoadDroneDefaultTable();    // 18 "Drones/DRONE_DEFAULT_TABLE"
    void LoadConsumables();          // 28 "Consumables/HEAD_START", "POWERUP_DURATION", "DOUBLE_SCORE"
    void LoadFlyouts();              // 29 "TEMPLATE_FLYOUT"
    // One text of the steps that read a text per vehicle, per pickup key or per consumable, read
    // again alone as its step reads it (the checker's one-text check); false for any other text.
    bool LoadOneText(const std::string& name);

    // lazy and per-call getters; an error reaches the caller and caches nothing
    std::shared_ptr<BarricadeConfig> GetBarricadeConfig(const std::string& id);  // id is the text's name
    std::shared_ptr<MissileTemplateConfig> GetMissileTemplateConfig(const std::string& id);
    // A new mount on every call: offset {0, 0}, the turret of "Vehicles/" + id with the shot of
    // "Vehicles/TEMPLATE_BOSS_TANK_PROJECTILE_BASE".
    static std::shared_ptr<TurretConfig> GetBossTurretConfig(const std::string& id);
};
