/*
 * Runs weapons mounted on a vehicle: they find a target, turn towards it and spawn shots, or in
 * the magnet's case switch on a powerup once. The base class holds the target choice, the angle
 * arithmetic and the reset for reuse, and each kind supplies its own set-up and step. A shooting
 * step refreshes the target first, then aims, then fires, because the later parts read what the
 * earlier ones set. Player turrets choose among the live cars, while enemy ones take the player's
 * vehicle. Init has to come before stepping, since the template is reached through the config it
 * stores.
 */
#include "entities/turret.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "framework/utils.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

namespace {
constexpr float kPi = 3.1415927f;

// Accepts null, and an entity without a node counts as not live.
bool IsLive(const Entity* e) {
    return e && e->gameObject() && e->gameObject()->activeInHierarchy();
}

// A held car that left the live list (pooled or destroyed) is no longer a target.
bool InLiveList(const Entity* e) {
    // Looks for the pointer among the live cars without reading the entity behind it, so the
    // answer does not depend on the state of a car that has left.
    EntityManager* em = EntityManager::Instance();
    if (!em || !e) return false;
    return std::find(em->vehicles.begin(), em->vehicles.end(), e) != em->vehicles.end();
}

// A turret without this widget is simply left undrawn.
void Look(engine::UITexture* w, const std::string& file, int width, int height) {
    if (!w) return;
    Entity::SetTexture(w, file);
    w->SetDimensions(width, height);
}
}  // namespace

// ---- base

void Turret::Init(std::shared_ptr<TurretConfig> t, float a, bool enemy) {
    // Takes over the caller's pointer, so a derived Init has to read the template before this call
    // or through config afterwards.
    config = std::move(t);
    state = TURRET_SHOOT_SLEEP;
    SetFaceAngle(a);
    angle = a;
    targetType = enemy ? TURRET_SHOOT_TARGET_AVATAR : TURRET_SHOOT_TARGET_AI;
}

// Returns a used turret to its blank state so nothing of its last mounting carries over. It needs
// Init again before it can work, because the config is dropped here.
void Turret::Rearm() {
    MonoReset(texture);
    mTimeK = 0;
    mLoc = mAvatarSpeed = mAvatarSpeedK = mSpeed = mSpeedMin = mSpeedMax = {};
    mAccel = mImpulse = mImpulseStopK = mSize = {};
    mMoveAngle = mFaceAngle = mMass = 0;
    hitPoints = 0;
    score = 0;
    colWidth = colHeight = 0;
    rocketTargetPenalty = 0;
    transform().localPosition = engine::Vector3::zero();
    config = nullptr;
    state = TURRET_SHOOT_SLEEP;
    glowState = TURRET_GLOW_VFX_SLEEP;
    targetType = TURRET_SHOOT_TARGET_AI;
    angle = da = maxTurnRate = 0;
    shootDelay = bulletDelay = 0;
    bulletCount = 0;
    glowTime = 0;
    glowScale = {};
    shootAngleMax = 0;
    faceAndShoot = false;
    // TurretShoot::Reset replaces the offsets only when the new template has some, so without this
    // an offset list from the last use would stay.
    bulletDelta.clear();  // keeps its room
    target = nullptr;
    isEnemy = false;
}

// Sits exactly on its mount unless a derived kind reads an offset from its template.
void Turret::SetPosition() {
    transform().localPosition = engine::Vector3::zero();
}

// Turns the node and records the angle together, since FaceTarget works out the next turn from
// angle and not from the node.
void Turret::SetRot(float a) {
    transform().SetLocalRotationZ(a);
    angle = a;
}

void Turret::OnUpdate(float /*dt*/, float /*avatarSpeedY*/, bool /*burstOn*/, bool /*canShoot*/) {}

// Turrets hang under a vehicle, so their local position says nothing about the road; going through
// the scene position makes turret and target comparable. Without a manager the scene position is
// returned as it is.
engine::Vector3 Turret::RoadPositionOf(const engine::Behaviour& b) {
    const engine::Vector3 world = b.transform().position();
    EntityManager* em = EntityManager::Instance();
    return em ? em->ConvertFromWorldToEntity(world) : world;
}

engine::Vector3 Turret::RoadPosition() const {
    return RoadPositionOf(*this);
}

