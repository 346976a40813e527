// The player's vehicle in a run: its powerups, the pre-run consumables, pickups, trigger contacts,
// damage, death and revive. Set-up and movement are in avatar.cpp.
#include <algorithm>
#include <cmath>
#include <memory>

#include "analytics/analytics_events.h"
#include "analytics/game_analytics_event_tracker.h"
#include "config/enemy_configs.h"
#include "config/pickup_configs.h"
#include "config/road_set_pieces.h"
#include "config/store_records.h"
#include "config/vehicle_configs.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/physics.h"
#include "entities/drone.h"
#include "entities/game_constants.h"
#include "entities/powerup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/qp_pool_manager.h"
#include "framework/utils.h"
#include "platform/numbers.h"
#include "profile/meta_transactions.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/collisions.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/shell/audio_manager.h"

using engine::Mathf;
using PowerUps = GameConstants::PowerUps;
using Tags = GameConstants::Tags;

namespace {
void PlaySFX(const std::string& id) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(id);
}

// The sign of 0 counts as +1 for one axis of a barricade's nudge and as 0 for the other.
float SignOrPlus(float v) {
    return v < 0 ? -1.0f : 1.0f;
}
float SignOrZero(float v) {
    return v < 0 ? -1.0f : (v > 0 ? 1.0f : 0.0f);
}

template <class T>
T At(const std::vector<T>& a, int32_t i, T fallback) {
    return i >= 0 && static_cast<size_t>(i) < a.size() ? a[static_cast<size_t>(i)] : fallback;
}

// Must agree with SwitchOnConsumables: a type accepted here without a branch there would be
// charged and then do nothing.
bool IsConsumableType(const std::string& type) {
    return type == PowerUps::PowerTime || type == PowerUps::DashPowerup ||
           type == PowerUps::DoubleScorePowerup;
}

