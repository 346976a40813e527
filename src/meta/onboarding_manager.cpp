/*
 * Drives the first-run walk-through from a single stored value, the last finished step. Check
 * reads it and shows the step that follows, and Hide stores the shown step once it is done, so the
 * next Check moves on. With Welcome stored, for example, Check in the game scene shows TapShoot,
 * and hiding that leads to SwipeMove. CurrentStep holds the step in memory and decides which Hide
 * calls count.
 */
#include "meta/onboarding_manager.h"

#include <charconv>

#include "analytics/analytics_events.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "entities/game_constants.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "screens/menu/onboarding_script.h"

namespace {
// Indexed by the enum's value, so the order here must match OnboardStep exactly. Renaming an entry
// would make steps already stored under the old name unreadable.
constexpr const char* kStepNames[] = {
    "None",          "FirstLaunch",        "Welcome",
    "TapShoot",      "SwipeMove",          "FirstGameStart",
    "FirstGameDone", "CarUpgrade",         "CarButtonTapped",
    "DroneUnlock",   "RightSlotUnlock",    "MainWeaponUpgrade",
    "MainScreen_2",  "Play_Button_Tapped", "Game_2_Start",
    "Game_2_Done",
};
constexpr int32_t kStepCount = static_cast<int32_t>(std::size(kStepNames));

LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}
}  // namespace

const char* ToString(OnboardStep step) {
    const auto i = static_cast<int32_t>(step);
    // A value outside the table is written as "None" instead of reading past its end.
    return i >= 0 && i < kStepCount ? kStepNames[i] : "None";
}

std::optional<OnboardStep> OnboardStepFromString(const std::string& text) {
    for (int32_t i = 0; i < kStepCount; ++i)
        if (text == kStepNames[i]) return static_cast<OnboardStep>(i);
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number within the table: "4" gives SwipeMove, while "4x", "-1" and
    // "16" give none.
    if (ec == std::errc() && ptr == end && value >= 0 && value < kStepCount)
        return static_cast<OnboardStep>(value);
    return std::nullopt;
}

void OnboardingManager::Awake() {
    if (instance_ && instance_ != this) {
        // A second manager removes itself and leaves the first in place. OnDestroy compares the
        // pointer for the same reason, so the duplicate's end doesn't clear the live instance.
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
    _isRunning = false;
}

void OnboardingManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

bool OnboardingManager::IsRunning() const {
    return _isRunning || !PlayerData::unclaimedRewards().empty();
}

bool OnboardingManager::isFirstTime() {
    LocalStorage& store = Store();
    if (!store.HasKey(LocalStoreKey::isFirstTime)) {
        store.SetBool(LocalStoreKey::isFirstTime, true);
        return true;
    }
    return store.GetBool(LocalStoreKey::isFirstTime);
}

void OnboardingManager::SetIsFirstTime(bool value) {
    Store().SetBool(LocalStoreKey::isFirstTime, value);
}

OnboardStep OnboardingManager::GetLastStep() {
    const std::string text = Store().GetStringOrDefault(LocalStoreKey::OnboardStep);
    if (text.empty()) return OnboardStep::None;
    if (auto step = OnboardStepFromString(text)) return *step;
    // A damaged store: start the walk-through again rather than skip it.
    Utils::LogError("[OnboardingManager] unknown stored step \"" + text + "\", read as None");
    return OnboardStep::None;
}

void OnboardingManager::SaveLastStep(OnboardStep step) {
    LocalStorage& store = Store();
    store.SetString(LocalStoreKey::OnboardStep, ToString(step));
    store.Save();
}

void OnboardingManager::SaveOnBoardingEvent(OnboardStep step) {
    CurrentStep = step;
    SaveLastStep(step);
}

OnboardingScript* OnboardingManager::Overlay() {
    // The handle is tried first, and the search through the engine's objects runs only when it
    // comes back empty.
    if (OnboardingScript* o = overlay_.get()) return o;
    engine::Engine* e = engine::Engine::Current();
    OnboardingScript* found = e ? e->FindObjectOfType<OnboardingScript>() : nullptr;
    overlay_ = found;
    return found;
}

void OnboardingManager::ShowStep(OnboardStep step) {
    // Set even when no overlay is found, so a later Hide for this step still matches and stores
    // it.
    CurrentStep = step;
    if (OnboardingScript* overlay = Overlay())
        overlay->ShowStep(step);
    else
        Utils::LogError(std::string("[OnboardingManager] no overlay to show ") + ToString(step));
}

void OnboardingManager::Check() {
    const bool inRun = engine::SceneManager::ActiveSceneName() == GameConstants::Scenes::GAME;
    switch (GetLastStep()) {
        case OnboardStep::None:
            ShowStep(OnboardStep::Welcome);
            break;
        case OnboardStep::Welcome:
            if (!inRun) {
                engine::SceneManager::LoadSceneAsync(GameConstants::Scenes::GAME);
                // The stored step is unchanged, so a Check made after the scene has loaded reaches
                // this same case and shows the step.
                return;
            }
            ShowStep(OnboardStep::TapShoot);
            break;
        case OnboardStep::TapShoot:
            if (!inRun) {
                engine::SceneManager::LoadSceneAsync(GameConstants::Scenes::GAME);
                return;
            }
            ShowStep(OnboardStep::SwipeMove);
            if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
                analytics->LogFTUEvent(4, "text_hold_your_finger");
            break;
        // SwipeMove and the later steps end here, so a finished walk-through shows nothing more.
        default:
            break;
    }
}

void OnboardingManager::Hide(OnboardStep step) {
    // A late Hide for another step must not overwrite the stored progress or clear the flag.
    if (step != CurrentStep) return;
    SaveLastStep(step);
    if (OnboardingScript* overlay = Overlay()) overlay->Hide(step);
    _isRunning = false;
}

void OnboardingManager::MarkAsFinished() {
    _isRunning = false;
    // Storing SwipeMove sends every later Check to its default case.
    SaveLastStep(OnboardStep::SwipeMove);
}
