// The goal kinds with a condition over the run (a failure holds until the next run start), and
// those that read the lanes, the active power-ups or the run time.
#include <algorithm>
#include <cmath>

#include "config/mission_configs.h"
#include "config/pickup_configs.h"
#include "config/vehicle_configs.h"
#include "entities/pickup.h"
#include "framework/action_manager.h"
#include "meta/mission_goals.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace Missions {

namespace {
using G = ZVActionManager::Game;

// An empty list names every entry.
bool Listed(const std::vector<std::string>& list, const std::string& s) {
    return list.empty() || std::find(list.begin(), list.end(), s) != list.end();
}

// An absent pickup or configuration gives an empty type, which an empty list still accepts.
std::string TypeOf(const Entities::Pickup* p) {
    return p && p->config ? p->config->type : std::string();
}

Avatar* RunAvatar() {
    Game* game = Game::Instance();
    return game ? game->avatar.get() : nullptr;
}

// The vehicle's across-road position in road units, where the lanes are placed.
float RoadX(const Avatar& avatar) {
    const EntityManager* em = EntityManager::Instance();
    const engine::Vector3 world = avatar.transform().position();
    return (em ? em->ConvertFromWorldToEntity(world) : world).x;
}
}  // namespace

MissionGoalAvoidPickups::MissionGoalAvoidPickups(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarPickup, &MissionGoalAvoidPickups::OnPickup);
    Listen(G::AvatarScore, &MissionGoalAvoidPickups::OnScore);
    Listen(G::AvatarDistance, &MissionGoalAvoidPickups::OnDistance);
}
void MissionGoalAvoidPickups::OnPickup(Entities::Pickup* p) {
    if (Listed(template_->pickups, TypeOf(p))) failed = true;
}
void MissionGoalAvoidPickups::OnScore(int64_t score) {
    // The template's score only chooses the measure: above 0 the goal follows the score, at 0 the
    // distance. Set compares with the objective in both cases.
    if (!failed && template_->score > 0) Set(score);
}
void MissionGoalAvoidPickups::OnDistance(int64_t distance) {
    if (!failed && template_->score == 0) Set(distance);
}

MissionGoalCollectPickups::MissionGoalCollectPickups(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarPickup, &MissionGoalCollectPickups::OnPickup);
    Listen(G::PickupMissed, &MissionGoalCollectPickups::OnMissed);
    Listen(G::AvatarDistance, &MissionGoalCollectPickups::OnDistance);
}
void MissionGoalCollectPickups::OnPickup(Entities::Pickup* p) {
    if (Listed(template_->pickups, TypeOf(p))) atleastOne = true;
}
void MissionGoalCollectPickups::OnMissed(Entities::Pickup* p) {
    if (Listed(template_->pickups, TypeOf(p))) failed = true;
}
void MissionGoalCollectPickups::OnDistance(int64_t distance) {
    if (!failed && atleastOne) Set(distance);
}

MissionGoalChangeLanes::MissionGoalChangeLanes(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarDistance, &MissionGoalChangeLanes::OnDistance);
}
// The first event of a run only records where the vehicle is. Later ones count a change when it
// passes the neighbouring lane's centre, so swaying around a lane border adds nothing. With lanes
// at -4, -2, 0, 2 and 4 and the vehicle last counted in lane 2 at 0, x = 1.9 changes nothing and x
// = 2.1 counts lane 3; going back then needs x below 0.
void MissionGoalChangeLanes::OnDistance(int64_t) {
    Game* game = Game::Instance();
    Avatar* avatar = RunAvatar();
    if (!game || !avatar) return;
    const float x = RoadX(*avatar);
    if (!setX) {
        lastX = x;
        laneWidth = game->GetLaneLocX(3);  // the middle lane sits at 0
        float nearest = 10000;
        // A tie keeps the lower lane, because only a strictly smaller distance replaces the
        // nearest one.
        for (int lane = 0; lane < 5; ++lane) {
            const float d = std::abs(game->GetLaneLocX(lane) - x);
            if (d < nearest) {
                nearest = d;
                lastLane = lane;
            }
        }
        lastLaneX = game->GetLaneLocX(lastLane);
        setX = true;
        return;
    }
    bool changed = false;
    // Direction is taken against the previous event, and lastLane moves by at most one per event,
    // so a jump over two lanes adds 1 at that event, not 2.
    if (x - lastX < 0 && x < lastLaneX - laneWidth) {
        --lastLane;
        changed = true;
    } else if (x - lastX >= 0 && x > lastLaneX + laneWidth) {
        ++lastLane;
        changed = true;
    }
    if (changed) {
        lastLaneX = game->GetLaneLocX(lastLane);
        Add(1);
    }
    lastX = x;
}

