// The main menu view: Play spends one key and starts the run after the cover, a shortage offers
// the keys shop, the update dialogs come before everything else, the vehicle preview, and the
// locked features.
#include "screens/menu/main_menu_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/vehicle_configs.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/keys_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "screens/progress/leaderboard_ranking_script.h"
#include "platform/clock.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/transaction_manager.h"
#include "race/avatar.h"
#include "screens/menu/check_if_unlocked.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/shop_script.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

// Drives the real menu from boot to the run. The update flags, the level and the wallet are put in
// place by hand, then the tests tap buttons and read the dialogs, the scene and the wallet.
class MainMenu : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        Utils::IsLogEnabled = true;  // "Already started" and the economy line are the game's own log
    }
    // Boots, then loads the menu with the update flags as the status check left them.
    void LoadMenu(bool force = false, bool soft = false, bool outOfDate = false) {
        ASSERT_NO_FATAL_FAILURE(Boot());
        // Set again after the boot, so the log lines the tests search for are written whatever the
        // boot did to the flag.
        Utils::IsLogEnabled = true;
        // The flags go in after the boot and before the scene load, because the menu acts on them
        // as it opens. All three are written even when false, so no value is carried over from
        // before.
        GameManager::IsForceUpdateAvailable = force;
        GameManager::IsSoftUpdateAvailable = soft;
        GameManager::Instance()->PlayerDataOutOfDate = outOfDate;
        engine::SceneManager::LoadScene(GameConstants::Scenes::MAIN_MENU);
        // The HUD has to exist before it can be waited on: two steps bring it up, then the idle
        // wait lets the menu finish opening.
        Step(2);
        ASSERT_NE(hud(), nullptr);
        StepUntilIdle();
        ASSERT_NE(menu(), nullptr);
    }
    // Null when the HUD's main container is of another type. The HUD itself must exist, which
    // LoadMenu asserts before the first use.
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    static void SetKeys(int32_t n) { Wallet().SetFreeAmount(ResourceType::keys, n); }
    std::string Scene() const { return engine_->activeSceneName(); }
};

TEST_F(MainMenu, PlaySpendsOneKeyAndStartsTheRunAfterTheCover) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    EXPECT_EQ(menu()->PlayerLevel->text(), "LVL 1");
    // With exactly one key, the spend must end at 0 and nothing is left to pay for a second one.
    SetKeys(1);
    int consumed = 0;
    // The listener captures a local by reference, so it has to be removed before the test returns.
    // Owner and tag together identify it for the removal.
    ZVActionManager::PlayerDataEvents::KeyConsumed.Add(this, "t", [&consumed] { ++consumed; });

    Click(menu()->PlayButton);
    EXPECT_EQ(Wallet().CurrentKeys(), 0);
    EXPECT_EQ(consumed, 1);
    EXPECT_TRUE(log_->Contains("[AnalyticsEvents] economy Sink gameplay"));
    EXPECT_TRUE(hud()->ScreenTransitionAnimation->activeInHierarchy());

    // The times add up from the first tap: 0.6 + 0.65 = 1.25 s is still the menu, and 0.15 s
    // later, at 1.4 s, the run is loaded. The second tap at 0.6 s must not restart the wait, or
    // the menu would still be showing at 1.4 s.
    StepSeconds(0.6);
    Click(menu()->PlayButton);  // a second tap while the run loads
    EXPECT_TRUE(log_->Contains("Already started"));
    EXPECT_EQ(consumed, 1);
    StepSeconds(0.65);  // 1.25 s after the tap
    EXPECT_EQ(Scene(), GameConstants::Scenes::MAIN_MENU);
    StepSeconds(0.15);
    EXPECT_EQ(Scene(), GameConstants::Scenes::GAME);
    EXPECT_EQ(Wallet().CurrentKeys(), 0);
    ZVActionManager::PlayerDataEvents::KeyConsumed.Remove(this, "t");
}

