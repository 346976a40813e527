/*
 * Shows one chest reward on a card and starts its claim, doubled if the player watches a video.
 * Init stores the reward before the panel is activated; OnEnable then fills the card through
 * SetReward, which picks a drone body or an icon, a count and a title. Continue, a missing video
 * and a video's answer all lead to StartClaim, where claimStarted_ stops a second claim. A
 * rewarded video doubles RewardCount before that, so the claim routine starts with the doubled
 * count.
 */
#include "screens/chests/case_reward_script.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "analytics/ad_manager.h"
#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/drone_configs.h"
#include "config/pickup_data.h"
#include "engine/art_names.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"
#include "screens/chests/case_reward_card_script.h"
#include "screens/shell/store_drone_script.h"

namespace UI {

namespace {

std::string Upper(std::string s) {
    // Goes through unsigned char because toupper is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string KindName(CaseRewardType type) {
    return std::string(platform::EnumToName(type, CaseRewardTypeNames()));
}

bool IsDronePart(CaseRewardType type) {
    return type == CaseRewardType::DroneLPart || type == CaseRewardType::DroneRPart;
}

std::string Format(const std::string& format, int value) {
    std::string out = format;
    // Replaces the first {0} only: "x{0}" with 12 gives "x12". A format without it comes back
    // unchanged.
    const size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, std::to_string(value));
    return out;
}

}  // namespace

void CaseRewardScript::Init(const Models::ChestRewardItem& rewardItem, CaseRewardType rewardType, int count,
                            const std::string& id, GachaChestSource source) {
    RewardItem = rewardItem;
    RewardItem->RewardId = id;
    ChestSource = source;
    RewardCount = count;
    RewardType = rewardType;
}

const std::string& CaseRewardScript::rewardId() const {
    // A static empty string, so the returned reference stays valid when no reward is set.
    static const std::string none;
    return RewardItem ? RewardItem->RewardId : none;
}

void CaseRewardScript::OnEnable() {
    // Allows a claim again, so the same panel can show another reward once it is reactivated.
    claimStarted_ = false;
    if (!RewardItem) {
        Utils::LogError("OH NO! NO REWARD SET!");
        return;
    }
    if (CardPanel) CardPanel->gameObject()->SetActive(true);
    if (ContinueButton) ContinueButton->SetActive(true);
    if (Claim2XButton) Claim2XButton->SetActive(!AdConsumed);
    // Comes after the buttons are switched on, because SetReward hides the doubling button again
    // for a drone chest.
    SetReward(false);
}

void CaseRewardScript::SetReward(bool animate) {
    if (!CardPanel) return;
    const bool droneChest = Type == ChestType::drone;
    // A drone chest or a drone part shows the drone's body, any other reward its icon. Each branch
    // switches the other one off, since the card may still show an earlier reward.
    if (droneChest || IsDronePart(RewardType)) {
        if (CardPanel->Icon) CardPanel->Icon->gameObject()->SetActive(false);
        if (StoreDroneScript* body = CardPanel->Drone) {
            body->gameObject()->SetActive(true);
            body->Drone = PlayerData::GetPlayerDroneById(rewardId());
            // The side used when there is no data manager or the id has no configuration, which
            // the lookup reports with out_of_range.
            std::string slot = "left";
            try {
                if (DataManager* data = DataManager::Instance())
                    slot = data->GetPlayerDroneById(rewardId())->slot;
            } catch (const std::out_of_range&) {
                Utils::LogError("case reward: no drone configuration " + rewardId());
            }
            if (body->Drone)
                body->SetBody(slot);
            else
                Utils::LogError("case reward: the profile has no drone " + rewardId());
        }
        if (droneChest && Claim2XButton) Claim2XButton->SetActive(false);
    } else {
        if (CardPanel->Drone) CardPanel->Drone->gameObject()->SetActive(false);
        if (engine::Sprite* icon = CardPanel->Icon) {
            icon->gameObject()->SetActive(true);
            icon->spriteName = GetSpriteNameByRewardType(RewardType);
            StartRoutine("ResizeIcon", ResizeIconLater());
        }
    }
    if (engine::Label* count = CardPanel->Count) {
        if (animate)
            StartRoutine("AnimateLabelCount",
                         AnimateLabelCount(count, "x{0}", OldRewardCount, RewardCount, kCountUpTime));
        else
            count->SetText(droneChest ? "Drone" : "x" + std::to_string(RewardCount));
    }
    if (CardPanel->Title) CardPanel->Title->SetText(GetNameByRewardType(RewardType));
}

