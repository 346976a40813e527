#include "meta/drone_upgrade_tutorial_builder.h"

#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "meta/drone_on_boarding.h"
#include "meta/upgrade_on_boarding.h"
#include "screens/garage/card_script.h"
#include "screens/garage/upgrades_menu_script.h"
#include "screens/menu/check_if_unlocked.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/menu_widgets.h"

namespace Tutorials {
namespace {
constexpr int kDepth = 22;  // above the popups, under the reward panel

// The panel, shade, figure, message box and labels every tutorial shows.
template <class T>
T* BuildTutorial(engine::GameObject* parent, const std::string& name, MainMenuScript& menu, HUDManager& hud,
                 engine::GameObject* button) {
    engine::GameObject* go = UI::PanelChild(parent, name, kDepth);
    auto* t = go->AddComponent<T>();
    t->mainPanel = go->GetComponent<engine::Panel>();
    t->mainPanel->SetAlpha(0);
    t->OnboardingPanelDepth = kDepth;
    // no collider: the highlighted button lifted above the shade must take the tap
    UI::ShadeOn(UI::Child(go, "Shade"), 0, {0, 0, 0, 0.6f});
    // the presenter peeks over the box's lower left corner, clear of the message beside it and of
    // the arrow over the garage button
    t->characterArt = UI::Child(go, "Character", {-235, 215, 0});
    UI::SpriteOn(t->characterArt, ZV_UI("Tutorial_Character"), 2, 120, 156);
    t->messageBox = UI::Child(go, "MessageBox", {0, 330, 0});
    UI::SpriteOn(t->messageBox, ZV_UI("Tutorial_MessageBox"), 1, 560, 220);
    t->title = UI::LabelOn(UI::Child(t->messageBox, "Title", {0, 60, 0}), 3, 32);
    t->message = UI::LabelOn(UI::Child(t->messageBox, "Message", {50, -20, 0}), 3, 24);
    t->message->SetDimensions(400, 140);
    t->message->wordWrap = true;
    t->colliders = MenuColliders(menu, hud, button);
    for (engine::GameObject* other :
         {menu.PlayButton, menu.UpgradesButton, menu.DronesButton, menu.SettingsButton, menu.MissionsButton,
          menu.AchievementsButton, menu.DailyGiftButton, menu.PickupsShopButton, menu.DailyChallengeButton,
          menu.ChestsButton, menu.LeaderboardsButton}) {
        if (!other || other == button) continue;
        if (auto* lock = other->GetComponent<Utils::CheckIfUnlocked>()) t->ButtonsToLock.push_back(lock);
    }
    return t;
}
}  // namespace

DroneAndUpgradeTutorials BuildDroneAndUpgradeTutorials(engine::GameObject* ui, MainMenuScript* menu,
                                                       HUDManager* hud) {
    DroneAndUpgradeTutorials built;
    if (!ui || !menu || !hud) return built;
    // outside the views, so a view change never switches a tutorial off
    engine::GameObject* parent = ui->FindChild("Tutorials");
    if (!parent) parent = UI::Child(ui, "Tutorials");

    built.drones = BuildTutorial<DroneOnBoarding>(parent, "DroneOnBoarding", *menu, *hud, menu->DronesButton);
    built.drones->dronesButton = menu->DronesButton;
    built.drones->buttonContainer = LiftablePanel(menu->DronesButton);

    built.upgrade =
        BuildTutorial<UpgradeOnBoarding>(parent, "UpgradeOnBoarding", *menu, *hud, menu->UpgradesButton);
    built.upgrade->upgradeShopButton = menu->UpgradesButton;
    built.upgrade->buttonsContainer = LiftablePanel(menu->UpgradesButton);
    // the garage's main-weapon card is lifted above the shade once the shop is open
    if (auto* garage = dynamic_cast<UI::UpgradesMenuScript*>(hud->UpgradesContainer);
        garage && garage->MainWeaponCard)
        built.upgrade->mainWeaponContainer = LiftablePanel(garage->MainWeaponCard->gameObject());
    else
        engine::Debug::LogWarning(
            "[UpgradeOnBoarding] no garage main-weapon card: the shop step lifts nothing");
    return built;
}

}  // namespace Tutorials
