#include "config/config_validation.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <unordered_set>

#include "config/data_manager.h"
#include "config/drone_ability_configs.h"
#include "config/game_element.h"
#include "config/player_level_config.h"
#include "meta/drone_manager.h"

namespace {

using ConfigValidation::kLongestRun;

constexpr int32_t kLaneCount = 5;
constexpr size_t kPickupChartPositions = 8;   // the run keeps a flag for eight pickups only
constexpr size_t kTemplateCounters = 22;      // the run keeps 22 per-template counters
constexpr int32_t kPickupKeys = 11;

class Checker {
public:
    explicit Checker(DataManager& data) : data_(data) {}

    // Every group of rules runs; a group stops at its first broken rule (later rules of a group
    // often lean on the earlier ones), and a template that does not load is a broken rule too.
    std::vector<std::string> Run() {
        Guard("", [this] { CheckTables(); });
        Guard("", [this] { CheckSpawnMatrix(); });
        Guard("", [this] { CheckDirector(); });
        Guard("", [this] { CheckDistanceScores(); });
        Guard("", [this] { CheckTrafficChart(); });
        Guard("", [this] { CheckBackgrounds(); });
        Guard("", [this] { CheckHazardChart(); });
        Guard("", [this] { CheckPickupChart(); });
        Guard("", [this] { CheckScenarioChart(); });
        CheckEnemies();
        CheckPlayerParts();
        CheckDrones();
        Guard("", [this] { CheckGameElements(); });
        Guard("", [this] { CheckChests(); });
        Guard("", [this] { CheckLeagues(); });
        Guard("", [this] { CheckRivals(); });
        Guard("", [this] { CheckMissionVictims(); });
        Guard("", [this] { CheckPlayerLevels(); });
        return std::move(broken_);
    }

private:
    // rules

    template <class F>
    void Guard(const std::string& text, F&& check) {
        try {
            check();
        } catch (const ConfigValidationError& e) {
            Note(e.what());
        } catch (const std::exception& e) {
            Note("\"" + (text.empty() ? ConfigText::lastReadText() : text) + "\": does not load: " + e.what());
        }
    }
    void Note(const std::string& line) {
        if (std::find(broken_.begin(), broken_.end(), line) == broken_.end()) broken_.push_back(line);
    }

    static void Require(bool ok, const std::string& text, const std::string& key, const std::string& what) {
        if (!ok) throw ConfigValidationError("\"" + text + "\": \"" + key + "\": " + what);
    }
    static std::string Row(size_t i) { return "row " + std::to_string(i) + ": "; }

    static void Pair(const std::vector<float>& values, const std::string& text, const std::string& key,
                     const std::string& where = "") {
        Require(values.size() == 2, text, key, where + "a pair needs two entries, not " + std::to_string(values.size()));
    }
    template <class T>
    static void Length(const std::vector<T>& values, size_t n, const std::string& text, const std::string& key,
                       const std::string& where = "") {
        Require(values.size() == n, text, key,
                where + "needs " + std::to_string(n) + " entries, not " + std::to_string(values.size()));
    }
    template <class T>
    static void AtLeast(const std::vector<T>& values, size_t n, const std::string& text, const std::string& key,
                        const std::string& where = "") {
        Require(values.size() >= n, text, key,
                where + "needs at least " + std::to_string(n) + " entries, not " + std::to_string(values.size()));
    }
    static void Positive(double value, const std::string& text, const std::string& key, const std::string& where = "") {
        Require(value > 0, text, key, where + "the run divides by it, so it must be above 0");
    }
    static void Exists(const std::string& name) { Require(ConfigText::Exists(name), name, "", "the text does not exist"); }
    template <class Durations>
    static void Rising(const Durations& rows, float last, const std::string& text) {
        Require(!rows.empty(), text, "duration", "the chart has no rows");
        for (size_t i = 1; i < rows.size(); ++i)
            Require(rows[i]->duration > rows[i - 1]->duration, text, "duration", Row(i) + "rows must rise");
        Require(rows.back()->duration > last, text, "duration",
                "the last row must outlast any run (above " + std::to_string(last) + ")");
    }
    void Sound(const std::vector<std::string>& ids, const std::string& text, const std::string& key) const {
        if (data_.audioConfigs.empty()) return;  // reported once by CheckTables
        for (const auto& id : ids)
            Require(data_.audioConfigs.count(id) != 0, text, key, "no sound \"" + id + "\" in MASTER_VOLUME_TABLE_CONFIG");
    }
    static void PickupKeys(const std::vector<int32_t>& keys, const std::string& text, const std::string& key) {
        for (const int32_t k : keys)
            Require(k >= 1 && k <= kPickupKeys, text, key, "pickup key " + std::to_string(k) + " is not 1 to 11");
    }
    static void Lane(int32_t lane, const std::string& text, const std::string& where) {
        Require(lane >= 0 && lane < kLaneCount, text, "lane", where + "lanes are 1 to 5");
    }

    // the tables the other rules lean on

