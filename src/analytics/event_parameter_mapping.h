// The platform's parameter converter: a parameter name of an event configuration to the value of a
// per-product counter (names of the first kind read the named product's counters, "zorva_" names
// the platform's).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_types.h"
#include "platform/clock.h"

class EventParameterMapping {
  public:
    static inline std::string APP_NAME = "Halvorn";  // nothing reads it

    static std::optional<platform::JsonValue> GetParameterValue(const std::string& productName,
                                                                const std::string& parameterName);
    // The same value written into out (a text into out's own storage); false when there is none.
    static bool WriteParameterValue(const std::string& productName, const std::string& parameterName,
                                    platform::JsonValue& out);
    static std::string GetDateAsString(platform::DateTime date);  // "yyyy-MM-ddTHH:mm:ss"
    // Every name with its value, none included (as null).
    static AnalyticsParams GetParameterDict(const std::string& productName,
                                            const std::vector<std::string>& paramlist);
};