// One filled field is enough to count as a projectile; a template with no factory, texture or
// speed keeps the turret from firing.
bool Turret::HasProjectile() const {
    const TurretTemplate* t = Template();
    if (!t) return false;
    const ProjectileConfig& p = t->projectile;
    return !p.factory.empty() || !p.texture.empty() || !p.speed.empty();
}

// Height of the parent node within its own parent, or 0 for a turret with no parent.
float Turret::MountLocalY() const {
    const engine::Transform* mount = transform().parent();
    return mount ? mount->localPosition.y : 0;
}

// True once the turret is more than the margin below the top edge, so one still entering the road
// does not start to aim.
bool Turret::Awake() const {
    return RoadPosition().y + TURRET_SHOOT_ON_SCREEN_DELTA < Game::MAX_Y;
}

// A 0 in either bound means no limit at all, so a range that starts or ends at 0 cannot be
// expressed. The sign of min picks the wrapping, so that the angle is compared on the same scale
// as its bounds.
bool Turret::IsAngleOK(float a) const {
    const TurretTemplate* t = Template();
    if (!t || t->angleLimit.min == 0 || t->angleLimit.max == 0) return true;
    const float b = t->angleLimit.min < 0 ? Utils::ClampAngle180(a) : Utils::ClampAngle360(a);
    return static_cast<float>(t->angleLimit.min) <= b && b <= static_cast<float>(t->angleLimit.max);
}

// Aims a quarter of the target's height below its position, with 0 up the road and positive
// counter-clockwise. For a target 40 high, 100 to the right and 110 ahead, the differences are 100
// and 110 - 10 = 100, which gives -45.
float Turret::AngleTo(const Entity& t) const {
    const engine::Vector3 p = RoadPosition();
    const engine::Vector3 q = RoadPositionOf(t);
    return -std::atan2(q.x - p.x, q.y - p.y - 0.25f * t.GetHeight()) * 180 / kPi;
}

// Null before a run exists or while it has no vehicle, so enemy turrets have to allow for no
// target.
Entity* Turret::AvatarTarget() {
    Game* game = Game::Instance();
    return game ? game->avatar.get() : nullptr;
}

// Tests position alone: the turret must be behind the car's lower edge. Whether the car is dead or
// active is left to the caller.
bool Turret::ValidLogical(const Entity& c) const {
    return RoadPosition().y < c.GetLocY() - c.GetHeight() / 2;
}

// Compares with the car's position, so a car whose lower edge is already level with the turret
// still counts.
bool Turret::ValidNova(const Entity& c) const {
    return !c.IsDead() && IsLive(&c) && RoadPosition().y < RoadPositionOf(c).y;
}

// Stricter than the nova test by half the car's height: for a car 40 high at 200, the turret has
// to be below 180.
bool Turret::ValidLaser(const Entity& c) const {
    return !c.IsDead() && IsLive(&c) && RoadPosition().y < RoadPositionOf(c).y - c.GetHeight() / 2;
}

// Keeps a held target as long as it passes the test, so the turret does not swing between cars.
// One that fails is dropped and the call ends there, so the replacement comes with the next call.
void Turret::PickTarget(bool (Turret::*valid)(const Entity&) const) {
    EntityManager* em = EntityManager::Instance();
    if (!em || em->vehicles.empty()) {
        target = nullptr;
        return;
    }
    // Has to precede the test below, which reads the car's data.
    if (target && !InLiveList(target.get())) target = nullptr;
    if (target) {
        if (!(this->*valid)(*target)) target = nullptr;
        return;
    }
    // the weakest car passing the test; ties to the earlier one
    Entity* best = nullptr;
    float bestWeight = 0;
    for (Vehicle* v : em->vehicles) {
        if (!v || !(this->*valid)(*v)) continue;
        // Goes by full health and not by what is left, so damage does not change the order. Of
        // cars with 100, 50 and 50 the second is taken.
        const float w = v->GetHealthMax() * 10;
        if (!best || w < bestWeight) {
            best = v;
            bestWeight = w;
        }
    }
    target = best;
}

