/*
 * Dresses the player's vehicle from its configuration and steps it once per frame. A set-up fills
 * the speeds, timers and mounts the frame step works on, and leaves the collider off. Each step
 * steers first, so the position uses the pushes left by the step before; then powerups advance,
 * the pushes decay and the sideways speed is measured from the movement just made. Guns, turret
 * and drones follow, and the location is recorded last. One time scale multiplies the step, so a
 * dead vehicle's timers stand still.
 */
#include "race/avatar.h"

#include <algorithm>
#include <cmath>

#include "analytics/analytics_events.h"
#include "config/config_rules.h"
#include "config/turret_configs.h"
#include "config/vehicle_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "entities/drone.h"
#include "entities/game_constants.h"
#include "entities/powerup.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "entities/weapons.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "meta/onboarding_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"
#include "profile/vehicle_data.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/shell/audio_manager.h"

using engine::Mathf;
using engine::Vector2;
using PowerUps = GameConstants::PowerUps;

namespace {
float At(const std::vector<float>& a, size_t i) {
    return i < a.size() ? a[i] : 0.0f;
}

void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// The first-run tutorial's step actually on screen (pending chest rewards do not count).
bool TutorialStepRunning() {
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    return onboarding && onboarding->IsStepRunning();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// lifecycle

void Avatar::OnEnable() {
    ZVActionManager::Game::AvatarRevive.Add(this, &Avatar::OnRevive);
    ZVActionManager::Game::GameStarted.Add(this, &Avatar::OnGameStarted);
}

void Avatar::OnDisable() {
    ZVActionManager::Game::AvatarRevive.Remove(this, &Avatar::OnRevive);
    ZVActionManager::Game::GameStarted.Remove(this, &Avatar::OnGameStarted);
}

// ---------------------------------------------------------------------------------------------
// set-up

void Avatar::Init(std::shared_ptr<VehicleConfig> v, std::shared_ptr<MainWeaponLevelConfig> w,
                  std::shared_ptr<VehiclePaintConfig> p, std::shared_ptr<VehicleArmorConfig> a,
                  std::shared_ptr<VehicleSideWeaponConfig> s, std::shared_ptr<TurretConfig> turretConfig,
                  bool displayDrones, bool desaturate) {
    if (!v) {
        Utils::LogError("[Avatar] Init without a vehicle configuration");
        return;
    }
    if (displayDrones) transform().localScale = engine::Vector3::one();
    PrepareInvoke("TriggerGameOver");  // the death's frame queues it without a first-use cost
    // Death sets timeK to 0 and the step time is multiplied by it, so a set-up must restore 1
    // before the vehicle can run again. The steering record is replaced too, so no anchors from
    // earlier use remain.
    timeK = 1;
    input = Zelvana::ZVInput{};

    config = v;
    // In these lists entry 0 is sideways and entry 1 forward. The sideways start is fixed at 0
    // because UpdateSpeed measures it from movement; speed[0] is not read.
    SetSpeed(0, At(v->speed, 1));
    SetSpeedMax(At(v->speedMax, 0), At(v->speedMax, 1));
    SetSpeedMin(At(v->speedMin, 0), At(v->speedMin, 1));
    SetAccel(At(v->accel, 0), At(v->accel, 1));
    // The armour level gives the vehicle's health; the vehicle's own figure stands in without one.
    SetHitPoints(a ? a->hitPoints : static_cast<float>(v->hitPoints));
    SetMass(static_cast<float>(v->mass));
    SetSize(static_cast<float>(v->width), static_cast<float>(v->height));

    if (mainWeapon) mainWeapon->Init(w, this);

    if (vehiclePaint) vehiclePaint->Init(p, false);
    if (desaturate && vehiclePaintDesaturated) {
        SetActive(vehiclePaintDesaturated, true);
        vehiclePaintDesaturated->Init(p, true);
    } else {
        SetActive(vehiclePaintDesaturated, false);
    }
    if (vehicleArmor) vehicleArmor->Init(a, false);
    if (desaturate && vehicleArmorDesaturated) {
        SetActive(vehicleArmorDesaturated, true);
        vehicleArmorDesaturated->Init(a, true);
    } else {
        SetActive(vehicleArmorDesaturated, false);
    }

    // Large values stand for hits long past: with 100000 the steering factor (100000 - 0.05) /
    // 0.55 clamps to 1, so the finger has full control from the first step.
    hitSlowTimer = 100000;
    timeSinceDamage = 1000;
    powerUps.clear();
    powerupsToRemove.clear();

    SetColliderSize(boxCollider, static_cast<float>(v->collisionWidth),
                    static_cast<float>(v->collisionHeight));
    explosion = v->explosion;

    if (s) {
        SetActive(sideWeapon, true);
        if (sideWeapon) sideWeapon->Init(s, v->sideweaponOffset, false);
        SetActive(sideWeaponDesaturated, desaturate);
        if (desaturate && sideWeaponDesaturated) sideWeaponDesaturated->Init(s, v->sideweaponOffset, true);
    } else {
        SetActive(sideWeapon, false);
        SetActive(sideWeaponDesaturated, false);
    }

    // The loop below ends because DestroyImmediate removes a child at once and childCount falls;
    // with a deferred destroy it would keep finding the same first child.
    if (turretConfig && turretParent) {
        // Every earlier turret goes, the desaturated copy too, before the new one is built.
        while (turretParent->childCount() > 0) engine::DestroyImmediate(turretParent->GetChild(0));
        turretParent->SetActive(true);
        turret = MakeTurret(turretConfig);
        // Only the first turret is kept in the handle and stepped. The copy stays under the same
        // mount as a half-transparent black layer, one depth above the real texture.
        if (desaturate && turret)
            if (Entities::Turret* copy = MakeTurret(turretConfig)) {
                Entities::Entity::SetColor(copy->texture, 0, 0, 0, 0.5f);
                if (copy->texture && turret->texture) copy->texture->depth = turret->texture->depth + 1;
            }
    } else {
        if (turretParent) turretParent->SetActive(false);
        turret.reset();
    }

    if (displayDrones) {
        if (leftDroneParent) leftDroneParent->SetActive(true);
        if (rightDroneParent) rightDroneParent->SetActive(true);
        LoadLeftDrone();
        LoadRightDrone();
    } else {
        if (leftDroneParent) leftDroneParent->SetActive(false);
        if (rightDroneParent) rightDroneParent->SetActive(false);
    }

    // The address points into v; the config member set above keeps that object alive after this
    // call returns.
    if (shadow) shadow->Init(&v->shadow);
    ToggleCollider(false);  // on when the run starts, or by a preview
}

// Builds a turret under turretParent; a factory named X gives the path Prefabs/XPrefab. Returns
// null when the template or its turret component is missing, and in the second case destroys the
// object just built, so the mount stays empty.
Entities::Turret* Avatar::MakeTurret(const std::shared_ptr<TurretConfig>& turretConfig) {
    const std::string path = "Prefabs/" + turretConfig->template_.factory + "Prefab";
    engine::GameObject* go = engine::Instantiate(path, turretParent);
    if (!go) {
        Utils::Log("[Avatar] no turret template " + path + "; the mount stays empty");
        return nullptr;
    }
    auto* t = go->GetComponent<Entities::Turret>();
    if (!t) {
        Utils::LogError("[Avatar] " + path + " has no turret");
        engine::DestroyImmediate(go);
        return nullptr;
    }
    t->Init(turretConfig, 0, false);
    go->transform().localScale = engine::Vector3::one();
    t->SetPosition();
    return t;
}

void Avatar::InitFrom(const DataSchema::VehicleData& v, bool displayDrones, bool desaturate) {
    Init(v.Config, v.MainWeapon.Config, v.PaintConfig(), v.Armor.Config, v.SideWeapon.Config, v.Turret.Config,
         displayDrones, desaturate);
}

void Avatar::InitWithCurrentVehicle() {
    if (const DataSchema::VehicleData* v = PlayerData::CurrentVehicle()) InitFrom(*v, false, false);
}

void Avatar::InitWithRewardVehicle(const std::string& id) {
    if (!PlayerData::IsVehicleOwned(id)) return;
    if (const DataSchema::VehicleData* v = PlayerData::GetPlayerVehicleById(id)) InitFrom(*v, false, false);
}

void Avatar::LoadDrones() {
    LoadLeftDrone();
    LoadRightDrone();
}

void Avatar::LoadLeftDrone() {
    leftDrone = LoadDrone(PlayerData::CurrentLeftDrone(), leftDroneParent, Entities::Drone::MOUNT_POINT_LEFT,
                          leftDrone.get());
}

void Avatar::LoadRightDrone() {
    rightDrone = LoadDrone(PlayerData::CurrentRightDrone(), rightDroneParent,
                           Entities::Drone::MOUNT_POINT_RIGHT, rightDrone.get());
}

// Returns the drone the caller must store in its handle. With no data, configuration or mount the
// previous one comes back untouched. Otherwise the previous one is destroyed before the new one is
// built, so a failed build returns null and the mount is empty.
Entities::Drone* Avatar::LoadDrone(DataSchema::DroneData* data, engine::GameObject* mount,
                                   const char* mountName, Entities::Drone* previous) {
    if (!data || !data->Config || !mount) return previous;
    // A second load on the same mount replaces the drone instead of stacking another.
    if (previous) engine::DestroyImmediate(previous->gameObject());
    const std::string path = "Prefabs/Drone" + data->Config->factory + "Prefab";
    engine::GameObject* go = engine::Instantiate(path, mount);
    if (!go) {
        Utils::Log("[Avatar] no drone template " + path + "; the " + mountName + " mount stays empty");
        return nullptr;
    }
    auto* drone = go->GetComponent<Entities::Drone>();
    if (!drone) {
        Utils::LogError("[Avatar] " + path + " has no drone");
        engine::DestroyImmediate(go);
        return nullptr;
    }
    go->transform().localPosition = engine::Vector3::zero();
    go->transform().localScale = engine::Vector3::one();
    // the drone converts its files anew at every set-up; their rules were checked at load
    const ConfigRules::QuietScope checkedAtLoad;
    drone->Init(data->BaseData(), mountName, 1, this, data->AbilityData(), data->StatsData(),
                data->TextureData());
    return drone;
}

void Avatar::ToggleCollider(bool enabled) {
    if (boxCollider) boxCollider->SetEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// per frame

void Avatar::OnUpdate(float dt, const Zelvana::ZVInput* runInput) {
    // Read before UpdateSteering changes the record, so it reflects the step before: a new press
    // begins to fire and accelerate on the following step.
    const bool canShoot = input.down && input.validArea && !IsDead();
    controlMoveK = Mathf::Lerp(AVATAR_MOVE_K.x, AVATAR_MOVE_K.y, Managers::SettingsManager::Sensitivity);
    const float t = dt * timeK;
    timeSinceDamage += t;
    if (runInput) UpdateSteering(*runInput);
    UpdatePowerUps(t);
    UpdateCollisionImpulse(t);
    const Game* game = Game::Instance();
    UpdateSpeed(t, game ? game->gameSpeedK : 1.0f, canShoot);

    AudioManager* audio = AudioManager::Instance();
    if (canShoot) {
        if (TutorialStepRunning()) {
            OnboardingManager* onboarding = OnboardingManager::Instance();
            if (onboarding->CurrentStepRunning() == OnboardStep::TapShoot) {
                onboarding->Hide(OnboardStep::TapShoot);
                onboarding->Check();
            }
        }
        // The loop is keyed by the powerup's type, the key UpdatePowerUps also stops when the
        // powerup ends, so it falls silent either on release or on expiry.
        if (ContainsPowerup(PowerUps::DoublePowerup) && audio)
            audio->PlayLoop("DoubleGunLoop", PowerUps::DoublePowerup);
        if (mainWeapon) mainWeapon->OnUpdate(t, false);
        if (sideWeapon) sideWeapon->OnUpdate(t, 0);
    } else if (ContainsPowerup(PowerUps::DoublePowerup) && audio) {
        audio->StopLoop(PowerUps::DoublePowerup);
    }

    if (turret) turret->OnUpdate(t, 0, false, canShoot);
    if (leftDrone) leftDrone->OnUpdate(t, 0, false, canShoot);
    if (rightDrone) rightDrone->OnUpdate(t, 0, false, canShoot);

    // Mixes two spaces: x is local to the parent, y is in road units. OnDamage places the death
    // explosion at this point.
    mLoc = {transform().localPosition.x, RoadPosition().y};
}

Vector2 Avatar::RoadPosition() const {
    const EntityManager* em = EntityManager::Instance();
    const engine::Vector3 world = transform().position();
    return (em ? em->ConvertFromWorldToEntity(world) : world).xy();
}

void Avatar::UpdateSteering(const Zelvana::ZVInput& run) {
    if (IsDead()) {
        UpdateLoc();
        return;
    }
    const Vector2 L = run.lastDownPt;
    const Vector2 P = RoadPosition();
    // Taking the finger and the vehicle as they are now makes the travel since the press 0, so the
    // vehicle does not jump. Clearing down makes a finger that is still held count as a new press
    // on the next step.
    if (!input.isInit || forceResetMove) {
        input.isInit = true;
        input.down = false;
        input.inSmoothPos = L;
        input.inAnchorPos = L;
        input.myAnchorPos = {P.x, targetY};
        input.lastValid = L;
        input.validArea = false;
        forceResetMove = false;
    } else {
        input.validArea = L.y < 0 && run.down;
        if (input.validArea) {
            input.lastValid = L;
            // Rises towards 188 by 7.5% of the gap per step and falls towards 128 by 10%: from 128
            // the first step gives 132.5, from 188 the first step back gives 182.
            touchDeltaY = Mathf::Lerp(touchDeltaY, kRestLift + AVATAR_TOUCH_DELTA_Y, 0.075f);
        } else {
            touchDeltaY = Mathf::Lerp(touchDeltaY, kRestLift, 0.1f);
        }
        // Right after a hit the finger is ignored, then followed again over the regain time.
        const float k = Mathf::Clamp01((hitSlowTimer - AVATAR_HIT_LOOSE_CTRL) / AVATAR_HIT_REGAIN_CTRL);
        // k is 0 until 0.05 s after a hit, 0.5 at 0.325 s and 1 from 0.6 s. At 1 the smoothed
        // point equals the finger exactly, with no lag.
        input.inSmoothPos = L * k + input.inSmoothPos * (1 - k);
        if (run.down && !input.down) {
            input.down = true;
            input.inAnchorPos = L;
            // The push is taken out because UpdateLoc adds it again: at x 40 with a push of 5 the
            // anchor is 35, and 35 + 5 leaves the vehicle at 40.
            input.myAnchorPos = {P.x - collideMove.x, targetY};
        } else if (!run.down) {
            input.down = false;
        }
    }
    UpdateLoc();
}

// For example, anchor 10, finger travel 30 and gain 1.5 place the vehicle at 10 + 45 = 55 before
// any push. OnBarricadeContact also calls this, to show its push without waiting for the next
// steering step.
void Avatar::UpdateLoc() {
    const float x =
        input.myAnchorPos.x + (input.inSmoothPos.x - input.inAnchorPos.x) * controlMoveK + collideMove.x;
    const float y = input.myAnchorPos.y + touchDeltaY + collideMove.y;
    SetLocAndTransform(x, y);
    if (TutorialStepRunning()) {
        if (x > kTutorialTurnX) moveRight = true;
        if (x < -kTutorialTurnX) moveLeft = true;
        OnboardingManager* onboarding = OnboardingManager::Instance();
        if (moveLeft && moveRight && onboarding->CurrentStepRunning() == OnboardStep::SwipeMove) {
            onboarding->Hide(OnboardStep::SwipeMove);
            if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
                analytics->LogFTUEvent(5, "game_1_start");
            if (InGameUIController* hud = InGameUIController::Instance()) hud->ShowPauseButton();
        }
    }
    KeepInsideBoundary();
}

void Avatar::UpdateSpeed(float t, float K, bool accelerate) {
    if (IsDead()) return;
    const float x = transform().localPosition.x;
    // The lateral speed is the measured movement, smoothed; a step without time measures nothing.
    if (t > 0) mSpeed.x = Mathf::Lerp(mSpeed.x, (x - prevX) / t, 0.1f);
    // Stored even when the step had no time, so movement made meanwhile is not measured later as a
    // burst of speed.
    prevX = x;
    if (accelerate) mSpeed.y = GetSpeedY(false) + mAccel.y * t * K;
    // Limits apply to the size of the sideways speed and the sign is put back: -3 with a minimum
    // of 5 becomes -5. The minimum is applied before the maximum, so the maximum wins if they
    // conflict. K scales both.
    const float s = Mathf::Sign(mSpeed.x);
    mSpeed.x = s * std::max(std::fabs(mSpeed.x), mSpeedMin.x * K);
    mSpeed.y = std::max(GetSpeedY(false), mSpeedMin.y * K);
    mSpeed.x = s * std::min(std::fabs(mSpeed.x), mSpeedMax.x * K);
    mSpeed.y = std::min(GetSpeedY(false), mSpeedMax.y * K);
}

// Adds the dash to the entity's own speed. The collision push is added only on request; after
// UpdateCollisionImpulse it is 0 or less, so there it slows the vehicle.
float Avatar::GetSpeedY(bool addImpulse) const {
    float v = Entity::GetSpeedY(false);
    if (!Mathf::Approximately(speedBurst, 0)) v += speedBurst;
    if (addImpulse) v += collisionImpulse.y;
    return v;
}

// ---------------------------------------------------------------------------------------------
// pushes

void Avatar::UpdateCollisionImpulse(float t) {
    timeSinceCollide += t;
    hitSlowTimer += t;
    // Pushes never carry the vehicle forward.
    if (collisionImpulse.y > 0) collisionImpulse.y = 0;
    if (collideMove.y > 0) collideMove.y = 0;
    // Each push decays before it feeds the displacement, which then decays too. At 1/60 s with the
    // default values an x push of 100 falls to 37.5, adds 1.875 and leaves 0.914. The 0.99 cap
    // keeps a push shrinking through a long frame; a step with no time clears it.
    collisionImpulse.x *= std::min(AVATAR_COLLISION_IMPULSE_INERTIA_K.x * t, 0.99f);
    collideMove.x += AVATAR_COLLISION_IMPULSE_DELTA_K.x * collisionImpulse.x;
    collideMove.x *= std::min(AVATAR_COLLISION_MOVE_INERTIA_K.x * t, 0.99f);
    collisionImpulse.y *= std::min(AVATAR_COLLISION_IMPULSE_INERTIA_K.y * t, 0.99f);
    collideMove.y += AVATAR_COLLISION_IMPULSE_DELTA_K.y * collisionImpulse.y;
    collideMove.y *= std::min(AVATAR_COLLISION_MOVE_INERTIA_K.y * t, 0.99f);
}
