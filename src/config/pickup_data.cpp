#include "config/pickup_data.h"

#include <stdexcept>

#include "config/economy_lists.h"

PickupData PickupData::FromJSON(const platform::JSONObject& js) {
    PickupData p;
    p.Id = js.GetString("id");
    p.shortName = js.GetString("shortName");
    p.Type = js.GetEnum("pickupType", PickupTypeNames(), PickupType::Boost);
    p.Name = js.GetString("name");
    p.Icon = js.GetString("icon");
    p.Index = js.GetInt("index");
    p.CostType = js.GetEnum("costType", ResourceTypeNames(), ResourceType::none);
    p.Description = js.GetString("description");
    p.Tip = js.GetString("tip");
    return p;
}

std::vector<std::shared_ptr<PickupData>> PickupData::List(const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<PickupData>(array);
}

void PickupDictionary::Add(PickupType type, std::shared_ptr<PickupData> data) {
    if (ContainsKey(type))
        throw std::runtime_error("A pickup of type '" +
                                 std::string(platform::EnumToName(type, PickupTypeNames())) +
                                 "' is already listed");
    entries_.emplace_back(type, std::move(data));
}

std::shared_ptr<PickupData> PickupDictionary::Find(PickupType type) const {
    for (const auto& [t, data] : entries_)
        if (t == type) return data;
    return nullptr;
}

std::shared_ptr<PickupData> PickupDictionary::at(PickupType type) const {
    for (const auto& [t, data] : entries_)
        if (t == type) return data;
    throw std::out_of_range("No pickup of type '" +
                            std::string(platform::EnumToName(type, PickupTypeNames())) + "'");
}
