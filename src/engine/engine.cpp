#include "engine/engine.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <typeinfo>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {
namespace {
// Waits compare against deadlines with a little slack so that 60 steps of 1/60 s make one second.
constexpr double kTimeSlack = 1e-7;

std::string Describe(Behaviour* b) {
    std::string n = b && b->gameObject() ? b->gameObject()->name() : std::string("?");
    return n;
}

void LogException(const std::string& where, const std::exception_ptr& ep) {
    try {
        std::rethrow_exception(ep);
    } catch (const std::exception& e) {
        Debug::LogError("[Engine] exception in " + where + ": " + e.what());
    } catch (...) {
        Debug::LogError("[Engine] unknown exception in " + where);
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Engine

Engine::Engine() {
    if (current_) {
        Debug::LogError("[Engine] a second engine was created; it replaces the first");
    }
    current_ = this;
    Time::Reset();
    Input::Reset();
    Physics::ResetLayerCollisions();
    MainThreadQueue::Clear();
    Application::quitRequested_ = false;
}

Engine::~Engine() {
    // Tear everything down without lifecycle callbacks into half-destroyed state: stop routines
    // first, then destroy objects root by root.
    for (auto& t : tasks_) {
        if (t && !t->finished && !t->running) {
            t->stopped = true;
            FinishTask(*t);
        }
    }
    tasks_.clear();
    invocations_.clear();
    for (auto& o : objects_)
        if (o && !o->parent_ && !o->destroying_) DestroyNow(o.get());
    objects_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    // Systems go last: components may still call into them while being destroyed.
    while (!systems_.empty()) systems_.pop_back();
    MainThreadQueue::Clear();
    if (current_ == this) current_ = nullptr;
}

Engine& Engine::Get() {
    if (!current_) {
        Debug::LogError("[Engine] no engine");
        std::abort();
    }
    return *current_;
}

template <class F>
void Engine::Guard(Behaviour* b, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[Engine] exception in ") + what + " of " + Describe(b) + ": " + e.what());
    } catch (...) {
        Debug::LogError(std::string("[Engine] unknown exception in ") + what + " of " + Describe(b));
    }
}

void Engine::CallSafe(Behaviour* b, const char* what, void (*call)(Behaviour*)) {
    Guard(b, what, [&] { call(b); });
}

GameObject* Engine::NewObject(std::string name, GameObject* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    raw->creationOrder_ = ++objectSeq_;
    raw->engineIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (suspended()) pendingWake_.push_back(raw);
    return raw;
}

void Engine::RegisterComponent(GameObject* go, Component* c) {
    c->gameObject_ = go;
    c->OnAttached();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->registryIndex_ = behaviours_.size();
        behaviours_.push_back(b);
        if (!suspended() && go->activeInHierarchy_) WakeComponent(b);
    }
}

void Engine::RegisterCollider(Collider* c) {
    c->order_ = NextColliderOrder();
    colliders_.push_back(c);
}

void Engine::UnregisterCollider(Collider* c) {
    for (auto& p : colliders_)
        if (p == c) p = nullptr;
    compactNeeded_ = true;
}

void Engine::WakeComponent(Behaviour* b) {
    if (!b->awoken_) {
        b->awoken_ = true;
        CallSafe(b, "Awake", [](Behaviour* x) { x->Awake(); });
    }
    // Awake may have deactivated the object or disabled the behaviour.
    if (b->IsAlive() && b->enabled_ && !b->enableState_ && b->gameObject()->activeInHierarchy_ &&
        !b->gameObject()->destroying_) {
        b->enableState_ = true;
        CallSafe(b, "OnEnable", [](Behaviour* x) { x->OnEnable(); });
    }
}

void Engine::EndSuspend() {
    if (--suspendDepth_ > 0) return;
    auto pending = std::move(pendingWake_);
    pendingWake_.clear();
    for (GameObject* go : pending) {
        if (go->destroying_ || !go->activeInHierarchy_) continue;
        // Wake the components present now; later additions wake as they are added.
        std::vector<Behaviour*> bs;
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
        for (Behaviour* b : bs) {
            if (go->destroying_ || !go->activeInHierarchy_) break;
            WakeComponent(b);
        }
    }
}

void Engine::ActivateTree(GameObject* go) {
    bool now = go->activeSelf_ && (!go->parent_ || go->parent_->activeInHierarchy_);
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = true;
    if (!suspended()) {
        std::vector<Behaviour*> bs;
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
        for (Behaviour* b : bs) {
            if (!go->activeInHierarchy_ || go->destroying_) return;
            WakeComponent(b);
        }
    }
    auto kids = go->children_;
    for (GameObject* ch : kids) {
        if (ch->parent_ != go || !go->activeInHierarchy_) continue;
        ActivateTree(ch);
    }
}

void Engine::DeactivateTree(GameObject* go) {
    if (!go->activeInHierarchy_) return;
    go->activeInHierarchy_ = false;
    std::vector<Behaviour*> bs;
    for (auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
    for (Behaviour* b : bs) {
        StopRoutinesOf(b);
        if (b->enableState_ && !suspended()) {
            b->enableState_ = false;
            CallSafe(b, "OnDisable", [](Behaviour* x) { x->OnDisable(); });
        }
        b->enableState_ = false;
    }
    auto kids = go->children_;
    for (GameObject* ch : kids) {
        if (ch->parent_ != go) continue;
        DeactivateTree(ch);
    }
}

void Engine::DestroyNow(GameObject* go) {
    if (!go || go->destroying_ || !go->IsAlive()) return;
    // Collect the subtree first: callbacks may change the hierarchy.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroying_) continue;
        g->destroying_ = true;
        tree.push_back(g);
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (!b) continue;
            StopRoutinesOf(b);
            CancelInvokesOf(b, nullptr);
            if (b->enableState_) {
                b->enableState_ = false;
                CallSafe(b, "OnDisable", [](Behaviour* x) { x->OnDisable(); });
            }
        }
    }
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (b && b->awoken_) {
                CallSafe(b, "OnDestroy", [](Behaviour* x) { x->OnDestroy(); });
                StopRoutinesOf(b);  // OnDestroy must not leave routines behind
                CancelInvokesOf(b, nullptr);
            }
        }
    }
    // Detach the root from its parent.
    if (go->parent_ && !go->parent_->destroying_) {
        auto& sib = go->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
        go->parent_ = nullptr;
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            c->OnDetached();
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b)
                    behaviours_[b->registryIndex_] = nullptr;
            }
            c->MarkDestroyed();
        }
        g->MarkDestroyed();
        g->activeInHierarchy_ = false;
        if (g->engineIndex_ < objects_.size() && objects_[g->engineIndex_].get() == g)
            graveyard_.push_back(std::move(objects_[g->engineIndex_]));
    }
    compactNeeded_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c || !c->IsAlive()) return;
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        StopRoutinesOf(b);
        CancelInvokesOf(b, nullptr);
        if (b->enableState_) {
            b->enableState_ = false;
            CallSafe(b, "OnDisable", [](Behaviour* x) { x->OnDisable(); });
        }
        if (b->awoken_) CallSafe(b, "OnDestroy", [](Behaviour* x) { x->OnDestroy(); });
        if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b)
            behaviours_[b->registryIndex_] = nullptr;
    }
    c->OnDetached();
    c->MarkDestroyed();
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            componentGraveyard_.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
    }
    compactNeeded_ = true;
}

