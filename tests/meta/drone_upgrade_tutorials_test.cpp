// The drone and upgrade tutorials of the menu, and the drone slot's unlock labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "framework/action_manager.h"
#include "meta/drone_on_boarding.h"
#include "meta/drone_slot_unlock.h"
#include "meta/onboarding_manager.h"
#include "meta/upgrade_on_boarding.h"
#include "platform/json_node.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/player_schema.h"
#include "profile/vehicle_data.h"
#include "screens/garage/card_script.h"
#include "screens/garage/upgrades_menu_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"
#include "support/ui_fixture.h"

namespace zvtest {
namespace {

using Misc = Vireo::MiscellaneousSchema;
using DroneStep = Tutorials::DroneOnBoarding::DRONE_STEP;
using UpgradeStep = Tutorials::UpgradeOnBoarding::TUT_STATE;

// The menu with every other tutorial's conditions off: the feature tutorials' flags set, the main
// weapon upgraded once (no upgrade tutorial), unless a test says otherwise.
class MenuTutorials : public MenuFixture {
  protected:
    // Has to run first in every test of this fixture, since drones and upgrade are null until
    // then. It contains fatal assertions, so callers wrap it to stop when the menu fails to load.
    void LoadMenu() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        StepSeconds(0.5);
        for (const char* key :
             {Misc::BountyTutorial, Misc::DailyChallengeTutorial, Misc::MissionTutorial, "g"})
            SetFlag(key, true);
        // Level 2 fails the upgrade tutorial's condition, so that walk stays away until a test
        // lowers the weapon to level 1.
        SetWeaponLevel(2);
        Step();
        drones = engine::Engine::Get().FindObjectOfType<Tutorials::DroneOnBoarding>();
        upgrade = engine::Engine::Get().FindObjectOfType<Tutorials::UpgradeOnBoarding>();
        ASSERT_NE(drones, nullptr);
        ASSERT_NE(upgrade, nullptr);
    }
    static const PlayerLevelConfig& Levels() { return *DataManager::Instance()->playerLevelConfig; }
    // Null unless the HUD's main container is the main menu, so it is usable only once the menu is
    // loaded.
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    // The tier is fixed at 1 so that the stars alone set the level.
    static void SetWeaponLevel(int32_t level) {
        auto& weapon = PlayerData::CurrentVehicle()->MainWeapon;
        weapon.Tier = 1;
        weapon.Stars = level;
    }
    // The tutorials decide whether to start when this event is raised. The extra frame lets the
    // outcome settle before a test reads it.
    void Recheck() {
        ZVActionManager::PlayerDataEvents::RecheckOnboarding.Invoke();
        Step();
    }
    // The running flag is shared by all tutorials; whichever one shows holds it, and that keeps
    // the others from starting.
    static bool FlagHeld() { return OnboardingManager::Instance()->IsStepRunning(); }
    static bool Saved(const char* key) { return PlayerData::GetSavedBoolValue(key); }
    static void SetFlag(const char* key, bool on) {
        PlayerData::UpdateSavedValue(key, platform::JSONNode(platform::JsonValue(on)));
    }
    // Any running tween on the button counts, so this answers whether it is animated, not how.
    static bool Pulsing(engine::GameObject* go) { return engine::Tweens::IsTweening(go); }
    // the right mount's drones, the first `raised` of them at level 1, the rest at 0
    static std::vector<std::string> RightDrones(size_t raised) {
        std::vector<std::string> names;
        for (DataSchema::DroneData* d : PlayerData::GetPlayerDronesBySide("right")) {
            d->Tier = 1;
            // Each pass adds one entry, so the size of the list is also the index of the current
            // drone. Unraised drones add an empty name, which keeps the list as long as the side
            // has drones.
            d->Stars = names.size() < raised ? 1 : 0;
            if (names.size() < raised)
                names.push_back(d->Name().value_or(""));
            else
                names.push_back("");
        }
        return names;
    }

