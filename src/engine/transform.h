// Placement of an object: local position, rotation about z in degrees, local scale; world values
// are computed from the parent chain on every read, so they are never stale.
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {

class GameObject;

// 2D affine placement in the plane (with shear when scales are non-uniform), plus z offset.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1;  // column-major 2x2: x' = a*x + c*y, y' = b*x + d*y
    float tx = 0, ty = 0;
    float zScale = 1, tz = 0;
    Affine2D operator*(const Affine2D& o) const;
    Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, zScale * p.z + tz}; }
    Vector3 ApplyVector(Vector3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, zScale * v.z}; }
    Affine2D Inverse() const;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    // local placement
    Vector3 localPosition;
    Vector3 localEulerAngles;  // only z rotates; x and y are kept as set
    Vector3 localScale = Vector3::one();

    float localRotationZ() const { return localEulerAngles.z; }
    void SetLocalRotationZ(float deg) { localEulerAngles.z = deg; }

    // world placement
    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotationZ() const;          // world rotation about z in degrees
    void SetRotationZ(float worldDeg);
    Vector3 lossyScale() const;

    // conversions
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;
    Affine2D LocalMatrix() const;
    Affine2D WorldMatrix() const;

    // hierarchy (forwarded to the object)
    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Find(const std::string& name) const;  // direct child by name, or a "a/b" path

private:
    GameObject* owner_;
};

}  // namespace engine