TEST_F(MainMenu, PlaySavesTheKeySpentWithTheNextKeysDueTime) {
    // killed between two writes, the key stayed spent and its refill started only at the next launch
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetKeys(6);  // full: the spend starts the refill's clock
    // Cleared first, so a due time above zero after the tap can only have been set by the spend.
    KeysManager::Instance()->SetNextKeyGenerationTimeStamp(0);
    ASSERT_NE(GameManager::TransactionManager(), nullptr);
    bool held = false;
    ZVActionManager::PlayerDataEvents::KeyConsumed.Add(
        this, "t", [&held] { held = GameManager::TransactionManager()->HoldsWrites(); });
    Click(menu()->PlayButton);
    ZVActionManager::PlayerDataEvents::KeyConsumed.Remove(this, "t");
    EXPECT_TRUE(held);
    EXPECT_EQ(Wallet().CurrentKeys(), 5);
    const int64_t due = KeysManager::Instance()->NextKeyGenerationTimeStamp();
    EXPECT_GT(due, 0);
    // Until the group is released the due time is known only in memory. After these steps the
    // stored value must equal the one the manager reported.
    Step(3);  // the group's write
    EXPECT_FALSE(GameManager::TransactionManager()->HoldsWrites());
    EXPECT_EQ(PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::KeyRegenTimestamp), due);
}

// Leaving for another view and coming back enables the menu again, and that must not make it
// forget the run already on its way. Three keys less one spend is 2; a second spend would leave 1.
TEST_F(MainMenu, AShowOfTheMenuWhileTheRunLoadsSpendsNoSecondKey) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetKeys(3);
    Click(menu()->PlayButton);
    hud()->ShowView(ViewState::UpgradesMenu, false);
    StepUntilIdle();
    hud()->BackButtonOnTap();
    StepUntilIdle();
    ASSERT_TRUE(menu()->isActiveAndEnabled());
    Click(menu()->PlayButton);
    EXPECT_TRUE(log_->Contains("Already started"));
    EXPECT_EQ(Wallet().CurrentKeys(), 2);
}

TEST_F(MainMenu, PlayWithoutAKeyOffersTheKeysShop) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    // An empty wallet against a price of one key gives the shortage named in the dialog, 1 - 0 = 1
    // more.
    SetKeys(0);
    // a running timer, so no key comes back while the test runs
    KeysManager::Instance()->SetNextKeyGenerationTimeStamp(platform::Clock::UtcNowSeconds() + 900);
    Click(menu()->PlayButton);
    StepSeconds(0.4);
    const auto shown = Dialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Insufficient Keys");
    EXPECT_EQ(shown->message, "Requires 1 more");
    EXPECT_EQ(shown->ok, "Buy");
    EXPECT_EQ(shown->cancel, "Cancel");
    // A refused Play must not leave the menu marked as loading, since no run follows.
    EXPECT_FALSE(menu()->isLoadingGame);

    ASSERT_TRUE(AnswerDialog(true));
    StepUntilIdle();
    EXPECT_EQ(hud()->CurrentViewState(), ViewState::Shop);
    // The shop scrolls to a section only after its focus delay, so the centred object is read a
    // little later than that.
    StepSeconds(ShopScript::kFocusDelay + 0.05);
    EXPECT_EQ(hud()->Shop->Grid->centeredObject(), hud()->Shop->KeysShop);
    // Accepting the offer only leads to the shop: it grants no key and does not start the run by
    // itself.
    EXPECT_EQ(Wallet().CurrentKeys(), 0);
    EXPECT_EQ(Scene(), GameConstants::Scenes::MAIN_MENU);
}

