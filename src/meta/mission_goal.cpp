/*
 * Carries a goal from its saved progress to a one-time payout. Activate loads the progress and the
 * start time that MayComplete compares with, so it has to run before events are counted. From then
 * on the kinds' handlers move cumulativeScore_ through that gate, and reaching the target leads
 * into _OnCompleted. MissionData is read directly, while changes to it leave as queued
 * transactions, at run end or at completion. In both places a negative progress, written as -1,
 * means finished.
 */
#include "meta/mission_goal.h"

#include "analytics/analytics_events.h"
#include "config/mission_configs.h"
#include "engine/art_names.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "profile/meta_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/notification_data.h"

namespace Missions {

namespace {
const char* const kGoalToast = ZV_TEXTURE("resources/Notification/toast_Goal.png");

void Queue(std::shared_ptr<Transactions::AbstractTransaction> t) {
    if (Managers::TransactionManager* q = GameManager::TransactionManager())
        q->QueueTransaction(std::move(t));
}
}  // namespace

MissionGoal::MissionGoal(Mission* mission_, const MissionGoalConfig& config, const int32_t index_,
                         const bool listensToRuns)
    : mission(mission_), index(index_), template_(&config) {
    if (!listensToRuns) return;
    Listen(ZVActionManager::Game::GameStarted, &MissionGoal::OnGameStarted);
    Listen(ZVActionManager::Game::GameOver, &MissionGoal::OnGameOver);
}

MissionGoal::~MissionGoal() {
    // Each remover holds a reference to its event slot, so the slots must outlive the goal.
    for (auto& remove : removers_) remove();
}

void MissionGoal::Activate(const int64_t activationTime_) {
    activationTime = activationTime_;
    MissionData* data = mission ? mission->data : nullptr;
    // A goal saved as finished does not become active and skips _OnCompleted, so loading a profile
    // does not pay its reward again.
    if (data && data->IsCurrentMissionGoalCompleted(index)) {
        MarkAsCompleted();
        return;
    }
    active = true;
    // Restored as saved, not through the rule: a staged profile load runs before its level is live.
    cumulativeScore_ = data ? data->GetCurrentMissionGoalProgress(index) : 0;
}

void MissionGoal::MarkAsCompleted() {
    cumulativeScore_ = -1;
    completed = true;
}

bool MissionGoal::MayComplete() const {
    // The comparison is strict: with an activation time of 1000 the gate is shut at 1000 and opens
    // at 1001.
    if (activationTime >= Utils::CurrentUTCTimestamp()) return false;
    return mission && mission->data && mission->data->IsMissionUnlocked();
}

void MissionGoal::SetCumulativeScore(const int64_t value) {
    if (MayComplete()) cumulativeScore_ = value;
}

int64_t MissionGoal::Objective() const {
    return template_ ? template_->objective : 0;
}

void MissionGoal::CheckCompleted(const int64_t target) {
    if (completed || cumulativeScore_ < target || !MayComplete()) return;
    cumulativeScore_ = -1;
    _OnCompleted();
}

void MissionGoal::Complete() {
    if (completed || !MayComplete()) return;
    cumulativeScore_ = -1;
    _OnCompleted();
}

void MissionGoal::UpdateProgressInData() {
    if (completed || !mission || !mission->data || !mission->template_) return;
    // Without the second test a stale count could overwrite the saved -1.
    if (!mission->data->IsMissionUnlocked() || mission->data->IsCurrentMissionGoalCompleted(index)) return;
    Queue(std::make_shared<Transactions::MissionGoalUpdateTransaction>(mission->template_->id, index,
                                                                       cumulativeScore_));
}

void MissionGoal::CheckScoreOnStart() {
    // Zeroing comes before ResetRun because the upgrade kind's ResetRun judges the garage and may
    // store a level, which a later zero would wipe out.
    if (!template_->cumulative) SetCumulativeScore(0);
    ResetRun();
}

void MissionGoal::_OnCompleted() {
    // the finished mark, the goal's reward and any mission reward it completes reach the store in one write
    const Managers::TransactionManager::WriteGroup together(GameManager::TransactionManager());
    // Set before anything is queued or announced, so a further call to CheckCompleted or Complete
    // from here on returns at once.
    completed = true;
    if (mission && mission->template_)
        Queue(
            std::make_shared<Transactions::MissionGoalUpdateTransaction>(mission->template_->id, index, -1));
    if (auto& e = ZVActionManager::Game::ShowNotification)
        e.Invoke(Utils::NotificationData("Mission Complete", template_->bannerText, kGoalToast));
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("GoalAccomplished");
    Queue(std::make_shared<Transactions::MissionGoalRewardTransaction>(*template_));
    if (mission) {
        mission->OnGoalCompleted(this);
        AnalyticsEvents::Instance()->LogMission(mission->longname);
    }
}

void MissionGoal::OnGameStarted() {
    CheckScoreOnStart();
}

void MissionGoal::OnGameOver() {
    if (ReportsAtRunEnd()) UpdateProgressInData();
}

}  // namespace Missions
