/*
 * Puts vehicles, shots, pickups and effects on the road, nearly all of them from an object pool.
 * OnActivate fills the pools before play; after that the spawn methods call Take, which fetches an
 * instance, parents it to the road node and finds its component, and then they initialise it. Many
 * of them also add the result to a live list, while hazards, barricades and power-ups are only
 * returned. Spawning gives null when a template, the pool or needed configuration is absent, so
 * callers have to check the result.
 */
#include "race/entity_manager.h"

#include <algorithm>

#include "config/data_manager.h"
#include "config/effect_configs.h"
#include "config/enemy_configs.h"
#include "config/pickup_configs.h"
#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/templates.h"
#include "engine/ui/atlas.h"
#include "engine/ui/sprite.h"
#include "engine/ui/label.h"
#include "entities/barricade.h"
#include "entities/effects.h"
#include "entities/game_constants.h"
#include "entities/hazard.h"
#include "entities/lane.h"
#include "entities/pickup.h"
#include "entities/powerup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "entities/vehicle_chopper.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/avatar.h"
#include "race/game.h"
#include "race/spawner.h"

void EntityManager::Awake() {
    instance_ = this;
    // Room for a busy road from the start: a run's steady frames add to the lists, never grow them.
    constexpr size_t kRoom = 64;
    vehicles.reserve(kRoom);
    hazards.reserve(kRoom);
    barricades.reserve(kRoom);
    // Projectiles get four times the room of the other lists, 256 entries, and rockets share it.
    projectiles.reserve(4 * kRoom);
    explosions.reserve(kRoom);
    pickups.reserve(kRoom);
    hitmarkers.reserve(kRoom);
    flyOuts.reserve(kRoom);
}

void EntityManager::OnDestroy() {
    // Leaves the pointer alone if another manager has since taken it over.
    if (instance_ == this) instance_ = nullptr;
}

void EntityManager::OnActivate() {
    // Take uses this same pool, so without it there is nothing to prepare and pooled spawning
    // gives null as well.
    QPPoolManager* pool = QPPoolManager::instance;
    if (!pool) {
        Utils::LogError("[EntityManager] no object pool to warm");
        return;
    }
    // The pool outlives the scene: warming by the full count at every run would add that many
    // instances each time, so each pool is only topped up to its idle count.
    const std::pair<const engine::Template*, int> warm[] = {
        {projectileTemplate, kWarmProjectiles}, {vehicleTemplate, kWarmVehicles},
        {explosionTemplate, kWarmExplosions},   {pickupTemplate, kWarmPickups},
        {barricadeTemplate, kWarmBarricades},   {hazardTemplate, kWarmHazards},
        {hitMarkerTemplate, kWarmHitMarkers},   {flyputScoreTemplate, kWarmFlyouts},
        {powerupTemplate, kWarmPowerups},       {powerupMagnetTemplate, kWarmPowerups},
    };
    engine::Renderer* renderer = engine::Engine::Current() ? engine::Engine::Current()->renderer() : nullptr;
    for (const auto& [tpl, count] : warm) {
        if (!tpl) continue;
        // Only the shortfall is added: 22 idle projectiles against a count of 30 warm 8 more, and
        // 35 warm none.
        const int idle = static_cast<int>(pool->CachedCount(*tpl));
        if (idle < count) pool->Warm(*tpl, count - idle);
        // The atlas pages the kind is drawn from (an explosion's), loaded and handed to the
        // renderer now rather than by the frame that first draws one; nothing to load undrawn.
        bool seen = renderer == nullptr;
        // One instance with a game object is enough, as those of one template are drawn from the
        // same pages. Without a renderer the flag starts out true and each visit returns at once.
        pool->ForEachCached(*tpl, [&seen, renderer](QPSimplePoolable& p) {
            if (seen || !p.gameObj) return;
            seen = true;
            for (const engine::Sprite* sprite : p.gameObj->GetComponentsInChildren<engine::Sprite>(true))
                if (const engine::AtlasSprite* s = sprite->atlas ? sprite->GetAtlasSprite() : nullptr)
                    if (auto tex = sprite->atlas->texture(*s)) renderer->Prepare(tex);
        });
    }
    // Everything spawned on the road is parented to it: its list of children is made room for
    // once, not grown by the first frame with more on the road than ever before.
    if (entityParent) entityParent->ReserveChildren(static_cast<size_t>(entityParent->childCount()) + kRoadRoom);
    if (flyputScoreTemplate)
        pool->ForEachCached(*flyputScoreTemplate, [](QPSimplePoolable& p) {
            // Here all idle flyouts are visited, unlike in the atlas pass, because the preparation
            // is done on each label itself.
            if (p.gameObj)
                for (const engine::Label* label : p.gameObj->GetComponentsInChildren<engine::Label>(true))
                    label->PrepareLines();
        });
}

