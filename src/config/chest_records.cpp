/*
 * Turns the chest part of the game config from JSON into typed records and checks it on the way.
 * Each FromJSON reads its object through a Reader, giving a rule with each key, and some add
 * checks that span several fields. The list functions build whole arrays through economy_lists, by
 * value or by shared pointer. Records nest: chests hold weighted reward items, windows of openings
 * hold buckets or reward entries, and the grant config holds three reward lists. Besides parsing,
 * the code issues rising ids for reward items and maps chest kinds to the reasons for gem and coin
 * changes.
 */
#include "config/chest_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/economy_lists.h"
#include "framework/utils.h"
#include "platform/numbers.h"

using namespace ConfigRules;

namespace Models {

ChestRewardItem::ChestRewardItem(CaseRewardType type, int32_t count, std::string rewardId)
    : Type(type), RewardId(std::move(rewardId)), Count(count), unique_id(NewUniqueId()) {}

ChestRewardItem::ChestRewardItem(CaseRewardType type, std::string uid, int32_t count, std::string rewardId)
    : Type(type), RewardId(std::move(rewardId)), Count(count), unique_id(std::move(uid)) {
    ReserveUniqueId(unique_id);  // a rebuilt id is taken: later draws must not repeat it
}

// Raises the counter to a given id and never lowers it: with 900 reached, 950 moves it to 950 and
// 700 changes nothing. Text that is not a number is skipped; ids issued here are numbers, so it
// cannot clash with them.
void ChestRewardItem::ReserveUniqueId(const std::string& id) {
    if (const auto saved = platform::TryParseInt64(id)) lastUniqueId_ = std::max(lastUniqueId_, *saved);
}

// Takes the clock's time, or one more than the last id when the clock has not passed it. With 1000
// issued and the clock still at 1000, the next id is 1001, so two draws in the same tick, or a
// clock set back, still give different ids.
std::string ChestRewardItem::NewUniqueId() {
    lastUniqueId_ = std::max(Utils::CurrentUTCTimestamp(), lastUniqueId_ + 1);
    return std::to_string(lastUniqueId_);
}

void ChestRewardItem::ResetUniqueIdsForTests() {
    lastUniqueId_ = 0;
}

ChestRewardItem ChestRewardItem::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "ChestRewardItem");
    ChestRewardItem item;
    item.Type = r.Enum("tp", CaseRewardTypeNames(), CaseRewardType::Gold);
    item.RewardId =
        r.Text("id", Txt::Any());  // what it names depends on the kind: the rules across records check it
    // a weight of 0 would never be drawn, a modifier of 0 or less would cancel the weight: both
    // become defaults, and the rules see the values as converted
    item.prob = r.Float("prob", Num::Positive().Because("a selection weight"), [](float p) {
        // Only zero, or a value within a few of the smallest float steps from it, becomes 0.01. A
        // weight of -0.5 is kept as it is and so still meets the Positive rule as a negative
        // number.
        return std::fabs(p) < 8 * std::numeric_limits<float>::denorm_min() ? 0.01f : p;
    });
    item.Count = r.Int("amt", Num::Positive().Because("the amount granted"));
    // Unlike the weight, a negative modifier is replaced as well: -2 becomes 1, and 1.5 stays.
    item.equippedModifier = r.Float("em", Num::Positive(), [](float m) { return m <= 0 ? 1.0f : m; });
    return item;
}

std::vector<ChestRewardItem> ChestRewardItem::ToList(const std::vector<platform::JSONNode>& array) {
    std::vector<ChestRewardItem> items = economy_lists::Records<ChestRewardItem>(array, "items");
    // Lightest weight first. The sort is stable, so items of equal weight keep their config order:
    // weights 5, 1, 5 become 1, 5, 5. Positions in the result therefore need not match the config.
    std::stable_sort(items.begin(), items.end(),
                     [](const ChestRewardItem& a, const ChestRewardItem& b) { return a.prob < b.prob; });
    return items;
}

}  // namespace Models

