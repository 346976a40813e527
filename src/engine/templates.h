// Object templates registered by resource path; instances are named after the template plus "(Clone)".
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"

namespace engine {

class GameObject;

struct Template {
    std::string path;  // resource path, e.g. "Prefabs/TurretShootPrefab"
    std::string name;  // last part of the path
    std::function<void(GameObject& root)> build;
};

class Templates {
public:
    static const Template& Register(const std::string& path, std::function<void(GameObject& root)> build);
    static const Template* Find(const std::string& path);
    static bool Has(const std::string& path) { return Find(path) != nullptr; }
};

// Builds the template under the parent keeping its local placement, then runs Awake/OnEnable of
// its active components before returning. An exception from the builder itself propagates after
// the half-built object is destroyed; lifecycle exceptions are logged and the object is returned.
GameObject* Instantiate(const Template& tpl, GameObject* parent = nullptr);
GameObject* Instantiate(const Template& tpl, Vector3 position, GameObject* parent = nullptr);
GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);  // null when unknown
// Builds the template as Instantiate does, then asks keep before any Awake or OnEnable runs: when
// keep answers false the object goes at once without a single lifecycle call and null is returned.
GameObject* InstantiateIf(const Template& tpl, Vector3 position, GameObject* parent,
                          const std::function<bool(const GameObject& built)>& keep);

// Destruction and persistence.
class Object;
class Component;
void Destroy(GameObject* obj);   // at the end of the frame
void Destroy(Component* comp);   // at the end of the frame
void DestroyImmediate(GameObject* obj);
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine
