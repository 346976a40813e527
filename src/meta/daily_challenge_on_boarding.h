// The tutorials that open over the main menu at the exact level a menu feature unlocks (the
// daily challenge, missions): the pulsing feature button opens the feature, a second text over it
// ends with a tap anywhere. Their flag is written only at the end, so one left halfway comes back
// at the next check while the player is still at that level.
#pragma once

#include <cstdint>

#include "meta/tutorial_base.h"

class PlayerLevelConfig;

namespace engine {
class GameObject;
class Panel;
}  // namespace engine

namespace Tutorials {

class TriggerNextStepEvent;

class FeatureScreenTutorial : public TutorialBase {
  public:
    enum class CURRENT_STATE : int32_t { START = 0, SCREEN = 1, END = 2 };

    struct Script {
        int32_t PlayerLevelConfig::*unlockLevel;  // shown at exactly this level
        const char* flag;                         // saved-value key, written at the end
        const char* title;
        const char* firstText;
        const char* secondText;
        int32_t firstStep;
        const char* firstName;
        int32_t secondStep;
        const char* secondName;
        int32_t tapStep;  // the feature button's next tap after the end
        const char* tapName;
    };

    // scene data
    engine::Panel* buttonsContainer = nullptr;
    TriggerNextStepEvent* triggerNext = nullptr;

    CURRENT_STATE currentState = CURRENT_STATE::START;

    void OnMainMenuLoaded() override;  // the start check
    void UpdatePanel();
    void OnNextStep();

  protected:
    explicit FeatureScreenTutorial(const Script& script) : script_(script) {}
    virtual engine::GameObject* FeatureButton() const = 0;

  private:
    const Script& script_;
};

class DailyChallengeOnBoarding : public FeatureScreenTutorial {
  public:
    DailyChallengeOnBoarding();
    engine::GameObject* dailyButton = nullptr;

  protected:
    engine::GameObject* FeatureButton() const override { return dailyButton; }
};

}  // namespace Tutorials
