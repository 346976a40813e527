// The pause panel's content: the mission's goals (the closed mission's, done, while the next one
// waits), today's daily-challenge stars, the locks of both below their levels, and a settings
// sub-panel that takes the missions' place.
#pragma once

#include <array>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
}  // namespace engine

class InGameUIController;
class MissionGoalUIElement;

namespace UI {

class DailyPickupUI;

class PauseMenuScript : public engine::Behaviour {
  public:
    // scene data
    std::array<MissionGoalUIElement*, 3> goals{};
    engine::GameObject* missionsContainer = nullptr;
    engine::GameObject* settingsContainer = nullptr;
    DailyPickupUI* dailyPickup = nullptr;
    engine::GameObject* MissionLockedParent = nullptr;
    engine::GameObject* MissionUnlockedParent = nullptr;
    engine::GameObject* DailyLockedParent = nullptr;
    engine::GameObject* DailyUnlockedParent = nullptr;
    engine::Label* MissionLockedLabel = nullptr;
    engine::Label* DailyLockedLabel = nullptr;

    void OnEnable() override;  // the refresh, each time the panel opens

    void OnSettingsClicked();
    void OnSettingClosed();

  private:
    void FillGoals();
};

// The pause panel "PausePanel" and the "Countdown" under the scene's interface root, hidden, and
// the HUD's pause button; binds their buttons to the HUD controller's pause operations.
void BuildPausePanel(engine::GameObject* ui, InGameUIController* hud);

}  // namespace UI