engine::Routine CaseRewardScript::ResizeIconLater() {
    co_await engine::Seconds(kResizeDelay);
    ResizeIcon();
}

void CaseRewardScript::ResizeIcon() {
    engine::Sprite* icon = CardPanel ? CardPanel->Icon : nullptr;
    if (!icon) return;
    // Clears the scale left by an earlier resize before the sprite is put at its own size and
    // measured.
    icon->transform().localScale = engine::Vector3::one();
    icon->MakePixelPerfect();
    const int largest = std::max(icon->width(), icon->height());
    if (largest <= 0) return;
    // The larger side decides, so the icon keeps its proportions: at 200 by 100, f is kIconSize /
    // 200, and the icon shows kIconSize wide and half as high.
    const float f = kIconSize / static_cast<float>(largest);
    icon->transform().localScale = {f, f, f};
}

std::string CaseRewardScript::GetSpriteNameByRewardType(CaseRewardType type) const {
    switch (type) {
        case CaseRewardType::Gold_Low:
        case CaseRewardType::Gold:
        case CaseRewardType::Gold_High:
        case CaseRewardType::Gold_Legendary:
            return ZV_UI("Coins_01");
        case CaseRewardType::Gem_Low:
        case CaseRewardType::Gem:
        case CaseRewardType::Gem_High:
            return ZV_UI("Gems_01");
        case CaseRewardType::DroneLPart:
            return ZV_UI("Drone_Gun");
        case CaseRewardType::DroneRPart:
            return ZV_UI("Drone_Repair");
        // Weapon and turret sprites are named by reward id: an id of "3" gives "MainWeapon_3".
        case CaseRewardType::MainWeaponPart:
            return "MainWeapon_" + rewardId();
        case CaseRewardType::SideWeaponPart:
            return "SideWeapon_" + rewardId();
        case CaseRewardType::TurretPart:
            return "Turret_" + rewardId();
        case CaseRewardType::ArmorPart:
            return ZV_UI("Icon_Shield");
        case CaseRewardType::BoostPart:
            return ZV_UI("Pickup_Boost");
        case CaseRewardType::MagnetPart:
            return ZV_UI("Pickup_Magnet");
        case CaseRewardType::Double_ShotPart:
            return ZV_UI("Pickup_DoubleWeapon");
        case CaseRewardType::Score_ModPart:
            return ZV_UI("Pickup_2x");
        case CaseRewardType::RepairPart:
            return ZV_UI("Pickup_Wrench");
        default:
            break;
    }
    // Kinds without a case, FullDrone among them, end here with the coin icon. A drone chest
    // doesn't come this way, as SetReward shows the body instead.
    Utils::LogError("No icon found for " + KindName(type));
    return ZV_UI("Icon_Coin");
}

std::string CaseRewardScript::GetNameByRewardType(CaseRewardType type) const {
    switch (type) {
        case CaseRewardType::Gold_Low:
        case CaseRewardType::Gold:
        case CaseRewardType::Gold_High:
        case CaseRewardType::Gold_Legendary:
            return "Coins";
        case CaseRewardType::Gem_Low:
        case CaseRewardType::Gem:
        case CaseRewardType::Gem_High:
            return "Gems";
        case CaseRewardType::DroneLPart:
        case CaseRewardType::DroneRPart: {
            // A drone part takes its name from the drone in the player's profile, a full drone
            // from the configuration.
            const DataSchema::DroneData* drone = PlayerData::GetPlayerDroneById(rewardId());
            const auto name = drone ? drone->Name() : std::nullopt;
            if (name) return Upper(*name);
            Utils::LogError("No name found for " + KindName(type) + " " + rewardId());
            return "";
        }
        case CaseRewardType::FullDrone: {
            try {
                DataManager* data = DataManager::Instance();
                auto config = data ? data->GetPlayerDroneById(rewardId()) : nullptr;
                // An unknown id throws and a nameless configuration fails this test; both end at
                // the log below with an empty title.
                if (config && !config->name.empty()) return Upper(config->name.front());
            } catch (const std::out_of_range&) {
            }
            Utils::LogError("No name found for " + KindName(type) + " " + rewardId());
            return "";
        }
        case CaseRewardType::MainWeaponPart:
            return "Main Weapon";
        case CaseRewardType::SideWeaponPart:
            return "Side Weapon";
        case CaseRewardType::TurretPart:
            return "Turret";
        case CaseRewardType::ArmorPart:
            return "Armor";
        case CaseRewardType::BoostPart:
        case CaseRewardType::MagnetPart:
        case CaseRewardType::Double_ShotPart:
        case CaseRewardType::Score_ModPart:
        case CaseRewardType::RepairPart: {
            DataManager* data = DataManager::Instance();
            if (auto pickup = data ? data->GetPickupDataById(rewardId()) : nullptr) return pickup->Name;
            Utils::LogError("No name found for " + KindName(type) + " " + rewardId());
            return "";
        }
        default:
            break;
    }
    Utils::LogError("No name found for " + KindName(type));
    return "Coins";
}

