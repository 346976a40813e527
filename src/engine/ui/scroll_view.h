// A scroll view: dragging moves its content under the clipping panel on the same object.
//
// The view moves its own object and shifts the panel's clip offset back, so the clipped window
// stays on screen while the children scroll through it (centre-on-child and springs do the same).
#pragma once

#include <functional>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ui/delegates.h"
#include "engine/ui/ui_system.h"

namespace engine {

class Panel;

enum class Movement { Horizontal, Vertical, Unrestricted };

class ScrollView : public Behaviour, public UIEventReceiver {
  public:
    Movement movement = Movement::Horizontal;
    bool restrictWithinPanel = true;  // after a drag the content springs back inside the window
    float springStrength = 13;
    Delegates<> onDragStarted;
    Delegates<> onDragFinished;

    Panel* panel() const;  // the clipping panel on the same object

    // content placement, in the view's local units relative to its window
    Rect ContentBounds() const;  // the widgets below the view, in its local space
    void MoveContent(Vector2 localDelta);
    void ResetPosition();  // content's leading edge (left, or top) at the window's edge
    void RestrictWithinBounds(bool instant);

    // springs: the view's local position eases toward a target (unscaled time)
    void SpringTo(Vector3 localPosition, float strength, std::function<void()> onFinished = nullptr);
    void StopSpring() { springing_ = false; }
    bool isSpringing() const { return springing_; }

    void Update() override;

    // touches
    void OnUIPress(bool pressed, const UIPointer& p) override;
    bool takesDrag() const override { return true; }
    void OnUIDragStart(const UIPointer& p) override;
    void OnUIDrag(const UIPointer& p) override;
    void OnUIDragEnd() override;

  protected:
    void OnAttached() override;

  private:
    Vector2 ConstrainToAxes(Vector2 v) const;

    bool springing_ = false;
    Vector3 springTarget_;
    float springStrength_ = 8;
    std::function<void()> springDone_;
};

// Snaps a scroll view so one child of this object sits at the window's centre: on request, and
// after every drag (to the child nearest the centre). Reports the centred child at once.
class CenterOnChild : public Behaviour {
  public:
    float springStrength = 8;
    Delegates<GameObject*> onCenter;  // the centred child, when a centring starts
    Delegates<> onFinished;           // when the spring has arrived

    GameObject* centeredObject() const { return centered_.get(); }
    void CenterOn(GameObject* child);
    void Recenter();  // the active child nearest the centre

    void OnEnable() override;
    void OnDisable() override;

  private:
    ScrollView* scrollView() const;
    Handle<GameObject> centered_;
    Handle<ScrollView> subscribed_;
};

}  // namespace engine