// Needs a target, which callers check first. With turnNode false the node keeps its rotation and
// just the recorded angle moves.
void Turret::FaceTarget(float dt, bool turnNode) {
    const float a = AngleTo(*target);
    const float delta = Utils::ClampAngle180(a - angle);
    if (IsAngleOK(a)) {
        angle += delta;
        da = std::clamp(delta, -maxTurnRate * dt, maxTurnRate * dt);
        if (turnNode) SetRot(angle);
    } else {
        da = delta;
    }
}

// ---- shooting turret

void TurretShoot::Init(std::shared_ptr<TurretConfig> t, float a, bool enemy) {
    // The picture is set first because t is empty once it has been moved into the base Init.
    if (t) Look(texture, t->template_.texture, t->template_.width, t->template_.height);
    Turret::Init(std::move(t), a, enemy);
    // Follows the base Init, as it reads the template through the config stored there.
    Reset();
    isEnemy = enemy;
}

void TurretShoot::Reset() {
    state = TURRET_SHOOT_SLEEP;
    shootDelay = 0;
    bulletCount = 0;
    glowState = TURRET_GLOW_VFX_SLEEP;
    // Without a template the timers and state are still cleared, but the template values stay as
    // they were.
    const TurretTemplate* t = Template();
    if (!t) return;
    bulletDelay = t->bulletDelay;
    shootAngleMax = static_cast<float>(t->shootAngleMax);
    faceAndShoot = t->faceAndShoot;
    // A rate of 0 in the template stands for 360 degrees per second and not for a turret that
    // cannot turn.
    maxTurnRate = std::abs(t->maxTurnRate) < 1e-4f ? 360.f : static_cast<float>(t->maxTurnRate);
    if (!t->bulletDelta.empty()) {
        bulletDelta.clear();  // keeps its room for the next spawn
        // The flat list is read in pairs and a leftover number is dropped: {5, 0, -5, 0, 7} gives
        // (5, 0) and (-5, 0).
        for (size_t i = 0; i + 1 < t->bulletDelta.size(); i += 2)
            bulletDelta.push_back({t->bulletDelta[i], t->bulletDelta[i + 1]});
    }
}

void TurretShoot::SetPosition() {
    engine::Vector3& p = transform().localPosition;
    const TurretTemplate* t = Template();
    // The offset of this mounting goes before the template's pivot; with neither, the turret sits
    // on its mount. The first two cases leave z alone.
    if (config && config->offset && config->offset->size() >= 2) {
        p.x = static_cast<float>((*config->offset)[0]);
        p.y = static_cast<float>((*config->offset)[1]);
    } else if (t && t->pivot.size() >= 2) {
        p.x = t->pivot[0];
        p.y = t->pivot[1];
    } else {
        p = engine::Vector3::zero();
    }
}

void TurretShoot::OnUpdate(float dt, float /*avatarSpeedY*/, bool burstOn, bool canShoot) {
    // Runs even when firing is not allowed, so the target is current as soon as it is allowed
    // again.
    UpdateTarget();
    const TurretTemplate* t = Template();
    if (!target || !t || !HasProjectile() || !canShoot) return;
    // An enemy turret holds its direction during a burst unless faceAndShoot is set. A player
    // turret turns only with faceAndShoot, otherwise it keeps the angle it was mounted at.
    if (faceAndShoot || (isEnemy && state != TURRET_SHOOT_SHOOT)) FaceTarget(dt, true);
    UpdateShoot(dt, burstOn);
}

void TurretShoot::UpdateTarget() {
    targetType = isEnemy ? TURRET_SHOOT_TARGET_AVATAR : TURRET_SHOOT_TARGET_AI;
    if (isEnemy) {
        target = AvatarTarget();
        return;
    }
    // ValidLogical looks at position alone, so a held car that has died or been switched off is
    // dropped here. PickTarget then finds no target held and chooses in the same step.
    if (target && (!InLiveList(target.get()) || target->IsDead() || !IsLive(target.get()))) target = nullptr;
    PickTarget(&Turret::ValidLogical);
}

void TurretShoot::UpdateShoot(float dt, bool burstOn) {
    StepBurst(dt, burstOn, false, [this](bool on) { Fire(on); });
}