void EntityManager::InitAvatar() {
    DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
    // Failing here leaves avatarInit false, so the next GetAvatar call tries again.
    if (!avatar || !v) {
        Utils::LogError("[EntityManager] no vehicle to build the avatar from");
        return;
    }
    avatar->Init(v->Config, v->MainWeapon.Config, v->PaintConfig(), v->Armor.Config, v->SideWeapon.Config,
                 v->Turret.Config, true, false);
    // Set only after Init, so that GetAvatar does not build the avatar a second time.
    avatarInit = true;
}

Avatar* EntityManager::GetAvatar() {
    // Builds the avatar on first use, so callers need not call InitAvatar themselves. The result
    // is null when the scene supplies no avatar.
    if (!avatarInit) InitAvatar();
    return avatar.get();
}

// The body can stay in this source file because the method is private and is used only by the
// spawn methods below. T has to be a component found on the template's root object.
template <class T>
T* EntityManager::Take(const engine::Template* tpl, bool resetScale) {
    QPPoolManager* pool = QPPoolManager::instance;
    if (!tpl || !pool) {
        Utils::LogError("[EntityManager] cannot spawn without a template and a pool");
        return nullptr;
    }
    QPSimplePoolable* p = pool->Get(*tpl, nullptr);
    if (!p) return nullptr;
    engine::GameObject* go = p->gameObject();
    go->SetParent(entityParent.get(), true);
    // A pooled instance may come back with the scale of its last use. SpawnVehicle passes false,
    // so a vehicle keeps the scale it arrives with.
    if (resetScale) go->transform().localScale = engine::Vector3::one();
    T* t = go->GetComponent<T>();
    if (!t) Utils::LogError("[EntityManager] " + tpl->path + " has no component of the kind asked for");
    return t;
}

Entities::Vehicle* EntityManager::SpawnVehicle(std::shared_ptr<EnemyConfig> config, float x, float y, int a,
                                               int type, int lane) {
    auto* v = Take<Entities::Vehicle>(vehicleTemplate, false);
    if (!v) return nullptr;
    // Init runs before the vehicle enters a list, so code walking the lists meets only vehicles
    // that are set up.
    v->Init(std::move(config), x, y, type, lane, a);
    vehicles.push_back(v);
    LaneManager* lanes = LaneManager::Instance();
    // A negative lane means no lane: the vehicle is then in the general list alone.
    if (lane >= 0 && lanes)
        if (Entities::Lane* l = lanes->GetLane(lane)) l->vehicles.push_back(v);
    // The type indexes fixed arrays in Game, so one outside 0 to kVehicleTypes - 1 is spawned but
    // not counted.
    Game* game = Game::Instance();
    if (game && type >= 0 && type < Game::kVehicleTypes)
        ++game->vehicleSpawnedType[static_cast<size_t>(type)];
    // Restarts the lane's delay, for lanes 0 to 4 only; a higher lane that GetLane knows still
    // gets the vehicle in its list above.
    if (lanes && lane >= 0 && lane <= 4)
        if (Entities::Lane* l = lanes->GetLane(lane)) l->delay = 0;
    // Zeroed at the spawn, whereas SpawnPickup stores the run time for its kind.
    if (game && type >= 0 && type < Game::kVehicleTypes)
        game->vehicleSpawnedTime[static_cast<size_t>(type)] = 0;
    return v;
}

