// What one achievement rank counts: the goal base and its seven kinds. A goal counts the run's
// happenings from the event hub toward its objective, hands its progress to its achievement at
// the end of each run and completes once, at the objective.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GoalConfig;

namespace Entities {
class Pickup;
}
namespace Missions {
class VehicleKillData;
}

namespace Achievement {

class Achievement;

class AchievementGoal {
  public:
    // Stores the owner and the rank's goal, starts at 0 and saves at every run end.
    AchievementGoal(Achievement* achievement, const GoalConfig& config);
    virtual ~AchievementGoal();  // stops every subscription
    AchievementGoal(const AchievementGoal&) = delete;
    AchievementGoal& operator=(const AchievementGoal&) = delete;

    // The starting progress: -1 when the achievement is finished, 0 on reset, else the saved one.
    // Kinds subscribe to what they count only when it is not negative.
    virtual void Activate(bool reset);

    void SaveProgress();  // hands a changed progress to the achievement
    void OnCompleted();   // -1, then the achievement's completion
    void OnGameOver();

    bool IsCompleted() const { return progress == -1; }
    bool IsActive() const { return active; }
    int64_t GetProgress() const { return progress; }
    int64_t GetObjective() const;
    const std::string& GetTitle() const;
    const std::string& GetIcon() const;
    const std::string& GetDesc() const;
    const std::string& GetRewardTxt() const;
    // The achievements screen is shown: a goal that does not count across visits starts again
    // from 0 (in memory; the next save hands it on). A complete goal stays complete.
    void AchievementScreenFocus();

    Achievement* achievement;
    const GoalConfig* template_;  // into the achievement's shared configuration
    int64_t progress = 0;         // -1: complete
    int64_t progressSaved = 0;
    bool active = false;

  protected:
    // Subscribes a counting handler of the kind; it runs only while progress is not negative
    // and never after the goal is gone.
    template <class Slot, class Kind, class... Args>
    void Listen(Slot& slot, void (Kind::*handler)(Args...)) {
        Kind* self = static_cast<Kind*>(this);
        const std::string tag = "achievement-goal." + std::to_string(removers_.size());
        std::weak_ptr<bool> alive = alive_;
        slot.Add(this, tag, [self, handler, alive](Args... args) {
            if (alive.expired() || self->progress < 0) return;
            (self->*handler)(args...);
        });
        removers_.push_back([&slot, this, tag] { slot.Remove(this, tag); });
    }
    void StopListening();  // the kind's subscriptions, not the run end's

    void Set(int64_t value);  // the new progress, then the objective check
    void Add(int64_t n) { Set(progress + n); }
    bool Reached() const { return progress >= GetObjective(); }

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<std::function<void()>> removers_;
};

class AchievementGoalScore : public AchievementGoal {
  public:
    using AchievementGoal::AchievementGoal;
    void Activate(bool reset) override;
    void OnScore(int64_t score);
};

class AchievementGoalDistance : public AchievementGoal {
  public:
    using AchievementGoal::AchievementGoal;
    void Activate(bool reset) override;
    void OnDistance(int64_t distance);
};

class AchievementGoalKill : public AchievementGoal {
  public:
    using AchievementGoal::AchievementGoal;
    void Activate(bool reset) override;
    void OnKill(const Missions::VehicleKillData& kill);
};

class AchievementGoalCoins : public AchievementGoal {
  public:
    using AchievementGoal::AchievementGoal;
    void Activate(bool reset) override;
    void OnPickup(Entities::Pickup* pickup);  // currency only, its value truncated
};

class AchievementGoalAvoidHazard : public AchievementGoal {
  public:
    using AchievementGoal::AchievementGoal;
    void Activate(bool reset) override;
    void OnHazard();  // a missile or barricade avoided or destroyed
};

class AchievementGoalBossKill : public AchievementGoal {
  public:
    using AchievementGoal::AchievementGoal;
    void Activate(bool reset) override;
    void OnBossKill();
};

class AchievementGoalVideo : public AchievementGoal {
  public:
    using AchievementGoal::AchievementGoal;
    void Activate(bool reset) override;
    void OnWatchAd();  // saved at once: videos are also watched outside a run
};

// The kind named by a factory text, activated by the caller; none for an empty or unknown text.
std::unique_ptr<AchievementGoal> MakeGoal(const std::string& factory, Achievement* achievement,
                                          const GoalConfig& config);

}  // namespace Achievement
