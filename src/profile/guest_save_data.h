// The saved simulated guest rivals ("gsd" of the bounty save).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "meta/guest_stat.h"
#include "platform/json_node.h"

namespace DataSchema {

class GuestSaveData {
public:
    GuestSaveData() = default;
    GuestSaveData(std::optional<std::vector<GuestStat>> stats, int32_t idx, std::optional<std::vector<int32_t>> picks);

    // {"index", "guestPick" (null when none), "guestStats" (only when set)}
    platform::JSONNode ToJSON() const;
    void FromJSON(const platform::JSONNode& js);

    int32_t index = 0;
    std::optional<std::vector<int32_t>> guestPick;
    std::optional<std::vector<GuestStat>> guestStats;
};

}  // namespace DataSchema
