/*
 * Hands out instances of registered templates and takes them back for reuse. CreatePool registers
 * a template and fills a list with inactive instances; Spawn moves one from that list into
 * spawnedObjects, and Recycle moves it back. A template that was not registered can still be
 * spawned, but its instance is not recorded. Both maps keep handles, and a handle is checked
 * before its object is used again.
 */
#include "framework/template_object_pool.h"

#include "engine/engine.h"
#include "engine/game_object.h"

TemplateObjectPool* TemplateObjectPool::instance() {
    if (instance_) return instance_;
    // A pool that sits in the scene may be asked for before its own Awake has run, so it is looked
    // up before a new one is made.
    if (auto* found = engine::Engine::Get().FindObjectOfType<TemplateObjectPool>()) return instance_ = found;
    auto* go = engine::GameObject::Create("TemplateObjectPool");
    return go->AddComponent<TemplateObjectPool>();
}

void TemplateObjectPool::Awake() {
    // The pool that woke last becomes the shared one.
    instance_ = this;
    if (startupPoolMode == StartupPoolMode::Awake) CreateStartupPools();
}

void TemplateObjectPool::Start() {
    if (startupPoolMode == StartupPoolMode::Start) CreateStartupPools();
}

void TemplateObjectPool::OnDestroy() {
    // A pool that has already been replaced must not clear the pointer to its successor.
    if (instance_ == this) instance_ = nullptr;
}

void TemplateObjectPool::CreateStartupPools() {
    // The startup pools are built once, whichever of Awake, Start or a manual call comes first.
    if (startupPoolsCreated) return;
    startupPoolsCreated = true;
    for (const auto& p : startupPools)
        if (p.templ) CreatePool(*p.templ, p.size);
}

void TemplateObjectPool::CreatePool(const engine::Template& templ, int initialPoolSize) {
    // A second call for the same template changes nothing, not even with a larger size.
    if (pooledObjects.count(&templ)) return;
    // The entry is made before the size is checked: a size of 0 still registers the template,
    // which is what makes Spawn record its instances.
    auto& list = pooledObjects[&templ];
    if (initialPoolSize <= 0) return;
    // Built under an inactive holder, so the new instances do not wake before they are used.
    engine::GameObject* holder = engine::GameObject::Create("pool-holder", gameObject());
    holder->SetActive(false);
    while (static_cast<int>(list.size()) < initialPoolSize) {
        engine::GameObject* go = engine::Instantiate(templ, holder);
        // The number is the place in the list counted from 1, so a template named Car with size 3
        // gives Car1, Car2 and Car3.
        go->SetName(templ.name + std::to_string(list.size() + 1));
        // Switched off before it leaves the inactive holder; otherwise it could become active
        // under the pool's own object.
        go->SetActive(false);
        go->SetParent(gameObject(), false);
        list.emplace_back(go);
    }
    // The holder is empty by now, so its destruction takes no instance with it.
    engine::DestroyImmediate(holder);
}

void TemplateObjectPool::Place(engine::GameObject* go, engine::GameObject* parent, engine::Vector3 position,
                               float rotationZ, bool worldSpace) {
    // The parent comes first because the position and rotation set below have to hold under that
    // parent.
    go->SetParent(parent, false);
    if (worldSpace) {
        go->transform().SetPosition(position);
        go->transform().SetRotationZ(rotationZ);
    } else {
        go->transform().localPosition = position;
        go->transform().SetLocalRotationZ(rotationZ);
    }
}

engine::GameObject* TemplateObjectPool::Spawn(const engine::Template& templ, engine::GameObject* parent,
                                              engine::Vector3 position, float rotationZ, bool worldSpace) {
    auto it = pooledObjects.find(&templ);
    // An instance made here gets no entry in spawnedObjects, so Recycle will destroy it.
    if (it == pooledObjects.end()) {
        engine::GameObject* go = engine::Instantiate(templ);
        Place(go, parent, position, rotationZ, worldSpace);
        return go;
    }
    engine::GameObject* go = nullptr;
    auto& list = it->second;
    // Takes from the front while Recycle appends at the back, so the instance that has rested
    // longest goes out first. With a list of a destroyed entry, A and B, this returns A and leaves
    // B.
    while (!list.empty() && !go) {
        go = list.front().get();  // destroyed entries are dropped on the way
        list.erase(list.begin());
    }
    if (go) {
        Place(go, parent, position, rotationZ, worldSpace);
        // Activated only after placing, so it does not show up for a moment at its old position.
        go->SetActive(true);
    } else {
        // An exhausted pool grows: the extra instance is recorded below and joins the list when it
        // is recycled.
        go = engine::Instantiate(templ);
        Place(go, parent, position, rotationZ, worldSpace);
    }
    // Assignment also replaces a leftover entry of a destroyed object that had the same address.
    spawnedObjects[go] = Spawned{engine::Handle<engine::GameObject>(go), &templ};
    return go;
}

