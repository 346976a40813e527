/*
 * Joins a vehicle's shared configuration with the saved state of its four parts. Getters answer
 * from the configuration and fall back to an empty or zero value without it, while level and
 * ownership questions also consult the level table and the player's profile. Loading takes two
 * steps: FromJSON fills the parts, then LoadConfigs matches them to the configuration.
 */
#include "profile/vehicle_data.h"

#include <utility>

#include "config/data_manager.h"
#include "engine/log.h"
#include "framework/utils.h"
#include "profile/player_data.h"

namespace DataSchema {

namespace {

// Null when the manager or its table is absent; callers then treat the vehicle as locked, with
// unlock level 0.
const PlayerLevelConfig* LevelTable() {
    const DataManager* manager = DataManager::Instance();
    if (!manager || !manager->playerLevelConfig) {
        engine::Debug::LogError("VehicleData: no player level table");
        return nullptr;
    }
    return manager->playerLevelConfig.get();
}

}  // namespace

VehicleData::VehicleData(std::shared_ptr<VehicleConfig> config) : Config(std::move(config)) {}

std::optional<std::string> VehicleData::Id() const {
    if (!Config) return std::nullopt;
    Utils::Log("Config null = false. id = " + Config->id);
    return Config->id;
}

std::optional<std::string> VehicleData::Name() const {
    if (!Config) return std::nullopt;
    return Config->name;
}

std::optional<std::string> VehicleData::Description() const {
    if (!Config) return std::nullopt;
    return Config->description;
}

std::optional<std::string> VehicleData::SpriteName() const {
    if (!Config) return std::nullopt;
    return Config->spriteName;
}

int32_t VehicleData::HP() const { return Config ? Config->hitPoints : 0; }

DataStructures::Cost VehicleData::Cost() const { return Config ? Config->cost : DataStructures::Cost(); }

int32_t VehicleData::UnlockLevel() const {
    const PlayerLevelConfig* levels = Config ? LevelTable() : nullptr;
    return levels ? levels->GetCarUnlockLevel(Config->id) : 0;
}

// Needs the configuration and the table; lacking either, the vehicle counts as locked.
bool VehicleData::IsUnlocked() const {
    const PlayerLevelConfig* levels = Config ? LevelTable() : nullptr;
    return levels && levels->IsCarUnlocked(Config->id, PlayerData::CurrentPlayerLevel());
}

bool VehicleData::IsOwned() const { return Config && PlayerData::IsVehicleOwned(Config->id); }

std::shared_ptr<VehiclePaintConfig> VehicleData::PaintConfig() const {
    const DataManager* manager = DataManager::Instance();
    if (!Config || !manager) return nullptr;
    return manager->GetVehiclePaintJob(Config->id, 1);
}

// Each part checks its saved level against the levels this vehicle offers, so running this before
// FromJSON would leave the loaded levels unchecked.
void VehicleData::LoadConfigs() {
    if (!Config) {
        engine::Debug::LogError("VehicleData: parts cannot load without the vehicle's configuration");
        return;
    }
    MainWeapon.LoadConfig(Config->id);
    SideWeapon.LoadConfig(Config->id);
    Turret.LoadConfig(Config->id);
    Armor.LoadConfig(Config->id);
}

// The id is written but FromJSON does not read it back, so whoever loads a vehicle must first
// construct it with the right configuration. Without one the id is written empty and the parts are
// still saved.
void VehicleData::ToJSON(platform::JSONNode& store) const {
    store.Set("i", Config ? Config->id : std::string());
    const std::pair<const char*, const BaseData*> parts[] = {
        {"m", &MainWeapon}, {"s", &SideWeapon}, {"t", &Turret}, {"a", &Armor}};
    // The keys must stay the same as in FromJSON, or a part would be saved under one name and
    // looked for under another.
    for (const auto& [key, part] : parts) {
        platform::JSONNode object = store.WriteObject(key);
        part->ToJSON(object);
        object.EndWrite();
    }
    if (Utils::IsLogEnabled) Utils::Log("vehicle data tojson store OK");
}

void VehicleData::FromJSON(const SavedFields& store) {
    // the profile always writes all four; a missing (or damaged) one reads as an empty object (level 0)
    const std::pair<const char*, BaseData*> parts[] = {
        {"m", &MainWeapon}, {"s", &SideWeapon}, {"t", &Turret}, {"a", &Armor}};
    for (const auto& [key, part] : parts) {
        // Has is false for JSON null as well, so both cases are warned about here. A value of the
        // wrong kind passes this test and is logged by Object instead.
        if (!store.Has(key))
            engine::Debug::LogWarning("VehicleData: the saved vehicle \"" + store.path() +
                                      "\" is without its \"" + key + "\" part; it starts afresh");
        // Called even for a missing part, so the part is read from an empty record and does not
        // keep its earlier state.
        part->FromJSON(store.Object(key));
    }
}

// Without configuration the id, name and price keep the defaults of SyncVehicle, while the four
// qualities are still filled in. A price of 500 gold gives costInGold true and price 500; any
// other resource gives false with its own amount.
SyncVehicle VehicleData::ToSync() const {
    SyncVehicle sync;
    if (Config) {
        sync.Id = Config->id;
        sync.Name = Config->name;
        sync.costInGold = Config->cost.type() == ResourceType::gold;
        sync.price = Config->cost.price();
    }
    sync.MainWeaponQuality = MainWeapon.Quality();
    sync.SideWeaponQuality = SideWeapon.Quality();
    sync.TurretQuality = Turret.Quality();
    sync.ArmorQuality = Armor.Quality();
    return sync;
}

}  // namespace DataSchema
