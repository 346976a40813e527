#include "meta/feature_tutorial_builder.h"

#include <string>
#include <vector>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "meta/bounty_on_boarding.h"
#include "meta/daily_challenge_on_boarding.h"
#include "meta/league_on_boarding.h"
#include "meta/missions_on_boarding.h"
#include "meta/new_car_on_boarding.h"
#include "meta/trigger_next_step_event.h"
#include "screens/garage/upgrades_menu_script.h"
#include "screens/menu/check_if_unlocked.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/menu_widgets.h"

namespace Tutorials {

namespace {
using engine::GameObject;
using UI::Child;
using UI::LabelOn;
using UI::SpriteOn;

constexpr int kPanelDepth = 22;  // over the popups, under the reward panel and the alert

// The lock displays of the main view's buttons, all but the highlighted one's.
std::vector<Utils::CheckIfUnlocked*> OtherLocks(const MainMenuScript& menu, const GameObject* except) {
    std::vector<Utils::CheckIfUnlocked*> out;
    for (GameObject* button :
         {menu.PlayButton, menu.UpgradesButton, menu.DronesButton, menu.SettingsButton, menu.MissionsButton,
          menu.AchievementsButton, menu.DailyGiftButton, menu.PickupsShopButton, menu.DailyChallengeButton,
          menu.ChestsButton, menu.LeaderboardsButton})
        if (button && button != except)
            if (auto* lock = button->GetComponent<Utils::CheckIfUnlocked>()) out.push_back(lock);
    return out;
}

// The tutorial's own panel, hidden, with its shade, message box and presenter.
template <class T>
T* MakeTutorial(GameObject* parent, const std::string& name, MainMenuScript& menu, HUDManager& hud,
                GameObject* featureButton) {
    GameObject* go = UI::PanelChild(parent, name, kPanelDepth);
    auto* panel = go->GetComponent<engine::Panel>();
    panel->SetAlpha(0);
    // no collider: the switched-off menu buttons keep their touches away, the lifted button takes its own
    UI::ShadeOn(Child(go, "Shade"), 0, {0, 0, 0, 0.6f});
    auto* tutorial = go->AddComponent<T>();
    tutorial->OnboardingPanelDepth = kPanelDepth;
    tutorial->mainPanel = panel;
    // the presenter peeks over the box's lower left corner, clear of the message beside it and of
    // the arrow over a button
    tutorial->characterArt = Child(go, "Character", {-235, 215, 0});
    SpriteOn(tutorial->characterArt, ZV_UI("Tutorial_Character"), 2, 120, 156);
    tutorial->messageBox = Child(go, "MessageBox", {0, 330, 0});
    SpriteOn(tutorial->messageBox, ZV_UI("Tutorial_MessageBox"), 1, 560, 220);
    tutorial->title = LabelOn(Child(tutorial->messageBox, "Title", {0, 60, 0}), 3, 32);
    tutorial->message = LabelOn(Child(tutorial->messageBox, "Message", {50, -20, 0}), 3, 24);
    tutorial->message->SetDimensions(400, 140);
    tutorial->message->wordWrap = true;
    tutorial->colliders = MenuColliders(menu, hud, featureButton);
    tutorial->ButtonsToLock = OtherLocks(menu, featureButton);
    return tutorial;
}

// A tap anywhere on the tutorial's panel, hidden until a step arms it. The label is no child of
// the near-transparent hit area, whose alpha would fade it too.
TriggerNextStepEvent* MakeTrigger(GameObject* tutorial) {
    GameObject* go = Child(tutorial, "NextTrigger");
    auto* trigger = go->AddComponent<TriggerNextStepEvent>();
    GameObject* hit = Child(go, "Hit");
    engine::Sprite* s = SpriteOn(hit, ZV_UI("softSquare"), 5, 1280, 2272);
    s->color = {0, 0, 0, 0.01f};  // a faded-out widget takes no touches
    hit->layer = engine::UILayer;
    hit->AddComponent<engine::BoxCollider>()->size = {1280, 2272};
    engine::ClickListener::Get(hit)->onClick.Add(trigger, [trigger](GameObject*) { trigger->OnClick(); });
    LabelOn(Child(go, "Label", {0, -500, 0}), 6, 28, "TAP TO CONTINUE");
    go->SetActive(false);
    return trigger;
}
}  // namespace

void BuildFeatureTutorials(GameObject* ui, MainMenuScript* menu, HUDManager* hud) {
    if (!ui || !menu || !hud) return;
    GameObject* root = ui->FindChild("Tutorials");
    if (!root) root = Child(ui, "Tutorials");

    auto* bounty =
        MakeTutorial<BountyOnBoarding>(root, "BountyOnBoarding", *menu, *hud, menu->LeaderboardsButton);
    bounty->leaderboardButton = menu->LeaderboardsButton;
    bounty->buttonsContainer = LiftablePanel(menu->LeaderboardsButton);
    bounty->nextStep = MakeTrigger(bounty->gameObject());

    auto* league =
        MakeTutorial<LeagueOnBoarding>(root, "LeagueOnBoarding", *menu, *hud, menu->LeaderboardsButton);
    league->leaderboardButton = menu->LeaderboardsButton;
    league->buttonsContainer = LiftablePanel(menu->LeaderboardsButton);
    league->nextStep = MakeTrigger(league->gameObject());

    auto* daily = MakeTutorial<DailyChallengeOnBoarding>(root, "DailyChallengeOnBoarding", *menu, *hud,
                                                         menu->DailyChallengeButton);
    daily->dailyButton = menu->DailyChallengeButton;
    daily->buttonsContainer = LiftablePanel(menu->DailyChallengeButton);
    daily->triggerNext = MakeTrigger(daily->gameObject());

    auto* missions =
        MakeTutorial<MissionsOnBoarding>(root, "MissionsOnBoarding", *menu, *hud, menu->MissionsButton);
    missions->missionsButton = menu->MissionsButton;
    missions->buttonsContainer = LiftablePanel(menu->MissionsButton);
    missions->triggerNext = MakeTrigger(missions->gameObject());

    auto* car = MakeTutorial<NewCarOnBoarding>(root, "NewCarOnBoarding", *menu, *hud, menu->UpgradesButton);
    car->garageButton = menu->UpgradesButton;
    car->buttonsContainer = LiftablePanel(menu->UpgradesButton);
    car->upgradeScript = dynamic_cast<UI::UpgradesMenuScript*>(hud->UpgradesContainer);
}

}  // namespace Tutorials
