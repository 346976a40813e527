/*
 * Reads the road's JSON texts into the tables of RoadTables, in separate load steps. A step passes
 * its text through Read together with a converter, and the records that come back, or are added on
 * the way, fill the table. LoadPlayerVehicles has to run before the steps for weapons, paints,
 * armors and turrets: these walk playerVehicleConfigs to learn which files to read, and store the
 * results under the same vehicle ids. LoadOneText repeats one such read and relies on tables
 * already filled. The getters at the end work on demand.
 */
#include "config/road_tables.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "config/config_reading.h"
#include "config/config_text.h"
#include "platform/errors.h"

using platform::JSONObject;

namespace {

using ConfigRules::RootList;
namespace Items = ConfigRules::Items;

// The floor shared by the root lists read here: an empty array breaks the rule. Callers attach
// their own reason with Because.
constexpr auto kSome = Items::AtLeast(1);

// The text read and converted, every rule broken meanwhile naming it.
template <class Convert>
auto Read(const std::string& name, Convert&& convert) {
    // The plain auto return type gives the caller a value of its own, not a reference into the
    // parsed document.
    return ConfigText::ConvertDocument(name, std::forward<Convert>(convert));
}

// Adds a record under its id; a second record with the same id ends the load (the ones before stay).
template <class Record>
void AddById(IdTable<std::shared_ptr<Record>>& table, Record record, const char* what) {
    // The id is copied out first because emplace may take over the pointer, and the error text
    // still needs the id afterwards.
    auto shared = std::make_shared<Record>(std::move(record));
    const std::string id = shared->id;
    // emplace leaves an existing entry alone and returns false in second. With ids A, B, A the
    // third call throws, and the table keeps the first A and B.
    if (!table.emplace(id, std::move(shared)).second)
        throw platform::JsonError(std::string(what) + " id '" + id + "' appears twice");
}

// Each element converted and added in turn, so a repeated id ends the load with the ones before kept.
template <class Record>
void AddRecords(IdTable<std::shared_ptr<Record>>& table, const std::vector<platform::JSONNode>& elements,
                std::string_view key, const char* what) {
    for (size_t i = 0; i < elements.size(); ++i) {
        // Checked before FromJSON, which takes the element as an object.
        ConfigReading::RequireObject(elements[i], key);
        // Named so that it lives to the end of the turn: the conversion and the check for a
        // repeated id both run inside it. A temporary would be gone before either started.
        const ConfigRules::ElementScope element(key, i, &elements[i]);
        AddById(table, Record::FromJSON(elements[i]), what);
    }
}

// A part file: its array under the root key, converted (empty for a missing file).
template <class Convert>
auto ReadParts(const std::string& file, const char* rootKey, Convert convert) {
    return Read(file, [&](const JSONObject& doc) {
        return convert(RootList(doc, rootKey, kSome.Because("the part's levels, 1 to the count")));
    });
}

// One pass over the player vehicles in text order: the part file the vehicle names, read and
// stored under the vehicle's id.
template <class Table, class FileOf, class Convert>
void LoadVehicleParts(const IdTable<std::shared_ptr<VehicleConfig>>& vehicles, Table& table, FileOf fileOf,
                      const char* rootKey, Convert convert) {
    // The right side is evaluated before table[id], so a file that throws creates no entry for its
    // vehicle and leaves a former one as it was. The vehicles before it already have their new
    // parts. With no vehicles loaded, nothing is read.
    for (const auto& [id, vehicle] : vehicles) table[id] = ReadParts(fileOf(*vehicle), rootKey, convert);
}

// The levels of a vehicle's turret file, each a mount without an offset: the turret places itself.
std::vector<std::shared_ptr<TurretConfig>> TurretMounts(const std::vector<platform::JSONNode>& levels) {
    // Order is kept, so level 1 of the file is element 0 here. Each level is moved into its mount,
    // as the converted list is not used again.
    std::vector<std::shared_ptr<TurretConfig>> out;
    for (auto& level : TurretTemplate::ToArray(levels)) {
        auto mount = std::make_shared<TurretConfig>();
        mount->template_ = std::move(level);
        out.push_back(std::move(mount));
    }
    return out;
}

std::vector<std::shared_ptr<ScoreFlyoutConfig>> Flyouts(const JSONObject& doc, std::string_view key) {
    std::vector<std::shared_ptr<ScoreFlyoutConfig>> out;
    // Position carries the meaning, so the records are kept in text order: the style of multiplier
    // 1 is element 0.
    const auto styles =
        RootList(doc, key, kSome.Because("entry n styles multiplier n, the last every higher one"));
    for (auto& f : ConfigReading::ReadRecords<ScoreFlyoutConfig>(styles, key))
        out.push_back(std::make_shared<ScoreFlyoutConfig>(std::move(f)));
    return out;
}

}  // namespace

