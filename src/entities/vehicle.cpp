#include "entities/vehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "config/enemy_configs.h"
#include "config/turret_configs.h"
#include "config/vehicle_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "entities/effects.h"
#include "entities/game_constants.h"
#include "entities/lane.h"
#include "entities/turret.h"
#include "entities/visual.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/bounty_portrait.h"
#include "race/collisions.h"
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
template <class T>
T At(const SharedArray<T>& a, size_t i) {
    return i < a.size() ? a[i] : T{};
}
}  // namespace

void Vehicle::Awake() {
    PrepareInvoke("ResetShowReticle");
}

void Vehicle::Init(std::shared_ptr<EnemyConfig> enemy, float x, float y, int32_t t, int32_t laneIndex,
                   int32_t a) {
    if (!poolable_) {
        poolable_ = GetComponent<QPSimplePoolable>();
    } else {
        // a fresh start for a pooled car: its disable handler clears the old turret
        gameObject()->SetActive(false);
        gameObject()->SetActive(true);
    }
    MonoReset(unsplitTexture, leftTexture, rightTexture);
    type = t;
    lane = laneIndex;
    config = std::move(enemy);
    // A reused car carries nothing of its last use: no boss immunity, no reticle call still due.
    invincible = false;
    CancelInvoke("ResetShowReticle");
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

    // The speed randomisers are added whole; the bounds' are drawn.
    SetSpeed(At(c.speed, 0) + At(c.speedRnd, 0), At(c.speed, 1) + At(c.speedRnd, 1));
    using engine::Random;
    if (!c.speedMin.empty())
        SetSpeedMin(At(c.speedMin, 0) + Random::Range(0.0f, At(c.speedMinRnd, 0)),
                    At(c.speedMin, 1) + Random::Range(0.0f, At(c.speedMinRnd, 1)));
    if (!c.speedMax.empty())
        SetSpeedMax(static_cast<float>(At(c.speedMax, 0)) +
                        Random::Range(0.0f, static_cast<float>(At(c.speedMaxRnd, 0))),
                    static_cast<float>(At(c.speedMax, 1)) +
                        Random::Range(0.0f, static_cast<float>(At(c.speedMaxRnd, 1))));
    SetAvatarSpeedK(0, c.avatarSpeedK + Random::value() * static_cast<float>(c.avatarSpeedKRnd));
    SetAccel(At(c.accel, 0), At(c.accel, 1));
    SetImpulseStopK(0.9f, 0.99f);
    SetImpulse(0, 0);  // a pooled car's last push, decaying slowly along y, is not this car's
    SetMass(static_cast<float>(c.mass));
    SetSize(static_cast<float>(c.width), static_cast<float>(c.height));

    BuildTurret();
    SetColliderSize(boxCollider, static_cast<float>(c.collisionWidth), static_cast<float>(c.collisionHeight));
    SetHitPoints(static_cast<float>(c.hitPoints));
    SetScore(c.score);
    if (healthBar) {
        healthBar->Init(c.healthBar, this);
        healthBar->Hide();
    }
    SetFaceAngle(static_cast<float>(a));
    rocketTargetPenalty = 0;

    // Only a rival's car shows its reticle and portrait, on templates with an armour layer.
    const bool bounty = armor && !c.mirelId.empty();
    if (armor) armor->Init(c.vehcArmor, false);
    if (reticle) reticle->gameObject()->SetActive(bounty);
    if (portrait) {
        if (bounty) {
            portrait->Show();
            portrait->Init(c.profilePic);
        } else {
            portrait->Hide();
        }
    }
    showReticle = false;
    stampTime = kStampTime;
    reticleTime = 0;
}

void Vehicle::BuildTurret() {
    turret = nullptr;
    if (!turretParent) return;
    const std::shared_ptr<TurretConfig>& mount = config->turretConfig;
    if (!mount) {
        turretParent->SetActive(false);
        return;
    }
    turretParent->SetActive(true);
    // the shared record takes the default kind, as every later car of the template sees it
    if (mount->template_.factory.empty()) mount->template_.factory = "TurretShoot";
    const std::string& kind = mount->template_.factory;
    // A turret of this kind kept from an earlier use is set up again; the others wait unseen.
    Turret* chosen = nullptr;
    for (KeptTurret& k : keptTurrets_) {
        Turret* t = k.turret.get();
        if (!t) continue;
        const bool match = !chosen && k.kind == kind;
        t->gameObject()->SetActive(match);
        if (match) chosen = t;
    }
    if (!chosen) {
        chosen = MakeTurret(kind);
        if (!chosen) return;
    } else {
        chosen->SetEnabled(true);  // the boss scenario may have switched it off
    }
    turret = chosen;
    turret->Init(mount, 180, true);
    turret->transform().localScale = engine::Vector3::one();
    turret->SetPosition();
}

