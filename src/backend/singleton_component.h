// Find-or-create base of process-wide components: the first use finds an active instance in the
// loaded scenes or makes a kept object named after the type.
#pragma once

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/templates.h"

// T names its object through a static constexpr const char* kObjectName.
template <class T>
class SingletonComponent : public engine::Behaviour {
  public:
    // the remembered instance, found or created on demand
    static T* Instance() {
        if (T* known = instance_.get()) return known;
        T* found = nullptr;
        if (const engine::Engine* current = engine::Engine::Current()) found = current->FindObjectOfType<T>();
        if (!found) {
            engine::GameObject* go = engine::GameObject::Create(T::kObjectName);
            found = go->template AddComponent<T>();
            engine::DontDestroyOnLoad(go);  // only a created instance is made persistent
        }
        instance_ = found;
        if (!found->Initialized()) {
            found->Initialize();
            found->SetInitialized(true);
        }
        return found;
    }

    bool Initialized() const { return initialized_; }
    void SetInitialized(bool value) { initialized_ = value; }
    virtual void Initialize() {}

    // A second instance removes its own object; the remembered one stays.
    void Awake() override {
        const T* known = instance_.get();
        if (known && known != static_cast<const T*>(this)) engine::Destroy(gameObject());
    }

    static void ResetForTests() { instance_.reset(); }

  private:
    static inline engine::Handle<T> instance_;
    bool initialized_ = false;
};
