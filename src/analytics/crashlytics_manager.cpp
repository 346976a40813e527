/*
 * Finds or creates the crash reporting component and switches the service on once its dependency
 * check succeeds; available() turns true only after that.
 */
#include "analytics/crashlytics_manager.h"

#include "engine/engine.h"
#include "platform/services/crash_reporting_service.h"
#include "platform/services/services.h"

namespace Halvorn::Core {

CrashlyticsManager* CrashlyticsManager::Instance() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    if (auto* found = e->FindObjectOfType<CrashlyticsManager>()) return found;
    return engine::GameObject::Create("CrashlyticsManager")->AddComponent<CrashlyticsManager>();
}

void CrashlyticsManager::SetUp() {
    auto service = platform::Services::CrashReporting();
    if (!service) return;
    service->SetLogLevel(platform::CrashLogLevel::Debug);
    // The answer can come after this component is destroyed, so the callback goes through a handle
    // and tests it before setting the flag. The default instance is switched on either way.
    engine::Handle<CrashlyticsManager> self(this);
    service->CheckAndFixDependenciesAsync([self, service](platform::DependencyStatus status) {
        // Any other answer leaves crash reporting off; nothing is shown to the player.
        if (status != platform::DependencyStatus::Available) return;
        service->UseDefaultInstance();
        if (auto* me = self.get()) me->available_ = true;
    });
}

}  // namespace Halvorn::Core
