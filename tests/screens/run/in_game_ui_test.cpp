// The in-run HUD and the result screen in a loaded "GameScene": the health bar's effects and the
// damage flash on the fixed clock, the end of the run with its race-end transaction, the result
// sequence waiting for the results, the high score, the experience bar, the level-up chest, the
// drone chest's way out and the return to "MainMenuScene".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/game_object.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_animation_prefab_script.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/level_up_bar.h"
#include "screens/run/level_up_screen.h"
#include "screens/run/update_score.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using Misc = Vireo::MiscellaneousSchema;

class InGameUI : public MenuFixture {
  protected:
    // The opened chest's case gives way to its reveal; continue claims the reward.
    void PlayReveal(ChestRewardScript& chest) {
        ASSERT_NE(chest.caseInstance(), nullptr);
        UI::CaseRewardScript* reveal =
            chest.caseInstance()->GetComponent<UI::ChestAnimationPrefabScript>()->RewardScript;
        StepSeconds(0.7);
        ASSERT_TRUE(reveal->gameObject()->activeInHierarchy());
        Click(reveal->ContinueButton);
        // the claim runs within 1.5 s (a frame for a drone card) and closes the panel
        for (int f = 0; f < 150 && chest.gameObject()->activeSelf(); ++f) Step();
    }
    void TearDown() override {
        ZVActionManager::PlayerDataEvents::UpdatePlayerSavedValue.Remove(this, "saved");
        AppData::ResetForTests();
        MenuFixture::TearDown();
    }

    void Load() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        queue = GameManager::TransactionManager();
        ASSERT_NE(queue, nullptr);
        ASSERT_NE(InGameUIController::Instance(), nullptr);
    }
    static InGameUIController& hud() { return *InGameUIController::Instance(); }
    static AppData& results() { return *AppData::Instance(); }
    static UI::UpdateScore& score() { return *hud().updateScore; }

    static void SetProfile(int32_t level, int64_t xp) {
        platform::JSONNode profile = PlayerData::ToJSON();
        profile.Set(Vireo::NewPlayerSchema::Level, level);
        profile.Set(Vireo::NewPlayerSchema::XP, xp);
        ASSERT_TRUE(PlayerData::FromJSON(profile));
    }
    static void SetHighScore(int64_t best) {
        PlayerData::UpdateSavedValue(Misc::HighScore, platform::JSONNode(best));
    }
    static int64_t ExpRequired(int32_t level) {
        return DataManager::Instance()->playerLevelConfig->GetExpRequired(level);
    }
    // The run's counters, then the run declared over (at level 1 the score gains 1 %).
    static void EndRun(int64_t distance, int32_t gold) {
        game().distanceScore = distance;
        game().killScore = 0;
        game().currency = gold;
        ZVActionManager::Game::GameOver.Invoke();
    }
    int RaceEnds(int32_t gold) const {
        int n = 0;
        for (const auto& t : queue->ToProcess)
            if (const auto* r = dynamic_cast<const Transactions::RaceEndTransaction*>(t.get());
                r && r->Gold == gold)
                ++n;
        return n;
    }
    bool ContinueShown() const { return hud().openButtonTween->transform().localScale.x > 0.99f; }
    void StepUntil(bool (*done)(), double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Step();
    }
    static bool InMenu() {
        return engine::Engine::Current()->activeSceneName() == GameConstants::Scenes::MAIN_MENU;
    }
    // Saved values written by the queue while the test listens.
    void ListenToSavedValues() {
        ZVActionManager::PlayerDataEvents::UpdatePlayerSavedValue.Add(
            this, "saved",
            [this](const std::string& key, const platform::JSONNode&) { savedKeys.push_back(key); });
    }
    std::vector<std::string> savedKeys;
};

// ---- during the run