TEST_F(MainMenu, AnUpdateComesBeforeEverythingElse) {
    struct Case {
        const char* name;
        bool force, soft;
        const char* cancel;
    };
    // Newer data is pending in both rows as well, so the title proves that the update dialog wins
    // over the newer data one. The forced update has an empty cancel text and leaves no way to
    // decline; the soft one can be cancelled.
    for (const Case c : {Case{"force update", true, false, ""}, Case{"soft update", false, true, "Cancel"}}) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh game, as the dialog from the previous one would still be up. The
        // fake device is put in again after the restart and before the boot.
        Restart();
        device_ = InstallFakeDevice();
        ASSERT_NO_FATAL_FAILURE(LoadMenu(c.force, c.soft, /*outOfDate*/ true));
        StepSeconds(0.4);
        const auto shown = Dialog();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, "New Version Available");
        EXPECT_EQ(shown->ok, "Update");
        EXPECT_EQ(shown->cancel, c.cancel);
        // A refreshed menu shows a number, such as LVL 1. The bare text shows that the menu
        // stopped at the update dialog before filling in the player's data.
        EXPECT_EQ(menu()->PlayerLevel->text(), "LVL") << "no refresh";
    }
}

TEST_F(MainMenu, TheWeekEndingAndNewerDataAreShownWhenTheMenuOpens) {
    struct Case {
        const char* name;
        bool internet;
        bool outOfDate;
        bool panel;
        const char* title;  // the dialog shown, "" for none
        const char* ok;
    };
    // The week is over in all three rows. Online it opens the ranking panel; offline a plain
    // dialog takes the panel's place. The last row shows that the newer data dialog does not
    // suppress the panel: both appear.
    const Case cases[] = {
        {"week over, online", true, false, true, "", ""},
        {"week over, offline", false, false, false, "LEADERBOARD", "OK"},
        {"newer data", true, true, true, "Newer Data Found", "Ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        device_ = InstallFakeDevice();
        ASSERT_NO_FATAL_FAILURE(Boot());
        // The managers exist only after the boot, and the menu looks at these values while
        // opening, so they are set between the two.
        KestrelRankingManager::Instance()->weeklyReset = true;
        GameManager::Instance()->IsInternetAvailable = c.internet;
        GameManager::Instance()->PlayerDataOutOfDate = c.outOfDate;
        engine::SceneManager::LoadScene(GameConstants::Scenes::MAIN_MENU);
        Step(2);
        StepUntilIdle();
        StepSeconds(0.4);
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->rankingScript->gameObject()->activeSelf(), c.panel);
        if (c.panel) {
            EXPECT_EQ(menu()->rankingScript->league, PlayerData::LeagueIndex());
            EXPECT_EQ(menu()->rankingScript->division, PlayerData::DivisionIndex());
        }
        const auto shown = Dialog();
        // No dialog is compared as an empty title, so the online row also fails if an unexpected
        // dialog appears.
        EXPECT_EQ(shown ? shown->title : "", c.title);
        if (shown) {
            EXPECT_EQ(shown->ok, c.ok);
            EXPECT_EQ(shown->cancel, "");
        }
    }
}

TEST_F(MainMenu, TheVehiclePreviewShowsTheCurrentVehicleAndATapOnItOpensTheUpgrades) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Avatar* preview = menu()->VehicleAvatar;
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->config, nullptr);
    EXPECT_EQ(preview->config->id, PlayerData::CurrentVehicleId());
    ASSERT_NE(preview->boxCollider, nullptr);
    EXPECT_TRUE(preview->boxCollider->enabled()) << "on with the refresh";
    // The touch area takes its width from the vehicle's configuration, so it has to follow the
    // vehicle that is shown.
    EXPECT_FLOAT_EQ(preview->boxCollider->size.x, static_cast<float>(preview->config->collisionWidth));

    TapAt(preview->gameObject());  // a real touch: the preview takes it
    StepUntilIdle();
    EXPECT_EQ(hud()->CurrentViewState(), ViewState::UpgradesMenu);

    // back on the menu, the refresh shows the vehicle now chosen
    PlayerData::SetCurrentVehicleId("V2");
    Click(hud()->BackButton);
    StepUntilIdle();
    ASSERT_EQ(hud()->CurrentViewState(), ViewState::MainMenu);
    EXPECT_EQ(preview->config->id, "V2");
}

