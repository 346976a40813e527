/*
 * Counts enemy kills towards a threshold and, once it is met, gives the player's vehicle a timed
 * boost, showing the charge on tinted chevrons and pips. A kill event raises the counter and picks
 * the init or standby state; ChargeUpdate runs that state's timer and InitBoost hands the powerup
 * to the avatar. VfxUpdate then drains the display and puts the drone back to ready, so the
 * drawing step also ends the boost. Init must run first, since the threshold, timings and colours
 * come from the config it builds.
 */
#include "entities/drone_boost.h"

#include <algorithm>

#include "config/drone_configs.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/visual.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

namespace {
engine::Color ColorOf(const std::vector<float>& c) {
    // A short list is filled up with 1, so {0.2, 0.4, 0.6} gives an opaque colour and an empty
    // list gives white.
    const auto at = [&c](size_t i) { return i < c.size() ? c[i] : 1.0f; };
    return {at(0), at(1), at(2), at(3)};
}

Avatar* TheAvatar() {
    EntityManager* em = EntityManager::Instance();
    return em ? em->GetAvatar() : nullptr;
}

bool AvatarDead() {
    const Avatar* a = TheAvatar();
    // With no avatar this reads as dead, so charging stops; DashHeld takes the opposite default
    // and reports no dash.
    return !a || a->damageValue >= a->hitPoints;
}

bool DashHeld() {
    const Avatar* a = TheAvatar();
    return a && a->IsSpeedBurstOn();
}

void Tint(ZVVisualProp* p, const engine::Color& c) {
    if (p && p->texture) p->texture->color = c;
}

void Show(ZVVisualProp* p, bool on) {
    if (p) p->gameObject()->SetActive(on);
}

std::vector<float> At(const std::vector<std::vector<float>>& list, size_t i) {
    return i < list.size() ? list[i] : std::vector<float>{};
}

void Create(ZVVisualProp* p, const vfxConfig& set, const std::vector<float>& at, const std::string& texture) {
    if (!p) return;
    p->CreateVisProp(0, at.size() > 0 ? at[0] : 0, at.size() > 1 ? at[1] : 0, 0, static_cast<float>(set.width),
                     static_cast<float>(set.height), texture, set.scale, set.color);
}

const std::string& FirstTexture(const vfxConfig& set, size_t i = 0) {
    static const std::string none;
    if (set.texture.empty()) return none;
    // An index past the end reuses the last texture: with 2 textures, i = 3 gives entry 1. The
    // empty check above keeps size() - 1 from wrapping round.
    return set.texture[std::min(i, set.texture.size() - 1)];
}
}  // namespace

void DroneBoost::Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t, Entity*,
                      const platform::JSONObject& visData, const DroneStatConfig& stats,
                      std::shared_ptr<DroneTextureConfig> texConfig) {
    DroneBoostBaseConfig base = DroneBoostBaseConfig::FromJSON(baseTemplate);
    const DroneBoostAbilityConfig ability = DroneBoostAbilityConfig::FromJSON(visData);
    int32_t rarity = 1, level = 0;
    CurrentDrone(mount, rarity, level);
    if (texConfig) {
        const auto& textures = mount == MOUNT_POINT_LEFT ? texConfig->leftTextures : texConfig->rightTextures;
        if (!textures.empty()) {
            base.texture = textures[std::min(static_cast<size_t>(std::max(rarity - 1, 0)), textures.size() - 1)];
            SetTexture(base.texture, static_cast<float>(base.width), static_cast<float>(base.height));
        }
    }
    base.tplPowerup.duration = Clamped(stats.rarity, rarity);
    base.chargeThreshold = Clamped(stats.level, level);
    base.vfx.color = ability.off;
    chevColorOff = ColorOf(ability.off);
    chevColorOn = ColorOf(ability.on);
    chevColorStdby = ColorOf(ability.standby);
    for (size_t i = 0; i < base.vfx.offset.size() && i < chevrons.size(); ++i)
        Create(chevrons[i], base.vfx, base.vfx.offset[i], FirstTexture(base.vfx, i));
    if (readyVFX) {
        Create(readyVFX, base.readyvfx, At(base.readyvfx.offset, 0), FirstTexture(base.readyvfx));
        Show(readyVFX, false);
    }
    for (size_t i = 0; i < base.pip_on.offset.size(); ++i) {
        if (i < pip_on.size()) Create(pip_on[i], base.pip_on, base.pip_on.offset[i], FirstTexture(base.pip_on));
        if (i < pip_off.size()) Create(pip_off[i], base.pip_off, At(base.pip_off.offset, i), FirstTexture(base.pip_off));
    }
    config = base;
    ResetCharge();
    if (Game* game = Game::Instance()) game->DisablePickup(0);
    BaseInit(config.offset, mount, config.speedMin, config.speedMax, config.respawnCDRange, &config.shadow);
    state = DRONE_READY;
}

