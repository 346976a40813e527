// The result panel's experience bar: the level the run started at, the bar filling from the
// experience before the run to the experience after it (full on a level-up), and then the
// level-up popup.
#pragma once

#include "engine/behaviour.h"

namespace engine {
class Label;
class ProgressBar;
class TweenAlpha;
}  // namespace engine

namespace UI {

class LevelUpScreen;

class LevelUpBar : public engine::Behaviour {
  public:
    // scene data
    engine::Label* levelLabel = nullptr;
    engine::ProgressBar* fillSlider = nullptr;  // 0..1
    engine::TweenAlpha* tween = nullptr;        // fades the bar in
    LevelUpScreen* levelUpPopup = nullptr;

    static constexpr float kFillSpeed = 5;  // share of the bar per second

    // Awaited by the result sequence.
    engine::Routine Init();
    // Fills from the current value up to target; the last step may pass it by less than one step.
    engine::Routine FillUpBar(float targetValue);
};

}  // namespace UI
