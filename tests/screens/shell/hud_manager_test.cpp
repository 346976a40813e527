// The menu's view manager in "MainMenuScene": the view stack behind the transition, the top
// bar, the shop shortcuts, the dialogs, the loading panel, the music and the unclaimed reward.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/application.h"
#include "framework/game_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "framework/action_manager.h"
#include "framework/boot_content.h"
#include "meta/onboarding_manager.h"
#include "profile/base_data.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/settings_manager.h"
#include "screens/shell/abstract_view.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_animation_prefab_script.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/shop_script.h"
#include "support/fake_device.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using engine::GameObject;
using Stack = std::vector<ViewState>;

class Menu : public MenuFixture {
  protected:
    // Active in the hierarchy also takes the parents into account, so an object that is switched
    // on under a hidden container counts as off. Neither overload accepts null.
    static bool On(const GameObject* go) { return go->activeInHierarchy(); }
    static bool On(const AbstractView* v) { return v->gameObject()->activeInHierarchy(); }
    // Leaves the menu idle, with the opening transition over and the main menu alone on the stack.
    // A fatal failure in here only returns from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Open() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        ASSERT_EQ(hud()->ViewStateStack, Stack{ViewState::MainMenu});
    }
};

TEST_F(Menu, TheFirstMainMenuPushComesWhenTheCoverFills) {
    SetWallet(0, 0);
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    // The wallet changes after the menu has loaded but before its first push, so labels reading
    // 1234 and 56 cannot come from the zeros set before the boot.
    SetWallet(1234, 56);
    HUDManager* h = hud();
    StepSeconds(0.2);
    // At 0.2 seconds the cover has not filled: nothing is pushed and the container is hidden,
    // though the current state already reads as the main menu. At 0.3 seconds the push has
    // happened, so it falls between the two checks.
    EXPECT_TRUE(h->ViewStateStack.empty());
    EXPECT_EQ(h->CurrentViewState(), ViewState::MainMenu);
    EXPECT_FALSE(On(h->MainContainer));
    TapAt(h->GemsButton);  // under the cover: nothing happens
    StepSeconds(0.1);
    EXPECT_EQ(h->ViewStateStack, Stack{ViewState::MainMenu});
    EXPECT_TRUE(On(h->MainContainer));
    EXPECT_TRUE(On(h->MainMenuCoinsButtonContainer));
    EXPECT_FALSE(On(h->BackButtonContainer));
    EXPECT_FALSE(On(h->CoinsButtonContainer));
    EXPECT_EQ(h->MainMenuCoinsLabel->text(), "1234");
    EXPECT_EQ(h->GemsLabel->text(), "56");
    for (const AbstractView* v : {h->UpgradesContainer, h->DronesContainer, h->ShopContainer, h->LeaderboardsContainer})
        EXPECT_FALSE(On(v));

    // Once the transition is over the same button works, which shows that it was the cover that
    // swallowed the earlier tap.
    StepUntilIdle();
    EXPECT_EQ(h->ViewStateStack, Stack{ViewState::MainMenu});
    TapAt(h->GemsButton);
    EXPECT_EQ(h->ViewStateStack, Stack{ViewState::MainMenu});  // the shop comes when the cover fills
    StepSeconds(0.3);
    EXPECT_EQ(h->ViewStateStack, (Stack{ViewState::MainMenu, ViewState::Shop}));
}

