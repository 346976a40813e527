// The engine: owns every object, runs one frame per Step in a fixed order.
//
// One frame (Step):
//  1. clocks; 2. main-thread queue; 3. input snapshot; 4. trigger contacts (positions as the
//  previous frame left them); 5. pending Starts, then Update in creation order, then Starts of
//  behaviours created during the pass; 6. routines: next-frame, until and operation waits, then
//  time waits, then due delayed calls, then Starts of behaviours created meanwhile; 7. LateUpdate;
//  8. deferred destroys, render, end-of-frame waits, a requested scene load.
// Particle systems step in their LateUpdate (7), after everything has moved.
// Engine systems (the widget toolkit's input routing, the value tweens) join steps 3, 5 and 8.
// A steady frame allocates nothing and touches only what is due: updating behaviours, routines
// whose wait is over, behaviours still to start.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/templates.h"

namespace engine {

class Collider;
class Renderer;
struct Texture;

// A per-engine service that joins the frame at fixed points. Created on first use through
// Engine::GetSystem<T>(), in that order stepped, and destroyed after every object is gone.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void AfterInput() {}    // step 3: this frame's touches are readable and may be marked
    virtual void AfterUpdate() {}   // step 5: after the Update pass, before routines
    virtual void BeforeRender() {}  // step 8: after deferred destroys, before the renderer
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();            // the current engine; aborts when there is none
    static Engine* Current() { return current_; }

    // frames
    void Step(double dt);
    bool inFrame() const { return inFrame_; }

    // scenes
    void LoadSceneNow(const std::string& name);  // immediate, outside a frame (start-up)
    const std::string& activeSceneName() const { return activeScene_; }

