// The wallet and the grants recorded with what earns them, paid exactly once.
#include "profile/player_data.h"

#include <algorithm>
#include <stdexcept>

#include "backend/kestrel_sync_manager.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/log.h"
#include "framework/local_storage.h"
#include "profile/player_data_detail.h"

using player_data_detail::Store;

// Built on first use and kept, so callers share one wallet and never have to test for null.
DataSchema::PlayerResourceHandler& PlayerData::ResourceHandler() {
    if (!wallet_) wallet_ = std::make_unique<DataSchema::PlayerResourceHandler>();
    return *wallet_;
}

// The level's reward is recorded with the level, in the save that stores it; the level-up popup
// pays it (or the next start, after a crash in between).
void PlayerData::RecordLevelReward(const int32_t level) {
    const DataManager* dm = DataManager::Instance();
    // Without the level configuration nothing is recorded and nothing is logged, unlike a level
    // past the tables.
    if (!dm || !dm->playerLevelConfig) return;
    int32_t gems = 0, coins = 0;
    try {
        gems = dm->playerLevelConfig->GetGemReward(level);
        coins = dm->playerLevelConfig->GetCoinReward(level);
    } catch (const std::out_of_range&) {
        engine::Debug::LogError("PlayerData: level " + std::to_string(level) + " is past the reward tables: no reward");
        return;
    }
    // A level pays one currency and gems take precedence: 5 gems with 200 coins records 5 gems,
    // while 0 gems with 200 coins records 200 gold.
    const bool paysGems = gems >= 1;
    // The id is derived from the level, so recording the same level again while its grant is still
    // pending adds nothing.
    AddPendingGrant({LevelRewardGrantId(level), paysGems ? ResourceType::gem : ResourceType::gold,
                     paysGems ? gems : coins,
                     static_cast<int32_t>(paysGems ? ResourceChangeReason::GemsSourceLevelUp
                                                   : ResourceChangeReason::CoinsSourceLevelUp)});
}

// The first record of an id wins and keeps its amount; ids are compared with the grants still
// pending, not with those already paid. Nothing is saved here, so the grant survives an exit only
// if the caller saves afterwards. A zero amount is accepted.
void PlayerData::AddPendingGrant(PendingGrant grant) {
    auto& pending = s().PendingGrants;
    const auto same = [&grant](const PendingGrant& g) { return g.id == grant.id; };
    if (std::any_of(pending.begin(), pending.end(), same)) return;
    if (grant.amount < 0) {
        engine::Debug::LogError("PlayerData: the grant \"" + grant.id + "\" of a negative amount is not recorded");
        return;
    }
    pending.push_back(std::move(grant));
}

namespace {
// Both callers have taken the grant off the pending list before this runs, so one refused here is
// gone for good and is not tried again.
void Pay(const PlayerData::PendingGrant& grant) {
    if (grant.type != ResourceType::gold && grant.type != ResourceType::gem) {
        engine::Debug::LogError("PlayerData: the pending grant \"" + grant.id + "\" is of no wallet; dropped");
        return;
    }
    PlayerData::ResourceHandler().GrantFree(grant.type, grant.amount);
    KestrelSyncManager::AddItemSyncTask(static_cast<ResourceChangeReason>(grant.reason), grant.amount);
}
}  // namespace

// Returns false when the id is not pending, so a second call for the same grant pays nothing.
bool PlayerData::PayPendingGrant(const std::string& id) {
    auto& pending = s().PendingGrants;
    const auto it = std::find_if(pending.begin(), pending.end(), [&id](const PendingGrant& g) { return g.id == id; });
    if (it == pending.end()) return false;
    // A copy, because the erase below invalidates the iterator and the entry it points to.
    const PendingGrant grant = *it;
    LocalStorage::Batch together(Store());  // the payment, its removal and its upload record: one write
    // Removed before the payment, so a save made by the wallet while granting already writes the
    // list without this grant.
    pending.erase(it);
    Pay(grant);
    Save();
    return true;
}

int32_t PlayerData::PayPendingGrants() {
    // Before the profile is initialised the list is left alone, and its grants wait for a later
    // call.
    if (!initialised_) return 0;
    const std::vector<PendingGrant> pending = std::move(s().PendingGrants);
    // A moved-from vector has no guaranteed content; clearing it makes sure that no grant stays
    // behind to be paid twice.
    s().PendingGrants.clear();
    if (pending.empty()) return 0;
    LocalStorage::Batch together(Store());
    for (const PendingGrant& grant : pending) {
        engine::Debug::Log("PlayerData: paying \"" + grant.id + "\", recorded before the last exit");
        Pay(grant);
    }
    Save();
    // Counts the grants taken off the list, including one that Pay dropped for its type.
    return static_cast<int32_t>(pending.size());
}