void CaseRewardScript::ContinueButtonOnTap() {
    StartClaim();
}

void CaseRewardScript::StartClaim() {
    // a second continue, or a video answering after continue, would claim the reward twice
    if (claimStarted_) return;
    claimStarted_ = true;
    StartRoutine("AnimateReward", AnimateReward());
}

void CaseRewardScript::Claim2xButtonOnTap() {
    if (claimStarted_) return;
    if (!Managers::AdManager::IsAdAvailable()) {
        Utils::LogError("case reward do ad available");
        StartClaim();
        return;
    }
    // Hidden at once, so a second tap can't ask for another video while this one plays.
    if (Claim2XButton) Claim2XButton->SetActive(false);
    // The panel may be gone when the video ends; the handle then gives null and the answer is
    // dropped.
    const engine::Handle<CaseRewardScript> self(this);
    Managers::AdManager::ShowAd(
        [self](bool rewarded) {
            if (CaseRewardScript* reveal = self.get()) reveal->OnAdAnswer(rewarded);
        },
        Managers::AdManager::GetEventSourceForChestType(Type));
}

void CaseRewardScript::OnAdAnswer(bool rewarded) {
    Utils::LogError(std::string("case reward ad status ") + (rewarded ? "True" : "False"));
    if (claimStarted_) return;  // continued meanwhile: the reward went out undoubled
    if (!rewarded) {
        StartClaim();
        return;
    }
    // Kept before the doubling as the start of the count-up: a reward of 50 leaves OldRewardCount
    // at 50 and RewardCount at 100.
    OldRewardCount = RewardCount;
    RewardMultiplier = 2;
    RewardCount *= 2;
    SetReward(true);
    StartClaim();
    ZVActionManager::Game::WatchAd.Invoke();
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "monetization", "ad",
                                   "DefaultRewardedVideo", std::nullopt);
}

engine::Routine CaseRewardScript::AnimateLabelCount(engine::Label* label, std::string format, int oldValue,
                                                    int newValue, float animationDelay) {
    const engine::Handle<engine::Label> target(label);
    // 50 to 100 gives d 50, 10 ticks and a step of 5, each pause a tenth of animationDelay; 7 to
    // 10 gives d 3, 3 ticks and a step of 1. The floor of 1 keeps ticks above zero, so the
    // divisions hold even when there is nothing to count.
    const int d = std::max(newValue - oldValue, 1);
    const int ticks = std::min(d, 10);
    const int step = engine::Mathf::RoundToInt(static_cast<float>(d) / static_cast<float>(ticks));
    const float pause = animationDelay / static_cast<float>(ticks);
    int value = oldValue;
    while (value < newValue) {
        // Each pass moves on by a random amount of at least 1 and is cut at newValue, so the count
        // ends exactly there.
        value = std::min(newValue, engine::Random::Range(value + 1, value + step));
        // Asked for anew after each wait, since the label may be destroyed meanwhile.
        if (engine::Label* l = target.get()) l->SetText(Format(format, value));
        co_await engine::Seconds(pause);
    }
}

void CaseRewardScript::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    // Sound is read at each call, so a changed setting holds from the next clip on.
    if (!Managers::SettingsManager::Sound || !AudioPlayer || !clip) return;
    AudioPlayer->clip = clip;
    AudioPlayer->Play();
}

void CaseRewardScript::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace UI
