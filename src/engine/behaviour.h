// Behaviours: components with an enabled flag and the lifecycle the game relies on.
//
// Lifecycle contract (pinned by tests/engine/lifecycle_test.cpp):
//  - Awake runs once, when the component's object is first active in the hierarchy: inside
//    AddComponent / Instantiate / SetActive(true), also for a disabled behaviour. OnEnable runs
//    right after it when the behaviour is enabled, and again on every re-enable or reactivation.
//  - A freshly loaded scene or instantiated template runs every Awake/OnEnable of its objects
//    before returning; Start comes later. Only the objects a builder creates wait for it to
//    return (so it can set them up first), with what those objects' own code makes while being
//    built; acting on any other object inside a builder (AddComponent, SetActive, SetEnabled, a
//    nested Instantiate) runs the same calls in the same order as outside one, and what that
//    object's Awake or OnEnable makes wakes as it would outside a builder.
//  - Start runs once, before the first Update: at the start of the update pass for behaviours
//    that exist when the frame begins, right after the pass (and again after the routine step)
//    for those created during it. Start may start routines.
//  - Update, then routines, then LateUpdate run each frame for started, enabled behaviours of
//    active objects, in creation order. One created during Update gets its LateUpdate this frame
//    but its first Update next frame. The passes walk only the behaviours whose type overrides
//    Update / LateUpdate, so the others cost nothing per frame.
//  - SetActive(false) on the object or an ancestor runs OnDisable and ends the behaviour's
//    routines inside the call. SetEnabled(false) runs OnDisable but keeps the routines.
//  - Destroy takes effect at the end of the frame: OnDisable, then OnDestroy (only for behaviours
//    that were awoken). Handles read missing afterwards.
//  - An exception thrown by any callback is logged and ends only that callback.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"

namespace engine {

class Collider;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // enabled flag
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // lifecycle
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // application
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // trigger contacts (delivered to every behaviour of both objects)
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // routines: run at once up to the first wait
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(std::string name, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutine(const std::string& name);
    void StopAllRoutines();
    int runningRoutines() const { return routineCount_; }

    // delayed calls by name, on scaled engine time; a call due within this frame fires next frame
    void Invoke(std::string_view name, float delaySeconds, std::function<void()> fn);
    // A name's first call keeps a copy of it: made ahead (when a pooled object is made), that
    // call allocates nothing.
    static void PrepareInvoke(std::string_view name);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    bool started() const { return started_; }
    bool awoken() const { return awoken_; }
    uint64_t creationOrder() const { return order_; }  // among behaviours

private:
    friend class Engine;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableState_ = false;  // OnEnable ran and OnDisable has not (so enabled and active)
    bool updates_ = false;      // overrides Update: listed for the update pass
    bool lateUpdates_ = false;  // overrides LateUpdate: listed for the late pass
    bool startQueued_ = false;  // waits in the engine's start queue
    int routineCount_ = 0;
    int invokeCount_ = 0;
    uint64_t order_ = 0;  // creation order among behaviours
    size_t registryIndex_ = 0;
    size_t updateIndex_ = 0;
    size_t lateIndex_ = 0;
};

}  // namespace engine
