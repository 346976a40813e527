/*
 * Draws chest rewards from configured tables and turns each draw into queued profile transactions.
 * A kind first becomes a concrete chest through a spin table, and the chest's items are then
 * pruned against a reward window, drawn by weight and given an entity id before the claim is
 * queued. The two steps count differently: the spin table goes by openings of that kind, the
 * window by openings of all kinds. Level chests skip the windows, and the simulation repeats the
 * draw against test counts, queuing nothing. The tables are cached from the data manager on first
 * need, so calls made before Start still find them.
 */
#include "meta/gacha_manager.h"

#include <algorithm>
#include <map>
#include <optional>

#include "config/data_manager.h"
#include "engine/log.h"
#include "engine/random.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/drone_manager.h"
#include "meta/random_selector.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"

namespace Managers {

namespace {

using Models::ChestRewardItem;
using Models::RandomSelector;

// Takes over the transaction. Without a queue it is dropped with an error, and the callers still
// return the reward they drew.
void Queue(std::shared_ptr<Transactions::AbstractTransaction> t, const char* what) {
    if (TransactionManager* queue = GameManager::TransactionManager())
        queue->QueueTransaction(std::move(t));
    else
        engine::Debug::LogError(std::string("[GachaManager] no transaction queue: ") + what +
                                " is not queued");
}

std::string KindName(ChestType type) {
    return std::string(platform::EnumToName(type, ChestTypeNames()));
}

// The last resort of GetRewardChest: configuration order decides, and null entries are skipped.
std::shared_ptr<DataSchema::ChestData> FirstChestOfKind(ChestType type) {
    const DataManager* data = DataManager::Instance();
    if (!data) return nullptr;
    for (const auto& chest : data->chests)
        if (chest && chest->Type == type) return chest;
    return nullptr;
}

// The configured drone of that side: the preferred id when its slot fits, else the first of the
// side (a preferred id of the other side would hand out the wrong drone's cards).
std::string DroneOfSide(const char* side, const std::string& preferred) {
    const DataManager* data = DataManager::Instance();
    if (!data) return preferred;
    // An unknown preferred id throws out_of_range; swallowing it lets the scan below look for a
    // replacement.
    try {
        if (data->GetPlayerDroneById(preferred)->slot == side) return preferred;
    } catch (const std::out_of_range&) {
    }
    // Drone numbers start at 1 and run up to and including the count. The catch is inside the
    // loop, so a number without a drone is skipped instead of ending the scan.
    for (int32_t n = 1; n <= data->GetPlayerDroneCount(); ++n) {
        try {
            const auto drone = data->GetPlayerDroneById(n);
            if (drone->slot == side) {
                engine::Debug::LogWarning("[GachaManager] " + preferred + " is no " + side +
                                          " drone: " + drone->id + " instead");
                return drone->id;
            }
        } catch (const std::out_of_range&) {
        }
    }
    // The preferred id is returned although it does not fit, so the caller still gets an id to put
    // into the reward.
    engine::Debug::LogError(std::string("[GachaManager] no ") + side + " drone configured: " + preferred +
                            " kept");
    return preferred;
}

// Weighted pick among the player's drones of that side. The equipped one weighs equippedModifier
// and the others 1: with a modifier of 3 and three drones the weights are 3, 1, 1, so the equipped
// drone holds three of five shares.
std::string PickDroneOfSide(const ChestRewardItem& item, const char* side, const std::string& current,
                            const char* fallback) {
    std::vector<std::string> ids;
    std::vector<float> weights;
    for (const DataSchema::DroneData* d : PlayerData::GetPlayerDronesBySide(side)) {
        // Drones at level 0 or below take no part. The skip comes before both push_backs, because
        // ids and weights must stay parallel for the index picked below.
        if (!d || d->CurrentLevel() <= 0) continue;
        ids.push_back(d->Id());
        weights.push_back(d->Id() == current ? item.equippedModifier : 1.0f);
    }
    // A negative index means nothing could be picked, for instance because no drone of the side
    // has a level yet; the configured fallback then goes through the side check in DroneOfSide.
    const int32_t i = RandomSelector::PickWeightedIndex(weights);
    return i >= 0 ? ids[static_cast<size_t>(i)] : DroneOfSide(side, fallback);
}

// The first entry of a kind wins. The pointer points into the caller's vector and is good only as
// long as that vector is unchanged; null means the window has no entry for the kind.
const RewardItemConfig* ConfigOfKind(const std::vector<RewardItemConfig>& configs, CaseRewardType type) {
    for (const RewardItemConfig& c : configs)
        if (c.rewardType == type) return &c;
    return nullptr;
}

}  // namespace

void GachaManager::Awake() {
    if (instance_ && instance_ != this)
        engine::Debug::LogWarning("[GachaManager] a second chest manager replaces the first");
    instance_ = this;
}

void GachaManager::Start() {
    CacheTables();
}

// The check matters after a replacement: the older manager's destruction must not unpublish the
// newer one.
void GachaManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

// Without a data manager cached_ stays false, so the next call that needs the tables tries again.
void GachaManager::CacheTables() {
    const DataManager* data = DataManager::Instance();
    if (!data) return;
    gachaSpinConfig = data->gachaSpinConfigs;
    chestGrantConfig = data->chestGrantConfig;
    chestRewardItemsConfigs = data->chestRewardItemsConfigs;
    cached_ = true;
}

// Both ends of a window are inclusive, and where windows overlap the first one wins. The result is
// owned by chestRewardItemsConfigs; callers must not keep it past a new CacheTables.
const DataStructures::ChestRewardItemsConfig* GachaManager::WindowFor(const int32_t spin) const {
    for (const auto& w : chestRewardItemsConfigs)
        if (w && w->startSpinCount <= spin && spin <= w->endSpinCount) return w.get();
    return nullptr;
}

// The -1 asks for the kind's next opening. A null chest is passed on and comes back as an empty
// reward.
ChestRewardItem GachaManager::RewardChest(const ChestType type) {
    return RewardChest(GetRewardChest(type, -1));
}

ChestRewardItem GachaManager::RewardChest(const std::string& id) {
    const DataManager* data = DataManager::Instance();
    std::shared_ptr<DataSchema::ChestData> chest = data ? data->GetChestById(id) : nullptr;
    if (!chest) {
        Utils::LogError("cannot find chest with id " + id);
        return {};
    }
    return RewardChest(chest);
}

std::shared_ptr<DataSchema::ChestData> GachaManager::GetRewardChest(const ChestType type, int32_t spin) {
    if (!cached_) CacheTables();
    std::vector<const DataStructures::GachaSpinCountConfig*> tables;
    for (const auto& t : gachaSpinConfig)
        if (t && t->type == type) tables.push_back(t.get());
    // The stored count is of openings already made, so after seven of this kind the draw is for
    // spin 8.
    if (spin < 0) spin = PlayerData::GetSpinCount(type) + 1;

    const DataStructures::GachaSpinCountConfig* table = nullptr;
    for (const auto* t : tables)
        if (t->startSpinCount <= spin && spin <= t->endSpinCount) {
            table = t;
            break;
        }
    // A gap in the tables is logged but still yields a chest. With tables for 1-10 and 21-30, spin
    // 15 uses 1-10, the one with the highest start not above 15.
    if (!table) {
        Utils::LogError("no gacha spin config for type " + KindName(type) + " count:" + std::to_string(spin));
        // the nearest table below the count, else the kind's first
        for (const auto* t : tables)
            if (t->startSpinCount <= spin && (!table || t->startSpinCount > table->startSpinCount)) table = t;
        // Reached when each table starts above the count, such as spin 0 with tables from 1
        // upwards.
        if (!table && !tables.empty()) table = tables.front();
    }

    const DataStructures::BucketConfig* bucket =
        table ? RandomSelector::GetRandomBucket(table->bucketConfigs) : nullptr;
    // The emptiness test also protects the draw below, which has no valid index for an empty list.
    if (bucket && !bucket->items.empty()) {
        const int32_t n = static_cast<int32_t>(bucket->items.size());
        // The index is used unchecked, so this relies on Range leaving out its upper bound n.
        const std::string& id = bucket->items[static_cast<size_t>(engine::Random::Range(0, n))];
        if (const DataManager* data = DataManager::Instance())
            if (auto chest = data->GetChestById(id)) return chest;
        engine::Debug::LogError("[GachaManager] the spin table names an unknown chest " + id);
    } else {
        engine::Debug::LogError("[GachaManager] no chest bucket for type " + KindName(type) +
                                " count:" + std::to_string(spin));
    }
    // Both failures above end here: no usable bucket, or a bucket naming a chest that cannot be
    // found.
    auto fallback = FirstChestOfKind(type);
    if (fallback)
        engine::Debug::LogWarning("[GachaManager] the " + KindName(type) + " chest falls back to " +
                                  fallback->Id);
    else
        engine::Debug::LogError("[GachaManager] no chest of type " + KindName(type) + ": nothing drawn");
    return fallback;
}

// Three tries, each looser than the last: redraws among the pruned candidates, one draw among the
// valid ones, then the chest's own list. A reward drawn from any of them queues a claim.
ChestRewardItem GachaManager::RewardChest(const std::shared_ptr<DataSchema::ChestData>& chest) {
    if (!chest) return {};
    if (!cached_) CacheTables();
    // Counts openings of all kinds, unlike the spin in GetRewardChest, and must be read before the
    // claim is queued, as it stands for the opening now in progress.
    const int32_t number = PlayerData::TotalSpinCount() + 1;
    const DataStructures::ChestRewardItemsConfig* window = WindowFor(number);
    // A static empty list gives the reference below something that outlives the statement when no
    // window applies.
    static const std::vector<RewardItemConfig> kNoConfigs;
    const std::vector<RewardItemConfig>& configs = window ? window->rewardItems : kNoConfigs;
    if (!window)
        engine::Debug::LogError("[GachaManager] no reward window holds opening " + std::to_string(number));

    // Without a window the configs are empty, which empties the list for every kind but drone
    // chests; those keep their items and rely on the validity check below.
    const std::vector<ChestRewardItem> candidates =
        GetPrunedList(chest->rewardItems, configs, chest->Type, false);
    std::optional<ChestRewardItem> picked;
    // Redraws matter for drone chests, whose list can hold kinds the window lacks. For other kinds
    // GetPrunedList has already removed those, so the first item drawn is valid.
    for (int32_t attempt = 0; attempt < kMaxRedraws && !picked; ++attempt) {
        const ChestRewardItem* item = RandomSelector::GetRandomChestReward(candidates);
        if (!item) break;
        if (isValidReward(*item, configs)) picked = *item;
    }
    // Redrawing can miss a rare valid item: one with 1 share in 1000 is missed by 100 draws about
    // nine times in ten. Drawing from the valid ones alone settles it.
    if (!picked) {
        std::vector<ChestRewardItem> valid;
        for (const ChestRewardItem& c : candidates)
            if (isValidReward(c, configs)) valid.push_back(c);
        if (const ChestRewardItem* item = RandomSelector::GetRandomChestReward(valid)) {
            engine::Debug::LogWarning("[GachaManager] chest " + chest->Id +
                                      " drawn among its valid candidates");
            // Copied by value, since item points into the local list that ends with this block.
            picked = *item;
        }
    }
    if (!picked) {
        // No window entry fits: the chest's own item, as configured, still counts as an opening.
        const ChestRewardItem* own = RandomSelector::GetRandomChestReward(chest->rewardItems);
        if (!own) {
            engine::Debug::LogError("[GachaManager] chest " + chest->Id + " has no rewards: nothing drawn");
            return {};
        }
        engine::Debug::LogWarning("[GachaManager] chest " + chest->Id + " has no candidate in opening " +
                                  std::to_string(number) + ": its own item instead");
        // Uses the item's own count and, when set, its own id. No owned-item update is queued on
        // this path, because no window entry was used up.
        ChestRewardItem reward(own->Type, own->Count,
                               own->RewardId.empty() ? GetRewardEntityId(*own) : own->RewardId);
        Queue(std::make_shared<Transactions::ClaimChestTransaction>(chest, reward, true), "the chest claim");
        return reward;
    }

    // Null here means a FullDrone without a window entry, the one kind isValidReward accepts that
    // way.
    const RewardItemConfig* config = ConfigOfKind(configs, picked->Type);
    std::optional<ChestRewardItem> reward;
    if (config) {
        // Raises the count that GetPrunedList compares with the entry's limit, so later openings
        // see this grant.
        Queue(std::make_shared<Transactions::UpdateOwnedItemTransaction>(config->id),
              "the owned-item update");
        const std::string entity = config->rewardId.empty() ? GetRewardEntityId(*picked) : config->rewardId;
        // The window decides the amount, not the chest: an item with Count 5 under an entry with
        // amount 20 gives 20.
        reward.emplace(config->rewardType, config->amount, entity);
    } else {
        reward.emplace(picked->Type, 1, GetRewardEntityId(*picked));
    }
    Queue(std::make_shared<Transactions::ClaimChestTransaction>(chest, *reward, true), "the chest claim");
    return *reward;
}

// Removes the kinds whose limit is reached: with entries 3, an owned count of 2 keeps the kind and
// 3 drops it. Removal goes by kind, so one exhausted entry takes out all items of its kind, even
// if another entry of that kind has room.
std::vector<ChestRewardItem> GachaManager::GetPrunedList(const std::vector<ChestRewardItem>& items,
                                                         const std::vector<RewardItemConfig>& rewardItems,
                                                         const ChestType _chestType,
                                                         const bool isSimulation) const {
    // Works on a copy; the chest's configured list must survive for later openings and for the
    // fallback draw.
    std::vector<ChestRewardItem> list = items;
    for (const RewardItemConfig& config : rewardItems) {
        int32_t owned = 0;
        if (isSimulation) {
            const auto& test = PlayerData::gachaTestItems();
            const auto it = test.find(config.id);
            // An id not yet in the test counts has had no grant in this run, so it prunes nothing.
            if (it == test.end()) continue;
            owned = it->second;
        } else {
            owned = PlayerData::GetOwnedItemCount(config.id);
        }
        if (owned < config.entries) continue;
        std::erase_if(list, [&](const ChestRewardItem& i) { return i.Type == config.rewardType; });
    }
    // Live drone chests keep items without a window entry, which is how a FullDrone can remain
    // without one. The return comes after the limit pruning, so exhausted kinds are gone here too.
    if (!isSimulation && _chestType == ChestType::drone) return list;
    std::erase_if(list, [&](const ChestRewardItem& i) { return !ConfigOfKind(rewardItems, i.Type); });
    return list;
}

// Whole drones need no window entry; any other kind does.
bool GachaManager::isValidReward(const ChestRewardItem& item,
                                 const std::vector<RewardItemConfig>& rewardItems) {
    return item.Type == CaseRewardType::FullDrone || ConfigOfKind(rewardItems, item.Type) != nullptr;
}

std::shared_ptr<DataSchema::ChestData> GachaManager::GetLevelUpChest(const int32_t level, bool& isSpecific) {
    // Set before the early returns, so a caller's old value cannot survive a call that finds
    // nothing.
    isSpecific = false;
    if (!cached_) CacheTables();
    const DataManager* data = DataManager::Instance();
    if (!data || !chestGrantConfig) return nullptr;
    for (const DataStructures::LevelSpecificReward& r : chestGrantConfig->lsr) {
        if (r.level != level) continue;
        isSpecific = true;
        return data->GetChestById(r.chest_id);
    }
    return nullptr;
}

ChestRewardItem GachaManager::RewardSpecificChest(const std::shared_ptr<DataSchema::ChestData>& chest) {
    const ChestRewardItem* item = chest ? RandomSelector::GetRandomChestReward(chest->rewardItems) : nullptr;
    if (!item) {
        engine::Debug::LogError("[GachaManager] a level chest without rewards: nothing granted");
        return {};
    }
    // An id fixed in the configuration wins; otherwise one is drawn for the kind.
    const std::string entity = item->RewardId.empty() ? GetRewardEntityId(*item) : item->RewardId;
    ChestRewardItem reward(item->Type, item->Count, entity);
    // With false no spin count advances, so a level chest moves neither the spin tables nor the
    // reward windows.
    Queue(std::make_shared<Transactions::ClaimChestTransaction>(chest, reward, false),
          "the level chest claim");
    return reward;
}

// The loop runs to the end and keeps the last match, so the order of the entries matters. With
// entries at 1000, 5000 and 10000 for the vehicle, a distance of 7000 gives the one at 5000;
// exactly 5000 still gives the one at 1000, since the comparison is strict.
std::shared_ptr<DataSchema::ChestData> GachaManager::GetDistanceChest(const int64_t distance,
                                                                      const std::string& vehc_id) {
    if (!cached_) CacheTables();
    const DataManager* data = DataManager::Instance();
    if (!data || !chestGrantConfig) return nullptr;
    const std::string* id = nullptr;
    for (const DataStructures::DistanceSpecificReward& r : chestGrantConfig->dsr)
        if (r.distance < distance &&
            std::find(r.vehc_id.begin(), r.vehc_id.end(), vehc_id) != r.vehc_id.end())
            id = &r.chest_id;
    return id ? data->GetChestById(*id) : nullptr;
}

// Depends on the profile at the time of the call: parts are drawn among what the player owns,
// leaning towards what is equipped, while pickup kinds map to fixed ids.
std::string GachaManager::GetRewardEntityId(const ChestRewardItem& item) {
    switch (item.Type) {
        case CaseRewardType::MainWeaponPart:
        case CaseRewardType::SideWeaponPart:
        case CaseRewardType::TurretPart:
        case CaseRewardType::ArmorPart: {
            const std::vector<std::string>& owned = PlayerData::OwnedPlayerVehicles();
            std::vector<float> weights;
            // One weight per owned vehicle in the same order, so the picked index can be used on
            // the owned list directly.
            for (const std::string& id : owned)
                weights.push_back(id == PlayerData::CurrentVehicleId() ? item.equippedModifier : 1.0f);
            const int32_t i = RandomSelector::PickWeightedIndex(weights);
            // With no vehicle to pick the id is empty, as it is for kinds that concern no entity.
            return i >= 0 ? owned[static_cast<size_t>(i)] : "";
        }
        case CaseRewardType::DroneLPart:
            // D1 is only the preferred fallback: DroneOfSide replaces it if its slot is not on
            // this side. D5 plays the same part for the right.
            return PickDroneOfSide(item, DroneManager::DRONE_LEFT, PlayerData::CurrentLeftDroneId(), "D1");
        case CaseRewardType::DroneRPart:
            return PickDroneOfSide(item, DroneManager::DRONE_RIGHT, PlayerData::CurrentRightDroneId(), "D5");
        case CaseRewardType::FullDrone:
            if (const DroneManager* drones = DroneManager::Instance()) return drones->PickDrone();
            engine::Debug::LogError("[GachaManager] no drone manager: the whole drone is D1");
            return "D1";
        case CaseRewardType::BoostPart:
            return "P1";
        case CaseRewardType::MagnetPart:
            return "P2";
        case CaseRewardType::Double_ShotPart:
            return "P3";
        case CaseRewardType::Score_ModPart:
            return "P4";
        case CaseRewardType::RepairPart:
            return "P5";
        default:
            return "";
    }
}

engine::RoutineHandle GachaManager::TestChestOpening(const ChestType type, const int32_t startSpin_,
                                                     const int32_t totalSpins_) {
    return StartRoutine(RunChestOpening(type, startSpin_, totalSpins_));
}

// The parameters are taken by value because the body goes on over many frames after the caller has
// returned. Results are held in memory until the last spin, so a run stopped early writes no file
// and leaves its test counts in place.
engine::Routine GachaManager::RunChestOpening(const ChestType type, const int32_t first,
                                              const int32_t count) {
    using K = CaseRewardType;
    if (!cached_) CacheTables();
    std::map<K, int64_t> tally;
    Utils::Log("*** start gacha simulation ***");
    const std::string header = "*** start:" + std::to_string(first) + ", totalspin:" + std::to_string(count) +
                               ", type:" + KindName(type) + " ***";
    // ticks since the year 1, as the simulation's documents have always been named
    const std::string doc = std::to_string(platform::Clock::UtcNowTicks() + 621355968000000000LL);
    std::vector<std::string> lines;
    auto& testItems = PlayerData::gachaTestItems();

    for (int32_t spin = first; spin < first + count; ++spin) {
        Utils::Log("*** running gacha simulation ***");
        // One number serves as both the kind's spin and the total opening, whereas live openings
        // count the two separately.
        const DataStructures::ChestRewardItemsConfig* window = WindowFor(spin);
        static const std::vector<RewardItemConfig> kNoConfigs;
        const std::vector<RewardItemConfig>& configs = window ? window->rewardItems : kNoConfigs;
        // With an explicit spin of 0 or more the player's own spin count is not consulted.
        const auto chest = GetRewardChest(type, spin);
        const std::vector<ChestRewardItem> candidates =
            chest ? GetPrunedList(chest->rewardItems, configs, chest->Type, true)
                  : std::vector<ChestRewardItem>{};
        std::optional<ChestRewardItem> picked;
        // past kMaxRedraws the misses are logged; twice that ends the spin
        for (int32_t draws = 0; draws < 2 * kMaxRedraws && !picked; ++draws) {
            if (candidates.empty()) {
                Utils::Log("nothing to select " + std::to_string(spin));
                break;
            }
            const ChestRewardItem* item = RandomSelector::GetRandomChestReward(candidates);
            if (!item) break;  // nothing to draw from
            if (draws > kMaxRedraws)
                Utils::Log("not valid selected item " +
                           std::string(platform::EnumToName(item->Type, CaseRewardTypeNames())) + " spin " +
                           std::to_string(spin));
            if (isValidReward(*item, configs)) picked = *item;
            // Yields after each draw, hit or miss, so a long run does not stall a frame. A spin
            // without candidates breaks out before this and takes no frame.
            co_await engine::NextFrame();
        }
        // A spin without a reward adds neither a line nor a tally.
        if (!picked) continue;
        const RewardItemConfig* config = ConfigOfKind(configs, picked->Type);
        const int32_t amount = config ? config->amount : 1;
        lines.push_back("spin count:" + std::to_string(spin) +
                        ", reward:" + std::string(platform::EnumToName(picked->Type, CaseRewardTypeNames())) +
                        ", amount:" + std::to_string(amount));
        // The low and high variants are folded into one total, so Gold_Low 100 and Gold_High 500
        // add up to gold 600. The line written above keeps the exact kind.
        K kind = picked->Type;
        if (kind == K::Gold_Low || kind == K::Gold_High) kind = K::Gold;
        if (kind == K::Gem_Low || kind == K::Gem_High) kind = K::Gem;
        tally[kind] += amount;
        if (config) {
            // A new id starts at 0 and becomes 1. GetPrunedList reads this same map on the next
            // spin, which is how the limits take effect within a run.
            const int32_t owned = ++testItems[config->id];
            // Reports a grant past the limit: with entries 3 the third is quiet and a fourth would
            // be logged.
            if (owned > config->entries)
                Utils::Log("cross limit " + std::to_string(owned) + " " + config->id);
        }
    }

    savePreset(doc, header);
    for (const std::string& line : lines) savePreset(doc, line);
    // Indexing the map adds a 0 for kinds that were not drawn, so the summary has a number in each
    // place.
    auto t = [&](K k) { return std::to_string(tally[k]); };
    savePreset(
        doc, "*** Total Rewarded gold:" + t(K::Gold) + ",gem:" + t(K::Gem) +
                 ",main weapon parts:" + t(K::MainWeaponPart) + ",side weapon parts:" + t(K::SideWeaponPart) +
                 ",turret weapon parts:" + t(K::TurretPart) + ",armor parts:" + t(K::ArmorPart) +
                 ",drone left parts:" + t(K::DroneLPart) + ",drone right parts:" + t(K::DroneRPart) +
                 ",magnet powerup:" + t(K::MagnetPart) + ",boost powerup:" + t(K::BoostPart) +
                 ",mult powerup:" + t(K::Score_ModPart) + ",doubleshot powerup:" + t(K::Double_ShotPart) +
                 ",repair powerup:" + t(K::RepairPart) + " ***");
    // The reference is to the profile's own map; clearing it lets the next run start from zero.
    testItems.clear();
    Utils::Log("*** end gacha simulation ***");
}

// A failed write is logged and not reported to the caller, so the simulation carries on with its
// remaining lines.
void GachaManager::savePreset(const std::string& doc, const std::string& text) {
    std::string error;
    const std::string path = platform::Files::Join(platform::Files::CachePath(), doc + ".txt");
    if (!platform::Files::Append(path, text + "\n", &error))
        engine::Debug::LogError("[GachaManager] cannot write " + path + ": " + error);
}

}  // namespace Managers
