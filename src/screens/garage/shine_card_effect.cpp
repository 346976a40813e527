#include "screens/garage/shine_card_effect.h"

#include "engine/game_object.h"
#include "engine/handle.h"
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
    // hidden between sweeps: resting at the edge it would stand out of the card
    // The callbacks hold the strip by handle, and the loop ends with the strip's object.
    const engine::Handle<engine::GameObject> node(strip->gameObject());
    seq_->Append(engine::Tweens::LocalMove(*strip, endPosition, shineTime))
        .AppendCallback([node] {
            if (node) node->SetActive(false);
        })
        .AppendInterval(shineDelay)
        .AppendCallback([node, start] {
            if (!node) return;
            node->transform().localPosition = start;
            node->SetActive(true);
        });
    seq_->SetTarget(strip->gameObject());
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

void ShineCardEffect::OnDestroy() {
    if (seq_) seq_->Kill();
    seq_.reset();
}

bool ShineCardEffect::running() const {
    return seq_ && seq_->IsActive();
}

}  // namespace UI