// Payments of the consumables of one run start, reported one by one by the transaction queue.
struct ConsumablePayments {
    std::vector<std::shared_ptr<ConsumableConfig>> consumables;
    // Matched to consumables by index; waiting counts the payments that have not yet reported, and
    // the one that brings it to 0 starts the powerups.
    std::vector<bool> paid;
    size_t waiting = 0;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// powerups

void Avatar::UpdatePowerUps(float t) {
    // t is 0 once the vehicle is dead, so the powerups it holds are given no time. Ended ones are
    // only noted in the loop and emptied after it, with the key kept in the map.
    const engine::Vector3 at = transform().position();
    for (auto& [type, p] : powerUps) {
        if (!p) continue;
        p->OnUpdate(t, 0);
        p->transform().SetPosition(at);
        if (p->isDone()) {
            if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop(type);
            powerupsToRemove.push_back(type);
        }
    }
    for (const std::string& type : powerupsToRemove) {
        Entities::EntityRef<Entities::Powerup>& p = powerUps[type];
        if (p)
            if (auto* poolable = p->GetComponent<QPSimplePoolable>()) poolable->Pool();
        p.reset();
    }
    powerupsToRemove.clear();
}

// Storing the object already held is allowed and does not pool it. A null p simply leaves the slot
// empty, which ContainsPowerup reads as not held.
void Avatar::SetPowerUp(const std::string& type, Entities::Powerup* p) {
    Entities::EntityRef<Entities::Powerup>& slot = powerUps[type];
    // Overwriting a live one would leave it riding along, never stepped nor pooled.
    if (slot && slot.get() != p)
        if (auto* poolable = slot->GetComponent<QPSimplePoolable>()) poolable->Pool();
    slot = p;
}

bool Avatar::ContainsPowerup(std::string_view type) const {
    auto it = powerUps.find(type);
    return it != powerUps.end() && it->second.get();
}

Entities::Powerup* Avatar::GetPowerUp(std::string_view type) const {
    auto it = powerUps.find(type);
    return it == powerUps.end() ? nullptr : it->second.get();
}

float Avatar::GetMagnetRadius() const {
    const Entities::Powerup* p = GetPowerUp(PowerUps::MagnetPowerup);
    return p ? p->config.radius : 0.0f;
}

float Avatar::GetCurrentPickupK() const {
    const Entities::Powerup* p = GetPowerUp(PowerUps::ScorePowerup);
    return p ? p->config.scoreK : -1.0f;
}

// The two multipliers combine: a score powerup of 3 gives 3, the double-score consumable alone
// gives 2, both together 6.
float Avatar::GetScoreK() const {
    const Entities::Powerup* p = GetPowerUp(PowerUps::ScorePowerup);
    const float k = p ? p->config.scoreK : 1.0f;
    return ContainsPowerup(PowerUps::DoubleScorePowerup) ? k * 2 : k;
}

bool Avatar::IsSpeedBurstOn() const {
    return ContainsPowerup(PowerUps::DashPowerup);
}

// Coins and the daily token are credited here and then also go through AddPowerUp, which plays
// their sounds; no branch there stores them as a powerup.
void Avatar::OnPickUp(const PickupConfig& config) {
    if (config.type == PowerUps::CoinPowerup) {
        if (Game* game = Game::Instance()) game->UpdateCurrency(platform::TruncateToInt32(config.value));
    } else if (config.type == PowerUps::Daily) {
        if (Managers::TransactionManager* queue = GameManager::TransactionManager())
            queue->QueueTransaction(std::make_shared<Transactions::DailyPickupTransaction>());
        else
            Utils::LogError("[Avatar] no transaction queue: the daily pickup is not counted");
        PlaySFX("DailyCompleteDay4");
    }
    AddPowerUp(config);
}

void Avatar::AddPowerUp(const PickupConfig& powerup) {
    const std::string& type = powerup.type;
    // The loop is keyed by type so that UpdatePowerUps can stop it when the powerup ends. The
    // sounds play before the held check, so a restart is heard like a first pickup.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySFX(powerup.sounds.start);
        audio->PlayLoop(powerup.sounds.loop, type);
    }
    if (Entities::Powerup* held = GetPowerUp(type)) {
        held->ResetPowerup(powerup.tplPowerup);
        return;
    }
    EntityManager* em = EntityManager::Instance();
    const Game* game = Game::Instance();
    const float x = transform().localPosition.x;
    const float y = game ? game->GetAvatarLocY() : transform().localPosition.y;
    const TplPowerup& tpl = powerup.tplPowerup;
    if (type == PowerUps::MagnetPowerup) {
        if (em) SetPowerUp(type, em->MagnetPowerup(tpl, x, y, this));
    } else if (type == PowerUps::DashPowerup) {
        if (em) SetPowerUp(type, em->DashPowerUp(tpl, x, y, this));
    } else if (type == PowerUps::DoublePowerup || type == PowerUps::ScorePowerup) {
        if (em) SetPowerUp(type, em->Powerup(tpl, x, y, this));
    } else if (type == PowerUps::WrenchPowerup) {
        // value is a percentage of full health taken off the damage: with 200 hit points and 25,
        // damage 90 becomes 40, and damage 30 stops at 0. Nothing is stored in powerUps, so each
        // wrench repairs at once.
        SetDamageValue(std::max(GetDamageValue() - powerup.value / 100 * GetHitPoints(), 0.0f));
    }
}

// Unlike AddPowerUp this plays no sound and does not restart a held dash: the new one takes the
// slot and SetPowerUp pools the old one. Without an EntityManager or a Game nothing changes.
void Avatar::ActivateDroneBoost(const TplPowerup& tplPowerup) {
    EntityManager* em = EntityManager::Instance();
    const Game* game = Game::Instance();
    if (!em || !game) return;
    SetPowerUp(PowerUps::DashPowerup,
               em->DashPowerUp(tplPowerup, transform().localPosition.x, game->GetAvatarLocY(), this));
}

