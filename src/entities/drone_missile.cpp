/*
 * Drives a drone that fires a volley of rockets and then leaves the road to come back later. Init
 * merges the base template with the rarity's pods, textures and scaled damage, then arms the
 * timers. On an update the targets are refreshed first, then the shot timer runs, then the flames
 * are drawn from the timers just changed, so that order matters. The state field links the steps:
 * the last rocket of a volley switches it from ready to the respawn cooldown, and while the drone
 * is away UpdateTarget re-arms the timers, rocket count and pod index.
 */
#include "entities/drone_missile.h"

#include <algorithm>
#include <cmath>

#include "config/drone_configs.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "framework/utils.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

namespace {
constexpr const char* kFlameLoop = "HunterFlameLoop";

// With no manager or no avatar the answer is false, and damage equal to the hit points already
// counts as dead.
bool AvatarAlive() {
    EntityManager* em = EntityManager::Instance();
    Avatar* a = em ? em->GetAvatar() : nullptr;
    return a && a->damageValue < a->hitPoints;
}
}  // namespace

void DroneMissile::Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t, Entity*,
                        const platform::JSONObject& visData, const DroneStatConfig& stats,
                        std::shared_ptr<DroneTextureConfig> texConfig) {
    DroneMissileBaseConfig base = DroneMissileBaseConfig::FromJSON(baseTemplate);
    const DroneMissileAbilityConfig ability = DroneMissileAbilityConfig::FromJSON(visData);
    int32_t rarity = 1, level = 0;
    CurrentDrone(mount, rarity, level);
    // Rarity counts from 1 and the lists from 0. Each lookup is capped at the last entry, so
    // rarity 5 with three textures gives k = 4 and uses entry 2. An empty list leaves the
    // template's value alone.
    const size_t k = static_cast<size_t>(std::max(rarity - 1, 0));
    if (texConfig) {
        const auto& textures = mount == MOUNT_POINT_LEFT ? texConfig->leftTextures : texConfig->rightTextures;
        if (!textures.empty()) base.texture = textures[std::min(k, textures.size() - 1)];
    }
    if (!ability.glow.empty()) base.vfx.texture = {ability.glow[std::min(k, ability.glow.size() - 1)]};
    base.proxy.texture = {base.texture};
    if (!ability.pos.empty()) base.proxy.offset = ability.pos[std::min(k, ability.pos.size() - 1)];
    // Pod positions are given for the left mount, so the right one negates x. This has to come
    // before the offsets are copied to bulletDelta and bulletOffset below.
    if (mount == MOUNT_POINT_RIGHT)
        for (auto& o : base.proxy.offset)
            if (!o.empty()) o[0] = -o[0];
    // The number of pods replaces any bulletCount from the template, which keeps a volley at one
    // rocket per pod.
    base.bulletCount = static_cast<int32_t>(base.proxy.offset.size());
    base.projectile.texture = base.texture;
    base.bulletDelta = base.proxy.offset;
    base.projectile.damage =
        ScaledDamage(base.projectile.damage, AppData::GetCurrentPlayerMainWeaponMaxDPS(),
                     Clamped(stats.rarity, static_cast<int32_t>(k)), Clamped(stats.level, level), base.RateOfFire());
    // The damage block is optional, so one is created before the next line writes through it. The
    // drone's own explosion then hits vehicles with the same scaled damage as one rocket.
    if (!base.explosion.damage) base.explosion.damage = ExplosionDamageConfig{};
    base.explosion.damage->vehicleVal = base.projectile.damage;

    dx = 0;
    bulletOffset.clear();
    const float w = static_cast<float>(base.proxy.width), h = static_cast<float>(base.proxy.height);
    const auto& sh = base.proxyShadow;
    const float shx = sh.offset.size() > 0 ? static_cast<float>(sh.offset[0]) : 0;
    const float shy = sh.offset.size() > 1 ? static_cast<float>(sh.offset[1]) : 0;
    for (size_t i = 0; i < base.proxy.offset.size(); ++i) {
        const auto& o = base.proxy.offset[i];
        const float x = o.size() > 0 ? o[0] : 0, y = o.size() > 1 ? o[1] : 0;
        bulletOffset.push_back({x, y});
        // Ends as the largest distance of a pod from the drone's middle, on either side: pods at
        // -40 and 60 give 60.
        dx = std::max(dx, std::fabs(x));
        // The template holds a fixed number of sprites, so a pod beyond them gets no picture,
        // though its bulletOffset entry is still made. The halves go a quarter width either side
        // of x: with x = 10 and w = 40 they are placed at 0 and 20, each 20 wide.
        if (i < proxyL.size() && proxyL[i]) {
            proxyL[i]->gameObject()->SetActive(true);
            proxyL[i]->CreateVisProp(0, x - 0.25f * w, y, 0, w * 0.5f, h, base.texture, {}, {});
        }
        if (i < proxyR.size() && proxyR[i]) {
            proxyR[i]->gameObject()->SetActive(true);
            proxyR[i]->CreateVisProp(0, x + 0.25f * w, y, 0, w * 0.5f, h, base.texture, {}, {});
        }
        if (i < proxyS.size() && proxyS[i]) {
            proxyS[i]->gameObject()->SetActive(true);
            proxyS[i]->CreateVisProp(0, 0.25f * w + shx, shy, 0, static_cast<float>(sh.width),
                                     static_cast<float>(sh.height), sh.texture, {}, sh.color);
        }
    }
    // Must be stored before BaseInit, whose arguments are read from config.
    config = base;
    BaseInit(config.offset, mount, config.speedMin, config.speedMax, config.respawnCDRange, nullptr);
    // The bound on the drone's own side moves inward by dx, which leaves room for the outermost
    // pod.
    if (mount == MOUNT_POINT_LEFT) screenWidthBound[0] += dx;
    else screenWidthBound[1] -= dx;
    target.clear();
    aiming = true;
    targetTimer = Utils::RandomMapClamped(0, 0.1f);
    shootTimer = config.shootDelay;
    bulletTimer = config.bulletDelay;
    bulletCounter = config.bulletCount;
    offsetIndex = 0;
    flicker = true;
    // The sum of both full timers, so UpdateVFX starts the flames from size 0.
    vfxLength = config.shootDelay + config.bulletDelay;
    state = DRONE_READY;
}

