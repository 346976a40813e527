// The turret object templates: the turret's widget on its root, the nova's glow prop, the laser's
// beam prop (drawn upward from the turret, so its length scale grows it up the road) and the tank's
// glow and barrel widgets.
#include <string>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "entities/turret.h"
#include "entities/visual.h"

namespace Entities {

namespace {
using engine::GameObject;
using engine::UITexture;

constexpr int kTurretDepth = 7;  // over the car's armour
constexpr int kGlowDepth = 8;    // over the turret

UITexture* TextureOn(GameObject* go, int depth) {
    auto* t = go->AddComponent<UITexture>();
    t->depth = depth;
    return t;
}

GameObject* ChildOf(GameObject* parent, const std::string& name) {
    return GameObject::Create(name, parent);
}

ZVVisualProp* PropOn(GameObject* parent, const std::string& name, int depth) {
    GameObject* go = ChildOf(parent, name);
    auto* prop = go->AddComponent<ZVVisualProp>();
    prop->texture = TextureOn(go, depth);
    return prop;
}

template <class T>
void BuildPlain(GameObject& root) {
    root.AddComponent<T>()->texture = TextureOn(&root, kTurretDepth);
}

void BuildNova(GameObject& root) {
    auto* t = root.AddComponent<TurretNova>();
    t->texture = TextureOn(&root, kTurretDepth);
    t->glowVFX = PropOn(&root, "Glow", kGlowDepth);
}

void BuildLaser(GameObject& root) {
    auto* t = root.AddComponent<TurretLaser>();
    t->texture = TextureOn(&root, kTurretDepth);
    t->beamVFX = PropOn(&root, "Beam", kTurretDepth - 1);
    t->beamVFX->texture->pivot = engine::Pivot::Bottom;
}

void BuildTank(GameObject& root) {
    auto* t = root.AddComponent<TurretTank>();
    t->texture = TextureOn(&root, kTurretDepth);
    t->barrel = TextureOn(ChildOf(&root, "Barrel"), kTurretDepth);
    t->glowVFX = TextureOn(ChildOf(&root, "Glow"), kGlowDepth);
    t->glowVFX->SetAlpha(0);
}
}  // namespace

void RegisterTurretTemplates() {
    using engine::Templates;
    Templates::Register("Prefabs/TurretShootPrefab", BuildPlain<TurretShoot>);
    Templates::Register("Prefabs/TurretMagnetPrefab", BuildPlain<TurretMagnet>);
    Templates::Register("Prefabs/TurretNovaPrefab", BuildNova);
    Templates::Register("Prefabs/TurretLaserPrefab", BuildLaser);
    Templates::Register("Prefabs/TurretTankPrefab", BuildTank);
}

}  // namespace Entities