Entities::VehicleChopper* EntityManager::SpawnVehicleChopper(std::shared_ptr<EnemyConfig> config, float x,
                                                             float y, int a, std::vector<RailConfig> rails) {
    if (!chopper) {
        Utils::LogError("[EntityManager] no helicopter template");
        return nullptr;
    }
    // Created directly instead of through Take, so the pool plays no part, and an instance without
    // the expected component has to be destroyed here.
    engine::GameObject* go = engine::Instantiate(*chopper, entityParent.get());
    auto* c = go ? go->GetComponent<Entities::VehicleChopper>() : nullptr;
    if (!c) {
        Utils::LogError("[EntityManager] " + chopper->path + " has no helicopter");
        if (go) engine::Destroy(go);
        return nullptr;
    }
    c->Init(std::move(config), x, y, a, std::move(rails));
    // Joins the same list as the cars, so code that walks it meets the helicopter too. It enters
    // no lane list and leaves the lanes' delays alone.
    vehicles.push_back(c);
    return c;
}

Entities::Hazard* EntityManager::SpawnHazard(const std::string& id, float x, float y,
                                             engine::GameObject* target) {
    // Checked before Take, so that no instance leaves the pool when there is no configuration to
    // set it up with.
    DataManager* dm = DataManager::Instance();
    if (!dm) return nullptr;
    auto* h = Take<Entities::Hazard>(hazardTemplate, true);
    if (h) h->Init(dm->GetMissileTemplateConfig(id), x, y, target);
    return h;
}

Entities::Barricade* EntityManager::SpawnBarricade(const std::string& id, float x, float y, int lane) {
    DataManager* dm = DataManager::Instance();
    if (!dm) return nullptr;
    // Looked up before an instance is taken, so an unknown id costs the pool nothing.
    std::shared_ptr<BarricadeConfig> config = dm->GetBarricadeConfig(id);
    if (!config) {
        Utils::LogError("[EntityManager] no barricade " + id);
        return nullptr;
    }
    auto* b = Take<Entities::Barricade>(barricadeTemplate, true);
    if (!b) return nullptr;
    const Game* game = Game::Instance();
    // The barricade's look follows the run's background. A config needs at least one data entry,
    // because index 0 is the fallback.
    const int index = GetBarricadeDataIndexForBackground(game ? game->backgroundType : "", *config);
    b->Init(config->data[static_cast<size_t>(index)], x, y, lane);
    return b;
}

Entities::Projectile* EntityManager::SpawnProjectile(const ProjectileConfig& config, float x, float y,
                                                     float a) {
    auto* p = Take<Entities::Projectile>(projectileTemplate, true);
    if (!p) return nullptr;
    // The last argument is what separates this from SpawnProjectileWithLocalPosition, which passes
    // true to have x and y taken as a local position.
    p->Init(config, x, y, a, false);
    projectiles.push_back(p);
    return p;
}

Entities::Projectile* EntityManager::SpawnProjectileWithLocalPosition(const ProjectileConfig& config, float x,
                                                                      float y, float a) {
    auto* p = Take<Entities::Projectile>(projectileTemplate, true);
    if (!p) return nullptr;
    p->Init(config, x, y, a, true);
    projectiles.push_back(p);
    return p;
}

Entities::Rocket* EntityManager::SpawnRocket(const ProjectileConfig& config, float x, float y, float a,
                                             Entities::Entity* tgt) {
    // Rockets have their own template and so their own pooled instances, yet they go into the
    // projectile list and are handled there with the other shots.
    auto* r = Take<Entities::Rocket>(rocketTemplate, true);
    if (!r) return nullptr;
    r->Init(config, x, y, a, false, tgt);
    projectiles.push_back(r);
    return r;
}

Entities::Rocket* EntityManager::SpawnRocketWithLocalPosition(const ProjectileConfig& config, float x,
                                                              float y, float a, Entities::Entity* tgt) {
    auto* r = Take<Entities::Rocket>(rocketTemplate, true);
    if (!r) return nullptr;
    // Same as SpawnRocket except for the local position flag; the target is handed on unchanged.
    r->Init(config, x, y, a, true, tgt);
    projectiles.push_back(r);
    return r;
}

Entities::Explosion* EntityManager::SpawnExplosion(const ExplosionConfig& config, float x, float y,
                                                   bool flipHoriz) {
    auto* e = Take<Entities::Explosion>(explosionTemplate, true);
    if (!e) return nullptr;
    // Set up first and listed second, as with the other listed kinds.
    e->Init(config, x, y, flipHoriz);
    explosions.push_back(e);
    return e;
}