void Avatar::ActivateTurretMagnet(const TplPowerup& tplPowerup) {
    EntityManager* em = EntityManager::Instance();
    const Game* game = Game::Instance();
    if (!em || !game) return;
    SetPowerUp(PowerUps::MagnetPowerup,
               em->MagnetPowerup(tplPowerup, transform().localPosition.x, game->GetAvatarLocY(), this));
}

// ---------------------------------------------------------------------------------------------
// consumables

void Avatar::OnGameStarted() {
    // Done before the returns below, so a run without consumables still gets its contacts.
    ToggleCollider(true);
    const AppData* results = AppData::Instance();
    if (!results) return;

    // Only what can be switched on is charged.
    auto payments = std::make_shared<ConsumablePayments>();
    for (const std::shared_ptr<ConsumableConfig>& c : results->equppiedConsumables) {
        if (!c) continue;
        if (!IsConsumableType(c->type)) {
            Utils::LogError("NOT HANDLER FOR " + c->type);
            continue;
        }
        payments->consumables.push_back(c);
    }
    if (payments->consumables.empty()) return;
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        Utils::LogError("[Avatar] no transaction queue: the consumables are neither paid nor used");
        return;
    }

    // Both are complete before the first payment is queued; otherwise a payment that reports at
    // once could bring waiting to 0 while others are still to be queued.
    payments->paid.assign(payments->consumables.size(), false);
    payments->waiting = payments->consumables.size();
    // A report may come after the vehicle is gone. The handle then gives null and nothing is
    // switched on, while the shared payments record lives as long as a callback holds it.
    const engine::Handle<Avatar> self(this);
    for (size_t i = 0; i < payments->consumables.size(); ++i) {
        const ConsumableConfig& c = *payments->consumables[i];
        auto purchase = std::make_shared<Transactions::PurchaseItemTransaction>(
            Models::IAPProductPrototype::MakeProduct(c.cost.gem, ResourceType::gem),
            [self, payments, i](bool success) {
                // With three consumables and the second refused, waiting goes from 3 to 0 over the
                // three reports and only the last one passes the test below, handing on the first
                // and third in equipped order.
                payments->paid[i] = success;
                if (--payments->waiting > 0) return;
                Avatar* avatar = self.get();
                if (!avatar) return;
                std::vector<std::shared_ptr<ConsumableConfig>> paid;
                for (size_t j = 0; j < payments->consumables.size(); ++j)
                    if (payments->paid[j]) paid.push_back(payments->consumables[j]);
                avatar->SwitchOnConsumables(paid);
            });
        purchase->ResourceSpendReason = AppData::GetResourceSpendReason(c);
        queue->QueueTransaction(purchase);
    }
}

void Avatar::SwitchOnConsumables(const std::vector<std::shared_ptr<ConsumableConfig>>& paid) {
    if (paid.empty()) return;
    PlaySFX("ConsumableHeadStart");
    EntityManager* em = EntityManager::Instance();
    const Game* game = Game::Instance();
    if (!em || !game) return;
    const float x = transform().localPosition.x;
    const float y = game->GetAvatarLocY();
    const auto powerTime =
        std::find_if(paid.begin(), paid.end(), [](const auto& c) { return c->type == PowerUps::PowerTime; });
    if (powerTime != paid.end())
        SetPowerUp(PowerUps::PowerTime, em->Powerup((*powerTime)->tplPowerup, x, y, this));
    for (const std::shared_ptr<ConsumableConfig>& c : paid) {
        if (c->type == PowerUps::DashPowerup)
            SetPowerUp(c->type, em->DashPowerUp(c->tplPowerup, x, y, this));
        else if (c->type == PowerUps::DoubleScorePowerup)
            SetPowerUp(c->type, em->Powerup(c->tplPowerup, x, y, this));
    }
}

// ---------------------------------------------------------------------------------------------
// contacts

