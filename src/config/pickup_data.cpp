/*
 * Reads the records of the pickup catalogue and keeps them in a small dictionary that preserves
 * the order of insertion. Lookups scan the entries by kind, and because Add refuses a kind it can
 * already find, the first match is the only one. Find suits callers that can cope with an absent
 * kind, at those that cannot.
 */
#include "config/pickup_data.h"

#include <stdexcept>

#include "config/economy_lists.h"

PickupData PickupData::FromJSON(const platform::JSONObject& js) {
    using namespace ConfigRules;
    const Reader r(js, "PickupData");
    PickupData p;
    p.Id = r.Text("id", Txt::NotEmpty().Because("the player's pickup state is made from it"));
    p.shortName = r.Text("shortName", Txt::Any());
    p.Type = r.Enum("pickupType", PickupTypeNames(), PickupType::Boost);
    p.Name = r.Text("name", Txt::NotEmpty().Because("the info popup shows it"));
    p.Icon = r.Text("icon", Txt::Shows(Asset::Sprite).Because("the info popup's icon"));
    // Runs from 1 to 6, whereas the values of PickupType run from 0 to 5, so the two must not be
    // interchanged.
    p.Index = r.Int("index", Num::Between(1, 6).Because("the key of the pickup's level table"));
    p.CostType = r.Enum("costType", ResourceTypeNames(), ResourceType::none);  // nothing reads it
    p.Description = r.Text("description", Txt::Any());
    p.Tip = r.Text("tip", Txt::Any());
    return p;
}

std::vector<std::shared_ptr<PickupData>> PickupData::List(const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<PickupData>(array, "Pickups");
}

void PickupDictionary::Add(PickupType type, std::shared_ptr<PickupData> data) {
    // The data must not be null: ContainsKey tests the pointer Find returns, so a null entry would
    // count as absent.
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