void Engine::Step(double dt) {
    inFrame_ = true;
    Time::Advance(dt);                 // 1
    MainThreadQueue::Drain();          // 2
    Input::Snapshot();                 // 3
    RunSystems(&EngineSystem::AfterInput, "AfterInput");
    PhysicsStep();                     // 4
    StartPass();                       // 5
    UpdatePass();
    StartPass();
    RunSystems(&EngineSystem::AfterUpdate, "AfterUpdate");
    RoutinePass();                     // 6
    StartPass();
    LateUpdatePass();                  // 7
    EndOfFramePass();                  // 8
    inFrame_ = false;
}

void Engine::RunSystems(void (EngineSystem::*hook)(), const char* what) {
    // A system created during a hook joins from the next hook.
    const size_t n = systems_.size();
    for (size_t i = 0; i < n; ++i) {
        EngineSystem* s = systems_[i].system.get();
        try {
            (s->*hook)();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("[Engine] exception in system ") + what + ": " + e.what());
        } catch (...) {
            Debug::LogError(std::string("[Engine] unknown exception in system ") + what);
        }
    }
}

void Engine::StartPass() {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || b->started_ || !b->awoken_ || !b->enabled_ || !b->gameObject()->activeInHierarchy_) continue;
        b->started_ = true;
        CallSafe(b, "Start", [](Behaviour* x) { x->Start(); });
    }
}

