// The daily rewards view: one item per claim day (gold, gems or a chest), the one claimable day
// with its claim button. Claim days follow consecutive claims, one per UTC calendar date; a missed
// date does not reset the sequence. The daily gift is a small popup that opens a chest reward.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/config_enums.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "screens/shell/abstract_view.h"

class ChestRewardScript;
class DailyRewardData;

namespace engine {
class GameObject;
class Label;
class Sprite;
class TweenScale;
}  // namespace engine

namespace UI {

class CaseRewardScript;
class DailyRewardScript;

class DailyRewardItem : public engine::Behaviour {
  public:
    // scene data
    engine::Sprite* Header = nullptr;
    engine::Sprite* Frame = nullptr;
    engine::Sprite* Icon = nullptr;
    engine::Label* Title = nullptr;
    engine::Label* Count = nullptr;
    engine::GameObject* ClaimButton = nullptr;
    engine::TweenScale* ScaleAnimation = nullptr;  // none: the item's own, taken at start
    bool ChestItem = false;                        // the item shows a chest
    DailyRewardScript* Parent = nullptr;

    std::string ClaimedColor = "#966AFB";
    std::string ClaimedHeader = "#714ECF";
    std::string ClaimFrame = "#B1FFF3";
    std::string ClaimHeader = "#269DF1";
    std::string NormalFrame = "#506AE9";
    std::string NormalHeader = "#A837FF";
    std::string ChestFrame = "#FFD64A";
    std::string ChestHeader = "#F58B2C";

    std::shared_ptr<DailyRewardData> DailyReward;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init(std::shared_ptr<DailyRewardData> dailyReward);
    void Set(bool canClaim, bool claimed);
    void ClaimButtonOnTap(engine::GameObject* go);
    void ClaimReward();

    std::string GetSpriteName() const;
    std::string GetChestSpriteName() const;
    static void SetPosition(engine::GameObject* go, float x, float y);

    bool CanClaim() const { return canClaim_; }

  private:
    bool canClaim_ = false;
};

class DailyRewardScript : public AbstractView {
  public:
    std::vector<DailyRewardItem*> Days;       // scene data, one per configured day
    ChestRewardScript* GiftScript = nullptr;  // the menu's chest reward panel

    void OnEnable() override;
    void Init();
    void ClaimChest(ChestType type);
};

class DailyGiftScript : public engine::Behaviour {
  public:
    engine::GameObject* RewardPanel = nullptr;
    engine::GameObject* OpenButton = nullptr;
    CaseRewardScript* RewardScript = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OpenButtonOnTap(engine::GameObject* go);
    void Init(ChestType type);
};

// Fills the view: seven day items, four over three, and the hidden daily gift popup.
DailyRewardScript* BuildDailyRewardsView(DailyRewardScript* view);

}  // namespace UI
