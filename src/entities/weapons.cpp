/*
 * Steps the player's main gun and side weapon, turning a countdown into projectiles spawned
 * through the entity manager. Init sets the configuration and zeroes the timer, so the first step
 * fires at once. Each OnUpdate subtracts dt, spawns a volley once the timer runs out, then reloads
 * it from the configuration.
 */
#include "entities/weapons.h"

#include "config/vehicle_configs.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "entities/projectile.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace Entities {

void AvatarMainWeapon::Init(std::shared_ptr<MainWeaponLevelConfig> c, Avatar* a) {
    shootDelay = 0;
    config = std::move(c);
    owner = a;
}

// The timer reloads even when the owner, manager or game is missing, so that volley is skipped,
// not postponed. Without a configuration it returns to 0 and the next step tries again.
void AvatarMainWeapon::OnUpdate(float dt, bool burstMode) {
    shootDelay -= dt;
    if (shootDelay > kFireThreshold) return;
    EntityManager* em = EntityManager::Instance();
    Game* game = Game::Instance();
    if (config && owner && em && game) {
        const float x = owner->transform().localPosition.x;
        const float y = game->GetAvatarLocY() + BULLET_SPAWN_OFFSET;
        float xs[2] = {x, x};
        size_t shots = 1;
        // Fewer than two offsets leave the single centre shot. With x 100 and doubleDelta -12, 12
        // the shots start at 88 and 112.
        if (owner->ContainsPowerup(GameConstants::PowerUps::DoublePowerup) && config->doubleDelta.size() >= 2) {
            xs[0] = x + config->doubleDelta[0];
            xs[1] = x + config->doubleDelta[1];
            shots = 2;
        }
        for (size_t i = 0; i < shots; ++i)
            if (Projectile* shot = em->SpawnProjectileWithLocalPosition(config->projectile, xs[i], y, 0))
                shot->speedBurst = burstMode;
    }
    shootDelay = config ? config->delay : 0;
}

void AvatarSideWeapon::Init(std::shared_ptr<VehicleSideWeaponConfig> c, const std::vector<float>& offset,
                            bool desaturate) {
    config = std::move(c);
    if (config) {
        SetTexture(texture, config->texture);
        if (texture) texture->SetDimensions(config->width, config->height);
    }
    transform().localPosition = {offset.size() > 0 ? offset[0] : 0.0f, offset.size() > 1 ? offset[1] : 0.0f,
                                 0};
    shootDelay = 0;
    if (desaturate) SetColor(texture, 0, 0, 0, 0.5f);
}

// Without a configuration the timer stands still too.
void AvatarSideWeapon::OnUpdate(float dt, float /*avatarSpeedY*/) {
    if (!config) return;
    shootDelay -= dt;
    if (shootDelay > AvatarMainWeapon::kFireThreshold) return;
    if (EntityManager* em = EntityManager::Instance()) {
        // Spawning takes entity coordinates, so the mount's world position is converted first.
        const engine::Vector3 p = em->ConvertFromWorldToEntity(transform().position());
        const auto& d = config->shootDelta;
        const auto& angle = config->shootAngle;
        // Offsets lie in x, y pairs: shot 0 reads d[0] and d[1], shot 1 reads d[2] and d[3]. A
        // missing angle counts as 0.
        for (size_t i = 0; i < 2; ++i) {
            if (d.size() < 2 * i + 2) break;  // a volley needs the offsets of both shots
            const float a = i < angle.size() ? angle[i] : 0.0f;
            em->SpawnProjectileWithLocalPosition(config->projectile, p.x + d[2 * i], p.y + d[2 * i + 1], a);
        }
    }
    shootDelay = config->delay;
}

// Dropping the configuration stops the firing until the next Init.
void AvatarSideWeapon::OnDisable() {
    config.reset();
}

}  // namespace Entities