// Reads the template unchecked; OnUpdate has already returned if there is none.
void TurretShoot::Fire(bool burstOn) {
    EntityManager* em = EntityManager::Instance();
    if (!em) return;
    // A burst longer than the offset list goes on from its last offset.
    engine::Vector2 d;
    // With two offsets, a bulletCount of 3 uses index 1, the last one.
    if (!bulletDelta.empty())
        d = bulletDelta[std::min(static_cast<size_t>(std::max(bulletCount, 0)), bulletDelta.size() - 1)];
    const ProjectileConfig& pc = Template()->projectile;
    Projectile* p = nullptr;
    // A rocket is placed in road units and starts straight up the road with no target, leaving the
    // choice to its own homing. Other shots start at the turret's scene position and follow its
    // rotation.
    if (pc.factory == "Rocket") {
        const engine::Vector3 at = RoadPosition();
        p = em->SpawnRocketWithLocalPosition(pc, at.x + d.x, at.y + d.y, 0, nullptr);
    } else {
        const engine::Vector3 at = transform().position();
        p = em->SpawnProjectile(pc, at.x, at.y, transform().rotationZ());
    }
    if (!p) return;
    p->speedBurst = burstOn;
    // Spawned shots start out as the player's, so an enemy turret has to change the tag
    // afterwards.
    if (isEnemy) p->SetObjectTag(GameConstants::Tags::EnemyProjectile);
}

// ---- magnet turret

void TurretMagnet::Init(std::shared_ptr<TurretConfig> t, float a, bool enemy) {
    Turret::Init(std::move(t), a, enemy);
    if (const TurretTemplate* tt = Template()) {
        Look(texture, tt->texture, tt->width, tt->height);
        powerup = tt->powerup;
    }
    // Arms the one-time activation in OnUpdate, so a turret set up again switches its magnet on
    // again.
    init = false;
}

void TurretMagnet::SetPosition() {
    const TurretTemplate* t = Template();
    if (t && t->pivot.size() >= 2)
        transform().localPosition = {t->pivot[0], t->pivot[1], 0};
    else
        transform().localPosition = engine::Vector3::zero();
}

// Acts once per Init. While no run exists it returns without setting init, and so tries again on
// the next step.
void TurretMagnet::OnUpdate(float /*dt*/, float /*avatarSpeedY*/, bool /*burstOn*/, bool /*canShoot*/) {
    if (init) return;
    Game* game = Game::Instance();
    if (!game) return;
    game->DisablePickup(1);
    if (game->avatar) game->avatar->ActivateTurretMagnet(powerup);
    init = true;
}

// ---- nova turret

void TurretNova::Init(std::shared_ptr<TurretConfig> t, float a, bool enemy) {
    Turret::Init(std::move(t), a, enemy);
    // Tests config because t has been moved from and is empty by now.
    if (!config) return;
    template_ = config->template_;
    Look(texture, template_.texture, template_.width, template_.height);
    if (glowVFX) {
        const float gx = template_.glowOffset.size() >= 2 ? template_.glowOffset[0] * 2 : 0;
        const float gy = template_.glowOffset.size() >= 2 ? template_.glowOffset[1] * 2 : 0;
        glowVFX->CreateVisProp(13, gx, gy, 0, static_cast<float>(template_.glowVFX.width),
                               static_cast<float>(template_.glowVFX.height), template_.glowVFX.texture, {}, {});
        glowVFX->HideTexture();
    }
    state = TURRET_SHOOT_SLEEP;
    shotCooldown = false;
    shootDelay = 0;
    bulletDelay = template_.bulletDelay;
    bulletCount = 0;
    glowState = TURRET_GLOW_VFX_SLEEP;
    // Capped at the shot delay so a refilled charge always reaches the hiding branch of
    // UpdateGlow. With a delay of 3 and a glow of 5, an uncapped glow would never end, as 3 stays
    // below 5.
    glowTime = std::min(bulletDelay, template_.glowTime);
    glowScale = template_.glowScale.size() >= 2 ? engine::Vector2(template_.glowScale[0], template_.glowScale[1])
                                                : engine::Vector2(1, 1);
    alwaysShoot = false;
    shootAngleMax = static_cast<float>(template_.shootAngleMax);
    faceAndShoot = template_.faceAndShoot;
}

