// The missions popup: the current mission's three goals with progress and rewards, its gem
// reward, the claim button with the goals done, or the time left while the next mission waits;
// claiming or skipping slides the old rows out and the new mission's rows in. It reads the
// profile's mission state each time it refreshes and keeps none of its own.
#pragma once

#include <array>
#include <cstdint>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/delegates.h"

namespace engine {
class Button;
class GameObject;
class Grid;
class Label;
}  // namespace engine

class MissionGoalUIElement;
class MissionRewardUI;
class SkipMissionButton;

class MissionsScript : public engine::Behaviour {
  public:
    static constexpr float animTime = 0.35f;  // s of each row's slide
    static constexpr float kSlideOut = -1000, kSlideIn = 1000;
    static constexpr const char* kAnimRoutine = "NextMissionAnim";

    // scene data
    engine::GameObject* CloseButton = nullptr;
    std::array<MissionGoalUIElement*, 3> goalElements{};
    MissionRewardUI* rewardContainer = nullptr;
    engine::Color missionNotCompletedColor = engine::Color::white();
    engine::Color missionCompletedColor = engine::Color::white();
    engine::Label* claimLabel = nullptr;
    engine::Button* claimButton = nullptr;
    SkipMissionButton* skipButton = nullptr;
    engine::Label* nextMissionLabel = nullptr;
    engine::GameObject* TimeLeftParent = nullptr;
    engine::Grid* grid = nullptr;

    void OnEnable() override;  // the full refresh
    void OnDisable() override;
    void Update() override;  // the time left

    void CloseButtonOnTap();
    void OnClaimClicked();
    void OnSkipClicked();
    void SkipMissionClickDone(bool status);

    engine::Routine NextMissionAnim();

  private:
    void FillRows();
    void UpdateClaimButton();
    void ShowGoalsOrTimeLeft();
    void ResetRows();
    void Slide(int row, float fromX, float toX);
    bool RowsShown() const;

    engine::Delegates<>::Id closeListener_ = 0;
};

namespace UI {
// Fills "MissionsPopup" (which carries the ZVPopup) and its "Window" with the missions layout.
MissionsScript* BuildMissionsPopup(engine::GameObject* popup);
}  // namespace UI
