// The onboarding manager: which first-run step comes next (remembered in the game store), the
// running flag the rest of the game consults, and the first-launch flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"

class OnboardingScript;

// Steps of the onboarding, stored by member name: the names are part of the saved format.
enum class OnboardStep : int32_t {
    None = 0,
    FirstLaunch = 1,
    Welcome = 2,
    TapShoot = 3,
    SwipeMove = 4,  // stored as the last step: the onboarding is finished
    FirstGameStart = 5,
    FirstGameDone = 6,
    CarUpgrade = 7,
    CarButtonTapped = 8,
    DroneUnlock = 9,
    RightSlotUnlock = 10,
    MainWeaponUpgrade = 11,
    MainScreen_2 = 12,
    Play_Button_Tapped = 13,
    Game_2_Start = 14,
    Game_2_Done = 15,
};
const char* ToString(OnboardStep step);
// A member name or decimal value; none for any other text.
std::optional<OnboardStep> OnboardStepFromString(const std::string& text);

class OnboardingManager : public engine::Behaviour {
  public:
    static OnboardingManager* Instance() { return instance_; }
    void Awake() override;
    void OnDestroy() override;

    // ---- running
    // A step is shown, or the profile holds unclaimed chest rewards.
    bool IsRunning() const;
    void SetIsRunning(bool value) { _isRunning = value; }
    // Only the flag: a step (or a tutorial) is actually on screen.
    bool IsStepRunning() const { return _isRunning; }
    OnboardStep CurrentStepRunning() const { return CurrentStep; }

    // ---- first launch
    // Absent key: stores true (which saves the store) and answers true.
    bool isFirstTime();
    void SetIsFirstTime(bool value);

    // ---- steps
    // The stored last finished step; absent, empty or unreadable text reads as None.
    OnboardStep GetLastStep();
    void SaveLastStep(OnboardStep step);
    void Save() { SaveLastStep(CurrentStep); }
    void SaveOnBoardingEvent(OnboardStep step);
    // Continues the walk-through from the stored last step; outside "GameScene" the in-run steps
    // load that scene instead.
    void Check();
    // Only for the current step: stores it, hides its overlay and clears the flag.
    void Hide(OnboardStep step);
    // Onboarding stops running; "SwipeMove" is stored as its last step.
    void MarkAsFinished();

    OnboardStep CurrentStep = OnboardStep::None;

  private:
    OnboardingScript* Overlay();  // the overlay of the loaded scene, found again after a scene change
    void ShowStep(OnboardStep step);

    static inline OnboardingManager* instance_ = nullptr;
    bool _isRunning = false;
    engine::Handle<OnboardingScript> overlay_;
};
