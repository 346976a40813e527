/*
 * Shows one profile item on a card and carries its upgrade or evolution through. UpdateDisplay
 * binds the item and draws it in full, UpdateDisplayValues redraws what changes, and both finish
 * by switching the ready effect. A tap either upgrades at once or starts a drone evolution, whose
 * outcome arrives later as the DroneEvoDone event. playDoneFX and evoRarity_ remember between the
 * tap and the PlayUpgradeFX event that this card still owes its glow.
 */
#include "screens/garage/card_script.h"

#include <algorithm>
#include <cctype>

#include "analytics/analytics_events.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/drone_manager.h"
#include "profile/base_data.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/vehicle_part_data.h"
#include "screens/garage/shine_card_effect.h"
#include "screens/garage/stars_panel_script.h"
#include "screens/garage/upgrade_cost.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {

// part icons, the card type's name and the shipped vehicle ids
const engine::ArtUse kMainWeaponArt(engine::ArtKind::Sprite, "UI", "MainWeapon_V", 1, 5, 1, __FILE__);
const engine::ArtUse kSideWeaponArt(engine::ArtKind::Sprite, "UI", "SideWeapon_V", 1, 5, 1, __FILE__);
const engine::ArtUse kTurretArt(engine::ArtKind::Sprite, "UI", "Turret_V", 1, 5, 1, __FILE__);

constexpr int32_t kOptionalUpgradeLevel = 3;  // the player level of the optional-upgrade step

std::string Upper(std::string text) {
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

void LogFTU(int32_t step, const std::string& name) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(step, name);
}

bool IsDroneCard(CardType t) {
    return t == CardType::LeftDrone || t == CardType::RightDrone;
}

// Prices the step from the drone's present rarity, taken as at least 1. A missing manager or an
// out_of_range from the lookup is logged and becomes nullopt, on which the tap handler gives up
// the evolution.
std::optional<DataStructures::Cost> EvoCost(const DataSchema::DroneData& drone) {
    const DroneManager* drones = DroneManager::Instance();
    if (!drones) {
        Utils::LogError("[CardScript] no drone manager: no evolution price");
        return std::nullopt;
    }
    try {
        return drones->GetDroneEvoCost(std::max(drone.Rarity(), 1));
    } catch (const std::out_of_range& e) {
        Utils::LogError(std::string("[CardScript] ") + e.what());
        return std::nullopt;
    }
}

// Plays the colour flash forward, and back once it has run.
engine::Routine FlashColour(engine::TweenColor* tween) {
    tween->PlayForward();
    co_await engine::Seconds(tween->duration);
    tween->PlayReverse();
}

}  // namespace

void CardScript::Awake() {
    // The rest size that SetUpgradeVFX(false) goes back to, whatever scale a tween had reached.
    startScale_ = gameObject()->transform().localScale;
}

// The pending marks go together with the pointers, so a later PlayUpgradeFX or DroneEvoDone finds
// nothing owed. The widgets keep their last content until the next UpdateDisplay.
void CardScript::ForgetEntity() {
    Entity = nullptr;
    DroneEntity = nullptr;
    playDoneFX = false;
    evoRarity_ = 0;
}

void CardScript::OnEnable() {
    // Each registration here has its counterpart in OnDisable under the same key, this card; add
    // or drop them in pairs, or a disabled card would go on receiving events.
    OnClick(UpgradeButton, this, [this] { UpgradeButtonTapped(UpgradeButton); });
    ZVActionManager::GameUI::PlayUpgradeFX.Add(this, &CardScript::PlayUpgradeDoneGlowVFX);
    ZVActionManager::PlayerDataEvents::PurchaseCar.Add(this, &CardScript::PurchaseCar);
    ZVActionManager::PlayerDataEvents::DroneEvoDone.Add(this, &CardScript::OnDroneEvoDone);
}

