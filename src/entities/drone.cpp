/*
 * Steers a drone toward a point offset from the player's vehicle and steps it through its respawn
 * cycle. BaseInit sets the bounds, speeds and offset that the following reads, so it has to run
 * before updates. Positions are worked out in road units and converted to world units only for
 * placement. The state decides what an update does: a disabled or cooling drone does not follow,
 * the end of the cooldown starts the respawn, and reaching the target makes the drone ready.
 */
#include "entities/drone.h"

#include <algorithm>
#include <cmath>

#include "config/effect_configs.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/visual.h"
#include "framework/utils.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace Entities {

void Drone::Init(const platform::JSONObject&, const std::string& mount, int32_t, Entity*,
                 const platform::JSONObject&, const DroneStatConfig&, std::shared_ptr<DroneTextureConfig>) {
    mountPoint = mount;
}

void Drone::BaseInit(const std::vector<float>& offsetIn, const std::string& mount, const std::vector<float>& speedMin,
                     const std::vector<float>& speedMax, const std::vector<float>& respawnCDRange,
                     const Shadow* shadowConfig) {
    const auto at = [](const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.0f; };
    respawnHeight = -256;
    screenWidthBound[0] = Game::MIN_X + SCREEN_WIDTH_CUSHION;
    screenWidthBound[1] = Game::MAX_X - SCREEN_WIDTH_CUSHION;
    screenHeightBound[0] = Game::MIN_Y;
    screenHeightBound[1] = Game::MAX_Y;
    mountPoint = mount;
    speedX[0] = at(speedMin, 0);
    speedX[1] = at(speedMax, 0);
    speedY[0] = at(speedMin, 1);
    speedY[1] = at(speedMax, 1);
    respawnTRng[0] = at(respawnCDRange, 0);
    respawnTRng[1] = at(respawnCDRange, 1);
    respawnTimer = Utils::RandomMapClamped(respawnTRng[0], respawnTRng[1]);
    if (shadowConfig && shadow) shadow->Init(shadowConfig);
    // The configured x is meant for the left mount and mirrored for any other: -80 stays -80 on
    // the left and becomes 80 on the right.
    offset[0] = mount == MOUNT_POINT_LEFT ? at(offsetIn, 0) : -at(offsetIn, 0);
    offset[1] = at(offsetIn, 1);
    SetLocAndTransform(offset[0], offset[1]);
}

void Drone::OnUpdate(float dt, float, bool, bool) {
    // Following runs before the cooldown, so a drone whose cooldown ends in this update starts
    // moving in the next one.
    updateDroneLoc(dt);
    updateDroneRespawnCooldown(dt);
}

engine::Vector2 Drone::RoadPosition() const {
    const EntityManager* em = EntityManager::Instance();
    const engine::Vector3 world = const_cast<Drone*>(this)->transform().position();
    return em ? em->ConvertFromWorldToEntity(world).xy() : world.xy();
}

// Leaves out untouched when it returns false, so callers must check the result before using it.
bool Drone::AvatarRoadPosition(engine::Vector2& out) {
    EntityManager* em = EntityManager::Instance();
    Avatar* avatar = em ? em->GetAvatar() : nullptr;
    if (!avatar) return false;
    out = em->ConvertFromWorldToEntity(avatar->transform().position()).xy();
    return true;
}

void Drone::PlaceAtRoad(float x, float y) {
    const EntityManager* em = EntityManager::Instance();
    // Without an entity manager, road units are taken as world units, the same fallback
    // RoadPosition uses, so reading and placing stay consistent.
    const engine::Vector2 w = em ? em->ConvertFromEntityToWorldPos({x, y}) : engine::Vector2{x, y};
    transform().SetPosition({w.x, w.y, 0});
}

