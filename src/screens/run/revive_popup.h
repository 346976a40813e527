// The revive offer: at the vehicle's death it ends the run at once (revive locked) or offers, for a
// 3 s decision clock, a revive for gems or for a rewarded video. A revive places the respawn ring
// and raises AvatarRevive; the clock running out raises GameOver. It stays enabled for the whole
// run and is hidden by scaling its object to 0.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/behaviour.h"
#include "engine/routine.h"

class AlertPopupScript;
namespace engine {
class GameObject;
class Grid;
class Label;
class Sprite;
struct Template;
class TweenScale;
}  // namespace engine

namespace UI {

class RevivePopup : public engine::Behaviour {
  public:
    static constexpr float DECISION_TIME = 3;       // s on the clock
    static constexpr float kCountDownStep = 0.99f;  // s between the count-down's numbers
    static constexpr float kOpenTime = 0.1f;        // s of the opening scale
    static constexpr const char* kTimerLoop = "ReviveTimer";
    static constexpr const char* kClockRoutine = "StartClockAnim";
    static constexpr const char* kCountDownRoutine = "StartCountDown";

    // ---- scene data
    engine::Sprite* ClockSprite = nullptr;  // filled: 0 to 1 is the clock
    engine::Label* ReviveCostLabel = nullptr;
    engine::Label* RemainingTimeLabel = nullptr;
    engine::GameObject* Clock = nullptr;      // the clock's face, fill and count-down
    engine::GameObject* VideoWait = nullptr;  // shown instead of the clock while the video plays
    engine::GameObject* AdsButton = nullptr;
    engine::GameObject* GemButton = nullptr;
    engine::Grid* grid = nullptr;  // holds the two buttons
    const engine::Template* RespawnRingPrefab = nullptr;
    engine::TweenScale* openTween = nullptr;  // hidden scale to 1

    // ---- state for one run
    int32_t ReviveCount = 1;      // prices the next gem revive; one more per gem revive
    int32_t adReviveCount = 0;    // video attempts, watched or not
    bool openedShop = false;      // short of gems: the in-run shop is open and the clock waits
    bool paymentPending = false;  // a gem revive waits for its payment: taps and the clock wait
    bool videoPending = false;    // waiting for the video's answer

    // ---- lifecycle
    void OnEnable() override;  // listens to AvatarDead, the buttons and the tween
    void OnDisable() override;
    void Update() override;  // the shop-return poll

    // ---- hub and buttons
    void OnAvatarKilled(double duration);
    void OnReviveWithAds();
    void AdsShows(bool shown);
    void OnReviveWithGem();
    void OnAnimDone();

    // ---- routines, started and stopped by name
    engine::Routine StartClockAnim();
    engine::Routine StartCountDown();

    std::optional<int32_t> GemPrice() const;  // none when the price table cannot give one
    bool IsShown() const;

  private:
    void StartRoutines();
    void StopRoutines();
    void OnGemPaymentDone(bool success, int32_t price);
    void CreateRing();
    void Hide();
    // While the video plays the clock stands still: it gives way to the waiting sign, so no
    // frozen count-down is left on the screen.
    void ShowVideoWait(bool waiting);
};

// The offer under the run's interface root, hidden, with the in-run shop it sends a short player to
// (which shows its messages on alert when given).
RevivePopup* BuildRevivePopup(engine::GameObject* uiRoot, AlertPopupScript* alert = nullptr);

}  // namespace UI
