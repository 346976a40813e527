// Trigger contacts between 2D box colliders, filtered by a layer collision matrix.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Collider : public Component {
public:
    bool enabled() const { return enabled_; }
    // A collider enabled while already overlapping reports enter at the next physics step.
    void SetEnabled(bool on) { enabled_ = on; }
    bool isTrigger = true;
    uint64_t colliderOrder() const { return order_; }

    virtual Rect WorldBounds() const = 0;

protected:
    void OnAttached() override;
    void OnDetached() override;

private:
    friend class Engine;
    bool enabled_ = true;
    uint64_t order_ = 0;
};

class BoxCollider : public Collider {
public:
    Vector2 size{1, 1};
    Vector2 center;  // offset from the object's origin, in local units
    Rect WorldBounds() const override;
};

class Physics {
public:
    static constexpr int kLayers = 32;
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void ResetLayerCollisions();  // everything meets everything

private:
    static inline uint32_t ignore_[kLayers] = {};
};

}  // namespace engine