Entities::Pickup* EntityManager::SpawnPickup(std::shared_ptr<PickupConfig> config, float x, float y, int i,
                                             int count, const std::vector<float>* speedK) {
    // A score pickup drops as the next multiplier above the one the vehicle holds.
    if (config && config->type == GameConstants::PowerUps::ScorePowerup && avatar && DataManager::Instance())
        config = DataManager::Instance()->GetScorePowerup(avatar->GetCurrentPickupK());
    auto* p = Take<Entities::Pickup>(pickupTemplate, true);
    if (!p) return nullptr;
    // The config is copied, not moved, because its type is still needed below.
    p->Init(config, x, y, i, count, speedK);
    pickups.push_back(p);
    // Keyed by the type after the score replacement above. It holds the run time of the latest
    // spawn of that type, so a stored 40 at a duration of 55 means 15 seconds ago. A null config
    // records nothing.
    if (Game* game = Game::Instance(); game && config) game->pickupSpawnTime[config->type] = game->duration;
    return p;
}

Entities::PowerupDash* EntityManager::DashPowerUp(const TplPowerup& p, float x, float y, Avatar* a) {
    // This method and the two after it differ only in component and template. None of them lists
    // its power-up, so the caller must keep the pointer if it needs it later.
    auto* d = Take<Entities::PowerupDash>(powerupDashTemplate, true);
    if (d) d->Init(p, x, y, a);
    return d;
}

Entities::PowerupMagnet* EntityManager::MagnetPowerup(const TplPowerup& p, float x, float y, Avatar* a) {
    auto* m = Take<Entities::PowerupMagnet>(powerupMagnetTemplate, true);
    if (m) m->Init(p, x, y, a);
    return m;
}

Entities::Powerup* EntityManager::Powerup(const TplPowerup& p, float x, float y, Avatar* a) {
    auto* u = Take<Entities::Powerup>(powerupTemplate, true);
    if (u) u->Init(p, x, y, a);
    return u;
}

Entities::HitMarker* EntityManager::SpawnHitMarker(const HitMarkerConfig& c, float x, float y,
                                                   engine::GameObject* parent) {
    auto* h = Take<Entities::HitMarker>(hitMarkerTemplate, true);
    if (!h) return nullptr;
    // Take has already put the marker under the road node; it moves to the given parent before
    // Init, so its position is set with that parent in place.
    h->gameObject()->SetParent(parent, true);  // rides on the car it marks
    h->Init(c, x, y);
    hitmarkers.push_back(h);
    return h;
}

Entities::Flyout* EntityManager::SpawnFlyoutScore(const ScoreFlyoutConfig& config, float x, float y,
                                                  const std::string& text) {
    auto* f = Take<Entities::Flyout>(flyputScoreTemplate, true);
    if (!f) return nullptr;
    // The text is given at each spawn, so a reused flyout does not show its previous score.
    f->Init(config, text, x, y);
    flyOuts.push_back(f);
    return f;
}

int EntityManager::GetBarricadeDataIndexForBackground(const std::string& currentConfig,
                                                      const BarricadeConfig& config) {
    // The first entry with a matching type wins. With entries for "city" and "desert", "desert"
    // gives 1 and an unlisted background gives 0.
    for (size_t i = 0; i < config.data.size(); ++i)
        if (config.data[i].type == currentConfig) return static_cast<int>(i);
    return 0;
}

engine::Vector3 EntityManager::ConvertFromWorldToEntity(engine::Vector3 worldPos) const {
    if (!entityParent) return worldPos;
    // Converts as a vector, so the parent's scale counts but its position does not: at a parent
    // scale of 0.01, one scene unit becomes 100 road units. Moving the parent off the origin would
    // make converted positions wrong by that offset.
    return entityParent->transform().InverseTransformVector(worldPos);
}

engine::Vector2 EntityManager::ConvertFromEntityToWorldPos(engine::Vector2 localPos) const {
    if (!entityParent) return localPos;
    // The reverse for the x and y axes, with depth entered as 0 and dropped from the result.
    // Without a parent both conversions return their input unchanged.
    return entityParent->transform().TransformVector({localPos.x, localPos.y, 0}).xy();
}