TEST_F(Menu, UpgradesThenBackTogglesViewsAndTopBar) {
    ASSERT_NO_FATAL_FAILURE(Open());
    HUDManager* h = hud();
    // level 2, so that Back onto the main menu logs its first-time step
    ZVActionManager::PlayerDataEvents::GrantPlayerXp.Invoke(DataManager::Instance()->playerLevelConfig->GetExpRequired(2));
    ASSERT_EQ(PlayerData::CurrentPlayerLevel(), 2);

    h->ShowView(ViewState::UpgradesMenu, false);
    // The screen name is set by the call itself, while the stack and containers wait for the
    // cover, hence the step before they are checked.
    EXPECT_EQ(AnalyticsEvents::ui_name, "upgrade_car");
    StepSeconds(0.3);
    EXPECT_EQ(h->ViewStateStack, (Stack{ViewState::MainMenu, ViewState::UpgradesMenu}));
    EXPECT_TRUE(On(h->UpgradesContainer));
    EXPECT_FALSE(On(h->MainContainer));
    EXPECT_TRUE(On(h->BackButtonContainer));
    EXPECT_TRUE(On(h->CoinsButtonContainer));
    EXPECT_FALSE(On(h->MainMenuCoinsButtonContainer));
    StepUntilIdle();

    // a one-shot callback takes the first Back and leaves the stack
    int callbacks = 0;
    // The callback replaces the normal Back action for one tap. The second tap leaves the count at
    // 1 and pops the view, so the callback is dropped after use.
    h->BackButtonCallback = [&] { ++callbacks; };
    TapAt(h->BackButton);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(h->ViewStateStack, (Stack{ViewState::MainMenu, ViewState::UpgradesMenu}));

    // Cleared here so that the first-time step found below can only come from this Back.
    log_->Clear();
    TapAt(h->BackButton);
    EXPECT_EQ(callbacks, 1);
    // Going back is not symmetrical with opening: the stack and the view containers change at the
    // tap, and only the top bar waits for the cover.
    EXPECT_EQ(h->ViewStateStack, Stack{ViewState::MainMenu});
    EXPECT_FALSE(On(h->UpgradesContainer));  // at the press
    EXPECT_TRUE(On(h->MainContainer));
    EXPECT_TRUE(On(h->BackButtonContainer));  // the top bar switches when the cover fills
    StepSeconds(0.3);
    EXPECT_FALSE(On(h->BackButtonContainer));
    EXPECT_FALSE(On(h->CoinsButtonContainer));
    EXPECT_TRUE(On(h->MainMenuCoinsButtonContainer));
    EXPECT_TRUE(log_->Contains("_ftue_11_main_screen_2"));

    // once per installation; and Back with the main menu alone pops nothing
    StepUntilIdle();
    h->ShowView(ViewState::UpgradesMenu, false);
    StepUntilIdle();
    log_->Clear();
    h->BackButtonOnTap();
    StepUntilIdle();
    // The shorter text is searched for so that the step is missed under no longer name that
    // contains it.
    EXPECT_FALSE(log_->Contains("main_screen_2"));
    // The main menu is the bottom entry and must survive a further Back, since the stack is never
    // meant to run empty once the menu is open.
    h->BackButtonOnTap();
    StepUntilIdle();
    EXPECT_EQ(h->ViewStateStack, Stack{ViewState::MainMenu});
}

TEST_F(Menu, ShopShortcutsCentreTheirSectionAfterTheDelay) {
    // Pointers to members let one loop drive four shortcuts and look up the section each should
    // centre. The screen name does not tell them apart, since coins and chests share one; the
    // section does.
    struct Case {
        const char* name;
        void (HUDManager::*open)();
        const char* screen;
        GameObject* ShopScript::*section;
    };
    const Case cases[] = {
        {"gems", &HUDManager::OpenGemsShop, "store_gems", &ShopScript::GemsShop},
        {"coins", &HUDManager::OpenCoinsShop, "store_coins", &ShopScript::CoinsShop},
        {"keys", &HUDManager::OpenKeysShop, "store_keys", &ShopScript::KeysShop},
        {"chests", &HUDManager::OpenChestsShop, "store_coins", &ShopScript::ChestsShop},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    HUDManager* h = hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsEvents::ui_name = "";
        (h->*c.open)();
        EXPECT_EQ(AnalyticsEvents::ui_name, c.screen);
        StepSeconds(0.3);
        EXPECT_EQ(h->ViewStateStack, (Stack{ViewState::MainMenu, ViewState::Shop}));
        EXPECT_TRUE(On(h->ShopContainer));
        // The shop is on the stack at 0.3 seconds but its section is centred only by 0.4. This
        // check needs the section not to be centred beforehand; as each round ends on the gems
        // section, the gems case is best kept first.
        EXPECT_NE(h->Shop->Grid->centeredObject(), h->Shop->*c.section);
        StepSeconds(0.1);
        EXPECT_EQ(h->Shop->Grid->centeredObject(), h->Shop->*c.section);

        // with the shop on top a shortcut only refocuses
        AnalyticsEvents::ui_name = "unchanged";
        // In the coins, keys and chests rounds the focus has to move to the gems; in the gems
        // round it has only to stay there. The stack must not gain a second shop, and the screen
        // name must not be set again.
        h->OpenGemsShop();
        StepSeconds(0.4);
        EXPECT_EQ(h->ViewStateStack, (Stack{ViewState::MainMenu, ViewState::Shop}));
        EXPECT_EQ(AnalyticsEvents::ui_name, "unchanged");
        EXPECT_EQ(h->Shop->Grid->centeredObject(), h->Shop->GemsShop);
        StepUntilIdle();
        // Back to the main menu alone, since the next round has to open the shop afresh and not
        // merely refocus it.
        h->BackButtonOnTap();
        StepUntilIdle();
        ASSERT_EQ(h->ViewStateStack, Stack{ViewState::MainMenu});
    }
}

