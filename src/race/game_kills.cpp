// The run controller's combat: shot hits, the one kill path of an enemy car with its score,
// fly-outs, events and drops, the drop chart's odds, obstacle drop lists, the magnet pull and
// area blasts.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/pacing_charts.h"
#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "entities/barricade.h"
#include "entities/game_constants.h"
#include "entities/hazard.h"
#include "entities/pickup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "meta/vehicle_kill_data.h"
#include "platform/numbers.h"
#include "race/avatar.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"

using engine::Random;
using Entities::Entity;
using Entities::Vehicle;
using Tags = GameConstants::Tags;

// ---------------------------------------------------------------------------------------------
// shot hits

void Game::UpdateProjectiles(float dt) {
    // Bound by reference and walked by index with size() read again each round, because resolving
    // a shot can delete it or spawn other things while the walk is still running; iterators or a
    // stored length would not survive a change to the list.
    std::vector<Entities::Projectile*>& shots = entityManager->projectiles;
    for (size_t i = 0; i < shots.size(); ++i) {
        Entities::Projectile* shot = shots[i];
        if (!shot) continue;
        shot->OnUpdate(dt, avatarSpeedY);
        ResolveHits(*shot);
    }
}

void Game::ResolveHits(Entities::Projectile& shot) {
    // A shot without contacts leaves here, before the DeleteThis at the end, and so flies on.
    if (shot.damage <= 0 || shot.collidedWith.empty()) return;
    // Worked out once and dealt in full to each contact, not shared out: with playerDamageK 1.5
    // and shot damage 10, two cars touched in one step lose 15 each.
    const float damage = playerDamageK * shot.damage;
    // A piercing shot keeps its contacts and is resolved again every step; an entry whose object
    // was killed, pooled or set up as another object since is not that object any more.
    for (size_t j = 0; j < shot.collidedWith.size(); ++j) {
        Entity* e = shot.ContactAt(j);
        if (!e) continue;
        // Damage goes to a contact whatever its tag. The tag only decides what follows a death:
        // cars go through KillVehicle, obstacle pieces are destroyed without score or drops.
        e->OnDamage(damage);
        engine::GameObject* go = e->gameObject();
        if (go->CompareTag(Tags::EnemyVehicle)) {
            auto* car = dynamic_cast<Vehicle*>(e);
            if (car && car->config && car->config->onHitSound && !car->config->onHitSound->start.empty())
                if (AudioManager* audio = AudioManager::Instance())
                    audio->PlaySFX(car->config->onHitSound->start);
            // Only a car that survives the hit gets a marker; a dying one gets its effects from
            // KillVehicle.
            if (car && !car->IsDead() && shot.config.hitMarker && entityManager) {
                const engine::Vector3 at = shot.transform().position();
                entityManager->SpawnHitMarker(*shot.config.hitMarker, at.x, at.y, go);
            }
            // The empty cause adds no entry to the kill's reasons, unlike the "area" that a blast
            // passes.
            if (car && car->IsDead()) KillVehicle(car, 0, true, nullptr, "");
        } else if (e->IsDead() && (go->CompareTag(Tags::Barricade) || go->CompareTag(Tags::Hazard))) {
            e->OnDestruct();
        }
    }
    shot.DeleteThis();
}

// ---------------------------------------------------------------------------------------------
// kills

