#include "framework/qp_pool_manager.h"

#include <algorithm>

#include "engine/game_object.h"
#include "framework/utils.h"

QPPoolManager* QPPoolManager::instance = nullptr;

namespace {
// The game's gated error log: silent unless the developer switch turns logging on.
void PoolError(const std::string& message) { Utils::LogError(message); }
}  // namespace

void QPSimplePoolable::Awake() {
    gameObj = gameObject();
    trans = &gameObject()->transform();
}

void QPSimplePoolable::Pool() {
    if (QPPoolManager::instance) QPPoolManager::instance->Pool(this);
}

QPSimplePoolable* QPSimplePoolable::Make(const engine::Template& tpl, engine::Vector3 origin) {
    engine::GameObject* go = engine::Instantiate(tpl, origin, nullptr);
    go->transform().SetRotationZ(0);
    auto* p = go->GetComponent<QPSimplePoolable>();
    if (p) p->SetTemplate(&tpl);
    return p;
}

void QPPoolManager::Awake() {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void QPPoolManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

QPSimplePoolable* QPPoolManager::Get(const engine::Template& tpl, engine::Vector3 pos, engine::GameObject* parent) {
    auto it = pools.find(&tpl);
    if (it != pools.end() && !it->second.empty()) {
        engine::Handle<QPSimplePoolable> h = it->second.front();
        it->second.pop_front();
        if (QPSimplePoolable* p = h.get()) return Activate(p, pos, parent, false);
        // A cached instance destroyed with a scene is replaced by a fresh one.
    }
    QPSimplePoolable* fresh = QPSimplePoolable::Make(tpl, pos);
    return Activate(fresh, pos, parent, true);
}

QPSimplePoolable* QPPoolManager::GetOnlyFromCached(const engine::Template& tpl, engine::Vector3 pos,
                                                   engine::GameObject* parent) {
    auto it = pools.find(&tpl);
    while (it != pools.end() && !it->second.empty()) {
        engine::Handle<QPSimplePoolable> h = it->second.front();
        it->second.pop_front();
        if (QPSimplePoolable* p = h.get()) return Activate(p, pos, parent, false);
    }
    PoolError("not in pool");
    return nullptr;
}

QPSimplePoolable* QPPoolManager::Activate(QPSimplePoolable* p, engine::Vector3 pos, engine::GameObject* parent,
                                          bool fresh) {
    if (!p) {
        PoolError("THIS ONE! has no poolable component");
        return nullptr;
    }
    engine::GameObject* go = p->gameObject();
    if (!fresh) go->transform().SetPosition(pos);
    go->SetParent(parent, true);
    if (parent) go->layer = parent->layer;
    go->SetActive(true);
    return p;
}

void QPPoolManager::Pool(QPPoolable* pooled) {
    if (!pooled || !pooled->gObj()) return;
    pooled->gObj()->SetActive(false);
    const engine::Template* t = pooled->templateOf();
    if (!t) return;  // made without a template: only deactivated
    auto* simple = dynamic_cast<QPSimplePoolable*>(pooled);
    if (!simple) return;
    auto& list = pools[t];
    for (const auto& h : list)
        if (h.get() == simple) return;  // already cached
    list.push_back(engine::Handle<QPSimplePoolable>(simple));
    simple->gObj()->SetParent(gameObject(), true);
}

void QPPoolManager::Warm(const engine::Template& tpl) {
    // The template's poolable component is looked for before the instance wakes, so an unpoolable
    // template leaves nothing behind and runs none of its objects' lifecycle.
    engine::GameObject* go =
        engine::InstantiateIf(tpl, engine::Vector3::zero(), nullptr, [&tpl](const engine::GameObject& built) {
            if (built.GetComponent<QPSimplePoolable>()) return true;
            PoolError("Trying to warm " + tpl.name + " but it isn't poolable.");
            return false;
        });
    if (!go) return;
    go->transform().SetRotationZ(0);  // as Make places an instance
    auto* p = go->GetComponent<QPSimplePoolable>();
    if (!p) return;  // its own wake removed it
    p->SetTemplate(&tpl);
    Pool(p);
}

void QPPoolManager::Warm(const engine::Template& tpl, int count) {
    // Room for more returns than the warm count (a burst of shots all given back), so the line
    // does not grow in a run.
    pools[&tpl].reserve(static_cast<size_t>(std::max(count, 0)) * 2 + 32);
    for (int i = 0; i < count; ++i) Warm(tpl);
}

void QPPoolManager::Clean() {
    for (auto& [t, list] : pools) Clean(*t);
}

void QPPoolManager::Clean(const engine::Template& tpl) {
    auto it = pools.find(&tpl);
    if (it == pools.end()) return;
    // The entries stay: Get replaces a destroyed entry when it meets one.
    for (auto& h : it->second)
        if (auto* p = h.get()) engine::Destroy(p->gameObject());
}

size_t QPPoolManager::CachedCount(const engine::Template& tpl) const {
    auto it = pools.find(&tpl);
    if (it == pools.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const auto& h) { return static_cast<bool>(h); }));
}
