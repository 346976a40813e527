// Turrets: guns mounted on a carrier (an enemy car, the tank boss or the player's vehicle). A
// turret never moves by itself; its carrier steps it once per frame with OnUpdate(dt,
// avatarSpeedY, burstOn, canShoot). Kinds: TurretShoot (shots or homing rockets), TurretMagnet
// (a lasting magnet for the player's vehicle), TurretNova (invincible shots straight up the road),
// TurretLaser (a sweeping beam carrying its shots) and TurretTank (the boss cannon with a charge
// glow and a recoiling barrel). Each kind has the object template "Prefabs/{kind}Prefab".
//
// Angles are degrees about the screen axis, 0 up the road, positive toward -x. The road position
// of a node is its scene position in road units; the logical position is mLoc.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/pickup_configs.h"
#include "config/turret_configs.h"
#include "engine/math.h"
#include "entities/entity.h"
#include "entities/entity_ref.h"

namespace engine {
class GameObject;
class UITexture;
}  // namespace engine

namespace Entities {

class ZVVisualProp;

enum TURRET_SHOOT_STATE { TURRET_SHOOT_DISABLED = 0, TURRET_SHOOT_SLEEP = 1, TURRET_SHOOT_AIM = 2, TURRET_SHOOT_SHOOT = 3 };
enum TURRET_VFX_STATE { TURRET_GLOW_VFX_SLEEP = 0, TURRET_GLOW_VFX_START = 1, TURRET_GLOW_VFX_STOP = 2 };
enum TARGET_TYPE { TURRET_SHOOT_TARGET_AI = 0, TURRET_SHOOT_TARGET_AVATAR = 1 };

class Turret : public Entity {
  public:
    static constexpr float TURRET_SHOOT_ON_SCREEN_DELTA = 25;  // wake margin below the top edge
    static constexpr float TURRET_SHOOT_TARGET_AVATAR_VALID_OFFSET = 50;

    engine::UITexture* texture = nullptr;  // the turret's own widget, set in the template
    std::shared_ptr<TurretConfig> config;
    TURRET_SHOOT_STATE state = TURRET_SHOOT_SLEEP;
    TURRET_VFX_STATE glowState = TURRET_GLOW_VFX_SLEEP;
    TARGET_TYPE targetType = TURRET_SHOOT_TARGET_AI;
    float angle = 0;
    float da = 0;  // aiming error of the last facing step
    float maxTurnRate = 0;
    float shootDelay = 0;
    float bulletDelay = 0;
    int bulletCount = 0;
    float glowTime = 0;
    engine::Vector2 glowScale;
    float shootAngleMax = 0;
    bool faceAndShoot = false;
    std::vector<engine::Vector2> bulletDelta;
    EntityRef<Entity> target;  // none once destroyed, or pooled and set up again
    bool isEnemy = false;

    void Reset() override {}
    void OnUpdate(float, float) override {}  // the kinematic step never moves a turret

    // a = 180 and isEnemy true on enemy cars, a = 0 and false on the player's vehicle.
    virtual void Init(std::shared_ptr<TurretConfig> t, float a, bool isEnemy);
    virtual void SetPosition();  // the place on the mount
    virtual void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot);
    virtual void SetComponents(const std::vector<engine::GameObject*>& /*objects*/) {}
    // A turret kept on a pooled car: back to the state of one just built from its template,
    // before Init sets it up again.
    virtual void Rearm();
    void SetRot(float a);

    const TurretTemplate* Template() const { return config ? &config->template_ : nullptr; }
    // A template read without a "projectile" record holds an empty one: no look, no speed.
    bool HasProjectile() const;
    engine::Vector3 RoadPosition() const;  // of the turret's node
    static engine::Vector3 RoadPositionOf(const engine::Behaviour& b);
    float MountLocalY() const;  // the mount node's y on its carrier
    // 25 road units inside the top edge of the screen. The engine's lifecycle hook of the same name
    // stays visible beside it and is the better match on a turret that is not const: ask through
    // std::as_const(*this).
    using Entity::Awake;
    bool Awake() const;
    // No limit, or a limit with min or max 0, allows every angle.
    bool IsAngleOK(float a) const;
    // The angle pointing at a quarter of the target's height below its centre.
    float AngleTo(const Entity& t) const;

    // Target tests of the kinds: the turret's road y below the candidate's lower logical edge;
    // below its road y; below its lower road edge (the last two also want it alive and active).
    bool ValidLogical(const Entity& c) const;
    bool ValidNova(const Entity& c) const;
    bool ValidLaser(const Entity& c) const;

  protected:
    // The held target, dropped when it fails valid; without one, the weakest car passing valid.
    void PickTarget(bool (Turret::*valid)(const Entity&) const);
    static Entity* AvatarTarget();
    // Facing shared by the shooting, nova and tank turrets; turnNode turns the node with it.
    void FaceTarget(float dt, bool turnNode);
    // Sleep, aim and burst shared by the shooting and tank turrets: fire(burstOn) sends one shot
    // of the burst, before the shot is counted. The tank's aim and mount limits are strict.
    template <class Fire>
    void StepBurst(float dt, bool burstOn, bool strictLimits, Fire fire);
};