    void CheckTables() {
        Require(!data_.audioConfigs.empty(), "MASTER_VOLUME_TABLE_CONFIG", "MasterVolumeConfig",
                "no sound table: every sound the game plays must be in it");
        Require(!data_.playerVehicleConfigs.empty(), "PLAYER_VEHICLE", "PlayerVehicles", "no vehicles");
        Require(!data_.playerDroneConfigs.empty(), "PLAYER_DRONE", "PlayerDrones", "no drones");
        Require(!GameElementManager::GameElements.empty(), "GameElements", "GameElements", "no game elements");
        Require(data_.playerLevelConfig && data_.playerLevelConfig->MAX_PLAYER_LEVEL > 0, "PLAYER_LEVEL",
                "MAX_PLAYER_LEVEL", "the level table is missing or empty");
        Require(!data_.ReviveCosts.empty(), "TEMPLATE_REVIVE_COST", "cost", "a revive price list is drawn from");
        Length(data_.consumableConfigs, 3, "Consumables", "", "");
    }

    void CheckBackgrounds() {
        const std::string text = "BACKGROUND_TEMPLATES";
        Require(!data_.backgroundTemplateConfigs.empty(), text, "BackgroundTemplates", "no backgrounds to draw from");
        for (size_t i = 0; i < data_.backgroundTemplateConfigs.size(); ++i)
            Require(!data_.backgroundTemplateConfigs[i]->tile.empty(), text, "tile",
                    Row(i) + "the road shows tile i modulo the count, so it needs at least one tile");
    }

    // spawn matrix and traffic

    void CheckSpawnMatrix() {
        for (const auto& [id, vehicle] : data_.playerVehicleConfigs) {
            const auto list = data_.spawnListMatrix.find(id);
            Require(list != data_.spawnListMatrix.end(), "PLAYER_VEHICLE", id, "the spawn matrix has no list for it");
            const auto bands = data_.spawnMatrix.find(list->second);
            Require(bands != data_.spawnMatrix.end(), "PLAYER_VEHICLE", list->second, "no such spawn list");
            for (const auto& band : bands->second)
                Require(data_.vehicleTemplateKeys.count(band) != 0, "PLAYER_VEHICLE", band, "no such band key");
        }
    }

    size_t ShortestSpawnList() const {
        size_t shortest = kTemplateCounters;
        for (const auto& [band, ids] : data_.vehicleTemplateKeys) shortest = std::min(shortest, ids.size());
        return shortest;
    }

    void CheckDirector() {
        const std::string text = "TEMPLATE_GAME_DIRECTOR_SETTINGS";
        Require(!data_.gameDirectorConfigs.empty(), text, "GameDirector", "no rows");
        for (size_t i = 0; i < data_.gameDirectorConfigs.size(); ++i) {
            const GameDirectorConfig& d = *data_.gameDirectorConfigs[i];
            const std::pair<const char*, const std::vector<float>*> pairs[] = {
                {"SCENARIO_INTERVAL_MAX", &d.scenarioIntervalMax}, {"VEHICLE_CHART_TARGET", &d.vehicleChartTarget},
                {"VEHICLE_CHART_MAX", &d.vehicleChartMax},          {"VEHICLE_CHART_SLOW", &d.vehicleChartSlow},
                {"GAME_SPEED_ACCEL", &d.gameSpeedAccel},            {"VEHICLE_SPEED_DROP", &d.vehicleSpeedDrop},
                {"SCENARIO_INTERVAL_MIN", &d.scenarioIntervalMin},  {"VEHICLE_CHART_CATCHUP", &d.vehicleChartCatchup},
                {"GAME_SPEED_MAX", &d.gameSpeedMax},                {"SCENARIO_HAZARD_TIMER_MIN", &d.scenarioHazardTimerMin},
                {"MIN_BOSS_INTERVAL", &d.minBossInterval},          {"GAME_SPEED_START", &d.gameSpeedStart},
                {"MIN_DAILY_INTERVAL", &d.minDailyInterval},        {"SCENARIO_CHART", &d.scenarioChart},
            };
            for (const auto& [key, values] : pairs) Pair(*values, text, key, Row(i));
            for (const float v : d.gameSpeedMax) Positive(v, text, "GAME_SPEED_MAX", Row(i));
            // the speed ramp divides by the rise from start to max at the run's difficulty
            for (size_t end = 0; end < 2; ++end)
                Require(d.gameSpeedMax[end] > d.gameSpeedStart[end], text, "GAME_SPEED_MAX",
                        Row(i) + "the speed ramp divides by its rise, so both ends must be above those of "
                                 "\"GAME_SPEED_START\"");
        }
    }

    // the largest value a blended pair of any director row can take
    float LargestBlended(std::vector<float> GameDirectorConfig::*field) const {
        float largest = 0;
        for (const auto& d : data_.gameDirectorConfigs)
            for (const float v : (*d).*field) largest = std::max(largest, v);
        return largest;
    }

