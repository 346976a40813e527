/*
 * Moves a factor between 0 and 1 by time steps and hands its eased value to a subclass, which
 * blends from and to and writes the result to the transform, widget or panel. Update and Advance
 * each pick the scaled or unscaled step and pass it to Step, which uses up the delay, moves
 * factor_, applies the style and calls Sample. Clearing started_ makes the next Step load the
 * delay again.
 */
#include "engine/tween/tweener.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {
// Float steps that add up to the duration count as reaching its end.
constexpr float kEndSlack = 1e-5f;

// t may lie outside 0..1, so an overshooting ease passes the end: from 1 to 2 with t 1.1 gives
// 2.1.
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Tweener

void Tweener::Play(bool forward) {
    // A running tween just turns around from its present factor, without a new delay. factor_ is
    // kept in both cases, so a replay from the start needs ResetToBeginning.
    direction_ = forward ? 1.0f : -1.0f;
    if (!enabled()) {
        started_ = false;
        SetEnabled(true);
    }
}

void Tweener::ResetToBeginning() {
    started_ = false;
    factor_ = direction_ < 0 ? 1.0f : 0.0f;
    Sample(factor_, false);
}

void Tweener::Update() {
    if (manualUpdate) return;
    Step(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Tweener::Advance(float scaledStep, float unscaledStep) {
    if (!isActiveAndEnabled()) return;
    Step(ignoreTimeScale ? unscaledStep : scaledStep);
}

void Tweener::Step(float delta) {
    if (!started_) {
        started_ = true;
        delayLeft_ = delay;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= delta;
        if (delayLeft_ > kEndSlack) return;
        // With 0.5 s of delay left and a step of 0.6 s, 0.1 s goes into the movement, so the
        // timing doesn't depend on the frame rate.
        delta = -delayLeft_;  // what is left of this step after the delay
        delayLeft_ = 0;
    }
    // Without a positive duration, one step crosses the whole range.
    factor_ += duration > 0 ? direction_ * delta / duration : direction_;
    if (style == Style::Loop) {
        // 1.25 becomes 0.25; in reverse -0.25 becomes 0.75. Exactly 1 is left alone, so the end
        // value can be shown.
        if (factor_ > 1 + kEndSlack) factor_ -= std::floor(factor_);
        if (factor_ < -kEndSlack) factor_ -= std::floor(factor_);
    } else if (style == Style::PingPong) {
        if (factor_ > 1 + kEndSlack) {
            // 1.25 reflects to 0.75, now moving down.
            factor_ = 1 - (factor_ - std::floor(factor_));
            direction_ = -direction_;
        } else if (factor_ < -kEndSlack) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            direction_ = -direction_;
        }
    }
    if (style == Style::Once) {
        const bool atEnd =
            duration <= 0 || (direction_ > 0 ? factor_ >= 1 - kEndSlack : factor_ <= kEndSlack);
        if (atEnd) {
            factor_ = direction_ > 0 ? 1.0f : 0.0f;
            Sample(factor_, true);
            // Disabled before the callback, so that a Play inside onFinished finds the tweener
            // disabled and enables it afresh; the other order would switch it off again.
            SetEnabled(false);
            onFinished.Invoke();
            return;
        }
    }
    Sample(factor_, false);
}

void Tweener::Sample(float factor, bool isFinished) {
    OnUpdate(EvaluateEase(method, Mathf::Clamp01(factor)), isFinished);
}

// ---------------------------------------------------------------------------------------------
// concrete tweens

Vector3 TweenPosition::value() const {
    return transform().localPosition;
}
void TweenPosition::SetValue(Vector3 v) {
    transform().localPosition = v;
}
void TweenPosition::OnUpdate(float t, bool) {
    SetValue(LerpUnclamped(from, to, t));
}

Vector3 TweenScale::value() const {
    return transform().localScale;
}
void TweenScale::SetValue(Vector3 v) {
    transform().localScale = v;
}
void TweenScale::OnUpdate(float t, bool) {
    SetValue(LerpUnclamped(from, to, t));
}

Vector3 TweenRotation::value() const {
    return transform().localEulerAngles;
}
void TweenRotation::SetValue(Vector3 v) {
    transform().localEulerAngles = v;
}
// Each angle is blended by itself, not the shorter way round: 350 to 10 passes through 180.
void TweenRotation::OnUpdate(float t, bool) {
    SetValue(LerpUnclamped(from, to, t));
}

float TweenAlpha::value() const {
    if (auto* w = GetComponent<Widget>()) return w->alpha();
    if (auto* p = GetComponent<Panel>()) return p->alpha;
    return 1;
}
void TweenAlpha::SetValue(float a) {
    if (auto* w = GetComponent<Widget>())
        w->SetAlpha(a);
    else if (auto* p = GetComponent<Panel>())
        p->SetAlpha(a);
}
void TweenAlpha::OnUpdate(float t, bool) {
    SetValue(from + (to - from) * t);
}

Color TweenColor::value() const {
    auto* w = GetComponent<Widget>();
    return w ? w->color : Color::white();
}
void TweenColor::SetValue(Color c) {
    if (auto* w = GetComponent<Widget>()) w->color = c;
}
void TweenColor::OnUpdate(float t, bool) {
    SetValue({from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
              from.a + (to.a - from.a) * t});
}

}  // namespace engine
