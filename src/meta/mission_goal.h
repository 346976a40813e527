// One goal of the current mission: counts what happens in runs and in the garage toward its
// target, reports its progress at each run end and, at the target, saves the completion, shows
// the banner, pays its reward and tells its mission.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/event.h"

class MissionConfig;
class MissionGoalConfig;

namespace Missions {

class Mission;

class MissionGoal {
  public:
    // Subscribes to GameStarted and GameOver unless `listensToRuns` is false (the End kind).
    MissionGoal(Mission* mission, const MissionGoalConfig& config, int32_t index, bool listensToRuns = true);
    virtual ~MissionGoal();  // stops every subscription
    MissionGoal(const MissionGoal&) = delete;
    MissionGoal& operator=(const MissionGoal&) = delete;

    // Restores the saved progress; a goal completed in the save starts completed.
    virtual void Activate(int64_t activationTime);
    // Judges again what the goal reads from the profile; only the upgrade kind has anything to judge.
    virtual void Rejudge() {}

    void MarkAsCompleted();  // progress -1 and completed, without reporting or paying
    void Deactivate() { active = false; }
    bool IsActive() const { return active; }
    bool IsCompleted() const { return completed; }

    // The progress rule: a write is kept only once the mission counts and missions are unlocked.
    void SetCumulativeScore(int64_t value);
    int64_t cumulativeScore() const { return cumulativeScore_; }
    // The same test, for the kinds that complete without going through the rule.
    bool MayComplete() const;

    void UpdateProgressInData();  // queues the progress report unless completed or locked
    void CheckScoreOnStart();     // the per-run reset, then the kind's own
    void _OnCompleted();          // the completion sequence

    Mission* mission;
    int32_t index;
    const MissionGoalConfig* template_;  // into the mission's shared configuration
    bool completed = false;
    bool active = false;
    int64_t activationTime = 0;  // UTC seconds

  protected:
    // Subscribes a handler of the kind, which a completed goal no longer hears; the base removes
    // it when the goal goes.
    template <class Slot, class Kind, class... Args>
    void Listen(Slot& slot, void (Kind::*handler)(Args...)) {
        Kind* self = static_cast<Kind*>(this);
        const std::string tag = "goal." + std::to_string(removers_.size());
        slot.Add(this, tag, [self, handler](Args... args) {
            if (!self->completed) (self->*handler)(args...);
        });
        removers_.push_back([&slot, this, tag] { slot.Remove(this, tag); });
    }

    // Progress at least the target and not yet completed: -1, then the completion sequence.
    void CheckCompleted(int64_t target);
    void CheckCompleted() { CheckCompleted(Objective()); }
    int64_t Objective() const;
    void Add(int64_t n) {  // a counting step through the rule, then the check
        SetCumulativeScore(cumulativeScore_ + n);
        CheckCompleted();
    }
    void Set(int64_t v) {
        SetCumulativeScore(v);
        CheckCompleted();
    }
    void Complete();  // at once, when the gate allows it

    virtual void ResetRun() {}  // the kind's run state at each run start
    virtual bool ReportsAtRunEnd() const { return true; }

  private:
    void OnGameStarted();
    void OnGameOver();

    int64_t cumulativeScore_ = 0;
    std::vector<std::function<void()>> removers_;
};

}  // namespace Missions
