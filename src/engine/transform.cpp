/*
 * Computes placements from local values and the chain of parents, with nothing cached. LocalMatrix
 * turns position, z rotation and scale into an Affine2D, WorldMatrix multiplies these up to the
 * root, and the point and vector conversions apply that matrix or its inverse. World rotation and
 * scale take a shorter way and combine the parents' plain values. Hierarchy calls go to the owning
 * object, which must outlive its transform.
 */
#include "engine/transform.h"

#include <cmath>

#include "engine/game_object.h"

namespace engine {

// The product applies o first and this second, so a parent stands on the left of its child.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.zScale = zScale * o.zScale;
    r.tz = zScale * o.tz + tz;
    return r;
}

Affine2D Affine2D::Inverse() const {
    Affine2D r;
    float det = a * d - b * c;
    if (det == 0.0f) det = 1e-30f;
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is undone after the 2x2 part, so it has to pass through the inverted entries set
    // just above.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    // With a zero z scale, every z maps back to 0.
    r.zScale = zScale != 0.0f ? 1.0f / zScale : 0.0f;
    r.tz = -r.zScale * tz;
    return r;
}

Affine2D Transform::LocalMatrix() const {
    float rad = localEulerAngles.z * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine2D m;
    // (a, b) is where the local x axis lands, (c, d) the y axis: at 90 degrees and scale 2, x
    // lands on about (0, 2).
    m.a = cs * localScale.x;
    m.b = sn * localScale.x;
    m.c = -sn * localScale.y;
    m.d = cs * localScale.y;
    m.tx = localPosition.x;
    m.ty = localPosition.y;
    m.zScale = localScale.z;
    m.tz = localPosition.z;
    return m;
}

Affine2D Transform::WorldMatrix() const {
    Affine2D m = LocalMatrix();
    // Goes from the nearest parent to the root, each one multiplied on the left.
    for (GameObject* p = owner_->parent(); p; p = p->parent()) m = p->transform().LocalMatrix() * m;
    return m;
}

Vector3 Transform::position() const {
    if (!owner_->parent()) return localPosition;
    // localPosition is already in the parent's space, so the object's own rotation and scale play
    // no part.
    return owner_->parent()->transform().WorldMatrix().Apply(localPosition);
}

void Transform::SetPosition(Vector3 world) {
    if (!owner_->parent()) {
        localPosition = world;
        return;
    }
    localPosition = owner_->parent()->transform().WorldMatrix().Inverse().Apply(world);
}

// A plain sum that is not wrapped: 200 under 200 reads 400. Scales are not looked at.
float Transform::rotationZ() const {
    float z = localEulerAngles.z;
    for (GameObject* p = owner_->parent(); p; p = p->parent()) z += p->transform().localEulerAngles.z;
    return z;
}

void Transform::SetRotationZ(float worldDeg) {
    float parentZ = owner_->parent() ? owner_->parent()->transform().rotationZ() : 0.0f;
    localEulerAngles.z = worldDeg - parentZ;
}

// Multiplies axis by axis and ignores rotation; the shear of a rotated child under an uneven scale
// shows only in WorldMatrix.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (GameObject* p = owner_->parent(); p; p = p->parent()) s = Vector3::Scale(s, p->transform().localScale);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const { return WorldMatrix().Apply(local); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const { return WorldMatrix().Inverse().Apply(world); }
// Vectors are rotated and scaled but not moved by the offsets.
Vector3 Transform::TransformVector(Vector3 local) const { return WorldMatrix().ApplyVector(local); }
Vector3 Transform::InverseTransformVector(Vector3 world) const {
    return WorldMatrix().Inverse().ApplyVector(world);
}

Transform* Transform::parent() const { return owner_->parent() ? &owner_->parent()->transform() : nullptr; }
int Transform::childCount() const { return owner_->childCount(); }
Transform* Transform::GetChild(int index) const {
    GameObject* c = owner_->GetChild(index);
    return c ? &c->transform() : nullptr;
}
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}
Transform* Transform::Find(const std::string& name) const {
    GameObject* c = owner_->FindChild(name);
    return c ? &c->transform() : nullptr;
}

}  // namespace engine