void DroneBoost::OnEnable() {
    // The handler captures this, so OnDisable has to remove it under the same owner and key before
    // the drone goes away.
    ZVActionManager::Game::EnemyVehicleKilled.Add(
        this, "boostDrone", [this](const Missions::VehicleKillData& d) { OnEnemyKilled(d); });
}

void DroneBoost::OnDisable() { ZVActionManager::Game::EnemyVehicleKilled.Remove(this, "boostDrone"); }

// Lets a right drone ask whether to wait. A left drone finds itself here and gets false, as does a
// right one when the left mount is empty or holds another kind.
bool DroneBoost::IsLeftCharged() const {
    const Avatar* a = TheAvatar();
    const auto* d = a ? dynamic_cast<const DroneBoost*>(a->leftDrone.get()) : nullptr;
    return d && d != this && d->IsBoostCharged();
}

bool DroneBoost::IsOtherCharged() const {
    const Avatar* a = TheAvatar();
    if (!a) return false;
    const Drone* other = (mountPoint == MOUNT_POINT_LEFT ? a->rightDrone : a->leftDrone).get();
    const auto* d = dynamic_cast<const DroneBoost*>(other);
    return d && d != this && d->IsBoostCharged();
}

// ChargeUpdate goes before VfxUpdate so that a boost begun in this step is already drawn as
// boosting, with vfxTimer starting from 0.
void DroneBoost::OnUpdate(float dt, float, bool, bool) {
    updateDroneLoc(dt);
    updateDroneRespawnCooldown(dt);
    ChargeUpdate(dt);
    VfxUpdate(dt);
    UpdatePipPulse(dt);
}

// Kills count only in the ready state with no dash on, so a drone gains nothing while it waits or
// boosts. When one kill fills two drones with equal thresholds, the first to be called sees the
// other short and takes init; the second sees it charged and takes standby.
void DroneBoost::OnEnemyKilled(const Missions::VehicleKillData&) {
    if (DashHeld() || state != DRONE_READY || IsBoostCharged()) return;
    const bool other = IsOtherCharged();
    chargeCounter += 1;
    UpdateChevrons(-1);
    if (!IsBoostCharged()) return;
    state = other ? DRONE_CHARGED_STANDBY : DRONE_CHARGED_INIT;
    vfxBlinkTimer = cooldownTimer = initTimer = vfxTimer = 0;
}

void DroneBoost::ChargeUpdate(float dt) {
    if (AvatarDead()) return;
    if (state == DRONE_CHARGED_INIT) {
        initTimer += dt;
        if (config.initTime <= initTimer) InitBoost();
    } else if (state == DRONE_CHARGED_STANDBY) {
        // A right drone lets a charged left one go first; a left drone never waits.
        if (DashHeld() || (mountPoint != MOUNT_POINT_LEFT && IsLeftCharged())) return;
        // Time stands still rather than restarting while a dash or the left drone blocks, so the
        // cooldown adds up unblocked time.
        cooldownTimer += dt;
        if (config.abilityCooldown <= cooldownTimer) InitBoost();
    }
}

// Leaves chargeCounter full, so IsBoostCharged holds through the boost and a right drone keeps
// waiting for a left one; VfxUpdate clears it at the end.
void DroneBoost::InitBoost() {
    if (AvatarDead() || DashHeld()) return;
    state = DRONE_CHARGED_BOOSTING;
    vfxBlinkTimer = cooldownTimer = initTimer = vfxTimer = 0;
    if (Avatar* a = TheAvatar()) a->ActivateDroneBoost(config.tplPowerup);
}

void DroneBoost::VfxUpdate(float dt) {
    if (AvatarDead()) {
        Show(readyVFX, false);
        ResetCharge();
        // ResetCharge switches the unlit pips on, so hiding both sets has to come after it.
        for (auto* set : {&pip_on, &pip_off})
            for (ZVVisualProp* p : *set) Show(p, false);
        return;
    }
    const bool init = state == DRONE_CHARGED_INIT;
    if (init || state == DRONE_CHARGED_STANDBY) {
        const bool other = !init && IsOtherCharged();
        const engine::Color on = init ? chevColorOn : (other ? chevColorStdby : chevColorOn);
        engine::Color c = on;
        vfxBlinkTimer += dt;
        // One pulse lasts 0.3 s: the on colour below 0.15 s, the off colour from there on, then
        // the sound and a restart. At 0.1 s the chevrons are on, at 0.2 s off.
        if (vfxBlinkTimer > PULSE_TIME) {
            if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("BoostDroneCharge");
            vfxBlinkTimer = 0;
        } else if (vfxBlinkTimer >= PULSE_TIME * 0.5f) {
            c = chevColorOff;
        }
        for (ZVVisualProp* ch : chevrons) Tint(ch, c);
        // Grows the ready sprite from 0 to full size over a pulse: 0.06 s gives 0.2 and 0.3 s
        // gives 1. In the init state it fades out by the same amount.
        const float e = vfxBlinkTimer * 0.5f / 0.15f;
        if (readyVFX) {
            Show(readyVFX, true);
            readyVFX->transform().localScale = {e, e, 1};
            Tint(readyVFX, {on.r, on.g, on.b, init ? std::max(1 - e, 0.0f) : on.a});
        }
        return;
    }
    if (state == DRONE_CHARGED_BOOSTING) {
        const float d = config.tplPowerup.duration;
        // Drawn before the timer moves, so the first step shows full. With d = 4 and 1 s gone, p =
        // 0.75 lights 3 chevrons and 3 pips.
        UpdateChevrons(d > 0 ? std::max(1 - vfxTimer / d, 0.0f) : 0.0f);
        Show(readyVFX, false);
        vfxTimer += dt;
        if (vfxTimer >= d) {
            state = DRONE_READY;
            ResetCharge();
            UpdateChevrons(-1);
        }
        return;
    }
    if (state != DRONE_READY) {
        Show(readyVFX, false);
        ResetCharge();
    }
}

