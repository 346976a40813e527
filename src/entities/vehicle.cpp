#include "entities/vehicle.h"

#include "config/enemy_configs.h"
#include "config/vehicle_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/ui_texture.h"
#include "entities/lane.h"
#include "entities/visual.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"

namespace Entities {

namespace {
void Show(engine::UITexture* w, bool on) {
    if (w) w->gameObject()->SetActive(on);
}
void Desaturate(engine::UITexture* w) {
    if (w && w->gameObject()->activeSelf()) Entity::SetColor(w, 0, 0, 0, 0.5f);
}
float At(const SharedArray<float>& a, size_t i) {
    return i < a.size() ? a[i] : 0.0f;
}
}  // namespace

void Vehicle::Init(std::shared_ptr<EnemyConfig> enemy, float x, float y, int32_t t, int32_t laneIndex,
                   int32_t a) {
    if (!poolable_) {
        poolable_ = GetComponent<QPSimplePoolable>();
    } else {
        // a fresh start for a pooled car: its disable handlers run
        gameObject()->SetActive(false);
        gameObject()->SetActive(true);
    }
    MonoReset(unsplitTexture, leftTexture, rightTexture);
    type = t;
    lane = laneIndex;
    config = std::move(enemy);
    if (!config) return;
    const EnemyConfig& c = *config;
    SetScale(1);
    SetLocAndTransform(x, y + static_cast<float>(c.height));
    if (shadow) shadow->Init(c.shadow.get());
    Show(unsplitTexture, !c.splitProp);
    Show(leftTexture, c.splitProp);
    Show(rightTexture, c.splitProp);
    for (engine::UITexture* w : {unsplitTexture, leftTexture, rightTexture}) {
        if (!w || !w->gameObject()->activeSelf()) continue;
        SetTexture(w, c.texture);
        w->SetDimensions(c.splitProp ? c.width / 2 : c.width, c.height);
    }
    SetTimeK(1);
    SetSpeed(At(c.speed, 0) + At(c.speedRnd, 0), At(c.speed, 1) + At(c.speedRnd, 1));
    SetAvatarSpeedK(0, c.avatarSpeedK);
    SetAccel(At(c.accel, 0), At(c.accel, 1));
    SetImpulseStopK(0.9f, 0.99f);
    SetMass(static_cast<float>(c.mass));
    SetSize(static_cast<float>(c.width), static_cast<float>(c.height));
    if (turretParent) turretParent->SetActive(false);  // turrets come with the enemy traffic
    turret = nullptr;
    SetColliderSize(boxCollider, static_cast<float>(c.collisionWidth), static_cast<float>(c.collisionHeight));
    SetHitPoints(static_cast<float>(c.hitPoints));
    SetScore(c.score);
    SetFaceAngle(static_cast<float>(a));
    rocketTargetPenalty = 0;
}

void Vehicle::OnUpdate(float dt, float avatarSpeedY) {
    SetAvatarSpeed(0, avatarSpeedY);
    Entity::OnUpdate(dt, avatarSpeedY);
    if (transform().localPosition.y < Game::MIN_Y - GetHeight() / 2) {
        LeaveRoad();
        if (config)
            if (auto& e = ZVActionManager::Game::EnemyMissed) e.Invoke(config->type);
        if (config && !config->mirelId.empty())
            if (auto& e = ZVActionManager::Game::BountyVehicleRemoved) e.Invoke(config->mirelId);
        if (poolable_) poolable_->Pool();
        return;
    }
    KeepInsideBoundary();
}

void Vehicle::LeaveRoad() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->vehicles, this);
    if (Game* game = Game::Instance())
        if (type >= 0 && type < Game::kVehicleTypes) --game->vehicleSpawnedType[static_cast<size_t>(type)];
    if (lane >= 0)
        if (LaneManager* lanes = LaneManager::Instance())
            if (Lane* l = lanes->GetLane(lane)) RemoveFromList(l->vehicles, this);
}

void Vehicle::DestroyThis() {
    if (type >= Game::kVehicleTypes) return;  // the helicopter removes itself
    LeaveRoad();
    if (poolable_) poolable_->Pool();
}

void VehicleArmor::Init(std::shared_ptr<VehicleArmorConfig> c, bool desaturate) {
    config = std::move(c);
    if (!config || config->texture.empty()) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    SetTexture(texture, config->texture);
    if (texture) texture->SetDimensions(static_cast<int>(config->width), static_cast<int>(config->height));
    if (desaturate) SetColor(texture, 0, 0, 0, 0.5f);
}

void VehicleArmor::Hide() {
    if (texture) texture->SetAlpha(0);
}

void VehicleArmor::Show() {
    if (texture) texture->SetAlpha(1);
}

void VehiclePaintJob::Init(std::shared_ptr<VehiclePaintConfig> c, bool desaturate) {
    Show(leftTexture, false);
    Show(rightTexture, false);
    Show(unSplitTexture, false);
    if (!c) return;
    if (c->splitProp) {
        for (engine::UITexture* w : {leftTexture, rightTexture}) {
            if (!w) continue;
            Show(w, true);
            SetTexture(w, c->texture);
            w->SetDimensions(static_cast<int>(c->width * 0.5f), static_cast<int>(c->height));
        }
    } else if (unSplitTexture) {
        Show(unSplitTexture, true);
        SetTexture(unSplitTexture, c->texture);
        unSplitTexture->SetDimensions(static_cast<int>(c->width), static_cast<int>(c->height));
    }
    if (desaturate)
        for (engine::UITexture* w : {leftTexture, rightTexture, unSplitTexture}) Desaturate(w);
}

void VehiclePaintJob::HideTextures() {
    for (engine::UITexture* w : {leftTexture, rightTexture, unSplitTexture})
        if (w) w->SetAlpha(0);
}

void VehiclePaintJob::ShowTextures() {
    for (engine::UITexture* w : {leftTexture, rightTexture, unSplitTexture})
        if (w) w->SetAlpha(1);
}

}  // namespace Entities
