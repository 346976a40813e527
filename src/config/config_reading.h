// Small readers shared by the configuration records: arrays of records, nested records that must
// be objects, required arrays of arrays and four-number colours.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_rules.h"
#include "engine/math.h"
#include "platform/errors.h"
#include "platform/json_node.h"

namespace ConfigReading {

// An element of a record array must itself be an object; anything else is a value of the wrong kind.
inline const platform::JSONObject& RequireObject(const platform::JSONNode& node, std::string_view key) {
    if (!node.IsObject()) throw platform::JsonError("An element of '" + std::string(key) + "' is not an object");
    return node;
}

// The records of an array of objects, in array order; empty when missing or not an array. Each
// element's broken rules name it as "key[i]".
template <class T>
std::vector<T> ReadRecords(const std::vector<platform::JSONNode>& elements, std::string_view key) {
    return ConfigRules::ReadElements<T>(elements, key);
}
template <class T>
std::vector<std::shared_ptr<T>> SharedRecords(const std::vector<platform::JSONNode>& elements,
                                              std::string_view key) {
    return ConfigRules::ReadSharedElements<T>(elements, key);
}

// A required array of arrays: JsonError when the key is missing, is not an array or holds a
// row that is not an array.
inline std::vector<platform::JSONNode> RequiredRows(const platform::JSONObject& js, std::string_view key) {
    const platform::JSONNode value = js.Get(key);
    if (!value.IsArray()) throw platform::JsonError("Required list '" + std::string(key) + "' is missing or not a list");
    std::vector<platform::JSONNode> rows = value.AsArray();
    for (const auto& row : rows)
        if (!row.IsArray()) throw platform::JsonError("A row of '" + std::string(key) + "' is not a list");
    return rows;
}

// The floats of one array value (elements converted one by one).
inline std::vector<float> FloatsOf(const platform::JSONNode& array) { return array.AsFloatArray(); }

// A colour of at least four numbers; a missing key or a shorter array fails with an index error.
inline engine::Color ReadColor(const platform::JSONObject& js, std::string_view key) {
    const platform::JSONNode value = js.Get(key);
    try {
        return engine::Color(value.ElementAt(0).AsFloat(), value.ElementAt(1).AsFloat(), value.ElementAt(2).AsFloat(),
                             value.ElementAt(3).AsFloat());
    } catch (const platform::JsonError& e) {
        throw platform::JsonError("Colour '" + std::string(key) + "': " + e.what());
    }
}

}  // namespace ConfigReading