template <class Fire>
void Turret::StepBurst(float dt, bool burstOn, bool strictLimits, Fire fire) {
    const TurretTemplate& t = *Template();
    switch (state) {
        case TURRET_SHOOT_DISABLED:
            break;
        case TURRET_SHOOT_SLEEP:
            if (std::as_const(*this).Awake()) state = TURRET_SHOOT_AIM;
            break;
        case TURRET_SHOOT_AIM: {
            shootDelay -= dt;
            const float aim = std::abs(da);
            const float mountY = MountLocalY();
            const float posMax = static_cast<float>(t.shootPosMax);
            const bool inLimits = strictLimits ? (aim < shootAngleMax && mountY < posMax)
                                               : (aim <= shootAngleMax && mountY <= posMax);
            if (shootDelay < 0 && inLimits) {
                state = TURRET_SHOOT_SHOOT;
                shootDelay = t.shootDelay;
                bulletCount = 0;
            }
            break;
        }
        case TURRET_SHOOT_SHOOT:
            if (!target) {
                state = TURRET_SHOOT_AIM;
                break;
            }
            bulletDelay -= dt;
            if (bulletDelay < 0.001f) {
                fire(burstOn);
                bulletDelay = t.bulletDelay;
                ++bulletCount;
                if (bulletCount >= t.bulletCount) state = TURRET_SHOOT_AIM;
            }
            break;
    }
}

class TurretShoot : public Turret {
  public:
    void Reset() override;
    void Init(std::shared_ptr<TurretConfig> t, float a, bool isEnemy) override;
    void SetPosition() override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Turret::OnUpdate;

  private:
    void UpdateTarget();
    void UpdateShoot(float dt, bool burstOn);
    void Fire(bool burstOn);
};

class TurretMagnet : public Turret {
  public:
    bool init = false;  // the magnet was started
    TplPowerup powerup;

    void Init(std::shared_ptr<TurretConfig> t, float a, bool isEnemy) override;
    void SetPosition() override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Turret::OnUpdate;
};

class TurretNova : public Turret {
  public:
    ZVVisualProp* glowVFX = nullptr;  // set in the template
    TurretTemplate template_;
    bool shotCooldown = false;
    bool alwaysShoot = false;

    void Init(std::shared_ptr<TurretConfig> t, float a, bool isEnemy) override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Turret::OnUpdate;

  private:
    void UpdateTarget();
    void UpdateGlow();
    void UpdateShoot(float dt, bool burstOn);
};

class TurretLaser : public Turret {
  public:
    enum BEAM_STATE { TURRET_BEAM_INACTIVE = 0, TURRET_BEAM_POWERUP = 1, TURRET_BEAM_ACTIVE = 2, TURRET_BEAM_POWERDOWN = 3 };
    static constexpr float SCREEN_HEIGHT = 1136;
    static constexpr const char* kLoopKey = "LaserLoopTurret";

    ZVVisualProp* beamVFX = nullptr;  // set in the template, a child of the turret
    float projSpeed = 0;
    bool alwaysShoot = false;
    float projOffset[2] = {0, 0};
    float sweepTime = 0;
    float sweepTimer = 0;
    float sweepArc = 0;
    float beamCooldownTime = 0;
    float beamPulseFreq = 0;
    float beamPulseWidth = 0;
    float beamPulseAlpha = 0;
    bool beamTarget = false;
    BEAM_STATE beamState = TURRET_BEAM_INACTIVE;
    float beamGrowTime = 0;
    float beamRetTime = 0;
    float beamCooldown = 0;
    float beamPulseTime = 0;
    float beamStartTimer = 0;
    float beamStopTimer = 0;
    bool beamLoopOn = false;

    void Reset() override;
    void Init(std::shared_ptr<TurretConfig> t, float a, bool isEnemy) override;
    void SetPosition() override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Turret::OnUpdate;
    void OnDisable() override;  // the loop sound ends with the turret
    void Rearm() override;      // shots still riding the beam go, as they did with the turret

    void UpdateFace(float dt);
    void UpdateBeamVFX(float dt);
    void HideBeamVFX();
    // The sweep angle t seconds into a cycle.
    static float SweepAngle(float t, float sweepTime, float sweepArc);

  private:
    void UpdateTarget();
    void UpdateShoot(float dt, bool burstOn);
    void ShootProj(float dt, bool burstOn);
    void StartLoop();
    void PowerUpStep(float dt);
    void PulseStep(float dt);
    void PowerDownStep(float dt);
};

class TurretTank : public Turret {
  public:
    static constexpr const char* kChargeKey = "CannonCharge";

    engine::UITexture* glowVFX = nullptr;  // set in the template
    engine::UITexture* barrel = nullptr;   // set in the template
    std::shared_ptr<TurretConfig> template_;
    bool burtOn = false;
    float recoilTime = 0;
    float recoilOffset = 0;

    void Init(std::shared_ptr<TurretConfig> t, float a, bool isEnemy) override;
    void SetPosition() override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Turret::OnUpdate;
    void OnDisable() override;  // the charge sound ends with the turret
    void Rearm() override;

    void UpdateVFX(float dt);
    void UpdateRecoil(float dt);
    void UpdateFace(float dt);
    void UpdateShoot(float dt, bool burstOn);

  private:
    void UpdateTarget();
    void FireShell(bool burstOn);
};

// The five turret templates, "Prefabs/{kind}Prefab".
void RegisterTurretTemplates();

}  // namespace Entities