const std::vector<std::pair<int32_t, std::string>>& RoadTables::PickupTemplateTexts() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // LoadPickupTemplates and LoadOneText both take their keys from this list, which keeps a text
    // under the same key in either.
    static const std::vector<std::pair<int32_t, std::string>> texts = {
        {1, "TEMPLATE_PICKUP_BOOST_1"},   {2, "TEMPLATE_PICKUP_MAGNET_1"}, {3, "TEMPLATE_PICKUP_DOUBLE_SHOT_1"},
        {4, "TEMPLATE_PICKUP_SCORE_K_1"}, {5, "TEMPLATE_PICKUP_WRENCH_1"}, {6, "TEMPLATE_PICKUP_COIN_1"},
        {7, "TEMPLATE_PICKUP_COIN_10"},   {8, "TEMPLATE_PICKUP_DAILY"},    {9, "TEMPLATE_PICKUP_REVIVE_1"},
        {10, "TEMPLATE_PICKUP_MYSTERY"},  {11, "TEMPLATE_PICKUP_BOUNTY"},
    };
    return texts;
}

const std::vector<std::string>& RoadTables::ConsumableTexts() {
    // The position is the slot: HEAD_START is 0, POWERUP_DURATION 1 and DOUBLE_SCORE 2. Reordering
    // the list moves the records in consumableConfigs.
    static const std::vector<std::string> texts = {"Consumables/HEAD_START", "Consumables/POWERUP_DURATION",
                                                   "Consumables/DOUBLE_SCORE"};
    return texts;
}

void RoadTables::LoadBackgroundTemplates() {
    // The assignment happens after the whole list is converted, so an exception leaves the former
    // themes in place.
    backgroundTemplateConfigs = Read("BACKGROUND_TEMPLATES", [](const JSONObject& doc) {
        return BackgroundTemplateConfig::List(
            RootList(doc, "BackgroundTemplates", kSome.Because("each run takes the next theme")));
    });
}

void RoadTables::LoadPlayerDrones() {
    playerDroneConfigs.clear();  // a step run again starts from an empty table, as the load does
    Read("PLAYER_DRONE", [this](const JSONObject& doc) {
        // Records go straight into the member instead of a returned list, so those before a
        // repeated id remain. The 0 below only gives Read a value to return.
        AddRecords<DroneConfig>(playerDroneConfigs, RootList(doc, "PlayerDrones", kSome), "PlayerDrones",
                                "Drone");
        return 0;
    });
}

void RoadTables::LoadPlayerVehicles() {
    // Without this a second run would find the first vehicle's id already present and throw.
    playerVehicleConfigs.clear();
    Read("PLAYER_VEHICLE", [this](const JSONObject& doc) {
        AddRecords<VehicleConfig>(playerVehicleConfigs, RootList(doc, "PlayerVehicles", kSome),
                                  "PlayerVehicles", "Vehicle");
        return 0;
    });
}

void RoadTables::LoadMainWeapons() {
    // The lambda picks which file name of the vehicle is read; the vehicle's id stays the key.
    LoadVehicleParts(
        playerVehicleConfigs, mainWeaponConfigs, [](const VehicleConfig& v) { return v.configFiles.mainWeaponConfigFile; },
        "level", MainWeaponLevelConfig::ToArr);
}

void RoadTables::LoadVehiclePaints() {
    // Paint files keep their array under "variants", where the other part files use "level".
    LoadVehicleParts(
        playerVehicleConfigs, vehiclePaintConfigs, [](const VehicleConfig& v) { return v.configFiles.paintConfigFile; },
        "variants", VehiclePaintConfig::ToArr);
}

void RoadTables::LoadPickupTemplates() {
    // Keys are replaced one at a time: if text 5 throws, keys 1 to 4 are new and 6 to 11 have not
    // been read.
    for (const auto& [key, text] : PickupTemplateTexts())
        pickupConfigs[key] = Read(text, PickupConfig::ToArr);
}

void RoadTables::LoadVehicleArmors() {
    LoadVehicleParts(
        playerVehicleConfigs, vehicleArmorConfigs, [](const VehicleConfig& v) { return v.configFiles.armorConfigFile; },
        "level", VehicleArmorConfig::ToArr);
}

namespace {
// One name for both readers of the sound table, so the early read and the load step cannot drift
// to different texts.
constexpr const char* kSoundTable = "MASTER_VOLUME_TABLE_CONFIG";
}  // namespace

void RoadTables::LoadAudioConfigs() {
    audioConfigs = Read(kSoundTable, [](const JSONObject& doc) {
        // Called for its rules alone: the result is dropped, and ToList takes the whole document.
        RootList(doc, "MasterVolumeConfig", kSome.Because("every sound the game plays is in it"));
        return AudioConfig::ToList(doc);
    });
}

std::unordered_map<std::string, std::shared_ptr<AudioConfig>> RoadTables::SoundTableAhead() {
    std::string text;
    std::string error;
    // An unreadable text, one that does not parse and one that fails conversion all end in an
    // empty map, so no exception derived from std::exception leaves the conversion.
    if (!ConfigText::ReadTextAside(kSoundTable, text)) return {};
    const std::optional<JSONObject> doc = platform::JSONNode::ReadObject(text, &error);
    if (!doc) return {};
    // Has to exist before ToList runs, since the rules are checked during the conversion; it ends
    // with the function.
    const ConfigRules::QuietScope quiet;
    try {
        return AudioConfig::ToList(*doc);
    } catch (const std::exception&) {
        return {};  // the step's own reading fails as well: its table holds none
    }
}

