// The provider settings: which analytics providers exist and are active, read once from
// "Halvorn/jsons/analytics" ({"analytics": [{"prov": "Amplitude", "isact": true, ...}, ...]}).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/base_config.h"

// One event group of a provider setting.
class AnalyticsGroup : public Kestrel::Core::BaseModel {
  public:
    using BaseModel::BaseModel;
    std::optional<std::string> Id() const override { return GetString("id"); }
    const std::vector<std::string>& IncludeEvents() const;  // "incl"

  private:
    mutable std::optional<std::vector<std::string>> include_;
};

// One provider's setting.
class AnalyticsSetting : public Kestrel::Core::BaseModel {
  public:
    using BaseModel::BaseModel;
    std::string ProviderType() const;                       // "prov"; "" when absent
    bool IsActive() const;                                  // "isact"; false when absent or not a truth value
    const std::vector<std::string>& ExcludeEvents() const;  // "excl"
    const std::vector<std::shared_ptr<AnalyticsGroup>>& GroupList() const;  // "grp"

  private:
    mutable std::optional<std::vector<std::string>> exclude_;
    mutable std::optional<std::vector<std::shared_ptr<AnalyticsGroup>>> groups_;
};

class AnalyticsSettingsManager
    : public Kestrel::Core::BaseConfig<AnalyticsSettingsManager, AnalyticsSetting> {
  public:
    static std::string ResourceNameFor();  // "{0}/jsons/analytics" with the platform's product name
    static constexpr const char* kRootKey = "analytics";

    std::string ResourceName() const override { return ResourceNameFor(); }
    std::string RootKey() const override { return kRootKey; }
    std::shared_ptr<AnalyticsSetting> ItemConverter(Doc item) const override;
    std::optional<platform::JsonDict> DeserializeFunc(const std::string& resourceName) const override;
    void PostLoad() override;

    // Each asks the first setting, in document order, whose "prov" equals the provider type.
    static bool IsProviderActive(const std::string& providerType);  // false without a setting
    static bool ProviderExists(const std::string& providerType);
    static bool IsEventExcluded(const std::string& providerType, const std::string& eventname);
    static bool IsEventIncluded(const std::string& providerType, const std::string& eventname,
                                const std::string& grpId = "");

  private:
    static std::shared_ptr<AnalyticsSetting> First(const std::string& providerType);
};

// The same names as constants; nothing reads them.
struct AnalyticsSettingsJSONFields {
    static constexpr const char* RootKey = "analytics";
    static constexpr const char* JSONFileName = "jsons/analytics";
};
