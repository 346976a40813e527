/*
 * Drives an enemy vehicle along timed way points with one pair of tweens per leg, for place and
 * rotation. Init runs the base setup, puts the node on the first way point and starts the first
 * leg. Each OnUpdate then advances the tweens by hand and, once both are over, starts the next leg
 * or removes the vehicle. railIndex and the two tween pointers carry the flight from one update to
 * the next.
 */
#include "entities/vehicle_chopper.h"

#include "config/enemy_configs.h"
#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "entities/visual.h"
#include "framework/utils.h"
#include "race/entity_manager.h"

namespace Entities {

namespace {
void CreateProp(ZVVisualProp* prop, const EnemyVehicleProp* p) {
    if (!prop || !p) return;
    const float dx = p->delta.size() > 0 ? p->delta[0] : 0.0f;
    const float dy = p->delta.size() > 1 ? p->delta[1] : 0.0f;
    prop->CreateVisProp(p->layer, dx, dy, 0, static_cast<float>(p->width), static_cast<float>(p->height),
                        p->texture, {}, p->color);
}

// A leg's tween has ended once it reports no elapsed share and the library has released it; a leg
// only just begun (a paused frame advances it by nothing) also reports 0 but is still alive.
bool LegOver(const std::shared_ptr<engine::Tween>& t) {
    return t->ElapsedPercentage() == 0 && !t->IsActive();
}
}  // namespace

void VehicleChopper::Init(std::shared_ptr<EnemyConfig> enemy, float x, float y, int32_t /*a*/,
                          std::vector<RailConfig> rails) {
    // Tweens left from an earlier rail go first, or they would go on moving the node away from the
    // place set below.
    KillLeg();
    Vehicle::Init(enemy, x, y, kChopperType, -1, 0);
    bladeSpin = 0;
    if (config) {
        CreateProp(blade, config->blade.get());
        CreateProp(shadowBlade, config->shadowBlade.get());
    }
    rail = std::move(rails);
    railTime = 0;
    railIndex = 0;
    if (!rail.empty()) {
        SetLocAndTransform(rail[0].x, rail[0].y);
        SetRot(rail[0].a);
    }
    // With fewer than two way points no leg starts, so the vehicle stays where it was placed until
    // it is dead.
    NextRailPoint();
}

bool VehicleChopper::NextRailPoint() {
    const int i = railIndex;
    railTime = 0;
    railIndex = i + 1;
    // With three points the first two calls fly 0 to 1 and 1 to 2; the third finds index 3 past
    // the end and reports false.
    if (static_cast<size_t>(i + 1) >= rail.size()) return false;
    const RailConfig& from = rail[static_cast<size_t>(i)];
    const RailConfig& to = rail[static_cast<size_t>(i + 1)];
    // Way point times count from the rail's start, so points at 2 and 3.5 give a leg of 1.5.
    const float duration = to.time - from.time;
    engine::Transform& tr = transform();
    railActionLoc = engine::Tweens::LocalMove(tr, {to.x, to.y, 0}, duration);
    railActionLoc->SetUpdate(engine::UpdateType::Manual);
    railActionRot = engine::Tweens::LocalRotate(tr, {0, 0, Utils::ClampAngle180(to.a)}, duration);
    railActionRot->SetUpdate(engine::UpdateType::Manual);
    return true;
}

void VehicleChopper::OnUpdate(float dt, float /*avatarSpeedY*/) {
    if (config && config->blade) bladeSpin += config->blade->spin * dt;
    if (blade) blade->SetFaceAngle(bladeSpin);
    if (shadowBlade) shadowBlade->SetFaceAngle(bladeSpin);
    railTime += dt;
    engine::Tweens::ManualUpdate(dt, engine::Time::unscaledDeltaTime());

    if (railActionLoc && railActionRot && LegOver(railActionLoc) && LegOver(railActionRot)) {
        Utils::LogError("next way point");
        if (!NextRailPoint()) {
            Remove();
            return;
        }
    }
    // Reached only when the rail's end has not removed the vehicle already, so Remove runs once
    // per update at most.
    if (IsDead()) {
        Remove();
        return;
    }
    KeepMarksBelowHud();
}

void VehicleChopper::KillLeg() {
    if (railActionLoc) railActionLoc->Kill();
    if (railActionRot) railActionRot->Kill();
    railActionLoc.reset();
    railActionRot.reset();
}

void VehicleChopper::Remove() {
    KillLeg();
    // The type counters and the lane need no update, as Init passes lane -1 and a type outside the
    // counted ones.
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList<Vehicle>(em->vehicles, this);
    engine::Destroy(gameObject());
}

}  // namespace Entities
