/*
 * Puts shots on the road, moves them, records what they touch and takes them off again. Init
 * overwrites the state of a reused shot, so tags, layers and hit flags have to be set after it.
 * Contacts go into a list as entity plus set-up generation, because pooled cars come back as new
 * objects at the same address. Leaving the road takes a shot out of the manager's list and then
 * pools it. A rocket runs the same step first, then looks after its target, its steering and its
 * delayed acceleration, while a penalty kept on the cars spreads rockets among them.
 */
#include "entities/projectile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/effect_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace Entities {

using engine::Mathf;

namespace {
// Missing entries read as 0, so a template may give one speed value or none: with {300}, index 0
// yields 300 and index 1 yields 0.
float At(const SharedArray<float>& a, size_t i) {
    return i < a.size() ? a[i] : 0.0f;
}

// The blast of any shot on the player's vehicle.
const ExplosionConfig& AvatarHitExplosion() {
    // Built on the first hit and shared by later ones, so callers get a reference that stays
    // valid.
    static const ExplosionConfig config = [] {
        ExplosionConfig c;
        c.texture = ZV_TEXTURE("resources/Explosion/Explosion_04.png");
        c.width = c.height = 64;
        c.growth = {10, 10};
        c.duration = 0.5f;
        c.spin = 360;
        c.sounds.start = {"LargeExplosion1"};
        return c;
    }();
    return config;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Projectile

void Projectile::Init(const ProjectileConfig& p, float x, float y, float moveAngle, bool localPos) {
    // The component belongs to the object and not to one flight, so the lookup is kept when the
    // shot is reused.
    if (!poolable_) poolable_ = GetComponent<QPSimplePoolable>();
    MonoReset(texture);
    gameObject()->tag = GameConstants::Tags::None;
    gameObject()->layer = GameConstants::Layers::PlayerShot;
    if (trailFX) trailFX->gameObject()->SetActive(false);
    config = p;
    // Back to a plain shot: it stops at what it hits and touches neither barricades nor missiles.
    // A spawner that wants more calls SetInvic after Init, as TurretNova does.
    invincible = damageBarricade = damageMissile = false;
    damageBoss = true;
    engine::Transform& tr = transform();
    if (localPos)
        tr.localPosition = {x, y, tr.localPosition.z};
    else
        tr.SetPosition({x, y, tr.position().z});
    damageAvatar = p.damageAvatar;
    damage = p.damage;
    // Read back from the node rather than taken from x and y, which may be scene coordinates; mLoc
    // has to hold the local ones.
    mLoc = {tr.localPosition.x, tr.localPosition.y};
    SetMoveAngle(moveAngle);
    SetSpeed(At(p.speed, 0), At(p.speed, 1));
    SetTimeK(1);
    SetAvatarSpeedK(0, 1);
    SetSpeedMin(-10000, -10000);
    SetSpeedMax(10000, 10000);
    SetAccel(0, 0);
    SetImpulse(0, 0);
    tr.SetLocalRotationZ(moveAngle);
    SetSize(p.width, p.height);
    if (texture) {
        SetTexture(texture, p.texture);
        texture->SetDimensions(static_cast<int>(p.width), static_cast<int>(p.height));
        SetColor(texture, p.color.values());
    }
    // A collision size of 0 means the drawn size: width 20 with collisionWidth 0 gives a box 20
    // wide, with collisionWidth 12 one 12 wide.
    SetColliderSize(boxCollider, p.collisionWidth != 0 ? static_cast<float>(p.collisionWidth) : p.width,
                    p.collisionHeight != 0 ? static_cast<float>(p.collisionHeight) : p.height);
    collidedWith.clear();
    SetFaceAngle(moveAngle);
    if (trailFX && !p.fxPrefab.empty())
        trailFX->Init(p.fxPrefab, p.fxPrefabOffset.values(), p.fxPrefabRotation);
    // Set last, so a reused shot ignores trigger contacts until it is fully set up.
    onRoad_ = true;
}

void Projectile::OnUpdate(float dt, float avatarSpeedY) {
    Entity::OnUpdate(dt, avatarSpeedY);
    // The rate is added per second and held at 0, since a negative scale would mirror the shot:
    // scale 0.1 at rate -3 over 0.05 s would be -0.05 and becomes 0.
    if (config.scaleRate.size() >= 2) {
        const engine::Vector3 s = transform().localScale;
        SetScale(std::max(s.x + config.scaleRate[0] * dt, 0.0f),
                 std::max(s.y + config.scaleRate[1] * dt, 0.0f));
    }
    // The scene position is converted because the shot may hang under another node, where its
    // local position is not a road position.
    const EntityManager* em = EntityManager::Instance();
    const float y = em ? em->ConvertFromWorldToEntity(transform().position()).y : mLoc.y;
    // Half the height is added so the whole shot is past the edge first: one 40 high goes when its
    // centre is more than 20 beyond. It may therefore be pooled when this returns, which
    // Rocket::OnUpdate checks.
    if (y < Game::MIN_Y - GetHeight() / 2 || y > Game::MAX_Y + GetHeight() / 2) LeaveRoad();
}

// Filters a contact, shows the explosion and records it; no damage is dealt here. A shot that has
// left the road ignores contacts that still arrive.
void Projectile::OnTriggerEnter(engine::Collider& other) {
    if (!onRoad_) return;
    const GameDirector* director = GameDirector::Instance();
    // Without damageBoss the shot passes through everything during a boss scenario, ordinary cars
    // included.
    if (!damageBoss && director && director->IsBossScenario()) return;
    engine::GameObject* go = other.gameObject();
    auto* e = go->GetComponent<Entity>();
    if (!e) return;
    using Tags = GameConstants::Tags;
    if (go->CompareTag(Tags::EnemyVehicle)) {
        // The repeat test keeps a piercing shot that enters the same car again from exploding and
        // being recorded twice.
        if (HasCollided(e) || !e->IsVisible()) return;
    } else if ((go->CompareTag(Tags::Barricade) && damageBarricade) ||
               (go->CompareTag(Tags::Hazard) && damageMissile)) {
        if (HasCollided(e)) return;
    } else {
        return;
    }
    SpawnExplosion();
    collidedWith.push_back({engine::Handle<Entity>(e), e->initGeneration});
}

// Gives null for a stale entry instead of erasing it, so indices stay put while a caller walks the
// list.
Entity* Projectile::ContactAt(size_t i) const {
    if (i >= collidedWith.size()) return nullptr;
    const Contact& c = collidedWith[i];
    Entity* e = c.entity.get();
    if (!e || e->initGeneration != c.generation || e->DeleteMe() || !e->gameObject()->activeInHierarchy())
        return nullptr;
    return e;
}

// Compares the generation as well as the address: a car touched at generation 3, pooled and set up
// again as 4, counts as new and can be hit again.
bool Projectile::HasCollided(const Entity* e) const {
    for (const Contact& c : collidedWith)
        if (c.entity.get() == e && e->initGeneration == c.generation) return true;
    return false;
}

void Projectile::SpawnExplosion() {
    if (!config.explosion) return;
    if (EntityManager* em = EntityManager::Instance()) {
        const engine::Vector3 p = transform().localPosition;
        em->SpawnExplosion(*config.explosion, p.x, p.y, false);
    }
}

// A piercing shot ignores this call and flies on until it passes a screen edge or meets the
// player's vehicle.
void Projectile::DeleteThis() {
    if (!invincible) LeaveRoad();
}

void Projectile::OnAvatarCollide() {
    if (EntityManager* em = EntityManager::Instance()) {
        const engine::Vector3 p = em->ConvertFromWorldToEntity(transform().position());
        em->SpawnExplosion(AvatarHitExplosion(), p.x, p.y, false);
    }
    LeaveRoad();
}

// Leaves the list but does not pool, because the object is being destroyed and must not be handed
// out again.
void Projectile::OnDestroy() {
    onRoad_ = false;
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->projectiles, this);
}

// The flag drops first, so contacts arriving during removal are ignored. The shot list changes
// here, so code looping over it has to allow for that.
void Projectile::LeaveRoad() {
    onRoad_ = false;
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->projectiles, this);
    if (poolable_) poolable_->Pool();
}

