/*
 * Lays out a road block from a variant's data and runs it until it goes back to the pool. Init
 * clears what the last use left, then matches the variant's pieces by index with the template's
 * widgets, shadows and collisions. OnUpdate first lets isDone retire the block, then renews the
 * lane block and, once move is set, hands the road speed to the entity and its collision pieces.
 * Init must run before the first update of each use, because it resets the flags, lane and YLimit
 * the update relies on.
 */
#include "entities/barricade.h"

#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/tween/tweener.h"
#include "engine/ui/ui_texture.h"
#include "entities/lane.h"
#include "entities/visual.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/spawner.h"

namespace Entities {

using engine::Mathf;

namespace {

constexpr float kSpeedBound = 10000;

// Reads past the end give 0, so a delta holding only x places the piece at y 0.
float At(const std::vector<float>& v, size_t i) {
    return i < v.size() ? v[i] : 0.0f;
}

template <class T>
T* At(const std::vector<T*>& v, size_t i) {
    return i < v.size() ? v[i] : nullptr;
}

// The texture's own size; without the texture the configured size, so a missing picture still
// blocks as much road as it was meant to.
void SizeOf(engine::UITexture* w, int32_t width, int32_t height) {
    if (w->mainTexture && w->mainTexture->width > 0)
        w->MakePixelPerfect();
    else if (width > 0 && height > 0)
        w->SetDimensions(width, height);
}

void Place(engine::Widget* w, const std::vector<float>& delta) {
    w->transform().localPosition = {At(delta, 0), At(delta, 1), 0};
}

}  // namespace

void Barricade::Init(const BarricadeData& variant, float x, float y, int32_t laneIndex) {
    if (!poolable) poolable = GetComponent<QPSimplePoolable>();
    // Every widget is hidden first because a layout may use fewer than the template has: with four
    // obstacle widgets and two obstacles, the last two must not stay visible from an earlier use.
    for (engine::UITexture* w : decals)
        if (w) w->gameObject()->SetActive(false);
    for (engine::UITexture* w : obstacles)
        if (w) w->gameObject()->SetActive(false);
    MonoReset(nullptr);
    done = false;
    move = false;
    triggeredDestroyEvent = false;
    // Only the address is kept, so the variant has to outlive the use of config.
    config = &variant;
    lane = laneIndex;
    SetLocAndTransform(x, y);
    YLimit = 0;

    if (variant.decals.size() > decals.size() || variant.obstacles.size() > obstacles.size())
        Utils::LogError("[Barricade] the layout has more pieces than the template; the extra ones are left out");

    for (size_t i = 0; i < variant.decals.size(); ++i) {
        // A piece beyond the template's widgets gets null here and is skipped.
        engine::UITexture* w = At(decals, i);
        if (!w) continue;
        const Decal& d = variant.decals[i];
        w->gameObject()->SetActive(true);
        SetTexture(w, d.texture);
        SizeOf(w, d.width, d.height);
        Place(w, d.delta);
        if (EntityShadow* s = At(decalShadows, i)) s->Init(nullptr);
    }

    for (size_t i = 0; i < variant.obstacles.size(); ++i) {
        engine::UITexture* w = At(obstacles, i);
        if (!w) continue;
        const Obstacle& o = variant.obstacles[i];
        w->gameObject()->SetActive(true);
        SetTexture(w, o.texture);
        SizeOf(w, o.width, o.height);
        Place(w, o.delta);
        if (auto* spin = w->GetComponent<engine::TweenRotation>()) {
            // A piece that turned in its last use turns again only when this layout asks for it.
            if (Mathf::Approximately(o.spin, 0.0f)) {
                spin->SetEnabled(false);
                // The angle is zeroed as well as the tween stopped, so a rotation from the last
                // use does not carry over.
                w->transform().SetLocalRotationZ(0);
            } else {
                spin->to = {0, 0, o.spin};
                spin->style = engine::Tweener::Style::Loop;
                spin->SetEnabled(true);
            }
        }
        YLimit = w->transform().localPosition.y + static_cast<float>(w->height());
        if (EntityShadow* s = At(obstacleShadows, i)) s->Init(nullptr);
        if (ObstacleCollision* piece = At(obstacleCollisions, i)) {
            piece->Init(o, this, o.width, w->height());
            piece->SetAvatarSpeedK(0, 1);
            piece->SetSpeedMin(-kSpeedBound, -kSpeedBound);
            piece->SetSpeedMax(kSpeedBound, kSpeedBound);
        }
    }

    SetSpeed(0, 0);
    SetAvatarSpeedK(0, 1);
    SetSpeedMin(-kSpeedBound, -kSpeedBound);
    SetSpeedMax(kSpeedBound, kSpeedBound);
    SetTimeK(1);
}

// A block with no collision pieces counts as avoided unless its destroyed event was raised.
bool Barricade::Avoided() const {
    if (triggeredDestroyEvent) return false;
    for (const ObstacleCollision* piece : obstacleCollisions)
        if (piece && piece->avatarContact) return false;
    return true;
}

// This does more than answer: the first call that finds the block low enough raises the avoided
// event, takes it off the live list and pools it. The done flag makes later calls return at once,
// so none of that repeats until Init clears it.
bool Barricade::isDone() {
    if (done) return true;
    // With a YLimit of 150 the block stays until its local y is -790 or lower.
    if (transform().localPosition.y > kPoolY - YLimit) return false;
    // Run into or destroyed, it was met rather than avoided.
    if (Avoided())
        if (auto& e = ZVActionManager::Game::BarricadeAvoided) e.Invoke();
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->barricades, this);
    done = true;
    if (poolable)
        poolable->Pool();
    else
        gameObject()->SetActive(false);
    return true;
}

void Barricade::OnDestroy() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->barricades, this);
}

void Barricade::OnUpdate(float dt, float avatarSpeedY) {
    // Once this is true the object may already be back in the pool, so nothing below may touch it.
    if (isDone()) return;
    // Renewed on each update, also while the block is still waiting to move.
    if (GameSpawner* spawner = GameSpawner::Instance()) spawner->DisableLaneFor(lane, kLaneBlockTime);
    if (move) {
        SetAvatarSpeed(0, avatarSpeedY);
        Entity::OnUpdate(dt, avatarSpeedY);
        for (ObstacleCollision* piece : obstacleCollisions) {
            if (!piece) continue;
            piece->SetAvatarSpeed(0, avatarSpeedY);
            piece->SetSpeed();
        }
    }
    const LaneManager* lanes = LaneManager::Instance();
    const Lane* l = lanes ? lanes->GetLane(lane) : nullptr;
    // Tested after the movement step, so the block first moves on the next update. A missing
    // manager or lane counts as clear, and move stays set for the rest of the use even if cars
    // enter the lane later.
    if (!l || l->vehicles.empty()) move = true;
}

void Barricade::TriggerDestroyedEvent() {
    if (triggeredDestroyEvent) return;
    // Set before the event is raised, so a listener that leads back here returns at once, and
    // Avoided already reports false.
    triggeredDestroyEvent = true;
    if (auto& e = ZVActionManager::Game::BarricadeDestroyed) e.Invoke();
}

}  // namespace Entities