    void CheckDistanceScores() {
        const std::string text = "GAME_DISTANCE_SCORE";
        for (const auto& [id, vehicle] : data_.playerVehicleConfigs) {
            const auto rows = data_.gameDistanceScoreConfigs.find(id);
            Require(rows != data_.gameDistanceScoreConfigs.end() && !rows->second.empty(), text, "GameDistanceScore",
                    "no rows for " + id);
            for (size_t i = 0; i < rows->second.size(); ++i) {
                const auto& pair = rows->second[i]->GameDistanceScore;
                Pair(pair, text, "GAME_DISTANCE_SCORE", Row(i));
                for (const float v : pair) Positive(v, text, "GAME_DISTANCE_SCORE", Row(i));
            }
        }
    }

    void CheckTrafficChart() {
        const std::string text = "VEHICLE_SPAWN_CHART";
        const auto& rows = data_.vehicleSpawnChartConfigs;
        // the chart clock stops at the blended "VEHICLE_CHART_MAX"
        Rising(rows, LargestBlended(&GameDirectorConfig::vehicleChartMax), text);
        const size_t spawnList = ShortestSpawnList();
        for (size_t i = 0; i < rows.size(); ++i) {
            const VehicleSpawnChartConfig& r = *rows[i];
            Require(r.odds.size() <= spawnList, text, "odds",
                    Row(i) + "longer than the spawn list it indexes (" + std::to_string(spawnList) + ")");
            AtLeast(r.timeMin, r.odds.size(), text, "timeMin", Row(i));
            AtLeast(r.timeMax, r.odds.size(), text, "timeMax", Row(i));
            AtLeast(r.max, r.odds.size(), text, "max", Row(i));
        }
    }

    // hazards and pickups

    void CheckMissile(const std::string& id, const std::string& from, const std::string& key) {
        Require(ConfigText::Exists(id), from, key, "no missile template \"" + id + "\"");
        const auto missile = data_.GetMissileTemplateConfig(id);
        Positive(missile->trackTargetTime, id, "trackTargetTime");
        Sound(missile->templateData.explosion.sounds.start, id, "sounds");
    }
    void CheckBarricade(const std::string& id, const std::string& from, const std::string& key) {
        Require(ConfigText::Exists(id), from, key, "no barricade template \"" + id + "\"");
        data_.GetBarricadeConfig(id);
    }

    void CheckHazardChart() {
        const std::string text = "HAZARD_SPAWN_CHART";
        Rising(data_.hazardSpawnChartConfigs, kLongestRun, text);
        for (const auto& row : data_.hazardSpawnChartConfigs)
            for (const auto& id : row->templates) {
                if (id.find("MISSILE") != std::string::npos) CheckMissile(id, text, "templates");
                else if (id.find("BARRICADE") != std::string::npos) CheckBarricade(id, text, "templates");
                else Require(false, text, "templates", "\"" + id + "\" names neither a missile nor a barricade");
            }
    }

    void CheckPickupChart() {
        const std::string text = "MAP01_PICKUP_CHART";
        const auto& rows = data_.pickupChartConfigs;
        Rising(rows, kLongestRun, text);
        for (size_t i = 0; i < rows.size(); ++i) {
            Require(rows[i]->odds.size() <= kPickupChartPositions, text, "odds", Row(i) + "at most 8 entries");
            AtLeast(rows[i]->timeMin, rows[i]->odds.size(), text, "timeMin", Row(i));
            AtLeast(rows[i]->timeMax, rows[i]->odds.size(), text, "timeMax", Row(i));
            for (size_t k = 1; k <= rows[i]->odds.size(); ++k)
                Require(data_.pickupConfigs.count(static_cast<int32_t>(k)) && !data_.pickupConfigs.at(static_cast<int32_t>(k)).empty(),
                        text, "odds", Row(i) + "no pickup template of key " + std::to_string(k));
        }
        for (const auto& [key, text2] : RoadTables::PickupTemplateTexts()) {
            const auto levels = data_.pickupConfigs.find(key);
            Require(levels != data_.pickupConfigs.end() && !levels->second.empty(), text2, "level", "no levels");
        }
    }

    // scenarios

    void CheckScenarioChart() {
        const std::string text = "MAP01_SCENARIO_CHART";
        const auto& rows = data_.scenarioChartConfigs;
        Rising(rows, kLongestRun * LargestBlended(&GameDirectorConfig::scenarioChart), text);
        for (size_t i = 0; i < rows.size(); ++i) {
            AtLeast(rows[i]->odds, rows[i]->templates.size(), text, "odds", Row(i));
            for (const auto& id : rows[i]->templates) CheckScenario(id, text);
        }
    }

