// The tutorials that open over the main menu when a leaderboard feature unlocks (bounties, then
// leagues): two texts, the first ended by a tap anywhere, the second by a tap on the pulsing
// leaderboards button. Their flag is written as they start, so they never come back.
#pragma once

#include <cstdint>
#include <string>

#include "meta/tutorial_base.h"

class PlayerLevelConfig;

namespace engine {
class GameObject;
class Panel;
}  // namespace engine

namespace Tutorials {

class TriggerNextStepEvent;

class LeaderboardTutorial : public TutorialBase {
  public:
    enum class CURRENT_STATE : int32_t { START = 0, START2 = 1, SCREEN = 2 };

    // What sets one leaderboard tutorial apart from the other.
    struct Script {
        int32_t PlayerLevelConfig::*unlockLevel;
        const char* flag;  // saved-value key, written at the start
        const char* title;
        const char* firstText;
        const char* secondText;
        int32_t firstStep;
        const char* firstName;
        int32_t secondStep;
        const char* secondName;
        int32_t tapStep;  // the leaderboards tap after the second text
        const char* tapName;
        bool tapAfterEnd;  // counts the next tap after the ending one
    };

    // scene data
    engine::Panel* buttonsContainer = nullptr;
    engine::GameObject* leaderboardButton = nullptr;
    TriggerNextStepEvent* nextStep = nullptr;

    CURRENT_STATE currentState = CURRENT_STATE::START;

    void OnMainMenuLoaded() override;  // the start check
    void UpdatePanel();
    void OnNextStep();
    void RegisterNextStep();

  protected:
    explicit LeaderboardTutorial(const Script& script) : script_(script) {}

  private:
    const Script& script_;
};

class BountyOnBoarding : public LeaderboardTutorial {
  public:
    BountyOnBoarding();
};

}  // namespace Tutorials
