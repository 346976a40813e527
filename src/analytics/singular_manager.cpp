/*
 * Routes events, push tokens and resolved links between the game and the link attribution service
 * through one lazily found or created component. The static entry points that reach the service
 * call Init first, so whichever runs first triggers the set-up. Replies come back through handlers
 * that hold an engine handle instead of a bare pointer, and do nothing once the component is gone.
 */
#include "analytics/singular_manager.h"

#include "analytics/analytics_parameter_tracking.h"
#include "analytics/game_analytics_event_tracker.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "framework/hv_constants.h"
#include "platform/device.h"
#include "platform/services/link_attribution_service.h"
#include "platform/services/services.h"

namespace Halvorn::Core {

SingularManager* SingularManager::Instance() {
    if (instance_) return instance_;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    if (auto* found = e->FindObjectOfType<SingularManager>()) return instance_ = found;
    // Awake fills instance_ while the component is being added, which is why the return below
    // reads the field rather than the result of AddComponent.
    engine::GameObject::Create("SingularManager")->AddComponent<SingularManager>();
    return instance_;
}

void SingularManager::Awake() {
    // The first component to wake stays the instance; a later duplicate does not replace it.
    if (!instance_) instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
    engine::Handle<SingularManager> self(this);
    platform::Device::RequestAdvertisingIdentifierAsync(
        [self](const std::string& advertisingId, bool, const std::string&) {
            if (auto* me = self.get()) me->AdvertisingId = advertisingId;
        });
}

void SingularManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the live instance.
    if (instance_ == this) instance_ = nullptr;
}

void SingularManager::Init() {
    if (IsInitialized) return;
    SingularManager* manager = Instance();
    if (!manager) {
        engine::Debug::LogWarning("[SingularManager] no engine yet: the attribution service is not set up");
        return;
    }
    // Set only once a manager exists, so a call made before the engine is up leaves the set-up to
    // a later call.
    IsInitialized = true;
    manager->SetUpSingular();
}

void SingularManager::SetUpSingular() {
    // sdkObject doubles as the mark that this component was already set up, so a direct second
    // call neither restarts the service nor replaces its handlers.
    if (sdkObject) return;
    auto service = platform::Services::LinkAttribution();
    service->SetSocialAppId(HVConstants::FACEBOOK_APP_ID);
    service->Start();
    sdkObject = gameObject();
    sdkObject->SetName(kSdkObjectName);
    engine::Handle<SingularManager> self(this);
    service->SetDeferredDeepLinkHandler([self](const std::string& link) {
        if (auto* me = self.get()) me->OnDeferredDeepLink(link);
    });
    service->SetSingularLinkHandler([self](const platform::LinkParams& params) {
        if (auto* me = self.get()) me->OnSingularLinkResolved(params);
    });
}

void SingularManager::OnPushTokenReceived(const std::string& token) {
    RegisterToken(token);
}

void SingularManager::RegisterToken(const std::string& token) {
    Init();
    if (!token.empty()) platform::Services::LinkAttribution()->RegisterDeviceTokenForUninstall(token);
}

void SingularManager::OnSingularLinkResolved(const platform::LinkParams& linkParams) {
    const std::string& passthrough = linkParams.passthrough;
    if (passthrough.empty()) return;
    // The order decides when both words occur: "game_referral" counts as a referral. The match is
    // case-sensitive, and a text with neither word leaves the session source as it was.
    if (passthrough.find("referr") != std::string::npos)
        AnalyticsParameterTracking::SetSessionSrc(GameAnalyticsEventTracker::referral_link_src);
    else if (passthrough.find("game") != std::string::npos)
        AnalyticsParameterTracking::SetSessionSrc(GameAnalyticsEventTracker::game_link_src);
}

void SingularManager::OnDeferredDeepLink(const std::string&) {}

void SingularManager::LogEvent(const std::string& name) {
    Init();
    platform::Services::LinkAttribution()->Event(name);
}

void SingularManager::LogEvent(const std::string& name, const std::vector<platform::JsonValue>& args) {
    Init();
    platform::Services::LinkAttribution()->EventWithArgs(name, args);
}

void SingularManager::LogEvent(const std::string& name, const AnalyticsParams& args) {
    Init();
    platform::Services::LinkAttribution()->EventWithMap(name, args);
}

void SingularManager::LogInappPurchase(const std::string&, double, const std::string&, const std::string&,
                                       const std::string&) {}

// Clears the static state only: a component still alive can be found again by Instance, and its
// sdkObject then makes SetUpSingular return at once.
void SingularManager::ResetForTests() {
    instance_ = nullptr;
    IsInitialized = false;
}

}  // namespace Halvorn::Core
