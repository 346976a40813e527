// What every menu tutorial shares: its panel and labels, the typewriter of its messages, the menu
// switch (colliders off, buttons greyed), the running flag it holds while shown, and the
// step-handler slot the menu raises when a highlighted button is tapped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "framework/action_manager.h"

namespace engine {
class Collider;
class GameObject;
class Label;
class Panel;
}  // namespace engine
namespace Utils {
class CheckIfUnlocked;
}
class HUDManager;
class MainMenuScript;

namespace Tutorials {

class TutorialBase : public engine::Behaviour {
  public:
    static constexpr float kToggleDelay = 0.1f;         // the menu switch waits for the tap's frame to end
    static constexpr float kButtonToggleDelay = 0.11f;  // one button's switch comes after the menu's
    static constexpr const char* kTextRoutine = "textAnimRoutine";

    // scene data
    engine::Panel* mainPanel = nullptr;
    engine::Label* title = nullptr;
    engine::Label* message = nullptr;
    engine::GameObject* messageBox = nullptr;
    engine::GameObject* characterArt = nullptr;
    std::vector<engine::Collider*> colliders;
    std::vector<Utils::CheckIfUnlocked*> ButtonsToLock;
    int OnboardingPanelDepth = 5;

    void OnEnable() override;
    void OnDisable() override;
    // The start check, at each menu visit and each recheck of the onboarding.
    virtual void OnMainMenuLoaded() {}

    // Types msg into the message label, replacing an unfinished message.
    void DoRunAnimateMessage(const std::string& msg);
    engine::Routine AnimateMessage(std::string msg);
    // The menu switch: at once, or after kToggleDelay.
    void ToggleColliders(bool value);
    void DoRunToggleButtons(bool value);
    // One button's switch: at once, or after kButtonToggleDelay.
    void ToggleCollider(bool value, engine::GameObject* button);
    void DoRunToggleButton(bool value, engine::GameObject* button);

    bool HoldsRunningFlag() const { return holdsFlag_; }

  protected:
    void TakeRunningFlag();
    void ReleaseRunningFlag();  // only when this tutorial holds it
    template <class T>
    void SetNextStep(void (T::*method)()) {
        auto& slot = ZVActionManager::Onboarding::GotoNextStep;
        slot = nullptr;
        slot.Add(static_cast<T*>(this), method);
    }
    static void ClearNextStep();
    // The common start: flag, main menu, panel shown and lifted with the container above it, menu
    // switched off.
    void Opening(engine::Panel* container);
    // The common end: menu on, the container (when given) back to depth 1, panel hidden, the
    // pulse of the highlighted button stopped, flag released.
    void Closing(engine::Panel* container, engine::GameObject* pulsed);
    void SetDepths(engine::Panel* container);

  private:
    engine::Routine ToggleButtonsLater(bool value);
    engine::Routine ToggleButtonLater(bool value, engine::GameObject* button);

    bool holdsFlag_ = false;
};

// A message typed out character by character: one step per character. A "[...]" colour tag is
// markup the label reads, so its characters show nothing; the others are the text's own, and the
// label shows as many of them as have been typed (Label::SetShownBytes). inTag carries from one
// character to the next, false at the start.
bool TypedShows(char c, bool& inTag);

// The highlight of a button: scale 1.15 over 1 s and back, without end (an earlier pulse of the
// same button is replaced), and a bobbing arrow at it that says the step waits for this tap; the
// arrow stands above the button, or under it when the step's text is above.
void Pulse(engine::GameObject* button, bool hintBelow = false);
void StopPulse(engine::GameObject* button);
// The button's own panel, so it can be lifted above a tutorial; made at depth 1 when it has none.
engine::Panel* LiftablePanel(engine::GameObject* button);
// The touch colliders a tutorial switches off: the main view's buttons, the avatar, the vehicle
// preview and the top bar's buttons, all but except.
std::vector<engine::Collider*> MenuColliders(MainMenuScript& menu, HUDManager& hud,
                                             const engine::GameObject* except);
// The menu's touch switch under a tutorial: the colliders on or off, the lock displays shown again
// or greyed.
void SetMenuTappable(const std::vector<engine::Collider*>& colliders,
                     const std::vector<Utils::CheckIfUnlocked*>& locks, bool on);
// A click listener that runs once and removes itself.
void AddOneShotClick(engine::GameObject* button, std::function<void()> fn);

}  // namespace Tutorials
