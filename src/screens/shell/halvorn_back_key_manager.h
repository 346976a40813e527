// The maker's framework copy of the back-key stack: the same registration and pruning as the
// game's own manager, but kept to its scene, writing "Pressing espace" at each press, ignoring
// onboarding, asking nothing when no screen is left, and pressing a button in every way the
// toolkit has (its listener, then its button or trigger) before playing its click tweens.
// No scene of the game carries it.
#pragma once

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace Halvorn::UI {

class AndroidBackKeyManager : public engine::Behaviour {
  public:
    struct BackKeyStackItem {
        engine::Handle<engine::GameObject> button;  // pressed by the key
        engine::Handle<engine::GameObject> Parent;  // its being shown keeps the entry alive
        bool IsAlive() const;                       // the parent exists and is shown
    };
    using Item = std::shared_ptr<BackKeyStackItem>;

    static std::vector<Item>& BackKeyStack() { return stack_; }  // last is the top
    static void AddState(Item item);                             // the same entry twice is pushed once
    static void ResetForTests() { stack_.clear(); }

    void Update() override;  // a back key down: "Pressing espace", then one back action
    void OnDestroy() override;

    // Prunes the dead entries on top and presses the top one's button; nothing when none is left.
    void BackKeyPressed();
    static void Press(engine::GameObject* button);

  private:
    static inline std::vector<Item> stack_;
};

class BackKeyButtonHandler : public engine::Behaviour {
  public:
    engine::GameObject* closeButton = nullptr;  // scene data
    void OnEnable() override;                   // registers closeButton, parented by this object
};

}  // namespace Halvorn::UI