void Engine::UpdatePass() {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enableState_ || !b->gameObject()->activeInHierarchy_) continue;
        CallSafe(b, "Update", [](Behaviour* x) { x->Update(); });
    }
}

void Engine::LateUpdatePass() {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enableState_ || !b->gameObject()->activeInHierarchy_) continue;
        CallSafe(b, "LateUpdate", [](Behaviour* x) { x->LateUpdate(); });
    }
}

void Engine::EndOfFramePass() {
    // Deferred destroys, in request order.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& h : objs)
            if (GameObject* g = h.get()) DestroyNow(g);
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& h : comps)
            if (Component* c = h.get()) DestroyComponentNow(c);
    }
    RunSystems(&EngineSystem::BeforeRender, "BeforeRender");
    if (renderer_) renderer_->Render();
    // End-of-frame waits.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        auto t = tasks_[i];
        if (!t || t->finished || t->stopped || t->wait != WaitKind::EndOfFrame) continue;
        Resume(t);
    }
    if (pendingLoad_ && Time::frameCount() >= pendingLoad_->notBeforeFrame) {
        PendingLoad load = std::move(*pendingLoad_);
        pendingLoad_.reset();
        DoLoadScene(load.name);
        if (load.op) load.op->Complete();
    }
    Compact();
    graveyard_.clear();
    componentGraveyard_.clear();
}

void Engine::Compact() {
    if (!compactNeeded_) return;
    compactNeeded_ = false;
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        objects_[r]->engineIndex_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
    }
    objects_.resize(w);
    w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r) {
        if (!behaviours_[r]) continue;
        behaviours_[r]->registryIndex_ = w;
        behaviours_[w++] = behaviours_[r];
    }
    behaviours_.resize(w);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t || t->finished; }),
                 tasks_.end());
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), [](const auto& v) { return v.done; }),
                       invocations_.end());
}

// ---------------------------------------------------------------------------------------------
// physics

void Engine::PhysicsStep() {
    struct Entry {
        Collider* c;
        Rect r;
    };
    std::vector<Entry> live;
    live.reserve(colliders_.size());
    for (Collider* c : colliders_) {
        if (!c || !c->enabled_ || !c->IsAlive() || !c->gameObject()->activeInHierarchy_) continue;
        live.push_back({c, c->WorldBounds()});
    }
    std::vector<Contact> now;
    if (live.size() > 1) {
        std::vector<size_t> byX(live.size());
        for (size_t i = 0; i < live.size(); ++i) byX[i] = i;
        std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return live[a].r.x < live[b].r.x; });
        for (size_t i = 0; i < byX.size(); ++i) {
            const Entry& a = live[byX[i]];
            float maxX = a.r.x + a.r.width;
            for (size_t j = i + 1; j < byX.size(); ++j) {
                const Entry& b = live[byX[j]];
                if (b.r.x >= maxX) break;
                if (a.c->gameObject() == b.c->gameObject()) continue;
                if (Physics::GetIgnoreLayerCollision(a.c->gameObject()->layer, b.c->gameObject()->layer)) continue;
                if (!a.r.Overlaps(b.r)) continue;
                Collider* lo = a.c->order_ < b.c->order_ ? a.c : b.c;
                Collider* hi = lo == a.c ? b.c : a.c;
                now.push_back({(lo->order_ << 32) | (hi->order_ & 0xffffffffu), Handle<Collider>(lo), Handle<Collider>(hi)});
            }
        }
        std::sort(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    }
    auto previous = std::move(contacts_);
    contacts_ = now;

    auto deliver = [this](Collider* self, Collider* other, int kind) {
        if (!self->IsAlive() || !other->IsAlive()) return;
        GameObject* go = self->gameObject();
        if (!go->activeInHierarchy_ || go->destroying_) return;
        std::vector<Behaviour*> bs;
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
        for (Behaviour* b : bs) {
            if (!b->IsAlive() || !other->IsAlive()) return;
            if (kind == 0)
                Guard(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(*other); });
            else if (kind == 1)
                Guard(b, "OnTriggerStay", [&] { b->OnTriggerStay(*other); });
            else
                Guard(b, "OnTriggerExit", [&] { b->OnTriggerExit(*other); });
        }
    };
    auto report = [&](const Contact& ct, int kind) {
        Collider* a = ct.a.get();
        Collider* b = ct.b.get();
        if (!a || !b) return;
        deliver(a, b, kind);
        deliver(b, a, kind);
    };
    // Merge the two sorted lists: enter for new pairs, stay for kept pairs, exit for pairs that
    // separated while both colliders are still live (a disabled or pooled collider leaves silently).
    size_t i = 0, j = 0;
    std::vector<std::pair<const Contact*, int>> events;
    while (i < now.size() || j < previous.size()) {
        if (j >= previous.size() || (i < now.size() && now[i].key < previous[j].key)) {
            events.push_back({&now[i++], 0});
        } else if (i >= now.size() || previous[j].key < now[i].key) {
            const Contact& p = previous[j++];
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            if (a && b && a->enabled_ && b->enabled_ && a->gameObject()->activeInHierarchy_ &&
                b->gameObject()->activeInHierarchy_)
                events.push_back({&p, 2});
        } else {
            events.push_back({&now[i], 1});
            ++i;
            ++j;
        }
    }
    for (auto& [ct, kind] : events) report(*ct, kind);
}

