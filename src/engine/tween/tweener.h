// Tween components: position, scale, rotation, alpha and colour of the object they sit on, from
// one value to another over a duration, played forward or in reverse.
//
// Timing: an enabled tweener advances in its Update by the frame time (real time when
// ignoreTimeScale, the default) or, with manualUpdate, only through Advance. The factor runs
// 0..1 over `duration` after `delay` (counted from the first advance after a reset or a play that
// enabled it). Once: at the end the last value is set, the component disables itself and
// onFinished runs once. Loop starts again at 0; PingPong turns around at each end; neither finishes.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/tween/ease.h"
#include "engine/ui/delegates.h"

namespace engine {

class Tweener : public Behaviour {
  public:
    enum class Style { Once, Loop, PingPong };

    // settings
    Ease method = Ease::Linear;
    Style style = Style::Once;
    float delay = 0;     // seconds before the first change
    float duration = 1;  // seconds from one end to the other
    bool ignoreTimeScale = true;
    bool manualUpdate = false;  // advanced only by Advance
    Delegates<> onFinished;

    // state
    float tweenFactor() const { return factor_; }
    bool playingForward() const { return direction_ > 0; }

    // control
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void Toggle() { Play(direction_ < 0); }
    // Back to the start of the current direction (0 forward, 1 in reverse); the delay counts again.
    void ResetToBeginning();
    // One step by hand: the unscaled step when ignoreTimeScale, else the scaled one.
    void Advance(float scaledStep, float unscaledStep);
    // Shows the tween at a factor (0..1).
    void Sample(float factor, bool isFinished);

    void Update() override;

  protected:
    virtual void OnUpdate(float eased, bool isFinished) = 0;

  private:
    void Step(float delta);

    float factor_ = 0;
    float direction_ = 1;
    bool started_ = false;
    float delayLeft_ = 0;
};

class TweenPosition : public Tweener {
  public:
    Vector3 from, to;  // local positions
    Vector3 value() const;
    void SetValue(Vector3 v);

  protected:
    void OnUpdate(float eased, bool isFinished) override;
};

class TweenScale : public Tweener {
  public:
    Vector3 from = Vector3::one(), to = Vector3::one();
    Vector3 value() const;
    void SetValue(Vector3 v);

  protected:
    void OnUpdate(float eased, bool isFinished) override;
};

class TweenRotation : public Tweener {
  public:
    Vector3 from, to;  // local Euler angles in degrees
    Vector3 value() const;
    void SetValue(Vector3 v);

  protected:
    void OnUpdate(float eased, bool isFinished) override;
};

// Alpha of the widget on the object, else of its panel.
class TweenAlpha : public Tweener {
  public:
    float from = 1, to = 1;
    float value() const;
    void SetValue(float a);

  protected:
    void OnUpdate(float eased, bool isFinished) override;
};

// Colour of the widget on the object.
class TweenColor : public Tweener {
  public:
    Color from = Color::white(), to = Color::white();
    Color value() const;
    void SetValue(Color c);

  protected:
    void OnUpdate(float eased, bool isFinished) override;
};

}  // namespace engine
