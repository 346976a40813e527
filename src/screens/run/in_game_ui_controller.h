// The in-run HUD and the result screen. During the run: the vehicle's health bar with its shrink
// and grow effects, the damage flash, the score, the gold and the next target. When the run is
// declared over: the run paused, the result panel, the race-end transaction, the result sequence
// (score, experience bar, level-up popup, level-up chest) and the way back to the menu scene.
// It also owns the pause: the pause button, the pause panel, the resume countdown, and the pause
// the application asks for when it gains focus or goes to the background.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"

class Avatar;
class Countdown;
class ChestRewardScript;
class ZVScreenTransition;
namespace engine {
class GameObject;
class Label;
class Sprite;
class TweenScale;
class Widget;
}  // namespace engine
namespace UI {
class DroneEvoContainer;
class LevelUpBar;
class UpdateScore;
}  // namespace UI

class InGameUIController : public engine::Behaviour {
  public:
    static InGameUIController* Instance() { return instance_; }

    static constexpr int HEALTH_BAR_WIDTH = 185;         // widget units of the full life bar
    static constexpr float DAMAGE_SCREEN_ALPHA = 0.65f;  // the flash at the instant of damage
    static constexpr float DAMAGE_FLASH_TIME = 0.5f;     // seconds until the flash is gone

    // ---- scene data: the run
    engine::Sprite* lifeSprite = nullptr;  // the life bar, left-pivoted
    engine::Sprite* lifeDelta = nullptr;   // the trail behind it
    engine::GameObject* healthBarParent = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* currencyLabel = nullptr;
    engine::Label* targetNameLabel = nullptr;   // AppData's nameText
    engine::Label* targetScoreLabel = nullptr;  // AppData's scoreText
    engine::GameObject* targetPanel = nullptr;  // holds the two lines; hidden while there is no target
    engine::Widget* damageTexture = nullptr;    // full screen; only its alpha changes
    engine::GameObject* pauseButton = nullptr;
    engine::GameObject* pausePanel = nullptr;
    Countdown* countdown = nullptr;  // before the run goes on after a pause

    // ---- scene data: the result screen
    engine::GameObject* resultPanel = nullptr;
    engine::Label* hiScoreLabel = nullptr;
    engine::Label* resultCoinsLabel = nullptr;  // the wallet
    engine::Label* resultGemsLabel = nullptr;
    UI::UpdateScore* updateScore = nullptr;
    UI::LevelUpBar* levelUp = nullptr;
    engine::TweenScale* openButtonTween = nullptr;  // brings in the continue button
    engine::GameObject* unlockedPopup = nullptr;    // the level-up popup's object
    ChestRewardScript* chestRewardScript = nullptr;
    UI::DroneEvoContainer* evoContainer = nullptr;
    ZVScreenTransition* screenTransition = nullptr;

    engine::Handle<Avatar> a;  // the run's vehicle, taken at Init
    bool isOver = false;
    float prevRatio = 1;  // the health ratio last shown

    // ---- lifecycle
    void Awake() override;  // publishes the instance; wallet, high score, pause button hidden
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;  // the run's figures, once it has started

    // ---- the run
    void Init();  // takes the vehicle and empties the score
    void ShowPauseButton();
    void OnGameStarted();  // the pause button, unless onboarding runs
    void UpdateResources();
    const std::string& droneId() const;

    // ---- the pause
    void OnPauseButtonClicked();   // the pause action; refused in the shop, after death and once over
    void OnResumeButtonClicked();  // the countdown, then the run goes on
    void OnResumed();
    void OnQuitButtonClicked();                      // the run declared over; it stays paused
    void OnApplicationFocus(bool focused) override;  // gaining focus pauses
    void OnApplicationPause(bool paused) override;   // going to the background pauses

    // ---- the end of the run and the result screen
    void OnGameOver();
    void DroneEvoCheck(bool isEvo);
    void OnOpenButtonClicked();  // the level-up popup's button
    void OnContinueClicked();
    void OnClaimClicked();     // continue; the chest panel once its claim has run
    void LoadMainMenuScene();  // once; later calls are ignored

    bool leaving() const { return leaving_; }

  private:
    void UpdateHealthBar();
    void UpdateDamageFlash();
    engine::Routine DecreaseHealth(float ratio);
    engine::Routine IncreaseHealth(float ratio);
    engine::Routine ResultSequence();
    engine::Routine WaitForDroneEvo();
    bool DroneEvoPending() const;

    static inline InGameUIController* instance_ = nullptr;
    bool leaving_ = false;
    bool droneEvoAnswered_ = false;  // DroneEvoDone came after the run ended
};
