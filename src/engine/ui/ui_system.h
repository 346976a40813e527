// The widget toolkit's per-engine part: the widget registry, root scaling and touch routing.
//
// Touch routing (step 3 of a frame, after the input snapshot): a touch that begins on an active,
// enabled collider of an object on an event layer (UILayer by default) goes to the interface.
// Among the colliders under the finger the topmost wins: highest panel depth, then widget depth
// (a collider without a widget of its own takes the highest depth of the widgets below it), then
// the later collider. A collider whose widget is faded out or clipped away by its panel is skipped.
// The touch stays in Input::touches() for the game, marked overUI on every report until it ends.
// A full-screen blocker is a collider on UILayer with a widget above everything: it takes the
// touches and answers none of them.
//
// Events, to the receivers (Button, ClickListener, EventTrigger, Slider, ScrollView) on the
// pressed object: press when the touch begins, release when it ends; a touch that moves more
// than dragThreshold pixels becomes a drag (drag start, drag, drag end) and no longer clicks;
// a touch that ends without dragging over the object it began on clicks it. Drags that no
// receiver on the pressed object takes go to the nearest scroll view above it.
// Exceptions from listeners are logged and end only that dispatch.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/small_blocks.h"

namespace engine {

class GameObject;
class UIRoot;
class Widget;

constexpr int UILayer = 5;  // the layer of the interface's colliders

// One report of the touch being dispatched.
struct UIPointer {
    int fingerId = 0;
    Vector2 position;  // screen pixels
    Vector2 delta;     // movement since the previous report, screen pixels
};

// Implemented by components that answer touches; all calls come from UISystem.
class UIEventReceiver {
  public:
    virtual ~UIEventReceiver() = default;
    virtual void OnUIPress(bool /*pressed*/, const UIPointer& /*p*/) {}
    virtual void OnUIClick() {}
    virtual bool takesDrag() const { return false; }  // drags stay here instead of going to a scroll view
    virtual void OnUIDragStart(const UIPointer& /*p*/) {}
    virtual void OnUIDrag(const UIPointer& /*p*/) {}
    virtual void OnUIDragEnd() {}
};

class UISystem : public EngineSystem {
  public:
    static UISystem& Get();   // of the current engine; created on first use
    static UISystem* Find();  // none when no engine or no widget was ever made

    // touch routing
    uint32_t eventReceiverMask = 1u << UILayer;
    float dragThreshold = 10;  // screen pixels
    // The object whose collider takes a touch at this point, or none.
    GameObject* Raycast(Vector2 screenPoint) const;
    // Presses and releases the object as a tap would (screens' tests, the back key).
    void Click(GameObject* go);
    const UIPointer* current() const { return current_; }  // the report being dispatched

    // registry (widgets and roots register themselves)
    void RegisterWidget(Widget* w);
    void UnregisterWidget(Widget* w);
    const std::vector<Widget*>& widgets() const { return widgets_; }  // creation order; may hold nulls
    void RegisterRoot(UIRoot* r);
    void UnregisterRoot(UIRoot* r);
    uint64_t NextWidgetOrder() { return ++widgetSeq_; }

    // frame
    void AfterInput() override;
    void BeforeRender() override;
    void UpdateRoots();

    UISystem();
    ~UISystem() override;

  private:
    struct Finger {
        Handle<GameObject> pressed;
        Vector2 start;
        bool overUI = false;
        bool dragging = false;
        bool dragToScroll = false;  // the drag went to a scroll view above the pressed object
    };
    void Press(GameObject* go, bool pressed, const UIPointer& p);
    void DragStart(Finger& f, const UIPointer& p);
    void Drag(Finger& f, const UIPointer& p);
    void DragEnd(Finger& f);
    template <class F>
    void Dispatch(GameObject* go, const char* what, F&& f);

    // a finger's entry from the blocks the last one gave back: a touch allocates nothing
    std::map<int, Finger, std::less<int>, small_blocks::Allocator<std::pair<const int, Finger>>> fingers_;
    mutable std::vector<Collider*> colliders_;  // Raycast's, room kept
    std::vector<Widget*> widgets_;
    std::vector<UIRoot*> roots_;
    const UIPointer* current_ = nullptr;
    uint64_t widgetSeq_ = 0;
    size_t widgetHoles_ = 0;
};

// Alpha of everything above an object: the widgets and panels of its ancestors (and the panel on
// the object itself when includeOwnPanel).
float InheritedAlpha(const GameObject* go, bool includeOwnPanel);

}  // namespace engine
