/*
 * Sweeps a highlight strip over a card in an endless loop of move, pause and jump back, until
 * StopEffect or a disable kills the sequence and hides the strip.
 */
#include "screens/shine_card_effect.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween/tween.h"

namespace UI {

void ShineCardEffect::StartEffect() {
    StopEffect();
    if (!stripTransform) return;
    engine::Transform* strip = stripTransform;
    strip->gameObject()->SetActive(true);
    strip->localPosition = startPosition;
    const engine::Vector3 start = startPosition;
    seq_ = engine::Tweens::NewSequence();
    // The callback holds copies of the strip pointer and start position, so later changes to
    // startPosition wait for the next StartEffect.
    seq_->Append(engine::Tweens::LocalMove(*strip, endPosition, shineTime))
        .AppendInterval(shineDelay)
        .AppendCallback([strip, start] { strip->localPosition = start; });
    seq_->SetLoops(-1);
}

void ShineCardEffect::StopEffect() {
    if (seq_) seq_->Kill();
    seq_.reset();
    if (stripTransform) stripTransform->gameObject()->SetActive(false);
}

void ShineCardEffect::OnDisable() {
    StopEffect();
}

bool ShineCardEffect::running() const {
    return seq_ && seq_->IsActive();
}

}  // namespace UI