    void CheckScenario(const std::string& id, const std::string& chart) {
        if (id.find("TEMPLATE_SCENARIO_BARRICADE") != std::string::npos) {
            Require(ConfigText::Exists(id), chart, "template", "no scenario \"" + id + "\"");
            const auto variants = data_.GetBarricadeScenarioConfig(id);
            Require(!variants->empty(), id, "BarricadeScenario", "no variants");
            for (size_t v = 0; v < variants->size(); ++v)
                for (const auto& wall : (*variants)[v]->scenarioBarricadesConfigs) {
                    Lane(wall.lane, id, "variant " + std::to_string(v) + ": ");
                    CheckBarricade(wall.template_, id, "template");
                }
        } else if (id.find("TEMPLATE_SCENARIO_MISSILE") != std::string::npos) {
            Require(ConfigText::Exists(id), chart, "template", "no scenario \"" + id + "\"");
            const auto variants = data_.GetScenarioHazardConfig(id);
            Require(!variants->empty(), id, "HazardScenario", "no variants");
            for (size_t v = 0; v < variants->size(); ++v)
                for (const auto& missile : (*variants)[v]->specificHazardConfigs) {
                    Lane(missile.lane, id, "variant " + std::to_string(v) + ": ");
                    CheckMissile(missile.hazardTpl, id, "hazardTpl");
                }
        } else if (id.find("TEMPLATE_SCENARIO_BOSS") != std::string::npos) {
            Exists("TEMPLATE_SCENARIO_BOSS");
            Exists("Vehicles/TEMPLATE_BOSS_TANK_BASE");
            const auto turret = data_.GetBossTurretConfig("TEMPLATE_BOSS_TANK_TURRET_BASE");
            Exists("Vehicles/TEMPLATE_BOSS_TANK_TURRET_BASE");
            Exists("Vehicles/TEMPLATE_BOSS_TANK_PROJECTILE_BASE");
            Positive(turret->template_.shootDelay, "Vehicles/TEMPLATE_BOSS_TANK_TURRET_BASE", "shootDelay");
            Sound(turret->template_.projectile.explosion->sounds.start, "Vehicles/TEMPLATE_BOSS_TANK_PROJECTILE_BASE",
                  "sounds");
        } else if (id.find("TEMPLATE_SCENARIO_DAILY") != std::string::npos) {
            const std::string text = "TEMPLATE_SCENARIO_DAILY";
            Require(!data_.dailyScenarioConfig.empty(), text, "scenarios", "no variants");
            for (size_t v = 0; v < data_.dailyScenarioConfig.size(); ++v)
                AtLeast(data_.dailyScenarioConfig[v]->rail, 2, text, "rail", "variant " + std::to_string(v) + ": ");
            Exists("Vehicles/TEMPLATE_DAILY_CHOPPER");
        } else {
            Require(false, chart, "template", "\"" + id + "\" names no scenario kind");
        }
    }

    // enemies

    void CheckEnemies() {
        std::set<std::string> ids = {"TEMPLATE_BOSS_TANK_BASE", "TEMPLATE_DAILY_CHOPPER"};
        for (const auto& [band, list] : data_.vehicleTemplateKeys) ids.insert(list.begin(), list.end());
        for (const auto& id : ids) Guard("Vehicles/" + id, [this, &id] { CheckEnemy(id); });
    }

    void CheckEnemy(const std::string& id) {
        const std::string text = "Vehicles/" + id;
        Exists(text);
        const EnemyConfig& e = *data_.GetEnemyVehicleConfig(id);
        Require(!e.type.empty(), text, "type", "every enemy needs its kind");
        Positive(e.width, text, "width");
        Positive(e.height, text, "height");
        Positive(e.hitPoints, text, "hitPoints");
        Pair(e.speed.values(), text, "speed");
        Pair(e.speedRnd.values(), text, "speedRnd");
        Pair(e.speedMin.values(), text, "speedMin");
        Pair(e.speedMinRnd.values(), text, "speedMinRnd");
        Pair(e.accel.values(), text, "accel");
        if (!e.speedMax.empty()) {
            Length(e.speedMax.values(), 2, text, "speedMax");
            Length(e.speedMaxRnd.values(), 2, text, "speedMaxRnd");
        }
        Length(e.damageToAvatar, 2, text, "damageToAvatar");
        Length(e.damageTypeSound.values(), 2, text, "damageTypeSound");
        for (const auto& sound : e.damageTypeSound) {
            Require(!sound.start.empty(), text, "damageTypeSound", "each collision type needs a sound");
            Sound(sound.start, text, "damageTypeSound");
        }
        Length(e.shadow->color, 4, text, "shadow.color");
        Length(e.shadow->offset, 2, text, "shadow.offset");
        Length(e.healthBar->offset, 2, text, "healthBar.offset");
        Sound(e.explosion->sounds.start, text, "explosion.sounds");
        if (e.onHitSound) Sound(e.onHitSound->start, text, "onHitSound");
        PickupKeys(e.dropIndex, text, "dropIndex");
        PickupKeys(e.specialDropIndex, text, "specialDropIndex");
        if (e.specialDropOdds > 0) Length(e.specialDrop, 2, text, "specialDrop");
        if (e.turretConfig) {
            const TurretTemplate& t = e.turretConfig->template_;
            Positive(t.shootDelay, text, "turret.template.shootDelay");
            Length(*e.turretConfig->offset, 2, text, "turret.offset");
            Sound(t.projectile.explosion->sounds.start, text, "turret.template.projectile.explosion.sounds");
        }
        if (id == "TEMPLATE_DAILY_CHOPPER") {
            Length(e.blade->delta, 2, text, "blade.delta");
            Length(e.shadowBlade->delta, 2, text, "shadowBlade.delta");
        }
        if (id == "TEMPLATE_BOSS_TANK_BASE") {
            for (const auto& [key, pair] : {std::pair{"barrStartTime", &e.barrStartTime}, {"barrRepeatDelay", &e.barrRepeatDelay},
                                            {"barrSpawnDelay", &e.barrSpawnDelay}, {"missStartTime", &e.missStartTime},
                                            {"missRepeatDelay", &e.missRepeatDelay}, {"missSpawnDelay", &e.missSpawnDelay}}) {
                Pair(*pair, text, key);
                Require((*pair)[0] >= 0 && (*pair)[0] <= (*pair)[1], text, key, "a range needs 0 <= min <= max");
            }
            Length(e.barrCountLimit, 2, text, "barrCountLimit");
            Length(e.barrLaneLimit, kLaneCount, text, "barrLaneLimit");
            Length(e.missLaneLimit, kLaneCount, text, "missLaneLimit");
            CheckBarricade(e.barrTemplate, text, "barrTemplate");
            CheckMissile("MISSILE_TEMPLATE_01", text, "missTemplate");  // the boss set-up's fixed missile
        }
    }

