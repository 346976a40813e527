// The camera that shows scene space: orthographic, looking along z from its object's world place.
// At rest (at the origin, unturned, size 0) the scene origin is the screen centre and one scene
// unit is one screen pixel. Moving its object (a camera shake) moves everything it shows; widgets
// under a UI root are drawn in screen space and do not move with it.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/transform.h"

namespace engine {

class Camera : public Behaviour {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";
    // The first enabled camera of an active object tagged "MainCamera", else the first enabled
    // camera of an active object; none when there is none.
    static Camera* main();

    // projection
    float orthographicSize = 0;   // half the visible height in scene units; 0: half the screen height
    float size() const;           // the half height in use
    float pixelsPerUnit() const;  // screen pixels per scene unit

    // conversions: screen points in pixels from the lower-left corner, z the depth in front of the
    // camera (a screen point of depth 0 lands on the camera's own z)
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Affine2D WorldToScreenMatrix() const;  // what the draw list applies to scene-space drawables
    // The view of a camera at rest, used when the scene has no camera.
    static Affine2D RestingView();

  protected:
    void OnAttached() override;
    void OnDetached() override;
};

}  // namespace engine
