#include "screens/shell/back_key_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/event_trigger.h"
#include "meta/onboarding_manager.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/hud_manager.h"

bool AndroidBackKeyManager::BackKeyStackItem::IsAlive() const {
    engine::GameObject* parent = Parent.get();
    if (!parent || !parent->activeInHierarchy()) return false;
    if (handler.get()) return handler->enabled();
    return true;
}

void AndroidBackKeyManager::AddState(Item item) {
    if (!item) return;
    if (std::find(stack_.begin(), stack_.end(), item) != stack_.end()) return;
    // Entries of destroyed objects can never be pressed again; left below live ones, every scene
    // visit would add its dead entries to the process-long stack for good.
    std::erase_if(stack_, [](const Item& e) { return !e || !e->Parent.get(); });
    stack_.push_back(std::move(item));
}

void AndroidBackKeyManager::Awake() {
    if (instance_ && instance_ != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AndroidBackKeyManager::OnDestroy() {
    if (instance_ != this) return;
    instance_ = nullptr;
    stack_.clear();
}

void AndroidBackKeyManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        OnboardingManager* onboarding = OnboardingManager::Instance();
        if (!onboarding) return;  // booting: the key means nothing yet
        // a first-run step or an unclaimed reward is waiting: it must be answered first
        if (!onboarding->IsRunning()) BackKeyPressed();
    }
    if (logStack) LogStack();
}

void AndroidBackKeyManager::LogStack() {
    logStack = false;
    for (size_t i = stack_.size(); i-- > 0;) {
        const BackKeyStackItem& item = *stack_[i];
        engine::GameObject* button = item.button.get();
        engine::GameObject* parent = item.Parent.get();
        engine::Debug::Log("index :: " + std::to_string(stack_.size() - 1 - i) +
                           "  NAME :: " + (button ? button->name() : std::string()) +
                           " PARENT :: " + (parent ? parent->name() : std::string()));
    }
}

bool AndroidBackKeyManager::AnswerOpenDialog() {
    // Rewriting an open dialog into the quit question would let the player slip past a required
    // update or the newer-data notice; the key only ever declines a dialog that can be declined.
    const engine::Engine* e = engine::Engine::Current();
    if (!e) return false;
    for (AlertPopupScript* alert : e->FindObjectsOfType<AlertPopupScript>()) {
        if (!alert->isShowing() || !alert->isConfirmDialog()) continue;
        if (alert->hasCancelButton()) alert->CancelButtonOnTap();
        return true;
    }
    return false;
}

bool AndroidBackKeyManager::Press(engine::GameObject* button) {
    // A click kind without any listener does not stop the search: the next kind may have one.
    if (auto* listener = button->GetComponent<engine::ClickListener>())
        if (listener->onClick.InvokeFirst(button)) return true;
    if (auto* b = button->GetComponent<engine::Button>())
        if (b->onClick.InvokeFirst()) return true;
    if (auto* trigger = button->GetComponent<engine::EventTrigger>())
        if (trigger->onPress.InvokeFirst()) return true;
    return false;
}

void AndroidBackKeyManager::BackKeyPressed() {
    if (AnswerOpenDialog()) return;
    while (!stack_.empty() && !stack_.back()->IsAlive()) stack_.pop_back();
    if (stack_.empty()) {
        ShowQuit();
        return;
    }
    // not popped: the press usually hides the screen, and the next press prunes it
    Item top = stack_.back();
    if (engine::GameObject* button = top->button.get()) Press(button);
}

void AndroidBackKeyManager::ShowQuit() {
    HUDManager* hud = HUDManager::Instance();
    if (!hud) return;  // only the menu scene asks
    hud->ShowConfirmDialog("Quit", "Do you want to exit the game?", "Yes", "No", [](bool yes) {
        if (yes) engine::Application::Quit();
    });
}

void BackKeyButtonHandler::OnEnable() {
    awake_ = true;
    Register();
}

void BackKeyButtonHandler::SetCloseButton(engine::GameObject* button) {
    const bool missed = awake_ && !closeButton;
    closeButton = button;
    if (missed) Register();
}

void BackKeyButtonHandler::Register() {
    if (!closeButton) return;
    auto item = std::make_shared<AndroidBackKeyManager::BackKeyStackItem>();
    item->button = closeButton;
    item->Parent = gameObject();
    item->handler = this;
    AndroidBackKeyManager::AddState(std::move(item));
}

namespace UI {
BackKeyButtonHandler* AddBackKey(engine::GameObject* button) {
    if (!button) return nullptr;
    auto* handler = button->AddComponent<BackKeyButtonHandler>();
    handler->SetCloseButton(button);
    return handler;
}
}  // namespace UI
