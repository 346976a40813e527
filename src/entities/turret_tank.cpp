// The tank boss's cannon: a charge glow with its sound before each shell, single shells from the
// barrel's tip and a barrel recoil.
#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "entities/projectile.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

namespace {
// Fires a cannon whose effects follow its own delays: the less time is left in shootDelay and
// bulletDelay, the larger the glow, and shortly before the shot the recoil begins. OnUpdate picks
// the target, then steps glow, recoil, facing and burst in that order, so the glow reads the
// delays as the previous frame left them. UpdateVFX arms the recoil timer and UpdateRecoil runs it
// down. Init loads the template's values and Rearm clears them on a pooled carrier.
void StopCharge() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop(TurretTank::kChargeKey);
}
}  // namespace

void TurretTank::Init(std::shared_ptr<TurretConfig> t, float a, bool enemy) {
    Turret::Init(t, a, enemy);
    // The base call above took its own copy of the pointer, so t can be moved from only now.
    template_ = std::move(t);
    const TurretTemplate* tt = Template();
    if (!tt) return;
    if (tt->pivot.size() >= 2) SetLocAndTransform(tt->pivot[0], tt->pivot[1]);
    if (texture) {
        SetTexture(texture, tt->texture);
        texture->SetDimensions(tt->width, tt->height);
    }
    if (glowVFX) {
        SetTexture(glowVFX, tt->glowVFX.texture);
        glowVFX->SetDimensions(tt->glowVFX.width, tt->glowVFX.height);
        if (tt->glowOffset.size() >= 2) {
            engine::Vector3& p = glowVFX->transform().localPosition;
            p.x = tt->glowOffset[0];
            p.y = tt->glowOffset[1];
        }
    }
    if (barrel && tt->barrel) {
        SetTexture(barrel, tt->barrel->texture);
        barrel->SetDimensions(tt->barrel->width, tt->barrel->height);
    }
    // Starting with full delays makes the first shell wait, which leaves time for the charge glow.
    shootDelay = tt->shootDelay;
    bulletDelay = tt->bulletDelay;
    bulletCount = 0;
    glowState = TURRET_GLOW_VFX_SLEEP;
    // Capped at the longest wait the glow can see, so that it grows from nothing. With delays of 1
    // and 0.5 and a template glow time of 2, it becomes 1.5; uncapped, the glow would appear at a
    // quarter of its size.
    glowTime = std::min(tt->shootDelay + tt->bulletDelay, tt->glowTime);
    glowScale = tt->glowScale.size() >= 2 ? engine::Vector2(tt->glowScale[0], tt->glowScale[1]) : engine::Vector2(1, 1);
    recoilTime = 0;
    recoilOffset = tt->recoilOffset;
    shootAngleMax = static_cast<float>(tt->shootAngleMax);
    faceAndShoot = tt->faceAndShoot;
    isEnemy = enemy;
}

// The template's pivot wins over the mount's offset; with neither, the turret sits at its
// carrier's origin.
void TurretTank::SetPosition() {
    engine::Vector3& p = transform().localPosition;
    p = engine::Vector3::zero();
    const TurretTemplate* t = Template();
    if (t && t->pivot.size() >= 2) {
        p.x = t->pivot[0];
        p.y = t->pivot[1];
    } else if (config && config->offset && config->offset->size() >= 2) {
        p.x = static_cast<float>((*config->offset)[0]);
        p.y = static_cast<float>((*config->offset)[1]);
    }
}

void TurretTank::OnUpdate(float dt, float /*avatarSpeedY*/, bool burstOn, bool canShoot) {
    if (!config) return;
    burtOn = burstOn;
    UpdateTarget();
    UpdateVFX(dt);
    // Follows UpdateVFX so that a recoil armed there moves the barrel in the same frame.
    UpdateRecoil(dt);
    if (target && HasProjectile() && canShoot) {
        UpdateFace(dt);
        UpdateShoot(dt, burstOn);
    }
}

void TurretTank::OnDisable() {
    // The charge loop can be playing only in this glow state, and its key is shared by all tank
    // turrets.
    if (glowState == TURRET_GLOW_VFX_START) StopCharge();
}

void TurretTank::Rearm() {
    Turret::Rearm();
    template_ = nullptr;
    burtOn = false;
    recoilTime = recoilOffset = 0;
    if (glowVFX) {
        glowVFX->SetAlpha(0);
        glowVFX->transform().localScale = engine::Vector3::one();
        glowVFX->transform().localPosition = engine::Vector3::zero();
    }
    if (barrel) barrel->transform().localPosition = engine::Vector3::zero();
}