void Game::KillVehicle(Vehicle* m, int, bool legit, const PickupChartConfig*, const std::string& deathT) {
    // A kill that is not legit does nothing at all: no score, no event, and the car is not
    // destroyed either. The unnamed parameters are ignored.
    if (!legit || !m || m->DeleteMe()) return;
    // Marked before anything is raised: a handler that kills the same car again finds it removed.
    m->UpdateDeleteStatus(true);
    // Copied while the car still stands in its place; the fly-outs, drops and explosion below all
    // use this one point.
    const engine::Vector3 p = m->transform().localPosition;
    const float x = p.x, y = p.y;

    if (distanceCounterEnabled) {
        // The fraction is cut off per kill, not carried over. A score of 15 with scoreK 1.5 and
        // secretScoreK 1.1 is 24.75, so killScore gains 24, while the fly-out shows floor(22.5) =
        // 22.
        const float s = static_cast<float>(m->GetScore());
        killScore += static_cast<int64_t>(std::floor(secretScoreK * scoreK * s));
        KillScoreFlyout(x, y, std::floor(scoreK * s), scoreK);  // without the hidden factor
    }

    std::vector<std::string> reasons;
    if (!deathT.empty()) reasons.push_back(deathT);
    if (scoreK > 1) reasons.emplace_back("multiplier");
    if (avatar && avatar->ContainsPowerup(GameConstants::PowerUps::DoublePowerup))
        reasons.emplace_back("doubleshot");

    // May be null: such a car still scores and raises the kill event, but drops nothing and has no
    // explosion.
    const EnemyConfig* c = m->config.get();
    if (c && !c->mirelId.empty())
        if (auto& e = ZVActionManager::Game::BountyVehicleRemoved) e.Invoke(c->mirelId);
    // Raised before DestroyThis, so handlers are given a car that still exists, though it is
    // already marked as deleted.
    if (auto& e = ZVActionManager::Game::EnemyVehicleKilled)
        e.Invoke(Missions::VehicleKillData(m, std::move(reasons), duration,
                                           avatar ? static_cast<double>(avatar->timeSinceDamage) : 0.0));

    // Must come before DestroyThis, as the drops are read from the car's own configuration.
    // DropPickups dereferences that without a test and relies on this one.
    if (c) DropPickups(*m, x, y);
    if (c && c->explosion && entityManager) entityManager->SpawnExplosion(*c->explosion, x, y, false);
    m->DestroyThis();
}

