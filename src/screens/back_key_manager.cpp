/*
 * Registers buttons for the back key on a shared stack, newest last, and tells whether an entry
 * still counts.
 */
#include "screens/back_key_manager.h"

#include <algorithm>
#include <utility>

#include "engine/game_object.h"

bool AndroidBackKeyManager::BackKeyStackItem::IsAlive() const {
    engine::GameObject* parent = Parent.get();
    if (!parent || !parent->activeInHierarchy()) return false;
    // An entry without a handler lives by its parent alone.
    if (handler.get()) return handler->enabled();
    return true;
}

void AndroidBackKeyManager::AddState(Item item) {
    if (!item) return;
    // Compares the pointers, not the buttons they name.
    if (std::find(stack_.begin(), stack_.end(), item) != stack_.end()) return;
    stack_.push_back(std::move(item));
}

void BackKeyButtonHandler::OnEnable() {
    if (!closeButton) return;
    auto item = std::make_shared<AndroidBackKeyManager::BackKeyStackItem>();
    item->button = closeButton;
    item->Parent = gameObject();
    item->handler = this;
    AndroidBackKeyManager::AddState(std::move(item));
}
