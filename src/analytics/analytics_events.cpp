#include "analytics/analytics_events.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"

namespace {
std::unique_ptr<AnalyticsEvents> gInstance;
}

AnalyticsEvents* AnalyticsEvents::Instance() {
    if (!gInstance) gInstance = std::make_unique<AnalyticsEvents>();
    return gInstance.get();
}

void AnalyticsEvents::ResetForTests() {
    gInstance.reset();
    gc = pc = kc = 0;
    session_src.clear();
}

AnalyticsEvents::ParameterValue AnalyticsEvents::GetParameterValue(const std::string&, const std::string&) {
    return std::monostate{};
}

void AnalyticsEvents::LogFTUEvent(int step, const std::string& event_name) {
    LocalStorage& store = LocalStorage::GetLocalStorage(APP_NAME);
    std::vector<std::string> logged = store.GetStringArray(LocalStoreKey::ftue_events).value_or(std::vector<std::string>{});
    if (std::find(logged.begin(), logged.end(), event_name) != logged.end()) return;
    logged.push_back(event_name);
    store.SetStringArray(LocalStoreKey::ftue_events, logged);
    // First-time steps are always written to the engine log.
    engine::Debug::Log("[AnalyticsEvents] first-time step " + std::to_string(step) + " " + event_name);
}

void AnalyticsEvents::LogEconomyEvent(EconomyType type, std::optional<std::string> cat1, std::optional<std::string> cat2,
                                      std::optional<std::string> cat3, std::optional<std::string> cat4, float, float,
                                      float) {
    Utils::Log(std::string("[AnalyticsEvents] economy ") + (type == EconomyType::Source ? "Source" : "Sink") + " " +
               cat1.value_or("") + " " + cat2.value_or("") + " " + cat3.value_or("") + " " + cat4.value_or(""));
    lastEconomyType = type;
    gc = pc = kc = 0;
}
