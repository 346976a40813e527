/*
 * Runs the loading bar and holds the splash until four flags agree. Start resets the flags and
 * starts PreLoadData, which fills the bar and then checks GateOpen once a frame. Meanwhile the
 * managers-ready signal, the status answer, the end of the car animation and the identifier
 * request each set their own flag. Callbacks that touch the script go through a Handle, as they
 * may outlive it.
 */
#include "screens/menu/splash_script.h"

#include <algorithm>

#include "analytics/analytic_utils.h"
#include "backend/kestrel_api.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/tweener.h"
#include "engine/ui/progress_bar.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"

void SplashScript::OnEnable() {
    ZVActionManager::GameInit::OnManagersInitComplete.Add(this, &SplashScript::OnManagersInitComplete);
}

void SplashScript::OnDisable() {
    ZVActionManager::GameInit::OnManagersInitComplete.Remove(this, &SplashScript::OnManagersInitComplete);
}

// The flags are reset here, so the managers-ready signal has to arrive after Start; an earlier one
// would be wiped out and the gate would stay shut.
void SplashScript::Start() {
    LoadGame = false;
    IsCheckingVersion = true;
    IsAnimating = true;
    HasDeviceId = false;
    StartRoutine("PreLoadData", PreLoadData());
    if (CarScaleAnimation) {
        engine::Handle<SplashScript> self(this);
        CarScaleAnimation->onFinished.Add([self] {
            if (self) self->IsAnimating = false;
        });
    } else {
        IsAnimating = false;  // nothing to wait for
    }
}

void SplashScript::OnManagersInitComplete() {
    LoadGame = true;
    KestrelAPI* api = KestrelAPI::Instance();
    if (!api) {
        engine::Debug::LogError("[Splash] no backend client at managers-ready; going on without the status check");
        IsCheckingVersion = false;
        return;
    }
    // The answer may come after the splash is gone: it must not reach a destroyed script.
    engine::Handle<SplashScript> self(this);
    api->StatusCheck([self] {
        if (self) self->IsCheckingVersion = false;
    });
}

void SplashScript::SetProgress(float amount) {
    if (LoadingProgressBar) LoadingProgressBar->SetValue(std::clamp(amount, 0.0f, 1.0f));
}

// The bar moves by 0.01 every 0.05 s, so the run to 0.99 takes about 5 s whatever the real loading
// state.
engine::Routine SplashScript::PreLoadData() {
    float progress = 0;
    co_await engine::Seconds(0.05f);
    for (;;) {
        SetProgress(progress);
        progress += 0.01f;
        if (!(progress <= 0.99f)) break;
        co_await engine::Seconds(0.05f);
    }
    // Sets the end value outright, because the repeated float additions need not land exactly on
    // 0.99.
    SetProgress(0.99f);

    engine::Handle<SplashScript> self(this);
    Utils::FetchAdvertisingIdentifier([self](const std::string&) {
        if (self) self->HasDeviceId = true;
    });
    const double asked = engine::Time::unscaledTimeExact();
    while (!GateOpen()) {
        // Only the identifier has a time limit; the other three conditions are waited for without
        // one.
        if (!HasDeviceId && engine::Time::unscaledTimeExact() - asked >= kAdvertisingIdTimeout) {
            engine::Debug::LogWarning("[Splash] no advertising identifier after 3 s; going on without it");
            HasDeviceId = true;
            continue;
        }
        co_await engine::NextFrame();
    }

    AnalyticUtils::Init(Utils::DeviceId());
    if (!PlayerData::IsRegistered()) {
        if (KestrelAPI* api = KestrelAPI::Instance()) {
            // Not waited for: the scene load starts right after, and the callbacks capture nothing
            // of this script.
            api->PlayerRegister(
                [](const std::string& /*token*/, const std::string& nickname) {
                    Utils::Log("PlayerRegister Callback. nickname: " + nickname);
                },
                [](int32_t code, const std::string& reason) {
                    Utils::Log("PlayerRegister callback. Failure code: " + std::to_string(code) + " Reason: " + reason);
                });
        }
    }
    engine::SceneManager::LoadSceneAsync(GameConstants::Scenes::MAIN_MENU);
}