// A pending update stops the menu before its refresh, so the preview gets no vehicle. Its collider
// has to be off too, or a tap on the empty spot could still open the upgrades.
TEST_F(MainMenu, WithAnUpdatePendingThePreviewIsNeitherShownNorTappable) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu(false, true));
    Avatar* preview = menu()->VehicleAvatar;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->config, nullptr);
    EXPECT_FALSE(preview->boxCollider->enabled());
}

TEST_F(MainMenu, LockedFeaturesSayWhenTheyUnlock) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetLevel(1);
    struct Case {
        // A pointer to member lets the table name a button before the menu is at hand; it is
        // resolved against the live menu at the click.
        engine::GameObject* MainMenuScript::*button;
        const char* title;
        const char* message;  // starts with
    };
    const Case cases[] = {
        {&MainMenuScript::DronesButton, "DRONES", "Drone unlocks at level "},
        {&MainMenuScript::MissionsButton, "MISSIONS", "Mission unlocks at level "},
        {&MainMenuScript::AchievementsButton, "ACHIEVEMENTS", "Achievement unlocks at level "},
        {&MainMenuScript::DailyChallengeButton, "DAILY CHALLENGE", "Daily Challenge unlocks at level "},
        {&MainMenuScript::LeaderboardsButton, "BOUNTY", "Bounty unlocks at level "},
    };
    // Counted over all five taps, not per button: if every locked button raised the step, the
    // total would be 5.
    int nextSteps = 0;
    ZVActionManager::Onboarding::GotoNextStep.Add(this, "t", [&nextSteps] { ++nextSteps; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Click(menu()->*c.button);
        StepSeconds(0.4);
        const auto shown = Dialog();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, c.title);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The level number after the prefix comes from configuration and is not fixed
        // here; the next check shows that its placeholder was filled in.
        EXPECT_EQ(shown->message.rfind(c.message, 0), 0u) << shown->message;
        EXPECT_EQ(shown->message.find("{0}"), std::string::npos);
        // The dialog must be closed before the next row, or that row would read this one's text.
        // Confirming it also must not open the locked view.
        ASSERT_TRUE(AnswerDialog(true));
        EXPECT_EQ(hud()->CurrentViewState(), ViewState::MainMenu);
    }
    EXPECT_EQ(nextSteps, 1) << "only the leaderboards raise the next step while locked";
    ZVActionManager::Onboarding::GotoNextStep.Remove(this, "t");
}

// The menu is built hidden: each lock display still finds its button's label, which turns white
// on the locked grey and back to its own ink once the level is reached.
TEST_F(MainMenu, ALockedButtonsLabelTurnsWhiteOnItsGreyAndBack) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    auto* lock = menu()->DronesButton->GetComponent<Utils::CheckIfUnlocked>();
    ASSERT_NE(lock, nullptr);
    engine::Label* label = menu()->DronesButton->FindChild("Label")->GetComponent<engine::Label>();
    ASSERT_EQ(lock->label, label);
    // The ink is taken from the display and not from the label, which may already be white if the
    // button was locked when the menu opened.
    const engine::Color ink = lock->enabledLabelColor;
    SetLevel(1);
    // The display is asked again explicitly after each level change, so the test does not depend
    // on the change itself repainting the button.
    lock->OnGameLoaded();
    EXPECT_TRUE(lock->sprites.at(0)->spriteName.ends_with(Utils::CheckIfUnlocked::kDisabledSuffix));
    EXPECT_EQ(label->color, engine::Color::white());
    SetLevel(20);
    lock->OnGameLoaded();
    EXPECT_FALSE(lock->sprites.at(0)->spriteName.ends_with(Utils::CheckIfUnlocked::kDisabledSuffix));
    EXPECT_EQ(label->color, ink);
}

}  // namespace
}  // namespace zvtest
