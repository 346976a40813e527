/*
 * Answers which analytics providers are active and which events they take, from a settings
 * document loaded through BaseConfig. DeserializeFunc reads the document, ItemConverter wraps each
 * entry in an AnalyticsSetting, and PostLoad reports a missing array. The static queries all find
 * their entry through First, then read lists that the models parse on first use and keep. A
 * provider without an entry counts as inactive, yet its events count as included and not excluded.
 */
#include "analytics/analytics_settings_manager.h"

#include <algorithm>

#include "analytics/analytics_documents.h"
#include "engine/log.h"
#include "framework/hv_constants.h"

const std::vector<std::string>& AnalyticsGroup::IncludeEvents() const {
    // Parsed once, then kept, so the returned reference stays valid for as long as the group
    // lives.
    if (!include_) include_ = GetStringList("incl");
    return *include_;
}

std::string AnalyticsSetting::ProviderType() const {
    return GetString("prov").value_or("");
}

bool AnalyticsSetting::IsActive() const {
    const platform::JsonValue* value = Reader().Find("isact");
    if (!value || value->is_null()) return false;
    if (value->is_boolean()) return value->get<bool>();
    // Only a value of the wrong kind is logged, for example the text "true" or the number 1; an
    // absent or null one is quietly inactive.
    engine::Debug::LogError("[Analytics] provider setting " + ProviderType() +
                            ": \"isact\" is not true or false; inactive");
    return false;
}

const std::vector<std::string>& AnalyticsSetting::ExcludeEvents() const {
    if (!exclude_) exclude_ = GetStringList("excl");
    return *exclude_;
}

const std::vector<std::shared_ptr<AnalyticsGroup>>& AnalyticsSetting::GroupList() const {
    if (!groups_) {
        std::function<std::shared_ptr<AnalyticsGroup>(Doc)> convert = [](Doc d) {
            return std::make_shared<AnalyticsGroup>(std::move(d));
        };
        // A missing list is kept as an empty one, so the test above does not parse again on later
        // calls.
        groups_ = GetModelListFromArray<AnalyticsGroup>("grp", convert)
                      .value_or(std::vector<std::shared_ptr<AnalyticsGroup>>{});
    }
    return *groups_;
}

std::string AnalyticsSettingsManager::ResourceNameFor() {
    return std::string(HVConstants::PlatformAppName) + "/jsons/analytics";
}

std::shared_ptr<AnalyticsSetting> AnalyticsSettingsManager::ItemConverter(Doc item) const {
    return std::make_shared<AnalyticsSetting>(std::move(item));
}

std::optional<platform::JsonDict> AnalyticsSettingsManager::DeserializeFunc(
    const std::string& resourceName) const {
    return AnalyticsDocuments::Read(resourceName);
}

void AnalyticsSettingsManager::PostLoad() {
    // _Items directly: the load runs under the lock that Items() takes.
    if (!_Items)
        engine::Debug::LogError("[Analytics] " + ResourceName() +
                                " holds no \"analytics\" array: no providers");
}

std::shared_ptr<AnalyticsSetting> AnalyticsSettingsManager::First(const std::string& providerType) {
    // Items may be absent when the document has no usable array, which then reads as no setting
    // for any provider.
    const auto& items = Instance()->Items();
    if (!items) return nullptr;
    for (const auto& setting : *items)
        if (setting->ProviderType() == providerType) return setting;
    return nullptr;
}

bool AnalyticsSettingsManager::IsProviderActive(const std::string& providerType) {
    const auto setting = First(providerType);
    return setting && setting->IsActive();
}

bool AnalyticsSettingsManager::ProviderExists(const std::string& providerType) {
    return First(providerType) != nullptr;
}

bool AnalyticsSettingsManager::IsEventExcluded(const std::string& providerType,
                                               const std::string& eventname) {
    // The shared pointer held here keeps the setting alive while the reference to its list is in
    // use.
    const auto setting = First(providerType);
    if (!setting) return false;
    const auto& excluded = setting->ExcludeEvents();
    return std::find(excluded.begin(), excluded.end(), eventname) != excluded.end();
}

// Inclusion is the default: only a group whose id equals grpId can refuse an event. With a group
// "a" listing "win", asking for "lose" in "a" gives false, and in an undefined group "b" gives
// true.
bool AnalyticsSettingsManager::IsEventIncluded(const std::string& providerType, const std::string& eventname,
                                               const std::string& grpId) {
    const auto setting = First(providerType);
    if (!setting) return true;
    for (const auto& group : setting->GroupList()) {
        if (group->Id().value_or("") != grpId) continue;
        const auto& included = group->IncludeEvents();
        // The first group with the id decides, even when its list is empty, which refuses every
        // event; later groups with the same id are not consulted.
        return std::find(included.begin(), included.end(), eventname) != included.end();
    }
    return true;
}
