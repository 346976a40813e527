// A chest reward that was granted but not yet claimed; the profile keeps the list.
#pragma once

#include <cstdint>
#include <string>

#include "platform/json_node.h"
#include "profile/saved_fields.h"

namespace Models {
class ChestRewardItem;
}

namespace Missions {

class UnclaimedRewardData {
public:
    UnclaimedRewardData() = default;
    UnclaimedRewardData(const std::string& chestId, const Models::ChestRewardItem& item);

    platform::JSONNode ToJson() const;  // {"i" type, "c" chest id, "e" entity id, "a" amount}
    // False when the id is empty, the entry is no object, any of "c", "e", "i", "a" is missing or
    // the reward kind does not read as one the game grants (each but an empty id logged); a
    // negative amount reads as 0.
    bool FromJson(const DataSchema::SavedFields& js, const std::string& id);

    std::string unique_id;
    std::string chest_id;
    std::string entity_id;
    int32_t reward_type = 0;
    int32_t amt = 0;
};

}  // namespace Missions