    // player vehicles and drones

    void CheckPlayerParts() {
        for (const auto& entry : data_.playerVehicleConfigs)
            Guard("PLAYER_VEHICLE", [this, &entry] { CheckVehicle(entry.first, *entry.second); });
    }

    void CheckVehicle(const std::string& id, const VehicleConfig& vehicle) {
        {
            const auto& files = vehicle.configFiles;
            for (const auto& [key, file] : {std::pair{"mainWeaponConfigFile", &files.mainWeaponConfigFile},
                                            {"sideWeaponConfigFile", &files.sideWeaponConfigFile},
                                            {"turretConfigFile", &files.turretConfigFile},
                                            {"armorConfigFile", &files.armorConfigFile},
                                            {"paintConfigFile", &files.paintConfigFile}}) {
                Require(!file->empty(), "PLAYER_VEHICLE", key, id + ": no file named");
                Require(ConfigText::Exists(*file), "PLAYER_VEHICLE", key, id + ": no text \"" + *file + "\"");
            }
            if (data_.playerLevelConfig)
                for (const auto& [vehicleId, level] : data_.playerLevelConfig->carUnlockLevel)
                    Require(data_.playerVehicleConfigs.count(vehicleId) != 0, "PLAYER_LEVEL", "carUnlockLevel",
                            "no player vehicle \"" + vehicleId + "\"");
            const auto& mains = data_.mainWeaponConfigs[id];
            AtLeast(mains, 1, files.mainWeaponConfigFile, "level");
            for (size_t i = 0; i < mains.size(); ++i) Positive(mains[i]->delay, files.mainWeaponConfigFile, "delay", Row(i));
            AtLeast(data_.vehicleArmorConfigs[id], 1, files.armorConfigFile, "level");
            AtLeast(data_.vehiclePaintConfigs[id], 1, files.paintConfigFile, "variants");
            const auto& sides = data_.sideWeaponConfigs[id];
            for (size_t i = 0; i < sides.size(); ++i) Positive(sides[i]->delay, files.sideWeaponConfigFile, "delay", Row(i));
            const auto& turrets = data_.turretWeaponConfigs[id];
            for (size_t i = 0; i < turrets.size(); ++i)
                if (turrets[i]->template_.bulletCount > 0)
                    Positive(turrets[i]->template_.shootDelay, files.turretConfigFile, "shootDelay", Row(i));
        }
    }

    // Every vehicle and drone the game configures is in the catalogue, and the other way round.
    void CheckGameElements() {
        std::set<std::string> vehicles, drones;
        for (const auto& e : GameElementManager::GameElements) {
            if (e->Type == GameElementType::Vehicle) vehicles.insert(e->Id);
            if (e->Type == GameElementType::Drone) drones.insert(e->Id);
        }
        for (const auto& [id, config] : data_.playerVehicleConfigs)
            Require(vehicles.count(id) != 0, "GameElements", "GameElements", "no element for player vehicle \"" + id + "\"");
        for (const auto& [id, config] : data_.playerDroneConfigs)
            Require(drones.count(id) != 0, "GameElements", "GameElements", "no element for player drone \"" + id + "\"");
        for (const auto& id : vehicles)
            Require(data_.playerVehicleConfigs.count(id) != 0, "GameElements", "i", "no player vehicle \"" + id + "\"");
        for (const auto& id : drones)
            Require(data_.playerDroneConfigs.count(id) != 0, "GameElements", "i", "no player drone \"" + id + "\"");
    }

    void CheckPlayerLevels() {
        if (!data_.playerLevelConfig) return;
        const PlayerLevelConfig& levels = *data_.playerLevelConfig;
        const size_t n = static_cast<size_t>(std::max(levels.MAX_PLAYER_LEVEL, 0));
        AtLeast(levels.coinReward, n, "PLAYER_LEVEL", "coinReward", "one per level: ");
        AtLeast(levels.gemReward, n, "PLAYER_LEVEL", "gemReward", "one per level: ");
    }

