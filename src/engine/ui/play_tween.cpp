/*
 * Press, release and click events that match the trigger end in Play(true), which starts each
 * Tweener found on the target in the given direction.
 */
#include "engine/ui/play_tween.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/tween/tweener.h"

namespace engine {

void PlayTween::OnAttached() {
    gameObject()->layer = UILayer;
}

void PlayTween::Play(const bool forward) {
    GameObject* target = tweenTarget ? tweenTarget.get() : gameObject();
    const std::vector<Tweener*> tweens =
        includeChildren ? target->GetComponentsInChildren<Tweener>() : target->GetComponents<Tweener>();
    for (Tweener* t : tweens) t->Play(forward);
}

void PlayTween::OnUIPress(const bool pressed, const UIPointer&) {
    if (!isActiveAndEnabled()) return;
    // A release is reported with pressed false. UI events here only play forward; backward takes a
    // call to Play(false).
    if ((pressed && trigger == Trigger::OnPress) || (!pressed && trigger == Trigger::OnRelease)) Play(true);
}

void PlayTween::OnUIClick() {
    if (isActiveAndEnabled() && trigger == Trigger::OnClick) Play(true);
}

}  // namespace engine
