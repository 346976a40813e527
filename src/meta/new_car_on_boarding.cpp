/*
 * Runs a two-state tutorial: the menu check picks the car and enters START, and the registered
 * next step moves on to SCREEN, which closes it. Each state's work sits in UpdatePanel, so
 * currentState has to be set before that call.
 */
#include "meta/new_car_on_boarding.h"

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/log.h"
#include "engine/ui/label.h"
#include "meta/onboarding_manager.h"
#include "profile/player_data.h"
#include "screens/garage/upgrades_menu_script.h"

namespace Tutorials {

// With vehicles a, b and c, "b" gives 1 and an unknown id gives 3, one past the last index.
int32_t NewCarOnBoarding::RevealIndexOf(const std::string& vehicleId) {
    int32_t index = 0;
    for (const auto& [id, vehicle] : PlayerData::AllPlayerVehicles()) {
        if (id == vehicleId) return index;
        ++index;
    }
    return index;
}

void NewCarOnBoarding::OnMainMenuLoaded() {
    const DataManager* data = DataManager::Instance();
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    if (!data || !data->playerLevelConfig || !onboarding) {
        engine::Debug::LogWarning("Tutorial check skipped: no level configuration or onboarding manager");
        return;
    }
    const std::string unlocked = data->playerLevelConfig->GetUnlockedCar(PlayerData::CurrentPlayerLevel());
    // The base class also calls this check on RecheckOnboarding, so the seen mark and the running
    // flag keep it from opening again. Unclaimed rewards count as running and hold it back too.
    if (unlocked.empty() || PlayerData::HasSeenUnlockedVehicle(unlocked) || onboarding->IsRunning()) return;
    car = unlocked;
    Opening(buttonsContainer);
    PlayerData::SeenUnlockedVehicle(car);
    currentState = CURRENT_STATE::START;
    UpdatePanel();
}

void NewCarOnBoarding::UpdatePanel() {
    switch (currentState) {
        case CURRENT_STATE::START:
            if (title) title->SetText("NEW CAR UNLOCKED!");
            DoRunAnimateMessage("Looks like we got a new car in the shop! Check it out!");
            SetNextStep(&NewCarOnBoarding::OnNextStep);
            Pulse(garageButton);
            if (upgradeScript) upgradeScript->RevealIndex = RevealIndexOf(car);
            if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
                analytics->LogFTUEvent(50, "text_new_car_unlocked");
            break;
        case CURRENT_STATE::SCREEN:
            Closing(buttonsContainer, garageButton);
            break;
    }
}

void NewCarOnBoarding::OnNextStep() {
    // A repeated call finds SCREEN and stops here, so one opening is closed once.
    if (currentState != CURRENT_STATE::START) return;
    ClearNextStep();
    currentState = CURRENT_STATE::SCREEN;
    UpdatePanel();
}

}  // namespace Tutorials
