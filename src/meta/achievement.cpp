/*
 * Turns a goal's reports into queued profile writes and announces a completed rank. CreateGoal
 * picks the goal configured for the current rank and activates it; the goal then calls back
 * through OnGoalProgress and OnGoalComplete. Both callbacks write through the same transaction
 * queue, where progress -1 marks a completed rank, and do nothing while achievements are locked.
 * NextRank rereads the rank, so the profile must already hold the new one.
 */
#include "meta/achievement.h"

#include <utility>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/notification_data.h"

namespace Achievement {

namespace {
bool Unlocked() {
    const DataManager* data = DataManager::Instance();
    return data && data->IsAchievementUnlocked();
}

void QueueProgress(const std::string& id, const int64_t progress) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        engine::Debug::LogError("[Achievement] no transaction queue: progress " + std::to_string(progress) +
                                " of " + id + " not saved");
        return;
    }
    queue->QueueTransaction(std::make_shared<Transactions::UpdateProgressTransaction>(id, progress));
}
}  // namespace

Achievement::Achievement(std::shared_ptr<AchievementConfig> config) : template_(std::move(config)) {
    if (template_) id = template_->id;
    active = true;
    rank = PlayerData::GetAchievementRankById(id);
    CreateGoal(false);
}

// The id and rank must be set before this runs, because Activate reads both back through the
// achievement. A factory name that matches no goal kind leaves goal null. If progress is -1 after
// activation, from the save or on the terminal rank, completed is set at once and the rank is not
// announced again.
void Achievement::CreateGoal(const bool reset) {
    goal.reset();
    completed = false;
    if (!template_) return;
    const auto& ranks = template_->rank;
    if (rank < 0 || static_cast<size_t>(rank) >= ranks.size()) {
        // a configuration with fewer ranks than the save: nothing to count, never claimable
        engine::Debug::LogError("[Achievement] " + id + ": saved rank " + std::to_string(rank) + " of " +
                                std::to_string(ranks.size()) + " configured ranks; no goal");
        return;
    }
    const GoalConfig& config = ranks[static_cast<size_t>(rank)].goal;
    goal = MakeGoal(config.factory, this, config);
    if (!goal) return;
    goal->Activate(reset);
    completed = goal->progress == -1;
}

void Achievement::NextRank() {
    active = true;
    rank = PlayerData::GetAchievementRankById(id);
    CreateGoal(true);
}

// The last configured rank is terminal: with 3 ranks, rank 2 already counts as finished. Without a
// configuration n is 0, so rank 0 is finished too.
bool Achievement::IsFinished() const {
    const int32_t n = template_ ? static_cast<int32_t>(template_->rank.size()) : 0;
    return rank >= n - 1;
}

// With 3 ranks, rank 3 still gives the reward at index 2, while rank 4 gives none.
const RewardConfig* Achievement::GetReward() const {
    if (!template_ || rank <= 0 || rank > static_cast<int32_t>(template_->rank.size())) return nullptr;
    return &template_->rank[static_cast<size_t>(rank - 1)].reward;
}

void Achievement::OnGoalProgress(AchievementGoal*, const int64_t progress) {
    if (Unlocked()) QueueProgress(id, progress);
}

void Achievement::OnGoalComplete(AchievementGoal* done) {
    // The completed flag stops a repeated report of the same rank, and the pointer comparison
    // below rejects a goal that CreateGoal has since replaced.
    if (IsFinished() || completed || !Unlocked()) return;
    if (!goal || goal.get() != done || !goal->IsCompleted()) return;
    QueueProgress(id, -1);
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (analytics)
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "achievements", id, std::nullopt,
                                   std::nullopt);
    completed = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("GoalAccomplished");
    if (auto& e = ZVActionManager::Game::ShowNotification)
        e.Invoke(Utils::NotificationData("ACHIEVEMENT COMPLETE", goal->GetTitle(), goal->GetIcon()));
    if (auto& e = ZVActionManager::Game::AchievementComplete) e.Invoke(id);
    if (analytics && template_) analytics->LogAchievement(template_->name, false);
}

}  // namespace Achievement
