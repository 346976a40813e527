/*
 * Runs a tutorial as a three-step state machine over the menu. A check at each menu visit decides
 * whether it may start; the shared opening then takes the running flag, and the base's step slot
 * is pointed at the handler here. A raise of that slot moves currentStep on and applies the new
 * step's screen, until the last step gives up the flag, the slot and the pulse.
 */
#include "meta/upgrade_on_boarding.h"

#include "analytics/analytics_events.h"
#include "config/cost.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "meta/onboarding_manager.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/vehicle_data.h"

namespace Tutorials {
namespace {
void LogStep(int32_t step, const char* name) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(step, name);
}
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void UpgradeOnBoarding::OnDisable() {
    TutorialBase::OnDisable();
    // The pulse repeats without end, so a tutorial disabled midway has to stop it here.
    StopPulse(upgradeShopButton);
}

void UpgradeOnBoarding::UpgradeTutorialCheck() {
    if (HoldsRunningFlag()) return;  // already on screen
    const DataSchema::VehicleData* vehicle = PlayerData::CurrentVehicle();
    if (!vehicle) return;
    const auto& weapon = vehicle->MainWeapon;
    // Level 1 still counts as unupgraded; from level 2 on, or in another car, the tutorial does
    // not start.
    if (weapon.CurrentLevel() > 1 || PlayerData::CurrentVehicleId() != PlayerData::DEFAULT_VEHICLE_ID) return;
    // a weapon at its top has no next price: nothing to lead to
    if (!weapon.CanUpgrade() || !weapon.Cost) return;
    if (PlayerData::CurrentPlayerLevel() < kMinPlayerLevel) return;
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    if (onboarding && onboarding->IsRunning()) return;
    // last: a shortfall raises the wallet's resource-required event
    if (!PlayerData::ResourceHandler().CanSpend(*weapon.Cost)) return;

    Opening(buttonsContainer);
    SetNextStep(&UpgradeOnBoarding::OnGotoNextStep);
    // A finished run leaves currentStep at UPGRADE_WEAPON, where the handler does nothing, so it
    // goes back to START before the panel is drawn.
    currentStep = TUT_STATE::START;
    UpdatePanel();
    Pulse(upgradeShopButton);
    AddOneShotClick(upgradeShopButton, [this] { LogCarUpgradeEvent(upgradeShopButton); });
}

void UpgradeOnBoarding::UpdatePanel() {
    switch (currentStep) {
        case TUT_STATE::START:
            if (title) title->SetText("CAR UPGRADE");
            DoRunAnimateMessage("You can upgrade your car in the SHOP. Press the button below..");
            LogStep(8, "text_car_upgrade");
            break;
        case TUT_STATE::ENTER_SHOP:
            // the dimmed garage with the main-weapon card above it
            SetActive(characterArt, false);
            SetActive(messageBox, false);
            if (mainWeaponContainer && mainPanel) mainWeaponContainer->depth = mainPanel->depth + 1;
            // Opening switched the menu off; it comes back on here, so the last step has no menu
            // switch of its own.
            DoRunToggleButtons(true);
            break;
        case TUT_STATE::UPGRADE_WEAPON:
            if (mainPanel) mainPanel->SetAlpha(0);
            if (buttonsContainer) buttonsContainer->depth = 1;
            SetActive(messageBox, true);
            if (mainWeaponContainer) mainWeaponContainer->depth = 1;
            // Once the flag is released, HoldsRunningFlag no longer stops the next check.
            ReleaseRunningFlag();
            ClearNextStep();
            StopPulse(upgradeShopButton);
            SetActive(characterArt, true);
            break;
    }
}

void UpgradeOnBoarding::OnGotoNextStep() {
    switch (currentStep) {
        case TUT_STATE::START:
            currentStep = TUT_STATE::ENTER_SHOP;
            break;
        case TUT_STATE::ENTER_SHOP:
            currentStep = TUT_STATE::UPGRADE_WEAPON;
            break;
        case TUT_STATE::UPGRADE_WEAPON:
            // Returns before UpdatePanel, so a further raise does not run the closing step twice.
            return;
    }
    UpdatePanel();
}

void UpgradeOnBoarding::LogCarUpgradeEvent(engine::GameObject*) {
    LogStep(9, "car_button_tapped");
}

}  // namespace Tutorials