    Tutorials::DroneOnBoarding* drones = nullptr;
    Tutorials::UpgradeOnBoarding* upgrade = nullptr;
};

TEST_F(MenuTutorials, TheLeftMountTutorialLeadsToTheGarageAndClosesAfterTwoSeconds) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    // Exactly the unlock level, the lowest at which the tutorial is due.
    SetLevel(Levels().DRONE_UNLOCK_LEVEL);
    Recheck();
    ASSERT_EQ(drones->currentStep, DroneStep::BUTTON_CLICK);
    EXPECT_EQ(drones->title->text(), "DRONES UNLOCKED!");
    EXPECT_TRUE(FlagHeld());
    EXPECT_EQ(drones->mainPanel->alpha, 1);
    // The button's container is lifted one step above the tutorial's panel, so it stays in front
    // of the shade.
    EXPECT_EQ(drones->buttonContainer->depth, drones->OnboardingPanelDepth + 1);
    EXPECT_TRUE(Pulsing(menu()->DronesButton));
    EXPECT_TRUE(log_->Contains("drones_unlocked"));
    EXPECT_TRUE(log_->Contains("text_drones_unlocked_1"));
    // The title is there at once, while the message is given 2.5 seconds before it is compared.
    StepSeconds(2.5);
    EXPECT_EQ(drones->message->text(), "Lets get you some extra firepower! Head to the drone garage");
    Recheck();  // a check while shown starts nothing new
    EXPECT_EQ(drones->currentStep, DroneStep::BUTTON_CLICK);

    Click(menu()->DronesButton);
    EXPECT_EQ(drones->currentStep, DroneStep::ADDITIONAL_INFO1);
    EXPECT_EQ(drones->title->text(), "NEW DRONE!");
    EXPECT_FALSE(FlagHeld()) << "cleared while the text still shows";
    EXPECT_FALSE(Pulsing(menu()->DronesButton));
    // Ending the pulse must also restore the scale, or the button would stay at whatever size the
    // tween had reached.
    EXPECT_EQ(menu()->DronesButton->transform().localScale.x, 1);
    // 1.5 seconds is still inside the two-second show time: the text stands and the tutorial is
    // not yet saved as done. The 0.6 seconds further down bring the total to 2.1, just past the
    // end.
    StepSeconds(1.5);
    EXPECT_EQ(drones->message->text(), "Gun Drone equipped!");
    EXPECT_FALSE(Saved(Misc::LeftDroneTutorial));
    StepSeconds(0.6);
    EXPECT_EQ(drones->currentStep, DroneStep::NONE);
    EXPECT_EQ(drones->mainPanel->alpha, 0);
    EXPECT_EQ(drones->buttonContainer->depth, 1);
    // The step event has no handler once the tutorial is closed, so a later tap cannot advance a
    // finished tutorial.
    EXPECT_FALSE(ZVActionManager::Onboarding::GotoNextStep);
    // The saved flag is read one frame after the close.
    Step();
    EXPECT_TRUE(Saved(Misc::LeftDroneTutorial));
}

TEST_F(MenuTutorials, ATapBeforeTheRunOutClosesTheDroneTextOnce) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetLevel(Levels().DRONE_UNLOCK_LEVEL);
    Recheck();
    Click(menu()->DronesButton);
    // The tap comes at half a second, well before the text would have closed by itself at two.
    StepSeconds(0.5);
    ZVActionManager::Onboarding::GotoNextStep.Invoke();  // the drones button again
    EXPECT_EQ(drones->currentStep, DroneStep::NONE);
    EXPECT_EQ(drones->mainPanel->alpha, 0);
    // the right mount's text, shown before the first run-out would have ended, is not closed by it
    SetLevel(Levels().DRONE_RIGHT_UNLOCK_LEVEL);
    // One right drone has to be above level 0, otherwise the right mount's tutorial would show no
    // text.
    RightDrones(1);
    Step();
    Recheck();
    ASSERT_EQ(drones->currentStep, DroneStep::RIGHT_UNLOCKED);
    // Together with the half second before the tap this passes the moment at which the first text
    // was due to close. A timer left over from it would close the second text here.
    StepSeconds(2.0);
    EXPECT_EQ(drones->currentStep, DroneStep::RIGHT_UNLOCKED);
    EXPECT_EQ(drones->mainPanel->alpha, 1);
}