void DroneMissile::OnUpdate(float dt, float, bool burstOn, bool canShoot) {
    updateDroneLoc(dt);
    updateDroneRespawnCooldown(dt);
    UpdateTarget(dt, canShoot);
    UpdateShoot(dt, burstOn, canShoot);
    UpdateVFX();
}

void DroneMissile::StopFlameLoop() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop(kFlameLoop);
    // Cleared even when there is no audio manager, so UpdateVFX can ask for the loop again.
    flameLoopSFX = false;
}

bool DroneMissile::IsTargetValid(const Entity* e) const {
    if (!e || e->hitPoints <= e->damageValue || !e->gameObject()->activeInHierarchy()) return false;
    const EntityManager* em = EntityManager::Instance();
    const engine::Vector3 tw = e->transform().position();
    const float ty = em ? em->ConvertFromWorldToEntity(tw).y : tw.y;
    // The car must be more than 256 units ahead in road coordinates: with the drone at y = 100, a
    // car at 356 is refused and one at 357 accepted.
    return RoadPosition().y + 256 < ty;
}

bool DroneMissile::IsPreviousTarget(const Entity* e) const {
    return e && std::any_of(target.begin(), target.end(), [e](const EntityRef<Entity>& t) { return t.get() == e; });
}

void DroneMissile::UpdateTarget(float dt, bool canShoot) {
    EntityManager* em = EntityManager::Instance();
    const bool parked = state == DRONE_DISABLE || state == DRONE_RESPAWN_COOLDOWN || state == DRONE_RESPAWN;
    if (parked || !canShoot || !em || em->vehicles.empty()) {
        // Losing the right to shoot drops the targets, and the random wait delays the next pick by
        // up to 0.4 s.
        targetTimer = Utils::RandomMapClamped(0, 0.4f);
        target.clear();
        aiming = false;
        // Only a drone that is away starts a fresh volley. One that is merely barred from shooting
        // keeps its rocket count and pod index, so it resumes at the same pod.
        if (parked) {
            shootTimer = config.shootDelay;
            bulletTimer = config.bulletDelay;
            bulletCounter = config.bulletCount;
            offsetIndex = 0;
        }
        StopFlameLoop();
        return;
    }
    targetTimer = std::max(targetTimer - dt, 0.0f);
    if (targetTimer > 0) return;
    aiming = true;
    // Runs backwards so that erasing an entry doesn't shift the ones still to be checked.
    for (size_t i = target.size(); i-- > 0;)
        if (!IsTargetValid(target[i].get())) target.erase(target.begin() + static_cast<std::ptrdiff_t>(i));
    const engine::Vector3 me = transform().position();
    Entity* best = nullptr;
    float bestScore = 0;
    for (Vehicle* v : em->vehicles) {
        if (!v) continue;
        const engine::Vector3 p = v->transform().position();
        // The lowest score wins. It adds the full hit points, without the damage taken so far, to
        // the distance. A listed car counts tenfold: 100 points at distance 300 makes 400, or 4000
        // once listed, and then loses to a new car with 500 points at distance 600. A lone car is
        // still picked again, so the list can hold duplicates.
        float s = v->hitPoints + std::hypot(p.x - me.x, p.y - me.y);
        if (IsPreviousTarget(v)) s *= 10;
        if (!best || s < bestScore) {
            best = v;
            bestScore = s;
        }
    }
    if (best) target.push_back(best);
    targetTimer = Utils::RandomMapClamped(0, 0.1f);
}

