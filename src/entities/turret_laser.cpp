// The laser turret: sweeps its beam across the road and, while it has a target, feeds shots along
// the beam as children of the beam node so that they travel with the sweep.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "entities/projectile.h"
#include "entities/turret.h"
#include "entities/visual.h"
#include "race/entity_manager.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

// Runs two linked state machines: state decides when a burst fires, and beamState makes the beam
// grow, pulse and retract. OnUpdate picks a target, advances the sweep and steps the burst when
// shooting is allowed, then steps the beam. The burst speaks to the beam only through beamTarget,
// so that flag must be settled before UpdateBeamVFX reads it. Init loads the look and the shot
// speed, then calls Reset, which derives the beam timings from that speed. Rearm clears all this
// on a pooled car, so Init has to follow it.
void TurretLaser::Init(std::shared_ptr<TurretConfig> t, float a, bool enemy) {
    Turret::Init(std::move(t), a, enemy);
    const TurretTemplate* tt = Template();
    if (!tt) return;
    if (texture) {
        SetTexture(texture, tt->texture);
        texture->SetDimensions(tt->width, tt->height);
    }
    if (beamVFX)
        beamVFX->CreateVisProp(10, 0, 0, 0, static_cast<float>(tt->beamVFX.width),
                               static_cast<float>(tt->beamVFX.height),
                               tt->beamVFX.texture.empty() ? std::string() : tt->beamVFX.texture[0], {}, {});
    // Must be set before the Reset below, which divides the screen height by it. A speed list with
    // fewer than two entries leaves it at 0.
    projSpeed = tt->projectile.speed.size() >= 2 ? tt->projectile.speed[1] : 0;
    Reset();
}

// Returns burst and beam to idle and reloads the tuning values. Without a config the old tuning
// values stay, but both beam times are still worked out from projSpeed.
void TurretLaser::Reset() {
    state = TURRET_SHOOT_SLEEP;
    shootDelay = bulletDelay = 0;
    bulletCount = 0;
    alwaysShoot = false;
    projOffset[0] = projOffset[1] = 0;
    sweepTimer = 0;
    beamTarget = false;
    beamState = TURRET_BEAM_INACTIVE;
    beamLoopOn = false;
    beamStartTimer = beamStopTimer = beamCooldown = beamPulseTime = 0;
    if (const TurretTemplate* t = Template()) {
        shootAngleMax = static_cast<float>(t->shootAngleMax);
        faceAndShoot = t->faceAndShoot;
        sweepTime = t->sweepTime;
        sweepArc = t->sweepArc;
        beamCooldownTime = t->beamCooldown;
        beamPulseFreq = t->beamPulseFreq;
        beamPulseWidth = t->beamPulseWidth;
        beamPulseAlpha = t->beamPulseAlpha;
    }
    // A still shot would take for ever to cross the screen: the longest grow time.
    beamGrowTime = projSpeed > 0 ? std::clamp(SCREEN_HEIGHT / projSpeed, 0.35f, 0.9f) : 0.9f;
    // At speed 2000 the beam grows in 1136 / 2000 = 0.568 s; at 1000 the result of 1.136 is cut to
    // 0.9. As the grow time is never below 0.35, the retraction comes out at a third of a second.
    beamRetTime = std::clamp(beamGrowTime, 0.2f, 0.33333334f);
    HideBeamVFX();
}

void TurretLaser::SetPosition() {
    const TurretTemplate* t = Template();
    if (t && t->pivot.size() >= 2)
        transform().localPosition = {t->pivot[0], t->pivot[1], 0};
    else
        transform().localPosition = engine::Vector3::zero();
}

void TurretLaser::OnUpdate(float dt, float /*avatarSpeedY*/, bool burstOn, bool canShoot) {
    if (!config) return;
    UpdateTarget();
    if (canShoot) UpdateFace(dt);
    // A target can still be held while its node is switched off, so the burst also needs it active
    // in the scene.
    const bool held = target && target->gameObject() && target->gameObject()->activeInHierarchy();
    if ((held && canShoot) || (canShoot && alwaysShoot))
        UpdateShoot(dt, burstOn);
    else
        beamTarget = false;
    // Stepped even when nothing may be shot: with beamTarget cleared, a lit beam still has to
    // count its cooldown and retract.
    UpdateBeamVFX(dt);
}

void TurretLaser::OnDisable() {
    // All laser turrets share one loop key, so a turret that never started the loop must not stop
    // it.
    if (beamLoopOn)
        if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop(kLoopKey);
    beamLoopOn = false;
}