TEST_F(InGameUI, TheHealthBarShrinksAndGrowsBehindItsEffectsAndTheLastToFinishSetsIt) {
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    Step();
    const float max = avatar().GetHealthMax();
    engine::Transform& parent = hud().healthBarParent->transform();
    ASSERT_EQ(hud().lifeSprite->width(), InGameUIController::HEALTH_BAR_WIDTH);

    avatar().SetDamageValue(max * 0.5f);  // half gone
    Step();
    EXPECT_EQ(hud().lifeDelta->width(), 185) << "the trail takes the bar's width before it shrinks";
    EXPECT_EQ(hud().lifeSprite->width(), 185);
    Step(3);
    EXPECT_GT(parent.localScale.x, 1.05f) << "the bar swells";
    EXPECT_GT(hud().lifeDelta->color.a, 0.3f) << "the trail flashes white";
    Step(5);                                   // past 0.11 s
    EXPECT_EQ(hud().lifeSprite->width(), 92);  // 0.5 x 185, truncated
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(parent.localScale.x, 1);
    EXPECT_FLOAT_EQ(hud().lifeDelta->color.a, 0);

    // a loss and a repair within 0.11 s: both effects run; the repair, started last, ends last
    avatar().SetDamageValue(max * 0.75f);
    Step(3);
    avatar().SetDamageValue(max * 0.4f);
    Step();
    EXPECT_EQ(hud().runningRoutines(), 2);
    StepSeconds(0.3);
    EXPECT_EQ(hud().lifeSprite->width(), 111);  // 0.6 x 185
    EXPECT_FLOAT_EQ(parent.localScale.x, 1);
}

TEST_F(InGameUI, TheDamageFlashStartsAt065AndIsGoneHalfASecondLater) {
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    Step();
    EXPECT_FLOAT_EQ(hud().damageTexture->alpha(), 0);
    const engine::Color before = hud().damageTexture->color;

    avatar().OnDamage(1);
    Step();
    const float t0 = avatar().timeSinceDamage;
    EXPECT_NEAR(hud().damageTexture->alpha(), (1 - 2 * t0) * InGameUIController::DAMAGE_SCREEN_ALPHA, 1e-5);
    EXPECT_GT(hud().damageTexture->alpha(), 0.6f);
    EXPECT_EQ(hud().damageTexture->color.r, before.r) << "only the alpha changes";
    float last = hud().damageTexture->alpha();
    while (avatar().timeSinceDamage + 1.5f / 60 < 0.5f) {
        Step();
        EXPECT_LT(hud().damageTexture->alpha(), last);
        last = hud().damageTexture->alpha();
    }
    EXPECT_GT(last, 0);
    Step(2);
    EXPECT_GE(avatar().timeSinceDamage, 0.5f);
    EXPECT_FLOAT_EQ(hud().damageTexture->alpha(), 0);
}

TEST_F(InGameUI, TheScoreAndGoldShowWithThousandsSeparatorsOnceTheRunHasStarted) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Step();
    EXPECT_EQ(hud().scoreLabel->text(), "");
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    game().killScore = 1234000;  // the distance score is worked out from the distance each frame
    game().currency = 4321;
    Step();
    // the counters moved on in the frame; the HUD shows what they hold now, without the bonus
    EXPECT_EQ(hud().scoreLabel->text(), Utils::CommafyNumber(game().distanceScore + game().killScore));
    EXPECT_EQ(hud().scoreLabel->text().substr(0, 6), "1,234,");
    EXPECT_EQ(hud().currencyLabel->text(), "4,321");
}

// ---- the end of the run

TEST_F(InGameUI, GameOverPausesShowsTheResultPanelAndQueuesOneRaceEndWithTheRunsGold) {
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    Step(10);
    ASSERT_TRUE(AudioManager::Instance()->IsLooping("EngineLoop"));
    EXPECT_FALSE(hud().resultPanel->activeSelf());

    EndRun(100, 37);
    EXPECT_TRUE(hud().isOver);
    EXPECT_TRUE(game().pause());
    EXPECT_TRUE(hud().resultPanel->activeSelf());
    EXPECT_FALSE(AudioManager::Instance()->IsLooping("EngineLoop"));
    EXPECT_EQ(RaceEnds(37), 1);

    // a second declaration of the same run pays nothing more
    ZVActionManager::Game::GameOver.Invoke();
    EXPECT_EQ(RaceEnds(37), 1);
    EXPECT_TRUE(log_->Contains("the run is already over"));
}

