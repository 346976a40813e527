#include "meta/gacha_manager.h"

#include "config/data_manager.h"
#include "engine/log.h"
#include "engine/random.h"
#include "framework/game_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"

namespace Managers {

namespace {
// The running-sum pick over any list, by the weight of each element.
template <class T, class Weight>
int32_t PickIndex(const std::vector<T>& items, Weight weight) {
    float sum = 0;
    int32_t pick = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const float next = sum + weight(items[i]);
        if (engine::Random::Range(0.0f, next) >= sum) pick = static_cast<int32_t>(i);
        sum = next;
    }
    return pick;
}

std::string PickDroneOfSide(const Models::ChestRewardItem& item, const char* side, const std::string& current,
                            const char* fallback) {
    std::vector<std::string> ids;
    std::vector<float> weights;
    for (const DataSchema::DroneData* d : PlayerData::GetPlayerDronesBySide(side)) {
        if (!d || d->CurrentLevel() <= 0) continue;
        ids.push_back(d->Id());
        weights.push_back(d->Id() == current ? item.equippedModifier : 1.0f);
    }
    if (ids.empty()) return fallback;
    const int32_t i = GachaManager::PickWeightedIndex(weights);
    return i >= 0 ? ids[static_cast<size_t>(i)] : fallback;
}
}  // namespace

std::shared_ptr<DataSchema::ChestData> GachaManager::GetLevelUpChest(const int32_t level, bool& isSpecific) {
    isSpecific = false;
    const DataManager* data = DataManager::Instance();
    if (!data || !data->chestGrantConfig) return nullptr;
    for (const DataStructures::LevelSpecificReward& r : data->chestGrantConfig->lsr) {
        if (r.level != level) continue;
        isSpecific = true;
        return data->GetChestById(r.chest_id);
    }
    return nullptr;
}

Models::ChestRewardItem GachaManager::RewardSpecificChest(
    const std::shared_ptr<DataSchema::ChestData>& chest) {
    const Models::ChestRewardItem* item = chest ? GetRandomChestReward(chest->rewardItems) : nullptr;
    if (!item) {
        engine::Debug::LogError("[GachaManager] a level chest without rewards: nothing granted");
        return {};
    }
    const std::string entity = item->RewardId.empty() ? GetRewardEntityId(*item) : item->RewardId;
    Models::ChestRewardItem reward(item->Type, item->Count, entity);
    if (TransactionManager* queue = GameManager::TransactionManager())
        queue->QueueTransaction(std::make_shared<Transactions::ClaimChestTransaction>(chest, reward, false));
    else
        engine::Debug::LogError("[GachaManager] no transaction queue: the level chest is not claimed");
    return reward;
}

std::string GachaManager::GetRewardEntityId(const Models::ChestRewardItem& item) {
    switch (item.Type) {
        case CaseRewardType::MainWeaponPart:
        case CaseRewardType::SideWeaponPart:
        case CaseRewardType::TurretPart:
        case CaseRewardType::ArmorPart: {
            const std::vector<std::string>& owned = PlayerData::OwnedPlayerVehicles();
            std::vector<float> weights;
            for (const std::string& id : owned)
                weights.push_back(id == PlayerData::CurrentVehicleId() ? item.equippedModifier : 1.0f);
            const int32_t i = PickWeightedIndex(weights);
            return i >= 0 ? owned[static_cast<size_t>(i)] : "";
        }
        case CaseRewardType::DroneLPart:
            return PickDroneOfSide(item, "left", PlayerData::CurrentLeftDroneId(), "D1");
        case CaseRewardType::DroneRPart:
            return PickDroneOfSide(item, "right", PlayerData::CurrentRightDroneId(), "D5");
        case CaseRewardType::FullDrone:
            // The weighted drone pick comes with the drone meta; chest items name their drone.
            engine::Debug::LogError("[GachaManager] a whole drone without an id: no drone to grant");
            return "";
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

const Models::ChestRewardItem* GachaManager::GetRandomChestReward(
    const std::vector<Models::ChestRewardItem>& items) {
    const int32_t i = PickIndex(items, [](const Models::ChestRewardItem& it) { return it.prob; });
    return i >= 0 ? &items[static_cast<size_t>(i)] : nullptr;
}

int32_t GachaManager::PickWeightedIndex(const std::vector<float>& odds) {
    return PickIndex(odds, [](float w) { return w; });
}

}  // namespace Managers