void CardScript::OnDisable() {
    RemoveClicks(UpgradeButton, this);
    ZVActionManager::GameUI::PlayUpgradeFX.Remove(this, &CardScript::PlayUpgradeDoneGlowVFX);
    ZVActionManager::PlayerDataEvents::PurchaseCar.Remove(this, &CardScript::PurchaseCar);
    ZVActionManager::PlayerDataEvents::DroneEvoDone.Remove(this, &CardScript::OnDroneEvoDone);
    // A card hidden while it waits gives up its effect, so nothing plays late when it is shown
    // again.
    playDoneFX = false;
    evoRarity_ = 0;
}

// The cast follows the card's type, so a null entity, an entity of another class, and a drone or
// pickup card all give an empty id.
std::string CardScript::VehicleIdOf(const DataSchema::BaseData* entity) const {
    switch (CardScriptType) {
        case CardType::Armor:
            if (auto* p = dynamic_cast<const DataSchema::ArmorData*>(entity)) return p->vehicleId;
            break;
        case CardType::MainWeapon:
            if (auto* p = dynamic_cast<const DataSchema::MainWeaponData*>(entity)) return p->vehicleId;
            break;
        case CardType::SideWeapon:
            if (auto* p = dynamic_cast<const DataSchema::SideWeaponData*>(entity)) return p->vehicleId;
            break;
        case CardType::Turret:
            if (auto* p = dynamic_cast<const DataSchema::TurretData*>(entity)) return p->vehicleId;
            break;
        default:
            break;
    }
    return "";
}

bool CardScript::ReadyFor(const DataSchema::BaseData* entity) const {
    // at the top a drone keeps a price (its rarity's last), yet nothing can be bought with it
    if (!entity || !entity->CanUpgrade() || !entity->Cost || entity->isMaxedOut() || !isOwned) return false;
    // the wallet's test without its alert: a card asks it on every refresh, not on a tap
    const DataStructures::Cost& price = *entity->Cost;
    // One currency decides: with any gems in the price its gold is ignored, so 5 gems and 100 gold
    // asks the wallet for 5 gems only.
    const bool gems = price.gem > 0;
    return PlayerData::ResourceHandler().CanSpend(gems ? ResourceType::gem : ResourceType::gold,
                                                  gems ? price.gem : price.gold, false);
}

// Needs a non-null entity, which both callers check. Only the full display toggles the frame; a
// refresh of values just recolours it.
void CardScript::ShowStarsAndTier(const DataSchema::BaseData* entity, bool toggleFrame) {
    if (StarsPanel) StarsPanel->UpdateStars(entity->Stars);
    if (BGFrame) {
        // the frame object goes off and on so its panel redraws it in the new colour
        if (toggleFrame) BGFrame->gameObject()->SetActive(false);
        BGFrame->color = ColorUtils::GetTierFrameColor(entity->Tier);
        if (toggleFrame) BGFrame->gameObject()->SetActive(true);
    }
    if (HeaderSprite) HeaderSprite->color = ColorUtils::GetTierHeaderColor(entity->Tier);
}

// Below the maximum the label shows the count, so 3 cards of 10 read "3/10".
void CardScript::ShowCards(const DataSchema::BaseData* entity) {
    if (ProgressBar) ProgressBar->SetValue(entity->Progress());
    if (Cards)
        Cards->SetText(entity->isMaxedOut()
                           ? "MAX LEVEL"
                           : std::to_string(entity->Cards) + "/" + std::to_string(entity->MaxCards));
    // An item not owned yet asks for no cards (its price alone buys it): a count out of none
    // would say nothing, so the bar with its count waits for the first level.
    if (ProgressBar) ProgressBar->gameObject()->SetActive(entity->isMaxedOut() || entity->MaxCards > 0);
}

// A card built without bullet widgets leaves at once. Other card types, or an entity whose class
// does not fit the type, show a white bullet and "x1".
void CardScript::ShowBullets(const DataSchema::BaseData* entity) {
    if (!BulletIcon || !BulletCount) return;
    engine::Color colour = engine::Color::white();
    int32_t count = 1;
    if (CardScriptType == CardType::MainWeapon) {
        if (auto* w = dynamic_cast<const DataSchema::MainWeaponData*>(entity)) {
            colour = w->BulletColor();
            count = w->BulletCount();
        }
    } else if (CardScriptType == CardType::SideWeapon) {
        if (auto* w = dynamic_cast<const DataSchema::SideWeaponData*>(entity)) {
            colour = w->BulletColor();
            count = w->BulletCount();
        }
    }
    BulletIcon->color = colour;
    BulletCount->SetText("x" + std::to_string(count));
}

