// The reveal's claim sequence and its part cards.
#include <memory>

#include "backend/kestrel_sync_manager.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween/tweener.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "profile/vehicle_data.h"
#include "race/avatar.h"
#include "screens/chests/case_reward_card_script.h"
#include "screens/chests/case_reward_script.h"

namespace UI {

namespace {

// Drone parts are left out on purpose of this test: they have no card in the car panel and take
// their own short path in AnimateReward.
bool IsVehiclePart(CaseRewardType type) {
    return type == CaseRewardType::MainWeaponPart || type == CaseRewardType::SideWeaponPart ||
           type == CaseRewardType::TurretPart || type == CaseRewardType::ArmorPart;
}

// where the reward card lands on the rewarded part's card
engine::Vector3 PartCardSpot(CaseRewardType type) {
    // These spots repeat the positions BuildCarPanel gives the part cards, and the parts row rests
    // at zero, so the two sets of numbers must change together. The default is the main weapon's
    // spot, matching the default of GetPartCardByType.
    switch (type) {
        case CaseRewardType::SideWeaponPart:
            return {175, -355, 0};
        case CaseRewardType::TurretPart:
            return {0, -355, 0};
        case CaseRewardType::ArmorPart:
            return {0, -215, 0};
        default:
            return {-175, -355, 0};
    }
}

// Sets new end points and restarts the tween. The same tween serves several moves in one sequence,
// so it has to be rewound before it plays again.
void Move(engine::TweenPosition* tween, engine::Vector3 from, engine::Vector3 to) {
    if (!tween) return;
    tween->from = from;
    tween->to = to;
    tween->ResetToBeginning();
    tween->PlayForward();
}

// Sampling at 0 puts the object on the tween's start value at once, and disabling the tween holds
// it there until something plays it.
void Rewind(engine::Tweener* tween) {
    if (!tween) return;
    tween->ResetToBeginning();
    tween->Sample(0, false);
    tween->SetEnabled(false);
}

// The result points into v and lives no longer than it. Types that are not vehicle parts give
// null, which GetCardCountByType answers with an empty text.
const DataSchema::BaseData* PartOf(const DataSchema::VehicleData& v, CaseRewardType type) {
    switch (type) {
        case CaseRewardType::MainWeaponPart:
            return &v.MainWeapon;
        case CaseRewardType::SideWeaponPart:
            return &v.SideWeapon;
        case CaseRewardType::TurretPart:
            return &v.Turret;
        case CaseRewardType::ArmorPart:
            return &v.Armor;
        default:
            return nullptr;
    }
}

}  // namespace

engine::Routine CaseRewardScript::AnimateReward() {
    if (ContinueButton) ContinueButton->SetActive(false);
    if (Claim2XButton) Claim2XButton->SetActive(false);
    const bool partCards = IsVehiclePart(RewardType);
    const bool droneCard =
        RewardType == CaseRewardType::DroneLPart || RewardType == CaseRewardType::DroneRPart;
    // Saves the counts while the profile still lacks the reward. With 8 of 20 cards and a reward
    // of 5, the part's card first reads 8/20 and later 13/20, both worked out from the saved
    // numbers and not from a fresh read.
    if (partCards) GetCardCountByType(RewardType, true);

    if (!partCards && !droneCard) {
        co_await engine::Seconds(kClaimDelay);
        QueueClaim();
        // a doubled reward is not uploaded as a draw
        if (RewardMultiplier != 2)
            KestrelSyncManager::AddGachaSyncTask(Type, RewardType, RewardCount, ChestSource);
        Hide();
        co_return;
    }
    co_await engine::NextFrame();
    if (droneCard) {
        QueueClaim();
        Hide();
        co_return;
    }

    // BuildCarPanel leaves the panel switched off, so only vehicle parts ever turn it on here.
    if (CarPanel) CarPanel->SetActive(true);
    if (VehicleAvatar) VehicleAvatar->InitWithRewardVehicle(rewardId());
    if (CardAnimation) {
        CardAnimation->transform().localPosition = engine::Vector3::zero();
        CardAnimation->transform().localScale = engine::Vector3::one();
    }
    Rewind(CardAnimation);
    // Parks the parts row at its start, 1200 below its resting place, so that it can slide in
    // later.
    Rewind(PartsAnimation);
    Rewind(CardScaleAnimation);
    ResetParts();
    for (CaseRewardType part : {CaseRewardType::ArmorPart, CaseRewardType::MainWeaponPart,
                                CaseRewardType::TurretPart, CaseRewardType::SideWeaponPart})
        SetCarPart(part);
    // Only places the car below the view for now; PlayForward after the next two waits brings it
    // up to y 100.
    if (CarAnimation) {
        CarAnimation->from = {-150, -1500, 0};
        CarAnimation->to = {-150, 100, 0};
        Rewind(CarAnimation);
    }
    co_await engine::Seconds(0.5f);

    // The builder gives this tween 0.3 seconds, so the 0.7 second wait leaves the card at rest for
    // a moment before the car comes in.
    Move(CardAnimation, {0, 100, 0}, {120, 160, 0});
    PlaySound(SwipeIn);
    co_await engine::Seconds(0.7f);

    if (CarAnimation) CarAnimation->PlayForward();
    PlaySound(CarSlideIn);
    co_await engine::Seconds(0.5f);

    if (PartsAnimation) PartsAnimation->PlayForward();
    PlaySound(SwipeIn);
    co_await engine::Seconds(1);

    // Starts where the first move ended, so the card does not jump. Moving and shrinking both last
    // 0.3 seconds, the same as the wait below, and the count therefore changes just as the card
    // lands.
    Move(CardAnimation, {120, 160, 0}, PartCardSpot(RewardType));
    if (CardScaleAnimation) CardScaleAnimation->PlayForward();
    PlaySound(SwipeOut);
    co_await engine::Seconds(0.3f);

    // For a maxed-out part the sum is off the -1 marker, for example -1 + 5 = 4, but the limit is
    // still -1 and the text stays MAX LEVEL.
    if (CaseRewardCardScript* card = GetPartCardByType(RewardType))
        card->Set(RewardType, RewardCount, GetCardCountByFormat(OldCardCount + RewardCount, OldMaxCardCount));
    PlaySound(CardCollected);
    co_await engine::Seconds(1.5f);

    Move(CarAnimation, {-150, 0, 0}, {-150, 1500, 0});
    PlaySound(CarSlideOut);
    co_await engine::Seconds(0.5f);

    // Plays back towards the tween's start value, which takes the row down out of view again.
    if (PartsAnimation) PartsAnimation->PlayReverse();
    PlaySound(SwipeOut);
    co_await engine::Seconds(0.5f);

    QueueClaim();
    Hide();
}

// Hands the reward to the transaction queue together with OnClaimFinished, the callback through
// which the chest panel learns that it can close.
void CaseRewardScript::QueueClaim() {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue || !RewardItem) {
        // the reward stays unclaimed in the profile for the next menu start
        Utils::LogError("case reward: no transaction queue to claim " +
                        (RewardItem ? RewardItem->unique_id : ""));
        return;
    }
    // Two ids are needed: unique_id identifies the reward entry, while rewardId() says what was
    // won, which for vehicle parts is the vehicle.
    queue->QueueTransaction(std::make_shared<Transactions::ClaimRewardTransaction>(
        RewardType, RewardCount, rewardId(), RewardItem->unique_id, OnClaimFinished, Type));
}

