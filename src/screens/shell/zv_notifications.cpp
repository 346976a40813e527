#include "screens/shell/zv_notifications.h"

#include <utility>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/safe_area_adjust.h"

namespace Utils {

namespace {
using G = ZVActionManager::Game;
}  // namespace

void ZVNotifications::OnEnable() {
    G::ShowNotification.Add(this, &ZVNotifications::OnShowNotification);
}

void ZVNotifications::OnDisable() {
    G::ShowNotification.Remove(this, &ZVNotifications::OnShowNotification);
    // A banner cut off here would leave `running` set and stall the queue for good: drop it,
    // park the banner out of sight and let the next enable go on with what is queued.
    StopRoutine(kRoutine);
    running = false;
    if (tween) {
        tween->PlayForward();
        tween->ResetToBeginning();
        tween->SetEnabled(false);
    }
}

void ZVNotifications::Update() {
    if (queuedMessages.empty() || running) return;
    NotificationData next = std::move(queuedMessages.front());
    queuedMessages.pop_front();
    StartRoutine(kRoutine, ShowAndHideNotification(std::move(next)));
}

void ZVNotifications::OnShowNotification(const NotificationData& notification) {
    queuedMessages.push_back(notification);
}

engine::Routine ZVNotifications::ShowAndHideNotification(NotificationData notification) {
    running = true;
    if (header) header->SetText(notification.title);
    if (message) message->SetText(notification.message);
    if (texture) texture->SetTexturePath(Utils::StripExtensions(notification.Img));
    if (tween) tween->PlayForward();
    co_await engine::Seconds(kShownTime);
    if (tween) tween->PlayReverse();
    co_await engine::Seconds(kSlideOutTime);
    running = false;
}

}  // namespace Utils

namespace UI {

namespace {
// from the screen's (safe) top edge, whatever the window's height
constexpr engine::Vector3 kHidden{0, 72, 0};   // above the top edge
constexpr engine::Vector3 kShown{0, -168, 0};  // under the top bar
constexpr int kWidth = 520, kHeight = 110;
constexpr int kIconSize = 80;
constexpr float kIconX = -kWidth / 2.0f + 60;  // the backdrop's well
// the text's room: from the well's right to short of the backdrop's rounded right end
constexpr float kTextX = 45;
constexpr int kTextWidth = 370;
}  // namespace

Utils::ZVNotifications* BuildNotifications(engine::GameObject* parent, int panelDepth) {
    engine::GameObject* go = Child(parent, "Notifications");
    go->AddComponent<engine::Panel>()->depth = panelDepth;
    auto* banner = go->AddComponent<Utils::ZVNotifications>();

    engine::GameObject* top = PinToEdge(SafeAreaFrame(go, parent->GetComponentInParent<engine::UIRoot>(), "SafeArea"),
                                        "Top", SafeAreaEdge::Edge::Top, 0);
    engine::GameObject* slide = Child(top, "Banner", kHidden);
    banner->tween = slide->AddComponent<engine::TweenPosition>();
    banner->tween->from = kHidden;
    banner->tween->to = kShown;
    banner->tween->duration = 0.25f;
    banner->tween->method = engine::Ease::OutBack;
    banner->tween->SetEnabled(false);  // waits for its first banner

    // the picture is a square icon in the backdrop's round well, whatever its own size
    SpriteOn(slide, ZV_UI("Banner_Back"), 0, kWidth, kHeight);
    banner->texture = Child(slide, "Picture", {kIconX, 1, 0})->AddComponent<engine::UITexture>();
    banner->texture->depth = 1;
    banner->texture->SetDimensions(kIconSize, kIconSize);
    banner->texture->SetTexturePath(ZV_TEXTURE("resources/Notification/toast_Goal"));
    // right of the round well, and drawn smaller rather than running past its room
    banner->header = LabelOn(Child(slide, "Header", {kTextX, 20, 0}), 2, 30);
    banner->message = LabelOn(Child(slide, "Message", {kTextX, -22, 0}), 2, 24);
    for (engine::Label* l : {banner->header, banner->message}) {
        l->SetDimensions(kTextWidth, 40);
        l->shrinkToFit = true;
    }
    return banner;
}

}  // namespace UI