void CardScript::UpdateDisplay(DataSchema::BaseData* entity, const std::string& name) {
    if (!entity) {
        Utils::LogError("[CardScript] " + gameObject()->name() + ": no item to show");
        return;
    }
    const std::string vehicleId = VehicleIdOf(entity);
    // ReadyFor reads isOwned, so it has to be settled before the readiness test further down.
    isOwned = PlayerData::IsVehicleOwned(vehicleId);
    ShowStarsAndTier(entity, true);
    ShowCards(entity);
    // An empty name leaves the label's present text alone.
    if (Name && !name.empty()) Name->SetText(name);
    if (Icon && !vehicleId.empty() && CardScriptType != CardType::Armor)
        Icon->spriteName = std::string(CardTypeName(CardScriptType)) + "_" + vehicleId;
    if (UpgradeButton) UpgradeButton->SetActive(entity->CanUpgrade());
    Entity = entity;
    // Cleared on each call, so a card reused for another item cannot keep the previous drone.
    DroneEntity = nullptr;
    if (cost) cost->Init(entity->Cost);
    bool ready = ReadyFor(entity);
    ShowBullets(entity);
    if (IsDroneCard(CardScriptType)) {
        DroneEntity = dynamic_cast<DataSchema::DroneData*>(entity);
        // An evolution overrides what the plain upgrade set above: the button shows even when
        // CanUpgrade is false, the price becomes the evolution's, and the ready effect runs
        // without asking the wallet.
        if (DroneEntity && DroneEntity->CanEvo()) {
            if (UpgradeButton) UpgradeButton->SetActive(true);
            if (cost) cost->Init(EvoCost(*DroneEntity));
            ready = true;
        }
    }
    SetUpgradeVFX(ready);
}

// Refreshes the widgets without rebinding: Entity, DroneEntity, isOwned and the icon stay as the
// last UpdateDisplay left them. Price and name are renewed for drones only, which is why
// UpgradeButtonTapped sets the price of other items itself.
void CardScript::UpdateDisplayValues(DataSchema::BaseData* entity) {
    if (!entity) return;
    ShowStarsAndTier(entity, false);
    ShowCards(entity);
    if (UpgradeButton) UpgradeButton->SetActive(entity->CanUpgrade());
    bool ready = ReadyFor(entity);
    if (IsDroneCard(CardScriptType)) {
        if (auto* drone = dynamic_cast<DataSchema::DroneData*>(entity)) {
            if (drone->CanEvo()) {
                if (UpgradeButton) UpgradeButton->SetActive(true);
                if (cost) cost->Init(EvoCost(*drone));
                ready = true;
            } else {
                if (cost) cost->Init(drone->Cost);
                ready = false;
            }
            if (Name) Name->SetText(Upper(drone->Name().value_or("")));
        }
    }
    SetUpgradeVFX(ready);
    ShowBullets(entity);
}

