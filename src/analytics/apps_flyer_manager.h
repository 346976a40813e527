// The first install-attribution service: started once when its component starts. A second
// component replaces the first.
#pragma once

#include <cstdint>
#include <string>

#include "engine/behaviour.h"

namespace Managers {

class AppsFlyerManager : public engine::Behaviour {
  public:
    static inline AppsFlyerManager* Instance = nullptr;

    void Awake() override;
    void Start() override;  // developer key, app id, then the service starts
    void OnDestroy() override;

    // The service's purchase event: currency, revenue and quantity as texts.
    void TrackInAppPurchaseEvent(double amount, const std::string& currency, int32_t quantity);

    static void ResetForTests() { Instance = nullptr; }
};

}  // namespace Managers