// ---------------------------------------------------------------------------------------------
// routines

RoutineHandle Engine::StartRoutine(Behaviour* owner, std::string name, Routine r) {
    if (!r.valid()) return {};
    if (!owner->gameObject()->activeInHierarchy_ || owner->gameObject()->destroying_) {
        Debug::LogError("[Engine] routine \"" + name + "\" couldn't be started because " + Describe(owner) +
                        " is inactive");
        return {};
    }
    auto t = std::make_shared<RoutineTask>();
    t->owner = owner;
    t->name = std::move(name);
    t->root = r.release();
    t->root.promise().task = t.get();
    t->current = t->root;
    tasks_.push_back(t);
    ++owner->routineCount_;
    Resume(t);
    return RoutineHandle(t);
}

void Engine::Resume(const std::shared_ptr<RoutineTask>& t) {
    if (t->finished || t->stopped || t->running) return;
    t->running = true;
    t->wait = WaitKind::None;
    t->predicate = nullptr;
    t->op.reset();
    auto h = t->current;
    h.resume();
    t->running = false;
    if (t->root.done()) {
        if (t->root.promise().exception)
            LogException("routine \"" + t->name + "\" of " + Describe(t->owner), t->root.promise().exception);
        FinishTask(*t);
    } else if (t->stopped) {
        FinishTask(*t);
    }
}

void Engine::FinishTask(RoutineTask& t) {
    if (t.finished) return;
    t.finished = true;
    t.stopped = true;
    if (t.owner) --t.owner->routineCount_;
    if (t.root) {
        auto root = t.root;
        t.root = nullptr;
        root.destroy();
    }
    t.predicate = nullptr;
    t.op.reset();
    compactNeeded_ = true;
}

void Engine::StopTask(RoutineTask& t) {
    if (t.finished) return;
    t.stopped = true;
    if (!t.running) FinishTask(t);  // a running routine ends at its next wait
}

void Engine::StopRoutinesOf(Behaviour* b) {
    if (b->routineCount_ == 0) return;
    for (auto& t : tasks_)
        if (t && t->owner == b && !t->finished) StopTask(*t);
}

void Engine::StopRoutinesByName(Behaviour* b, const std::string& name) {
    if (b->routineCount_ == 0) return;
    for (auto& t : tasks_)
        if (t && t->owner == b && !t->finished && t->name == name) StopTask(*t);
}