TEST_F(Menu, InsufficientFundsDialogOpensTheCoinsOrGemsSection) {
    // Each price asks for one currency only, so against an empty wallet the title and the shop
    // section both have to follow from the currency that is short.
    struct Case {
        const char* name;
        DataStructures::Cost price;
        const char* title;
        GameObject* ShopScript::*section;
    };
    const Case cases[] = {
        {"gold short", DataStructures::Cost(10, 0), "Insufficient Coins", &ShopScript::CoinsShop},
        {"gems short", DataStructures::Cost(0, 4), "Insufficient Gems", &ShopScript::GemsShop},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    HUDManager* h = hud();
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? ", yes" : ", no"));
            // Emptied in each round so that a price of 10 gold or 4 gems can never be met.
            SetWallet(0, 0);
            DataSchema::BaseData item(1, 0, 1);
            item.MaxLevel = 15;
            item.Cost = c.price;
            // The refused upgrade is what raises the dialog; the test never asks for the dialog
            // itself.
            EXPECT_FALSE(item.Upgrade(ResourceChangeReason::CoinsSinkArmorUpgrade));
            ASSERT_TRUE(Dialog());
            EXPECT_EQ(Dialog()->title, c.title);
            EXPECT_EQ(Dialog()->ok, "Yes");
            EXPECT_EQ(Dialog()->cancel, "No");
            // The buttons move while the popup slides in, so a tap by position has to wait until
            // they have settled.
            StepSeconds(0.35);  // slid in
            TapAt(yes ? h->AlertPopup->OkButton : h->AlertPopup->CancelButton);
            // Long enough for the popup to close and, after a yes, for the cover to fill and the
            // delayed centring to happen.
            StepSeconds(0.5);
            EXPECT_FALSE(Dialog());
            if (!yes) {
                EXPECT_EQ(h->ViewStateStack, Stack{ViewState::MainMenu});
                // A no leaves the main menu where it was, so there is no shop to go back from.
                continue;
            }
            EXPECT_EQ(h->ViewStateStack, (Stack{ViewState::MainMenu, ViewState::Shop}));
            EXPECT_EQ(h->Shop->Grid->centeredObject(), h->Shop->*c.section);
            StepUntilIdle();
            h->BackButtonOnTap();
            StepUntilIdle();
        }
    }
}

TEST_F(Menu, UpdateDialogsAndAlerts) {
    struct Case {
        const char* name;
        void (HUDManager::*show)();
        const char* message;
        const char* cancel;
    };
    const Case cases[] = {
        {"force", &HUDManager::ShowForceUpdate, "Zelvana requires an update to continue! Update now?", ""},
        {"soft", &HUDManager::ShowSoftUpdate, "There's a new update available! Update now?", "Cancel"},
    };
    FakeDevice* device = InstallFakeDevice();
    ASSERT_NO_FATAL_FAILURE(Open());
    HUDManager* h = hud();
    for (const Case& c : cases) {
        for (const bool update : {false, true}) {
            // An empty cancel text means the dialog has no second button. That leaves three
            // rounds: the forced update accepted, the soft one cancelled and the soft one
            // accepted.
            if (update == false && !*c.cancel) continue;  // nothing to decline
            SCOPED_TRACE(std::string(c.name) + (update ? ", update" : ", cancel"));
            // The quit request and the opened addresses outlast a round, so both are cleared;
            // otherwise the cancelled round would inherit the quit of the forced update before it.
            engine::Application::ResetForTests();
            device->openedURLs.clear();
            (h->*c.show)();
            ASSERT_TRUE(Dialog());
            EXPECT_EQ(Dialog()->title, "New Version Available");
            EXPECT_EQ(Dialog()->message, c.message);
            EXPECT_EQ(Dialog()->ok, "Update");
            EXPECT_EQ(Dialog()->cancel, c.cancel);
            ASSERT_TRUE(AnswerDialog(update));
            // Accepting opens exactly one address and asks the application to quit; cancelling
            // does neither.
            EXPECT_EQ(device->openedURLs.size(), update ? 1u : 0u);
            EXPECT_EQ(engine::Application::quitRequested(), update);
        }
    }
    // The last round accepted the update, so its quit request is withdrawn before it can reach the
    // rest of this test or the next one.
    engine::Application::ResetForTests();

    h->ShowAlert("Note", "Something happened");
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->message, "Something happened");
    EXPECT_EQ(Dialog()->ok, "OK");
    EXPECT_EQ(Dialog()->cancel, "");
    ASSERT_TRUE(AnswerDialog(true));

    // without a popup a question is declined at once, and said so
    h->AlertPopup = nullptr;
    std::vector<bool> answers;
    h->ShowConfirmDialog("Quit", "Sure?", "Yes", "No", [&](bool ok) { answers.push_back(ok); });
    // Comparing the whole list also proves that the callback ran once only, and before the call
    // returned, as no frame is stepped in between.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(log_->Contains("HUDManager: no alert popup for \"Quit\"; answered no"));
    // An alert has no callback to answer, so all that can be seen of it is the log line.
    h->ShowAlert("Note", "lost");
    EXPECT_TRUE(log_->Contains("HUDManager: no alert popup for \"Note\""));
}

