/*
 * Gives each powerup a common setup of duration, picture and age, and builds the magnet's pulse
 * and the dash's burst on it. Both subclasses call Powerup::Init before setting their own fields.
 * The dash raises its owner's speedBurst, warns near the end, fires one ramming shot and then lets
 * the burst run down, while its trigger kills cars, breaks obstacles and takes pickups. A dead or
 * absent owner ends the dash and stops the pulse.
 */
#include "entities/powerup.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "entities/pickup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "race/avatar.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace Entities {

using engine::Mathf;

namespace {
float At(const SharedArray<float>& a, size_t i, float fallback) {
    return i < a.size() ? a[i] : fallback;
}

void RaiseScaleCollider(float k) {
    if (auto& e = ZVActionManager::Game::avatarScaleCollider) e.Invoke(k);
}

// The pickup switch of the boost, so no second boost drops while one is about to end.
constexpr int kBoostPickupSwitch = GameConstants::PickupIndex::PICKUP_BOOST_INDEX - 1;
}  // namespace

// ---------------------------------------------------------------------------------------------
// every powerup

void Powerup::SetUp(const TplPowerup& c, const Avatar* avatar) {
    config = c;
    duration = c.duration;
    // Starts from the config's duration every time, so a reset does not stack the scaling: 10 with
    // a scaler of 1.5 is 15 after each call.
    if (avatar && avatar->ContainsPowerup(GameConstants::PowerUps::PowerTime)) duration *= c.moreTimeScaler;
    SetAvatarSpeedK(0, 0);
    SetTimeK(1);
    SetSpin(c.spin);
}

void Powerup::Init(const TplPowerup& c, float x, float y, Avatar* avatar) {
    if (!poolable) poolable = GetComponent<QPSimplePoolable>();
    MonoReset(texture);
    duration = 0;
    SetLocAndTransform(x, y);
    SetUp(c, avatar);
    if (!texture) return;
    texture->SetEnabled(!c.texture.empty());
    if (!c.texture.empty()) ShowTexture(c);
}

// Restarts a running powerup where it is: unlike Init it neither moves the node nor calls
// MonoReset.
void Powerup::ResetPowerup(const TplPowerup& c) {
    const Game* game = Game::Instance();
    SetAge(0);
    SetUp(c, game ? game->avatar.get() : nullptr);
    // The widget keeps its enabled state: a powerup started without a picture gets none back.
    if (texture && !c.texture.empty()) ShowTexture(c);
}

void Powerup::ShowTexture(const TplPowerup& c) {
    SetTexture(texture, c.texture);
    texture->SetDimensions(static_cast<int>(c.width), static_cast<int>(c.height));
    // An earlier blink is stopped so that two do not switch the same widget. The new one starts
    // only on an active node, because a routine needs one to run on.
    StopRoutine(blink_);
    if (gameObject()->activeInHierarchy()) blink_ = StartRoutine("Blink", Blink());
}

