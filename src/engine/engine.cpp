#include "engine/engine.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/application.h"
#include "engine/engine_calls.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/small_blocks.h"
#include "engine/main_thread_queue.h"
#include "engine/physics.h"
#include "engine/ui/draw_list.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/time.h"

namespace engine {
namespace {

std::string Describe(const Behaviour* b) {
    return b && b->gameObject() ? b->gameObject()->name() : std::string("?");
}

// Min-heap order of the start queue: the earliest created behaviour on top.
bool CreatedLater(const Behaviour* a, const Behaviour* b) {
    return a->creationOrder() > b->creationOrder();
}

}  // namespace

void LogCallbackException(const Behaviour* b, const char* what, const std::exception* e) {
    if (e)
        Debug::LogError(std::string("[Engine] exception in ") + what + " of " + Describe(b) + ": " +
                        e->what());
    else
        Debug::LogError(std::string("[Engine] unknown exception in ") + what + " of " + Describe(b));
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

// ---------------------------------------------------------------------------------------------
// Engine

Engine::Engine() {
    if (current_) {
        Debug::LogError("[Engine] a second engine was created; it replaces the first");
    }
    current_ = this;
#ifdef __GLIBC__
    // Pictures, layers and screen copies are large blocks freed as scenes change: mapped on their
    // own they go back to the system when freed. glibc would otherwise raise its threshold to the
    // largest block freed so far (a whole page of art) and keep every later one in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Time::Reset();
    Input::Reset();
    Physics::ResetLayerCollisions();
    MainThreadQueue::Clear();
    Application::quitRequested_ = false;
    // The per-frame lists start with room for a busy scene, so its frames fill them, never grow them.
    constexpr size_t kRoom = 256;
    // a run's pools alone hold a few hundred colliders
    liveScratch_.reserve(4 * kRoom);
    contacts_.reserve(4 * kRoom);
    contactScratch_.reserve(4 * kRoom);
    eventScratch_.reserve(4 * kRoom);
    deliverScratch_.reserve(16);  // one object's behaviours
    pendingDestroy_.reserve(kRoom / 4);
    destroyBatch_.reserve(kRoom / 4);
    destroyTree_.reserve(kRoom / 4);
    destroyStack_.reserve(kRoom / 4);
    graveyard_.reserve(kRoom / 4);
    invocations_.reserve(kRoom / 4);
    tasks_.reserve(kRoom);
    for (WaitList* w : {&frameWaits_, &secondsWaits_, &realWaits_, &endOfFrameWaits_}) w->tasks.reserve(kRoom / 2);
    small_blocks::Reserve(512, 16);  // routine frames and tweens
}

Engine::~Engine() {
    ReleaseDrawList();  // the last frame's items hold textures
    // Stop routines first, so that none resumes into half-destroyed state.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t && !t->finished && !t->running) {
            t->stopped = true;
            FinishTask(*t);
        }
    }
    invocations_.clear();
    // Then the objects, root by root. OnDisable and OnDestroy may create objects: the walk goes by
    // index over the growing list, so those are met and destroyed too.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o && !o->destroying_ && (!o->parent_ || o->parent_->destroying_)) DestroyNow(o);
    }
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (RoutineTask* t = tasks_[i].get(); t && !t->finished) FinishTask(*t);
    frameWaits_ = {};
    secondsWaits_ = {};
    realWaits_ = {};
    endOfFrameWaits_ = {};
    tasks_.clear();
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

// ---------------------------------------------------------------------------------------------
// registration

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
    // Held back only when made by the innermost builder itself (or by its own objects'
    // code), not inside a callback of an object outside it.
    if (!builds_.empty() && builds_.back().depth == outsideCallDepth_) {
        raw->building_ = true;
        builds_.back().made.push_back(raw);
    }
    return raw;
}

void Engine::RegisterComponent(GameObject* go, Component* c, bool updates, bool lateUpdates) {
    c->gameObject_ = go;
    c->OnAttached();
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    b->order_ = ++behaviourSeq_;
    b->registryIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    if (updates) {
        b->updates_ = true;
        b->updateIndex_ = updaters_.size();
        updaters_.push_back(b);
    }
    if (lateUpdates) {
        b->lateUpdates_ = true;
        b->lateIndex_ = lateUpdaters_.size();
        lateUpdaters_.push_back(b);
    }
    if (!go->building_ && go->activeInHierarchy_ && !go->destroying_) WakeComponent(b);
}

