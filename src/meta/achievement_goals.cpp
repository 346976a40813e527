/*
 * Counts game events towards an achievement's objective, with a goal class for each kind of feat.
 * MakeGoal picks the class by factory name; Activate loads the starting progress and then
 * subscribes, unless progress is -1, which means nothing is left to count. Handlers replace the
 * progress through Set or raise it through Add. Progress normally stays in memory until game over,
 * when SaveProgress hands a changed value to the achievement, while completion is reported at
 * once. The goal keeps the address of its configuration, which must outlive it.
 */
#include "meta/achievement_goals.h"

#include <map>

#include "config/mission_configs.h"
#include "config/pickup_configs.h"
#include "entities/pickup.h"
#include "framework/action_manager.h"
#include "meta/achievement.h"
#include "platform/numbers.h"
#include "profile/player_data.h"

namespace Achievement {

namespace {
using G = ZVActionManager::Game;
constexpr const char* kRunEndTag = "achievement-goal.over";

const std::string& Empty() {
    static const std::string empty;
    return empty;
}
}  // namespace

// ---- base

AchievementGoal::AchievementGoal(Achievement* achievement_, const GoalConfig& config)
    : achievement(achievement_), template_(&config) {
    // The handler holds only a weak reference, so it does not keep the token alive. Testing the
    // token before OnGameOver touches a member turns a call after the destructor's reset into a
    // no-op.
    std::weak_ptr<bool> alive = alive_;
    G::GameOver.Add(this, kRunEndTag, [this, alive] {
        if (!alive.expired()) OnGameOver();
    });
}

// The token goes first, then the subscriptions. The game-over handler is not among removers_, so
// it needs its own Remove with the constructor's owner and tag.
AchievementGoal::~AchievementGoal() {
    alive_.reset();
    G::GameOver.Remove(this, kRunEndTag);
    StopListening();
}

void AchievementGoal::StopListening() {
    for (auto& remove : removers_) remove();
    removers_.clear();
}

// A finished achievement starts at -1, a reset one at 0 and any other at its saved value.
// progressSaved starts equal, so a run that changes nothing queues no write. The overrides call
// this first because they subscribe according to the resulting progress.
void AchievementGoal::Activate(const bool reset) {
    active = true;
    const bool finished = achievement && achievement->IsFinished();
    int64_t start = 0;
    if (finished)
        start = -1;
    else if (!reset && achievement)
        start = PlayerData::GetAchievementProgress(achievement->id);
    progress = progressSaved = start;
}

void AchievementGoal::SaveProgress() {
    if (progress == progressSaved) return;
    progressSaved = progress;
    if (achievement) achievement->OnGoalProgress(this, progress);
}

// Both values become -1 before the report, so a later SaveProgress sees no difference; the
// achievement queues the -1 itself.
void AchievementGoal::OnCompleted() {
    progress = progressSaved = -1;
    if (achievement) achievement->OnGoalComplete(this);
}

void AchievementGoal::OnGameOver() {
    if (progress >= 0) SaveProgress();
}

int64_t AchievementGoal::GetObjective() const {
    return template_ ? template_->objective : 0;
}
const std::string& AchievementGoal::GetTitle() const {
    return template_ ? template_->title : Empty();
}
const std::string& AchievementGoal::GetIcon() const {
    return template_ ? template_->icon : Empty();
}
const std::string& AchievementGoal::GetDesc() const {
    return template_ ? template_->description : Empty();
}
const std::string& AchievementGoal::GetRewardTxt() const {
    return template_ ? template_->rewardTxt : Empty();
}

// Only a non-cumulative goal still in progress is cleared. progressSaved is left alone, so a saved
// 40 is overwritten by 0 at the next game over if nothing was counted in between.
void AchievementGoal::AchievementScreenFocus() {
    if (progress >= 0 && !(template_ && template_->cumulative)) progress = 0;
}

// The reported value replaces the progress: 100 and then 250 leave 250, not 350, so the event has
// to carry a running total.
void AchievementGoal::Set(const int64_t value) {
    progress = value;
    if (Reached()) OnCompleted();
}

// ---- kinds

void AchievementGoalScore::Activate(const bool reset) {
    AchievementGoal::Activate(reset);
    if (progress >= 0) Listen(G::AvatarScore, &AchievementGoalScore::OnScore);
}
void AchievementGoalScore::OnScore(const int64_t score) {
    Set(score);
}

void AchievementGoalDistance::Activate(const bool reset) {
    AchievementGoal::Activate(reset);
    if (progress >= 0) Listen(G::AvatarDistance, &AchievementGoalDistance::OnDistance);
}
void AchievementGoalDistance::OnDistance(const int64_t distance) {
    Set(distance);
}

void AchievementGoalKill::Activate(const bool reset) {
    AchievementGoal::Activate(reset);
    if (progress >= 0) Listen(G::EnemyVehicleKilled, &AchievementGoalKill::OnKill);
}
void AchievementGoalKill::OnKill(const Missions::VehicleKillData&) {
    Add(1);
}

void AchievementGoalCoins::Activate(const bool reset) {
    AchievementGoal::Activate(reset);
    if (progress >= 0) Listen(G::AvatarPickup, &AchievementGoalCoins::OnPickup);
}
void AchievementGoalCoins::OnPickup(Entities::Pickup* pickup) {
    // A pickup without a configuration or of another type is ignored; a currency pickup adds its
    // value, not 1.
    if (!pickup || !pickup->config || pickup->config->type != "currency") return;
    Add(platform::TruncateToInt64(pickup->config->value));
}

void AchievementGoalAvoidHazard::Activate(const bool reset) {
    AchievementGoal::Activate(reset);
    if (progress < 0) return;
    Listen(G::MissileAvoided, &AchievementGoalAvoidHazard::OnHazard);
    Listen(G::MissileDestroyed, &AchievementGoalAvoidHazard::OnHazard);
    Listen(G::BarricadeAvoided, &AchievementGoalAvoidHazard::OnHazard);
    Listen(G::BarricadeDestroyed, &AchievementGoalAvoidHazard::OnHazard);
}
void AchievementGoalAvoidHazard::OnHazard() {
    Add(1);
    // Once Add has completed the goal, progress is -1 and all four subscriptions are dropped, from
    // inside one of their own handlers.
    if (progress < 0) StopListening();
}

void AchievementGoalBossKill::Activate(const bool reset) {
    AchievementGoal::Activate(reset);
    if (progress >= 0) Listen(G::BossKill, &AchievementGoalBossKill::OnBossKill);
}
void AchievementGoalBossKill::OnBossKill() {
    Add(1);
}

void AchievementGoalVideo::Activate(const bool reset) {
    AchievementGoal::Activate(reset);
    if (progress >= 0) Listen(G::WatchAd, &AchievementGoalVideo::OnWatchAd);
}
void AchievementGoalVideo::OnWatchAd() {
    Add(1);
    // Each ad is saved at once instead of at game over. At -1 the completion has already been
    // reported, so there is nothing left to save.
    if (progress >= 0) SaveProgress();
}

// ---- factory

std::unique_ptr<AchievementGoal> MakeGoal(const std::string& factory, Achievement* achievement,
                                          const GoalConfig& config) {
    using Maker = std::unique_ptr<AchievementGoal> (*)(Achievement*, const GoalConfig&);
    // The keys are the configuration's factory names and need not match the class:
    // "AchievementMilestones" makes a distance goal.
    static const std::map<std::string, Maker> kinds = {
        {"AchievementGoalScore",
         [](Achievement* a, const GoalConfig& c) -> std::unique_ptr<AchievementGoal> {
             return std::make_unique<AchievementGoalScore>(a, c);
         }},
        {"AchievementMilestones",
         [](Achievement* a, const GoalConfig& c) -> std::unique_ptr<AchievementGoal> {
             return std::make_unique<AchievementGoalDistance>(a, c);
         }},
        {"AchievementGoalKill",
         [](Achievement* a, const GoalConfig& c) -> std::unique_ptr<AchievementGoal> {
             return std::make_unique<AchievementGoalKill>(a, c);
         }},
        {"AchievementGoalCoins",
         [](Achievement* a, const GoalConfig& c) -> std::unique_ptr<AchievementGoal> {
             return std::make_unique<AchievementGoalCoins>(a, c);
         }},
        {"AchievementGoalAvoidHazard",
         [](Achievement* a, const GoalConfig& c) -> std::unique_ptr<AchievementGoal> {
             return std::make_unique<AchievementGoalAvoidHazard>(a, c);
         }},
        {"AchievementGoalBossKill",
         [](Achievement* a, const GoalConfig& c) -> std::unique_ptr<AchievementGoal> {
             return std::make_unique<AchievementGoalBossKill>(a, c);
         }},
        {"AchievementGoalVideo",
         [](Achievement* a, const GoalConfig& c) -> std::unique_ptr<AchievementGoal> {
             return std::make_unique<AchievementGoalVideo>(a, c);
         }},
    };
    const auto it = kinds.find(factory);
    // CreateGoal accepts the null and leaves the achievement without a goal.
    if (it == kinds.end()) return nullptr;
    return it->second(achievement, config);
}

}  // namespace Achievement