Turret* Vehicle::MakeTurret(const std::string& kind) {
    const std::string path = "Prefabs/" + kind + "Prefab";
    engine::GameObject* go = engine::Instantiate(path, turretParent);
    if (!go) {
        Utils::Log("[Vehicle] no turret template " + path + "; the mount stays empty");
        return nullptr;
    }
    Turret* t = go->GetComponent<Turret>();
    if (!t) {
        Utils::LogError("[Vehicle] " + path + " has no turret");
        engine::DestroyImmediate(go);
        return nullptr;
    }
    keptTurrets_.push_back({kind, t});
    return t;
}

void Vehicle::MountTurret(const std::shared_ptr<TurretConfig>& mount) {
    if (!turretParent || !mount) return;
    if (mount->template_.factory.empty()) mount->template_.factory = "TurretShoot";
    const std::string& kind = mount->template_.factory;
    for (const KeptTurret& k : keptTurrets_)
        if (k.turret && k.kind == kind) return;
    Turret* t = MakeTurret(kind);
    if (!t) return;
    // set up once and cleared, so its textures are loaded and its lists have their room
    t->Init(mount, 180, true);
    t->Rearm();
    t->gameObject()->SetActive(false);
}

void Vehicle::OnDisable() {
    // The turret stays on the mount for the car's next use, cleared now as if it had gone with it.
    if (Turret* t = turret.get()) t->Rearm();
    turret = nullptr;
}

void Vehicle::OnDestroy() {
    // Only a car still listed: one pooled earlier has left its lists and counts already.
    EntityManager* em = EntityManager::Instance();
    if (em && std::find(em->vehicles.begin(), em->vehicles.end(), this) != em->vehicles.end()) LeaveRoad();
}

void Vehicle::OnUpdate(float dt, float avatarSpeedY) {
    SetAvatarSpeed(0, avatarSpeedY);
    Entity::OnUpdate(dt, avatarSpeedY);
    if (healthBar) healthBar->OnUpdate(dt, avatarSpeedY);
    // A switched-off turret (the boss's while it descends or the player revives) holds its fire.
    if (turret && turret->enabled()) turret->OnUpdate(dt, avatarSpeedY, false, true);

    const float y = transform().localPosition.y;
    if (y < Game::MIN_Y - GetHeight() / 2) {
        LeaveRoad();
        if (config)
            if (auto& e = ZVActionManager::Game::EnemyMissed) e.Invoke(config->type);
        if (config && !config->mirelId.empty())
            if (auto& e = ZVActionManager::Game::BountyVehicleRemoved) e.Invoke(config->mirelId);
        if (portrait) portrait->Hide();
        if (poolable_) poolable_->Pool();
        return;
    }
    // Behind the player the car loses its own speed a little more every step and drops away with the road.
    const Game* game = Game::Instance();
    if (y < 0 && game && y < game->GetAvatarLocY()) mSpeed.y *= 0.5f;
    UpdateReticle(dt);
    KeepInsideBoundary();
    KeepMarksBelowHud();
}

void Vehicle::KeepMarksBelowHud() {
    const float floor = Game::HUD_FLOOR_Y;
    const EntityManager* em = EntityManager::Instance();
    // the top of a mark as drawn, in road units
    auto top = [em](const engine::Widget* w) {
        float y = -std::numeric_limits<float>::max();
        for (const engine::Vector3& c : w->worldCorners())
            y = std::max(y, em ? em->ConvertFromWorldToEntity(c).y : c.y);
        return y;
    };
    if (healthBar) {
        // the bar's pieces go together: the highest of them decides
        engine::Widget* parts[] = {healthBar->FrameBG, healthBar->texture, healthBar->Frame};
        float barTop = -std::numeric_limits<float>::max();
        for (const engine::Widget* w : parts)
            if (w && w->gameObject()->activeSelf()) barTop = std::max(barTop, top(w));
        for (engine::Widget* w : parts)
            if (w) w->SetEnabled(barTop < floor);
    }
    if (reticle) reticle->SetEnabled(top(reticle) < floor);
    if (portrait && portrait->profilePic) portrait->profilePic->SetEnabled(top(portrait->profilePic) < floor);
}

