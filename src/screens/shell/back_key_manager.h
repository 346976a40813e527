// The back key (Escape on the desktop, the system back key on a phone): it presses the closing
// button of the newest screen still shown, answers an open dialog's Cancel, and with nothing left
// to close asks whether to quit.
#pragma once

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

class BackKeyButtonHandler;

class AndroidBackKeyManager : public engine::Behaviour {
  public:
    struct BackKeyStackItem {
        engine::Handle<engine::GameObject> button;     // pressed by the key
        engine::Handle<engine::GameObject> Parent;     // its being shown keeps the entry alive
        engine::Handle<BackKeyButtonHandler> handler;  // the one that registered it, if any
        // Dead once the parent is gone or hidden, or its handler is switched off: a confirm
        // dialog switches OK's handler off so the key never confirms it.
        bool IsAlive() const;
    };
    using Item = std::shared_ptr<BackKeyStackItem>;

    static AndroidBackKeyManager* Instance() { return instance_; }
    static std::vector<Item>& BackKeyStack() { return stack_; }  // last is the top
    static void AddState(Item item);                             // the same entry twice is pushed once
    static void ResetForTests() { stack_.clear(); }

    bool logStack = false;  // writes the stack to the log once, then clears itself

    void Awake() override;  // kept across scene changes; a second manager removes itself
    void Update() override;
    void OnDestroy() override;

    void BackKeyPressed();
    void ShowQuit();

  private:
    static bool AnswerOpenDialog();
    static bool Press(engine::GameObject* button);
    void LogStack();

    static inline AndroidBackKeyManager* instance_ = nullptr;
    static inline std::vector<Item> stack_;
};

class BackKeyButtonHandler : public engine::Behaviour {
  public:
    engine::GameObject* closeButton = nullptr;  // scene data
    void OnEnable() override;                   // registers closeButton
    void OnDisable() override { awake_ = false; }
    // For a handler added to a shown object, which woke before it had a button.
    void SetCloseButton(engine::GameObject* button);

  private:
    void Register();
    bool awake_ = false;
};

namespace UI {
// Makes the back key press this button while it is shown.
BackKeyButtonHandler* AddBackKey(engine::GameObject* button);
}  // namespace UI