void CardScript::UpgradeButtonTapped(engine::GameObject* /*go*/) {
    // The onboarding step advances on the tap itself, before the item or its price is looked at.
    if (CardScriptType == CardType::MainWeapon)
        if (auto& next = ZVActionManager::Onboarding::GotoNextStep) {
            LogFTU(10, "main_weapon_upgr_tapped");
            next.Invoke();
        }
    if (!Entity) return;
    if (DroneEntity && IsDroneCard(CardScriptType) && DroneEntity->CanEvo()) {
        const auto price = EvoCost(*DroneEntity);
        if (!price) return;
        // Read before Evo, as the mark to compare with later: a drone tapped at rarity 2 counts as
        // evolved once Rarity() gives more than 2.
        const int32_t rarity = DroneEntity->Rarity();
        // Evo pays, evolves and records by itself; the card only waits for its outcome
        if (DroneEntity->Evo(*price)) {
            playDoneFX = true;
            // Kept at 1 or more, because evoPending takes 0 to mean that no evolution waits.
            evoRarity_ = std::max(rarity, 1);
        }
        return;
    }
    if (Entity->isMaxedOut()) return;
    if (!Entity->Upgrade()) return;
    // Only notes the debt; the glow plays when PlayUpgradeFX arrives.
    playDoneFX = true;
    UpdateDisplayValues(Entity);
    if (cost) cost->Init(Entity->Cost);
    // The stars get the flash's length as their delay, or 0 when the card has no colour tween.
    float delay = 0;
    if (tweenColor) {
        delay = tweenColor->duration;
        StartRoutine(FlashColour(tweenColor));
    }
    if (StarsPanel) StarsPanel->PlayStartFX(delay);
    if (PlayerData::CurrentPlayerLevel() == kOptionalUpgradeLevel) LogFTU(18, "optional_car_upgrade_done");
    // The line that showed Entity->Cost also replaced any evolution price set by
    // UpdateDisplayValues, so a drone that can now evolve gets that price back.
    if (DroneEntity && DroneEntity->CanEvo() && cost) cost->Init(EvoCost(*DroneEntity));
}

void CardScript::OnDroneEvoDone(bool status) {
    // false comes from a new drone won elsewhere; and the event names no drone, so only this
    // card's drone having risen counts as its evolution
    if (!status || !evoPending() || !DroneEntity || DroneEntity->Rarity() <= evoRarity_) return;
    // Must be cleared before PlayUpgradeFX goes out below: while an evolution is pending,
    // PlayUpgradeDoneGlowVFX returns without playing.
    evoRarity_ = 0;
    // Brings the card requirement up to date before ShowCards prints it.
    DroneEntity->UpdateMaxCards();
    UpdateDisplayValues(Entity);
    if (auto& e = ZVActionManager::GameUI::PlayUpgradeFX) e.Invoke();
}

void CardScript::PlayUpgradeDoneGlowVFX() {
    // A waiting evolution owes its effect to its own end, not to another card's; one whose payment
    // was refused meanwhile owes none at all.
    if (evoPending()) {
        if (!DroneEntity || !DroneEntity->IsUpgradePending()) {
            playDoneFX = false;
            evoRarity_ = 0;
        }
        return;
    }
    // The event reaches all listening cards, so the flag limits the glow to the one that earned
    // it, and clearing it afterwards keeps it to one play.
    if (upgradeDoneFX && playDoneFX) upgradeDoneFX->Play();
    playDoneFX = false;
}

// The id is not compared: a turret card reacts to any purchase, with the turret it shows.
// ResetCost comes first so that the label gets the new price.
void CardScript::PurchaseCar(const std::string& /*id*/) {
    if (CardScriptType != CardType::Turret) return;
    auto* turret = dynamic_cast<DataSchema::TurretData*>(Entity);
    if (!turret) return;
    turret->ResetCost();
    if (cost) cost->Init(turret->Cost);
}

// readyShown_ records the last request for upgradeReady(). Switching off also stops the pulse and
// resets the scale, as a tween disabled midway would leave the card enlarged.
void CardScript::SetUpgradeVFX(bool on) {
    readyShown_ = on;
    if (on) {
        if (readyFXObject) readyFXObject->SetActive(true);
        if (shineCard) shineCard->StartEffect();
        return;
    }
    if (scaleTween) scaleTween->SetEnabled(false);
    if (readyFXObject) readyFXObject->SetActive(false);
    if (shineCard) shineCard->StopEffect();
    gameObject()->transform().localScale = startScale_;
}

// Makes the same decision as UpdateDisplay but touches no text or price. It may be called with no
// item bound, since ReadyFor answers false for null.
void CardScript::UpdateUpgradeReadyVFX() {
    bool ready = ReadyFor(Entity);
    if (DroneEntity && IsDroneCard(CardScriptType) && DroneEntity->CanEvo()) ready = true;
    SetUpgradeVFX(ready);
}

}  // namespace UI