void Vehicle::UpdateReticle(float dt) {
    if (!IsVisible()) return;
    if (!IsInvoking("ResetShowReticle"))
        Invoke("ResetShowReticle", kReticleDelay, [this] { ResetShowReticle(); });
    if (!armor || !showReticle || !reticle || !reticle->gameObject()->activeSelf()) return;
    engine::Transform& tr = reticle->transform();
    reticleTime += dt;
    if (reticleTime > kReticleTurn) reticleTime = 0;
    tr.SetLocalRotationZ(reticleTime * (360 / kReticleTurn));
    if (stampTime >= 0) {
        // lands from five times its size to its own in the stamp time
        stampTime -= dt;
        const float k = stampTime / kStampTime * 4 + 1;
        tr.localScale = {k, k, tr.localScale.z};
        if (stampTime <= 0) {
            tr.localScale = engine::Vector3::one();
            stampTime = -1;
        }
    }
}

bool Vehicle::OnDamage(float d) {
    const bool dead = Entity::OnDamage(d);
    if (healthBar) healthBar->OnDamage(d);
    return dead;
}

// ---------------------------------------------------------------------------------------------
// collisions

namespace {
// The player's armour level picks the share of hit points a ram costs; level 1 is entry 0.
int32_t ArmorLevel() {
    const DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
    return v ? v->Armor.CurrentLevel() : 1;
}
}  // namespace

void Vehicle::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (!go->CompareTag(GameConstants::Tags::EnemyVehicle)) return;
    auto* car = go->GetComponent<Vehicle>();
    // A car killed by an earlier contact of this step is off the road already.
    if (!car || DeleteMe() || car->DeleteMe() || !go->activeInHierarchy()) return;
    // Both cars hear the contact. The one with the older box resolves the pair for both: a second
    // resolution would find the first one's pushes in the speeds and undo them, doubling the damage.
    if (boxCollider && boxCollider->colliderOrder() > other.colliderOrder()) return;
    const std::optional<CollisionData> c = Collisions::GenerateCollisionData(this, car);
    if (!c || c->type == CollisionType::NONE) return;
    OnCollision(*c, false, 0);
    car->OnCollision(*c, false, 1);
}

void Vehicle::OnCollision(const CollisionData& collision, bool collideWithAvatar, int32_t entityIndex) {
    if (entityIndex < 0 || entityIndex > 1) return;
    const float ix = collision.entityImpulse[static_cast<size_t>(entityIndex)][0];
    const float iy = collision.entityImpulse[static_cast<size_t>(entityIndex)][1];
    const bool front = collision.type == CollisionType::Y;
    if (collideWithAvatar) {
        if (config && !config->avatarHitDamage.empty()) {
            const std::vector<float>& share = config->avatarHitDamage;
            const size_t i = std::min(static_cast<size_t>(std::max(0, ArmorLevel() - 1)), share.size() - 1);
            OnDamage(share[i] * GetHitPoints());
        }
        const auto& loc = collision.entityNewLoc[1];
        SetLocAndTransform(loc[0], loc[1]);
        AddImpulse(collision.entityImpulse[1][0], collision.entityImpulse[1][1]);
        // The push on the axis of the hit comes a second time, held within bounds along y.
        if (front) {
            float lo = kRearPushMin, hi = kRearPushMaxFromAvatar;
            if (iy > 0 && config) {
                lo = static_cast<float>(config->avatarImpulseMinY);
                hi = static_cast<float>(config->avatarImpulseMaxY);
            }
            AddImpulseY(engine::Mathf::Clamp(iy, lo, hi));
        } else if (collision.type == CollisionType::X) {
            AddImpulseX(ix);
        }
    } else {
        if (front)
            AddImpulseY(iy <= 0 ? engine::Mathf::Clamp(iy, kRearPushMin, kRearPushMaxFromCar)
                                : engine::Mathf::Clamp(iy, kFrontPushMinFromCar, kFrontPushMaxFromCar));
        else if (collision.type == CollisionType::X)
            AddImpulseX(ix);
        OnDamage((std::fabs(ix) + std::fabs(iy)) * VEHICLE_HIT_DAMAGE_K);
    }
    if (IsDead())
        if (Game* game = Game::Instance()) game->KillVehicle(this, 0, true, nullptr, {});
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
    if (portrait) portrait->Hide();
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
