/*
 * Turns the daily reward list into shared records, one per element, and reports a day that would
 * grant nothing.
 */
#include "config/daily_reward_data.h"

#include "config/economy_lists.h"

DailyRewardData DailyRewardData::FromJSON(const platform::JSONObject& js) {
    using namespace ConfigRules;
    const Reader r(js, "DailyRewardData");
    DailyRewardData d;
    d.Day = r.Int("day", Num::AtLeast(1).Because("days count from 1"));
    // Only the listed kinds are accepted.
    d.Type = r.Enum("type", ResourceTypeNames(), ResourceType::none,
                    {ResourceType::none, ResourceType::gold, ResourceType::gem, ResourceType::keys});
    d.Count = r.Int("count", Num::NotNegative().Because("an amount granted"));
    d.Chest = r.Enum("chest", ChestTypeNames(), ChestType::none);
    // Gold with a count of 0 is reported here; a day without a resource may have a count of 0.
    r.Check("count", d.Type == ResourceType::none || d.Count > 0,
            "must be above 0 when \"type\" names a resource (the day grants it)");
    // Type none passes only together with a chest.
    r.Check("type", d.Type != ResourceType::none || d.Chest != ChestType::none,
            "must name a resource when the day grants no chest (the day would grant nothing)");
    return d;
}

std::vector<std::shared_ptr<DailyRewardData>> DailyRewardData::List(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<DailyRewardData>(array, "DailyRewards");
}
