// A general pool keyed by object templates (the framework's; the road entities use QPPoolManager).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/templates.h"

// Templates are told apart by address, not by content, so a template must stay at its address for
// as long as the pool holds it.
class TemplateObjectPool : public engine::Behaviour {
public:
    // CallManually leaves Awake and Start idle; the owner then calls CreateStartupPools.
    enum class StartupPoolMode { Awake = 0, Start = 1, CallManually = 2 };
    // An entry with a null templ is skipped when the pools are built.
    struct StartupPool {
        const engine::Template* templ = nullptr;
        int size = 0;
    };
    struct PoolTemplateDetails {
        std::string templateName;
        std::string templatePath;
    };

    // Found in the scene, or created on a new object named after the class.
    static TemplateObjectPool* instance();

    // Awake and Start both read it, so it must be set before the hook it names runs.
    StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
    std::vector<StartupPool> startupPools;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void CreateStartupPools();

    // To have instances recorded and reused, call this before the first Spawn of the template.
    void CreatePool(const engine::Template& templ, int initialPoolSize);

    // Local placement under the parent (or world placement with worldSpace).
    engine::GameObject* Spawn(const engine::Template& templ, engine::GameObject* parent = nullptr,
                              engine::Vector3 position = {}, float rotationZ = 0, bool worldSpace = false);
    engine::GameObject* Spawn(const std::string& templateName, const std::string& templatePath,
                              engine::GameObject* parent = nullptr, engine::Vector3 position = {}, float rotationZ = 0);
    // Returns the component, while Recycle takes the game object, so the caller has to go back
    // from one to the other. Placement is local, with rotation 0.
    template <class T>
    T* Spawn(const engine::Template& templ, engine::GameObject* parent = nullptr, engine::Vector3 position = {}) {
        engine::GameObject* go = Spawn(templ, parent, position);
        return go ? go->GetComponent<T>() : nullptr;
    }

    void Recycle(engine::GameObject* obj);  // an instance it did not spawn is destroyed
    void RecycleAll(const engine::Template& templ);
    // Covers recorded instances only; those spawned from unregistered templates stay as they are.
    void RecycleAll();

    bool IsSpawned(engine::GameObject* obj) const;
    int CountPooled(const engine::Template& templ) const;
    int CountSpawned(const engine::Template& templ) const;
    int CountAllPooled() const;
    std::vector<engine::GameObject*>& GetPooled(const engine::Template& templ, std::vector<engine::GameObject*>* list,
                                                bool appendList);
    std::vector<engine::GameObject*>& GetSpawned(const engine::Template& templ, std::vector<engine::GameObject*>* list,
                                                 bool appendList);

    // Forgets the pointer but destroys nothing, so the next instance() searches the scene again.
    static void ResetForTests() { instance_ = nullptr; }

private:
    void Place(engine::GameObject* go, engine::GameObject* parent, engine::Vector3 position, float rotationZ,
               bool worldSpace);
    static inline TemplateObjectPool* instance_ = nullptr;
    // Scratch space for RecycleAll, shared by all pools and empty between calls. One RecycleAll
    // must not start inside another, since it would clear the list being walked.
    static inline std::vector<engine::GameObject*> tempList;

    // A key that is present means the template is registered, even when its list is empty.
    std::map<const engine::Template*, std::vector<engine::Handle<engine::GameObject>>> pooledObjects;
    struct Spawned {
        engine::Handle<engine::GameObject> obj;  // instances may be destroyed with their scene
        const engine::Template* templ;
    };
    // The raw pointer is only the lookup key; the handle in the value tells whether the object
    // still exists.
    std::map<engine::GameObject*, Spawned> spawnedObjects;
    bool startupPoolsCreated = false;
};
