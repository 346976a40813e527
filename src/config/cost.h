// A price or a reward in gold and gems.
#pragma once

#include <cstdint>
#include <vector>

#include "config/config_enums.h"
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

    static Cost FromJSON(const platform::JSONObject& js) { return Cost(js.GetInt("gold"), js.GetInt("gem")); }
    // one cost per element, in array order; an element that is not an object is the wrong kind
    static std::vector<Cost> ToArr(const std::vector<platform::JSONNode>& array) {
        std::vector<Cost> out;
        out.reserve(array.size());
        for (const auto& element : array) {
            if (!element.IsObject()) throw platform::JsonError("An element of a cost array is not an object");
            out.push_back(FromJSON(element));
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
