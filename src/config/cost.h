// A price or a reward in gold and gems.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/config_enums.h"
#include "config/config_rules.h"
#include "platform/json_node.h"

namespace DataStructures {

class Cost {
public:
    int32_t gem = 0;
    int32_t gold = 0;

    Cost() = default;
    Cost(int32_t gold_, int32_t gem_) : gem(gem_), gold(gold_) {}
    explicit Cost(const Cost* other) {
        if (other) {
            gem = other->gem;
            gold = other->gold;
        }
    }

    // A cost with both amounts set is a gold price here; readers of the amounts decide otherwise.
    ResourceType type() const { return gold != 0 ? ResourceType::gold : ResourceType::gem; }
    int32_t price() const { return gold != 0 ? gold : gem; }

    // Prices and rewards alike: a negative price would pay the buyer, a negative reward take money.
    static Cost FromJSON(const platform::JSONObject& js) {
        const ConfigRules::Reader r(js, "Cost");
        constexpr auto amount =
            ConfigRules::Num::NotNegative().Because("a price or a reward is never negative");
        const int32_t gold = r.Int("gold", amount);
        const int32_t gem = r.Int("gem", amount);
        return Cost(gold, gem);
    }
    // one cost per element, in array order; an element that is not an object is the wrong kind
    static std::vector<Cost> ToArr(const std::vector<platform::JSONNode>& array,
                                   std::string_view key = "cost") {
        std::vector<Cost> out;
        out.reserve(array.size());
        for (size_t i = 0; i < array.size(); ++i) {
            if (!array[i].IsObject())
                throw platform::JsonError("An element of a cost array is not an object");
            const ConfigRules::ElementScope element(key, i, &array[i]);
            out.push_back(FromJSON(array[i]));
        }
        return out;
    }
    platform::JSONObject ToJSON() const {
        platform::JSONObject js;
        js.Set("gem", gem);
        js.Set("gold", gold);
        return js;
    }
    bool operator==(const Cost&) const = default;
};

}  // namespace DataStructures