void TurretTank::UpdateTarget() {
    Game* game = Game::Instance();
    Avatar* avatar = game ? game->avatar.get() : nullptr;
    const engine::Transform* parent = transform().parent();
    // The side is decided by the node the turret hangs on, not by isEnemy: anywhere but on the
    // player's vehicle it aims at that vehicle, or at nothing when there is none.
    if (!avatar || !parent || parent->gameObject() != avatar->gameObject()) {
        targetType = TURRET_SHOOT_TARGET_AVATAR;
        target = avatar;
        return;
    }
    targetType = TURRET_SHOOT_TARGET_AI;
    EntityManager* em = EntityManager::Instance();
    if (!em || em->vehicles.empty()) {
        target = nullptr;
        return;
    }
    // A car may have left the manager's list while still being held, so membership is checked
    // before its position.
    if (target && std::find(em->vehicles.begin(), em->vehicles.end(), target.get()) == em->vehicles.end()) target = nullptr;
    const auto valid = [this](const Entity& c) { return GetLocY() < c.GetLocY() - c.GetHeight() / 2; };
    if (target) {
        // Losing the target ends the search for this frame; a new one is picked on the next call,
        // the first in list order that passes.
        if (!valid(*target)) target = nullptr;
        return;
    }
    for (Vehicle* v : em->vehicles)
        if (v && valid(*v)) {
            target = v;
            return;
        }
}

void TurretTank::UpdateFace(float dt) {
    // Without faceAndShoot the cannon keeps its angle for the whole burst.
    if (!target || (!faceAndShoot && state == TURRET_SHOOT_SHOOT)) return;
    FaceTarget(dt, true);
}

void TurretTank::UpdateShoot(float dt, bool burstOn) {
    StepBurst(dt, burstOn, true, [this](bool on) { FireShell(on); });
}

void TurretTank::FireShell(bool burstOn) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("CannonFire");
    EntityManager* em = EntityManager::Instance();
    if (!em) return;
    // The shell starts at the barrel node, recoil included, or at the turret itself when there is
    // no barrel, and takes the turret's own rotation.
    const engine::Vector3 at = barrel ? RoadPositionOf(*barrel) : RoadPosition();
    Projectile* p = em->SpawnProjectileWithLocalPosition(Template()->projectile, at.x, at.y, transform().rotationZ());
    if (!p) return;
    if (isEnemy) p->SetObjectTag(GameConstants::Tags::EnemyProjectile);
    p->speedBurst = burstOn;
}

void TurretTank::UpdateVFX(float dt) {
    // Time left until the next shell. While aiming, the burst's first bulletDelay is still to come
    // after shootDelay, so both count.
    const float w = state == TURRET_SHOOT_AIM ? shootDelay + bulletDelay : bulletDelay;
    if (state == TURRET_SHOOT_SLEEP || state == TURRET_SHOOT_DISABLED || w >= glowTime) {
        StopCharge();
        if (glowVFX) glowVFX->SetAlpha(0);
        // A glow that was on passes through the stop state for one call before it sleeps.
        glowState = glowState == TURRET_GLOW_VFX_START ? TURRET_GLOW_VFX_STOP : TURRET_GLOW_VFX_SLEEP;
        return;
    }
    // dt is 0 while the run is paused: the charge goes quiet, the glow keeps its size
    if (std::abs(dt) < 1e-6f)
        StopCharge();
    else if (AudioManager* audio = AudioManager::Instance())
        audio->PlayLoop(kChargeKey, kChargeKey);
    // With a glowTime of 1.5 and 0.3 s left, k is 0.8. When the aim limits hold back the shell,
    // shootDelay runs below zero and w may follow; the cap keeps the glow at full size.
    const float k = std::min((glowTime - w) / glowTime, 1.f);
    if (glowVFX) {
        glowVFX->SetAlpha(1);
        engine::Vector3& s = glowVFX->transform().localScale;
        s.x = k * glowScale.x;
        s.y = k * glowScale.y;
    }
    glowState = TURRET_GLOW_VFX_START;
    const TurretTemplate* t = Template();
    // Armed up to 0.15 s ahead of the shell; a recoil still running is not started again.
    if (w <= 0.15f && recoilTime <= 0 && t) recoilTime = t->recoilTime + t->recoilReturnTime;
}

void TurretTank::UpdateRecoil(float dt) {
    if (!barrel) return;
    const TurretTemplate* t = Template();
    const float ox = t && t->barrel ? t->barrel->offsetX : 0;
    const float oy = t && t->barrel ? t->barrel->offsetY : 0;
    engine::Vector3& p = barrel->transform().localPosition;
    if (recoilTime <= 0) {
        p = {ox, oy, 0};
        return;
    }
    const float K = t ? t->recoilTime : 0, R = t ? t->recoilReturnTime : 0;
    recoilTime -= dt;
    float k = 0;
    if (recoilTime > R)
        k = K > 0 ? K - (recoilTime - R) / K : 1;
    else
        k = R > 0 ? recoilTime / R : 0;
    p.x = ox;
    // On the way back k falls from 1 to 0: with R = 0.4, 0.1 s left and a recoilOffset of 20, k is
    // 0.25 and the barrel sits 5 below its rest place. The clamp also covers the last step, where
    // recoilTime drops below 0.
    p.y = oy - recoilOffset * std::clamp(k, 0.f, 1.f);
}

}  // namespace Entities