void Engine::UnregisterBehaviour(Behaviour* b) {
    if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b)
        behaviours_[b->registryIndex_] = nullptr;
    if (b->updates_ && b->updateIndex_ < updaters_.size() && updaters_[b->updateIndex_] == b)
        updaters_[b->updateIndex_] = nullptr;
    if (b->lateUpdates_ && b->lateIndex_ < lateUpdaters_.size() && lateUpdaters_[b->lateIndex_] == b)
        lateUpdaters_[b->lateIndex_] = nullptr;
    DropFromStartQueue(b);
    compactNeeded_ = true;
}

// ---------------------------------------------------------------------------------------------
// lifecycle plumbing

void Engine::BeginBuild() {
    builds_.push_back(Build{{}, outsideCallDepth_});
}

void Engine::EndBuild() {
    std::vector<GameObject*> made = std::move(builds_.back().made);
    builds_.pop_back();
    // All of them leave the build first: a wake that activates or enables another of them acts at
    // once, as it would outside a builder; the walk below then finds that one awake.
    for (GameObject* go : made) go->building_ = false;
    for (GameObject* go : made) {
        if (go->destroying_ || !go->activeInHierarchy_) continue;
        WakeObject(go);
    }
}

void Engine::WakeComponent(Behaviour* b) {
    if (!b->awoken_) {
        b->awoken_ = true;
        Call<&Behaviour::Awake>(b, "Awake");
    }
    // Awake may have deactivated the object or disabled the behaviour.
    GameObject* go = b->gameObject();
    if (b->IsAlive() && b->enabled_ && !b->enableState_ && go->activeInHierarchy_ && !go->destroying_) {
        b->enableState_ = true;
        if (!b->started_) QueueStart(b);
        Call<&Behaviour::OnEnable>(b, "OnEnable");
    }
}

void Engine::WakeObject(GameObject* go) {
    // By index: a callback may add components (they wake as they are added; waking twice is a no-op).
    for (size_t i = 0; i < go->components_.size(); ++i) {
        if (!go->activeInHierarchy_ || go->destroying_) return;
        if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) WakeComponent(b);
    }
}

void Engine::Disable(Behaviour* b) {
    if (!b->enableState_) return;
    b->enableState_ = false;
    Call<&Behaviour::OnDisable>(b, "OnDisable");
}

namespace {
// Calls f on each child the object had when the walk began (the calls may reparent them): the
// list is copied on the stack, so pooled objects going on and off allocate nothing.
template <class F>
void ForEachChildOf(const GameObject* go, F&& f) {
    constexpr size_t kOnStack = 32;
    const std::vector<GameObject*>& children = go->children();
    const size_t n = children.size();
    if (n > kOnStack) {
        const std::vector<GameObject*> kids = children;
        for (GameObject* ch : kids) f(ch);
        return;
    }
    GameObject* kids[kOnStack];
    std::copy(children.begin(), children.end(), kids);
    for (size_t i = 0; i < n; ++i) f(kids[i]);
}
}  // namespace

void Engine::ActivateTree(GameObject* go) {
    bool now = go->activeSelf_ && (!go->parent_ || go->parent_->activeInHierarchy_);
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = true;
    if (!go->building_) {
        WakeObject(go);
        if (!go->activeInHierarchy_ || go->destroying_) return;
    }
    ForEachChildOf(go, [&](GameObject* ch) {
        if (ch->parent_ == go && go->activeInHierarchy_) ActivateTree(ch);
    });
}

void Engine::DeactivateTree(GameObject* go) {
    if (!go->activeInHierarchy_) return;
    go->activeInHierarchy_ = false;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
        if (!b) continue;
        StopRoutinesOf(b);
        Disable(b);
    }
    ForEachChildOf(go, [&](GameObject* ch) {
        if (ch->parent_ == go) DeactivateTree(ch);
    });
}