    void CheckDrones() {
        Guard("Drones/DRONE_DEFAULT_TABLE", [this] { CheckDroneTable(); });
        for (const auto& entry : data_.playerDroneConfigs)
            Guard("PLAYER_DRONE", [this, &entry] { CheckDrone(*entry.second); });
    }

    void CheckDroneTable() {
        const std::string text = "Drones/DRONE_DEFAULT_TABLE";
        const DroneManager* manager = DroneManager::Instance();
        Require(manager != nullptr, text, "", "no drone manager to read it");
        const DroneDefaultDataTable& table = manager->DEFAULT_DATA_TABLE;
        // drone type i ("D1" is 0) draws with weight i
        Length(table.droneAbilityOdds, data_.playerDroneConfigs.size(), text, "droneAbilityOdds", "one per drone: ");
        // the whole-drone pick draws a side's drone by these odds: each side needs one to draw
        Require(table.droneAbilityOdds.size() <= manager->intToDroneMap.size(), text, "droneAbilityOdds",
                "at most " + std::to_string(manager->intToDroneMap.size()) + " drone types");
        for (const char* side : {DroneManager::DRONE_LEFT, DroneManager::DRONE_RIGHT}) {
            bool drawable = false;
            for (size_t t = 0; t < table.droneAbilityOdds.size() && !drawable; ++t) {
                const auto id = manager->intToDroneMap.find(static_cast<int32_t>(t));
                const auto drone = id == manager->intToDroneMap.end() ? data_.playerDroneConfigs.end()
                                                                      : data_.playerDroneConfigs.find(id->second);
                drawable = table.droneAbilityOdds[t] > 0 && drone != data_.playerDroneConfigs.end() &&
                           drone->second->slot == side;
            }
            Require(drawable, text, "droneAbilityOdds",
                    std::string("no drone type of side \"") + side + "\" has positive odds");
        }
        Require(!table.droneUpgradeCost.empty() && !table.droneUpgradeCost[0].empty(), text, "droneUpgradeCost",
                "the upgrade prices are looked up by rarity and level");
        Require(!table.droneMaxCards.empty() && !table.droneMaxCards[0].empty(), text, "droneMaxCards",
                "the card needs are looked up by rarity and level");
        Require(!table.droneEvolveCost.empty(), text, "droneEvolveCost", "the evolution prices are looked up by rarity");
        std::set<std::string> factories;
        for (const auto& [id, drone] : data_.playerDroneConfigs) factories.insert(drone->factory);
        for (const auto& factory : factories) {
            const auto stats = table.droneStats.droneStats.find(factory);
            Require(stats != table.droneStats.droneStats.end(), text, "droneStats", "no stats for \"" + factory + "\" drones");
            AtLeast(stats->second.level, 1, text, "droneStats." + factory + ".level");
            AtLeast(stats->second.rarity, 1, text, "droneStats." + factory + ".rarity");
            if (factory == "boost")  // the charge threshold: kills over this value
                for (size_t i = 0; i < stats->second.level.size(); ++i)
                    Positive(stats->second.level[i], text, "droneStats.boost.level", Row(i));
        }
    }

    void CheckDrone(const DroneConfig& drone) {
        {
            const std::string textureFile = "Drones/" + drone.configFiles.textureConfigFile;
            Exists(textureFile);
            // the drone manager reads its files from the "Drones/" folder
            const std::string baseFile = "Drones/" + drone.configFiles.baseConfigFile;
            const std::string abilityFile = "Drones/" + drone.configFiles.abilityConfigFile;
            Exists(baseFile);
            Exists(abilityFile);
            const platform::JSONObject base = ConfigText::ReadConfigDocument(baseFile);
            if (drone.factory == "gun") {
                const auto delays = ConfigText::ReadConfigDocument(abilityFile).GetFloatArray("shootDelay");
                AtLeast(delays, 1, abilityFile, "shootDelay");
                for (const float d : delays) Positive(d, abilityFile, "shootDelay");
            }
            if (drone.factory == "laser" || drone.factory == "missile")
                Positive(base.GetFloat("shootDelay"), baseFile, "shootDelay");
            if (drone.factory == "laser") {
                // the pulse damage divides by the rate of fire, taken with each rarity's beam count
                DroneLaserBaseConfig laser = DroneLaserBaseConfig::FromJSON(base);
                const auto counts = ConfigText::ReadConfigDocument(abilityFile).GetIntArray("beamCount");
                AtLeast(counts, 1, abilityFile, "beamCount");
                for (size_t i = 0; i < counts.size(); ++i) {
                    laser.bulletCount = counts[i];
                    Require(laser.RateOfFire() >= 1, abilityFile, "beamCount",
                            Row(i) + "the rate of fire with the base's delays rounds to 0 and the damage divides by it");
                }
            }
        }
    }

    // chests and rivals