TEST_F(MenuTutorials, TheRightMountTutorialNamesTheFirstRaisedDroneOrWritesItsFlagSilently) {
    struct Case {
        const char* name;
        size_t raised;  // right drones above level 0
        bool leftDone;
        bool otherRuns;  // another tutorial holds the flag
        DroneStep shown;
        bool rightSaved;
    };
    // With no raised drone nothing is shown, yet the tutorial is saved as done. When the left
    // tutorial is still due or another one runs, the right one is not saved and stays due.
    const Case cases[] = {
        {"one raised drone", 1, true, false, DroneStep::RIGHT_UNLOCKED, true},
        {"two raised drones", 2, true, false, DroneStep::RIGHT_UNLOCKED, true},
        {"only level-0 drones", 0, true, false, DroneStep::NONE, true},
        {"the left one first", 1, false, false, DroneStep::BUTTON_CLICK, false},
        {"another tutorial runs", 1, true, true, DroneStep::NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tutorial keeps its step and its panels between checks, so each case starts from a
        // freshly loaded menu, with the fake device installed again.
        Restart();
        device_ = InstallFakeDevice();
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        SetLevel(Levels().DRONE_RIGHT_UNLOCK_LEVEL);
        SetFlag(Misc::LeftDroneTutorial, c.leftDone);
        SetFlag(Misc::RightDroneTutorial, false);  // the profile's files outlast the restart
        const std::vector<std::string> names = RightDrones(c.raised);
        ASSERT_GE(names.size(), c.raised);
        Step();
        // Set only after the menu is loaded and just before the check, so that the flag is what
        // decides this case.
        OnboardingManager::Instance()->SetIsRunning(c.otherRuns);
        Recheck();
        EXPECT_EQ(drones->currentStep, c.shown);
        // Read while the text is still on screen: unlike the left mount's flag, which is saved
        // after closing, this one is already written when the text shows.
        EXPECT_EQ(Saved(Misc::RightDroneTutorial), c.rightSaved);
        if (c.shown == DroneStep::NONE) {
            EXPECT_EQ(drones->mainPanel->alpha, 0);
            EXPECT_FALSE(Pulsing(menu()->DronesButton));
        }
        if (c.otherRuns) {
            OnboardingManager::Instance()->SetIsRunning(false);
            Recheck();
            EXPECT_EQ(drones->currentStep, DroneStep::RIGHT_UNLOCKED) << "shown at the next check";
            EXPECT_TRUE(FlagHeld());
        }
        // Looks at the tutorial's present step and not at the expected one, so the case that was
        // blocked by another tutorial also goes through the closing part below.
        if (drones->currentStep != DroneStep::RIGHT_UNLOCKED) continue;
        EXPECT_EQ(drones->title->text(), "RIGHT SLOT UNLOCKED!");
        Click(menu()->DronesButton);
        StepSeconds(1.5);
        // With two raised drones it is the first one on the right side that is named.
        EXPECT_EQ(drones->message->text(), names[0] + " equipped! ");
        EXPECT_FALSE(FlagHeld());
        StepSeconds(0.6);
        EXPECT_EQ(drones->currentStep, DroneStep::NONE);
        EXPECT_EQ(drones->mainPanel->alpha, 0);
    }
}

// The right mount's text and the upgrade walk due at one check: one shows, the other waits for a
// later check, and each closes in turn. Shown over the walk, the right mount's text would take the
// walk's step handler and leave the walk on screen with nothing to close it.
TEST_F(MenuTutorials, TheRightMountTextAndTheUpgradeWalkDueTogetherShowInTurnAndBothClose) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetLevel(Levels().DRONE_RIGHT_UNLOCK_LEVEL);
    SetFlag(Misc::LeftDroneTutorial, true);
    SetFlag(Misc::RightDroneTutorial, false);
    const std::vector<std::string> names = RightDrones(1);
    // Weapon level 1 and plenty of gold make the upgrade walk due at the same check as the right
    // mount's text.
    SetWeaponLevel(1);
    Wallet().SetFreeAmount(ResourceType::gold, 1000000);
    Step();
    Recheck();
    // The two lambdas ask each tutorial itself, because the shared flag does not tell which of
    // them is showing.
    const auto droneShown = [this] { return drones->currentStep != DroneStep::NONE; };
    const auto walkShown = [this] { return upgrade->HoldsRunningFlag(); };
    // Unequal here means exactly one of the two: neither showing fails as well as both.
    ASSERT_NE(droneShown(), walkShown()) << "one tutorial at a time";
    // Two turns, one for each tutorial, without fixing which comes first.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_NE(droneShown(), walkShown()) << "one tutorial at a time";
        if (droneShown()) {
            ASSERT_EQ(drones->currentStep, DroneStep::RIGHT_UNLOCKED);
            Click(menu()->DronesButton);
            // Just past the two seconds after which the drone text closes.
            StepSeconds(2.1);
            EXPECT_EQ(drones->currentStep, DroneStep::NONE);
            EXPECT_EQ(drones->mainPanel->alpha, 0);
        } else {
            ASSERT_EQ(upgrade->currentStep, UpgradeStep::START);
            StepSeconds(0.5);  // the menu's switch takes a moment
            Click(menu()->UpgradesButton);
            ASSERT_EQ(upgrade->currentStep, UpgradeStep::ENTER_SHOP) << "the walk still holds its step";
            ZVActionManager::Onboarding::GotoNextStep.Invoke();  // the main-weapon card's upgrade
            // The drone text must not have taken the step handler: the event still reaches the
            // walk and moves it to its last step.
            EXPECT_EQ(upgrade->currentStep, UpgradeStep::UPGRADE_WEAPON);
            EXPECT_EQ(upgrade->mainPanel->alpha, 0);
            SetWeaponLevel(2);  // upgraded: the walk is not due again
        }
        EXPECT_FALSE(FlagHeld());
        // Each tutorial has to remove its handler when it closes, so that the next one starts with
        // a free event.
        EXPECT_FALSE(ZVActionManager::Onboarding::GotoNextStep);
        // After the first turn this check brings up the tutorial that waited; after the second it
        // must bring up nothing.
        Recheck();
    }
    EXPECT_FALSE(droneShown());
    EXPECT_FALSE(walkShown());
    EXPECT_TRUE(Saved(Misc::RightDroneTutorial));
    // Closing hides the panel but leaves the text in the label, so it can be compared here
    // whichever turn it was shown in.
    EXPECT_EQ(drones->message->text(), names[0] + " equipped! ");
}

