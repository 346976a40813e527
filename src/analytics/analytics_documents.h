// Reads the analytics and platform documents: a cached copy in the cache folder when one exists and
// holds a JSON object, else the built-in text. What is read is data only; a broken cached copy is
// logged and the built-in document is used instead.
#pragma once

#include <optional>
#include <string>

#include "platform/json_dict.h"

class AnalyticsDocuments {
  public:
    // None (logged) when neither the cached copy nor the built-in text gives an object.
    static std::optional<platform::JsonDict> Read(const std::string& resourcePath);
};
