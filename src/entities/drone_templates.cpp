// The drone object templates: a drop shadow under the body and the body's two halves, each half
// a quarter of the body's width from its middle (the widgets are sized by SetTexture).
#include <string>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "entities/drone_gun.h"
#include "entities/game_constants.h"
#include "entities/visual.h"

namespace Entities {

namespace {
using engine::GameObject;
using engine::UITexture;

constexpr int kShadowDepth = 1;
constexpr int kBodyDepth = 7;  // over the cars, with the turrets

UITexture* TextureOn(GameObject* go, int depth) {
    auto* t = go->AddComponent<UITexture>();
    t->depth = depth;
    return t;
}

// The halves are anchored at their inner edge, so each keeps its place whatever the body's width.
void Body(GameObject& root, Drone* d) {
    GameObject* shadow = GameObject::Create("Shadow", &root);
    TextureOn(shadow, kShadowDepth);
    d->shadow = shadow->AddComponent<EntityShadow>();
    d->leftTexture = TextureOn(GameObject::Create("BodyLeft", &root), kBodyDepth);
    d->leftTexture->pivot = engine::Pivot::Right;
    d->rightTexture = TextureOn(GameObject::Create("BodyRight", &root), kBodyDepth);
    d->rightTexture->pivot = engine::Pivot::Left;
}

template <class T>
void BuildDrone(GameObject& root) {
    Body(root, root.AddComponent<T>());
}
}  // namespace

void RegisterDroneTemplates() {
    using engine::Templates;
    using F = GameConstants::DroneFactory;
    const auto name = [](const char* factory) { return std::string("Prefabs/Drone") + factory + "Prefab"; };
    Templates::Register(name(F::GUN_DRONE), BuildDrone<DroneGun>);
}

}  // namespace Entities