void CaseRewardScript::ResetParts() {
    for (CaseRewardCardScript* card : {MainWeaponPanel, TurretPanel, SideWeaponPanel, ArmorPanel})
        if (card) card->Reset();
}

// Fills one part card for the state before the reward. The amount is 0 here; the rewarded part
// gets its real amount from the second Set in AnimateReward.
void CaseRewardScript::SetCarPart(CaseRewardType type) {
    SetCarPartIconByType(type);
    CaseRewardCardScript* card = GetPartCardByType(type);
    if (!card) return;
    // the rewarded part shows its count before the reward; it flies in later
    const std::string text = type == RewardType ? GetCardCountByFormat(OldCardCount, OldMaxCardCount)
                                                : GetCardCountByType(type, false);
    card->Set(type, 0, text);
}

// Picture names join the part's prefix and the vehicle id, so an id of V1 gives Turret_V1. The
// sprite is then resized to the new picture, as the size set by the builder need not fit it.
void CaseRewardScript::SetCarPartIconByType(CaseRewardType type) {
    engine::Sprite* icon = nullptr;
    std::string name;
    switch (type) {
        case CaseRewardType::MainWeaponPart:
            icon = MainWeaponPart;
            name = "MainWeapon_" + rewardId();
            break;
        case CaseRewardType::SideWeaponPart:
            icon = SideWeaponPart;
            name = "SideWeapon_" + rewardId();
            break;
        case CaseRewardType::TurretPart:
            icon = TurretPart;
            name = "Turret_" + rewardId();
            break;
        default:
            return;  // armour keeps its icon
    }
    if (!icon) return;
    icon->spriteName = name;
    icon->MakePixelPerfect();
}

// A vehicle the profile does not hold, or a type that is no vehicle part, gives an empty text and
// leaves the saved counts as they were.
std::string CaseRewardScript::GetCardCountByType(CaseRewardType type, bool save) {
    const DataSchema::VehicleData* vehicle = PlayerData::GetPlayerVehicleById(rewardId());
    const DataSchema::BaseData* part = vehicle ? PartOf(*vehicle, type) : nullptr;
    if (!part) return "";
    if (part->isMaxedOut()) {
        // The -1 pair marks the top level, so later calls to GetCardCountByFormat need no second
        // look at the profile.
        if (save) OldCardCount = OldMaxCardCount = -1;
        return "MAX LEVEL";
    }
    if (save) {
        OldCardCount = part->Cards;
        OldMaxCardCount = part->MaxCards;
    }
    return GetCardCountByFormat(part->Cards, part->MaxCards);
}

std::string CaseRewardScript::GetCardCountByFormat(int count, int maxCount) {
    if (count == -1 || maxCount == -1) return "MAX LEVEL";
    // A full set is coloured by the markup around the count: 20 of 20 is coloured, 12 of 20 is
    // plain. The test for at least 1 keeps 0/0 plain.
    if (count >= maxCount && count >= 1)
        return "[4DF738]" + std::to_string(count) + "[-]/" + std::to_string(maxCount);
    return std::to_string(count) + "/" + std::to_string(maxCount);
}

CaseRewardCardScript* CaseRewardScript::GetPartCardByType(CaseRewardType type) const {
    switch (type) {
        case CaseRewardType::SideWeaponPart:
            return SideWeaponPanel;
        case CaseRewardType::TurretPart:
            return TurretPanel;
        case CaseRewardType::ArmorPart:
            return ArmorPanel;
        default:
            return MainWeaponPanel;
    }
}

}  // namespace UI
