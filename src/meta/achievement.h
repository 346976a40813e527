// One achievement at run time: its configuration, the rank being worked on and that rank's goal.
// It saves what the goal hands it and announces a completed rank once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "meta/achievement_goals.h"

class AchievementConfig;
class RewardConfig;

namespace Achievement {

class Achievement {
  public:
    // Reads the rank from the profile and creates its goal from the saved progress.
    explicit Achievement(std::shared_ptr<AchievementConfig> config);
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    // Replaces the goal by the current rank's; a rank past the configured ones has none.
    void CreateGoal(bool reset);
    void NextRank();          // after a claim: the rank again from the profile, its goal from 0
    bool IsFinished() const;  // on the terminal rank (or past it)

    void OnGoalProgress(AchievementGoal* goal, int64_t progress);
    void OnGoalComplete(AchievementGoal* goal);

    // plain queries, which no screen asks
    bool IsCompleted() const { return goal && goal->IsCompleted(); }
    bool IsCompletedFlag() const { return completed; }  // the second form: the flag as last set
    int64_t GetProgress() const { return goal ? goal->GetProgress() : -1; }
    int64_t GetObjective() const { return goal ? goal->GetObjective() : -1; }
    std::string GetDescription() const { return goal ? goal->GetDesc() : std::string(); }
    std::string GetTitle() const { return goal ? goal->GetTitle() : std::string(); }
    std::string GetIcon() const { return goal ? goal->GetIcon() : std::string(); }
    int32_t GetRank() const { return rank; }
    bool IsPendingReward() const { return !IsFinished() && (!goal || goal->IsCompleted()); }
    // The reward of the rank before the current one (the last one claimed); none at rank 0 or
    // past the configured ranks.
    const RewardConfig* GetReward() const;

    std::shared_ptr<AchievementConfig> template_;
    std::string id;
    bool active = false;
    int32_t rank = 0;
    bool completed = false;  // the current rank's goal is complete
    std::unique_ptr<AchievementGoal> goal;
};

}  // namespace Achievement
