/*
 * Routes touches to interface objects. AfterInput rescales the roots, then finds the topmost
 * collider under a new touch and remembers its object for that finger. Later reports of the finger
 * go to that object wherever it moves: as a drag once past dragThreshold, otherwise as a click on
 * release. Listeners run inside Dispatch and may destroy the object, so its handle is checked
 * again between calls. Widgets and roots register here, and BeforeRender tidies the widget list.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <string>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

// Compared in member order, panel first: {2, 0} lies above {1, 900}.
struct RaycastDepth {
    int panel = INT_MIN;
    int widget = INT_MIN;
    auto operator<=>(const RaycastDepth&) const = default;
};

int PanelDepthOf(const GameObject* go) {
    const Panel* p = go->GetComponentInParent<Panel>();
    return p ? p->depth : 0;
}

// A collider's own widget decides; without one (a list's drag area), the lowest widget under it,
// so the buttons inside the area take their own taps while drags on them still scroll the list.
RaycastDepth DepthOf(const GameObject* go) {
    if (const Widget* w = go->GetComponent<Widget>()) return {PanelDepthOf(go), w->depth};
    std::optional<RaycastDepth> lowest;
    for (const Widget* w : go->GetComponentsInChildren<Widget>()) {
        const RaycastDepth d{PanelDepthOf(w->gameObject()), w->depth};
        if (!lowest || d < *lowest) lowest = d;
    }
    // With no widget at all, INT_MIN puts the collider below the widgets of the same panel.
    return lowest.value_or(RaycastDepth{PanelDepthOf(go), INT_MIN});
}

// Clipping panels nest, so the point must lie inside every one from the object up to the root.
bool InsideClipping(const GameObject* go, Vector2 point) {
    for (const GameObject* g = go; g; g = g->parent()) {
        const Panel* p = g->GetComponent<Panel>();
        if (p && p->clips() && !p->worldClipRect().Contains(point)) return false;
    }
    return true;
}

std::vector<UIEventReceiver*> ReceiversOf(GameObject* go) {
    // A snapshot, so a listener that adds a component doesn't disturb the loop calling it.
    std::vector<UIEventReceiver*> out;
    for (const auto& c : go->components())
        if (auto* r = dynamic_cast<UIEventReceiver*>(c.get())) out.push_back(r);
    return out;
}

}  // namespace

// The object's own widget colour is left out and its own panel is optional; everything above
// multiplies in. A widget at 0.5 under a panel at 0.5 passes on 0.25.
float InheritedAlpha(const GameObject* go, bool includeOwnPanel) {
    float a = 1;
    if (includeOwnPanel)
        if (const Panel* p = go->GetComponent<Panel>()) a *= p->alpha;
    for (const GameObject* g = go->parent(); g; g = g->parent()) {
        if (const Widget* w = g->GetComponent<Widget>()) a *= w->color.a;
        if (const Panel* p = g->GetComponent<Panel>()) a *= p->alpha;
    }
    return a;
}

UISystem::UISystem() {
    colliders_.reserve(512);
    // Interface colliders never meet the game's triggers.
    for (int l = 0; l < Physics::kLayers; ++l) Physics::IgnoreLayerCollision(UILayer, l, true);
}

UISystem::~UISystem() = default;

UISystem& UISystem::Get() {
    return Engine::Get().GetSystem<UISystem>();
}

UISystem* UISystem::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindSystem<UISystem>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// registry

void UISystem::RegisterWidget(Widget* w) {
    widgets_.push_back(w);
}

void UISystem::UnregisterWidget(Widget* w) {
    auto it = std::find(widgets_.begin(), widgets_.end(), w);
    // The slot is emptied, not erased, so the other widgets keep their places until BeforeRender
    // closes the gaps.
    if (it == widgets_.end()) return;
    *it = nullptr;
    ++widgetHoles_;
}

void UISystem::RegisterRoot(UIRoot* r) {
    roots_.push_back(r);
}

void UISystem::UnregisterRoot(UIRoot* r) {
    std::erase(roots_, r);
}

void UISystem::UpdateRoots() {
    for (UIRoot* r : roots_) r->UpdateScale();
}

void UISystem::BeforeRender() {
    UpdateRoots();
    // Closing gaps moves the whole list, so it waits for more than 64 holes that also make up over
    // half of it: 65 of 129 entries qualify, 65 of 130 don't.
    if (widgetHoles_ > 64 && widgetHoles_ * 2 > widgets_.size()) {
        std::erase(widgets_, nullptr);
        widgetHoles_ = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// hit testing

GameObject* UISystem::Raycast(Vector2 point) const {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    GameObject* best = nullptr;
    RaycastDepth bestDepth;
    uint64_t bestOrder = 0;
    // The member list is refilled on each cast, which reuses its storage.
    e->FindObjectsOfType<Collider>(colliders_);
    for (Collider* c : colliders_) {
        GameObject* go = c->gameObject();
        // The range check comes before the shift, because shifting a 32-bit value by 32 or more,
        // or by a negative count, is undefined.
        if (!c->enabled() || go->layer < 0 || go->layer >= 32 || !(eventReceiverMask & (1u << go->layer)))
            continue;
        const Rect bounds = c->WorldBounds();
        // A collider scaled to nothing (a popup hidden at scale 0) takes no touch.
        if (bounds.width <= 0 || bounds.height <= 0 || !bounds.Contains(point)) continue;
        // An object without a widget has no visibility of its own, so the alpha it inherits, with
        // its own panel's, decides.
        if (const Widget* w = go->GetComponent<Widget>()) {
            if (!w->isVisible()) continue;
        } else if (InheritedAlpha(go, true) <= 0.001f) {
            continue;
        }
        if (!InsideClipping(go, point)) continue;
        RaycastDepth d = DepthOf(go);
        // At equal depth the higher collider order wins, so the result doesn't depend on the order
        // in which colliders are found.
        if (!best || bestDepth < d || (d == bestDepth && c->colliderOrder() > bestOrder)) {
            best = go;
            bestDepth = d;
            bestOrder = c->colliderOrder();
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// routing

template <class F>
void UISystem::Dispatch(GameObject* go, const char* what, F&& f) {
    // One listener's exception is logged and goes no further, so the remaining receivers and
    // touches still get their turn.
    try {
        f();
    } catch (const std::exception& ex) {
        Debug::LogError(std::string("[UI] exception in ") + what + " of " + (go ? go->name() : "?") + ": " +
                        ex.what());
    } catch (...) {
        Debug::LogError(std::string("[UI] unknown exception in ") + what + " of " + (go ? go->name() : "?"));
    }
}

void UISystem::Press(GameObject* go, bool pressed, const UIPointer& p) {
    // A listener may destroy the object, and the remaining receivers would go with it.
    Handle<GameObject> h(go);
    for (UIEventReceiver* r : ReceiversOf(go)) {
        if (!h) return;
        Dispatch(go, pressed ? "press" : "release", [&] { r->OnUIPress(pressed, p); });
    }
    if (!h) return;
    // A press on an item stops the scroll view around it from springing.
    if (pressed)
        if (auto* sv = go->GetComponentInParent<ScrollView>())
            if (!go->GetComponent<ScrollView>()) Dispatch(go, "press", [&] { sv->OnUIPress(true, p); });
}

void UISystem::DragStart(Finger& f, const UIPointer& p) {
    GameObject* go = f.pressed.get();
    if (!go) return;
    bool taken = false;
    // One receiver that takes drags is enough to keep the drag from the scroll view above the
    // object.
    for (UIEventReceiver* r : ReceiversOf(go)) taken = taken || r->takesDrag();
    if (taken) {
        for (UIEventReceiver* r : ReceiversOf(go)) {
            if (!f.pressed) return;
            if (r->takesDrag()) Dispatch(go, "drag start", [&] { r->OnUIDragStart(p); });
        }
        return;
    }
    if (auto* sv = go->GetComponentInParent<ScrollView>()) {
        // The choice holds for the rest of this touch: Drag and DragEnd read the flag instead of
        // asking the receivers again.
        f.dragToScroll = true;
        Dispatch(go, "drag start", [&] { sv->OnUIDragStart(p); });
    }
}

void UISystem::Drag(Finger& f, const UIPointer& p) {
    GameObject* go = f.pressed.get();
    if (!go) return;
    if (f.dragToScroll) {
        if (auto* sv = go->GetComponentInParent<ScrollView>()) Dispatch(go, "drag", [&] { sv->OnUIDrag(p); });
        return;
    }
    for (UIEventReceiver* r : ReceiversOf(go)) {
        if (!f.pressed) return;
        if (r->takesDrag()) Dispatch(go, "drag", [&] { r->OnUIDrag(p); });
    }
}

void UISystem::DragEnd(Finger& f) {
    GameObject* go = f.pressed.get();
    if (!go) return;
    if (f.dragToScroll) {
        if (auto* sv = go->GetComponentInParent<ScrollView>())
            Dispatch(go, "drag end", [&] { sv->OnUIDragEnd(); });
        return;
    }
    for (UIEventReceiver* r : ReceiversOf(go)) {
        if (!f.pressed) return;
        if (r->takesDrag()) Dispatch(go, "drag end", [&] { r->OnUIDragEnd(); });
    }
}

void UISystem::Click(GameObject* go) {
    if (!go) return;
    Handle<GameObject> h(go);
    for (UIEventReceiver* r : ReceiversOf(go)) {
        if (!h) return;
        Dispatch(go, "click", [&] { r->OnUIClick(); });
    }
}

void UISystem::AfterInput() {
    // Hit tests need the roots at the current screen's scale.
    UpdateRoots();
    std::vector<Touch>& touches = Input::touches();
    // The size is read again on each pass, as listeners can reach the same list.
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch t = touches[i];  // a copy: listeners may read the input meanwhile
        UIPointer p{t.fingerId, t.position, t.deltaPosition};
        // It points to a local, so it must be null again before this pass ends.
        current_ = &p;
        bool overUI = false;
        if (t.phase == TouchPhase::Began) {
            // A finger that began again without ending lets go of what it held.
            if (auto old = fingers_.find(t.fingerId); old != fingers_.end()) {
                // Copied and erased before the call, so listeners run with the finger already
                // forgotten.
                Finger stale = old->second;
                fingers_.erase(old);
                if (GameObject* go = stale.pressed.get()) Press(go, false, p);
            }
            GameObject* hit = Raycast(t.position);
            Finger f;
            f.pressed = Handle<GameObject>(hit);
            f.start = t.position;
            // Decided once, when the touch begins: sliding onto or off the interface later doesn't
            // change it.
            f.overUI = overUI = hit != nullptr;
            // The finger is stored before its press is sent, so the press listeners run with it in
            // place.
            fingers_[t.fingerId] = f;
            if (hit) Press(hit, true, p);
        } else if (auto it = fingers_.find(t.fingerId); it != fingers_.end()) {
            Finger& f = it->second;
            overUI = f.overUI;
            if (f.pressed && t.phase != TouchPhase::Canceled) {
                // Measured from where the touch began, so slow movement adds up. The path covered
                // before the threshold isn't replayed; the first Drag carries only this report's
                // delta.
                if (!f.dragging && (t.position - f.start).magnitude() > dragThreshold) {
                    f.dragging = true;
                    DragStart(f, p);
                }
                // A finger held still sends no drag.
                if (f.dragging && (p.delta.x != 0 || p.delta.y != 0)) Drag(f, p);
            }
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                // DragEnd and the checks below work on this copy, since the entry is gone before
                // any release listener runs.
                Finger done = it->second;
                fingers_.erase(t.fingerId);
                if (GameObject* go = done.pressed.get()) {
                    // The release comes first, before either the drag's end or the click.
                    Press(go, false, p);
                    // A drag never ends in a click. Otherwise a click needs a touch that ended
                    // rather than was cancelled, an object that outlived its release listeners,
                    // and a fresh cast that still finds it under the finger.
                    if (done.dragging)
                        DragEnd(done);
                    else if (t.phase == TouchPhase::Ended && done.pressed && Raycast(t.position) == go)
                        Click(go);
                }
            }
        }
        current_ = nullptr;
        // The game reads every report of a touch that began on the interface as over it.
        if (i < Input::touches().size()) Input::touches()[i].overUI = overUI;
    }
}

}  // namespace engine
