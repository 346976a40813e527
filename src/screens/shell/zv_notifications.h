// The in-game banner: a header, a message and a picture that slide in, stay 2 s and slide out.
// Anything raises one through the hub's ShowNotification; they queue and show one at a time in
// the order raised.
#pragma once

#include <deque>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "screens/shell/notification_data.h"

namespace engine {
class GameObject;
class Label;
class TweenPosition;
class UITexture;
}  // namespace engine

namespace Utils {

class ZVNotifications : public engine::Behaviour {
  public:
    static constexpr float kShownTime = 2;         // s on screen
    static constexpr float kSlideOutTime = 0.26f;  // s for the slide out, a little over the tween
    static constexpr const char* kRoutine = "ShowAndHideNotification";

    // ---- scene data
    engine::TweenPosition* tween = nullptr;  // forward slides the banner in, reverse out
    engine::Label* header = nullptr;
    engine::Label* message = nullptr;
    engine::UITexture* texture = nullptr;

    // ---- state
    std::deque<NotificationData> queuedMessages;  // first in, first out; not saved
    bool running = false;                         // a banner is on screen

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnShowNotification(const NotificationData& notification);
    engine::Routine ShowAndHideNotification(NotificationData notification);
};

}  // namespace Utils

namespace UI {

// The banner panel under parent ("Notifications", panel depth panelDepth), hidden above the top.
Utils::ZVNotifications* BuildNotifications(engine::GameObject* parent, int panelDepth);

}  // namespace UI
