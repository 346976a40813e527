#include "meta/unclaimed_reward_data.h"

#include "config/chest_records.h"

namespace Missions {

UnclaimedRewardData::UnclaimedRewardData(const std::string& chestId, const Models::ChestRewardItem& item)
    : unique_id(item.unique_id),
      chest_id(chestId),
      entity_id(item.RewardId),
      reward_type(static_cast<int32_t>(item.Type)),
      amt(item.Count) {}

platform::JSONNode UnclaimedRewardData::ToJson() const {
    platform::JSONNode js;
    js.Set("i", reward_type);
    js.Set("c", chest_id);
    js.Set("e", entity_id);
    js.Set("a", amt);
    return js;
}

bool UnclaimedRewardData::FromJson(const platform::JSONNode& js, const std::string& id) {
    if (id.empty() || !js.IsObject()) return false;
    for (const char* key : {"c", "e", "i", "a"})
        if (!js.HasKey(key)) return false;
    unique_id = id;
    chest_id = js.GetString("c");
    entity_id = js.GetString("e");
    reward_type = js.GetInt("i");
    amt = js.GetInt("a");
    // a restart must not hand this id to a new draw: one claim would remove both records
    Models::ChestRewardItem::ReserveUniqueId(unique_id);
    return true;
}

}  // namespace Missions
