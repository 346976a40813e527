// The provider registry: one provider per active provider setting, in document order, built on
// first read and kept for the process. The pipeline delivers events in this order.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/analytics_providers.h"

class AnalyticsEventManager {
  public:
    using Registry = nlohmann::ordered_map<std::string, std::shared_ptr<IAnalyticsProvider>>;

    static const Registry& Providers();

    // test seam: puts a provider under a type, in the same place when the type is there already
    static void SetProviderForTests(const std::string& type, std::shared_ptr<IAnalyticsProvider> provider);
    static void ResetForTests();

  private:
    static inline std::unique_ptr<Registry> providers_;
};

// The provider type names the registry recognises.
struct ProviderTypes {
    static constexpr const char* Amplitude = "Amplitude";
    static constexpr const char* Singular = "Singular";
    static constexpr const char* Facebook = "Facebook";
};