namespace DataSchema {

// A chest kind without a case of its own counts as a free chest, with no error, so a new kind
// needs a case here and in the two functions below.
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

namespace {

// A price of a shop's offer: never negative, and paid in gold or gems from the wallet.
template <class Chest>
void CheckPrice(const Reader& r, const Chest& c) {
    r.CheckNumber("cost", c.Cost, Num::NotNegative().Because("a negative price would pay the buyer"));
    // A price of 0 goes with any kind, while a price of 50 with none fails. A negative price
    // passes this test, so it breaks only the rule above.
    r.Check("costType", c.Cost <= 0 || c.CostType == ResourceType::gold || c.CostType == ResourceType::gem,
            "must be \"gold\" or \"gem\" when the chest has a price (the wallet pays it)");
}

}  // namespace

ChestData ChestData::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "ChestData");
    ChestData c;
    c.Id = r.Text("id", Txt::NotEmpty().Because("spin tables and grants name chests by it"));
    c.Type = r.Enum("chestType", ChestTypeNames(), ChestType::free);
    c.Name = r.Text("name", Txt::NotEmpty().Because("the chest screens show it"));
    c.Icon = r.Text("icon", Txt::Names(Asset::Sprite));
    c.Order = r.Int("order", Num::Any());
    c.Cost = r.Int("cost", Num::Any());
    // none has to stay in the list for chests without a price; CheckPrice turns it down once the
    // cost is above 0.
    c.CostType = r.Enum("costType", ResourceTypeNames(), ResourceType::none,
                        {ResourceType::none, ResourceType::gold, ResourceType::gem});
    CheckPrice(r, c);
    // The items come back sorted by weight, not in config order. ToList sets no minimum of its
    // own, so the count is checked next.
    c.rewardItems = Models::ChestRewardItem::ToList(js.GetArray("items"));
    r.Check("items", !c.rewardItems.empty(), "needs at least 1 entry: a chest draws its reward from them");
    return c;
}

std::vector<std::shared_ptr<ChestData>> ChestData::List(const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<ChestData>(array, "Chests");
}

// A shop offer has a name, an icon and a price, but neither an id nor reward items of its own. Its
// price follows the same rule as ChestData's.
StoreChestData StoreChestData::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "StoreChestData");
    StoreChestData c;
    c.Type = r.Enum("chestType", ChestTypeNames(), ChestType::free);
    c.Name = r.Text("name", Txt::NotEmpty().Because("the shop shows it and sells it as \"{name}_chest\""));
    c.Icon = r.Text("icon", Txt::Names(Asset::Sprite));
    c.Order = r.Int("order", Num::Any());
    c.Cost = r.Int("cost", Num::Any());
    c.CostType = r.Enum("costType", ResourceTypeNames(), ResourceType::none,
                        {ResourceType::none, ResourceType::gold, ResourceType::gem});
    CheckPrice(r, c);
    return c;
}

std::vector<std::shared_ptr<StoreChestData>> StoreChestData::List(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<StoreChestData>(array, "Chests");
}

}  // namespace DataSchema

RewardItemConfig RewardItemConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "RewardItemConfig");
    RewardItemConfig c;
    c.id = r.Text("id", Txt::NotEmpty().Because("the draw counts what the player owns of it"));
    c.rewardType = r.Enum("tp", CaseRewardTypeNames());  // no default: a missing kind is an error
    c.amount = r.Int("amt", Num::Positive().Because("the amount granted"));
    // 0 is allowed: such an item adds nothing to the sum that ChestRewardItemsConfig compares with
    // its window.
    c.entries = r.Int("ent", Num::NotNegative().Because("the item's entries in its window"));
    c.rewardId = r.Text("rid", Txt::Any());  // a drone of the kind's side: checked across records
    return c;
}

std::vector<RewardItemConfig> RewardItemConfig::ToList(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<RewardItemConfig>(array, "rwd");
}

namespace DataStructures {

BucketConfig BucketConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "BucketConfig");
    BucketConfig b;
    b.probability = r.Float("pr", Num::NotNegative().Because("a selection weight"));
    b.desciption = r.Text("ds", Txt::Unused());
    b.items = r.Texts("it", Items::AtLeast(1).Because("the bucket draws a chest from them"),
                      Txt::Refers(Ref::Chest));
    return b;
}

std::vector<BucketConfig> BucketConfig::ToList(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<BucketConfig>(array, "bkts");
}

GachaSpinCountConfig GachaSpinCountConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "GachaSpinCountConfig");
    GachaSpinCountConfig g;
    g.type = r.Enum("tp", ChestTypeNames(), ChestType::free);
    g.startSpinCount = r.Int("ssp", Num::AtLeast(1).Because("openings count from 1"));
    g.endSpinCount = r.Int("esp", Num::AtLeast(1).Because("openings count from 1"));
    // Both ends belong to the window, so equal values are valid and describe a window of one
    // opening.
    r.Check("esp", g.endSpinCount >= g.startSpinCount,
            "must be at least \"ssp\" (the window's last opening)");
    g.bucketConfigs =
        r.Records<BucketConfig>("bkts", Items::AtLeast(1).Because("the window draws its chest from them"));
    // The weights are judged as a list because no bucket can tell on its own: 0 and 3 leave
    // something to draw by, 0 and 0 do not.
    std::vector<float> weights;
    for (const BucketConfig& b : g.bucketConfigs) weights.push_back(b.probability);
    r.CheckList("bkts", weights,
                Items::Any().Weights().Because(
                    "the buckets' \"pr\": over weights of 0 the draw would always pick the last"));
    return g;
}