TEST_F(MenuTutorials, TheUpgradeTutorialNeedsAnUnupgradedStartingCarAndTheGold) {
    struct Case {
        const char* name;
        int32_t weaponLevel, playerLevel;
        bool otherCar, gold, price;
        bool starts;
    };
    // The first row meets every condition and each other row breaks a single one, so a failure
    // points to the condition that was missed.
    const Case cases[] = {
        {"all hold", 1, 2, false, true, true, true},
        {"weapon at level 2", 2, 2, false, true, true, false},
        {"player at level 1", 1, 1, false, true, true, false},
        {"another car", 1, 2, true, true, true, false},
        {"no gold", 1, 2, false, false, true, false},
        {"no next price", 1, 2, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        device_ = InstallFakeDevice();
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        SetLevel(c.playerLevel);
        SetWeaponLevel(c.weaponLevel);
        Wallet().SetFreeAmount(ResourceType::gold, c.gold ? 1000000 : 0);
        // A main weapon without a next cost has nothing to buy, so the walk does not start even
        // with the gold for it.
        if (!c.price) PlayerData::CurrentVehicle()->MainWeapon.Cost.reset();
        // Switched only after the level and the price are set, so that those apply to the starting
        // car and the other car is the one thing that differs.
        if (c.otherCar) PlayerData::SetCurrentVehicleId("V2");
        Recheck();
        EXPECT_EQ(upgrade->HoldsRunningFlag(), c.starts);
        EXPECT_EQ(upgrade->mainPanel->alpha, c.starts ? 1 : 0);
        EXPECT_EQ(Pulsing(menu()->UpgradesButton), c.starts);
        // Saved data outlasts the restart, so the starting car is put back; otherwise the next
        // case would set up the weapon of V2.
        PlayerData::SetCurrentVehicleId(PlayerData::DEFAULT_VEHICLE_ID);
    }
}

TEST_F(MenuTutorials, TheUpgradeWalkEndsWithTheMainWeaponAndRestoresTheMenu) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetLevel(2);
    SetWeaponLevel(1);
    Wallet().SetFreeAmount(ResourceType::gold, 1000000);
    Recheck();
    // The first step waits for the upgrades button on the menu.
    ASSERT_EQ(upgrade->currentStep, UpgradeStep::START);
    EXPECT_EQ(upgrade->title->text(), "CAR UPGRADE");
    EXPECT_TRUE(log_->Contains("text_car_upgrade"));
    StepSeconds(2.5);
    EXPECT_EQ(upgrade->message->text(), "You can upgrade your car in the SHOP. Press the button below..");
    // the button it points at reads as that shop, and stands below the text
    const auto* label = menu()->UpgradesButton->FindChild("Label")->GetComponent<engine::Label>();
    EXPECT_NE(label->text().find("SHOP"), std::string::npos) << label->text();
    EXPECT_LT(menu()->UpgradesButton->transform().position().y,
              upgrade->messageBox->transform().position().y);

    Click(menu()->UpgradesButton);
    EXPECT_EQ(upgrade->currentStep, UpgradeStep::ENTER_SHOP);
    EXPECT_TRUE(log_->Contains("car_button_tapped"));
    // In the shop the character and the text box make way for the card, while the shade stays up
    // and the flag stays held, so no other tutorial can start in between.
    EXPECT_FALSE(upgrade->characterArt->activeSelf());
    EXPECT_FALSE(upgrade->messageBox->activeSelf());
    EXPECT_TRUE(FlagHeld());
    EXPECT_EQ(upgrade->mainPanel->alpha, 1);
    auto* garage = dynamic_cast<UI::UpgradesMenuScript*>(hud()->UpgradesContainer);
    ASSERT_TRUE(garage && garage->MainWeaponCard);
    auto* card = garage->MainWeaponCard->gameObject()->GetComponent<engine::Panel>();
    // The walk has to find the panel of the garage's own card, since it is that panel's depth
    // which it raises and later resets.
    ASSERT_EQ(upgrade->mainWeaponContainer, card) << "the garage's main-weapon card";
    EXPECT_GT(card->depth, upgrade->mainPanel->depth) << "lifted above the shade";

    ZVActionManager::Onboarding::GotoNextStep.Invoke();  // the main-weapon card's upgrade
    EXPECT_EQ(upgrade->currentStep, UpgradeStep::UPGRADE_WEAPON);
    // What the walk changed is undone: the card and the buttons return to depth 1, the shade is
    // gone, and the button is back at full size without its pulse.
    EXPECT_EQ(card->depth, 1);
    EXPECT_EQ(upgrade->mainPanel->alpha, 0);
    EXPECT_EQ(upgrade->buttonsContainer->depth, 1);
    // The character and the text box are switched on again although the panel is now invisible, so
    // they are not left hidden for the next time it shows.
    EXPECT_TRUE(upgrade->characterArt->activeSelf());
    EXPECT_TRUE(upgrade->messageBox->activeSelf());
    EXPECT_FALSE(FlagHeld());
    EXPECT_FALSE(Pulsing(menu()->UpgradesButton));
    EXPECT_EQ(menu()->UpgradesButton->transform().localScale.x, 1);
    EXPECT_FALSE(ZVActionManager::Onboarding::GotoNextStep);
}