// A negative p shows the charge, anything else the share of the boost left. The two scales round
// differently: charge rounds down, so 5 of 10 kills lights 1 chevron and 1 pip and a full charge
// lights 3 chevrons, while a draining boost rounds up and lights a fourth above 0.75.
void DroneBoost::UpdateChevrons(float p) {
    int n = 0, m = 0;
    if (p < 0) {
        // A threshold of 0 counts as fully charged rather than dividing by it.
        const float q = config.chargeThreshold > 0 ? std::min(chargeCounter / config.chargeThreshold, 1.0f) : 1.0f;
        n = q <= 0.25f ? 0 : q <= 0.5f ? 1 : q <= 0.75f ? 2 : 3;
        m = q <= 1.0f / 3 ? 0 : q < 2.0f / 3 ? 1 : q < 1 ? 2 : 3;
    } else {
        const float q = p;
        n = q <= 0 ? 0 : q <= 0.25f ? 1 : q <= 0.5f ? 2 : q <= 0.75f ? 3 : 4;
        m = q <= 0 ? 0 : q < 1.0f / 3 ? 1 : q < 2.0f / 3 ? 2 : 3;
    }
    for (size_t i = 0; i < chevrons.size(); ++i) Tint(chevrons[i], static_cast<int>(i) < n ? chevColorOn : chevColorOff);
    for (size_t i = 0; i < 3; ++i) {
        const bool lit = static_cast<int>(i) < m;
        pipTracker[i] = lit;
        if (i < pip_on.size()) Show(pip_on[i], lit);
        if (i < pip_off.size()) Show(pip_off[i], !lit);
    }
}

void DroneBoost::UpdatePipPulse(float dt) {
    float t = pipTimer;
    if (t > PULSE_TIME) pipTimer = t = 0;
    const float k = t <= 0.15f ? Utils::mapClamped(0, 1, 0.15f, 1.5f, t) : Utils::mapClamped(0.15f, 1.5f, 0.3f, 1, t);
    for (size_t i = 0; i < pip_on.size() && i < 3; ++i)
        if (pip_on[i]) {
            // Unlit pips are held at 1, so one that goes out in mid-pulse does not keep a swollen
            // size.
            const float s = pipTracker[i] ? k : 1;
            pip_on[i]->transform().localScale = {s, s, 1};
        }
    pipTimer += dt;
}

void DroneBoost::ResetCharge() {
    cooldownTimer = chargeCounter = initTimer = vfxTimer = vfxBlinkTimer = pipTimer = 0;
    for (bool& b : pipTracker) b = false;
    for (ZVVisualProp* ch : chevrons) Tint(ch, chevColorOff);
    for (ZVVisualProp* p : pip_on) Show(p, false);
    for (ZVVisualProp* p : pip_off) Show(p, true);
}

void DroneBoost::HideAndSpawnExplosion() {
    Drone::HideAndSpawnExplosion();
    for (auto* set : {&chevrons, &pip_on, &pip_off})
        for (ZVVisualProp* p : *set)
            if (p && p->texture) p->texture->SetAlpha(0);
    if (readyVFX && readyVFX->texture) readyVFX->texture->SetAlpha(0);
    if (EntityManager* em = EntityManager::Instance()) {
        const engine::Vector2 p = RoadPosition();
        em->SpawnExplosion(config.explosion, p.x, p.y, false);
    }
}

void DroneBoost::ShowDrone() {
    Drone::ShowDrone();
    for (auto* set : {&chevrons, &pip_on, &pip_off})
        for (ZVVisualProp* p : *set)
            if (p) p->ShowTexture();
    // Stays transparent until VfxUpdate tints it again in a charged state.
    if (readyVFX && readyVFX->texture) readyVFX->texture->SetAlpha(0);
}

}  // namespace Entities