engine::GameObject* TemplateObjectPool::Spawn(const std::string& templateName, const std::string& templatePath,
                                              engine::GameObject* parent, engine::Vector3 position, float rotationZ) {
    // The map is ordered by address, so when several pooled templates share a name, which one is
    // found is not defined. The path is used only when no pooled template matches.
    for (const auto& [t, list] : pooledObjects)
        if (t->name == templateName) return Spawn(*t, parent, position, rotationZ);
    const engine::Template* loaded = engine::Templates::Find(templatePath);
    return loaded ? Spawn(*loaded, parent, position, rotationZ) : nullptr;
}

void TemplateObjectPool::Recycle(engine::GameObject* obj) {
    if (!obj) return;
    auto it = spawnedObjects.find(obj);
    if (it == spawnedObjects.end()) {
        engine::Destroy(obj);
        return;
    }
    const engine::Template* t = it->second.templ;
    // Template and liveness are copied out before the erase, which invalidates the iterator. A
    // destroyed instance only loses its entry; its pointer serves as a map key and is not
    // followed.
    const bool alive = static_cast<bool>(it->second.obj);
    spawnedObjects.erase(it);
    if (!alive) return;
    obj->SetActive(false);
    obj->SetParent(gameObject(), false);
    pooledObjects[t].emplace_back(obj);
}

void TemplateObjectPool::RecycleAll(const engine::Template& templ) {
    tempList.clear();
    // Recycle erases from spawnedObjects, so the matching instances are collected first and
    // recycled in a second loop.
    for (const auto& [go, s] : spawnedObjects)
        if (s.templ == &templ) tempList.push_back(go);
    for (auto* go : tempList) Recycle(go);
    tempList.clear();
}

void TemplateObjectPool::RecycleAll() {
    tempList.clear();
    for (const auto& [go, s] : spawnedObjects) tempList.push_back(go);
    for (auto* go : tempList) Recycle(go);
    tempList.clear();
}

bool TemplateObjectPool::IsSpawned(engine::GameObject* obj) const {
    auto it = spawnedObjects.find(obj);
    // The entry of a destroyed instance stays until it is recycled, so finding the key is not
    // enough.
    return it != spawnedObjects.end() && it->second.obj;
}

int TemplateObjectPool::CountPooled(const engine::Template& templ) const {
    auto it = pooledObjects.find(&templ);
    return it == pooledObjects.end() ? 0 : static_cast<int>(it->second.size());
}

int TemplateObjectPool::CountSpawned(const engine::Template& templ) const {
    int n = 0;
    for (const auto& [go, s] : spawnedObjects)
        if (s.templ == &templ && s.obj) ++n;
    return n;
}

int TemplateObjectPool::CountAllPooled() const {
    int n = 0;
    for (const auto& [t, list] : pooledObjects) n += static_cast<int>(list.size());
    return n;
}

std::vector<engine::GameObject*>& TemplateObjectPool::GetPooled(const engine::Template& templ,
                                                                std::vector<engine::GameObject*>* list,
                                                                bool appendList) {
    // Without a list the result lives in this buffer, one per thread, and is overwritten by the
    // next such call on that thread. A caller that keeps the result passes its own list.
    // appendList has an effect only with a caller's list.
    static thread_local std::vector<engine::GameObject*> fresh;
    std::vector<engine::GameObject*>& out = list ? *list : (fresh = {});
    if (!appendList) out.clear();
    auto it = pooledObjects.find(&templ);
    if (it != pooledObjects.end())
        for (const auto& h : it->second)
            if (auto* go = h.get()) out.push_back(go);
    return out;
}

std::vector<engine::GameObject*>& TemplateObjectPool::GetSpawned(const engine::Template& templ,
                                                                 std::vector<engine::GameObject*>* list,
                                                                 bool appendList) {
    // A separate buffer from the one in GetPooled, so results of the two methods can be held side
    // by side.
    static thread_local std::vector<engine::GameObject*> fresh;
    std::vector<engine::GameObject*>& out = list ? *list : (fresh = {});
    if (!appendList) out.clear();
    for (const auto& [go, s] : spawnedObjects)
        if (s.templ == &templ && s.obj) out.push_back(go);
    return out;
}
