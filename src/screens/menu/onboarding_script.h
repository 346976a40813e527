// The onboarding overlay of a scene: shows and hides the first-run steps the onboarding manager
// asks for. A menu step dims the menu, switches its other buttons off and lifts the highlighted
// button above the overlay; the two in-run steps hold the run back (spawning and the distance
// and duration counters stay off until the player has steered). Messages are typed out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "meta/onboarding_manager.h"

namespace engine {
class Collider;
class GameObject;
class Label;
class Panel;
}  // namespace engine
namespace Utils {
class CheckIfUnlocked;
}

class OnboardingScript : public engine::Behaviour {
  public:
    static constexpr float kToggleDelay = 0.1f;  // the menu switch waits for the tap's frame to end

    // scene data
    engine::Label* Title = nullptr;
    engine::Label* Message = nullptr;
    engine::Panel* OnboardingPanel = nullptr;  // its alpha shows (1) or hides (0) the overlay
    engine::Panel* ButtonContainer = nullptr;  // lifted above the overlay while a step points at it
    engine::GameObject* swipArrows = nullptr;
    int OnboardingPanelDepth = 5;
    std::vector<engine::Collider*> colliders;  // the menu's other buttons, off during a menu step
    engine::GameObject* playButtonTransform = nullptr;
    std::vector<Utils::CheckIfUnlocked*> ButtonsToLock;  // greyed during a menu step
    bool MessageAnimatorRunning = false;

    static constexpr const char* kTapShootText =
        "[F6C844]HOLD[-] your finger on the screen to [F6C844]shoot![-]";
    static constexpr const char* kSwipeMoveText = "Swipe [F6C844]LEFT[-] and [F6C844]RIGHT[-] to drive!";

    void Awake() override;
    void OnDisable() override;

    void ShowStep(OnboardStep step);  // also sets the onboarding's running flag
    void Hide(OnboardStep step);
    void ResetDepths();
    // Timed: after kToggleDelay the colliders are switched and the lock displays refreshed.
    void ToggleColliders(bool value);
    // The typewriter over the kept message: only visible characters wait; markup appears whole.
    engine::Routine AnimateMessage();
    void Type(std::string_view message);  // only when no message is being typed
    void LogPlayButton();
    // The run's steps still to come show mid-run: their messages are laid out and their arrows'
    // pictures loaded with the scene, so the frames that show them make nothing.
    void PrepareRunSteps();

  private:
    void SetTitle(const std::string& title);
    void LiftButtonContainer();
    engine::Routine ToggleCollidersLater(bool value);
    static void HoldRunBack();

    bool stepShown_ = false;                   // between ShowStep and Hide
    static constexpr size_t kTypedRoom = 256;  // more than the longest step's message
    std::string typed_;  // the message being typed, in kept storage (a step in a run makes nothing)
};