std::vector<std::shared_ptr<GachaSpinCountConfig>> GachaSpinCountConfig::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<GachaSpinCountConfig>(array, "rewards");
}

// The window's openings are shared out among its reward items, so their entries must add up to
// exactly its length. Changing either end of a window means changing the entries as well.
ChestRewardItemsConfig ChestRewardItemsConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "ChestRewardItemsConfig");
    ChestRewardItemsConfig c;
    c.startSpinCount = r.Int("ssc", Num::AtLeast(1).Because("openings count from 1"));
    c.endSpinCount = r.Int("esc", Num::AtLeast(1).Because("openings count from 1"));
    r.Check("esc", c.endSpinCount >= c.startSpinCount,
            "must be at least \"ssc\" (the window's last opening)");
    c.rewardItems =
        r.Records<RewardItemConfig>("rwd", Items::AtLeast(1).Because("the window's reward items"));
    // counted in 64 bits: a last window may run up to the largest opening number
    int64_t sum = 0;
    // Two items of 2,000,000,000 entries each would already overflow 32 bits.
    for (const auto& item : c.rewardItems) sum += item.entries;
    // Both ends count, hence the + 1: openings 11 to 20 make 20 - 11 + 1 = 10, so entries of 4 and
    // 6 fit, and 4 and 5 do not. Widening endSpinCount first makes the whole calculation 64-bit.
    const int64_t required = int64_t{c.endSpinCount} - c.startSpinCount + 1;
    // The message comes from a lambda, so its text is put together only if Check calls it.
    r.Check("rwd", sum == required, [&] {
        return "the entries \"ent\" must add up to the window's " + std::to_string(required) +
               " openings, not " + std::to_string(sum);
    });
    // Names both ends of the window, which the message above leaves out.
    if (sum != required)
        Utils::Log("SOMETHING IS WRONG IN CONFIG startspin: " + std::to_string(c.startSpinCount) +
                   " endspin: " + std::to_string(c.endSpinCount) + " req: " + std::to_string(required) +
                   " current count: " + std::to_string(sum));
    return c;
}

std::vector<std::shared_ptr<ChestRewardItemsConfig>> ChestRewardItemsConfig::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<ChestRewardItemsConfig>(array, "items");
}

LevelSpecificReward LevelSpecificReward::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "LevelSpecificReward");
    LevelSpecificReward c;
    c.level = r.Int("lvl", Num::AtLeast(1).Because("the player level that grants it"));
    c.chest_id = r.Text("id", Txt::Refers(Ref::Chest));
    return c;
}

std::vector<LevelSpecificReward> LevelSpecificReward::ToList(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<LevelSpecificReward>(array, "lsr");
}

DistanceSpecificReward DistanceSpecificReward::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "DistanceSpecificReward");
    DistanceSpecificReward c;
    c.distance = r.Int("dst", Num::NotNegative().Because("a run's distance"));
    c.chest_id = r.Text("id", Txt::Refers(Ref::Chest));
    // An empty vehicle list breaks the rule rather than standing for any vehicle, so a reward open
    // to several must name each one.
    c.vehc_id = r.Texts("vid", Items::AtLeast(1).Because("the vehicles the run must use"),
                        Txt::Refers(Ref::PlayerVehicle));
    return c;
}

std::vector<DistanceSpecificReward> DistanceSpecificReward::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<DistanceSpecificReward>(array, "dsr");
}

// Read; nothing in the game uses it.
LevelRangeSpecificReward LevelRangeSpecificReward::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "LevelRangeSpecificReward");
    LevelRangeSpecificReward c;
    c.lvlRange = r.Ints("rng", Items::Any(), Num::Unused());
    // Marked unused, not as a reference to a chest like the ids in the two records above, so this
    // rule does not ask for a known chest.
    c.chest_id = r.Text("id", Txt::Unused());
    return c;
}

std::vector<LevelRangeSpecificReward> LevelRangeSpecificReward::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<LevelRangeSpecificReward>(array, "lrsr");
}

ChestGrantConfig ChestGrantConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "ChestGrantConfig");
    ChestGrantConfig g;
    // Unlike the lists inside a window, these three may be empty, so a config that grants nothing
    // by level or distance is still valid.
    g.lsr = r.Records<LevelSpecificReward>("lsr", Items::Any());
    g.dsr = r.Records<DistanceSpecificReward>("dsr", Items::Any());
    g.lrsr = r.Records<LevelRangeSpecificReward>("lrsr", Items::Any());
    return g;
}

}  // namespace DataStructures