// Arrival is judged from the position before this step: with ty at -200, a respawning drone
// becomes ready at y -210 or higher.
void Drone::updateDroneLoc(float dt) {
    if (state == DRONE_DISABLE || state == DRONE_RESPAWN_COOLDOWN) return;
    engine::Vector2 a;
    if (!AvatarRoadPosition(a)) return;
    const engine::Vector2 p = RoadPosition();
    const float tx = a.x + offset[0];
    const float ty = a.y + offset[1];
    // Within 5% of the target's distance from the road origin counts as arrived, whichever side
    // of the origin the target lies: a drone never passes its target, so 1.05 x y above 0 would
    // never be reached.
    if (state == DRONE_RESPAWN && p.y >= ty - 0.05f * std::fabs(ty)) state = DRONE_READY;
    float x = calcNewPos(p.x, tx, MAX_DELTA_X, speedX, dt);
    float y = calcNewPos(p.y, ty, MAX_DELTA_Y, speedY, dt);
    // std::clamp needs its upper limit to be no lower than its lower one, so the max collapses an
    // inverted range to the lower bound. The clamp comes last and can hold the drone short of its
    // target at the screen's edge.
    x = std::clamp(x, screenWidthBound[0], std::max(screenWidthBound[0], screenWidthBound[1]));
    y = std::clamp(y, screenHeightBound[0], std::max(screenHeightBound[0], screenHeightBound[1]));
    PlaceAtRoad(x, y);
}

// The speed goes from speed[0] at the target to speed[1] at maxDelta away. The clamp then
// overrides it at both ends: from 0 toward 400 with maxDelta 256, the result is at least 144
// however slow the drone, and at most 400 however long the frame.
float Drone::calcNewPos(float p, float t, float maxDelta, const float speed[2], float dt) {
    if (p == t) return t;
    const float v = Utils::mapClamped(0, speed[0], maxDelta, speed[1], std::fabs(t - p));
    if (p < t) return std::clamp(p + v * dt, t - maxDelta, t);
    return std::clamp(p - v * dt, t, t + maxDelta);
}

void Drone::updateDroneRespawnCooldown(float dt) {
    if (state != DRONE_RESPAWN_COOLDOWN) return;
    respawnTimer -= dt;
    if (respawnTimer <= 0) {
        state = DRONE_RESPAWN;
        // The next delay is drawn now, so the timer is already loaded when another cooldown
        // begins.
        respawnTimer = Utils::RandomMapClamped(respawnTRng[0], respawnTRng[1]);
    }
}

// Neither update method moves a drone out of the disabled state, so it stays parked until state is
// set from elsewhere. Placement here bypasses the screen clamp; the first following step lifts the
// drone to at least the lower bound.
void Drone::OnRespawnBegin() {
    state = DRONE_DISABLE;
    const engine::Vector2 p = RoadPosition();
    PlaceAtRoad(p.x, screenHeightBound[0] + respawnHeight);
}

void Drone::SetTexture(const std::string& texture, float width, float height) {
    for (engine::UITexture* w : {leftTexture, rightTexture}) {
        if (!w) continue;
        Entity::SetTexture(w, texture);
        // Each half takes half the width, with fractions cut off: 128 x 96 gives two 64 x 96
        // widgets, and a width of 101 gives 50 each.
        w->SetDimensions(static_cast<int>(width * 0.5f), static_cast<int>(height));
    }
}

float Drone::ScaledDamage(float damage, float mainDps, float R, float S, float rate) {
    if (R - S == 0 || rate == 0) return 0;
    // With damage 2, mainDps 300, R 5, S 2 and rate 4 this is 2 * (300 / 3) / 4 = 50.
    return damage * (mainDps / (R - S)) / rate;
}

float Drone::Clamped(const std::vector<float>& table, int32_t i) {
    if (table.empty()) return 0;
    // A negative index reads the first entry: in a table of three, -1 gives entry 0 and 7 gives
    // entry 2.
    return table[static_cast<size_t>(std::clamp<int32_t>(i, 0, static_cast<int32_t>(table.size()) - 1))];
}

void Drone::CurrentDrone(const std::string& mount, int32_t& rarity, int32_t& level) {
    const DataSchema::DroneData* d =
        mount == MOUNT_POINT_LEFT ? PlayerData::CurrentLeftDrone() : PlayerData::CurrentRightDrone();
    // An empty mount reports rarity 1 and level 0.
    rarity = d ? d->Rarity() : 1;
    level = d ? d->CurrentLevel() : 0;
}

// The base version only hides: the halves go to alpha 0 while the object stays active, and
// ShowDrone reverses both steps.
void Drone::HideAndSpawnExplosion() {
    if (shadow) shadow->HideShadow();
    for (engine::UITexture* w : {leftTexture, rightTexture})
        if (w) w->SetAlpha(0);
}

void Drone::ShowDrone() {
    if (shadow) shadow->ShowShadow();
    for (engine::UITexture* w : {leftTexture, rightTexture})
        if (w) w->SetAlpha(1);
}

}  // namespace Entities