    void CheckChests() {
        std::unordered_set<std::string> chestIds;
        for (const auto& chest : data_.chests) chestIds.insert(chest->Id);
        for (const auto& chest : data_.chests)
            Require(!chest->rewardItems.empty(), "CHEST_DATA", "items", chest->Id + ": a chest draws its reward from them");
        for (const auto& spin : data_.gachaSpinConfigs)
            for (const auto& bucket : spin->bucketConfigs)
                Require(!bucket.items.empty(), "GACHA_SPIN_REWARD_CONFIG", "items", "a bucket draws a chest from them");
        Require(!data_.guests.empty(), "GUEST_INFO", "guests", "a guest rival is drawn from them");
        Require(!data_.ghosts.empty(), "GHOST_INFO", "ghosts", "a ghost rival is drawn from them");
        for (const auto& window : data_.chestRewardItemsConfigs) {
            int64_t sum = 0;
            for (const auto& item : window->rewardItems) sum += item.entries;
            Require(sum == int64_t{window->endSpinCount} - window->startSpinCount + 1, "CHEST_REWARD_ITEM_DATA", "ent",
                    "window " + std::to_string(window->startSpinCount) + "-" + std::to_string(window->endSpinCount) +
                        " has entries adding up to " + std::to_string(sum));
        }
        for (const auto& spin : data_.gachaSpinConfigs)
            for (const auto& bucket : spin->bucketConfigs)
                for (const auto& chest : bucket.items)
                    Require(chestIds.count(chest) != 0, "GACHA_SPIN_REWARD_CONFIG", "items", "no chest \"" + chest + "\"");
        CheckChestDraws();
        CheckChestShop();
        if (!data_.chestGrantConfig) return;
        for (const auto& grant : data_.chestGrantConfig->lsr)
            Require(chestIds.count(grant.chest_id) != 0, "CHEST_GRANT_CONFIG", "chest_id", "no chest \"" + grant.chest_id + "\"");
        for (const auto& grant : data_.chestGrantConfig->dsr) {
            Require(chestIds.count(grant.chest_id) != 0, "CHEST_GRANT_CONFIG", "chest_id", "no chest \"" + grant.chest_id + "\"");
            for (const auto& vehicle : grant.vehc_id)
                Require(data_.playerVehicleConfigs.count(vehicle) != 0, "CHEST_GRANT_CONFIG", "vehc_id",
                        "no player vehicle \"" + vehicle + "\"");
        }
    }

    // Windows [start, end] sorted by start cover first..last without a gap; "" when they do, else
    // the first count left out.
    template <class Window>
    static std::string Uncovered(std::vector<const Window*> windows, int64_t first, int64_t last) {
        std::sort(windows.begin(), windows.end(),
                  [](const Window* a, const Window* b) { return a->startSpinCount < b->startSpinCount; });
        int64_t next = first;
        for (const Window* w : windows) {
            if (w->startSpinCount > next) break;
            next = std::max(next, int64_t{w->endSpinCount} + 1);
        }
        return next > last ? "" : std::to_string(next);
    }

    static bool HasCandidate(const DataSchema::ChestData& chest,
                             const std::vector<RewardItemConfig>& configs) {
        for (const auto& item : chest.rewardItems) {
            if (chest.Type == ChestType::drone && item.Type == CaseRewardType::FullDrone) return true;
            for (const auto& config : configs)
                if (config.rewardType == item.Type) return true;
        }
        return false;
    }

    void RequireDroneSide(CaseRewardType type, const std::string& id, const std::string& text,
                          const std::string& key, const std::string& where) {
        const char* side = type == CaseRewardType::DroneLPart   ? "left"
                           : type == CaseRewardType::DroneRPart ? "right"
                                                                : nullptr;
        if (!side || id.empty()) return;
        const auto drone = data_.playerDroneConfigs.find(id);
        Require(drone != data_.playerDroneConfigs.end() && drone->second->slot == side, text, key,
                where + ": \"" + id + "\" is no " + side + " drone");
    }

    // The draw ends only where the data gives it a chest and a candidate for every opening.
    void CheckChestDraws() {
        constexpr int64_t kLast = std::numeric_limits<int32_t>::max();
        for (const ChestType type :
             {ChestType::free, ChestType::heroic, ChestType::epic, ChestType::legendary, ChestType::drone}) {
            std::vector<const DataStructures::GachaSpinCountConfig*> tables;
            for (const auto& spin : data_.gachaSpinConfigs)
                if (spin->type == type) tables.push_back(spin.get());
            const std::string name(platform::EnumToName(type, ChestTypeNames()));
            // a drone chest's count never advances: its first opening is every opening
            const std::string gap = Uncovered(tables, 1, type == ChestType::drone ? 1 : kLast);
            Require(gap.empty(), "GACHA_SPIN_REWARD_CONFIG", "ssp",
                    name + " openings from " + gap + " have no table");
            for (const auto* table : tables)
                Require(!table->bucketConfigs.empty(), "GACHA_SPIN_REWARD_CONFIG", "bkts",
                        name + " " + std::to_string(table->startSpinCount) + "-" +
                            std::to_string(table->endSpinCount) + ": a table draws its chest from them");
        }
        std::vector<const DataStructures::ChestRewardItemsConfig*> windows;
        for (const auto& window : data_.chestRewardItemsConfigs) windows.push_back(window.get());
        const std::string gap = Uncovered(windows, 1, kLast);
        Require(gap.empty(), "CHEST_REWARD_ITEM_DATA", "ssc", "openings from " + gap + " have no window");

        std::set<std::string> drawn;
        for (const auto& spin : data_.gachaSpinConfigs)
            for (const auto& bucket : spin->bucketConfigs)
                drawn.insert(bucket.items.begin(), bucket.items.end());
        for (const auto& window : data_.chestRewardItemsConfigs) {
            const std::string range = "window " + std::to_string(window->startSpinCount) + "-" +
                                      std::to_string(window->endSpinCount);
            for (const auto& config : window->rewardItems)
                RequireDroneSide(config.rewardType, config.rewardId, "CHEST_REWARD_ITEM_DATA", "rid",
                                 range + " " + config.id);
            for (const std::string& id : drawn) {
                const auto chest = data_.GetChestById(id);
                if (chest)
                    Require(HasCandidate(*chest, window->rewardItems), "CHEST_REWARD_ITEM_DATA", "tp",
                            range + ": chest \"" + id + "\" has no reward kind in it");
            }
        }
        for (const auto& chest : data_.chests)
            for (const auto& item : chest->rewardItems)
                RequireDroneSide(item.Type, item.RewardId, "CHEST_DATA", "id", chest->Id);
    }