void TurretLaser::Rearm() {
    if (beamVFX) {
        engine::GameObject* beam = beamVFX->gameObject();
        // The children are gathered first because destroying one at once changes the list being
        // walked.
        std::vector<engine::GameObject*> riders;
        for (int i = 0; i < beam->childCount(); ++i) riders.push_back(beam->GetChild(i));
        for (engine::GameObject* shot : riders) engine::DestroyImmediate(shot);
    }
    Turret::Rearm();
    // Init and its Reset must fill these again before the next step; sweepTime and beamRetTime,
    // for instance, are used as divisors.
    projSpeed = 0;
    alwaysShoot = false;
    projOffset[0] = projOffset[1] = 0;
    sweepTime = sweepTimer = sweepArc = 0;
    beamCooldownTime = beamPulseFreq = beamPulseWidth = beamPulseAlpha = 0;
    beamTarget = false;
    beamState = TURRET_BEAM_INACTIVE;
    beamGrowTime = beamRetTime = beamCooldown = beamPulseTime = 0;
    beamStartTimer = beamStopTimer = 0;
    beamLoopOn = false;
}

void TurretLaser::UpdateTarget() {
    targetType = isEnemy ? TURRET_SHOOT_TARGET_AVATAR : TURRET_SHOOT_TARGET_AI;
    if (isEnemy) {
        target = AvatarTarget();
        return;
    }
    PickTarget(&Turret::ValidLaser);
}

// Swings from the centre to -A/2, across to A/2 and back to the centre. With T = 4 and A = 60, q
// is 1: t = 1 gives -30, t = 2 gives 0, t = 3 gives 30 and t = 4 gives 0 again.
float TurretLaser::SweepAngle(float t, float T, float A) {
    const float q = T / 4;
    if (t <= q) return -(A / 2) * t / q;
    if (t <= 3 * q) return (t - q) / (T / 2) * A - A / 2;
    return A / 2 - (A / 2) * (t - 3 * q) / q;
}

void TurretLaser::UpdateFace(float dt) {
    if (!(state == TURRET_SHOOT_SHOOT && !faceAndShoot) && sweepTimer > sweepTime) sweepTimer = 0;
    sweepTimer += dt;
    // The beam sweeps instead of aiming, so there is no aiming error and the angle test in
    // UpdateShoot passes for a shootAngleMax of 0 or more.
    da = 0;
    SetRot(SweepAngle(sweepTimer, sweepTime, sweepArc));
}

void TurretLaser::UpdateShoot(float dt, bool burstOn) {
    const TurretTemplate& t = *Template();
    switch (state) {
        case TURRET_SHOOT_SLEEP:
            if (std::as_const(*this).Awake()) state = TURRET_SHOOT_AIM;
            beamTarget = false;
            break;
        case TURRET_SHOOT_AIM:
            shootDelay -= dt;
            // shootDelay runs only in this state and is refilled as a burst begins, so the pause
            // counts from the end of the burst. Reset leaves it at 0, which lets the first burst
            // start on the first aiming frame with a positive dt.
            if (shootDelay < 0 && std::abs(da) <= shootAngleMax && RoadPosition().y <= static_cast<float>(t.shootPosMax)) {
                state = TURRET_SHOOT_SHOOT;
                shootDelay = t.shootDelay;
                bulletCount = 0;
            }
            beamTarget = false;
            break;
        case TURRET_SHOOT_SHOOT:
            if (target || alwaysShoot) {
                beamTarget = true;
                ShootProj(dt, burstOn);
            } else {
                state = TURRET_SHOOT_AIM;
                beamTarget = false;
            }
            break;
        case TURRET_SHOOT_DISABLED:
            beamTarget = false;
            break;
    }
}

void TurretLaser::ShootProj(float dt, bool burstOn) {
    bulletDelay -= dt;
    if (bulletDelay >= 0.001f) return;
    const TurretTemplate& t = *Template();
    bulletDelay = t.bulletDelay;
    // Counted before the spawn, so a shot that cannot be created still uses up its place and the
    // burst always ends.
    ++bulletCount;
    EntityManager* em = EntityManager::Instance();
    engine::GameObject* beam = beamVFX ? beamVFX->gameObject() : gameObject();
    const engine::Vector3 at = beam->transform().position();
    if (Projectile* p = em ? em->SpawnProjectile(t.projectile, at.x, at.y, 0) : nullptr) {
        // The shot rides on the beam; it leaves the shot list by itself should the beam be destroyed.
        p->gameObject()->transform().SetParent(&beam->transform(), false);
        // The spawn used road units. As a child of the beam, the shot needs its place, turn and
        // scale set again relative to the new parent, so this has to come after SetParent.
        p->SetRot(0);
        p->SetLocAndTransform(0, 0);
        p->transform().SetRotationZ(0);
        p->transform().localScale = engine::Vector3::one();
        p->speedBurst = burstOn;
    }
    if (bulletCount >= t.bulletCount) state = TURRET_SHOOT_AIM;
}

void TurretLaser::HideBeamVFX() {
    if (beamVFX) beamVFX->HideTexture();
}