TEST_F(Menu, ShowingAndHidingTheLoadingPanelTwiceIsHarmless) {
    ASSERT_NO_FATAL_FAILURE(Open());
    HUDManager* h = hud();
    EXPECT_FALSE(On(h->LoadingPanel));
    h->ShowLoading("Buying...");
    h->ShowLoading("Other");  // already shown: the first text stays
    EXPECT_TRUE(On(h->LoadingPanel));
    EXPECT_EQ(h->LoadingLabel->text(), "Buying...");
    h->HideLoading();
    h->HideLoading();
    EXPECT_FALSE(On(h->LoadingPanel));
    // Hiding puts the default text back, so a message such as "Buying..." does not linger for the
    // next use of the panel.
    EXPECT_EQ(h->LoadingLabel->text(), "Loading...");
}

TEST_F(Menu, MusicFollowsTheSetting) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // The setting has to change between the boot and the scene load, which is why this test does
    // not use Open: the source must already be off when the menu starts.
    Managers::SettingsManager::Music = false;
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);
    HUDManager* h = hud();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->mainMenuSource->enabled());  // at start
    // The end of data loading must not switch the music on by itself while the setting is off.
    ZVActionManager::GameInit::OnDataManagetInitComplete.Invoke();
    EXPECT_FALSE(h->mainMenuSource->enabled());
    // The test leaves the stored setting alone here, so the source has to follow the value that
    // the event carries.
    ZVActionManager::Audio::MusicSettingChange.Invoke(true);
    EXPECT_TRUE(h->mainMenuSource->enabled());
    ZVActionManager::Audio::MusicSettingChange.Invoke(false);
    EXPECT_FALSE(h->mainMenuSource->enabled());
}

TEST_F(Menu, AnUnbootedStartBuildsOnlyTheGuard) {
    // a reward waiting would need the configuration the boot has not loaded
    ::Boot::RegisterContent();
    // The scene is loaded directly, with its content registered but no boot run. The guard then
    // has to send the game to the splash scene within two frames, before any menu object or
    // manager exists.
    engine_->LoadSceneNow("MainMenuScene");
    EXPECT_EQ(HUDManager::Instance(), nullptr);
    EXPECT_EQ(engine_->Find("UI Root"), nullptr);
    StepFrames(2);
    EXPECT_EQ(engine_->activeSceneName(), "SplashScene");
}

// One chest id with the chest type the panel should show for it. When the id is unknown the type
// falls back to free and a log line is expected.
struct UnclaimedCase {
    const char* chest;
    ChestType shown;
    bool logged;  // the configuration lacks the chest
    // Googletest finds this by argument lookup and prints the chest id; without it a failing case
    // would be shown as raw bytes.
    friend void PrintTo(const UnclaimedCase& c, std::ostream* os) { *os << c.chest; }
};

// Adds the parameter to the menu fixture while keeping its helpers, as TEST_P needs a fixture that
// carries both.
class MenuStart : public Menu, public ::testing::WithParamInterface<UnclaimedCase> {};

