/*
 * Extends the shared item state with a rarity, so that a drone climbs through tiers and stars,
 * then evolves to the next rarity and starts again at level 1. Names, templates, prices and card
 * needs are looked up through the configuration and DroneManager, using the current level and
 * rarity. Upgrades run through the base class's UpgradeStep, which raises first and is paid later;
 * Evo works the other way round and queues the evolution only after payment. OnDroneEvo, called by
 * a hub event, is where the rarity rises. Hub events reach each drone state, so the handlers first
 * compare ids.
 */
#include "profile/drone_data.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "backend/kestrel_sync_manager.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "meta/drone_manager.h"
#include "meta/upgrade_data.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"

namespace DataSchema {

namespace {

// Logs what the manager was wanted for and returns null, so callers choose their own fallback.
DroneManager* Drones(const char* what) {
    DroneManager* manager = DroneManager::Instance();
    if (!manager) engine::Debug::LogError(std::string("DroneData: no drone manager for ") + what);
    return manager;
}

// Static, because callers need a reference to an empty configuration that outlives the call;
// EmptyObject below does the same for templates.
const DroneConfig& NoConfig() {
    static const DroneConfig none;
    return none;
}

const platform::JSONObject& EmptyObject() {
    static const platform::JSONObject empty;
    return empty;
}

// Rarity 1 to 5 maps to index 0 to 4, limited to the names present. With three names, rarity 5
// gives index 2, the last one; rarity 0 gives index 0. No configuration or no names gives nullopt.
std::optional<std::string> NameAt(const std::shared_ptr<DroneConfig>& config, int32_t r) {
    if (!config || config->name.empty()) return std::nullopt;
    const int32_t last = std::min<int32_t>(static_cast<int32_t>(config->name.size()) - 1, 4);
    return config->name[static_cast<size_t>(std::clamp(r - 1, 0, last))];
}

}  // namespace

DroneData::DroneData() {
    // Bound to this object's address, so the destructor must remove the same pairs before the
    // object goes.
    ZVActionManager::PlayerDataEvents::ClaimDronePartReward.Add(this, &DroneData::OnClaimDronePartReward);
    ZVActionManager::PlayerDataEvents::ClaimFullDroneReward.Add(this, &DroneData::OnClaimFullDroneReward);
    ZVActionManager::PlayerDataEvents::DroneEvo.Add(this, &DroneData::OnDroneEvo);
}

DroneData::~DroneData() {
    ZVActionManager::PlayerDataEvents::ClaimDronePartReward.Remove(this, &DroneData::OnClaimDronePartReward);
    ZVActionManager::PlayerDataEvents::ClaimFullDroneReward.Remove(this, &DroneData::OnClaimFullDroneReward);
    ZVActionManager::PlayerDataEvents::DroneEvo.Remove(this, &DroneData::OnDroneEvo);
}

// ---- configuration

std::string DroneData::Id() const { return Config ? Config->id : std::string(); }

std::optional<std::string> DroneData::Description() const {
    if (!Config) return std::nullopt;
    return Config->description;
}

std::optional<std::string> DroneData::SpriteName() const {
    if (!Config) return std::nullopt;
    return Config->spriteName;
}

std::optional<std::string> DroneData::Name() const { return NameAt(Config, rarity); }

std::optional<std::string> DroneData::GetNameForEvo(int32_t evo) const { return NameAt(Config, evo); }

// Inside this class the method hides the base class's name, which is why calls to the base spell
// out DataSchema::BaseData.
const platform::JSONObject& DroneData::BaseData() const {
    DroneManager* manager = Drones("a base template");
    if (!manager) return EmptyObject();
    return manager->GetDroneBaseData(Id(), Config ? *Config : NoConfig());
}

const platform::JSONObject& DroneData::AbilityData() const {
    DroneManager* manager = Drones("an ability template");
    if (!manager) return EmptyObject();
    return manager->GetDroneAbilityData(Id(), Config ? *Config : NoConfig());
}

const DroneStatConfig& DroneData::StatsData() const {
    DroneManager* manager = Drones("a stat table");
    // Throws where the template lookups return an empty object, so callers need a drone manager
    // before asking for stats.
    if (!manager) throw std::runtime_error("DroneData: no drone manager for the stat table");
    return manager->GetStatsData(Config ? Config->factory : std::string());
}

std::shared_ptr<DroneTextureConfig> DroneData::TextureData() const {
    DroneManager* manager = Drones("the body textures");
    if (!manager) return nullptr;
    return manager->GetDroneBodyTextureData(Id(), Config ? *Config : NoConfig());
}

// ---- level

int32_t DroneData::Quality() const {
    // Rarity 3, tier 2 and 4 stars give 30 + 5 + 4 = 39. Rarity 0 with tier 1 and no stars would
    // give -15, which the lower limit turns into 0.
    return std::max((rarity - 1) * MaxQuality + (Tier - 1) * MaxStars + Stars, 0);
}

void DroneData::QualityBreakdown(int32_t quality) {
    if (quality > MaxDroneQuality) throw std::runtime_error("Invalid Quality Value");
    // 15 qualities per rarity; everything up to 15 (also 0) is rarity 1
    rarity = quality <= MaxQuality ? 1 : (quality - 1) / MaxQuality + 1;
    // The base class splits what remains within the rarity. For 39, 38 / 15 + 1 is rarity 3 and
    // the remainder 9 is tier 2 with 4 stars. Subtracting 1 before dividing keeps 30 in rarity 2,
    // as tier 3 with 5 stars.
    DataSchema::BaseData::QualityBreakdown(quality - (rarity - 1) * MaxQuality);
}

void DroneData::ToJSON(platform::JSONNode& store) const {
    DataSchema::BaseData::ToJSON(store);
    // Written but not read by FromJSON; a loaded drone takes its id from the configuration.
    store.Set("i", Id());
}

void DroneData::FromJSON(const SavedFields& store) {
    // Does not go through the base class's FromJSON, whose limit of 15 would cut off each rarity
    // above the first.
    QualityBreakdown(store.Int("q", 0, 0, MaxDroneQuality));
    Cards = store.Int("c", 0);
}

// Tier, stars and rarity must be loaded before this call, since price and card need are looked up
// by them. At level 0 MaxCards is 0, which Progress shows as an empty bar. Without a manager only
// the configuration is set.
void DroneData::LoadConfigs(std::shared_ptr<DroneConfig> config) {
    Config = std::move(config);
    DroneManager* manager = Drones("the drone tables");
    if (!manager) return;
    MaxLevel = manager->MaxLevels();
    Cost = manager->GetDroneUpgradeCost(CurrentLevel(), rarity);
    MaxCards = CurrentLevel() > 0 ? manager->GetDroneMaxCard(CurrentLevel(), rarity) : 0;
}

// Price and card need are reloaded together, so they describe the same level and rarity.
void DroneData::UpdateMaxCards() {
    DroneManager* manager = Drones("the drone tables");
    if (!manager) return;
    MaxCards = manager->GetDroneMaxCard(CurrentLevel(), rarity);
    Cost = manager->GetDroneUpgradeCost(CurrentLevel(), rarity);
}

SyncDrone DroneData::ToSync() const { return SyncDrone{Id(), Name().value_or(std::string()), Quality(), CurrentLevel()}; }

// ---- upgrade and evolution

bool DroneData::Upgrade() {
    // Checked up front because UpdateMaxCards would otherwise return early after the raise and
    // leave the old level's price in place.
    if (!Drones("an upgrade")) return false;
    // The last argument is empty because UpdateMaxCards changes only MaxCards and Cost, and
    // UpgradeStep puts both back itself.
    return UpgradeStep(
        ResourceChangeReason::CoinsSinkDroneUpgrade, [this] { UpdateMaxCards(); },
        [this](const Charge& paid) {
            // Announced only after payment, so listeners and the backend do not hear of a level
            // that may still be undone.
            if (auto& e = ZVActionManager::Drone::OnUpdate) e.Invoke();
            if (auto& e = ZVActionManager::Game::Upgrade) e.Invoke(Missions::UpgradeData("drone", CurrentLevel()));
            // the backend reads the record as the price of the next level (a drone always has one)
            const Charge next = Cost ? Charge{Cost->type(), Cost->price()} : paid;
            KestrelSyncManager::AddDroneSyncTask(
                ToSync(), DroneAction::Upgrade,
                next.inGold() ? DroneActionMethod::Coins : DroneActionMethod::Gems, next.amount);
        },
        {});
}

// The callback also hears false at once when there is no queue; Evo relies on that to clear
// pendingPurchase_.
void DroneData::QueueEvolution(std::function<void(bool)> finished) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        engine::Debug::LogError("DroneData: no transaction queue for the evolution of " + Id());
        if (finished) finished(false);
        return;
    }
    queue->QueueTransaction(std::make_shared<Transactions::DroneEvoTransaction>(Id(), WhileAlive(std::move(finished))));
}