void Engine::RoutinePass() {
    const int64_t frame = Time::frameCount();
    const size_t n = tasks_.size();
    // Next-frame, until and operation waits.
    for (size_t i = 0; i < n; ++i) {
        auto t = tasks_[i];
        if (!t || t->finished || t->stopped || t->waitFrame >= frame) continue;
        bool ready = false;
        if (t->wait == WaitKind::NextFrame) {
            ready = true;
        } else if (t->wait == WaitKind::Until) {
            try {
                ready = t->predicate && t->predicate();
            } catch (...) {
                LogException("wait predicate of routine \"" + t->name + "\"", std::current_exception());
                StopTask(*t);
                continue;
            }
        } else if (t->wait == WaitKind::Async) {
            ready = !t->op || t->op->isDone();
        }
        if (ready) Resume(t);
    }
    // Time waits.
    for (size_t i = 0; i < n; ++i) {
        auto t = tasks_[i];
        if (!t || t->finished || t->stopped || t->waitFrame >= frame) continue;
        if (t->wait == WaitKind::Seconds && Time::timeExact() + kTimeSlack >= t->deadline)
            Resume(t);
        else if (t->wait == WaitKind::RealSeconds && Time::unscaledTimeExact() + kTimeSlack >= t->deadline)
            Resume(t);
    }
    // Delayed calls.
    const size_t m = invocations_.size();
    for (size_t i = 0; i < m; ++i) {
        if (invocations_[i].done || invocations_[i].frame >= frame) continue;
        if (Time::timeExact() + kTimeSlack < invocations_[i].due) continue;
        invocations_[i].done = true;
        compactNeeded_ = true;
        Behaviour* owner = invocations_[i].owner;
        auto fn = std::move(invocations_[i].fn);
        --owner->invokeCount_;
        std::string name = invocations_[i].name;
        Guard(owner, ("Invoke " + name).c_str(), [&] { fn(); });
    }
}

void Engine::CancelInvokesOf(Behaviour* b, const std::string* name) {
    if (b->invokeCount_ == 0) return;
    for (auto& v : invocations_) {
        if (v.done || v.owner != b) continue;
        if (name && v.name != *name) continue;
        v.done = true;
        v.fn = nullptr;
        --b->invokeCount_;
        compactNeeded_ = true;
    }
}

bool Engine::HasInvoke(const Behaviour* b, const std::string* name) const {
    if (b->invokeCount_ == 0) return false;
    for (const auto& v : invocations_)
        if (!v.done && v.owner == b && (!name || v.name == *name)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// scenes

void Engine::LoadSceneNow(const std::string& name) { DoLoadScene(name); }

void Engine::DoLoadScene(const std::string& name) {
    const SceneRegistry::Builder* builder = SceneRegistry::Find(name);
    if (!builder) {
        Debug::LogError("[Engine] scene \"" + name + "\" is not registered");
        return;
    }
    // Kept objects under a root that is not kept are lifted out first.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->destroying_ && o->kept_ && o->parent_) {
            bool ancestorKept = false;
            for (GameObject* p = o->parent_; p; p = p->parent_)
                if (p->kept_) ancestorKept = true;
            if (!ancestorKept) o->SetParent(nullptr, true);
        }
    for (auto& o : objects_)
        if (o && !o->parent_ && !o->kept_ && !o->destroying_) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    activeScene_ = name;
    BeginSuspend();
    try {
        (*builder)();
    } catch (const std::exception& e) {
        Debug::LogError("[Engine] scene \"" + name + "\" builder failed: " + e.what());
    }
    EndSuspend();
}

void Engine::SendApplicationFocus(bool focused) {
    Application::focused_ = focused;
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->awoken_ || !b->gameObject()->activeInHierarchy_) continue;
        Guard(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
    }
}

void Engine::SendApplicationPause(bool paused) {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->awoken_ || !b->gameObject()->activeInHierarchy_) continue;
        Guard(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    }
}

void Engine::SendApplicationQuit() {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->awoken_ || !b->gameObject()->activeInHierarchy_) continue;
        Guard(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    }
}

GameObject* Engine::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroying_ && o->name_ == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && !o->parent_ && !o->destroying_) out.push_back(o.get());
    return out;
}

size_t Engine::objectCount() const {
    size_t n = 0;
    for (const auto& o : objects_)
        if (o && !o->destroying_) ++n;
    return n;
}