TEST_P(MenuStart, AnUnclaimedRewardIsRevealed) {
    const UnclaimedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Boot());
    SetWallet(100, 0);
    // The reward is recorded before the menu loads, as a player would leave it by quitting before
    // claiming. The record alone keeps onboarding running, which the next check relies on.
    ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim.Invoke(
        c.chest, Models::ChestRewardItem(CaseRewardType::Gold, "777", 250, ""));
    ASSERT_TRUE(OnboardingManager::Instance()->IsRunning());
    log_->Clear();
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);
    HUDManager* h = hud();
    ASSERT_NE(h, nullptr);
    ChestRewardScript* panel = h->rewardScript;
    ASSERT_TRUE(On(panel->gameObject()));
    EXPECT_EQ(panel->item.Type, CaseRewardType::Gold);
    EXPECT_EQ(panel->item.Count, 250);
    EXPECT_EQ(panel->item.unique_id, "777");
    EXPECT_EQ(panel->item.RewardId, "");
    EXPECT_EQ(panel->Type, c.shown);
    // The source is the free chest in both cases, even where the type shown is heroic.
    EXPECT_EQ(panel->ChestSource, GachaChestSource::FreeChest);
    // Compared with the flag, not just expected, so the known chest must also leave the log
    // without this line.
    EXPECT_EQ(log_->Contains("HUDManager: no chest NO_SUCH_CHEST for unclaimed reward 777; shown as a free chest"),
              c.logged);

    // the player keeps the reward: its claim grants it and clears the first-run flag
    queue = GameManager::TransactionManager();
    ASSERT_NE(queue, nullptr);
    // The claim is built from what the panel holds, so it works only if the panel kept the id,
    // count and type intact. The wallet goes from 100 to 350 with the 250 gold, and the record is
    // removed.
    EXPECT_EQ(Run(std::make_shared<Transactions::ClaimRewardTransaction>(panel->item.Type, panel->item.Count,
                                                                          panel->item.RewardId, panel->item.unique_id,
                                                                          nullptr, panel->Type)),
              1);
    EXPECT_EQ(Wallet().CurrentGold(), 350);
    EXPECT_TRUE(PlayerData::unclaimedRewards().empty());
    EXPECT_FALSE(OnboardingManager::Instance()->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Chests, MenuStart,
                         ::testing::Values(UnclaimedCase{"CH_HEROIC_01", ChestType::heroic, false},
                                           UnclaimedCase{"NO_SUCH_CHEST", ChestType::free, true}));

// Each unclaimed record shows in turn, the next once the shown one is claimed, so the first-run
// flag clears only when none is left.
TEST_F(Menu, UnclaimedRewardsAreRevealedInTurn) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    SetWallet(0, 0);
    // No id is passed for these two, so the loop below reads unique_id from the objects themselves
    // to tell which reward is on show.
    const Models::ChestRewardItem first(CaseRewardType::Gold, 40, "");
    const Models::ChestRewardItem second(CaseRewardType::Gold, 60, "");
    ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim.Invoke("CH_HEROIC_01", first);
    ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim.Invoke("CH_HEROIC_01", second);
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);
    ChestRewardScript* panel = hud()->rewardScript;
    // The same panel serves both rewards, in the order they were recorded. The second round starts
    // without reloading the scene, so claiming the first must itself bring up the next.
    for (const Models::ChestRewardItem* shown : {&first, &second}) {
        ASSERT_TRUE(On(panel->gameObject()));
        EXPECT_EQ(panel->item.unique_id, shown->unique_id);
        Click(panel->OpenButton);
        // The case exists only after the tap on the open button, and it is looked up afresh in
        // each round because its reveal script belongs to that instance.
        ASSERT_NE(panel->caseInstance(), nullptr);
        auto* reveal = panel->caseInstance()->GetComponent<UI::ChestAnimationPrefabScript>()->RewardScript;
        // The reveal needs time before its continue button is used, and the longer wait after it
        // covers the claim, the closing and the appearance of the next reward.
        StepSeconds(0.7);
        Click(reveal->ContinueButton);
        StepSeconds(1.7);
    }
    EXPECT_FALSE(On(panel->gameObject()));
    // Both rewards were paid once each: 40 and 60 on an empty wallet make 100.
    EXPECT_EQ(Wallet().CurrentGold(), 100);
    EXPECT_TRUE(PlayerData::unclaimedRewards().empty());
    EXPECT_FALSE(OnboardingManager::Instance()->IsRunning());
}

}  // namespace
}  // namespace zvtest
