#include "config/chest_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/economy_lists.h"
#include "framework/utils.h"
#include "platform/numbers.h"

namespace Models {

ChestRewardItem::ChestRewardItem(CaseRewardType type, int32_t count, std::string rewardId)
    : Type(type), RewardId(std::move(rewardId)), Count(count), unique_id(NewUniqueId()) {}

ChestRewardItem::ChestRewardItem(CaseRewardType type, std::string uid, int32_t count, std::string rewardId)
    : Type(type), RewardId(std::move(rewardId)), Count(count), unique_id(std::move(uid)) {
    ReserveUniqueId(unique_id);  // a rebuilt id is taken: later draws must not repeat it
}

void ChestRewardItem::ReserveUniqueId(const std::string& id) {
    if (const auto saved = platform::TryParseInt64(id)) lastUniqueId_ = std::max(lastUniqueId_, *saved);
}

std::string ChestRewardItem::NewUniqueId() {
    lastUniqueId_ = std::max(Utils::CurrentUTCTimestamp(), lastUniqueId_ + 1);
    return std::to_string(lastUniqueId_);
}

void ChestRewardItem::ResetUniqueIdsForTests() {
    lastUniqueId_ = 0;
}

ChestRewardItem ChestRewardItem::FromJSON(const platform::JSONObject& js) {
    ChestRewardItem item;
    item.Type = js.GetEnum("tp", CaseRewardTypeNames(), CaseRewardType::Gold);
    item.RewardId = js.GetString("id");
    item.prob = js.GetFloat("prob");
    item.Count = js.GetInt("amt");
    item.equippedModifier = js.GetFloat("em");
    // a weight of 0 would never be drawn, a modifier of 0 or less would cancel the weight
    if (std::fabs(item.prob) < 8 * std::numeric_limits<float>::denorm_min()) item.prob = 0.01f;
    if (item.equippedModifier <= 0) item.equippedModifier = 1;
    return item;
}

std::vector<ChestRewardItem> ChestRewardItem::ToList(const std::vector<platform::JSONNode>& array) {
    std::vector<ChestRewardItem> items = economy_lists::Records<ChestRewardItem>(array);
    std::stable_sort(items.begin(), items.end(),
                     [](const ChestRewardItem& a, const ChestRewardItem& b) { return a.prob < b.prob; });
    return items;
}

}  // namespace Models

namespace DataSchema {

ResourceChangeReason ChestData::GetGemGrantReasonForChest(ChestType type) {
    switch (type) {
        case ChestType::heroic:
            return ResourceChangeReason::GemsSourceHeroicChest;
        case ChestType::epic:
            return ResourceChangeReason::GemsSourceEpicChest;
        case ChestType::legendary:
            return ResourceChangeReason::GemsSourceLegendaryChest;
        default:
            return ResourceChangeReason::GemsSourceFreeChest;
    }
}

ResourceChangeReason ChestData::GetCoinGrantReasonForChest(ChestType type) {
    switch (type) {
        case ChestType::heroic:
            return ResourceChangeReason::CoinsSourceHeroicChest;
        case ChestType::epic:
            return ResourceChangeReason::CoinsSourceEpicChest;
        case ChestType::legendary:
            return ResourceChangeReason::CoinsSourceLegendaryChest;
        default:
            return ResourceChangeReason::CoinsSourceFreeChest;
    }
}

ResourceChangeReason ChestData::GetCoinSpentReasonForChest(ChestType type) {
    switch (type) {
        case ChestType::heroic:
            return ResourceChangeReason::CoinsSinkHeroicChest;
        case ChestType::epic:
            return ResourceChangeReason::CoinsSinkEpicChest;
        case ChestType::legendary:
            return ResourceChangeReason::CoinsSinkLegendaryChest;
        default:
            return ResourceChangeReason::CoinsSinkFreeChest;
    }
}

ResourceChangeReason ChestData::GetGemSpentReasonForChest(ChestType type) {
    switch (type) {
        case ChestType::heroic:
            return ResourceChangeReason::GemsSinkHeroicChest;
        case ChestType::epic:
            return ResourceChangeReason::GemsSinkEpicChest;
        case ChestType::legendary:
            return ResourceChangeReason::GemsSinkLegendaryChest;
        default:
            return ResourceChangeReason::GemsSinkFreeChest;  // the shop sells no such chest for gems
    }
}

ChestData ChestData::FromJSON(const platform::JSONObject& js) {
    ChestData c;
    c.Id = js.GetString("id");
    c.Type = js.GetEnum("chestType", ChestTypeNames(), ChestType::free);
    c.Name = js.GetString("name");
    c.Icon = js.GetString("icon");
    c.Order = js.GetInt("order");
    c.Cost = js.GetInt("cost");
    c.CostType = js.GetEnum("costType", ResourceTypeNames(), ResourceType::none);
    c.rewardItems = Models::ChestRewardItem::ToList(js.GetArray("items"));
    return c;
}

std::vector<std::shared_ptr<ChestData>> ChestData::List(const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<ChestData>(array);
}

StoreChestData StoreChestData::FromJSON(const platform::JSONObject& js) {
    StoreChestData c;
    c.Type = js.GetEnum("chestType", ChestTypeNames(), ChestType::free);
    c.Name = js.GetString("name");
    c.Icon = js.GetString("icon");
    c.Order = js.GetInt("order");
    c.Cost = js.GetInt("cost");
    c.CostType = js.GetEnum("costType", ResourceTypeNames(), ResourceType::none);
    return c;
}

std::vector<std::shared_ptr<StoreChestData>> StoreChestData::List(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<StoreChestData>(array);
}

}  // namespace DataSchema

