// The pickup catalogue ("PICKUP_DATA"): the upgradable pickups, one per kind, kept in index order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/config_enums.h"
#include "platform/enum_names.h"
#include "platform/json_node.h"

enum class PickupType { Boost = 0, Magnet = 1, DoubleShot = 2, ScoreMod = 3, Repair = 4, DoubleCoin = 5 };

inline const platform::EnumTable<PickupType>& PickupTypeNames() {
    static const platform::EnumTable<PickupType> t = {
        {PickupType::Boost, "Boost"},           {PickupType::Magnet, "Magnet"},
        {PickupType::DoubleShot, "DoubleShot"}, {PickupType::ScoreMod, "ScoreMod"},
        {PickupType::Repair, "Repair"},         {PickupType::DoubleCoin, "DoubleCoin"},
    };
    return t;
}

class PickupData {
public:
    std::string Id;         // the player's pickup item state is made from it
    std::string shortName;  // empty: the id is shown instead
    PickupType Type = PickupType::Boost;
    std::string Name;
    std::string Icon;
    int32_t Index = 0;                           // the pickup key (1 to 6) of its level table; the sort key
    ResourceType CostType = ResourceType::none;  // not read by the game
    std::string Description;
    std::string Tip;

    static PickupData FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<PickupData>> List(const std::vector<platform::JSONNode>& array);
};

// The catalogue keyed by kind, in the order the records were added (the load adds them by Index).
class PickupDictionary {
public:
    using Entry = std::pair<PickupType, std::shared_ptr<PickupData>>;

    // throws std::runtime_error for a kind already present
    void Add(PickupType type, std::shared_ptr<PickupData> data);
    bool ContainsKey(PickupType type) const { return Find(type) != nullptr; }
    std::shared_ptr<PickupData> Find(PickupType type) const;  // null when absent
    std::shared_ptr<PickupData> at(PickupType type) const;    // throws std::out_of_range when absent

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};
