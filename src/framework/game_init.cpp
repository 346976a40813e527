#include "framework/game_init.h"

#include <exception>
#include <string>

#include "analytics/analytics_events.h"
#include "analytics/crashlytics_manager.h"
#include "analytics/game_analytics_event_tracker.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/onboarding_manager.h"
#include "platform/device.h"

void GameInit::Awake() {
    if (ran) return;  // a second boot object creates nothing, but its Start still runs
    ran = true;
    InitComplete = false;
    engine::DontDestroyOnLoad(gameObject());
    // Asked now, seconds before the splash waits for it: its answer is known by the time the bar
    // has run, and the splash's own request is answered at once.
    Utils::DeviceUniqueIdentifier();
    StartRoutine(InitManagers());
}

void GameInit::Start() {
    // Every boot object, also one of a later "SplashScene": the tracker starts the game's visit
    // again; the platform's launch is counted once per process all the same.
    AnalyticsEvents::Instance();  // the facade exists before any menu opens or run ends
    GameAnalyticsEventTracker::StartTracking(AnalyticsEvents::APP_NAME, AnalyticsEvents::APP_CODE,
                                             &AnalyticsEvents::GetParameterValue);
    engine::Application::SetTargetFrameRate(60);
    Halvorn::Core::CrashlyticsManager::Instance()->SetUp();
}

bool GameInit::TryCreateManager(const engine::Template* tpl) {
    try {
        if (!tpl) throw std::runtime_error("missing template");
        engine::GameObject* go = engine::Instantiate(*tpl);
        go->SetParent(gameObject(), false);
        const std::string& name = go->name();
        if (name.size() < 7) throw std::runtime_error("unexpected instance name " + name);
        go->SetName("__" + name.substr(0, name.size() - 7) + "__");
        engine::DontDestroyOnLoad(go);
        return true;
    } catch (const std::exception& e) {
        // Skipped, and boot goes on in the same frame; logged so a broken manager is noticed.
        engine::Debug::LogError(std::string("[GameInit] manager template ") + (tpl ? tpl->path : "?") +
                                " failed: " + e.what());
        return false;
    }
}

engine::Routine GameInit::InitManagers() {
    platform::Device::StartActivityIndicator();
    co_await engine::NextFrame();
    for (size_t i = 0; i < InitPrefabs.size(); ++i) {
        if (!TryCreateManager(InitPrefabs[i])) continue;  // a failed template costs no frame
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    platform::Device::StopActivityIndicator();
    InitComplete = true;
    if (OnboardingManager* onboarding = OnboardingManager::Instance()) {
        if (onboarding->isFirstTime()) {
            onboarding->SetIsFirstTime(false);
            AnalyticsEvents::Instance()->LogFTUEvent(1, "game_loading");
        }
    }
    Utils::Log("[GameInit] managers ready: " + std::to_string(InitPrefabs.size()) + " templates");
    if (auto& e = ZVActionManager::GameInit::OnManagersInitComplete) e.Invoke();
}

void GameIntegrityManager::OnEnable() {
    GameManager* gm = GameManager::Instance();
    if (!gm || engine::IsDestroyed(gm)) engine::SceneManager::LoadSceneAsync("SplashScene");
}