TEST_F(InGameUI, TheResultSequenceWaitsForTheResultsShowsScoreAndBarThenContinueLeadsToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(Load());
    SetProfile(1, 0);
    SetHighScore(0);
    ListenToSavedValues();
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    Step(5);
    queue->SetEnabled(false);  // the award waits in the queue
    EndRun(100, 37);           // 101 with the bonus, below the 358 that level 2 needs
    StepSeconds(3);
    EXPECT_FALSE(results().proceedWithUI);
    EXPECT_EQ(score().scoreLabel->text(), "") << "nothing is shown before the results";
    EXPECT_FALSE(ContinueShown());

    queue->SetEnabled(true);
    RunQueue();
    ASSERT_TRUE(results().proceedWithUI);
    ASSERT_FALSE(results().levelUp);
    Step();
    EXPECT_EQ(score().scoreLabel->text(), "101");
    EXPECT_EQ(score().currencyLabel->text(), "37");
    EXPECT_EQ(score().scoreTitleLabel->text(), "NEW HIGH SCORE");
    for (const engine::GameObject* go : score().highScoreElements) EXPECT_TRUE(go->activeSelf());
    // the gold slides in half a second later
    const float start = score().coinScoreTween->transform().localPosition.x;
    StepSeconds(1);
    EXPECT_NEAR(score().coinScoreTween->transform().localPosition.x, score().coinScoreTween->to.x, 0.5f);
    EXPECT_NE(start, score().coinScoreTween->to.x);
    // nothing of the experience bar shows before it fades in, its frame neither
    for (const engine::Widget* w : hud().levelUp->GetComponentsInChildren<engine::Widget>())
        EXPECT_LT(w->finalAlpha(), 0.01f) << w->gameObject()->name();

    // a second later the experience bar fills from 0 to 101 / 358
    UI::LevelUpBar& bar = *hud().levelUp;
    StepUntil([] { return InGameUIController::Instance()->levelUp->levelLabel->text() == "LEVEL 1"; }, 1);
    EXPECT_EQ(bar.levelLabel->text(), "LEVEL 1");
    EXPECT_TRUE(AudioManager::Instance()->IsLooping("ScoreCountUp"));
    StepUntil([] { return InGameUIController::Instance()->openButtonTween->enabled(); }, 3);
    const float target = 101.0f / static_cast<float>(ExpRequired(2));
    EXPECT_GE(bar.fillSlider->value(), target);
    EXPECT_LT(bar.fillSlider->value(), target + 5.0f / 60);
    EXPECT_FALSE(AudioManager::Instance()->IsLooping("ScoreCountUp"));
    StepSeconds(0.4);
    EXPECT_TRUE(ContinueShown());
    RunQueue();
    EXPECT_EQ(PlayerData::GetSavedLongValue(Misc::HighScore), 101);
    EXPECT_EQ(std::count(savedKeys.begin(), savedKeys.end(), Misc::HighScore), 1);

    Click(hud().openButtonTween->gameObject());
    EXPECT_TRUE(hud().leaving());
    Click(hud().openButtonTween->gameObject());  // a second tap loads nothing more
    StepUntil(InMenu, 2);
    EXPECT_TRUE(InMenu());
}

