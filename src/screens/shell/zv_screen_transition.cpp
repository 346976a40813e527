/*
 * Covers the screen by scaling an object up, runs a callback while it is covered, then scales it
 * back and runs a second one. Without a cover object the callbacks run at once, in the same order.
 * The blocking collider is on during a full transition, and running_ counts the sequences under
 * way so that it goes off with the last.
 */
#include "screens/shell/zv_screen_transition.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/tween/tween.h"

void ZVScreenTransition::TransitionToScreen(std::function<void()> screenFillCallback,
                                            std::function<void()> screenTransitionDoneCallback) {
    screenFilled = std::move(screenFillCallback);
    screenTransitionDone = std::move(screenTransitionDoneCallback);
    if (!transitionObject) {
        engine::Debug::LogWarning("ZVScreenTransition: no cover; the view changes at once");
        ScreenFilledTransition();
        ScreenTransitionDone();
        return;
    }
    engine::Transform& cover = transitionObject->transform();
    engine::Handle<ZVScreenTransition> self(this);
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::Scale(cover, EndScale, screenFillTime))
        .AppendCallback([self] {
            if (self) self->ScreenFilledTransition();
        })
        .Append(engine::Tweens::Scale(cover, StartScale, animReturnTime))
        .AppendCallback([self] {
            if (self) self->SequenceEnded();
        });
    seq->SetTarget(transitionObject);
    ++running_;
    if (blockCollider) blockCollider->SetActive(true);
}

// Fills without uncovering: the cover stays at 700 afterwards, and neither the blocker nor
// running_ is touched.
void ZVScreenTransition::JustFillScreen(std::function<void()> screenFillCallback) {
    screenFilled = std::move(screenFillCallback);
    if (!transitionObject) {
        ScreenFilledTransition();
        return;
    }
    engine::Transform& cover = transitionObject->transform();
    cover.localScale = StartScale;
    engine::Handle<ZVScreenTransition> self(this);
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::Scale(cover, {700, 700, 700}, screenFillTime)).AppendCallback([self] {
        if (self) self->ScreenFilledTransition();
    });
    seq->SetTarget(transitionObject);
}

// Taking the callback out first makes it run once and lets it start another transition, whose own
// callback is then not wiped.
void ZVScreenTransition::ScreenFilledTransition() {
    if (std::function<void()> filled = std::exchange(screenFilled, nullptr)) filled();
}

// Serves the path without a cover, where no sequence was counted, so it leaves running_ alone.
void ZVScreenTransition::ScreenTransitionDone() {
    if (std::function<void()> done = std::exchange(screenTransitionDone, nullptr)) done();
    if (blockCollider) blockCollider->SetActive(false);
}

void ZVScreenTransition::SequenceEnded() {
    if (std::function<void()> done = std::exchange(screenTransitionDone, nullptr)) done();
    if (running_ > 0) --running_;
    // With two overlapping sequences the first end brings the count from 2 to 1 and the blocker
    // stays on; the second brings it to 0 and releases it.
    if (running_ == 0 && blockCollider) blockCollider->SetActive(false);
}