// Overwrites all four flags at once; pass the current value for one that should stay.
void Projectile::SetInvic(bool state, bool destroyBarricade, bool destroyMissile, bool damageBossToo) {
    invincible = state;
    damageBarricade = destroyBarricade;
    damageMissile = destroyMissile;
    damageBoss = damageBossToo;
}

// Has to follow Init, which puts the tag back to None and the layer back to the player's shots.
void Projectile::SetObjectTag(const std::string& tag) {
    gameObject()->tag = tag;
    gameObject()->layer = tag == GameConstants::Tags::EnemyProjectile ? GameConstants::Layers::EnemyShot
                                                                      : GameConstants::Layers::PlayerShot;
}

// ---------------------------------------------------------------------------------------------
// Rocket

void Rocket::Init(const ProjectileConfig& p, float x, float y, float moveAngle, bool localPos, Entity* tgt) {
    Projectile::Init(p, x, y, moveAngle, localPos);
    angle = moveAngle;
    maxTurnRate = p.maxTurnRate;
    turnDelay = p.turnDelay;
    accelDelay = p.accelDelay;
    // the acceleration waits for its delay; without one the rocket never accelerates
    SetAccel(0, 0);
    SetTarget(tgt);
    homing = p.homing;
    homingDelay = p.homingDelay;
    ovverideTarget = p.overrideTarget;
    // Clearing through SetTarget takes back the penalty added just above, so the car given ends
    // with no net change.
    if (ovverideTarget) SetTarget(nullptr);

    // All parts are switched on before the unused ones go off, since a reused rocket may have
    // flown in the other form.
    for (engine::UITexture* w : {leftTexture, rightTexture, unsplitTexture})
        if (w) w->gameObject()->SetActive(true);
    if (p.splitProp) {
        for (engine::UITexture* w : {leftTexture, rightTexture}) {
            if (!w) continue;
            SetTexture(w, p.texture);
            w->SetDimensions(static_cast<int>(p.width * 0.5f), static_cast<int>(p.height));
        }
        if (unsplitTexture) unsplitTexture->gameObject()->SetActive(false);
    } else {
        if (unsplitTexture) {
            SetTexture(unsplitTexture, p.texture);
            unsplitTexture->SetDimensions(static_cast<int>(p.width), static_cast<int>(p.height));
        }
        for (engine::UITexture* w : {leftTexture, rightTexture})
            if (w) w->gameObject()->SetActive(false);
    }
}

