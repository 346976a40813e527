// The chest reveal inside an opened case: the reward card, doubling by a rewarded video, and on
// continue the claim sequence (for vehicle parts the car with its four part cards) that queues the
// reward's claim.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/sync_types.h"
#include "config/chest_records.h"
#include "config/config_enums.h"
#include "engine/behaviour.h"
#include "engine/routine.h"

// Only pointers to these classes are held below, so forward declarations do and the header pulls
// in no widget headers.
class Avatar;

namespace engine {
struct AudioClip;
class AudioSource;
class GameObject;
class Label;
class Sprite;
class TweenPosition;
class TweenScale;
}  // namespace engine

namespace UI {

class CaseRewardCardScript;

// The opener writes the reward fields while this object is still inactive, because the reveal
// starts from its enable. Type goes on to both the claim and the draw upload, ChestSource to the
// upload.
class CaseRewardScript : public engine::Behaviour {
  public:
    // the card's icon is resized a moment after it is set, to the largest side below
    static constexpr float kResizeDelay = 0.1f;
    static constexpr float kIconSize = 150;
    static constexpr float kCountUpTime = 0.7f;
    static constexpr float kClaimDelay = 1.5f;

    // scene data
    CaseRewardCardScript* CardPanel = nullptr;
    engine::GameObject* ContinueButton = nullptr;
    engine::GameObject* Claim2XButton = nullptr;
    engine::GameObject* CarPanel = nullptr;
    engine::TweenPosition* CardAnimation = nullptr;
    engine::TweenPosition* CarAnimation = nullptr;
    engine::TweenPosition* PartsAnimation = nullptr;
    engine::TweenScale* CardScaleAnimation = nullptr;
    CaseRewardCardScript* MainWeaponPanel = nullptr;
    CaseRewardCardScript* TurretPanel = nullptr;
    CaseRewardCardScript* SideWeaponPanel = nullptr;
    CaseRewardCardScript* ArmorPanel = nullptr;
    Avatar* VehicleAvatar = nullptr;
    engine::Sprite* MainWeaponPart = nullptr;
    engine::Sprite* TurretPart = nullptr;
    engine::Sprite* SideWeaponPart = nullptr;
    engine::AudioSource* AudioPlayer = nullptr;
    std::shared_ptr<engine::AudioClip> SwipeIn, SwipeOut, CarSlideIn, CarSlideOut, CardCollected;
    bool AdConsumed = false;

    // state
    std::optional<Models::ChestRewardItem> RewardItem;
    CaseRewardType RewardType = CaseRewardType::Gold;
    // The amount handed to the claim, and the amount added to OldCardCount when the card lands on
    // its part.
    int RewardCount = 0;
    int OldRewardCount = 0;
    // At 2 the sequence leaves out the draw upload for rewards that are not parts.
    int RewardMultiplier = 1;
    GachaChestSource ChestSource = GachaChestSource::FreeChest;
    ChestType Type = ChestType::free;
    // QueueClaim passes this to the claim transaction, so it has to be set before the sequence
    // reaches its claim.
    std::function<void(bool)> OnClaimFinished;
    // The rewarded part's cards and limit before the claim, saved as AnimateReward begins. Both
    // are -1 for a part at its top level, which GetCardCountByFormat turns into MAX LEVEL.
    int OldCardCount = 0;
    int OldMaxCardCount = 0;

    void Init(const Models::ChestRewardItem& rewardItem, CaseRewardType rewardType, int count,
              const std::string& id, GachaChestSource source);

    void OnEnable() override;
    void SetReward(bool animate);
    void ContinueButtonOnTap();
    void Claim2xButtonOnTap();
    engine::Routine AnimateReward();
    // The format is taken by value because a coroutine keeps its own copy of it, while a reference
    // could dangle after the first suspension.
    engine::Routine AnimateLabelCount(engine::Label* label, std::string format, int oldValue, int newValue,
                                      float animationDelay);

    std::string GetSpriteNameByRewardType(CaseRewardType type) const;
    std::string GetNameByRewardType(CaseRewardType type) const;
    void ResizeIcon();
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
    void ResetParts();
    void SetCarPart(CaseRewardType type);
    void SetCarPartIconByType(CaseRewardType type);
    // With save set the counts also go into OldCardCount and OldMaxCardCount, so save belongs to
    // the rewarded part alone; asking for another part with it would overwrite them.
    std::string GetCardCountByType(CaseRewardType type, bool save);
    static std::string GetCardCountByFormat(int count, int maxCount);
    // Types other than side weapon, turret and armour yield the main weapon's card, so check for a
    // vehicle part first.
    CaseRewardCardScript* GetPartCardByType(CaseRewardType type) const;

    bool claimStarted() const { return claimStarted_; }

  private:
    void StartClaim();  // once per reveal
    void OnAdAnswer(bool rewarded);
    void QueueClaim();
    void Hide();
    engine::Routine ResizeIconLater();
    const std::string& rewardId() const;

    bool claimStarted_ = false;
};

}  // namespace UI
