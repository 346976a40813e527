#include "entities/projectile.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "entities/visual.h"
#include "framework/qp_pool_manager.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace Entities {

namespace {
float At(const SharedArray<float>& a, size_t i) {
    return i < a.size() ? a[i] : 0.0f;
}
}  // namespace

void Projectile::Init(const ProjectileConfig& p, float x, float y, float moveAngle, bool localPos) {
    if (!poolable_) poolable_ = GetComponent<QPSimplePoolable>();
    MonoReset(texture);
    gameObject()->tag = GameConstants::Tags::None;
    if (trailFX) trailFX->gameObject()->SetActive(false);
    config = p;
    invincible = damageBarricade = damageMissile = false;
    damageBoss = true;
    engine::Transform& tr = transform();
    if (localPos)
        tr.localPosition = {x, y, tr.localPosition.z};
    else
        tr.SetPosition({x, y, tr.position().z});
    damageAvatar = p.damageAvatar;
    damage = p.damage;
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
    SetColliderSize(boxCollider, p.collisionWidth != 0 ? static_cast<float>(p.collisionWidth) : p.width,
                    p.collisionHeight != 0 ? static_cast<float>(p.collisionHeight) : p.height);
    collidedWith.clear();
    SetFaceAngle(moveAngle);
    if (trailFX && !p.fxPrefab.empty())
        trailFX->Init(p.fxPrefab, p.fxPrefabOffset.values(), p.fxPrefabRotation);
}

void Projectile::OnUpdate(float dt, float avatarSpeedY) {
    Entity::OnUpdate(dt, avatarSpeedY);
    if (config.scaleRate.size() >= 2) {
        const engine::Vector3 s = transform().localScale;
        SetScale(std::max(s.x + config.scaleRate[0] * dt, 0.0f),
                 std::max(s.y + config.scaleRate[1] * dt, 0.0f));
    }
    const EntityManager* em = EntityManager::Instance();
    const float y = em ? em->ConvertFromWorldToEntity(transform().position()).y : mLoc.y;
    if (y < Game::MIN_Y - GetHeight() / 2 || y > Game::MAX_Y + GetHeight() / 2) LeaveRoad();
}

void Projectile::DeleteThis() {
    if (!invincible) LeaveRoad();
}

void Projectile::LeaveRoad() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->projectiles, this);
    if (poolable_) poolable_->Pool();
}

void Projectile::SetInvic(bool state, bool destroyBarricade, bool destroyMissile, bool damageBossToo) {
    invincible = state;
    damageBarricade = destroyBarricade;
    damageMissile = destroyMissile;
    damageBoss = damageBossToo;
}

void Projectile::SetObjectTag(const std::string& tag) {
    gameObject()->tag = tag;
}

void Rocket::Init(const ProjectileConfig& p, float x, float y, float moveAngle, bool localPos, Entity* tgt) {
    Projectile::Init(p, x, y, moveAngle, localPos);
    angle = moveAngle;
    SetTarget(p.overrideTarget ? nullptr : tgt);
}

void Rocket::SetTarget(Entity* tgt) {
    if (target == tgt) return;
    if (Entity* old = target.get()) old->rocketTargetPenalty -= 1000;
    if (tgt) tgt->rocketTargetPenalty += 1000;
    target = tgt;
}

}  // namespace Entities
