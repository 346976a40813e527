// A chest reward that was granted but not yet claimed; the profile keeps the list.
#pragma once

#include <cstdint>
#include <string>

#include "platform/json_node.h"

namespace Models {
class ChestRewardItem;
}

namespace Missions {

class UnclaimedRewardData {
public:
    UnclaimedRewardData() = default;
    UnclaimedRewardData(const std::string& chestId, const Models::ChestRewardItem& item);

    platform::JSONNode ToJson() const;  // {"i" type, "c" chest id, "e" entity id, "a" amount}
    // False when the id is empty or any of "c", "e", "i", "a" is missing.
    bool FromJson(const platform::JSONNode& js, const std::string& id);

    std::string unique_id;
    std::string chest_id;
    std::string entity_id;
    int32_t reward_type = 0;
    int32_t amt = 0;
};

}  // namespace Missions
