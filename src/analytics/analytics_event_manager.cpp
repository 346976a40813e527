/*
 * Builds the map from provider type to provider object out of the active settings, and hands the
 * same map out afterwards. A type that matches no known name is skipped silently, while a repeated
 * type is logged and skipped. Every entry point but the reset goes through Providers(), which
 * creates the map.
 */
#include "analytics/analytics_event_manager.h"

#include "analytics/analytics_settings_manager.h"
#include "engine/log.h"

const AnalyticsEventManager::Registry& AnalyticsEventManager::Providers() {
    if (providers_) return *providers_;
    // Stored before the settings are read, so a first call made without settings fixes an empty
    // registry until ResetForTests.
    providers_ = std::make_unique<Registry>();
    const auto& items = AnalyticsSettingsManager::Instance()->Items();
    if (!items) return *providers_;
    for (const auto& setting : *items) {
        if (!setting->IsActive()) continue;
        const std::string type = setting->ProviderType();
        std::shared_ptr<IAnalyticsProvider> provider;
        if (type == ProviderTypes::Amplitude) provider = std::make_shared<AmplitudeProvider>();
        if (type == ProviderTypes::Singular) provider = std::make_shared<SingularProvider>();
        if (type == ProviderTypes::Facebook) provider = std::make_shared<FacebookProvider>();
        if (!provider) continue;
        if (providers_->find(type) != providers_->end()) {
            // One provider per type: the first active setting decides, a second is a document error.
            engine::Debug::LogError("[Analytics] provider " + type +
                                    " is active twice; the second setting is ignored");
            continue;
        }
        (*providers_)[type] = std::move(provider);
    }
    return *providers_;
}

void AnalyticsEventManager::SetProviderForTests(const std::string& type,
                                                std::shared_ptr<IAnalyticsProvider> provider) {
    // Called for its side effect: it guarantees that providers_ is not null below.
    Providers();
    (*providers_)[type] = std::move(provider);
}

void AnalyticsEventManager::ResetForTests() {
    providers_.reset();
}
