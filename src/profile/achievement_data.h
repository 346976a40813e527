// The saved state of one achievement: its rank and the progress of that rank's goal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/json_dict.h"
#include "platform/json_node.h"
#include "profile/saved_fields.h"

class AchievementConfig;

namespace DataSchema {

class AchievementData {
public:
    AchievementData() = default;
    explicit AchievementData(std::shared_ptr<AchievementConfig> config_);
    explicit AchievementData(std::string id);

    void SetDefault();  // progress 0, rank 0, the configuration's id
    std::string ShortId() const;  // the configuration's short id; "" without a configuration

    // stored form {"p", "r"}; progress below -1 and a negative rank load as 0 (logged)
    void ToJSON(platform::JSONNode& store) const;
    void FromJSON(const SavedFields& store);
    void AddToDictionary(platform::JsonDict& store) const;

    void UpdateProgress(int64_t progress) { Progress = progress; }
    void UpdateRank() {
        Progress = 0;
        Rank += 1;
    }

    std::shared_ptr<AchievementConfig> config;
    int64_t Progress = 0;  // -1: the rank's goal is done, its reward not yet claimed
    int32_t Rank = 0;      // 0-based
    std::string Id;
};

}  // namespace DataSchema