    // Four offers, one of them free, each paid one sold by the product "{name}_chest" at its price;
    // six coin packs with their own slots, each paid in gems and granting something.
    void CheckChestShop() {
        size_t offers = 0, free = 0;
        for (const auto& offer : data_.StoreChests) {
            if (offer->Order <= 0) continue;
            ++offers;
            if (offer->Cost == 0) {
                ++free;
                continue;
            }
            std::string product = offer->Name + "_chest";
            std::transform(product.begin(), product.end(), product.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const auto item = data_.GetIAPProductById(product);
            Require(item != nullptr, "STORE_DATA", "id",
                    "no product \"" + product + "\" for the chest offer");
            Require(static_cast<int32_t>(item->Cost) == offer->Cost && item->CostType == offer->CostType,
                    "STORE_DATA", "cost", product + " is priced otherwise than its chest offer");
        }
        Require(offers >= 4, "STORE_CHEST_DATA", "order",
                "the chest shop shows four offers, not " + std::to_string(offers));
        Require(free == 1, "STORE_CHEST_DATA", "cost",
                "the chest shop has one free offer, not " + std::to_string(free));
        const auto packs = data_.GetIAPProductsByStore("gold");
        Require(packs.size() >= 6, "STORE_DATA", "store",
                "the coin shop shows six \"gold\" packs, not " + std::to_string(packs.size()));
        std::set<int32_t> slots;
        for (const auto& pack : packs) {
            Require(slots.insert(pack->Index).second, "STORE_DATA", "index",
                    pack->Id + ": two coin packs in one slot");
            Require(!pack->Rewards.empty(), "STORE_DATA", "reward",
                    pack->Id + ": a coin pack grants its first reward");
            Require(pack->CostType == ResourceType::gem, "STORE_DATA", "costType",
                    pack->Id + ": coin packs cost gems");
        }
    }

    void CheckLeagues() {
        for (const auto& league : data_.leagues)
            for (const auto& division : league->division) {
                const int32_t promoted = std::max(division.promotionCount, 0);
                const int32_t demoted = std::max(division.demotionCount, 0);
                Require(promoted + demoted <= division.cohortSize, "LEAGUE_INFO", "promotionCount",
                        league->name + " " + division.name + ": promoted and demoted ranks overlap");
            }
    }

    void CheckRivals() {
        for (const auto& ghost : data_.ghosts)
            Require(data_.playerVehicleConfigs.count(ghost->vehc) != 0, "GHOST_INFO", "vehicle",
                    ghost->accountId + ": no player vehicle \"" + ghost->vehc + "\"");
    }

    // Kill goals match the enemies' kinds: a kind no enemy has would never count.
    void CheckMissionVictims() {
        std::set<std::string> kinds;
        std::set<std::string> ids = {"TEMPLATE_BOSS_TANK_BASE", "TEMPLATE_DAILY_CHOPPER"};
        for (const auto& [band, list] : data_.vehicleTemplateKeys) ids.insert(list.begin(), list.end());
        for (const auto& id : ids) kinds.insert(data_.GetEnemyVehicleConfig(id)->type);
        for (const auto& mission : data_.missionConfigs)
            for (const auto& goal : mission->goals) {
                for (const auto& kind : goal.vicTypes)
                    Require(kinds.count(kind) != 0, "MISSION_PACK01", "vicTypes", "no enemy of kind \"" + kind + "\"");
                for (const auto& kind : goal.enemies)
                    Require(kinds.count(kind) != 0, "MISSION_PACK01", "enemies", "no enemy of kind \"" + kind + "\"");
            }
    }

    DataManager& data_;
    std::vector<std::string> broken_;
};

}  // namespace

std::vector<std::string> ConfigValidation::Check(DataManager& data) { return Checker(data).Run(); }

void ConfigValidation::Validate(DataManager& data) {
    const std::vector<std::string> broken = Check(data);
    if (!broken.empty()) throw ConfigValidationError(broken.front());
}
