#include "config/daily_reward_data.h"

#include "config/economy_lists.h"

DailyRewardData DailyRewardData::FromJSON(const platform::JSONObject& js) {
    DailyRewardData d;
    d.Day = js.GetInt("day");
    d.Type = js.GetEnum("type", ResourceTypeNames(), ResourceType::none);
    d.Count = js.GetInt("count");
    d.Chest = js.GetEnum("chest", ChestTypeNames(), ChestType::none);
    return d;
}

std::vector<std::shared_ptr<DailyRewardData>> DailyRewardData::List(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<DailyRewardData>(array);
}