MissionGoalPickupStack::MissionGoalPickupStack(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarPickup, &MissionGoalPickupStack::OnPickup);
}
void MissionGoalPickupStack::OnPickup(Entities::Pickup*) {
    const Avatar* avatar = RunAvatar();
    // One missing power-up rejects the pickup; an empty list accepts each pickup, even without an
    // avatar.
    for (const std::string& powerup : template_->powerups)
        if (!avatar || !avatar->ContainsPowerup(powerup)) return;
    Add(1);
}

MissionGoalAvoidLanes::MissionGoalAvoidLanes(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarDistance, &MissionGoalAvoidLanes::OnDistance);
}
void MissionGoalAvoidLanes::OnDistance(int64_t distance) {
    Game* game = Game::Instance();
    const Avatar* avatar = RunAvatar();
    if (!failed && game && avatar) {
        const float x = RoadX(*avatar);
        const float laneWidth = game->GetLaneLocX(3);
        const float w = avatar->config ? static_cast<float>(avatar->config->collisionWidth) : 0.0f;
        // The template numbers lanes from 1, GetLaneLocX from 0. The run fails once the vehicle's
        // edge crosses the lane's: with lanes 2 wide, a vehicle 1 wide and the lane at 0, the
        // limit is 1 + 0.5, so x = 1.4 fails and x = 1.5 does not.
        for (const int32_t lane : template_->lanes)
            if (std::abs(x - game->GetLaneLocX(lane - 1)) < laneWidth / 2 + w / 2) failed = true;
    }
    // Also reached without a game or avatar: the lane test is then skipped and the distance
    // counts.
    if (!failed) Set(distance);
}

MissionGoalKillAll::MissionGoalKillAll(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::EnemyMissed, &MissionGoalKillAll::OnEnemyMissed);
    Listen(G::AvatarDistance, &MissionGoalKillAll::OnDistance);
}
void MissionGoalKillAll::OnEnemyMissed(const std::string& type) {
    if (Listed(template_->enemies, type)) failed = true;
}
void MissionGoalKillAll::OnDistance(int64_t distance) {
    if (!failed) Set(distance);
}

MissionGoalAvoidDamage::MissionGoalAvoidDamage(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarDamaged, &MissionGoalAvoidDamage::OnDamaged);
    Listen(G::AvatarDistance, &MissionGoalAvoidDamage::OnDistance);
}
void MissionGoalAvoidDamage::OnDamaged() {
    failed = true;
}
void MissionGoalAvoidDamage::OnDistance(int64_t distance) {
    // After a failure the progress keeps its last value: 300 reached before the damage is still
    // reported at run end, and the next start zeroes it unless the goal is cumulative.
    if (!failed) Set(distance);
}

MissionGoalPickupTimed::MissionGoalPickupTimed(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarPickup, &MissionGoalPickupTimed::OnPickup);
}
void MissionGoalPickupTimed::OnPickup(Entities::Pickup* p) {
    if (TypeOf(p) != template_->type) return;
    const float t = Game::Instance() ? Game::Instance()->duration : 0.0f;
    // The window is fixed at its opening and does not slide with counted pickups. With a timer of
    // 10, a window opened at 0 and no progress yet, pickups at 3 and 10 give 2; one at 12 sets 0
    // and opens a window at 12, and one at 15 gives 1.
    if (t - earliestScore > template_->timer) {
        // the window ran out: this pickup opens the next one without counting
        SetCumulativeScore(0);
        earliestScore = t;
        return;
    }
    Add(1);
}

}  // namespace Missions
