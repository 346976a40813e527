/*
 * Fires timed bursts of projectiles from a drone whose strength comes from its rarity and level.
 * Init folds the ability table into a base config and must run first; after that OnUpdate moves
 * the drone and UpdateShoot counts two timers down, the pause between bursts and the gap between
 * bullets. Shoot spends one bullet and sets those timers again, so the next update knows where the
 * burst stands.
 */
#include "entities/drone_gun.h"

#include <algorithm>

#include "config/drone_configs.h"
#include "entities/projectile.h"
#include "framework/utils.h"
#include "race/app_data.h"
#include "race/entity_manager.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

void DroneGun::Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t, Entity*,
                    const platform::JSONObject& visData, const DroneStatConfig& stats,
                    std::shared_ptr<DroneTextureConfig> texConfig) {
    sfxIndex = 0;
    DroneGunBaseConfig base = DroneGunBaseConfig::FromJSON(baseTemplate);
    const DroneGunAbilityConfig ability = DroneGunAbilityConfig::FromJSON(visData);
    int32_t rarity = 1, level = 0;
    CurrentDrone(mount, rarity, level);
    if (texConfig) {
        const auto& textures = mount == MOUNT_POINT_LEFT ? texConfig->leftTextures : texConfig->rightTextures;
        if (!textures.empty()) {
            // The clamped rarity carries on to the bullet texture and damage below: with 3
            // textures, rarity 5 becomes 3 here and takes entry 2.
            rarity = std::clamp<int32_t>(rarity, 1, static_cast<int32_t>(textures.size()));
            SetTexture(textures[static_cast<size_t>(rarity - 1)], static_cast<float>(base.width),
                       static_cast<float>(base.height));
        }
    }
    rarity = std::max(rarity, 1);
    if (!ability.texture.empty()) {
        const auto& row = ability.texture[std::min<size_t>(static_cast<size_t>(rarity - 1), ability.texture.size() - 1)];
        if (!row.empty()) base.projectile.texture = row[std::min<size_t>(static_cast<size_t>(std::max(level, 0)), row.size() - 1)];
    }
    const auto lv = static_cast<size_t>(std::max(level, 0));
    if (!ability.shootDelay.empty()) base.shootDelay = ability.shootDelay[std::min(lv, ability.shootDelay.size() - 1)];
    if (!ability.bulletCount.empty())
        base.bulletCount = ability.bulletCount[std::min(lv, ability.bulletCount.size() - 1)];
    // Read after the delay and count overrides, since it is asked of the same config.
    const float rate = static_cast<float>(base.RateOfFire());
    base.projectile.damage = ScaledDamage(base.projectile.damage, AppData::GetCurrentPlayerMainWeaponMaxDPS(),
                                          Clamped(stats.rarity, rarity), Clamped(stats.level, level), rate);
    shootTimer = 0;
    bulletCounter = base.bulletCount;
    bulletTimer = Utils::RandomMapClamped(0, base.bulletDelay);
    config = base;
    BaseInit(config.offset, mount, config.speedMin, config.speedMax, config.respawnCDRange, &config.shadow);
    state = DRONE_READY;
}

void DroneGun::OnUpdate(float dt, float, bool burstOn, bool canShoot) {
    updateDroneLoc(dt);
    updateDroneRespawnCooldown(dt);
    UpdateShoot(dt, burstOn, canShoot);
}

void DroneGun::UpdateShoot(float dt, bool burstOn, bool canShoot) {
    // Returning here freezes the timers and the counter, so an interrupted burst goes on where it
    // stopped.
    if (state != DRONE_READY || !canShoot) return;
    shootTimer -= dt;
    // shootTimer stays below 0 for the whole burst until Shoot resets it. With count 3,
    // bulletDelay 0.1 and shootDelay 1, bullets come about 0.1 s apart and the next burst starts
    // about 1.1 s after the last bullet.
    if (shootTimer >= 0) return;
    bulletTimer -= dt;
    if (bulletTimer < 0) Shoot(burstOn);
}

void DroneGun::Shoot(bool burstOn) {
    bulletCounter -= 1;
    bulletTimer = config.bulletDelay;
    if (bulletCounter <= 0) {
        shootTimer = config.shootDelay;
        bulletCounter = config.bulletCount;
    }
    if (EntityManager* em = EntityManager::Instance()) {
        const engine::Vector3 p = transform().position();
        if (Projectile* shot = em->SpawnProjectile(config.projectile, p.x, p.y, 0)) shot->speedBurst = burstOn;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(shootSFX[sfxIndex]);
    // The modulus must match the size of shootSFX; the index runs 0, 1, 2, 0.
    sfxIndex = (sfxIndex + 1) % 3;
}

void DroneGun::HideAndSpawnExplosion() {
    Drone::HideAndSpawnExplosion();
    if (EntityManager* em = EntityManager::Instance()) {
        const engine::Vector2 p = RoadPosition();
        em->SpawnExplosion(config.explosion, p.x, p.y, false);
    }
}

}  // namespace Entities