// Offered only at the top level and up to rarity 4. True means the payment or the free evolution
// has been set going, not that the drone has evolved.
bool DroneData::Evo(const DataStructures::Cost& evoCost) {
    if (CurrentLevel() < MaxLevel || rarity > 4) return false;
    if (pendingPurchase_) {
        engine::Debug::Log("DroneData: " + Id() + " still waits for a payment");
        return false;
    }
    const std::optional<Charge> charge = ChargeFor(evoCost);
    if (!charge) return false;
    // Must come before the flag is set: QueuePurchase's result is ignored below, and without a
    // queue no callback would clear the flag.
    if (!GameManager::TransactionManager()) {
        engine::Debug::LogError("DroneData: no transaction queue to evolve " + Id());
        return false;
    }

    // The evolution runs only once it is paid. The record is the payment's, queued whatever its
    // outcome: the backend counts the attempt, as it does for an evolution from a chest.
    pendingPurchase_ = true;
    // A free charge is not in gold, so it is recorded as gems with amount 0.
    const DroneActionMethod method = charge->inGold() ? DroneActionMethod::Coins : DroneActionMethod::Gems;
    const int32_t amount = charge->amount;
    // Runs before the evolution is queued in both branches, so ToSync reports the quality the
    // drone had when it was paid for.
    auto record = [this, method, amount] {
        KestrelSyncManager::AddDroneSyncTask(ToSync(), DroneAction::Evolution, method, amount);
    };
    // The flag stays set from payment through evolution, so no upgrade can slip in between. Each
    // outcome clears it here, and an unpaid purchase clears it in its own callback.
    auto evolve = [this] {
        QueueEvolution([this](bool evolved) {
            pendingPurchase_ = false;
            if (!evolved) {
                engine::Debug::LogWarning("DroneData: the paid evolution of " + Id() + " did not run");
                return;
            }
            UpdateMaxCards();
        });
    };
    if (charge->free()) {
        record();
        evolve();
    } else {
        // only a price with gems has a reason of its own; a gold-only one is booked under none
        const ResourceChangeReason reason =
            evoCost.gem > 0 ? ResourceChangeReason::GemsSinkDroneEvolution : ResourceChangeReason{};
        QueuePurchase(*charge, reason, [this, record, evolve](bool paid) {
            record();
            if (!paid) {
                pendingPurchase_ = false;
                engine::Debug::Log("DroneData: the evolution of " + Id() + " was not paid; nothing evolves");
                return;
            }
            evolve();
        });
    }
    PlayerData::Save();
    return true;
}