TEST_F(InGameUI, TheTitleSaysNewHighScoreOnlyAboveTheSavedBestAndOnlyThenStoresIt) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    struct Case {
        int64_t saved;
        const char* title;
        bool marks;
    };
    // the run scores 101
    for (const Case& c :
         {Case{50, "NEW HIGH SCORE", true}, Case{101, "SCORE", false}, Case{500, "SCORE", false}}) {
        SCOPED_TRACE(c.saved);
        ASSERT_NO_FATAL_FAILURE(LoadGameScene());
        queue = GameManager::TransactionManager();
        SetProfile(1, 0);
        SetHighScore(c.saved);
        savedKeys.clear();
        ListenToSavedValues();
        EndRun(100, 0);
        RunQueue();
        Step(2);
        EXPECT_EQ(score().scoreTitleLabel->text(), c.title);
        for (const engine::GameObject* go : score().highScoreElements) EXPECT_EQ(go->activeSelf(), c.marks);
        const std::string shown = score().scoreLabel->text() + " " + score().currencyLabel->text();
        score().Test();  // changes nothing on the panel
        EXPECT_EQ(score().scoreLabel->text() + " " + score().currencyLabel->text(), shown);
        EXPECT_EQ(score().scoreTitleLabel->text(), c.title);
        RunQueue();
        EXPECT_EQ(PlayerData::GetSavedLongValue(Misc::HighScore), c.marks ? 101 : c.saved);
        EXPECT_EQ(std::count(savedKeys.begin(), savedKeys.end(), Misc::HighScore), c.marks ? 1 : 0);
        ZVActionManager::PlayerDataEvents::UpdatePlayerSavedValue.Remove(this, "saved");
    }
}

TEST_F(InGameUI, ALevelUpWithItsChestEndsWithoutContinueAndLeadsThroughTheChestToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(Load());
    SetProfile(2, 0);
    EndRun(ExpRequired(3), 0);  // level 3 grants its own chest
    RunQueue();
    ASSERT_TRUE(results().levelUp);
    ASSERT_TRUE(results().item.has_value());
    const size_t unclaimed = PlayerData::unclaimedRewards().size();
    ASSERT_GT(unclaimed, 0u);

    StepUntil([] { return InGameUIController::Instance()->unlockedPopup->activeSelf(); }, 6);
    ASSERT_TRUE(hud().unlockedPopup->activeSelf());
    EXPECT_EQ(hud().levelUp->levelUpPopup->LevelLabel->text(), "3");
    EXPECT_FLOAT_EQ(hud().levelUp->fillSlider->value(), 1);
    StepSeconds(2);
    EXPECT_FALSE(ContinueShown()) << "the popup leads on, not the continue button";
    EXPECT_EQ(hud().runningRoutines(), 0);
    ChestRewardScript& chest = *hud().chestRewardScript;
    EXPECT_EQ(chest.item.unique_id, results().item->unique_id);
    EXPECT_EQ(chest.Type, results().chestType);
    EXPECT_EQ(chest.ChestSource, GachaChestSource::LevelUp);

    EXPECT_EQ(hud().unlockedPopup->FindChild("Window/OpenButton/Label")->GetComponent<engine::Label>()->text(),
              "OPEN");
    Click(hud().unlockedPopup->FindChild("Window/OpenButton"));
    EXPECT_FALSE(hud().unlockedPopup->activeSelf());
    ASSERT_TRUE(chest.gameObject()->activeSelf());
    Click(chest.OpenButton);
    Click(chest.OpenButton);  // one claim only
    ASSERT_NO_FATAL_FAILURE(PlayReveal(chest));
    RunQueue();
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), unclaimed - 1);
    EXPECT_FALSE(chest.gameObject()->activeSelf());
    EXPECT_TRUE(hud().leaving());
    StepUntil(InMenu, 2);
    EXPECT_TRUE(InMenu());
}

