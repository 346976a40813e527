/*
 * Shows a level as filled and empty star sprites and plays the effect that follows an upgrade.
 * PlayStartFX finds the star to blink by reading back the sprite names UpdateStars wrote, so
 * UpdateStars has to run first.
 */
#include "screens/garage/stars_panel_script.h"

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"

namespace UI {

namespace {

const engine::ArtUse kStarArt(engine::ArtKind::Sprite, "UI",
                              {StarsPanelScript::EnabledStar, StarsPanelScript::DisabledStar}, __FILE__);

constexpr float kBlinkStep = 0.05f;  // hidden, then shown, three times
constexpr float kPunchTime = 0.2f;
constexpr float kAfterPunch = 0.15f;

void RaiseUpgradeFX() {
    if (auto& e = ZVActionManager::GameUI::PlayUpgradeFX) e.Invoke();
}

engine::Routine Blink(engine::Sprite* star, float delay) {
    // The wait is doubled: a delay of 0.5 holds the blink back a full second. The three rounds
    // then take 3 x 2 x 0.05 = 0.3 s, and the event goes out 0.15 s after the punch starts, before
    // its 0.2 s are over.
    co_await engine::Seconds(2 * delay);
    for (int i = 0; i < 3; ++i) {
        star->gameObject()->SetActive(false);
        co_await engine::Seconds(kBlinkStep);
        star->gameObject()->SetActive(true);
        co_await engine::Seconds(kBlinkStep);
    }
    engine::Tweens::PunchScale(star->gameObject()->transform(), {2, 2, 2}, kPunchTime, 10, 1)
        ->SetEase(engine::Ease::InOutBack);
    co_await engine::Seconds(kAfterPunch);
    RaiseUpgradeFX();
}

}  // namespace

void StarsPanelScript::Awake() {
    Stars = {Star1, Star2, Star3, Star4, Star5};
}

void StarsPanelScript::UpdateStars(int stars) {
    // Covers a call that comes before Awake, when the list is still empty.
    if (Stars.empty()) Awake();
    for (size_t i = 0; i < Stars.size(); ++i)
        if (Stars[i]) Stars[i]->spriteName = static_cast<int>(i) < stars ? EnabledStar : DisabledStar;
}

void StarsPanelScript::PlayStartFX(float delay) {
    engine::Sprite* last = nullptr;
    for (engine::Sprite* s : Stars)
        if (s && s->spriteName == EnabledStar) last = s;
    if (!last) {
        RaiseUpgradeFX();
        return;
    }
    StartRoutine(Blink(last, delay));
}

}  // namespace UI