void Rocket::OnUpdate(float dt, float avatarSpeedY) {
    Projectile::OnUpdate(dt, avatarSpeedY);
    if (!onRoad_) return;  // off the screen and pooled: it aims at nothing any more
    UpdateTarget(dt);
    // The steering delay runs down only while a homing rocket has a target; time spent without one
    // does not count.
    if (target() && homing) {
        turnDelay -= dt;
        if (turnDelay < 0) UpdateFace(dt);
    }
    // Fires once, on the step that crosses zero: a delay of 0.05 with steps of 0.02 goes 0.03,
    // 0.01, -0.01 and switches on in the third step.
    if (accelDelay > 0) {
        accelDelay -= dt;
        if (accelDelay <= 0) SetAccel(At(config.accel, 0), At(config.accel, 1));
    }
}

// Gives back the penalty too; otherwise the car would go on being avoided on account of a rocket
// no longer flying.
void Rocket::OnDisable() {
    SetTarget(nullptr);
}

Entity* Rocket::target() const {
    Entity* t = target_.get();
    return t && t->initGeneration == targetGeneration_ ? t : nullptr;
}

// Keeps the books on the cars: each rocket adds 1000 to the car it aims at and takes it back on
// changing, so two rockets on one car make 2000. Setting target_ directly would upset that sum.
void Rocket::SetTarget(Entity* tgt) {
    Entity* current = target();
    if (tgt == current) return;
    // A car set up again since it was aimed at started with no penalty: it owes this rocket nothing.
    if (current) current->rocketTargetPenalty -= kTargetPenalty;
    if (tgt) tgt->rocketTargetPenalty += kTargetPenalty;
    target_ = tgt;
    targetGeneration_ = tgt ? tgt->initGeneration : 0;
}

void Rocket::SetShadow(const Shadow& s) {
    if (shadow) shadow->Init(&s);
}

// Null is answered with false, so callers can pass target() unchecked.
bool Rocket::IsTargetValid(const Entity* t) {
    return t && t->IsAlive() && t->gameObject()->activeInHierarchy() && !t->IsDead();
}

// A valid target is kept even when a better one appears. The delay runs down in steps without a
// target and is not refilled here, so once it is spent a later loss is replaced in the same step.
void Rocket::UpdateTarget(float dt) {
    if (IsTargetValid(target())) return;
    // A lost target keeps no penalty of this rocket, homing or not.
    SetTarget(nullptr);
    if (!homing) return;
    homingDelay -= dt;
    if (homingDelay >= 0) return;

    const EntityManager* em = EntityManager::Instance();
    if (!em) return;
    const engine::Vector3 self = transform().position();
    const Avatar* avatar = Game::Instance() ? Game::Instance()->avatar.get() : nullptr;
    const float playerX = avatar ? avatar->transform().position().x : 0.0f;
    Entity* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Vehicle* car : em->vehicles) {
        if (!IsTargetValid(car)) continue;
        const engine::Vector3 p = car->transform().position();
        // Cars level with the rocket or behind it are passed over, so it does not turn back.
        if (p.y <= self.y) continue;
        const float score =
            std::fabs(p.y) + 10 * engine::Random::value() - 10 * (p.x - playerX) + car->rocketTargetPenalty;
        // The lowest score wins. Leaving the other terms aside, a car at height 100 with one
        // rocket on it scores 1100 and loses to a free car at 300.
        if (score < bestScore) {
            bestScore = score;
            best = car;
        }
    }
    if (best) SetTarget(best);
}

void Rocket::UpdateFace(float dt) {
    const Entity* t = target();
    if (!IsTargetValid(t)) return;
    const engine::Vector3 self = transform().position();
    const engine::Vector3 p = t->transform().position();
    // Swapped arguments and the minus sign give 0 up the road and positive counter-clockwise,
    // matching angle.
    const float bearing = -std::atan2(p.x - self.x, p.y - self.y) * 180.0f / Mathf::PI;
    // Caps the turn for this step: at 180 degrees per second and 0.05 s it is 9, so a target 90
    // degrees off takes about ten steps.
    const float limit = maxTurnRate * dt;
    const float turn = Mathf::Clamp(Utils::ClampAngle180(bearing - angle), -limit, limit);
    angle += turn;
    // Picture and flight direction take the same angle, so the rocket flies where its nose points.
    SetRot(angle);
    SetMoveAngle(angle);
}

}  // namespace Entities