void Avatar::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (go->CompareTag(Tags::EnemyVehicle)) {
        if (auto* car = go->GetComponent<Entities::Vehicle>()) OnVehicleContact(*car);
    } else if (go->CompareTag(Tags::Barricade)) {
        if (auto* piece = go->GetComponent<ObstacleCollision>()) {
            // Dropping the piece first keeps it from being listed twice. A contact that counts at
            // once is not listed, so OnTriggerStay does not count it again.
            ForgetBarricadeContact(piece);
            if (!OnBarricadeContact(*piece)) barricadeContactsPending.emplace_back(piece);
        }
    } else if (go->CompareTag(Tags::Hazard)) {
        if (auto* missile = go->GetComponent<HazardCollision>()) OnMissileContact(*missile);
    } else if (go->CompareTag(Tags::EnemyProjectile)) {
        if (auto* shot = go->GetComponent<Entities::Projectile>()) OnShotContact(*shot);
    }
}

void Avatar::OnTriggerStay(engine::Collider& other) {
    if (barricadeContactsPending.empty()) return;
    const auto* piece = other.gameObject()->GetComponent<ObstacleCollision>();
    const auto it = std::find(barricadeContactsPending.begin(), barricadeContactsPending.end(), piece);
    // The iterator is used again after OnBarricadeContact, so that method must not change the
    // list.
    if (it != barricadeContactsPending.end() && OnBarricadeContact(**it)) barricadeContactsPending.erase(it);
}

// A piece left before it counted is not asked about again. A collider that is no barricade piece
// gives null, which matches no live entry.
void Avatar::OnTriggerExit(engine::Collider& other) {
    if (!barricadeContactsPending.empty())
        ForgetBarricadeContact(other.gameObject()->GetComponent<ObstacleCollision>());
}

// Also lets go of pieces gone from the road meanwhile (destroyed or pooled: no exit comes).
void Avatar::ForgetBarricadeContact(const ObstacleCollision* piece) {
    // The empty handle is tested first, since the later terms follow it; a live piece is kept only
    // while its object is active.
    std::erase_if(barricadeContactsPending, [piece](const engine::Handle<ObstacleCollision>& h) {
        return !h || h == piece || !h->gameObject()->activeInHierarchy();
    });
}

void Avatar::OnVehicleContact(Entities::Vehicle& car) {
    // Contacts within 0.05 s of the last counted one are ignored, so one bump does not cost health
    // several times over.
    if (IsDead() || timeSinceCollide <= AVATAR_MIN_TIME_BETWEEN_COLLIDE) return;
    const std::optional<CollisionData> c = Collisions::GenerateCollisionData(this, &car);
    if (!c || c->type == CollisionType::NONE) return;
    const float ix = c->entityImpulse[0][0], iy = c->entityImpulse[0][1];
    const float ex = c->entityExpel[0][0], ey = c->entityExpel[0][1];
    collideMove.x += ex * AVATAR_COLLISION_MOVE_K.x;
    collideMove.y += ey * AVATAR_COLLISION_MOVE_K.y;
    if (c->type == CollisionType::X) {
        // The sideways push adds up over contacts but stays within half the top sideways speed:
        // for 600 that is 300 either way. Without a configuration m is 0 and there is no push.
        const float m = config && !config->speedMax.empty() ? config->speedMax[0] : 0.0f;
        collisionImpulse.x =
            Mathf::Clamp(collisionImpulse.x + ix * AVATAR_COLLISION_IMPULSE_K.x, -0.5f * m, 0.5f * m);
        if (auto& e = ZVActionManager::Game::AvatarSideSwipe) e.Invoke("vehicle");
    } else if (c->type == CollisionType::Y && iy < 0) {
        // S already holds earlier pushes. A push backwards costs from a quarter to half of it: at
        // S 1000 a fresh push of -100 becomes -250 and -800 becomes -500. A hit with iy of 0 or
        // more leaves the impulse alone.
        const float S = GetSpeedY(true);
        collisionImpulse.y =
            Mathf::Clamp(collisionImpulse.y + iy * AVATAR_COLLISION_IMPULSE_K.y, -0.5f * S, -0.25f * S);
    }
    timeSinceCollide = 0;
    hitSlowTimer = 0;

    // The car may die of it and go back to the pool; its configuration is kept for the rest.
    const std::shared_ptr<EnemyConfig> carConfig = car.config;
    car.OnCollision(*c, true, 1);
    const int32_t t = static_cast<int32_t>(c->type) - 1;
    if (carConfig) {
        if (t >= 0 && static_cast<size_t>(t) < carConfig->damageTypeSound.size()) {
            const std::vector<std::string>& start = carConfig->damageTypeSound[static_cast<size_t>(t)].start;
            if (!start.empty()) PlaySFX(start[0]);
        }
        OnDamage(static_cast<float>(At<int32_t>(carConfig->damageToAvatar, t, 0)));
    }
    // Drops the finger travel made before the hit, so the old press does not pull the vehicle back
    // against the push.
    forceResetMove = true;
}

