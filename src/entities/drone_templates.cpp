// The drone object templates: a drop shadow under the body and the body's two halves meeting at
// its middle, the right half the left one's picture mirrored (the widgets are sized by SetTexture).
#include <string>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "entities/drone_boost.h"
#include "entities/drone_gun.h"
#include "entities/drone_laser.h"
#include "entities/drone_missile.h"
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

// A body picture is the left half of the drone; the right half draws it mirrored.
void MirrorX(engine::Transform& t) {
    t.localScale = {-t.localScale.x, t.localScale.y, t.localScale.z};
}

// The halves are anchored at their inner edge, so each keeps its place whatever the body's width:
// the right one is anchored like the left and mirrored about the drone's middle.
void Body(GameObject& root, Drone* d) {
    GameObject* shadow = GameObject::Create("Shadow", &root);
    TextureOn(shadow, kShadowDepth);
    d->shadow = shadow->AddComponent<EntityShadow>();
    d->leftTexture = TextureOn(GameObject::Create("BodyLeft", &root), kBodyDepth);
    d->leftTexture->pivot = engine::Pivot::Right;
    d->rightTexture = TextureOn(GameObject::Create("BodyRight", &root), kBodyDepth);
    d->rightTexture->pivot = engine::Pivot::Right;
    MirrorX(d->rightTexture->transform());
}

constexpr int kMissilePods = 6;  // above the largest pod layout
constexpr int kFlameDepth = 6;   // under the pods

ZVVisualProp* PropOn(GameObject* parent, const std::string& name, int depth) {
    GameObject* go = GameObject::Create(name, parent);
    auto* prop = go->AddComponent<ZVVisualProp>();
    prop->texture = TextureOn(go, depth);
    return prop;
}

// The missile drone draws its body with its pods: each pod has two halves, a shadow and a flame.
void BuildMissile(GameObject& root) {
    auto* d = root.AddComponent<DroneMissile>();
    Body(root, d);
    for (int i = 0; i < kMissilePods; ++i) {
        const std::string n = std::to_string(i);
        d->proxyS.push_back(PropOn(&root, "PodShadow" + n, kShadowDepth));
        d->vfx.push_back(PropOn(&root, "Flame" + n, kFlameDepth));
        d->proxyL.push_back(PropOn(&root, "PodLeft" + n, kBodyDepth));
        d->proxyR.push_back(PropOn(&root, "PodRight" + n, kBodyDepth));
        MirrorX(d->proxyR.back()->transform());  // a pod is a small drone body: its right half mirrored too
        d->vfx.back()->texture->pivot = engine::Pivot::Top;  // flames hang below the pod
        for (ZVVisualProp* p : {d->proxyS.back(), d->vfx.back(), d->proxyL.back(), d->proxyR.back()})
            p->gameObject()->SetActive(false);
    }
}

// The boost drone's charge display: four chevrons, a ready sprite and three pips lit and unlit.
void BuildBoost(GameObject& root) {
    auto* d = root.AddComponent<DroneBoost>();
    Body(root, d);
    for (int i = 0; i < 4; ++i) d->chevrons.push_back(PropOn(&root, "Chevron" + std::to_string(i), kBodyDepth + 1));
    d->readyVFX = PropOn(&root, "Ready", kBodyDepth + 1);
    for (int i = 0; i < 3; ++i) {
        d->pip_off.push_back(PropOn(&root, "PipOff" + std::to_string(i), kBodyDepth + 1));
        d->pip_on.push_back(PropOn(&root, "PipOn" + std::to_string(i), kBodyDepth + 1));
    }
}

constexpr int kLaserBeams = 6;  // above the widest beam fan
constexpr int kBeamDepth = 6;   // the beams leave from under the body

// The laser drone's beams grow upward from their foot, so length is the y scale; the muzzle
// sprites sit over the body.
void BuildLaser(GameObject& root) {
    auto* d = root.AddComponent<DroneLaser>();
    Body(root, d);
    for (int i = 0; i < kLaserBeams; ++i) {
        ZVVisualProp* beam = PropOn(&root, "BeamMinor" + std::to_string(i), kBeamDepth);
        beam->texture->pivot = engine::Pivot::Bottom;
        beam->gameObject()->SetActive(false);
        d->beamMinors.push_back(beam);
    }
    d->beamMajor = PropOn(&root, "BeamMajor", kBeamDepth);
    d->beamMajor->texture->pivot = engine::Pivot::Bottom;
    d->glow = PropOn(&root, "Glow", kBodyDepth + 1);
    d->spark = PropOn(&root, "Spark", kBodyDepth + 2);
    d->muzzleFlash[0] = PropOn(&root, "Flash0", kBodyDepth + 1);
    d->muzzleFlash[1] = PropOn(&root, "Flash1", kBodyDepth + 1);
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
    Templates::Register(name(F::MISSILE_DRONE), BuildMissile);
    Templates::Register(name(F::BOOST_DRONE), BuildBoost);
    Templates::Register(name(F::LASER_DRONE), BuildLaser);
}

}  // namespace Entities