void TurretNova::OnUpdate(float dt, float /*avatarSpeedY*/, bool burstOn, bool canShoot) {
    if (!config) return;
    UpdateTarget();
    // Comes before UpdateShoot and so shows the charge left by the last step; the sound follows
    // one step after the shot.
    UpdateGlow();
    if ((target && canShoot) || (canShoot && alwaysShoot)) {
        // FaceTarget refreshes da, which the aiming state below compares with the allowed angle.
        // The node is not turned.
        if (target && (faceAndShoot || state != TURRET_SHOOT_SHOOT)) FaceTarget(dt, false);
        UpdateShoot(dt, burstOn);
    } else {
        bulletDelay = template_.bulletDelay;  // the charge starts again
    }
}

void TurretNova::UpdateTarget() {
    targetType = isEnemy ? TURRET_SHOOT_TARGET_AVATAR : TURRET_SHOOT_TARGET_AI;
    if (isEnemy) {
        target = AvatarTarget();
        return;
    }
    PickTarget(&Turret::ValidNova);
}

void TurretNova::UpdateGlow() {
    // The charge is either not yet near its end or has just been refilled. Coming from a glow,
    // this passes once through the stop state and plays the sound once. A glowTime of 0 also ends
    // here, which keeps the division below from being reached.
    if (bulletDelay >= glowTime) {
        if (glowVFX) glowVFX->HideTexture();
        if (glowState == TURRET_GLOW_VFX_START) {
            glowState = TURRET_GLOW_VFX_STOP;
            if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("NovaFire");
        } else {
            glowState = TURRET_GLOW_VFX_SLEEP;
        }
        return;
    }
    // Grows from 0 to 1 as the shot nears: with a glowTime of 0.5 and 0.4 s left, k is 0.1 / 0.5 =
    // 0.2, and at 0 s it is 1.
    const float k = std::min((glowTime - bulletDelay) / glowTime, 1.f);
    if (glowVFX) {
        glowVFX->ShowTexture();
        glowVFX->SetScale(k * glowScale.x, k * glowScale.y);
    }
    glowState = TURRET_GLOW_VFX_START;
}

void TurretNova::UpdateShoot(float dt, bool burstOn) {
    switch (state) {
        case TURRET_SHOOT_DISABLED:
            break;
        case TURRET_SHOOT_SLEEP:
            // as_const makes the call resolve to the const Awake, the position test above. The
            // state does not go back to sleep from here.
            if (std::as_const(*this).Awake()) state = TURRET_SHOOT_AIM;
            break;
        case TURRET_SHOOT_AIM:
            shootDelay -= dt;
            // All three must hold: the pause is over, the target is within the allowed angle, and
            // the turret is still below the highest firing position.
            if (shootDelay < 0 && std::abs(da) <= shootAngleMax &&
                RoadPosition().y < static_cast<float>(template_.shootPosMax)) {
                state = TURRET_SHOOT_SHOOT;
                // Refilled on entering the burst but counted down only while aiming, so the pause
                // runs from the end of the burst.
                shootDelay = template_.shootDelay;
                bulletCount = 0;
            }
            break;
        case TURRET_SHOOT_SHOOT:
            // Losing the target breaks off the burst; the next one counts its shots from 0.
            if (!target || !IsLive(target.get())) {
                state = TURRET_SHOOT_AIM;
                break;
            }
            // The first shot waits for a full charge too: with a delay of 0.5 and three bullets,
            // shots come about 0.5, 1 and 1.5 s into the burst.
            bulletDelay -= dt;
            if (bulletDelay <= 0) {
                if (!shotCooldown) {
                    EntityManager* em = EntityManager::Instance();
                    const engine::Vector3 at = transform().position();
                    if (Projectile* p = em ? em->SpawnProjectile(template_.projectile, at.x, at.y, 0) : nullptr) {
                        // Pierces cars and may hit during a boss scenario, but passes barricades
                        // and missiles without effect.
                        p->SetInvic(true, false, false, true);
                        p->speedBurst = burstOn;
                        if (isEnemy) p->SetObjectTag(GameConstants::Tags::EnemyProjectile);
                    }
                    // Counted even if no shot could be spawned, so the burst still comes to an
                    // end.
                    ++bulletCount;
                    if (bulletCount >= template_.bulletCount) state = TURRET_SHOOT_AIM;
                }
                shotCooldown = false;
                bulletDelay = template_.bulletDelay;
            }
            break;
    }
}

}  // namespace Entities
