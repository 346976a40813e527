/*
 * Scales a popup between zero and full size. Enabling the object starts the show; a hide keeps its
 * callback in closeCallback until the tween completes. Both kill the running tween first, so one
 * scale tween at a time drives the target.
 */
#include "screens/shell/zv_popup.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/tween/tween.h"

engine::GameObject* ZVPopup::target() const { return tweenTarget ? tweenTarget : gameObject(); }

void ZVPopup::ShowPopup() {
    engine::Transform& t = target()->transform();
    // a popup reopened during its hide must not be shut by that hide
    engine::Tweens::Kill(t);
    closeCallback = nullptr;
    t.localScale = {0, 0, 0};
    engine::Tweens::Scale(t, {1, 1, 1}, tweenInTime)->SetEase(showEaseType);
}

void ZVPopup::HidePopup(std::function<void()> onClose) {
    closeCallback = std::move(onClose);
    engine::Transform& t = target()->transform();
    engine::Tweens::Kill(t);  // a second hide replaces the first: one callback
    // The tween may outlive the popup, so its end goes through a handle instead of a bare pointer.
    engine::Handle<ZVPopup> self(this);
    engine::Tweens::Scale(t, {0, 0, 0}, tweenOutTime)->SetEase(hideEaseType).OnComplete([self] {
        if (ZVPopup* p = self.get()) p->CloseTweenDone();
    });
}

// The field is emptied before the call, so a callback that starts another hide keeps the new
// callback it stores.
void ZVPopup::CloseTweenDone() {
    if (std::function<void()> done = std::exchange(closeCallback, nullptr)) done();
}

void ZVPopup::HideAndDeactivate(engine::GameObject* go) {
    const engine::Handle<engine::GameObject> handle(go);
    auto close = [handle] {
        if (engine::GameObject* g = handle.get()) g->SetActive(false);
    };
    if (auto* popup = go->GetComponent<ZVPopup>())
        popup->HidePopup(close);
    else
        close();
}
