/*
 * Starts the install-attribution service from a scene component and sends purchases to it.
 * Instance points to the newest component: Awake claims it and OnDestroy gives it up.
 */
#include "analytics/apps_flyer_manager.h"

#include "engine/templates.h"
#include "framework/game_config.h"
#include "platform/numbers.h"
#include "platform/services/attribution_service.h"
#include "platform/services/services.h"

namespace Managers {

void AppsFlyerManager::Awake() {
    if (Instance && Instance != this) engine::Destroy(Instance->gameObject());
    Instance = this;
}

void AppsFlyerManager::Start() {
    auto service = platform::Services::Attribution();
    service->SetDevKey(GameConfig::APPS_FLYER_DEV_KEY);
    service->SetAppId(GameConfig::APPS_FLYER_APP_ID);
    service->Init(GameConfig::APPS_FLYER_DEV_KEY, gameObject()->name());
}

void AppsFlyerManager::OnDestroy() {
    // A replaced component may be destroyed after its successor has claimed Instance; without this
    // test it would clear the successor's pointer.
    if (Instance == this) Instance = nullptr;
}

// Numbers travel as texts: a quantity of 2 is sent as "2".
void AppsFlyerManager::TrackInAppPurchaseEvent(double amount, const std::string& currency, int32_t quantity) {
    platform::Services::Attribution()->SendRichEvent("purchase", {{"currency", currency},
                                                                  {"revenue", platform::FormatDouble(amount)},
                                                                  {"quantity", std::to_string(quantity)}});
}

}  // namespace Managers
