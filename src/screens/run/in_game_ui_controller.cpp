/*
 * Drives the run's HUD, the pause, and the way from game over back to the main menu. While a run
 * is started, Update copies score, gold, target and health from Game, AppData and the avatar into
 * the widgets. Game over pauses the game, starts a routine that waits for the results before
 * playing them, and queues the gold transaction. The continue button, a claimed chest and a drone
 * evolution then lead to LoadMainMenuScene. isOver ties these together: it blocks a second game
 * over and further pausing, and lets the drone event count.
 */
#include "screens/run/in_game_ui_controller.h"

#include <cmath>
#include <memory>
#include <string>

#include "analytics/analytics_events.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/onboarding_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/player_schema.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/run/countdown.h"
#include "screens/run/level_up_bar.h"
#include "screens/run/update_score.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/zv_screen_transition.h"
#include "screens/shop/in_game_shop.h"

using Misc = Vireo::MiscellaneousSchema;

namespace {
constexpr float kPunchScale = 1.2f;
constexpr float kEffectTime = 0.1f;
// Slightly longer than kEffectTime, so the swelling tween has run its 0.1 seconds before the one
// that shrinks the bar back starts.
constexpr float kEffectHold = 0.11f;
// An empty string that outlives the calls: droneId() returns a reference, which could not point at
// a temporary.
const std::string kNone;

// Update calls this every frame, so the text is set only when it differs from what the label
// already holds.
void Show(engine::Label* label, std::string text) {
    if (label && text != label->text()) label->SetText(std::move(text));
}

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// The cast drops the fraction: on a bar 100 wide, a ratio of 0.456 gives 45.
int LifeWidth(float ratio) {
    return static_cast<int>(ratio * InGameUIController::HEALTH_BAR_WIDTH);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// lifecycle

void InGameUIController::Awake() {
    instance_ = this;
    UpdateResources();
    Show(pauseButton, false);
    if (hiScoreLabel) hiScoreLabel->SetText(std::to_string(PlayerData::GetSavedLongValue(Misc::HighScore)));
}

void InGameUIController::OnEnable() {
    isOver = false;
    // Matches a full bar, so a run that begins at full health starts no effect on its first
    // update.
    prevRatio = 1;
    using G = ZVActionManager::Game;
    G::GameStarted.Add(this, &InGameUIController::OnGameStarted);
    G::GameOver.Add(this, &InGameUIController::OnGameOver);
    ZVActionManager::Resource::OnUpdate.Add(this, &InGameUIController::UpdateResources);
    ZVActionManager::PlayerDataEvents::DroneEvoDone.Add(this, &InGameUIController::DroneEvoCheck);
}

void InGameUIController::OnDisable() {
    using G = ZVActionManager::Game;
    // Mirrors OnEnable one for one; a handler added there has to be removed here, or it would stay
    // registered while the HUD is disabled.
    G::GameStarted.Remove(this, &InGameUIController::OnGameStarted);
    G::GameOver.Remove(this, &InGameUIController::OnGameOver);
    ZVActionManager::Resource::OnUpdate.Remove(this, &InGameUIController::UpdateResources);
    ZVActionManager::PlayerDataEvents::DroneEvoDone.Remove(this, &InGameUIController::DroneEvoCheck);
}

void InGameUIController::OnDestroy() {
    // Another controller may have taken the instance in its Awake by now, and its claim must not
    // be wiped.
    if (instance_ == this) instance_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// the run

void InGameUIController::Init() {
    // The health bar and the damage flash read the avatar from here; as long as it is null, both
    // do nothing.
    if (EntityManager* em = EntityManager::Instance()) a = em->GetAvatar();
    if (scoreLabel) scoreLabel->SetText("");
}

void InGameUIController::ShowPauseButton() {
    Show(pauseButton, true);
}

void InGameUIController::OnGameStarted() {
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    // During onboarding the button stays hidden until something calls ShowPauseButton directly.
    if (!onboarding || !onboarding->IsRunning()) ShowPauseButton();
}

void InGameUIController::UpdateResources() {
    DataSchema::PlayerResourceHandler& wallet = PlayerData::ResourceHandler();
    if (resultCoinsLabel) resultCoinsLabel->SetText(std::to_string(wallet.CurrentGold()));
    if (resultGemsLabel) resultGemsLabel->SetText(std::to_string(wallet.CurrentGems()));
}

const std::string& InGameUIController::droneId() const {
    const AppData* results = AppData::Instance();
    return results ? results->droneId : kNone;
}

void InGameUIController::Update() {
    const Game* game = Game::Instance();
    if (!game) return;
    // Before the start only the score is blanked; the other figures keep what they last showed.
    if (!game->started) {
        Show(scoreLabel, "");
        return;
    }
    UpdateHealthBar();
    // the level bonus joins the score only at the end of the run
    Show(scoreLabel, Utils::CommafyNumber(game->distanceScore + game->killScore));
    Show(currencyLabel, Utils::CommafyNumber(game->currency));
    UpdateDamageFlash();
    const AppData* results = AppData::Instance();
    const std::string& name = results ? results->nameText : kNone;
    Show(targetNameLabel, name);
    Show(targetScoreLabel, results ? results->scoreText : kNone);
    // The two sides are equal exactly when the panel is in the wrong state, shown without a name
    // or hidden with one, so SetActive is called only on a change.
    if (targetPanel && targetPanel->activeSelf() == name.empty()) targetPanel->SetActive(!name.empty());
}

// ---------------------------------------------------------------------------------------------
// the pause

namespace {
bool ShopOpen() {
    const UI::InGameShop* shop = UI::InGameShop::Instance();
    return shop && shop->IsShopOpen;
}
}  // namespace

void InGameUIController::OnPauseButtonClicked() {
    // The application's focus and pause events come through here as well as the button, so these
    // guards also keep them from pausing over an open shop, a finished run or a dead avatar.
    if (ShopOpen() || isOver) return;
    Game* game = Game::Instance();
    if (!game || !game->avatar || game->avatar->IsDead()) return;
    // Pausing again while the numbers still run must end them, or their callback would unpause the
    // run behind the open pause panel.
    if (countdown) countdown->StopCountDown();
    game->SetPause(true);
    Show(pausePanel, true);
    if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop("EngineLoop");
}

void InGameUIController::OnResumeButtonClicked() {
    Show(pausePanel, false);
    if (!countdown) {
        engine::Debug::LogWarning("[InGameUIController] no countdown: the run goes on at once");
        OnResumed();
        return;
    }
    // The game stays paused while the numbers run; only OnResumed lifts the pause. The callback
    // can be set after the start because the routine reads it only after the last number, and
    // three numbers bring at least 3 x 0.2 = 0.6 seconds of waiting.
    countdown->StartCountdown(3);
    countdown->OnAnimDone = [this] { OnResumed(); };
}

void InGameUIController::OnResumed() {
    if (Game* game = Game::Instance()) game->SetPause(false);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayLoop("EngineLoop", "EngineLoop");
}

void InGameUIController::OnQuitButtonClicked() {
    Show(pausePanel, false);
    // the run's results (experience, gold, distance, high score) reach the store in one write
    const Managers::TransactionManager::WriteGroup together(GameManager::TransactionManager());
    // Raised while the write group is still in scope, so what the handlers store during the call
    // falls inside it; the group ends with this function.
    if (auto& over = ZVActionManager::Game::GameOver) over.Invoke();
}

void InGameUIController::OnApplicationFocus(bool focused) {
    // It is gaining focus that pauses, not losing it, so a player who returns finds the pause
    // panel instead of a moving road.
    if (focused) OnPauseButtonClicked();
}

void InGameUIController::OnApplicationPause(bool paused) {
    if (paused && !ShopOpen()) OnPauseButtonClicked();
}

// ---------------------------------------------------------------------------------------------
// health bar and damage flash

void InGameUIController::UpdateHealthBar() {
    // A maximum of zero or less would make the division below meaningless.
    if (!a || a->GetHealthMax() <= 0) return;
    const float ratio = a->GetHealth() / a->GetHealthMax();
    // An exact comparison is enough, since an unchanged health gives the same ratio again. A move
    // from 1 to 0.75 starts DecreaseHealth once, and later frames at 0.75 return here.
    if (ratio == prevRatio) return;
    const bool fell = ratio < prevRatio;
    prevRatio = ratio;
    // a running effect of the same kind gives way; one of the other kind goes on
    if (fell) {
        StopRoutine("DecreaseHealth");
        StartRoutine("DecreaseHealth", DecreaseHealth(ratio));
    } else {
        StopRoutine("IncreaseHealth");
        StartRoutine("IncreaseHealth", IncreaseHealth(ratio));
    }
}

engine::Routine InGameUIController::DecreaseHealth(float ratio) {
    if (!lifeSprite || !lifeDelta || !healthBarParent) co_return;
    // The trail must take the old width before the life sprite shrinks at the end of the routine.
    // What then shows beyond the shorter life sprite is the lost share, fading out.
    lifeDelta->SetWidth(lifeSprite->width());
    engine::Tweens::Scale(healthBarParent->transform(), {kPunchScale, kPunchScale, kPunchScale}, kEffectTime);
    engine::Tweens::ColorTo(*lifeDelta, engine::Color::white(), kEffectTime);
    co_await engine::Seconds(kEffectHold);
    engine::Tweens::ColorTo(*lifeDelta, {1, 1, 1, 0}, kEffectTime);
    engine::Tweens::Scale(healthBarParent->transform(), engine::Vector3::one(), kEffectTime);
    lifeSprite->SetWidth(LifeWidth(ratio));
}

engine::Routine InGameUIController::IncreaseHealth(float ratio) {
    if (!lifeSprite || !lifeDelta || !healthBarParent) co_return;
    // The trail takes the old width here too but is not coloured, so a gain shows as the punch in
    // scale followed by the longer life sprite.
    lifeDelta->SetWidth(lifeSprite->width());
    engine::Tweens::Scale(healthBarParent->transform(), {kPunchScale, kPunchScale, kPunchScale}, kEffectTime);
    co_await engine::Seconds(kEffectHold);
    engine::Tweens::Scale(healthBarParent->transform(), engine::Vector3::one(), kEffectTime);
    lifeSprite->SetWidth(LifeWidth(ratio));
    co_await engine::NextFrame();
}

void InGameUIController::UpdateDamageFlash() {
    if (!damageTexture || !a) return;
    const float t = a->timeSinceDamage;
    // Fades in a straight line: a quarter of the way through DAMAGE_FLASH_TIME the alpha is 0.75
    // of DAMAGE_SCREEN_ALPHA, and from the end of that time on it is 0.
    damageTexture->SetAlpha(t < DAMAGE_FLASH_TIME ? (1 - t / DAMAGE_FLASH_TIME) * DAMAGE_SCREEN_ALPHA : 0);
}

// ---------------------------------------------------------------------------------------------
// end of the run

void InGameUIController::OnGameOver() {
    if (isOver) {
        // a second declaration would pay the run's gold twice and restart the sequence
        engine::Debug::LogWarning("[InGameUIController] the run is already over");
        return;
    }
    // Set before anything else happens, so a game over raised again during the steps below is
    // turned away.
    isOver = true;
    Game* game = Game::Instance();
    if (game) game->SetPause(true);
    // the paused road and figures under the result screen stay as they are to the end of the run
    if (engine::Engine* e = engine::Engine::Current(); e && e->renderer() && resultPanel)
        if (const auto* panel = resultPanel->GetComponent<engine::Panel>()) e->renderer()->HoldStillUnder(panel->depth);
    Show(resultPanel, true);
    // Started before the queue is checked: a missing queue costs the gold, but the result screen
    // still plays and can be left.
    StartRoutine("ResultSequence", ResultSequence());
    if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop("EngineLoop");
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        engine::Debug::LogError("[InGameUIController] no transaction queue: the run's gold is not granted");
        return;
    }
    queue->QueueTransaction(std::make_shared<Transactions::RaceEndTransaction>(game ? game->currency : 0));
}

engine::Routine InGameUIController::ResultSequence() {
    if (AudioManager* audio = AudioManager::Instance()) audio->OnGameOver(0);
    // one frame, so the results holder has taken GameOver whichever heard it first
    co_await engine::NextFrame();
    while (AppData::Instance() && !AppData::Instance()->proceedWithUI) co_await engine::NextFrame();
    const AppData* results = AppData::Instance();
    if (!results) {
        // nothing to show, but the player must still be able to leave
        engine::Debug::LogError(
            "[InGameUIController] no run results; the result screen offers only continue");
        if (openButtonTween) openButtonTween->PlayForward();
        co_return;
    }
    // Copied out because the steps below wait over many frames, and the results object may not
    // last that long.
    const int64_t score = results->lastGameScore;
    const int64_t gold = results->lastGameGold;

    if (updateScore) co_await updateScore->Init(score, gold);
    co_await engine::Seconds(1);
    if (levelUp) co_await levelUp->Init();

    // Fetched again after the waits; the earlier pointer could be stale by now.
    results = AppData::Instance();
    if (results && results->levelUp) {
        if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
            analytics->LogLevelUp(PlayerData::CurrentPlayerLevel());
        // The chest is only loaded here. It appears when OnOpenButtonClicked activates it, and
        // that method tests the same item.
        if (results->item && chestRewardScript) {
            chestRewardScript->item = *results->item;
            chestRewardScript->Type = results->chestType;
            chestRewardScript->ChestSource = GachaChestSource::LevelUp;
        }
        co_return;  // the level-up popup leads on
    }
    if (openButtonTween) {
        // Reached only without a level up; otherwise the routine has returned above and the
        // continue button is not scaled in here.
        openButtonTween->PlayForward();
        co_await engine::Seconds(openButtonTween->duration);
    }
}

// ---------------------------------------------------------------------------------------------
// leaving the result screen

void InGameUIController::OnOpenButtonClicked() {
    Show(unlockedPopup, false);
    const AppData* results = AppData::Instance();
    // Without an item or a chest panel there is nothing to open, so the button leaves for the menu
    // at once.
    if (!results || !results->item || !chestRewardScript) {
        LoadMainMenuScene();
        return;
    }
    chestRewardScript->gameObject()->SetActive(true);
    // The callback is stored in another object and may be called after this HUD is gone; the
    // handle then yields null, where a captured this would dangle.
    const engine::Handle<InGameUIController> self(this);
    chestRewardScript->OnClaimFinished = [self] {
        if (InGameUIController* hud = self.get()) hud->OnClaimClicked();
    };
}

void InGameUIController::OnContinueClicked() {
    OnClaimClicked();
}

void InGameUIController::OnClaimClicked() {
    // No drone in the results means no evolution to wait for.
    if (droneId().empty()) {
        LoadMainMenuScene();
        if (PlayerData::CurrentPlayerLevel() == 4)
            if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
                analytics->LogFTUEvent(21, "end_screen_continue_tapped");
        return;
    }
    // a drone chest: a new drone or an evolution answers with DroneEvoDone (perhaps already)
    if (droneEvoAnswered_) return;
    StartRoutine("WaitForDroneEvo", WaitForDroneEvo());
}

// Only a whole drone below the top rarity, with its evolution still queued, answers later; part
// cards and a drone already at the top rarity never do.
bool InGameUIController::DroneEvoPending() const {
    const DataSchema::DroneData* drone = PlayerData::GetPlayerDroneById(droneId());
    if (!drone || drone->Rarity() >= DataSchema::DroneData::MaxRarity) return false;
    const Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) return false;
    // The cast gives null for other kinds of transaction, so only an evolution queued for this
    // very drone counts as pending.
    for (const auto& t : queue->ToProcess) {
        const auto* evo = dynamic_cast<const Transactions::DroneEvoTransaction*>(t.get());
        if (evo && evo->id == droneId()) return true;
    }
    return false;
}

engine::Routine InGameUIController::WaitForDroneEvo() {
    while (!droneEvoAnswered_ && DroneEvoPending()) co_await engine::NextFrame();
    // The loop ends either on an answer or because nothing is pending any more. After an answer
    // DroneEvoCheck is in charge of leaving, so only the second case loads the menu here.
    if (!droneEvoAnswered_) {
        engine::Debug::Log("[InGameUIController] no drone evolution follows the chest; back to the menu");
        LoadMainMenuScene();
    }
}

void InGameUIController::DroneEvoCheck(bool isEvo) {
    if (!isOver) return;  // only the result screen's chest leads here
    // Set before the branches below, so that WaitForDroneEvo stops on either path and does not
    // load the menu over the evolution screen.
    droneEvoAnswered_ = true;
    // Without an evolution the drone stays null, which takes the same way out as a missing
    // evolution screen: straight to the menu.
    DataSchema::DroneData* drone = isEvo ? PlayerData::GetPlayerDroneById(droneId()) : nullptr;
    if (!drone || !evoContainer) {
        LoadMainMenuScene();
        return;
    }
    evoContainer->InitEvoScreen(*drone);
    const engine::Handle<InGameUIController> self(this);
    evoContainer->OnEvoDone = [self] {
        if (InGameUIController* hud = self.get()) hud->LoadMainMenuScene();
    };
}

void InGameUIController::LoadMainMenuScene() {
    // Several paths can ask to leave, such as a second tap or the end of an evolution; the first
    // one wins and later requests are dropped.
    if (leaving_) return;
    leaving_ = true;
    // Captures nothing, so the transition can keep it and call it whether or not this controller
    // still exists.
    auto load = [] { engine::SceneManager::LoadSceneAsync(GameConstants::Scenes::MAIN_MENU); };
    if (!screenTransition) {
        load();
        return;
    }
    screenTransition->JustFillScreen(load);
}