// ---- hub handlers

void DroneData::OnClaimDronePartReward(CaseRewardType, const std::string& id, int32_t count) {
    if (id == Id()) Cards += count;  // left or right part alike
}

void DroneData::OnClaimFullDroneReward(CaseRewardType, const std::string& id, int32_t) {
    if (id != Id()) return;
    // Rarity 0 means not owned. The first copy becomes rarity 1 with 1 star, and DroneEvoDone
    // carries false for a new drone and true for an evolution.
    if (rarity == 0) {
        rarity = 1;
        Stars = 1;
        if (DroneManager* manager = Drones("a new drone")) {
            MaxCards = manager->GetDroneMaxCard(1, 1);
            Cost = manager->GetDroneUpgradeCost(1, 1);
        }
        if (auto& e = ZVActionManager::PlayerDataEvents::DroneEvoDone) e.Invoke(false);
        return;
    }
    // a second copy of an owned drone evolves it; the record follows whatever the outcome
    QueueEvolution([this](bool) {
        // Holding `this` relies on QueueEvolution wrapping the callback with WhileAlive.
        KestrelSyncManager::AddDroneSyncTask(ToSync(), DroneAction::Evolution, DroneActionMethod::DroneChest,
                                             1);
    });
}

// At the highest rarity nothing changes and no event follows. Otherwise the level restarts while
// the quality still climbs: from rarity 2, tier 3 and 5 stars (30) to rarity 3, tier 1 and 1 star
// (31). Cards are kept. If an upgrade is still waiting for payment, the changed quality makes
// UpgradeStep skip its undo.
void DroneData::OnDroneEvo(const std::string& id) {
    if (id != Id() || rarity >= MaxRarity) return;
    Tier = 1;
    Stars = 1;
    rarity += 1;
    if (DroneManager* manager = Drones("an evolution")) {
        // Level 1 is passed directly, matching the tier and star just set, with the rarity already
        // raised.
        MaxCards = manager->GetDroneMaxCard(1, rarity);
        Cost = manager->GetDroneUpgradeCost(1, rarity);
    }
    if (auto& e = ZVActionManager::PlayerDataEvents::DroneEvoDone) e.Invoke(true);
}

}  // namespace DataSchema
