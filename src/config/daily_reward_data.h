// The daily rewards ("DAILY_REWARD_DATA"): what each day of claiming grants, sorted by day.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "config/config_enums.h"
#include "platform/json_node.h"

class DailyRewardData {
public:
    int32_t Day = 0;  // counting from 1; the next to claim is the last claimed day + 1
    ResourceType Type = ResourceType::none;
    int32_t Count = 0;
    ChestType Chest = ChestType::none;  // none: no chest with the reward

    static DailyRewardData FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<DailyRewardData>> List(const std::vector<platform::JSONNode>& array);
};
