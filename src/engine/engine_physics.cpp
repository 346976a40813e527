// Trigger contacts (step 4 of a frame), colliders and the layer collision matrix.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/engine_calls.h"
#include "engine/physics.h"

namespace engine {

// Every list here is a member kept between frames, so a steady frame allocates nothing.
void Engine::PhysicsStep() {
    // Both lists must be empty to skip the step: with no colliders left, last step's pairs still
    // have to be swapped out and merged below.
    if (colliders_.empty() && contacts_.empty()) return;
    auto& live = liveScratch_;
    live.clear();
    for (Collider* c : colliders_) {
        if (!c || !c->enabled_ || !c->IsAlive() || !c->gameObject()->activeInHierarchy_) continue;
        live.push_back({c, c->WorldBounds()});
    }
    auto& now = contactScratch_;
    now.clear();
    if (live.size() > 1) {
        // Sorted by left edge, the inner loop can stop at the first box that starts at or beyond
        // a's right edge, as later ones start no further left. With a spanning x 0 to 2 and others
        // starting at 1, 2 and 5, only the one at 1 is tested further.
        std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.r.x < b.r.x; });
        for (size_t i = 0; i < live.size(); ++i) {
            const Live& a = live[i];
            const float maxX = a.r.x + a.r.width;
            for (size_t j = i + 1; j < live.size(); ++j) {
                const Live& b = live[j];
                if (b.r.x >= maxX) break;
                if (a.c->gameObject() == b.c->gameObject()) continue;
                if (Physics::GetIgnoreLayerCollision(a.c->gameObject()->layer, b.c->gameObject()->layer))
                    continue;
                if (!a.r.Overlaps(b.r)) continue;
                // Creation order, not position, decides which collider comes first, so a pair
                // keeps its key when the two swap sides. Orders 7 and 3 always give (3 << 32) | 7.
                Collider* lo = a.c->order_ < b.c->order_ ? a.c : b.c;
                Collider* hi = lo == a.c ? b.c : a.c;
                now.push_back({(lo->order_ << 32) | (hi->order_ & 0xffffffffu), Handle<Collider>(lo),
                               Handle<Collider>(hi)});
            }
        }
        // The merge below walks both lists by rising key and relies on this sort.
        std::sort(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    }
    // Swapping keeps both buffers for reuse. The events built below point into these two vectors,
    // so neither may change until delivery is over.
    contacts_.swap(now);  // now holds the previous step's pairs
    const auto& current = contacts_;
    const auto& previous = now;

    // Merge the two sorted lists: enter for new pairs, stay for kept pairs, exit for pairs that
    // separated while both colliders are still live (a disabled or pooled collider leaves silently).
    auto& events = eventScratch_;
    // Events are gathered before any callback runs. Kind 0 is enter, 1 is stay and 2 is exit. With
    // current keys {1, 3} and previous keys {1, 2}, the merge gives stay for 1, exit for 2 and
    // enter for 3.
    events.clear();
    size_t i = 0, j = 0;
    while (i < current.size() || j < previous.size()) {
        if (j >= previous.size() || (i < current.size() && current[i].key < previous[j].key)) {
            events.push_back({&current[i++], 0});
        } else if (i >= current.size() || previous[j].key < current[i].key) {
            const Contact& p = previous[j++];
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            if (a && b && a->enabled_ && b->enabled_ && a->gameObject()->activeInHierarchy_ &&
                b->gameObject()->activeInHierarchy_)
                events.push_back({&p, 2});
        } else {
            events.push_back({&current[i], 1});
            ++i;
            ++j;
        }
    }
    for (auto& [ct, kind] : events) {
        // The handles are resolved again here because a callback for an earlier event may have
        // destroyed either collider.
        Collider* a = ct->a.get();
        Collider* b = ct->b.get();
        if (!a || !b) continue;
        DeliverContact(a, b, kind);
        DeliverContact(b, a, kind);
    }
}

// Tells the behaviours on self's object about other. PhysicsStep calls it twice per pair with the
// roles swapped, so each side hears of the contact.
void Engine::DeliverContact(Collider* self, Collider* other, int kind) {
    if (!self->IsAlive() || !other->IsAlive()) return;
    GameObject* go = self->gameObject();
    if (!go->activeInHierarchy_ || go->destroying_) return;
    // The behaviours present now; one added by a callback meets the contact from the next step.
    auto& bs = deliverScratch_;
    bs.clear();
    for (auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
    for (size_t k = 0; k < bs.size(); ++k) {
        Behaviour* b = bs[k];
        // Checked before each callback, since the previous one may have destroyed a behaviour or
        // the other collider. Either case ends delivery for this side.
        if (!b->IsAlive() || !other->IsAlive()) return;
        if (kind == 0)
            Guard(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(*other); });
        else if (kind == 1)
            Guard(b, "OnTriggerStay", [&] { b->OnTriggerStay(*other); });
        else
            Guard(b, "OnTriggerExit", [&] { b->OnTriggerExit(*other); });
    }
}

void Engine::RegisterCollider(Collider* c) {
    c->order_ = NextColliderOrder();
    colliders_.push_back(c);
}

void Engine::UnregisterCollider(Collider* c) {
    // The slot is nulled, not erased, so the others keep their places and creation order.
    // PhysicsStep skips nulls until compaction.
    for (auto& p : colliders_)
        if (p == c) p = nullptr;
    compactNeeded_ = true;
}

void Collider::OnAttached() {
    Engine::Get().RegisterCollider(this);
}
void Collider::OnDetached() {
    Engine::Get().UnregisterCollider(this);
}

// The centre goes through the full transform, while the size uses only the scale. fabs keeps the
// width positive under a mirrored scale: size.x 2 with scale -3 gives width 6, so a centre at x 10
// spans 7 to 13.
Rect BoxCollider::WorldBounds() const {
    const Transform& t = gameObject()->transform();
    Vector3 c = t.TransformPoint({center.x, center.y, 0});
    Vector3 s = t.lossyScale();
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
    // Both rows are written so that the matrix stays symmetric and a lookup gives the same answer
    // in either order.
    if (ignore) {
        ignore_[a] |= (1u << b);
        ignore_[b] |= (1u << a);
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // An out-of-range layer counts as ignored, so a collider on one makes no contacts.
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return true;
    return (ignore_[a] >> b) & 1u;
}

void Physics::ResetLayerCollisions() {
    for (auto& m : ignore_) m = 0;
}

}  // namespace engine
