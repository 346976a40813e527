// Object identity and weak handles: a destroyed object reads as missing through every handle.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Base of everything the engine can destroy (objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return instanceId_; }
    bool IsAlive() const { return *alive_; }
    const std::shared_ptr<bool>& lifeToken() const { return alive_; }

protected:
    void MarkDestroyed() { *alive_ = false; }

private:
    friend class Engine;
    std::shared_ptr<bool> alive_;
    uint64_t instanceId_;
};

// Weak handle: empty once the object is destroyed. Raw pointers are fine within a frame only.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    template <class U>
    Handle(const Handle<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->lifeToken() : nullptr) {}

    T* get() const { return (life_ && *life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { ptr_ = nullptr; life_.reset(); }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> life_;
};

// True when the pointer is null or its object has been destroyed.
inline bool IsDestroyed(const Object* o) { return o == nullptr || !o->IsAlive(); }

}  // namespace engine