void Engine::QueueStart(Behaviour* b) {
    if (b->startQueued_) return;
    b->startQueued_ = true;
    startQueue_.push_back(b);
    std::push_heap(startQueue_.begin(), startQueue_.end(), CreatedLater);
}

void Engine::DropFromStartQueue(Behaviour* b) {
    if (!b->startQueued_) return;
    b->startQueued_ = false;
    auto it = std::find(startQueue_.begin(), startQueue_.end(), b);
    if (it != startQueue_.end()) {
        startQueue_.erase(it);
        std::make_heap(startQueue_.begin(), startQueue_.end(), CreatedLater);
    }
    startDeferred_.erase(std::remove(startDeferred_.begin(), startDeferred_.end(), b), startDeferred_.end());
}

void Engine::DestroyNow(GameObject* go) {
    if (!go || go->destroying_ || !go->IsAlive()) return;
    // Collect the subtree first: callbacks may change the hierarchy. The outermost destroy
    // collects into kept lists (a frame's destroys allocate nothing); one made from a callback
    // in it has lists of its own.
    std::vector<GameObject*> ownTree, ownStack;
    const bool outermost = !destroyingNow_;
    std::vector<GameObject*>& tree = outermost ? destroyTree_ : ownTree;
    std::vector<GameObject*>& stack = outermost ? destroyStack_ : ownStack;
    destroyingNow_ = true;
    struct Done {
        bool outermost;
        bool& flag;
        std::vector<GameObject*>& tree;
        ~Done() {
            if (!outermost) return;
            flag = false;
            tree.clear();
        }
    } done{outermost, destroyingNow_, tree};
    tree.clear();
    stack.assign(1, go);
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
            Disable(b);
        }
    }
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (b && b->awoken_) {
                Call<&Behaviour::OnDestroy>(b, "OnDestroy");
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
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->OnDetached();
            if (auto* b = dynamic_cast<Behaviour*>(c)) UnregisterBehaviour(b);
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
        Disable(b);
        if (b->awoken_) Call<&Behaviour::OnDestroy>(b, "OnDestroy");
        StopRoutinesOf(b);
        CancelInvokesOf(b, nullptr);
        UnregisterBehaviour(b);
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

// ---------------------------------------------------------------------------------------------
// frame

void Engine::Step(double dt) {
    inFrame_ = true;
    Time::Advance(dt);         // 1
    MainThreadQueue::Drain();  // 2
    Input::Snapshot();         // 3
    RunSystems(&EngineSystem::AfterInput, "AfterInput");
    PhysicsStep();  // 4
    StartPass();    // 5
    UpdatePass();
    StartPass();
    RunSystems(&EngineSystem::AfterUpdate, "AfterUpdate");
    RoutinePass();  // 6
    StartPass();
    LateUpdatePass();  // 7
    EndOfFramePass();  // 8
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
    // In creation order, as one walk up the behaviour list would: one that becomes due during the
    // pass starts in it when it comes later than the one starting now, else in the next pass.
    uint64_t reached = 0;
    while (!startQueue_.empty()) {
        std::pop_heap(startQueue_.begin(), startQueue_.end(), CreatedLater);
        Behaviour* b = startQueue_.back();
        startQueue_.pop_back();
        if (b->order_ < reached) {
            startDeferred_.push_back(b);
            continue;
        }
        reached = b->order_;
        b->startQueued_ = false;
        if (b->started_ || !b->enableState_) continue;  // re-queued by its next OnEnable
        b->started_ = true;
        Call<&Behaviour::Start>(b, "Start");
    }
    if (startDeferred_.empty()) return;
    for (Behaviour* b : startDeferred_) {
        startQueue_.push_back(b);
        std::push_heap(startQueue_.begin(), startQueue_.end(), CreatedLater);
    }
    startDeferred_.clear();
}

void Engine::UpdatePass() {
    // enableState_ implies an enabled behaviour of an active object. Later additions wait a frame.
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = updaters_[i];
        if (b && b->started_ && b->enableState_) Call<&Behaviour::Update>(b, "Update");
    }
}

