/*
 * Builds the transform between scene space and screen pixels and picks the camera in use. Both
 * point conversions go through WorldToScreenMatrix, one of them by its inverse, so they stay
 * consistent. Cameras register with the render system on attach, and main searches that list.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// Scene to screen for a camera at `pos`, turned by `deg`, showing `ppu` pixels per unit.
Affine2D View(Vector3 pos, float deg, float ppu) {
    const float rad = deg * Mathf::Deg2Rad;
    const float cs = std::cos(rad) * ppu, sn = std::sin(rad) * ppu;
    Affine2D m;
    // The inverse turn of the camera, scaled: x' = cs*x + sn*y, y' = -sn*x + cs*y.
    m.a = cs;
    m.b = -sn;
    m.c = sn;
    m.d = cs;
    // The offset puts the camera's own position at the screen centre, whatever the turn and scale.
    m.tx = Screen::width() * 0.5f - (m.a * pos.x + m.c * pos.y);
    m.ty = Screen::height() * 0.5f - (m.b * pos.x + m.d * pos.y);
    m.zScale = 1;
    m.tz = -pos.z;
    return m;
}

}  // namespace

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    // Two passes, so that a tagged camera wins even when an untagged one comes earlier in the
    // list.
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled() && c->CompareTag(kMainCameraTag)) return c;
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::size() const {
    return orthographicSize > 0 ? orthographicSize : float(Screen::height()) * 0.5f;
}

float Camera::pixelsPerUnit() const {
    // On a screen 800 pixels high, an orthographicSize of 200 gives 2 pixels per unit; 0 falls
    // back to 400 and gives 1.
    return float(Screen::height()) * 0.5f / size();
}

Affine2D Camera::WorldToScreenMatrix() const {
    return View(transform().position(), transform().rotationZ(), pixelsPerUnit());
}

Affine2D Camera::RestingView() {
    return View({}, 0, 1);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return WorldToScreenMatrix().Apply(world);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return WorldToScreenMatrix().Inverse().Apply(screen);
}

void Camera::OnAttached() {
    RenderSystem::Get().RegisterCamera(this);
}

void Camera::OnDetached() {
    // Find may return null here, and then there is nothing to unregister from.
    if (RenderSystem* rs = RenderSystem::Find()) rs->UnregisterCamera(this);
}

}  // namespace engine