void TurretLaser::StartLoop() {
    if (!beamLoopOn)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayLoop("LaserLoop", kLoopKey);
    beamLoopOn = true;
}

void TurretLaser::UpdateBeamVFX(float dt) {
    if (beamTarget) {
        switch (beamState) {
            case TURRET_BEAM_INACTIVE:
            case TURRET_BEAM_POWERDOWN:
                // beamStartTimer needs no clearing here, since Reset and the step into power-down
                // have done it. A beam caught while retracting therefore grows again from nothing.
                beamStopTimer = beamCooldown = beamPulseTime = 0;
                beamState = TURRET_BEAM_POWERUP;
                [[fallthrough]];
            case TURRET_BEAM_POWERUP:
                StartLoop();
                PowerUpStep(dt);
                break;
            case TURRET_BEAM_ACTIVE:
                PulseStep(dt);
                break;
        }
        return;
    }
    switch (beamState) {
        case TURRET_BEAM_POWERUP:
        case TURRET_BEAM_ACTIVE:
            // Frames without a target add up in beamCooldown, and until it reaches
            // beamCooldownTime the beam goes on growing or pulsing. This bridges the aiming pause
            // between bursts.
            if (beamCooldown >= beamCooldownTime) {
                beamStartTimer = 0;
                beamState = TURRET_BEAM_POWERDOWN;
                beamCooldown = beamPulseTime = 0;
                [[fallthrough]];
            } else {
                beamCooldown += dt;
                if (beamState == TURRET_BEAM_POWERUP) {
                    StartLoop();
                    PowerUpStep(dt);
                } else {
                    PulseStep(dt);
                }
                break;
            }
        case TURRET_BEAM_POWERDOWN:
            if (beamLoopOn) {
                if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop(kLoopKey);
                beamLoopOn = false;
            }
            PowerDownStep(dt);
            break;
        case TURRET_BEAM_INACTIVE:
            break;
    }
}

void TurretLaser::PowerUpStep(float dt) {
    if (!beamVFX) return;
    beamVFX->SetCol(1, 1, 1, 1);
    beamVFX->ShowTexture();
    beamVFX->transform().localPosition.x = projOffset[0];
    beamVFX->transform().localPosition.y = projOffset[1];
    beamStartTimer += dt;
    // Width fills before length. With a grow time of 0.8 the full width takes 0.36 s and the full
    // length 0.6 s, so at 0.3 s the scales are about 0.83 and 0.5. Reaching full length makes the
    // beam active.
    const float sx = std::min(beamStartTimer / (0.45f * beamGrowTime), 1.f);
    const float sy = std::min(beamStartTimer / (0.75f * beamGrowTime), 1.f);
    beamVFX->SetScale(sx, sy);
    if (std::abs(sy - 1) < 1e-5f) {
        beamState = TURRET_BEAM_ACTIVE;
        beamStopTimer = 0;
    }
}

void TurretLaser::PulseStep(float dt) {
    beamPulseTime += dt;
    if (beamPulseTime >= beamPulseFreq) beamPulseTime = 0;
    // beamPulseFreq is used as a period in seconds. With 0.4 and a beamPulseAlpha of 0.2, alpha is
    // 0.9 at 0.1 s, 1 at 0.2 s and 0.9 again at 0.3 s. A period of 0 keeps k at 0 and avoids the
    // division.
    const float half = beamPulseFreq / 2;
    const float k = half > 0 ? std::clamp(beamPulseTime / half, 0.f, 2.f) : 0;
    const float W = beamPulseWidth, Al = beamPulseAlpha;
    const bool first = beamPulseTime <= half;
    const float width = first ? 1 + k * W : 1 + W - k * W;
    const float alpha = first ? 1 - Al + k * Al : 1 + Al - k * Al;
    if (!beamVFX) return;
    beamVFX->SetScale(width, 1);
    beamVFX->SetCol(1, 1, 1, alpha);
}

void TurretLaser::PowerDownStep(float dt) {
    beamStopTimer += dt;
    // Length shrinks to 0.01, while width stops at 0.5 and alpha at 0.3. With a retraction time of
    // a third of a second, r is 0.4 after 0.2 s: length and alpha are 0.4, width is 0.5.
    const float r = 1 - beamStopTimer / beamRetTime;
    const float sy = std::max(r, 0.01f);
    if (beamVFX) {
        beamVFX->transform().localPosition.x = projOffset[0];
        beamVFX->transform().localPosition.y = projOffset[1];
        beamVFX->SetScale(std::max(r, 0.5f), sy);
        beamVFX->SetCol(1, 1, 1, std::max(r, 0.3f));
    }
    if (sy <= 0.01f) {
        beamState = TURRET_BEAM_INACTIVE;
        beamStopTimer = 0;
    }
}

}  // namespace Entities