bool Avatar::OnBarricadeContact(ObstacleCollision& piece) {
    const std::optional<CollisionData> c = Collisions::GenerateCollisionData(this, &piece);
    if (!c || c->type == CollisionType::NONE) return false;
    piece.avatarContact = true;
    if (IsDead()) return true;
    const float ex = c->entityExpel[0][0], ey = c->entityExpel[0][1];
    const float speedY = GetSpeedY(true);

    // At high speed a piece whose near edge, looked ahead 1/30 s, is beyond the vehicle's front
    // edge counts as hit head-on.
    CollisionType type = c->type;
    // Worked case: at speed 3000 the look-ahead is 100. A piece at y 500 and 40 high has its near
    // edge at 500 + 100 - 20 = 580; a vehicle at 400 and 200 high has its front at 500, so the
    // side hit becomes Y.
    if (type == CollisionType::X && std::fabs(speedY) > kBarricadeHeadOnSpeed && piece.config) {
        const Game* game = Game::Instance();
        const float pieceNear = piece.transform().localPosition.y + speedY / 30 -
                                static_cast<float>(piece.config->collisionHeight) / 2;
        const float front = (game ? game->GetAvatarLocY() : 0.0f) +
                            (config ? static_cast<float>(config->collisionHeight) : 0.0f) / 2;
        // Only the damage below uses the changed type; the pushes keep the values found by the
        // solver.
        if (pieceNear > front) type = CollisionType::Y;
    }

    // With the default values the nudge is 20 beyond the solver's own: 3 becomes 23, -3 becomes
    // -23, and 0 still gives 20. In y the extra is 0.
    collideMove.x +=
        ex * AVATAR_COLLISION_MOVE_BARRICADE_K.x + AVATAR_COLLISION_MOVE_BARRICADE_EXTRA.x * SignOrPlus(ex);
    collideMove.y +=
        ey * AVATAR_COLLISION_MOVE_BARRICADE_K.y + AVATAR_COLLISION_MOVE_BARRICADE_EXTRA.y * SignOrZero(ey);

    // A touch at up to 20 on both axes still pushes the vehicle but costs neither health nor
    // steering.
    if (std::fabs(GetSpeedX(true)) > kBarricadeDamageSpeed || std::fabs(speedY) > kBarricadeDamageSpeed) {
        if (piece.config)
            OnDamage(At<float>(piece.config->damageToAvatar, static_cast<int32_t>(type) - 1, 0.0f));
        hitSlowTimer = 0;
    }
    if (auto& e = ZVActionManager::Game::AvatarSideSwipe) e.Invoke("barricade");
    mSpeed.x = 0;
    if (input.isInit) UpdateLoc();  // no anchors before the first steering step
    forceResetMove = true;
    return true;
}

