// The back key's stack of buttons to press: registration and pruning. The key watch and the
// quit question come with the onboarding screens.
#pragma once

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

class BackKeyButtonHandler;

class AndroidBackKeyManager {
  public:
    struct BackKeyStackItem {
        engine::Handle<engine::GameObject> button;  // pressed by the key
        engine::Handle<engine::GameObject> Parent;  // its being shown keeps the entry alive
        engine::Handle<BackKeyButtonHandler> handler;  // the one that registered it, if any
        // Dead once the parent is gone or hidden, or its handler is switched off: a confirm
        // dialog switches OK's handler off so the key never confirms it.
        bool IsAlive() const;
    };
    using Item = std::shared_ptr<BackKeyStackItem>;

    static std::vector<Item>& BackKeyStack() { return stack_; }  // last is the top
    static void AddState(Item item);  // the same entry twice is pushed once
    static void ResetForTests() { stack_.clear(); }

  private:
    static inline std::vector<Item> stack_;
};

class BackKeyButtonHandler : public engine::Behaviour {
  public:
    engine::GameObject* closeButton = nullptr;  // scene data
    void OnEnable() override;  // registers closeButton
};
