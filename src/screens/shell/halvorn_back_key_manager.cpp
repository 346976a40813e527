/*
 * Keeps a stack of closing buttons and presses the top one when Escape goes down. A handler pushes
 * its button each time its object is enabled; hiding removes nothing, so BackKeyPressed first
 * drops top entries whose parent is gone or hidden. The stack is static, shared by handlers and
 * manager, and is emptied when the manager is destroyed.
 */
#include "screens/shell/halvorn_back_key_manager.h"

#include <algorithm>
#include <utility>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/play_tween.h"

namespace Halvorn::UI {

bool AndroidBackKeyManager::BackKeyStackItem::IsAlive() const {
    const engine::GameObject* parent = Parent.get();
    return parent && parent->activeInHierarchy();
}

void AndroidBackKeyManager::AddState(Item item) {
    if (!item) return;
    // Compares entries by pointer, not by button. OnEnable makes a new entry each time, so a
    // screen shown again moves to the top even if its older entry is still below.
    if (std::find(stack_.begin(), stack_.end(), item) != stack_.end()) return;
    stack_.push_back(std::move(item));
}

void AndroidBackKeyManager::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    engine::Debug::Log("Pressing espace");
    BackKeyPressed();
}

void AndroidBackKeyManager::OnDestroy() { stack_.clear(); }

void AndroidBackKeyManager::BackKeyPressed() {
    while (!stack_.empty() && !stack_.back()->IsAlive()) stack_.pop_back();
    if (stack_.empty()) return;
    // not popped: the press usually hides the screen, and the next press prunes it
    const Item top = stack_.back();
    if (engine::GameObject* button = top->button.get()) Press(button);
}

void AndroidBackKeyManager::Press(engine::GameObject* button) {
    // A click handler may destroy the button, so the handle is tested before the button is used
    // again.
    const engine::Handle<engine::GameObject> alive(button);
    if (auto* listener = button->GetComponent<engine::ClickListener>()) listener->onClick.InvokeFirst(button);
    if (!alive) return;
    // The toolkit's button, else its trigger. The engine has no second, standard button kind.
    auto* b = button->GetComponent<engine::Button>();
    // A button without handlers does not count, so the trigger still gets its turn.
    if (b && !b->onClick.empty()) {
        b->onClick.InvokeFirst();
    } else if (auto* trigger = button->GetComponent<engine::EventTrigger>()) {
        trigger->onPress.InvokeFirst();
    }
    if (!alive) return;
    for (engine::PlayTween* tween : button->GetComponents<engine::PlayTween>())
        if (tween->trigger == engine::PlayTween::Trigger::OnClick) tween->Play(true);
}

void BackKeyButtonHandler::OnEnable() {
    if (!closeButton) return;
    auto item = std::make_shared<AndroidBackKeyManager::BackKeyStackItem>();
    item->button = closeButton;
    item->Parent = gameObject();
    AndroidBackKeyManager::AddState(std::move(item));
}

}  // namespace Halvorn::UI
