// A reference to a road entity kept past the frame it was taken in. It reads as none once the
// entity is destroyed, and once a pooled entity has been set up again (its initGeneration moved
// on): the car taken again from the pool is another car to whoever remembered the old one.
// Whether the entity still counts (active, alive, on screen) is the holder's own test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/handle.h"

namespace Entities {

template <class T>
class EntityRef {
  public:
    EntityRef() = default;
    EntityRef(std::nullptr_t) {}
    EntityRef(T* e) : handle_(e), generation_(e ? e->initGeneration : 0) {}
    template <class U>
    EntityRef(const EntityRef<U>& o) : EntityRef(static_cast<T*>(o.get())) {}

    T* get() const {
        T* e = handle_.get();
        return e && e->initGeneration == generation_ ? e : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        handle_.reset();
        generation_ = 0;
    }

    // Compares the entity as it is now: a reference that reads as none equals none.
    template <class U>
    bool operator==(const U* p) const {
        return get() == p;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const EntityRef<U>& o) const {
        return get() == o.get();
    }

  private:
    engine::Handle<T> handle_;
    uint32_t generation_ = 0;
};

}  // namespace Entities
