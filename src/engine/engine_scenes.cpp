// Object templates and instantiation, destruction front-ends, scene registry and scene loads.
#include <algorithm>
#include <map>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/texture_prep.h"
#include "engine/time.h"

namespace engine {
namespace {
std::map<std::string, Template>& TemplateTable() {
    static std::map<std::string, Template> t;
    return t;
}
std::map<std::string, SceneRegistry::Builder>& SceneTable() {
    static std::map<std::string, SceneRegistry::Builder> t;
    return t;
}
void LogUnregistered(const std::string& name) {
    Debug::LogError("[Engine] scene \"" + name + "\" is not registered");
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// templates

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
    e.BeginBuild();
    GameObject* root = nullptr;
    try {
        root = e.NewObject(tpl.name + "(Clone)", parent);
        if (tpl.build) tpl.build(*root);
    } catch (...) {
        if (root) e.DestroyNow(root);
        e.EndBuild();
        throw;
    }
    e.EndBuild();
    return root;
}

GameObject* Instantiate(const Template& tpl, Vector3 position, GameObject* parent) {
    Engine& e = Engine::Get();
    e.BeginBuild();
    GameObject* root = nullptr;
    try {
        root = e.NewObject(tpl.name + "(Clone)", parent);
        if (tpl.build) tpl.build(*root);
        root->transform().SetPosition(position);
    } catch (...) {
        if (root) e.DestroyNow(root);
        e.EndBuild();
        throw;
    }
    e.EndBuild();
    return root;
}

GameObject* InstantiateIf(const Template& tpl, Vector3 position, GameObject* parent,
                          const std::function<bool(const GameObject&)>& keep) {
    Engine& e = Engine::Get();
    e.BeginBuild();
    GameObject* root = nullptr;
    try {
        root = e.NewObject(tpl.name + "(Clone)", parent);
        if (tpl.build) tpl.build(*root);
        root->transform().SetPosition(position);
        // Still inside the build: nothing of it has woken, so going now calls nothing.
        if (keep && !keep(*root)) {
            e.DestroyNow(root);
            root = nullptr;
        }
    } catch (...) {
        if (root) e.DestroyNow(root);
        e.EndBuild();
        throw;
    }
    e.EndBuild();
    return root;
}

GameObject* Instantiate(const std::string& path, GameObject* parent) {
    const Template* t = Templates::Find(path);
    return t ? Instantiate(*t, parent) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// destruction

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

// ---------------------------------------------------------------------------------------------
// scenes

void SceneRegistry::Register(const std::string& name, Builder builder) {
    SceneTable()[name] = std::move(builder);
}

bool SceneRegistry::Has(const std::string& name) {
    return SceneTable().count(name) > 0;
}

const SceneRegistry::Builder* SceneRegistry::Find(const std::string& name) {
    auto& t = SceneTable();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

void Engine::LoadSceneNow(const std::string& name) {
    Resources::PrepareSceneClips(name);
    DoLoadScene(name);
}

bool Engine::DoLoadScene(const std::string& name) {
    const SceneRegistry::Builder* found = SceneRegistry::Find(name);
    if (!found) {
        LogUnregistered(name);
        return false;
    }
    const SceneRegistry::Builder builder = *found;  // the builder may register scenes itself
    // Kept objects under a root that is not kept are lifted out first. They are listed before any
    // moves: a lifted object may wake (its old parent was inactive) and create objects.
    std::vector<GameObject*> lift;
    for (auto& o : objects_) {
        if (!o || o->destroying_ || !o->kept_ || !o->parent_) continue;
        bool ancestorKept = false;
        for (GameObject* p = o->parent_; p; p = p->parent_)
            if (p->kept_) ancestorKept = true;
        if (!ancestorKept) lift.push_back(o.get());
    }
    for (GameObject* g : lift)
        if (!g->destroying_) g->SetParent(nullptr, true);
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->parent_ && !o->kept_ && !o->destroying_) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    if (renderer_) renderer_->SceneLeft();
    detail::TexturePrep::Resume();  // what was held back for the old scene's sake decodes beside the builder
    activeScene_ = name;
    activeScenePrepared_ = preparedScenes_.erase(name) > 0;
    // The pictures asked for ahead of this load are held until its builder has taken them; the
    // ones not handed over yet are the builder's to load now.
    std::vector<std::shared_ptr<Texture>> heldAhead;
    heldAhead.swap(picturesHeld_);
    picturesAhead_.clear();
    Resources::TakePreparedClips();
    BeginBuild();
    try {
        if (builder) builder();
    } catch (const std::exception& e) {
        Debug::LogError("[Engine] scene \"" + name + "\" builder failed: " + e.what());
    } catch (...) {
        Debug::LogError("[Engine] scene \"" + name + "\" builder failed with an unknown exception");
    }
    EndBuild();
    releaseUnused_ = true;
    if (renderer_) renderer_->SceneLoaded();
    return true;
}

void Engine::RequestLoad(PendingLoad load) {
    // The last request wins; an operation it replaces is done, as failed, so nobody waits for ever.
    std::shared_ptr<AsyncOperation> superseded;
    if (pendingLoad_) superseded = std::move(pendingLoad_->op);
    pendingLoad_ = std::move(load);
    if (superseded) superseded->Fail();
}

void SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Get();
    if (!SceneRegistry::Has(name)) {
        LogUnregistered(name);
        return;
    }
    // its sounds are decoded on the worker from now on, while the frames up to the load go on
    Resources::PrepareSceneClips(name);
    if (!e.inFrame_) {
        std::shared_ptr<AsyncOperation> superseded;
        if (e.pendingLoad_) superseded = std::move(e.pendingLoad_->op);
        e.pendingLoad_.reset();
        e.DoLoadScene(name);
        if (superseded) superseded->Fail();
        return;
    }
    e.RequestLoad(Engine::PendingLoad{name, Time::frameCount(), nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Engine& e = Engine::Get();
    auto op = std::make_shared<AsyncOperation>();
    if (!SceneRegistry::Has(name)) {
        LogUnregistered(name);
        op->Fail();
        return op;
    }
    // Requested in frame k (or between frames before k), it happens at the end of frame k + 1:
    // its sounds start decoding now and have that frame. A scene prepared in an earlier frame has
    // had its start already, and loads at the end of frame k.
    const int64_t frame = Time::frameCount() + (e.inFrame_ ? 0 : 1);
    const auto prepared = e.preparedScenes_.find(name);
    const bool ahead = prepared != e.preparedScenes_.end() && prepared->second < frame;
    Resources::PrepareSceneClips(name);
    e.RequestLoad(Engine::PendingLoad{name, ahead ? frame : frame + 1, op});
    return op;
}

void SceneManager::PrepareScene(const std::string& name) {
    Resources::PrepareSceneClips(name);
    if (Engine* e = Engine::Current()) e->preparedScenes_.emplace(name, Time::frameCount() + (e->inFrame_ ? 0 : 1));
}

void SceneManager::PreparePicture(const std::string& path) {
    Resources::PrepareTexture(path, true);  // held for the load: its first frames draw it
    Engine* e = Engine::Current();
    if (!e || (!Resources::Decoded(path) && !detail::TexturePrep::Has(path))) return;  // no such picture
    for (const auto& held : e->picturesHeld_)
        if (held && held->path == path) return;
    if (std::find(e->picturesAhead_.begin(), e->picturesAhead_.end(), path) == e->picturesAhead_.end())
        e->picturesAhead_.push_back(path);
    e->picturesFrom_ = std::max(e->picturesFrom_, Time::frameCount() + Engine::kPicturesAfterFrames);
}

void Engine::HandPictureAhead() {
    if (!renderer_ || picturesAhead_.empty() || Time::frameCount() < picturesFrom_) return;
    for (auto it = picturesAhead_.begin(); it != picturesAhead_.end();) {
        if (!Resources::Decoded(*it)) {
            // the decoder works in the order asked: wait for this one rather than race past it
            if (detail::TexturePrep::Has(*it)) return;
            it = picturesAhead_.erase(it);  // dropped by a load since: nothing to hand
            continue;
        }
        std::shared_ptr<Texture> tex = Resources::LoadTexture(*it);
        picturesAhead_.erase(it);
        if (tex) {
            renderer_->Prepare(tex);
            picturesHeld_.push_back(std::move(tex));
        }
        return;
    }
}

bool SceneManager::ActiveScenePrepared() {
    return Engine::Get().activeScenePrepared_;
}

const std::string& SceneManager::ActiveSceneName() {
    return Engine::Get().activeScene_;
}

}  // namespace engine