void RoadTables::LoadSideWeapons() {
    LoadVehicleParts(
        playerVehicleConfigs, sideWeaponConfigs, [](const VehicleConfig& v) { return v.configFiles.sideWeaponConfigFile; },
        "level", VehicleSideWeaponConfig::ToArr);
}

void RoadTables::LoadTurretWeapons() {
    // TurretMounts stands in for a plain converter because this table holds mounts, not bare
    // turret levels.
    LoadVehicleParts(
        playerVehicleConfigs, turretWeaponConfigs,
        [](const VehicleConfig& v) { return v.configFiles.turretConfigFile; }, "level", TurretMounts);
}

bool RoadTables::LoadOneText(const std::string& name) {
    for (const auto& [key, text] : PickupTemplateTexts())
        if (text == name) {
            // Replaces the list of this one key; the other keys are untouched.
            pickupConfigs[key] = Read(text, PickupConfig::ToArr);
            return true;
        }
    const auto& consumables = ConsumableTexts();
    // The second bound keeps the write inside the table. Before LoadConsumables has run the table
    // is empty, so a consumable's name matches no slot here and the search goes on to the
    // vehicles.
    for (size_t slot = 0; slot < consumables.size() && slot < consumableConfigs.size(); ++slot)
        if (consumables[slot] == name) {
            consumableConfigs[slot] =
                std::make_shared<ConsumableConfig>(Read(name, ConsumableConfig::FromJSON));
            return true;
        }
    // The file names come from the loaded vehicles, so a part file is recognised only after
    // LoadPlayerVehicles. The loop writes to the part tables and never to the one it walks.
    for (const auto& [id, vehicle] : playerVehicleConfigs) {
        const ConfigFiles& f = vehicle->configFiles;
        if (name == f.mainWeaponConfigFile)
            mainWeaponConfigs[id] = ReadParts(name, "level", MainWeaponLevelConfig::ToArr);
        else if (name == f.paintConfigFile)
            vehiclePaintConfigs[id] = ReadParts(name, "variants", VehiclePaintConfig::ToArr);
        else if (name == f.armorConfigFile)
            vehicleArmorConfigs[id] = ReadParts(name, "level", VehicleArmorConfig::ToArr);
        else if (name == f.sideWeaponConfigFile)
            sideWeaponConfigs[id] = ReadParts(name, "level", VehicleSideWeaponConfig::ToArr);
        else if (name == f.turretConfigFile)
            turretWeaponConfigs[id] = ReadParts(name, "level", TurretMounts);
        else
            continue;
        // Reached only after a branch has stored its parts; a vehicle without the name has gone on
        // through continue.
        return true;
    }
    return false;
}

void RoadTables::LoadDroneDefaultTable() {
    // converted only to fail the load here when it is broken; the drone manager reads its own copy
    (void)Read("Drones/DRONE_DEFAULT_TABLE", DroneDefaultDataTable::FromJSON);
}

void RoadTables::LoadConsumables() {
    // Filled aside and moved in whole, so an exception at the second text leaves the former table
    // complete, not one slot long.
    std::vector<std::shared_ptr<ConsumableConfig>> slots;
    for (const auto& text : ConsumableTexts())
        slots.push_back(std::make_shared<ConsumableConfig>(Read(text, ConsumableConfig::FromJSON)));
    consumableConfigs = std::move(slots);
}

void RoadTables::LoadFlyouts() {
    Read("TEMPLATE_FLYOUT", [this](const JSONObject& doc) {
        // Both lists come from one document but are assigned separately: if "score" throws, the
        // multiplier styles are already the new ones.
        multFlyoutConfigs = Flyouts(doc, "multipliers");
        scoreFlyoutConfigs = Flyouts(doc, "score");
        return 0;
    });
}

std::shared_ptr<BarricadeConfig> RoadTables::GetBarricadeConfig(const std::string& id) {
    // The id serves twice, as the cache key and as the name of the text to read.
    return barricadeConfigs.GetFromText(id, id, BarricadeConfig::FromJSON);
}

std::shared_ptr<MissileTemplateConfig> RoadTables::GetMissileTemplateConfig(const std::string& id) {
    return missileTemplateConfigs.GetFromText(id, id, MissileTemplateConfig::FromJSON);
}

std::shared_ptr<TurretConfig> RoadTables::GetBossTurretConfig(const std::string& id) {
    auto mount = std::make_shared<TurretConfig>();
    // Set explicitly here, unlike the mounts of TurretMounts, which get no offset.
    mount->offset = std::vector<int32_t>{0, 0};
    mount->template_ = Read("Vehicles/" + id, TurretTemplate::FromJSON);
    // Must follow the line above, whose assignment replaces the whole turret, its projectile
    // included.
    mount->template_.projectile =
        Read("Vehicles/TEMPLATE_BOSS_TANK_PROJECTILE_BASE", ProjectileConfig::FromJSON);
    return mount;
}