engine::Routine Powerup::Blink() {
    if (texture) texture->SetEnabled(false);
    co_await engine::NextFrame();
    if (texture) texture->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// magnet

void PowerupMagnet::Init(const TplPowerup& c, float x, float y, Avatar* avatar) {
    Powerup::Init(c, x, y, avatar);
    _pulseTimer = 0;
    owner = avatar;
}

void PowerupMagnet::OnUpdate(float dt, float avatarSpeedY) {
    Powerup::OnUpdate(dt, avatarSpeedY);
    const SharedArray<float>& color = config.color;
    // The pulse rests at the full configured colour, and the timer is zeroed so that it would
    // start from the beginning.
    if (!owner || owner->IsDead()) {
        SetColor(texture, color.values());
        _pulseTimer = 0;
        return;
    }
    _pulseTimer += dt;
    if (_pulseTimer >= config.pulseTime) _pulseTimer = 0;
    const float k = Utils::mapClamped(0, 1, config.pulseTime, 0, _pulseTimer);
    SetScale(k);
    // k drives both the scale and the alpha, so the picture fades in step with its size; colour
    // entries that are not given count as 1.
    SetColor(texture, At(color, 0, 1), At(color, 1, 1), At(color, 2, 1), At(color, 3, 1) * k);
}

// ---------------------------------------------------------------------------------------------
// dash

void PowerupDash::Init(const TplPowerup& c, float x, float y, Avatar* avatar) {
    Powerup::Init(c, x, y, avatar);
    owner = avatar;
    state = DASH_STATE::STATE_ACCEL;
    DoCollisions = true;
}

bool PowerupDash::isDone() const {
    // Without an owner there is no burst to drive.
    if (!owner || owner->IsDead()) return true;
    // The age alone is not enough: the burst must also have run down to zero, or the owner would
    // keep part of it after the powerup is gone.
    return state == DASH_STATE::STATE_DECEL && Mathf::Approximately(owner->speedBurst, 0) && mAge > duration;
}

void PowerupDash::OnUpdate(float dt, float avatarSpeedY) {
    Powerup::OnUpdate(dt, avatarSpeedY);
    if (!owner) return;
    const int32_t S = config.speedBurst;
    // Death cuts the burst at once instead of running it down, and gives the collider back the
    // scale that Warn may have changed.
    if (owner->IsDead()) {
        DoCollisions = false;
        owner->speedBurst = 0;
        RaiseScaleCollider(1);
        return;
    }
    if (state == DASH_STATE::STATE_DECEL) {
        DoCollisions = false;
        // A sixth of the burst per frame; a whole-number sixth would never end a burst below 6.
        owner->speedBurst = std::max(owner->speedBurst - static_cast<float>(S) / kDecelFrames, 0.0f);
        return;
    }
    // Closes the share kBurstBlend of the gap each frame. If that were 0.1, a burst of 600 would
    // go from 0 to 60, then to 114, nearing 600 ever more slowly.
    owner->speedBurst = owner->speedBurst * (1 - kBurstBlend) + static_cast<float>(S) * kBurstBlend;
    const float age = GetAge();
    // With a duration of 5 and a warningDuration of 2, the warning runs from 3 to 5 and the ram
    // comes on the first frame after that.
    if (age > duration)
        Ram();
    else if (age > duration - config.warningDuration)
        Warn(age);
}

void PowerupDash::Ram() {
    EntityManager* em = EntityManager::Instance();
    const engine::Vector3 at = owner->transform().position();
    if (Projectile* shot = em ? em->SpawnProjectile(config.tplProjectile, at.x, at.y, 0) : nullptr) {
        // The shot is never slower than the vehicle it leaves, so the vehicle does not overtake it
        // at launch.
        shot->SetSpeedY(std::max(owner->GetSpeedY(false), shot->GetSpeed().y));
        // through everything it meets, barricades and missiles too, but nothing of a boss fight
        shot->SetInvic(true, true, true, false);
    }
    // Leaving the accelerating state is what makes the ram happen once, since OnUpdate returns
    // before reaching it from now on.
    state = DASH_STATE::STATE_DECEL;
    RaiseScaleCollider(1);
    Game* game = Game::Instance();
    if (config.disableBoostPickup && game) game->EnablePickup(kBoostPickupSwitch);
    if (texture) texture->SetAlpha(0);
}

void PowerupDash::Warn(float age) {
    // warningCount smooth swings from white at warningScale to the warning colour at scale 1 and back
    const float k = Mathf::Clamp((duration - age) / config.warningDuration, 0.0f, 1.0f);
    // k falls from 1 to 0 over the warning. With a warningDuration and a warningCount of 3, half a
    // second in k * 3 is 2.5 turns, the cosine is -1 and s is 0: warning colour at scale 1. Whole
    // turns give s = 1, white at warningScale.
    const float s = Mathf::SmoothStep(
        0, 1, (std::cos(k * 6.2831855f * static_cast<float>(config.warningCount)) + 1) * 0.5f);
    const float a = 1 - s;
    if (!texture) texture = GetComponent<engine::UITexture>();
    const SharedArray<float>& w = config.warningColor;
    SetColor(texture, Mathf::Lerp(1, At(w, 0, 1), a), Mathf::Lerp(1, At(w, 1, 1), a),
             Mathf::Lerp(1, At(w, 2, 1), a), Mathf::Lerp(1, At(w, 3, 1), a));
    const float b = Mathf::Lerp(config.warningScale, 1, a);
    SetScale(b);
    // The collider is kept 0.1 below the drawn scale, 1.2 for 1.3; Ram sets it back to 1.
    RaiseScaleCollider(b - 0.1f);
    Game* game = Game::Instance();
    if (config.disableBoostPickup && game) game->DisablePickup(kBoostPickupSwitch);
}

void PowerupDash::OnTriggerEnter(engine::Collider& other) {
    using Tags = GameConstants::Tags;
    engine::GameObject* go = other.gameObject();
    // Comes before the DoCollisions test, so pickups are still taken while the burst runs down.
    if (go->CompareTag(Tags::Pickup)) {
        if (owner) Collect(go);
        return;
    }
    if (!DoCollisions) return;
    if (go->CompareTag(Tags::EnemyVehicle)) {
        auto* car = go->GetComponent<Vehicle>();
        // A car killed earlier in this step is off the road already; it is not killed twice.
        if (!car || car->DeleteMe() || car->IsDead()) return;
        car->OnDamage(config.tplProjectile.damage);
        // A car that survives the damage is neither counted as a boost kill nor removed.
        if (!car->IsDead()) return;
        if (auto& e = ZVActionManager::Game::BoostKill) e.Invoke();
        if (Game* game = Game::Instance()) game->KillVehicle(car, 0, true, nullptr, "");
    } else if (go->CompareTag(Tags::Barricade)) {
        if (auto* piece = go->GetComponent<ObstacleCollision>()) piece->OnDestruct();
    } else if (go->CompareTag(Tags::Hazard)) {
        if (auto* missile = go->GetComponent<HazardCollision>()) missile->OnDestruct();
    }
}

void PowerupDash::Collect(engine::GameObject* node) {
    EntityManager* em = EntityManager::Instance();
    Pickup* p = nullptr;
    // Only a pickup still in the live list is accepted, so one already taken is not paid out
    // twice. A match also proves that em is not null for the removal below.
    if (em)
        for (Pickup* candidate : em->pickups)
            if (candidate && candidate->gameObject() == node && !candidate->DeleteMe()) p = candidate;
    if (!p) {
        Utils::LogError("[PowerupDash] no pickup found");
        return;
    }
    if (p->config) owner->OnPickUp(*p->config);
    // The event goes out before the pickup is pooled, while its contents are still those just
    // collected.
    if (auto& e = ZVActionManager::Game::AvatarPickup) e.Invoke(p);
    p->UpdateDeleteStatus(true);
    // Out of the live list now: a pooled pickup left there would be stepped and taken again.
    RemoveFromList(em->pickups, p);
    if (auto* poolable = p->GetComponent<QPSimplePoolable>()) poolable->Pool();
}

}  // namespace Entities
