// Scale-in and scale-out of a popup panel (settings, missions, daily challenge).
#pragma once

#include <functional>

#include "engine/behaviour.h"
#include "engine/tween/ease.h"

namespace engine {
class GameObject;
}

class ZVPopup : public engine::Behaviour {
  public:
    // scene data
    engine::GameObject* tweenTarget = nullptr;  // none: the popup's own object
    engine::Ease showEaseType = engine::Ease::OutBack;
    engine::Ease hideEaseType = engine::Ease::InBack;
    float tweenInTime = 0.5f;
    float tweenOutTime = 0.5f;
    std::function<void()> closeCallback;  // runs once, when the hide reaches zero

    void OnEnable() override { ShowPopup(); }
    void ShowPopup();  // from zero to full size; a hide under way is called off
    void HidePopup(std::function<void()> onClose);
    void CloseTweenDone();
    // scales the popup on `go` out, then deactivates `go`; without a popup at once
    static void HideAndDeactivate(engine::GameObject* go);

  private:
    engine::GameObject* target() const;
};