void DroneMissile::UpdateShoot(float dt, bool burstOn, bool canShoot) {
    // Shots go at the front entry, the oldest pick still listed. It is tested again here because
    // the list is only pruned when targetTimer runs out.
    const bool firstValid = !target.empty() && IsTargetValid(target.front().get());
    if (state == DRONE_READY && canShoot && firstValid) {
        shootTimer = std::max(shootTimer - dt, 0.0f);
        // shootTimer stays at 0 until Shoot ends the volley, so the following updates fire one
        // rocket each.
        if (shootTimer == 0) Shoot(burstOn);
        return;
    }
    // When shooting is barred or the front target is lost, the aim unwinds at twice the speed: one
    // second of aiming is undone in half a second. With shooting allowed but no target listed, the
    // timers hold.
    if (state == DRONE_READY && (!canShoot || !target.empty())) {
        shootTimer = std::min(shootTimer + 2 * dt, config.shootDelay);
        bulletTimer = std::min(bulletTimer + 2 * dt, config.bulletDelay);
    }
}

void DroneMissile::Shoot(bool burstOn) {
    if (target.empty()) return;
    bulletCounter -= 1;
    bulletTimer = config.bulletDelay;
    const bool ended = bulletCounter <= 0;
    if (ended) {
        shootTimer = config.shootDelay;
        bulletCounter = config.bulletCount;
    }
    EntityManager* em = EntityManager::Instance();
    const size_t i = static_cast<size_t>(offsetIndex);
    // The rocket starts from the left half's world position. If no rocket can be spawned, the shot
    // still counts and the pod index still moves on.
    if (em && i < proxyL.size() && proxyL[i]) {
        const engine::Vector3 at = proxyL[i]->transform().position();
        if (Rocket* r = em->SpawnRocket(config.projectile, at.x, at.y, 0, target.front().get())) {
            r->speedBurst = burstOn;
            r->SetShadow(config.proxyShadow);
        }
    }
    offsetIndex += 1;
    if (offsetIndex >= static_cast<int32_t>(bulletOffset.size())) offsetIndex = 0;
    if (ended) {
        OnRespawnBegin();
        // Set after OnRespawnBegin, so this state stands whatever that call leaves behind.
        state = DRONE_RESPAWN_COOLDOWN;
    }
}

void DroneMissile::UpdateVFX() {
    if (state == DRONE_READY && AvatarAlive()) {
        const float t = std::max(shootTimer + bulletTimer, 0.0f);
        if (t >= vfxLength) return;
        // Grows as the timers run down: with shootDelay 1.5 and bulletDelay 0.5 the length is 2,
        // and at t = 1 the flames have half their size and alpha.
        const float kk = vfxLength > 0 ? std::max(1 - t / vfxLength, 0.0f) : 1.0f;
        const bool f = flicker;
        flicker = !flicker;
        if (!flameLoopSFX) {
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayLoop(kFlameLoop, kFlameLoop);
            flameLoopSFX = true;
        }
        const float sx = config.vfx.scale.size() > 0 ? config.vfx.scale[0] : 1;
        const float sy = config.vfx.scale.size() > 1 ? config.vfx.scale[1] : 1;
        for (size_t i = 0; i < vfx.size(); ++i) {
            if (!vfx[i]) continue;
            // offsetIndex is the next pod to fire, so the pods below it are empty: at 2, flames 0
            // and 1 are hidden.
            if (static_cast<int32_t>(i) < offsetIndex) {
                StopFlameLoop();
                vfx[i]->HideTexture();
                continue;
            }
            vfx[i]->ShowTexture();
            // The sign of x changes from one update to the next, and this mirroring makes the
            // flame flicker.
            vfx[i]->transform().localScale = {f ? -kk * sx : kk * sx, kk * sy, 1};
            if (vfx[i]->texture) vfx[i]->texture->color = {1, 1, 1, kk};
        }
        return;
    }
    // Reached when the drone isn't ready or the avatar is dead.
    for (ZVVisualProp* f : vfx)
        if (f) f->HideTexture();
    StopFlameLoop();
}

void DroneMissile::HideAndSpawnExplosion() {
    Drone::HideAndSpawnExplosion();
    for (auto* set : {&proxyL, &proxyR, &proxyS, &vfx})
        for (ZVVisualProp* p : *set)
            if (p && p->texture) p->texture->SetAlpha(0);
    if (EntityManager* em = EntityManager::Instance()) {
        const engine::Vector2 p = RoadPosition();
        em->SpawnExplosion(config.explosion, p.x, p.y, false);
    }
}

void DroneMissile::ShowDrone() {
    Drone::ShowDrone();
    for (auto* set : {&proxyL, &proxyR, &proxyS, &vfx})
        for (ZVVisualProp* p : *set)
            if (p) p->ShowTexture();
}

}  // namespace Entities
