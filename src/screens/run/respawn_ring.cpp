/*
 * Clears the field around the player's vehicle with a growing circle of damage. Awake stops the
 * spawner and sets the growth rate, Start asks the game to return to normal time, and each Update
 * widens the circle and damages what it reaches. Once the circle is 2 * MAX_Y wide, it announces
 * the end of the revive and destroys itself.
 */
#include "screens/run/respawn_ring.h"

#include <cfloat>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"

void RespawnRing::Awake() {
    ringRadius = kStartRadius;
    // The rate is 4 * MAX_Y per second and the end comes at 2 * MAX_Y, so growth from zero would
    // take half a second.
    ringExpandRate = Game::MAX_Y * 2 * 2;
    if (GameSpawner* spawner = GameSpawner::Instance())
        spawner->DisableSpawn();
    else
        Utils::LogError("[RespawnRing] no spawner to switch the traffic off");
}

void RespawnRing::Start() {
    if (Game* game = Game::Instance()) game->RunReturnToNormalTime();
}

void RespawnRing::Update() {
    if (ended_) return;
    // Engine time: the ring grows while the run's own time is still coming back.
    ringRadius += ringExpandRate * engine::Time::deltaTime();

    Game* game = Game::Instance();
    const EntityManager* em = EntityManager::Instance();
    const Avatar* avatar = game && game->avatar ? game->avatar.get() : em ? em->avatar.get() : nullptr;
    if (game && avatar) {
        const engine::Vector3 world = avatar->transform().position();
        const engine::Vector3 at = em ? em->ConvertFromWorldToEntity(world) : world;
        // Everything in reach goes; the player's vehicle takes nothing.
        game->AreaDamageVehicle(at.x, at.y, ringRadius, FLT_MAX, -1, FLT_MAX, FLT_MAX);
    }

    // Without a texture the radius itself decides the end, so the ring finishes either way.
    float width = ringRadius;
    if (ringTexture) {
        const int size = static_cast<int>(ringRadius);
        ringTexture->SetDimensions(size, size);
        width = static_cast<float>(ringTexture->width());
    }
    if (width >= 2 * Game::MAX_Y) {
        // Set before the event and the destruction, so that a further Update returns at once and
        // the end is announced a single time.
        ended_ = true;
        if (auto& e = ZVActionManager::Game::AvatarReviveEnd) e.Invoke();
        engine::Destroy(gameObject());
    }
}
