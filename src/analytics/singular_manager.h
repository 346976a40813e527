// The second install-attribution service: set up once per process (also as an analytics
// provider), takes the push token, and turns resolved install links into the visit's source.
#pragma once

#include <string>
#include <vector>

#include "analytics/analytics_types.h"
#include "engine/behaviour.h"

namespace platform {
struct LinkParams;
}

namespace Halvorn::Core {

class SingularManager : public engine::Behaviour {
  public:
    static constexpr const char* GAME_CODE = "zorva";
    static constexpr const char* kSdkObjectName = "SingularSDKObject";

    // Found among the components, else created on a kept object "SingularManager"; none without an engine.
    static SingularManager* Instance();
    static inline bool IsInitialized = false;  // the service was set up this process

    engine::GameObject* sdkObject = nullptr;  // the service component's object, once added
    std::string AdvertisingId;
    AnalyticsParams attrDict = AnalyticsParams::object();  // nothing fills it

    void Awake() override;
    void OnDestroy() override;

    static void Init();  // once per process: SetUpSingular
    void SetUpSingular();
    void OnPushTokenReceived(const std::string& token);
    static void RegisterToken(const std::string& token);  // an empty token is not passed on
    void OnSingularLinkResolved(const platform::LinkParams& linkParams);
    void OnDeferredDeepLink(const std::string& deepLink);

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<platform::JsonValue>& args);
    static void LogEvent(const std::string& name, const AnalyticsParams& args);
    static void LogInappPurchase(const std::string& receipt, double defaultPrice,
                                 const std::string& productId, const std::string& iapType,
                                 const std::string& transactionId);

    static void ResetForTests();

  private:
    static inline SingularManager* instance_ = nullptr;
};

}  // namespace Halvorn::Core
