// Shapes shared by the analytics pipeline: parameter dictionaries, values and converters.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/json_dict.h"

// Event and user parameters: name to value, in the order they were added.
using AnalyticsParams = platform::JsonDict;

// A product's parameter converter: the value of a named parameter now, or none (then the parameter
// is left out of the event).
using ParamConverter = std::function<std::optional<platform::JsonValue>(const std::string& productName,
                                                                        const std::string& parameterName)>;