void Avatar::OnMissileContact(HazardCollision& missile) {
    if (IsDead()) return;
    OnDamage(kMissileDamage);
    missile.OnAvatarCollide();
}

void Avatar::OnShotContact(Entities::Projectile& shot) {
    // A shot that has already hit and gone back to the pool is not another hit.
    if (IsDead() || !shot.onRoad()) return;
    // Read before OnAvatarCollide, which may hand the shot back to the pool and to another use.
    const float d = shot.damageAvatar;
    shot.OnAvatarCollide();
    OnDamage(d);
}

// ---------------------------------------------------------------------------------------------
// damage, death and revive

void Avatar::ShowParts(bool on) {
    // Each part may be absent. The drones are not included: they hide with an explosion of their
    // own and return through ShowDrone.
    if (vehiclePaint) on ? vehiclePaint->ShowTextures() : vehiclePaint->HideTextures();
    if (shadow) on ? shadow->ShowShadow() : shadow->HideShadow();
    if (vehicleArmor) on ? vehicleArmor->Show() : vehicleArmor->Hide();
}

bool Avatar::OnDamage(float d) {
    // Further hits on a dead vehicle report false, so the death below runs once and one game over
    // is queued.
    if (IsDead()) return false;
    const bool dead = Entity::OnDamage(d);
    // Raised for a fatal hit and for damage 0 as well; only positive damage that is survived
    // restarts timeSinceDamage.
    if (auto& e = ZVActionManager::Game::AvatarDamaged) e.Invoke();
    if (!dead) {
        if (d > 0) timeSinceDamage = 0;
        return false;
    }
    // Stops the vehicle's own step while the run itself slows down; the explosion appears at mLoc,
    // the place recorded by the last OnUpdate.
    timeK = 0;
    if (leftDrone) leftDrone->HideAndSpawnExplosion();
    if (rightDrone) rightDrone->HideAndSpawnExplosion();
    ShowParts(false);
    if (EntityManager* em = EntityManager::Instance()) em->SpawnExplosion(explosion, mLoc.x, mLoc.y, false);
    if (Game* game = Game::Instance()) game->RunSlowDownTime();
    // The name is the one Init gives to PrepareInvoke; the two must stay the same for the
    // preparation to serve this call.
    Invoke("TriggerGameOver", 1, [this] { TriggerGameOver(); });
    return true;
}

void Avatar::TriggerGameOver() {
    Game* game = Game::Instance();
    // Paused first, so that listeners of AvatarDead find the run already stopped. Without a Game
    // the reported time is 0.
    if (game) game->SetPause(true);
    if (auto& e = ZVActionManager::Game::AvatarDead)
        e.Invoke(game ? static_cast<double>(game->duration) : 0.0);
}

// Undoes the death in turn: damage, time scale, pause, drones, then parts. The method is not read,
// and cost only goes into the analytics event.
void Avatar::OnRevive(ReviveMethod, int32_t cost) {
    SetDamageValue(0);
    timeK = 1;
    if (Game* game = Game::Instance()) game->SetPause(false);
    if (leftDrone) leftDrone->ShowDrone();
    if (rightDrone) rightDrone->ShowDrone();
    ShowParts(true);
    // The finger that steered before the death was let go when the run paused, and another may
    // be down now: steer on from where the vehicle stands, not from the old press.
    forceResetMove = true;
    // A boss run keeps ordinary spawning as it is; having no director counts as an ordinary run.
    const GameDirector* director = GameDirector::Instance();
    if (!director || !director->IsBossScenario())
        if (GameSpawner* spawner = GameSpawner::Instance()) spawner->EnableSpawn();
    PlaySFX("BuildDrone");
    const std::string level = std::to_string(PlayerData::CurrentPlayerLevel());
    GameAnalyticsEventTracker::LogRoundStarted(AnalyticsEvents::APP_NAME, level, "vs_bot", "revive", 1, 0, 0,
                                               false, 0, cost, 0, "", level, "");
}
