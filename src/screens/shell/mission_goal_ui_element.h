// One goal row of the missions popup (the pause menu shows the same rows): the goal's text, its
// progress and reward while open, the completed mark once done.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

namespace Missions {
class MissionGoal;
}
class MissionGoalConfig;

class MissionGoalUIElement : public engine::Behaviour {
  public:
    static constexpr const char* COIN_SPRITE = "Icon_Coin";
    static constexpr const char* GEM_SPRITE = "Icon_Gems";

    // scene data
    engine::Label* text = nullptr;
    engine::Label* progressText = nullptr;  // under rewardParent: a completed row hides it
    engine::Sprite* rewardSprite = nullptr;
    engine::Label* rewardLabel = nullptr;
    engine::GameObject* rewardParent = nullptr;
    engine::GameObject* completedParent = nullptr;

    void Init(const Missions::MissionGoal* goal);  // nothing for an empty goal slot
    // A goal of a mission already closed: its text and the mark; the progress text stays as it was.
    void InitWithCompletion(const MissionGoalConfig& config);

  private:
    void SetDescription(const MissionGoalConfig& config);
    void ShowCompleted(bool done);
};

namespace UI {
// A 500x130 row under parent: text at the left, reward with progress at the right, the mark.
MissionGoalUIElement* BuildMissionGoalRow(engine::GameObject* parent, const std::string& name);
}  // namespace UI
