// The kinds of mission goal, one per factory text of the mission pack.
#pragma once

#include <cstdint>
#include <string>

#include "meta/mission_goal.h"

namespace Entities {
class Pickup;
}

namespace Missions {

class VehicleKillData;
class UpgradeData;

// The kinds share one constructor signature; config must outlive the goal, since the base keeps
// only its address.
#define ZV_MISSION_GOAL_CTOR(Kind) Kind(Mission* mission, const MissionGoalConfig& config, int32_t index)

// ---- counting kinds

class MissionGoalGold : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalGold);
    void OnPickup(Entities::Pickup* p);
};

class MissionGoalKill : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalKill);
    void OnKill(const VehicleKillData& kill);
    bool Counts(const VehicleKillData& kill) const;  // the kill filter
};

class MissionGoalPickup : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalPickup);
    void OnPickup(Entities::Pickup* p);
};

class MissionGoalDistance : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalDistance);
    // The reported distance replaces the progress instead of adding to it.
    void OnDistance(int64_t distance);
};

class MissionGoalMultiplier : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalMultiplier);
    void OnPickup(Entities::Pickup* p);

  protected:
    // One strong enough pickup completes the goal and weaker ones leave no trace, so there is no
    // partial count to report.
    bool ReportsAtRunEnd() const override { return false; }
};

class MissionGoalDie : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalDie);
    // A death counts only within the template's time limit, when one is set.
    void OnDead(double runTime);
};

class MissionGoalSideswipe : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalSideswipe);
    void OnSideSwipe(const std::string& what);
};

class MissionGoalAvoidMissile : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalAvoidMissile);
    void OnAvoided();
};

class MissionGoalScore : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalScore);
    void OnScore(int64_t score);
    // Kept apart from the template's objective because a high-score goal aims at the saved high
    // score, read again at each run start.
    int64_t objective = 0;  // this run's target

  protected:
    void ResetRun() override;
};

class MissionGoalDestroyBarricade : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalDestroyBarricade);
    void OnDestroyed();
};

class MissionGoalAvoidBarricade : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalAvoidBarricade);
    void OnPassed();
};

class MissionGoalBoostKill : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalBoostKill);
    void OnBoostKill();
};

class MissionGoalDestroyMissile : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalDestroyMissile);
    void OnDestroyed();
};

// The pack's closing goal: listens to nothing and never completes.
class MissionGoalEnd : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalEnd);
    void Activate(int64_t activationTime) override { MissionGoal::Activate(activationTime); }

  protected:
    bool ReportsAtRunEnd() const override { return false; }
};

// ---- kinds with a condition over the run

class MissionGoalAvoidPickups : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalAvoidPickups);
    void OnPickup(Entities::Pickup* p);
    void OnScore(int64_t score);
    void OnDistance(int64_t distance);
    // Stops both progress handlers for the rest of the run; progress made before the failure
    // stays.
    bool failed = false;

  protected:
    void ResetRun() override { failed = false; }
};

class MissionGoalCollectPickups : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalCollectPickups);
    void OnPickup(Entities::Pickup* p);
    void OnMissed(Entities::Pickup* p);
    void OnDistance(int64_t distance);
    bool failed = false;
    // Distance counts only after a listed pickup was taken; a run that merely misses none makes no
    // progress.
    bool atleastOne = false;

  protected:
    void ResetRun() override { failed = atleastOne = false; }
};

class MissionGoalChangeLanes : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalChangeLanes);
    void OnDistance(int64_t distance);
    // False makes the next distance event take a fresh baseline instead of judging a change.
    bool setX = false;
    // Position at the previous event, used only for the direction of movement.
    float lastX = 0;
    float laneWidth = 0;
    // Position of the lane last counted; a change is measured from here, not from lastX.
    float lastLaneX = 0;
    int32_t lastLane = 0;

  protected:
    // Clearing setX is enough, since the first event of the run rewrites the other fields.
    void ResetRun() override { setX = false; }
};

class MissionGoalPickupStack : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalPickupStack);
    void OnPickup(Entities::Pickup* p);
};

class MissionGoalAvoidLanes : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalAvoidLanes);
    void OnDistance(int64_t distance);
    bool failed = false;

  protected:
    void ResetRun() override { failed = false; }
};

class MissionGoalKillAll : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalKillAll);
    // Kills themselves are not counted: a missed enemy fails the run, and the distance covered is
    // the progress.
    void OnEnemyMissed(const std::string& type);
    void OnDistance(int64_t distance);
    bool failed = false;

  protected:
    void ResetRun() override { failed = false; }
};

class MissionGoalAvoidDamage : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalAvoidDamage);
    void OnDamaged();
    void OnDistance(int64_t distance);
    bool failed = false;

  protected:
    void ResetRun() override { failed = false; }
};

class MissionGoalPickupTimed : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalPickupTimed);
    void OnPickup(Entities::Pickup* p);
    // Run time at which the current window opened; 0 makes the first window start with the run.
    float earliestScore = 0;

  protected:
    void ResetRun() override { earliestScore = 0; }
};

// ---- the garage

class MissionGoalUpgrade : public MissionGoal {
  public:
    ZV_MISSION_GOAL_CTOR(MissionGoalUpgrade);
    // Restores the saved progress first, then judges; in the other order the restore would
    // overwrite the judged level.
    void Activate(int64_t activationTime) override;
    void Rejudge() override;
    void OnUpgrade(const UpgradeData& upgrade);
    // The selected vehicle's state by type; only on the live profile's mission.
    void Judge();

  protected:
    // A goal that is not cumulative has just been set to 0 at this point, so the garage state has
    // to be judged again.
    void ResetRun() override { Judge(); }
};

#undef ZV_MISSION_GOAL_CTOR

}  // namespace Missions