    // rendering
    void SetRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }

    // systems
    template <class T>
    T& GetSystem() {
        if (T* s = FindSystem<T>()) return *s;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        systems_.push_back({&typeid(T), std::move(owned)});
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        for (const auto& s : systems_)
            if (*s.type == typeid(T)) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    // application events, delivered to every behaviour of active objects
    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // queries
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_)
            if (o && o->activeInHierarchy() && !o->destroying_)
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o && o->activeInHierarchy() && !o->destroying_)
                for (auto* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    // The same, written over `out` (its room kept: a query made every touch allocates nothing).
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) const {
        out.clear();
        for (const auto& o : objects_)
            if (o && o->activeInHierarchy() && !o->destroying_) o->AppendComponents(out);
    }
    GameObject* Find(const std::string& name) const;  // first active object with the name
    std::vector<GameObject*> RootObjects() const;
    size_t objectCount() const;
    size_t routineCount() const;

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Collider;
    friend class SceneManager;
    friend GameObject* Instantiate(const Template&, GameObject*);
    friend GameObject* Instantiate(const Template&, Vector3, GameObject*);
    friend GameObject* InstantiateIf(const Template&, Vector3, GameObject*,
                                     const std::function<bool(const GameObject&)>&);
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DontDestroyOnLoad(GameObject*);

    struct Invocation {
        Behaviour* owner;
        const std::string* name;  // interned in invokeNames_: compared by address, copied for free
        double due;
        int64_t frame;
        std::function<void()> fn;
        bool done = false;
    };
    struct PendingLoad {
        std::string name;
        int64_t notBeforeFrame;
        std::shared_ptr<AsyncOperation> op;
    };
    // Routines waiting on one kind of wait. Timed lists are min-heaps on the deadline; the others
    // keep start order. Entries of finished routines are dropped at the next compaction.
    struct WaitList {
        std::vector<RoutineTask*> tasks;
        size_t dead = 0;      // finished routines still listed
        bool sorted = true;   // start order (untimed lists only)
    };

    // registration
    GameObject* NewObject(std::string name, GameObject* parent);
    void RegisterComponent(GameObject* go, Component* c, bool updates, bool lateUpdates);
    void UnregisterBehaviour(Behaviour* b);
    uint64_t NextColliderOrder() { return ++colliderSeq_; }
    void RegisterCollider(Collider* c);
    void UnregisterCollider(Collider* c);

    // lifecycle plumbing. A builder (a template's or a scene's) holds back the wake of the objects
    // it creates until it returns; everything else behaves as outside a builder. An object made
    // inside a callback of an object outside the build (an existing object's Awake or OnEnable,
    // say) is that object's doing, not the builder's: it wakes as it would outside a builder.
    void BeginBuild();
    void EndBuild();
    void WakeComponent(Behaviour* b);
    void WakeObject(GameObject* go);
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Disable(Behaviour* b);    // OnDisable when the behaviour is enabled now
    void QueueStart(Behaviour* b);
    void DropFromStartQueue(Behaviour* b);
    template <void (Behaviour::*Method)()>
    static void Call(Behaviour* b, const char* what);  // engine_calls.h
    template <class F>
    static void Guard(Behaviour* b, const char* what, F&& f);

    // passes
    void StartPass();
    void UpdatePass();
    void LateUpdatePass();
    void PhysicsStep();
    void DeliverContact(Collider* self, Collider* other, int kind);
    void RoutinePass();
    void EndOfFramePass();
    void Compact();

    // routines
    RoutineHandle StartRoutine(Behaviour* owner, std::string name, Routine r);
    void Resume(RoutineTask& t);
    void Enlist(RoutineTask& t);
    void FinishTask(RoutineTask& t);
    void StopTask(RoutineTask& t);
    void StopRoutinesOf(Behaviour* b);
    void StopRoutinesByName(Behaviour* b, const std::string& name);
    void CollectDue(WaitList& list, double now, int64_t frame);
    WaitList& ListFor(WaitKind kind);
    // name: none for every call of the behaviour
    void CancelInvokesOf(Behaviour* b, const std::string_view* name);
    bool HasInvoke(const Behaviour* b, const std::string_view* name) const;
    // The one copy of a delayed call's name; none when no call was ever made by it.
    const std::string* InvokeName(std::string_view name) const;

    // scenes
    bool DoLoadScene(const std::string& name);  // false when the scene is not registered
    void RequestLoad(PendingLoad load);         // replaces (and fails) a pending load
    void RunSystems(void (EngineSystem::*hook)(), const char* what);

    static inline Engine* current_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null after destruction
    std::vector<Behaviour*> behaviours_;                 // creation order; null after destruction
    std::vector<Behaviour*> updaters_;                   // those overriding Update, creation order
    std::vector<Behaviour*> lateUpdaters_;               // those overriding LateUpdate, creation order
    std::vector<Behaviour*> startQueue_;                 // enabled, not started: min-heap on creation order
    std::vector<Behaviour*> startDeferred_;              // re-queued for the next start pass
    std::vector<Collider*> colliders_;                   // creation order; null after destruction
    std::vector<std::unique_ptr<GameObject>> graveyard_; // freed at the end of the frame
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Handle<GameObject>> pendingDestroy_;
    std::vector<Handle<Component>> pendingComponentDestroy_;
    std::vector<Handle<GameObject>> destroyBatch_;  // the batch being destroyed
    std::vector<GameObject*> destroyTree_, destroyStack_;  // the outermost DestroyNow's lists
    bool destroyingNow_ = false;
    std::vector<Handle<Component>> componentDestroyBatch_;
    struct Build {
        std::vector<GameObject*> made;  // the objects it holds back
        int depth = 0;                  // callbacks of outside objects running when it began
    };
    // Counts the running callbacks of objects outside every build, so that a builder's hold
    // applies only at the depth it began at (RAII, engine_calls.h).
    struct OutsideCall {
        explicit OutsideCall(const Behaviour* b);
        ~OutsideCall();
        OutsideCall(const OutsideCall&) = delete;
        OutsideCall& operator=(const OutsideCall&) = delete;
        Engine* engine = nullptr;
    };
    std::vector<Build> builds_;                          // each running builder, innermost last
    int outsideCallDepth_ = 0;
    std::vector<std::shared_ptr<RoutineTask>> tasks_;    // start order; owns every routine until compaction
    WaitList frameWaits_;                                // next frame, until, operations
    WaitList secondsWaits_;                              // scaled time
    WaitList realWaits_;                                 // real time
    WaitList endOfFrameWaits_;
    std::vector<RoutineTask*> resumeScratch_;
    std::vector<RoutineTask*> deferScratch_;
    std::vector<Invocation> invocations_;
    std::set<std::string, std::less<>> invokeNames_;  // every name a delayed call was made by
    struct Contact {
        uint64_t key;  // (lower collider order << 32) | higher collider order
        Handle<Collider> a, b;
    };
    struct Live {
        Collider* c;
        Rect r;
    };
    std::vector<Contact> contacts_;  // overlapping pairs of the last physics step, sorted by key
    std::vector<Contact> contactScratch_;
    std::vector<Live> liveScratch_;
    std::vector<std::pair<const Contact*, int>> eventScratch_;
    std::vector<Behaviour*> deliverScratch_;
    struct SystemEntry {
        const std::type_info* type;
        std::unique_ptr<EngineSystem> system;
    };
    std::vector<SystemEntry> systems_;  // creation order
    std::optional<PendingLoad> pendingLoad_;
    std::map<std::string, int64_t, std::less<>> preparedScenes_;  // scene -> frame it was prepared in
    bool activeScenePrepared_ = false;
    // SceneManager::PreparePicture: waiting for their decode, then handed to the renderer and held
    std::vector<std::string> picturesAhead_;
    std::vector<std::shared_ptr<Texture>> picturesHeld_;
    // the frames right after an ask are the asking scene's own (its first draws and starts)
    static constexpr int64_t kPicturesAfterFrames = 3;
    int64_t picturesFrom_ = 0;
    void HandPictureAhead();  // one a frame, before the frame is drawn
    std::string activeScene_;
    Renderer* renderer_ = nullptr;
    uint64_t objectSeq_ = 0;
    uint64_t behaviourSeq_ = 0;
    uint64_t colliderSeq_ = 0;
    uint64_t taskSeq_ = 0;
    bool inFrame_ = false;
    bool compactNeeded_ = false;
    bool releaseUnused_ = false;  // a scene was loaded: free the textures only the old one held
};

}  // namespace engine
