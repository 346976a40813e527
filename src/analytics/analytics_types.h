// Shapes shared by the analytics pipeline: parameter dictionaries, values and converters.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json_dict.h"

// Event and user parameters: name to value, in the order they were added.
using AnalyticsParams = platform::JsonDict;

// A product's parameter converter: the value of a named parameter now, or none (then the parameter
// is left out of the event).
using ParamConverter = std::function<std::optional<platform::JsonValue>(const std::string& productName,
                                                                        const std::string& parameterName)>;

// The same reading written into a kept value, for the dictionaries the pipeline refills: a text
// goes into the value's own storage when it holds one. False when there is no value (out is left
// as it was).
using ParamWriter = bool (*)(const std::string& productName, const std::string& parameterName,
                             platform::JsonValue& out);

// Puts a text or a copy of a value into a kept value, in its own storage when it holds a text
// already, so refilling a dictionary of the same shape allocates nothing.
inline void SetKeptText(platform::JsonValue& slot, std::string_view text) {
    if (slot.is_string())
        slot.get_ref<std::string&>().assign(text.data(), text.size());
    else
        slot = std::string(text);
}
inline void SetKeptValue(platform::JsonValue& slot, const platform::JsonValue& value) {
    if (value.is_string())
        SetKeptText(slot, value.get_ref<const std::string&>());
    else
        slot = value;
}