size_t Engine::routineCount() const {
    size_t n = 0;
    for (const auto& t : tasks_)
        if (t && !t->finished) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return Engine::Get().NewObject(std::move(name), parent);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    components_.push_back(std::move(c));
    Engine::Get().RegisterComponent(this, raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    Engine& e = Engine::Get();
    if (active)
        e.ActivateTree(this);
    else
        e.DeactivateTree(this);
}

GameObject* GameObject::GetChild(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= children_.size()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Debug::LogError("[Engine] cannot parent " + name_ + " under its own descendant");
            return;
        }
    Vector3 worldPos = transform_.position();
    float worldRot = transform_.rotationZ();
    Vector3 worldScale = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotationZ(worldRot);
        Vector3 ps = parent_ ? parent_->transform_.lossyScale() : Vector3::one();
        transform_.localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                 ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    RecomputeActive();
}

void GameObject::RecomputeActive() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    Engine& e = Engine::Get();
    if (now)
        e.ActivateTree(this);
    else
        e.DeactivateTree(this);
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

int GameObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

GameObject* GameObject::FindChild(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->name_ != head || c->destroying_) continue;
        if (slash == std::string::npos) return c;
        if (GameObject* deeper = c->FindChild(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Component, Behaviour, Collider

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || go->destroying_) return;
    Engine& e = Engine::Get();
    if (e.suspended()) return;
    if (on) {
        e.WakeComponent(this);
    } else if (enableState_) {
        enableState_ = false;
        e.CallSafe(this, "OnDisable", [](Behaviour* x) { x->OnDisable(); });
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(this, "", std::move(routine)); }

RoutineHandle Behaviour::StartRoutine(std::string name, Routine routine) {
    return Engine::Get().StartRoutine(this, std::move(name), std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    auto t = handle.task();
    if (t && t->owner == this) Engine::Get().StopTask(*t);
}

void Behaviour::StopRoutine(const std::string& name) { Engine::Get().StopRoutinesByName(this, name); }

void Behaviour::StopAllRoutines() { Engine::Get().StopRoutinesOf(this); }

void Behaviour::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
    Engine& e = Engine::Get();
    e.invocations_.push_back({this, std::move(name), Time::timeExact() + delaySeconds, Time::frameCount(), std::move(fn)});
    ++invokeCount_;
}

void Behaviour::CancelInvoke() { Engine::Get().CancelInvokesOf(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& name) { Engine::Get().CancelInvokesOf(this, &name); }
bool Behaviour::IsInvoking(const std::string& name) const { return Engine::Get().HasInvoke(this, &name); }
bool Behaviour::IsInvoking() const { return Engine::Get().HasInvoke(this, nullptr); }

void Collider::OnAttached() { Engine::Get().RegisterCollider(this); }
void Collider::OnDetached() { Engine::Get().UnregisterCollider(this); }

Rect BoxCollider::WorldBounds() const {
    const Transform& t = gameObject()->transform();
    Vector3 c = t.TransformPoint({center.x, center.y, 0});
    Vector3 s = t.lossyScale();
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
    if (ignore) {
        ignore_[a] |= (1u << b);
        ignore_[b] |= (1u << a);
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return true;
    return (ignore_[a] >> b) & 1u;
}

void Physics::ResetLayerCollisions() {
    for (auto& m : ignore_) m = 0;
}

// ---------------------------------------------------------------------------------------------
// routines: awaiters

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    h_.promise().task = parent.promise().task;
    h_.promise().continuation = parent;
    if (auto* t = parent.promise().task) t->current = h_;
    return h_;
}

void Routine::await_resume() {
    if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
}

void RoutineTask::SetWait(WaitKind kind, std::coroutine_handle<> h) {
    wait = kind;
    current = h;
    waitFrame = Time::frameCount();
}

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->finished && !t->stopped;
}

namespace {
RoutineTask& TaskOf(Routine::Handle h) {
    RoutineTask* t = h.promise().task;
    if (!t) {
        Debug::LogError("[Engine] a routine waited without being started by StartRoutine");
        std::abort();
    }
    return *t;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const { TaskOf(h).SetWait(WaitKind::NextFrame, h); }
void EndOfFrame::await_suspend(Routine::Handle h) const { TaskOf(h).SetWait(WaitKind::EndOfFrame, h); }
void Seconds::await_suspend(Routine::Handle h) const {
    auto& t = TaskOf(h);
    t.SetWait(WaitKind::Seconds, h);
    t.deadline = Time::timeExact() + seconds;
}
void RealSeconds::await_suspend(Routine::Handle h) const {
    auto& t = TaskOf(h);
    t.SetWait(WaitKind::RealSeconds, h);
    t.deadline = Time::unscaledTimeExact() + seconds;
}
void Until::await_suspend(Routine::Handle h) {
    auto& t = TaskOf(h);
    t.SetWait(WaitKind::Until, h);
    t.predicate = std::move(predicate);
}
void AwaitOperation::await_suspend(Routine::Handle h) {
    auto& t = TaskOf(h);
    t.SetWait(WaitKind::Async, h);
    t.op = std::move(op);
}

// ---------------------------------------------------------------------------------------------
// templates, destruction, scenes (front-ends)

namespace {
std::map<std::string, Template>& TemplateTable() {
    static std::map<std::string, Template> t;
    return t;
}
std::map<std::string, SceneRegistry::Builder>& SceneTable() {
    static std::map<std::string, SceneRegistry::Builder> t;
    return t;
}
}  // namespace

const Template& Templates::Register(const std::string& path, std::function<void(GameObject& root)> build) {
    size_t slash = path.find_last_of('/');
    Template t{path, slash == std::string::npos ? path : path.substr(slash + 1), std::move(build)};
    auto& table = TemplateTable();
    table[path] = std::move(t);
    return table[path];
}

const Template* Templates::Find(const std::string& path) {
    auto& table = TemplateTable();
    auto it = table.find(path);
    return it == table.end() ? nullptr : &it->second;
}

GameObject* Instantiate(const Template& tpl, GameObject* parent) {
    Engine& e = Engine::Get();
    e.BeginSuspend();
    GameObject* root = nullptr;
    try {
        root = e.NewObject(tpl.name + "(Clone)", parent);
        if (tpl.build) tpl.build(*root);
    } catch (...) {
        if (root) e.DestroyNow(root);
        e.EndSuspend();
        throw;
    }
    e.EndSuspend();
    return root;
}

GameObject* Instantiate(const Template& tpl, Vector3 position, GameObject* parent) {
    Engine& e = Engine::Get();
    e.BeginSuspend();
    GameObject* root = nullptr;
    try {
        root = e.NewObject(tpl.name + "(Clone)", parent);
        if (tpl.build) tpl.build(*root);
        root->transform().SetPosition(position);
    } catch (...) {
        if (root) e.DestroyNow(root);
        e.EndSuspend();
        throw;
    }
    e.EndSuspend();
    return root;
}

GameObject* Instantiate(const std::string& path, GameObject* parent) {
    const Template* t = Templates::Find(path);
    return t ? Instantiate(*t, parent) : nullptr;
}

void Destroy(GameObject* obj) {
    if (!obj || !obj->IsAlive() || obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    Engine::Get().pendingDestroy_.push_back(Handle<GameObject>(obj));
}

void Destroy(Component* comp) {
    if (!comp || !comp->IsAlive()) return;
    Engine::Get().pendingComponentDestroy_.push_back(Handle<Component>(comp));
}

void DestroyImmediate(GameObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    Engine::Get().DestroyNow(obj);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (obj) obj->kept_ = true;
}

void SceneRegistry::Register(const std::string& name, Builder builder) { SceneTable()[name] = std::move(builder); }

bool SceneRegistry::Has(const std::string& name) { return SceneTable().count(name) > 0; }

const SceneRegistry::Builder* SceneRegistry::Find(const std::string& name) {
    auto& t = SceneTable();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

void SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Get();
    if (!e.inFrame_) {
        e.DoLoadScene(name);
        return;
    }
    e.pendingLoad_ = Engine::PendingLoad{name, Time::frameCount(), nullptr};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Engine& e = Engine::Get();
    auto op = std::make_shared<AsyncOperation>();
    if (e.pendingLoad_ && e.pendingLoad_->op) e.pendingLoad_->op->Complete();  // superseded
    // Requested in frame k (or between frames before k), it happens at the end of frame k + 1.
    int64_t notBefore = Time::frameCount() + (e.inFrame_ ? 1 : 2);
    e.pendingLoad_ = Engine::PendingLoad{name, notBefore, op};
    return op;
}

const std::string& SceneManager::ActiveSceneName() { return Engine::Get().activeScene_; }

}  // namespace engine
