#include "config/config_validation.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>

#include "config/config_rules.h"
#include "config/data_manager.h"
#include "config/drone_ability_configs.h"
#include "config/game_element.h"
#include "config/player_level_config.h"
#include "config_validation_templates.h"
#include "meta/drone_manager.h"

namespace ConfigValidation {
namespace {

using namespace ConfigRules;

constexpr const char* kDroneTable = "Drones/DRONE_DEFAULT_TABLE";

std::string At(std::string_view key, size_t i) {
    return std::string(key) + "[" + std::to_string(i) + "]";
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// ---- references: where each kind of name must be found

std::optional<std::string> Resolve(const DataManager& data, const std::set<std::string>& enemyKinds, Ref ref,
                                   const std::string& id) {
    // the rule's text is made only when it breaks
    const auto found = [&id](bool ok, const char* before, const char* after = "") -> std::optional<std::string> {
        if (ok) return std::nullopt;
        return before + id + after;
    };
    // a table with nothing in it breaks its own rule once; what names it says nothing more
    switch (ref) {
        case Ref::Sound:
            if (data.audioConfigs.empty()) return std::nullopt;
            break;
        case Ref::PlayerVehicle:
            if (data.playerVehicleConfigs.empty()) return std::nullopt;
            break;
        case Ref::PlayerDrone:
            if (data.playerDroneConfigs.empty()) return std::nullopt;
            break;
        case Ref::Chest:
            if (data.chests.empty()) return std::nullopt;
            break;
        default:
            break;
    }
    switch (ref) {
        case Ref::None:
            return std::nullopt;
        case Ref::Text:
            return found(ConfigText::Exists(id), "names no text \"", "\"");
        case Ref::Sound:
            return found(data.audioConfigs.count(id) != 0, "names no sound \"",
                         "\" of \"MASTER_VOLUME_TABLE_CONFIG\"");
        case Ref::PlayerVehicle:
            return found(data.playerVehicleConfigs.count(id) != 0, "names no vehicle \"", "\" of \"PLAYER_VEHICLE\"");
        case Ref::PlayerDrone:
            return found(data.playerDroneConfigs.count(id) != 0, "names no drone \"", "\" of \"PLAYER_DRONE\"");
        case Ref::Chest: {
            bool any = false;
            for (const auto& chest : data.chests) any = any || chest->Id == id;
            return found(any, "names no chest \"", "\" of \"CHEST_DATA\"");
        }
        case Ref::EnemyKind:
            return found(enemyKinds.count(id) != 0, "names no kind of enemy the run spawns: \"", "\"");
        case Ref::Barricade:
            return found(id.find("BARRICADE") != std::string::npos && ConfigText::Exists(id),
                         "names no barricade text (\"BARRICADE\" in its name): \"", "\"");
        case Ref::Missile:
            return found(id.find("MISSILE") != std::string::npos && ConfigText::Exists(id),
                         "names no missile text (\"MISSILE\" in its name): \"", "\"");
    }
    return std::nullopt;
}

// ---- the loaded tables

void Fault(std::string_view text, std::string_view record, std::string_view field, std::string_view rule) {
    Report(Message(text, record, field, rule));
}

// A time chart: rows in rising order of duration, the last one beyond any time the run reaches.
template <class Rows>
void Chart(const Rows& rows, const char* text, const char* key, const char* record, float reach,
           const char* what) {
    if (rows.empty()) return;  // the chart's own rule says it needs rows
    for (size_t i = 1; i < rows.size(); ++i)
        if (!(rows[i]->duration > rows[i - 1]->duration)) {
            Fault(text, std::string(record) + " " + At(key, i), "duration",
                  "must be above the row before (rows are in rising order), not " +
                      Number(rows[i]->duration) + " after " + Number(rows[i - 1]->duration));
            return;
        }
    if (!(rows.back()->duration > reach))
        Fault(text, std::string(record) + " " + At(key, rows.size() - 1), "duration",
              "the last row must reach beyond " + std::string(what) + " (" + Number(reach) + "), not " +
                  Number(rows.back()->duration));
}

// The largest value a blended pair of any director row can take.
float LargestBlended(const DataManager& data, std::vector<float> GameDirectorConfig::*field) {
    float largest = 0;
    for (const auto& d : data.gameDirectorConfigs)
        for (const float v : (*d).*field) largest = std::max(largest, v);
    return largest;
}

void CheckPacing(const DataManager& data) {
    for (const auto& [id, vehicle] : data.playerVehicleConfigs) {
        const auto list = data.spawnListMatrix.find(id);
        if (list == data.spawnListMatrix.end()) {
            Fault("PLAYER_VEHICLE", "VehicleConfig \"" + id + "\"", "id",
                  "the built-in spawn matrix has no traffic for this vehicle (it knows \"V1\" to \"V10\")");
            continue;
        }
        const auto rows = data.gameDistanceScoreConfigs.find(id);
        if (rows == data.gameDistanceScoreConfigs.end() || rows->second.empty())
            Fault("GAME_DISTANCE_SCORE", "", "GameDistanceScore", "has no rows for vehicle \"" + id + "\"");
    }
    // the traffic chart indexes the spawn list of the current vehicle and band by position
    size_t shortest = std::numeric_limits<size_t>::max();
    for (const auto& [band, ids] : data.vehicleTemplateKeys) shortest = std::min(shortest, ids.size());
    const auto& traffic = data.vehicleSpawnChartConfigs;
    for (size_t i = 0; i < traffic.size(); ++i)
        if (traffic[i]->odds.size() > shortest)
            Fault("VEHICLE_SPAWN_CHART", "VehicleSpawnChartConfig " + At("VehicleSpawnChart", i), "odds",
                  "needs at most " + std::to_string(shortest) + " entries (the spawn lists' length), not " +
                      std::to_string(traffic[i]->odds.size()));
    // the chart clock stops at the blended "VEHICLE_CHART_MAX"
    Chart(traffic, "VEHICLE_SPAWN_CHART", "VehicleSpawnChart", "VehicleSpawnChartConfig",
          LargestBlended(data, &GameDirectorConfig::vehicleChartMax), "the largest \"VEHICLE_CHART_MAX\"");
    Chart(data.hazardSpawnChartConfigs, "HAZARD_SPAWN_CHART", "HazardSpawnChart", "HazardSpawnChartConfig",
          kLongestRun, "the longest run");
    Chart(data.pickupChartConfigs, "MAP01_PICKUP_CHART", "PickupChart", "PickupChartConfig", kLongestRun,
          "the longest run");
    Chart(data.scenarioChartConfigs, "MAP01_SCENARIO_CHART", "ScenarioCharts", "ScenarioChartConfig",
          kLongestRun * LargestBlended(data, &GameDirectorConfig::scenarioChart),
          "the longest run times the largest \"SCENARIO_CHART\"");
}

// Every key the chart and the drops name has templates; the score multiplier has its steps at
// each of its 15 levels, one to four of them, rising.
void CheckPickups(const DataManager& data) {
    const auto steps = data.pickupConfigs.find(DataManager::kScoreMultiplierPickup);
    if (steps != data.pickupConfigs.end() && !steps->second.empty()) {
        const char* text = "TEMPLATE_PICKUP_SCORE_K_1";
        std::map<int32_t, std::vector<size_t>> byLevel;
        for (size_t i = 0; i < steps->second.size(); ++i) byLevel[steps->second[i]->level].push_back(i);
        for (int32_t level = 1; level <= DataManager::kScoreMultiplierLevels; ++level) {
            const auto found = byLevel.find(level);
            if (found == byLevel.end()) {
                Fault(text, "", "level",
                      "has no step of \"lvl\" " + std::to_string(level) +
                          " (the multiplier has 15 levels, each with one to four steps)");
                continue;
            }
            if (found->second.size() > DataManager::kMaxScoreSteps)
                Fault(text, "", "level",
                      "has " + std::to_string(found->second.size()) + " steps of \"lvl\" " +
                          std::to_string(level) + " (at most 4 are drawn from)");
            for (size_t k = 1; k < found->second.size(); ++k) {
                const auto& a = *steps->second[found->second[k - 1]];
                const auto& b = *steps->second[found->second[k]];
                if (!(b.tplPowerup.scoreK > a.tplPowerup.scoreK))
                    Fault(text, "PickupConfig " + At("level", found->second[k]), "tplPowerup.scoreK",
                          "must be above the step of the same level before it (steps rise)");
            }
        }
    }
    // the catalogue: each of the six kinds once, each on its own key
    std::vector<const PickupData*> seen;
    for (const auto& [type, pickup] : data.Pickups) {
        for (const PickupData* other : seen) {
            if (other->Id == pickup->Id)
                Fault("PICKUP_DATA", "PickupData \"" + pickup->Id + "\"", "id", "is listed twice");
            if (other->Index == pickup->Index)
                Fault("PICKUP_DATA", "PickupData \"" + pickup->Id + "\"", "index",
                      "is the key of another pickup too");
        }
        seen.push_back(pickup.get());
    }
    for (const auto& [type, name] : PickupTypeNames())
        if (!data.Pickups.ContainsKey(type))
            Fault("PICKUP_DATA", "", "Pickups",
                  "has no pickup of \"pickupType\" \"" + std::string(name) +
                      "\" (the pickup shop shows each of the six)");
}

template <class Records, class Id>
void Unique(const Records& records, const char* text, const char* key, const char* record, const char* field,
            Id id) {
    // the tables hold tens of records: a scan beats a set
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string_view v = id(*records[i]);
        bool earlier = false;
        for (size_t k = 0; k < i && !earlier; ++k) earlier = id(*records[k]) == v;
        if (!v.empty() && earlier)
            Fault(text, std::string(record) + " " + At(key, i) + " \"" + std::string(v) + "\"", field,
                  "is the id of an earlier record too (ids are unique)");
    }
}

void CheckIds(const DataManager& data) {
    Unique(data.IAPProducts, "STORE_DATA", "IAPProducts", "IAPProductPrototype", "id",
           [](const Models::IAPProductPrototype& p) -> const std::string& { return p.Id; });
    Unique(data.chests, "CHEST_DATA", "Chests", "ChestData", "id",
           [](const DataSchema::ChestData& c) -> const std::string& { return c.Id; });
    Unique(data.missionConfigs, "MISSION_PACK01", "Goals", "MissionConfig", "id",
           [](const MissionConfig& m) -> const std::string& { return m.id; });
    Unique(data.achievementConfigs, "ACHIEVEMENTS_CONFIG", "achievements", "AchievementConfig", "id",
           [](const AchievementConfig& a) -> const std::string& { return a.id; });
    Unique(data.ghosts, "GHOST_INFO", "ghosts", "GhostsData", "accountId",
           [](const DataStructures::GhostsData& g) -> const std::string& { return g.accountId; });
    Unique(data.guests, "GUEST_INFO", "guests", "GuestInfoConfig", "accountId",
           [](const DataStructures::GuestInfoConfig& g) -> const std::string& { return g.accountId; });
    // the next reward to claim is the day after the last claimed: days 1 to n, each once
    for (size_t i = 0; i < data.DailyRewards.size(); ++i)
        if (data.DailyRewards[i]->Day != static_cast<int32_t>(i) + 1) {
            Fault("DAILY_REWARD_DATA", "", "DailyRewards",
                  "the days must run 1, 2, 3 ... each once (day " + std::to_string(i + 1) +
                      " is missing or listed twice)");
            break;
        }
}

// Every vehicle and drone the game configures is in the catalogue, and the other way round.
void CheckGameElements(const DataManager& data) {
    std::vector<std::string_view> vehicles, drones;
    for (const auto& e : GameElementManager::GameElements) {
        if (e->Type == GameElementType::Vehicle) vehicles.push_back(e->Id);
        if (e->Type == GameElementType::Drone) drones.push_back(e->Id);
    }
    const auto has = [](const std::vector<std::string_view>& ids, std::string_view id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const auto& [id, config] : data.playerVehicleConfigs)
        if (!has(vehicles, id))
            Fault("GameElements", "", "GameElements", "has no element for vehicle \"" + id + "\"");
    for (const auto& [id, config] : data.playerDroneConfigs)
        if (!has(drones, id))
            Fault("GameElements", "", "GameElements", "has no element for drone \"" + id + "\"");
    for (const auto& id : vehicles)
        if (!data.playerVehicleConfigs.count(std::string(id)))
            Fault("GameElements", "GameElement \"" + std::string(id) + "\"", "i",
                  "names no vehicle of \"PLAYER_VEHICLE\"");
    for (const auto& id : drones)
        if (!data.playerDroneConfigs.count(std::string(id)))
            Fault("GameElements", "GameElement \"" + std::string(id) + "\"", "i",
                  "names no drone of \"PLAYER_DRONE\"");
}

// One window [start, end] of openings, and where it is in its text's list.
struct Window {
    size_t index;
    int64_t start;
    int64_t end;
};

// Where the game draws from the first window in the text that holds an opening: every opening
// from first to last must be in a window, and in one only (a later window's openings that an
// earlier one holds are never drawn from it). Each overlap and each gap is one line naming the
// window after it.
void CheckWindows(std::vector<Window> windows, int64_t first, int64_t last, const char* text, const char* key,
                  const char* record, const char* startKey, const char* endKey, const std::string& what) {
    const auto name = [&](const Window& w) { return std::string(record) + " " + At(key, w.index); };
    for (size_t j = 0; j < windows.size(); ++j)
        for (size_t i = 0; i < j; ++i) {
            const int64_t from = std::max({windows[i].start, windows[j].start, first});
            const int64_t to = std::min({windows[i].end, windows[j].end, last});
            if (from > to) continue;
            Fault(text, name(windows[j]), startKey,
                  what + " " + std::to_string(from) + " to " + std::to_string(to) + " are in " +
                      At(key, windows[i].index) +
                      " too (the first window in the text that holds an opening is used)");
            break;
        }
    // a window that ends before it starts holds none; its own rule says so
    std::erase_if(windows, [](const Window& w) { return w.end < w.start; });
    if (windows.empty()) return;  // the list's own rule says whether it may be empty
    std::sort(windows.begin(), windows.end(),
              [](const Window& a, const Window& b) { return a.start < b.start; });
    int64_t next = first;
    const Window* reach = &windows.front();  // the window that reaches furthest so far
    for (const Window& w : windows) {
        if (next > last) return;
        if (w.start > next)
            Fault(text, name(w), startKey,
                  what + " " + std::to_string(next) + " to " + std::to_string(std::min(w.start - 1, last)) +
                      " have no window");
        if (w.end + 1 > next) {
            next = w.end + 1;
            reach = &w;
        }
    }
    if (next <= last)
        Fault(text, name(*reach), endKey, what + " from " + std::to_string(next) + " have no window");
}

bool HasCandidate(const DataSchema::ChestData& chest, const std::vector<RewardItemConfig>& configs) {
    for (const auto& item : chest.rewardItems) {
        if (chest.Type == ChestType::drone && item.Type == CaseRewardType::FullDrone) return true;
        for (const auto& config : configs)
            if (config.rewardType == item.Type) return true;
    }
    return false;
}

// A drone part reward names a drone of its side (or none, and the draw picks one): the side it
// must be, or none when it is.
const char* WrongDroneSide(const DataManager& data, CaseRewardType type, const std::string& id) {
    const char* side = type == CaseRewardType::DroneLPart   ? "left"
                       : type == CaseRewardType::DroneRPart ? "right"
                                                            : nullptr;
    if (!side || id.empty()) return nullptr;
    const auto drone = data.playerDroneConfigs.find(id);
    return drone == data.playerDroneConfigs.end() || drone->second->slot != side ? side : nullptr;
}

std::string NoDroneOfSide(const std::string& id, const char* side) {
    return "\"" + id + "\" is no " + std::string(side) + " drone of \"PLAYER_DRONE\"";
}

// The draw ends only where the data gives every opening a chest and a candidate.
void CheckChests(const DataManager& data) {
    constexpr int64_t kLast = std::numeric_limits<int32_t>::max();
    for (const ChestType type :
         {ChestType::free, ChestType::heroic, ChestType::epic, ChestType::legendary, ChestType::drone}) {
        std::vector<Window> windows;
        for (size_t i = 0; i < data.gachaSpinConfigs.size(); ++i) {
            const auto& spin = *data.gachaSpinConfigs[i];
            if (spin.type == type) windows.push_back({i, spin.startSpinCount, spin.endSpinCount});
        }
        const std::string name(platform::EnumToName(type, ChestTypeNames()));
        // a drone chest's count never advances: its first opening is every opening
        CheckWindows(std::move(windows), 1, type == ChestType::drone ? 1 : kLast, "GACHA_SPIN_REWARD_CONFIG",
                     "rewards", "GachaSpinCountConfig", "ssp", "esp", name + " openings");
    }
    std::vector<Window> windows;
    for (size_t i = 0; i < data.chestRewardItemsConfigs.size(); ++i) {
        const auto& window = *data.chestRewardItemsConfigs[i];
        windows.push_back({i, window.startSpinCount, window.endSpinCount});
    }
    CheckWindows(std::move(windows), 1, kLast, "CHEST_REWARD_ITEM_DATA", "items", "ChestRewardItemsConfig",
                 "ssc", "esc", "openings");

    std::vector<std::string_view> drawn;  // each chest the buckets name, once
    for (const auto& spin : data.gachaSpinConfigs)
        for (const auto& bucket : spin->bucketConfigs)
            for (const std::string& id : bucket.items)
                if (std::find(drawn.begin(), drawn.end(), id) == drawn.end()) drawn.push_back(id);
    for (size_t w = 0; w < data.chestRewardItemsConfigs.size(); ++w) {
        const auto& window = *data.chestRewardItemsConfigs[w];
        const auto record = [w] { return "ChestRewardItemsConfig " + At("items", w); };
        for (size_t i = 0; i < window.rewardItems.size(); ++i)
            if (const char* side =
                    WrongDroneSide(data, window.rewardItems[i].rewardType, window.rewardItems[i].rewardId))
                Fault("CHEST_REWARD_ITEM_DATA", record(), At("rwd", i) + ".rid",
                      NoDroneOfSide(window.rewardItems[i].rewardId, side));
        for (const std::string_view id : drawn)
            for (const auto& chest : data.chests)
                if (chest->Id == id && !HasCandidate(*chest, window.rewardItems))
                    Fault("CHEST_REWARD_ITEM_DATA", record(), "rwd",
                          "gives chest \"" + std::string(id) + "\" no reward of a kind it holds (openings " +
                              std::to_string(window.startSpinCount) + "-" +
                              std::to_string(window.endSpinCount) + ")");
    }
    for (size_t c = 0; c < data.chests.size(); ++c) {
        const auto& chest = *data.chests[c];
        for (size_t i = 0; i < chest.rewardItems.size(); ++i)
            if (const char* side =
                    WrongDroneSide(data, chest.rewardItems[i].Type, chest.rewardItems[i].RewardId))
                Fault("CHEST_DATA", "ChestData \"" + chest.Id + "\"", "items.id",
                      NoDroneOfSide(chest.rewardItems[i].RewardId, side));
    }
}

// The chests granted on reaching a level and for a run's distance: the level chest is the first
// reward of that level, the distance chest the last one in the text whose distance the run passes
// with one of its vehicles. A reward that a later or earlier one always takes the place of is
// never granted.
void CheckGrants(const DataManager& data) {
    if (!data.chestGrantConfig) return;
    const auto& grants = *data.chestGrantConfig;
    for (size_t j = 0; j < grants.lsr.size(); ++j)
        for (size_t i = 0; i < j; ++i)
            if (grants.lsr[i].level == grants.lsr[j].level) {
                Fault("CHEST_GRANT_CONFIG", "LevelSpecificReward " + At("lsr", j), "lvl",
                      "level " + std::to_string(grants.lsr[j].level) + " has a reward in " + At("lsr", i) +
                          " already (only the first reward of a level is granted)");
                break;
            }
    for (size_t j = 0; j < grants.dsr.size(); ++j) {
        const auto& later = grants.dsr[j];
        bool reported = false;
        for (size_t i = 0; i < j && !reported; ++i) {
            const auto& earlier = grants.dsr[i];
            if (later.distance > earlier.distance) continue;
            for (const std::string& vehicle : later.vehc_id) {
                if (std::find(earlier.vehc_id.begin(), earlier.vehc_id.end(), vehicle) ==
                    earlier.vehc_id.end())
                    continue;
                Fault("CHEST_GRANT_CONFIG", "DistanceSpecificReward " + At("dsr", j), "dst",
                      "must be above " + std::to_string(earlier.distance) + " of " + At("dsr", i) +
                          " for \"" + vehicle + "\" (a run gets the last reward whose distance it passes: " +
                          At("dsr", i) + " would never be granted)");
                reported = true;
                break;
            }
        }
    }
}

// Four offers, one of them free, each paid one sold by the product "{name}_chest" at its price;
// six coin packs with their own slots, each paid in gems.
void CheckChestShop(const DataManager& data) {
    size_t offers = 0, free = 0;
    for (const auto& offer : data.StoreChests) {
        if (offer->Order <= 0) continue;
        ++offers;
        if (offer->Cost == 0) {
            ++free;
            continue;
        }
        std::string product = offer->Name + "_chest";
        std::transform(product.begin(), product.end(), product.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::string record = "StoreChestData \"" + offer->Name + "\"";
        const auto item = data.GetIAPProductById(product);
        if (!item) {
            Fault("STORE_CHEST_DATA", record, "name",
                  "names no product \"" + product + "\" of \"STORE_DATA\"");
            continue;
        }
        if (static_cast<int32_t>(item->Cost) != offer->Cost || item->CostType != offer->CostType)
            Fault("STORE_CHEST_DATA", record, "cost",
                  "differs from the price of its product \"" + product + "\"");
    }
    if (offers < 4)
        Fault("STORE_CHEST_DATA", "", "Chests",
              "the chest shop shows four offers (\"order\" above 0), not " + std::to_string(offers));
    if (free != 1)
        Fault("STORE_CHEST_DATA", "", "Chests",
              "the chest shop has one free offer, not " + std::to_string(free));
    const auto packs = data.GetIAPProductsByStore("gold");
    if (packs.size() < 6)
        Fault("STORE_DATA", "", "IAPProducts",
              "the coin shop shows six products of \"store\" \"gold\", not " + std::to_string(packs.size()));
    std::set<int32_t> slots;
    for (const auto& pack : packs) {
        const std::string record = "IAPProductPrototype \"" + pack->Id + "\"";
        if (!slots.insert(pack->Index).second)
            Fault("STORE_DATA", record, "index", "is another coin pack's slot too");
        if (pack->CostType != ResourceType::gem)
            Fault("STORE_DATA", record, "costType", "must be \"gem\": coin packs cost gems");
    }
}

void CheckRivals(const DataManager& data) {
    // a score scans the leagues from the top while it is below a league's lowest score
    for (size_t i = 1; i < data.leagues.size(); ++i)
        if (data.leagues[i]->minScore > data.leagues[i - 1]->minScore) {
            Fault("LEAGUE_INFO", "LeagueConfig " + At("_leagues", i), "minScore",
                  "must not be above the league before (leagues run from the top down)");
            break;
        }
    // the league a score reaches shares it among its divisions by its span: the spans meet, each
    // league's top the bottom of the league above
    for (size_t i = 1; i < data.leagues.size(); ++i) {
        const auto& above = *data.leagues[i - 1];
        const auto& league = *data.leagues[i];
        if (league.minScore > above.minScore || league.maxScore == above.minScore) continue;
        const std::string record = "LeagueConfig " + At("_leagues", i);
        const std::string must =
            "must be " + std::to_string(above.minScore) + ", the \"minScore\" of " + At("_leagues", i - 1);
        if (league.maxScore > above.minScore)
            Fault("LEAGUE_INFO", record, "maxScore",
                  must + ": scores from " + std::to_string(above.minScore) + " to " +
                      std::to_string(league.maxScore) + " are in this league's span too, but are placed in " +
                      At("_leagues", i - 1));
        else
            Fault("LEAGUE_INFO", record, "maxScore",
                  must + ": scores above " + std::to_string(league.maxScore) + " and below " +
                      std::to_string(above.minScore) +
                      " are in no league's span (they are placed in this league, past its top)");
    }
    for (size_t i = 0; i < data.ghosts.size(); ++i) {
        const auto& ghost = *data.ghosts[i];
        const auto armour = data.vehicleArmorConfigs.find(ghost.vehc);
        if (armour != data.vehicleArmorConfigs.end() &&
            ghost.vehcArmor > static_cast<int32_t>(armour->second.size()))
            Fault("GHOST_INFO", "GhostsData " + At("ghosts", i) + " \"" + ghost.accountId + "\"", "vehcArmor",
                  "must be at most " + std::to_string(armour->second.size()) + ", the armour levels of \"" +
                      ghost.vehc + "\"");
    }
}

// The drone table as the drone manager reads it: draw weights for the drones there are, each
// side drawable, a stat table for every kind.
void CheckDroneTable(const DataManager& data, const DroneDefaultDataTable* kept) {
    const char* text = kDroneTable;
    DroneDefaultDataTable table;
    if (kept) {
        table = *kept;
    } else {
        const QuietScope readAtLoad;  // its own rules were reported by its load step
        try {
            table = ConfigText::ConvertDocument(text, DroneDefaultDataTable::FromJSON);
        } catch (const std::exception&) {
            return;  // the load step reported it
        }
    }
    const std::string record = "DroneDefaultDataTable";
    const auto idOf = [](size_t type) { return "D" + std::to_string(type + 1); };  // type 0 is "D1"
    if (table.droneAbilityOdds.size() != data.playerDroneConfigs.size())
        Fault(text, record, "droneAbilityOdds",
              "needs one weight per drone of \"PLAYER_DRONE\" (" +
                  std::to_string(data.playerDroneConfigs.size()) + "), not " +
                  std::to_string(table.droneAbilityOdds.size()));
    for (const char* side : {"left", "right"}) {
        bool drawable = false;
        for (size_t t = 0; t < table.droneAbilityOdds.size() && !drawable; ++t) {
            const auto drone = data.playerDroneConfigs.find(idOf(t));
            drawable = table.droneAbilityOdds[t] > 0 && drone != data.playerDroneConfigs.end() &&
                       drone->second->slot == side;
        }
        if (!drawable)
            Fault(text, record, "droneAbilityOdds",
                  "no drone of side \"" + std::string(side) + "\" has a weight above 0");
    }
    for (const auto& [id, drone] : data.playerDroneConfigs)
        if (!drone->factory.empty() && table.droneStats.droneStats.count(drone->factory) == 0)
            Fault(text, record, "droneStats",
                  "has no stats for \"" + drone->factory + "\" drones (drone \"" + id + "\")");
}

// Every rule across the start-up tables; the drone table as the drone manager keeps it, or read
// anew when the manager has none or the text itself is being checked.
void CheckTables(const DataManager& data, bool readDroneTable) {
    CheckPacing(data);
    CheckPickups(data);
    CheckIds(data);
    CheckGameElements(data);
    CheckChests(data);
    CheckGrants(data);
    CheckChestShop(data);
    CheckRivals(data);
    const DroneManager* drones = DroneManager::Instance();
    CheckDroneTable(
        data, !readDroneTable && drones && drones->initialised() ? &drones->DEFAULT_DATA_TABLE : nullptr);
    if (data.consumableConfigs.size() != 3)
        Fault("Consumables", "", "",
              "the run offers three consumables, not " + std::to_string(data.consumableConfigs.size()));
}

// A conversion error of a template breaks its text's one rule: that it loads.
template <class F>
void Guarded(const std::string& text, F&& check) {
    try {
        check();
    } catch (const std::exception& e) {
        Fault(text, "", "", std::string("does not load: ") + e.what());
    }
}

// Which of the manager's table structs a load step fills (the steps are fixed: 1 to 41).
enum class Tables { Elements, Road, Pacing, Economy, None };

Tables PartOfStep(int32_t step) {
    switch (step) {
        case 1:
            return Tables::Elements;
        case 2:
        case 3:
        case 6:
        case 7:
        case 12:
        case 25:
        case 30:
            return Tables::Pacing;
        case 5:
        case 8:
        case 9:
        case 10:
        case 11:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 28:
        case 29:
            return Tables::Road;
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 26:
        case 27:
        case 31:
        case 32:
        case 33:
        case 34:
        case 35:
        case 37:
        case 38:
        case 39:
            return Tables::Economy;
        default:
            return Tables::None;
    }
}

}  // namespace

bool ResolvesEarly(const DataManager& data, Ref ref, const std::string& id) {
    switch (ref) {
        case Ref::None:
            return true;
        case Ref::Text:
            return ConfigText::Exists(id);
        case Ref::Sound:
            return data.audioConfigs.count(id) != 0;
        case Ref::PlayerVehicle:
            return data.playerVehicleConfigs.count(id) != 0;
        case Ref::PlayerDrone:
            return data.playerDroneConfigs.count(id) != 0;
        case Ref::Chest:
            for (const auto& chest : data.chests)
                if (chest->Id == id) return true;
            return false;
        case Ref::EnemyKind:
            return false;  // known once the templates are read
        case Ref::Barricade:
            return id.find("BARRICADE") != std::string::npos && ConfigText::Exists(id);
        case Ref::Missile:
            return id.find("MISSILE") != std::string::npos && ConfigText::Exists(id);
    }
    return false;
}

void CheckLoaded(DataManager& data) {
    const ConfigText::KnownTexts known;
    Guarded("templates", [&data] {
        const std::set<std::string> kinds = CheckTemplates(data);
        SetResolver([&data, kinds](Ref ref, const std::string& id) { return Resolve(data, kinds, ref, id); });
    });
    Guarded("tables", [&data] { CheckTables(data, false); });
}

void CheckText(DataManager& data, const std::string& name) {
    // a template of the run, read anew
    if (CheckTemplateText(data, name)) return;
    // a text of the start-up load: its step again, then the tables back as they were
    const int32_t step = LoadStepOf(data, name);
    if (step <= 0) return;
    // only the tables of the step's own part are kept aside (copying them all would cost more
    // than checking the text)
    const Tables part = PartOfStep(step);
    std::optional<RoadTables> road;
    std::optional<PacingTables> pacing;
    std::optional<EconomyTables> economy;
    std::optional<std::vector<std::shared_ptr<GameElement>>> elements;
    if (part == Tables::Road) road.emplace(static_cast<const RoadTables&>(data));
    if (part == Tables::Pacing) pacing.emplace(static_cast<const PacingTables&>(data));
    if (part == Tables::Economy) economy.emplace(static_cast<const EconomyTables&>(data));
    if (part == Tables::Elements) elements.emplace(GameElementManager::GameElements);
    try {
        if (!data.LoadOneText(name)) DataManager::LoadSteps().at(static_cast<size_t>(step - 1)).run(data);
        CheckTables(data, name == kDroneTable);
    } catch (const std::exception&) {
        // a conversion error ends a load at its step; the game reports it there
    }
    if (road) static_cast<RoadTables&>(data) = std::move(*road);
    if (pacing) static_cast<PacingTables&>(data) = std::move(*pacing);
    if (economy) static_cast<EconomyTables&>(data) = std::move(*economy);
    if (elements) GameElementManager::GameElements = std::move(*elements);
}

std::vector<std::string> Check(DataManager& data) {
    CheckLoaded(data);
    return ConfigRules::Broken();
}

void Validate(DataManager& data) {
    const std::vector<std::string> broken = Check(data);
    if (!broken.empty()) throw ConfigValidationError(broken.front());
}

}  // namespace ConfigValidation