void Game::KillScoreFlyout(float x, float y, float score, float mult) {
    if (!dataManager || !entityManager) return;
    // Styles are chosen by whole multiplier, rounded up: 1.5 uses the style for 2.
    const int32_t k = static_cast<int32_t>(std::ceil(mult));
    // One try covers both lookups: if the multiplier's style throws, the score fly-out is left out
    // too. The kill itself goes on to its events and drops.
    try {
        if (mult > 1)
            if (auto style = dataManager->GetMultiplierFlyoutConfig(k))
                entityManager->SpawnFlyoutScore(*style, x, y + 12 + mult,
                                                std::to_string(platform::RoundToInt32(scoreK)) + "X");
        if (auto style = dataManager->GetScoreFlyoutConfig(k))
            entityManager->SpawnFlyoutScore(*style, x, y - 12 - mult,
                                            std::to_string(static_cast<int64_t>(score)));
    } catch (const std::out_of_range& e) {
        Utils::LogError(std::string("[Game] no kill fly-out: ") + e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// drops

std::shared_ptr<PickupConfig> Game::PickupTemplate(int32_t k, const char* what) const {
    // Indices in the configurations count from 1, so 1 means tplPickups[0]. The result can still
    // be null when the slot itself is empty, and callers have to allow for that.
    if (k < 1 || k > static_cast<int32_t>(tplPickups.size())) {
        Utils::LogError(std::string("[Game] ") + what + ": pickup index " + std::to_string(k) +
                        " is outside 1 to " + std::to_string(tplPickups.size()) + "; skipped");
        return nullptr;
    }
    return tplPickups[static_cast<size_t>(k - 1)];
}

void Game::DropPickup(const std::shared_ptr<PickupConfig>& cfg, float x, float y, int j, int count,
                      const std::vector<float>* speedK, const std::string& id, const std::string& pic) {
    // A null configuration is a normal case here: a rejected index or a chart with no candidate
    // simply drops nothing.
    if (!cfg || !entityManager) return;
    BountyManager::SetBountyPickup(cfg, id, pic);
    entityManager->SpawnPickup(cfg, x, y, j, count, speedK);
}

void Game::DropPickups(const Vehicle& m, float x, float y) {
    const EnemyConfig& c = *m.config;
    const std::string id = c.mirelId;
    const std::string pic = c.mirelId.empty() ? std::string() : c.profilePic;
    // Without a count range nothing drops, and that includes the special drop.
    if (c.drop.size() < 2) return;

    // The test above 0 matters: a roll of exactly 0 would otherwise pass the <= with odds of 0.
    const bool special = c.specialDropOdds > 0 && Random::Range(0.0f, 1.0f) <= c.specialDropOdds;
    // The upper end is exclusive: {1, 3} gives 1 or 2 drops, {1, 2} gives exactly 1.
    const int32_t count = Random::Range(c.drop[0], c.drop[1]);
    int32_t n = -1;
    if (special) {
        if (c.specialDrop.size() >= 2)
            n = Random::Range(c.specialDrop[0], c.specialDrop[1]);
        else
            Utils::LogError("[Game] a special drop without a [min, max) count drops nothing special");
    }
    // Past the last chart there is none; dropIndex and special drops do not need one.
    const std::shared_ptr<PickupChartConfig> chart =
        dataManager ? dataManager->GetPickUpChartConfig(duration) : nullptr;
    // One offset serves both lists, and drops then follow the list's order and wrap round: with 3
    // entries and start 7, the drops take entries 1, 2, 0, 1 and so on.
    const int32_t start = Random::Range(0, 100);  // random offset into the index lists
    const std::vector<float>* speedK = c.speedK.size() >= 2 ? &c.speedK : nullptr;

    if (special && n >= 1 && !c.specialDropIndex.empty()) {
        const size_t len = c.specialDropIndex.size();
        for (int32_t j = 0; j < n; ++j) {
            const int32_t k = c.specialDropIndex[static_cast<size_t>(start + j) % len];
            DropPickup(PickupTemplate(k, "special drop"), x, y, j, count, speedK, id, pic);
        }
    }
    // Unless it is additive, a special drop replaces the ordinary one, even if its own count or
    // list was empty.
    if (special && !c.specialAdditive) return;

    for (int32_t j = 0; j < count; ++j) {
        std::shared_ptr<PickupConfig> cfg;
        // A fixed list takes precedence over the chart; its drops ignore the odds, the waiting
        // times and the pickup switches.
        if (!c.dropIndex.empty()) {
            const int32_t k = c.dropIndex[static_cast<size_t>(start + j) % c.dropIndex.size()];
            if (k < 1) {
                PickupTemplate(k, "drop");  // logs it
                continue;
            }
            if (tplPickups.empty()) continue;
            // an index past the templates takes the last one
            cfg = tplPickups[std::min(tplPickups.size() - 1, static_cast<size_t>(k - 1))];
        } else if (chart) {
            // One pass: each candidate replaces the earlier choice with the chance o / sum.
            float sum = 0;
            // The three lists are matched by slot, so the shortest sets the limit and no slot is
            // read past an end.
            const size_t kinds = std::min({chart->odds.size(), tplPickups.size(), pickupEnabled.size()});
            for (size_t q = 0; q < kinds; ++q) {
                if (!tplPickups[q]) continue;
                // Odds are weights and need not add up to 1. With 1 and 3, the first is taken for
                // certain (sum 1), then the second replaces it when w <= 3/4, which leaves shares
                // of 1/4 and 3/4. The choice stays null only if no candidate has odds above 0.
                const float o = CalcPickUpOdds(*chart, static_cast<int>(q), tplPickups[q]->type);
                if (o <= 0) continue;
                sum += o;
                const float w = Random::Range(0.0f, 1000.0f) / 1000.0f;
                if (sum * w <= o) cfg = tplPickups[q];
            }
        }
        DropPickup(cfg, x, y, j, count, speedK, id, pic);
    }
}

float Game::CalcPickUpOdds(const PickupChartConfig& pickupChart, int index, const std::string& type) const {
    if (index < 0 || index >= kPickupSlots || !pickupEnabled[static_cast<size_t>(index)]) return 0;
    // A list too short for this slot reads as 0: no odds, no minimum wait or no overdue bonus.
    const auto at = [index](const std::vector<float>& v) {
        return static_cast<size_t>(index) < v.size() ? v[static_cast<size_t>(index)] : 0.0f;
    };
    const auto last = pickupSpawnTime.find(type);
    // A type with no recorded spawn counts from the start of the run, at time 0.
    const float e = duration - (last != pickupSpawnTime.end() ? last->second : 0.0f);
    if (e < at(pickupChart.timeMin)) return 0;
    const float timeMax = at(pickupChart.timeMax);
    // An overdue pickup gains weight with time. With odds 2, timeMin 10 and timeMax 40, the result
    // is 0 at 5 seconds, 2 at 30 and 2 + 60/40 = 3.5 at 60. Even odds of 0 become positive this
    // way.
    if (timeMax > 0 && e > timeMax) return at(pickupChart.odds) + e / timeMax;
    return at(pickupChart.odds);
}

void Game::DisablePickup(int v) {
    // Switches count from 0, unlike the pickup indices of the drop lists. They act through
    // CalcPickUpOdds, so only chart drops heed them.
    if (v < 0 || v >= kPickupSlots) {
        Utils::LogError("[Game] no pickup switch " + std::to_string(v));
        return;
    }
    pickupEnabled[static_cast<size_t>(v)] = false;
}

void Game::EnablePickup(int v) {
    if (v < 0 || v >= kPickupSlots) {
        Utils::LogError("[Game] no pickup switch " + std::to_string(v));
        return;
    }
    pickupEnabled[static_cast<size_t>(v)] = true;
}

void Game::SpawnPickupFromList(const std::vector<int32_t>& list, float x, float y,
                               const std::vector<float>* forceK) {
    if (!entityManager) return;
    // Fixed at the list's full length: a bad index is skipped, but the other pickups keep their j
    // and count.
    const int count = static_cast<int>(list.size());
    for (int j = 0; j < count; ++j)
        if (std::shared_ptr<PickupConfig> cfg = PickupTemplate(list[static_cast<size_t>(j)], "drop list"))
            entityManager->SpawnPickup(cfg, x, y, j, count, forceK);
}

// ---------------------------------------------------------------------------------------------
// magnet

void Game::UpdatePickupMagLoc(Entities::Pickup* p, float x, float y, float radius, const std::string& mount) {
    if (!p) return;
    const engine::Vector3 at = p->transform().localPosition;
    const float dx = at.x - x, dy = at.y - y;
    // Once caught, a pickup stays with its mount however far apart they are; the radius only
    // matters for catching a free one.
    const bool held = p->magnetized && p->droneMount == mount;
    if (!held && (p->magnetized || dx * dx + dy * dy >= radius * radius)) {
        p->magnetized = false;
        return;
    }
    p->magnetized = true;
    p->droneMount = mount;
    // The offset never grows back: it shrinks from the smaller of this frame's and the last one.
    const auto shrink = [](float d, float m) {
        // The sign comes from the current side, the size from the smaller offset: d = 40 with a
        // last offset of -30 gives +30 * kMagnetPullK.
        return std::fabs(d) > std::fabs(m) ? std::copysign(std::fabs(m * kMagnetPullK), d) : d * kMagnetPullK;
    };
    p->magnetDelta = {shrink(dx, p->magnetDelta.x), shrink(dy, p->magnetDelta.y)};
    // Placed relative to the mount, so the pickup follows as the mount moves while the offset
    // shrinks.
    p->SetLocAndTransform(x + p->magnetDelta.x, y + p->magnetDelta.y);
}

// ---------------------------------------------------------------------------------------------
// blasts

void Game::AreaDamageVehicle(float x, float y, float rad, float damageVehicle, float, float damageHazard,
                             float damageProjectile) {
    if (!entityManager) return;
    EntityManager& em = *entityManager;
    if (damageVehicle > 0) {
        // A killed car leaves the list at once; the one moving into its slot waits for the next blast.
        for (size_t i = 0; i < em.vehicles.size(); ++i) {
            Vehicle* car = em.vehicles[i];
            if (!car || !car->IsCollideRadius(x, y, rad) || car->invincible) continue;
            // The kill path is the same as for shots, so blast kills also score, raise events and
            // drop pickups.
            if (car->OnDamage(damageVehicle)) KillVehicle(car, 0, true, nullptr, "area");
        }
    }
    // Pieces already gone (a missile that hit the player, a destroyed piece) are not destroyed again.
    const auto destroyInRange = [&](Entity* piece) {
        if (!piece || !piece->gameObject()->activeInHierarchy()) return;
        // The blast's centre is in the entity parent's space, so the piece's world position is
        // converted before the distance test.
        const engine::Vector3 p = em.ConvertFromWorldToEntity(piece->transform().position());
        if (Utils::IsCollidingRadius(x, y, p.x, p.y, rad)) piece->OnDestruct();
    };
    // For pieces the two amounts act only as switches: above 0, whatever is in range is destroyed
    // outright. damageProjectile covers the hazards' missiles, damageHazard the barricades'
    // pieces.
    if (damageProjectile > 0)
        for (size_t i = 0; i < em.hazards.size(); ++i)
            if (Entities::Hazard* h = em.hazards[i]) destroyInRange(h->GetCollision());
    if (damageHazard > 0)
        for (size_t i = 0; i < em.barricades.size(); ++i)
            if (Entities::Barricade* b = em.barricades[i])
                for (Entity* piece : b->GetCollision()) destroyInRange(piece);
}