// A level without a chest of its own: the popup's button says it goes on, and goes to the menu.
TEST_F(InGameUI, ALevelUpWithoutAChestLeadsOnToTheMenuFromItsPopup) {
    ASSERT_NO_FATAL_FAILURE(Load());
    SetProfile(1, 0);
    EndRun(ExpRequired(2), 0);
    RunQueue();
    ASSERT_TRUE(results().levelUp);
    ASSERT_FALSE(results().item.has_value());
    StepUntil([] { return InGameUIController::Instance()->unlockedPopup->activeSelf(); }, 6);
    ASSERT_TRUE(hud().unlockedPopup->activeSelf());
    EXPECT_EQ(hud().unlockedPopup->FindChild("Window/OpenButton/Label")->GetComponent<engine::Label>()->text(),
              "CONTINUE");
    Click(hud().unlockedPopup->FindChild("Window/OpenButton"));
    EXPECT_FALSE(hud().chestRewardScript->gameObject()->activeSelf());
    StepUntil(InMenu, 2);
    EXPECT_TRUE(InMenu());
}

// A drone chest waits for the drone's answer only while an evolution of a whole drone is pending:
// part cards and a drone already at the top rarity go on to the menu.
TEST_F(InGameUI, ADroneChestGoesOnToTheMenuUnlessAWholeDroneEvolves) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    struct Case {
        const char* what;
        CaseRewardType type;
        int32_t rarity;  // of "D1" before the claim; 0 not owned
        bool evolves;
    };
    const Case cases[] = {
        {"part cards", CaseRewardType::DroneLPart, 2, false},
        {"a new drone", CaseRewardType::FullDrone, 0, false},
        {"an owned drone at the top rarity", CaseRewardType::FullDrone, DataSchema::DroneData::MaxRarity,
         false},
        {"an owned drone that evolves", CaseRewardType::FullDrone, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(LoadGameScene());
        queue = GameManager::TransactionManager();
        SetProfile(29, 0);
        EndRun(ExpRequired(30), 0);  // level 30 grants the drone chest
        RunQueue();
        ASSERT_EQ(results().chestType, ChestType::drone);
        StepUntil([] { return InGameUIController::Instance()->unlockedPopup->activeSelf(); }, 6);
        ASSERT_TRUE(hud().unlockedPopup->activeSelf());
        // the chest's reward for this case
        DataSchema::DroneData* drone = PlayerData::GetPlayerDroneById("D1");
        ASSERT_NE(drone, nullptr);
        drone->rarity = c.rarity;
        results().item = Models::ChestRewardItem(c.type, 1, "D1");
        results().droneId = "D1";
        // the profile holds what the panel claims
        ASSERT_EQ(Run(std::make_shared<Transactions::ClaimChestTransaction>(
                      DataManager::Instance()->GetChestById("CH_DRONE_01"), *results().item, false)),
                  1);
        hud().chestRewardScript->item = *results().item;

        Click(hud().unlockedPopup->FindChild("Window/OpenButton"));
        Click(hud().chestRewardScript->OpenButton);
        ASSERT_NO_FATAL_FAILURE(PlayReveal(*hud().chestRewardScript));
        RunQueue();
        Step(2);
        UI::DroneEvoContainer& evo = *hud().evoContainer;
        EXPECT_EQ(evo.gameObject()->activeSelf(), c.evolves);
        EXPECT_EQ(hud().leaving(), !c.evolves);
        if (c.evolves) {
            EXPECT_EQ(drone->Rarity(), 3);
            EXPECT_EQ(evo.evoDroneName->text(), "SPARROW III");
            engine::GameObject* tap = evo.gameObject()->FindChild("Shade");
            Click(tap);
            Click(tap);  // taps during the flight do nothing
            EXPECT_EQ(evo.screenState, UI::DroneEvoContainer::SCREEN_STATE::DOING);
            StepSeconds(1.5);
            EXPECT_EQ(evo.screenState, UI::DroneEvoContainer::SCREEN_STATE::END);
            EXPECT_FALSE(hud().leaving());
            Click(tap);
            EXPECT_TRUE(hud().leaving());
        }
        StepUntil(InMenu, 2);
        EXPECT_TRUE(InMenu());
    }
}

}  // namespace
}  // namespace zvtest
