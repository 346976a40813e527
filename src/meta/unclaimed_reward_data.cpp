#include "meta/unclaimed_reward_data.h"

#include "config/chest_records.h"
#include "platform/errors.h"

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

bool UnclaimedRewardData::FromJson(const DataSchema::SavedFields& js, const std::string& id) {
    if (id.empty()) return false;
    if (!js.IsObject()) {
        js.Report("not an object", "the reward is left out");
        return false;
    }
    for (const char* key : {"c", "e", "i", "a"})
        if (!js.node().HasKey(key)) {
            js.Report(std::string("without \"") + key + "\"", "the reward is left out");
            return false;
        }
    // a kind the game does not know could never be claimed, and would hold up the rewards after it
    const DataSchema::SavedFields kindField = js.Member("i");
    int32_t kind = -1;
    try {
        kind = kindField.node().AsInt();
    } catch (const platform::Error&) {
    }
    if (kind < static_cast<int32_t>(CaseRewardType::Gold_Low) ||
        kind > static_cast<int32_t>(CaseRewardType::RepairPart)) {
        kindField.Report("not a reward kind", "the reward is left out");
        return false;
    }
    unique_id = id;
    chest_id = js.Text("c");
    entity_id = js.Text("e");
    reward_type = kind;
    amt = js.Int("a", 0, 0);
    // a restart must not hand this id to a new draw: one claim would remove both records
    Models::ChestRewardItem::ReserveUniqueId(unique_id);
    return true;
}

}  // namespace Missions