void Engine::LateUpdatePass() {
    const size_t n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = lateUpdaters_[i];
        if (b && b->started_ && b->enableState_) Call<&Behaviour::LateUpdate>(b, "LateUpdate");
    }
}

void Engine::EndOfFramePass() {
    // Deferred destroys, in request order.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Swapped with kept lists, so both keep their storage from frame to frame.
        auto& objs = destroyBatch_;
        objs.swap(pendingDestroy_);
        for (auto& h : objs)
            if (GameObject* g = h.get()) DestroyNow(g);
        objs.clear();
        auto& comps = componentDestroyBatch_;
        comps.swap(pendingComponentDestroy_);
        for (auto& h : comps)
            if (Component* c = h.get()) DestroyComponentNow(c);
        comps.clear();
    }
    RunSystems(&EngineSystem::BeforeRender, "BeforeRender");
    HandPictureAhead();
    if (renderer_) renderer_->Render();
    // End-of-frame waits; one that waits again resumes at the end of the next frame.
    if (!endOfFrameWaits_.tasks.empty()) {
        std::vector<RoutineTask*>& batch = resumeScratch_;
        batch.clear();
        batch.swap(endOfFrameWaits_.tasks);
        if (!endOfFrameWaits_.sorted)
            std::sort(batch.begin(), batch.end(), [](auto* x, auto* y) { return x->seq < y->seq; });
        endOfFrameWaits_.sorted = true;
        endOfFrameWaits_.dead = 0;
        for (size_t i = 0; i < batch.size(); ++i) {
            RoutineTask* t = batch[i];
            t->listed = false;
            if (!t->finished) Resume(*t);
        }
        batch.clear();
    }
    if (pendingLoad_ && Time::frameCount() >= pendingLoad_->notBeforeFrame) {
        PendingLoad load = std::move(*pendingLoad_);
        pendingLoad_.reset();
        const bool loaded = DoLoadScene(load.name);
        if (load.op) {
            if (loaded)
                load.op->Complete();
            else
                load.op->Fail();
        }
    }
    Compact();
    graveyard_.clear();
    componentGraveyard_.clear();
    // once the old scene's objects are gone, the pictures only they held go too
    if (releaseUnused_) {
        releaseUnused_ = false;
        ReleaseDrawList(true);  // the old scene's last frame holds its pictures too
        Resources::ReleaseUnused();
#ifdef __GLIBC__
        malloc_trim(0);  // the old scene's freed pages go back to the system, not kept for a peak
#endif
    }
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
    w = 0;
    for (size_t r = 0; r < updaters_.size(); ++r) {
        if (!updaters_[r]) continue;
        updaters_[r]->updateIndex_ = w;
        updaters_[w++] = updaters_[r];
    }
    updaters_.resize(w);
    w = 0;
    for (size_t r = 0; r < lateUpdaters_.size(); ++r) {
        if (!lateUpdaters_[r]) continue;
        lateUpdaters_[r]->lateIndex_ = w;
        lateUpdaters_[w++] = lateUpdaters_[r];
    }
    lateUpdaters_.resize(w);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
    // Wait lists first: they point into the routines freed below.
    auto purge = [](WaitList& list, bool heap, auto later) {
        if (list.dead == 0) return;
        list.dead = 0;
        auto& v = list.tasks;
        v.erase(std::remove_if(v.begin(), v.end(), [](RoutineTask* t) { return t->finished; }), v.end());
        if (heap) std::make_heap(v.begin(), v.end(), later);
    };
    auto dueLater = [](const RoutineTask* a, const RoutineTask* b) {
        return a->deadline != b->deadline ? a->deadline > b->deadline : a->seq > b->seq;
    };
    purge(frameWaits_, false, dueLater);
    purge(endOfFrameWaits_, false, dueLater);
    purge(secondsWaits_, true, dueLater);
    purge(realWaits_, true, dueLater);
    tasks_.erase(
        std::remove_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t || t->finished; }),
        tasks_.end());
    invocations_.erase(
        std::remove_if(invocations_.begin(), invocations_.end(), [](const auto& v) { return v.done; }),
        invocations_.end());
}

// ---------------------------------------------------------------------------------------------
// application events, queries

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

}  // namespace engine
