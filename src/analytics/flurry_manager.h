// The analytics-session service: one session for the life of the process, started when the
// component starts and ended when the live component goes. A second component replaces the first
// without starting the session again.
#pragma once

#include <string>

#include "analytics/analytics_types.h"
#include "engine/behaviour.h"

namespace Managers {

class FlurryManager : public engine::Behaviour {
  public:
    static inline FlurryManager* Instance = nullptr;
    static inline bool IsSessionStarted = false;

    std::string ApiKey;  // the service's key, a build setting; never logged

    FlurryManager();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void StartSession();  // once per process
    static void StopSession();
    static void Init();  // the service's logging and location reporting
    static void LogEvent(const std::string& eventName, const AnalyticsParams* eventParams);
    static void SetUserId(const std::string& userId);

    static void ResetForTests();
};

}  // namespace Managers
