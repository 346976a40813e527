// The onboarding overlay of a scene: shows and hides the first-run steps the onboarding manager
// asks for, and holds the run back during the two in-run steps (spawning and the distance and
// duration counters stay off until the player has steered). For now the texts appear at once;
// the typewriter, the pulsing play button and the menu locks come with the overlay.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "meta/onboarding_manager.h"

namespace engine {
class GameObject;
class Label;
class Panel;
}  // namespace engine

class OnboardingScript : public engine::Behaviour {
  public:
    // scene data
    engine::Label* Title = nullptr;
    engine::Label* Message = nullptr;
    engine::Panel* OnboardingPanel = nullptr;  // its alpha shows (1) or hides (0) the overlay
    engine::GameObject* swipArrows = nullptr;

    static constexpr const char* kTapShootText =
        "[F6C844]HOLD[-] your finger on the screen to [F6C844]shoot![-]";
    static constexpr const char* kSwipeMoveText = "Swipe [F6C844]LEFT[-] and [F6C844]RIGHT[-] to drive!";

    void ShowStep(OnboardStep step);  // also sets the onboarding's running flag
    void Hide(OnboardStep step);

  private:
    void SetMessage(const std::string& title, const std::string& message);
    static void HoldRunBack();
};
