// Scene objects, components and behaviours: the parts of the object model outside the engine's passes.
#include <algorithm>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return Engine::Get().NewObject(std::move(name), parent);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, bool updates, bool lateUpdates) {
    Component* raw = c.get();
    // Stored before registration, so the component is already in the object's list when the engine
    // handles it. The raw pointer stays valid as the list grows, since only the owning pointers
    // move.
    components_.push_back(std::move(c));
    Engine::Get().RegisterComponent(this, raw, updates, lateUpdates);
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
    // The walk starts at the new parent itself, so parenting an object to itself is refused as
    // well.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Debug::LogError("[Engine] cannot parent " + name_ + " under its own descendant");
            return;
        }
    // Read while the old parent is still linked: world values depend on it, and after the switch
    // they would come out relative to the new one.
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
        // Local scale is the world scale divided by the new parent's: 3 under a parent scaled 2
        // becomes 1.5. An axis the parent scales to 0 gets 0 instead of a division by zero.
        Vector3 ps = parent_ ? parent_->transform_.lossyScale() : Vector3::one();
        transform_.localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                 ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    // Comes last because it can run OnEnable or OnDisable, which then find links and placement
    // settled.
    RecomputeActive();
}

void GameObject::RecomputeActive() {
    // The parent's flag already accounts for its own ancestors, so one level is enough. Moving
    // between two active parents wakes nothing.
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
    // The index counts positions with this object taken out. For A, B, C, moving A to 5 leaves B,
    // C, clamps 5 to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

int GameObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Matches direct children only, one name per level: "a/b" finds a, then calls itself there with
// "b". If the first a has no b, the next sibling called a is tried. Objects being destroyed are
// passed over.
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
// Component, Behaviour

Transform& Component::transform() const {
    // Needs an attached component, as do the three below: AddComponent constructs it before
    // attaching it, so its constructor cannot use them.
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->tag == t;
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    GameObject* go = gameObject();
    // An object its builder has not handed out yet wakes with the flag as it is then.
    if (!go || !go->activeInHierarchy() || go->destroying_ || go->building_) return;
    Engine& e = Engine::Get();
    if (on)
        e.WakeComponent(this);
    else
        e.Disable(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Engine::Get().StartRoutine(this, "", std::move(routine));
}

RoutineHandle Behaviour::StartRoutine(std::string name, Routine routine) {
    return Engine::Get().StartRoutine(this, std::move(name), std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    auto t = handle.task();
    // A handle whose task is gone or belongs to another behaviour is ignored.
    if (t && t->owner == this) Engine::Get().StopTask(*t);
}

void Behaviour::StopRoutine(const std::string& name) {
    Engine::Get().StopRoutinesByName(this, name);
}

void Behaviour::StopAllRoutines() {
    Engine::Get().StopRoutinesOf(this);
}

// Stores the name ahead of time, so a later Invoke with it finds it and inserts nothing.
void Behaviour::PrepareInvoke(std::string_view name) {
    Engine& e = Engine::Get();
    if (!e.InvokeName(name)) e.invokeNames_.emplace(name);
}

void Behaviour::Invoke(std::string_view name, float delaySeconds, std::function<void()> fn) {
    Engine& e = Engine::Get();
    const std::string* interned = e.InvokeName(name);
    if (!interned) interned = &*e.invokeNames_.emplace(name).first;  // a name's first call only
    // The entry points at the stored name instead of copying it, so the name must stay in
    // invokeNames_ while the call waits. The due time is absolute: 0.5 asked at 10 gives 10.5.
    // Asking twice queues two calls.
    e.invocations_.push_back({this, interned, Time::timeExact() + delaySeconds, Time::frameCount(), std::move(fn)});
    ++invokeCount_;
}

void Behaviour::CancelInvoke() {
    Engine::Get().CancelInvokesOf(this, nullptr);
}
void Behaviour::CancelInvoke(std::string_view name) {
    Engine::Get().CancelInvokesOf(this, &name);
}
bool Behaviour::IsInvoking(std::string_view name) const {
    return Engine::Get().HasInvoke(this, &name);
}
bool Behaviour::IsInvoking() const {
    return Engine::Get().HasInvoke(this, nullptr);
}

}  // namespace engine
