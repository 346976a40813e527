// The in-run HUD. For now it keeps the run's vehicle, shows the run's score and the two lines of the
// next target, and owns the pause button; the health bar, the damage flash, the pause menu and the
// result screen come with the HUD.
#pragma once

#include "engine/behaviour.h"

class Avatar;
namespace engine {
class GameObject;
class Label;
}  // namespace engine

class InGameUIController : public engine::Behaviour {
  public:
    static InGameUIController* Instance() { return instance_; }

    // scene data
    engine::Label* scoreLabel = nullptr;
    engine::Label* targetNameLabel = nullptr;   // AppData's nameText
    engine::Label* targetScoreLabel = nullptr;  // AppData's scoreText
    engine::GameObject* pauseButton = nullptr;

    Avatar* a = nullptr;  // the run's vehicle, taken at Init
    bool isOver = false;

    void Awake() override;  // hides the pause button
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;  // the score, once the run has started

    void Init();  // takes the vehicle (building it when needed) and empties the score
    void ShowPauseButton();
    void OnGameStarted();  // the pause button, unless onboarding runs

  private:
    static inline InGameUIController* instance_ = nullptr;
};
