// The goal kinds that count happenings of a run: each step goes through the progress rule.
#include <algorithm>

#include "config/enemy_configs.h"
#include "config/mission_configs.h"
#include "config/pickup_configs.h"
#include "entities/pickup.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "meta/mission_goals.h"
#include "meta/vehicle_kill_data.h"
#include "platform/numbers.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace Missions {

namespace {
using G = ZVActionManager::Game;

// An empty list matches nothing here, so a kill goal without vicTypes does not count any kill.
bool Has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

MissionGoalGold::MissionGoalGold(Mission* m, const MissionGoalConfig& c, int32_t i) : MissionGoal(m, c, i) {
    Listen(G::AvatarPickup, &MissionGoalGold::OnPickup);
}
void MissionGoalGold::OnPickup(Entities::Pickup* p) {
    if (!p || !p->config || p->config->type != "currency") return;
    if (template_->magnet && !p->magnetized) return;
    // Adds the pickup's value, not one per pickup: a value of 25 moves the progress from 40 to 65
    // in one step.
    Add(platform::TruncateToInt64(p->config->value));
}

MissionGoalKill::MissionGoalKill(Mission* m, const MissionGoalConfig& c, int32_t i) : MissionGoal(m, c, i) {
    Listen(G::EnemyVehicleKilled, &MissionGoalKill::OnKill);
}
bool MissionGoalKill::Counts(const VehicleKillData& kill) const {
    if (template_->pristine && !(kill.time < kill.lastDmgTime)) return false;
    const std::string type = kill.v && kill.v->config ? kill.v->config->type : std::string();
    const bool listed = Has(template_->vicTypes, type);
    // The victim's type is judged first; a listed victim counts however it died when no deathType
    // is asked for.
    if (!listed || template_->deathType.empty()) return listed;
    // a fuel truck always goes up in an area blast, whatever the killer tagged
    if (template_->deathType == "area" && type == "fuel_truck_a") return true;
    // For deathType "area" any other listed victim needs "area" among the kill's own tags.
    return Has(kill.deathT, template_->deathType);
}
void MissionGoalKill::OnKill(const VehicleKillData& kill) {
    if (Counts(kill)) Add(1);
}

MissionGoalPickup::MissionGoalPickup(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarPickup, &MissionGoalPickup::OnPickup);
}
void MissionGoalPickup::OnPickup(Entities::Pickup* p) {
    if (p && p->config && p->config->type == template_->type) Add(1);
}

MissionGoalDistance::MissionGoalDistance(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarDistance, &MissionGoalDistance::OnDistance);
}
void MissionGoalDistance::OnDistance(int64_t distance) {
    // A run reporting 120 and then 150 leaves 150, not 270.
    Set(distance);
}

MissionGoalMultiplier::MissionGoalMultiplier(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarPickup, &MissionGoalMultiplier::OnPickup);
}
void MissionGoalMultiplier::OnPickup(Entities::Pickup* p) {
    if (!p || !p->config || p->config->type != "powerup_scoreK") return;
    // Judged on this single pickup: with an objective of 3, a scoreK of 3 or 5 completes and 2
    // changes nothing. Complete still refuses before the mission counts.
    if (p->config->tplPowerup.scoreK >= static_cast<float>(template_->objective)) Complete();
}

MissionGoalDie::MissionGoalDie(Mission* m, const MissionGoalConfig& c, int32_t i) : MissionGoal(m, c, i) {
    Listen(G::AvatarDead, &MissionGoalDie::OnDead);
}
void MissionGoalDie::OnDead(double runTime) {
    // A limit of 0 or less accepts any death. With a limit of 30, a death at 30 counts and one at
    // 30.5 does not.
    if (template_->timeLimit <= 0 || runTime <= template_->timeLimit) Add(1);
}

MissionGoalSideswipe::MissionGoalSideswipe(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::AvatarSideSwipe, &MissionGoalSideswipe::OnSideSwipe);
}
void MissionGoalSideswipe::OnSideSwipe(const std::string& what) {
    if (!template_->barricade || what == "barricade") Add(1);
}

MissionGoalAvoidMissile::MissionGoalAvoidMissile(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::MissileAvoided, &MissionGoalAvoidMissile::OnAvoided);
}
void MissionGoalAvoidMissile::OnAvoided() {
    Add(1);
}

// The template's objective serves as the target until the first run start, when ResetRun chooses
// it anew.
MissionGoalScore::MissionGoalScore(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i), objective(c.objective) {
    Listen(G::AvatarScore, &MissionGoalScore::OnScore);
}
void MissionGoalScore::ResetRun() {
    // Read once at the run start, so a high score saved during the run does not move the target.
    objective = template_->highScore ? PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore)
                                     : int64_t{template_->objective};
}
void MissionGoalScore::OnScore(int64_t score) {
    // Set would compare with the template's objective, so the two steps are written out to use
    // this run's target: with a saved high score of 5000, a score of 5000 completes a high-score
    // goal whatever objective the template holds.
    SetCumulativeScore(score);
    CheckCompleted(objective);
}

MissionGoalDestroyBarricade::MissionGoalDestroyBarricade(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::BarricadeDestroyed, &MissionGoalDestroyBarricade::OnDestroyed);
}
void MissionGoalDestroyBarricade::OnDestroyed() {
    Add(1);
}

MissionGoalAvoidBarricade::MissionGoalAvoidBarricade(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    // Two slots lead to the same handler. Listen tags each subscription by its position, after the
    // base's goal.0 and goal.1, so these become goal.2 and goal.3 and are removed separately.
    Listen(G::BarricadeAvoided, &MissionGoalAvoidBarricade::OnPassed);
    Listen(G::BarricadeDestroyed, &MissionGoalAvoidBarricade::OnPassed);
}
void MissionGoalAvoidBarricade::OnPassed() {
    Add(1);
}

MissionGoalBoostKill::MissionGoalBoostKill(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::BoostKill, &MissionGoalBoostKill::OnBoostKill);
}
void MissionGoalBoostKill::OnBoostKill() {
    Add(1);
}

MissionGoalDestroyMissile::MissionGoalDestroyMissile(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(G::MissileDestroyed, &MissionGoalDestroyMissile::OnDestroyed);
}
void MissionGoalDestroyMissile::OnDestroyed() {
    Add(1);
}

// Passing false leaves out the base's GameStarted and GameOver subscriptions, so neither the
// per-run reset nor the run-end report reaches this kind.
MissionGoalEnd::MissionGoalEnd(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i, false) {}

}  // namespace Missions