TEST_F(MenuTutorials, ATutorialLeftByTheRunGivesTheFlagBack) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetLevel(2);
    SetWeaponLevel(1);
    Wallet().SetFreeAmount(ResourceType::gold, 1000000);
    Recheck();
    // The walk is left in the middle, inside the shop, with the flag held and its step handler in
    // place.
    Click(menu()->UpgradesButton);
    ASSERT_TRUE(FlagHeld());
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    // Without this a walk cut off by the change of scene would keep the flag, and no other
    // tutorial could start until something cleared it.
    EXPECT_FALSE(FlagHeld());
    // The handler belongs to a tutorial of the menu that was left, so it must not remain on the
    // global event.
    EXPECT_FALSE(ZVActionManager::Onboarding::GotoNextStep);
}

using DroneSlot = UIFixture;

TEST_F(DroneSlot, AFreeSlotIsBuiltAndAPricedOneUnlockedForItsGems) {
    struct Case {
        int gemCost;
        const char* cost;
        const char* header;
    };
    // A cost of zero or below reads as free and is built; only a positive cost shows its number
    // and is unlocked. The -5 covers the negative side.
    const Case cases[] = {{0, "FREE", "BUILD"}, {-5, "FREE", "BUILD"}, {150, "150", "UNLOCK"}};
    engine::GameObject* go = engine::GameObject::Create("SlotUnlock");
    auto* slot = go->AddComponent<Tutorials::DroneSlotUnlock>();
    slot->costLabel = engine::GameObject::Create("Cost")->AddComponent<engine::Label>();
    slot->header = engine::GameObject::Create("Header")->AddComponent<engine::Label>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gemCost);
        // The parity of the cost just varies the side: 0 and 150 give right, while -5 % 2 is -1,
        // not zero, and gives left. The labels do not depend on it.
        slot->Init(c.gemCost, c.gemCost % 2 ? "left" : "right");
        EXPECT_EQ(slot->costLabel->text(), c.cost);
        EXPECT_EQ(slot->header->text(), c.header);
    }
    slot->costLabel = nullptr;  // a slot without a price label still names its action
    slot->Init(20, "left");
    EXPECT_EQ(slot->header->text(), "UNLOCK");
}

}  // namespace
}  // namespace zvtest
