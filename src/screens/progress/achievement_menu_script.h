// The achievements view: one entry per achievement of the profile, with the current rank's texts,
// a progress bar, a star per claimable rank (claimed ones lit) and the claim button of a complete
// rank. A claim slides its entry out, refills it with the next rank and slides it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "screens/shell/abstract_view.h"

namespace engine {
class Button;
class GameObject;
class Grid;
class Label;
class ProgressBar;
class UITexture;
struct Template;
}  // namespace engine

namespace DataSchema {
class AchievementData;
}

namespace UI {

class AchievementEntry : public engine::Behaviour {
  public:
    static constexpr float kSlideX = 700;
    static constexpr float kSlideTime = 0.3f;
    static constexpr float kOffScreenWait = 0.31f;

    // template data
    engine::Label* title = nullptr;
    engine::Label* description = nullptr;
    engine::Label* rewardAmt = nullptr;
    engine::UITexture* icon = nullptr;
    engine::ProgressBar* slider = nullptr;
    engine::Grid* starGrid = nullptr;  // its children are the rank stars
    engine::GameObject* rewardsParent = nullptr;
    engine::GameObject* claimParent = nullptr;

    std::string id;
    int32_t gemReward = 0;

    void OnEnable() override;  // hears claims
    void OnDisable() override;

    void Init(const DataSchema::AchievementData& data);
    void OnClaimAchievementClicked();
    void OnClaimed(const std::string& claimedId);
    engine::Routine RunClaimAnim();

  private:
    engine::Button* ClaimButton() const;
};

class AchievementMenuScript : public AbstractView {
  public:
    static constexpr const char* kEntryTemplate = "UI/AchievementEntry";

    const engine::Template* Prefab = nullptr;
    engine::Grid* grid = nullptr;
    std::vector<engine::Handle<AchievementEntry>> entries;  // one slot per record, sized at the first load

    void OnEnable() override { LoadAchievementEntries(); }
    void LoadAchievementEntries();

  private:
    bool loaded_ = false;
};

// The view's list under its title and the entry template.
void BuildAchievementsView(AchievementMenuScript* view);

}  // namespace UI