RewardItemConfig RewardItemConfig::FromJSON(const platform::JSONObject& js) {
    RewardItemConfig r;
    r.id = js.GetString("id");
    r.rewardType = js.GetEnum("tp", CaseRewardTypeNames());  // no default: a missing kind is an error
    r.amount = js.GetInt("amt");
    r.entries = js.GetInt("ent");
    r.rewardId = js.GetString("rid");
    return r;
}

std::vector<RewardItemConfig> RewardItemConfig::ToList(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<RewardItemConfig>(array);
}

namespace DataStructures {

BucketConfig BucketConfig::FromJSON(const platform::JSONObject& js) {
    BucketConfig b;
    b.probability = js.GetFloat("pr");
    b.desciption = js.GetString("ds");
    b.items = js.GetStringArray("it");
    return b;
}

std::vector<BucketConfig> BucketConfig::ToList(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<BucketConfig>(array);
}

GachaSpinCountConfig GachaSpinCountConfig::FromJSON(const platform::JSONObject& js) {
    GachaSpinCountConfig g;
    g.type = js.GetEnum("tp", ChestTypeNames(), ChestType::free);
    g.startSpinCount = js.GetInt("ssp");
    g.endSpinCount = js.GetInt("esp");
    g.bucketConfigs = BucketConfig::ToList(js.GetArray("bkts"));
    return g;
}

std::vector<std::shared_ptr<GachaSpinCountConfig>> GachaSpinCountConfig::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<GachaSpinCountConfig>(array);
}

ChestRewardItemsConfig ChestRewardItemsConfig::FromJSON(const platform::JSONObject& js) {
    ChestRewardItemsConfig c;
    c.startSpinCount = js.GetInt("ssc");
    c.endSpinCount = js.GetInt("esc");
    c.rewardItems = RewardItemConfig::ToList(js.GetArray("rwd"));
    // counted in 64 bits: a last window may run up to the largest opening number
    int64_t sum = 0;
    for (const auto& item : c.rewardItems) sum += item.entries;
    const int64_t required = int64_t{c.endSpinCount} - c.startSpinCount + 1;
    if (sum != required)
        Utils::Log("SOMETHING IS WRONG IN CONFIG startspin: " + std::to_string(c.startSpinCount) +
                   " endspin: " + std::to_string(c.endSpinCount) + " req: " + std::to_string(required) +
                   " current count: " + std::to_string(sum));
    return c;
}

std::vector<std::shared_ptr<ChestRewardItemsConfig>> ChestRewardItemsConfig::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<ChestRewardItemsConfig>(array);
}

LevelSpecificReward LevelSpecificReward::FromJSON(const platform::JSONObject& js) {
    LevelSpecificReward r;
    r.level = js.GetInt("lvl");
    r.chest_id = js.GetString("id");
    return r;
}

std::vector<LevelSpecificReward> LevelSpecificReward::ToList(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<LevelSpecificReward>(array);
}

DistanceSpecificReward DistanceSpecificReward::FromJSON(const platform::JSONObject& js) {
    DistanceSpecificReward r;
    r.distance = js.GetInt("dst");
    r.chest_id = js.GetString("id");
    r.vehc_id = js.GetStringArray("vid");
    return r;
}

std::vector<DistanceSpecificReward> DistanceSpecificReward::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<DistanceSpecificReward>(array);
}

LevelRangeSpecificReward LevelRangeSpecificReward::FromJSON(const platform::JSONObject& js) {
    LevelRangeSpecificReward r;
    r.lvlRange = js.GetIntArray("rng");
    r.chest_id = js.GetString("id");
    return r;
}

std::vector<LevelRangeSpecificReward> LevelRangeSpecificReward::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<LevelRangeSpecificReward>(array);
}

ChestGrantConfig ChestGrantConfig::FromJSON(const platform::JSONObject& js) {
    ChestGrantConfig g;
    g.lsr = LevelSpecificReward::ToList(js.GetArray("lsr"));
    g.dsr = DistanceSpecificReward::ToList(js.GetArray("dsr"));
    g.lrsr = LevelRangeSpecificReward::ToList(js.GetArray("lrsr"));
    return g;
}

}  // namespace DataStructures
