// The current timed mission held by the profile: which mission, its three goals' progress and
// race counts, when it was issued and when it counts from, and the live goal objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "meta/mission_goal.h"
#include "platform/json_node.h"
#include "profile/saved_fields.h"

class MissionConfig;
class MissionGoalConfig;

namespace Missions {

class MissionData;

// The live mission: one goal object per configured goal, in order.
class Mission {
  public:
    Mission(MissionData* data, std::shared_ptr<MissionConfig> config);
    ~Mission();
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    // The kind named by the configuration's factory text; null (logged) for an unknown one.
    static std::unique_ptr<MissionGoal> GetMissionGoalImplementation(Mission* mission,
                                                                     const MissionGoalConfig& config,
                                                                     int32_t index);

    void Activate(int64_t activationTime);  // once per mission
    void OnGoalCompleted(MissionGoal* goal);
    // Every goal completed; an empty slot never completes, so such a mission can only be skipped.
    bool IsCompleted() const;
    void Deactivate();
    bool IsActive() const { return active; }

    std::shared_ptr<MissionConfig> template_;
    MissionData* data;
    bool active = false;
    bool completed = false;
    std::vector<std::unique_ptr<MissionGoal>> goals;  // a slot is null when its factory is unknown
    std::string longname;                             // "_" + factory of each goal, in order
};

class MissionData {
  public:
    static constexpr int32_t kGoals = 3;

    MissionData();  // no mission yet; subscribes to the hub
    ~MissionData();
    MissionData(const MissionData&) = delete;
    MissionData& operator=(const MissionData&) = delete;

    void Init();                                     // issues the first mission of the pack now
    void ToJSON(platform::JSONNode& store) const;    // writes "m"
    // the "m" object; an empty id issues the first mission, a damaged field reads as missing (logged)
    void FromJSON(const DataSchema::SavedFields& store);

    // A claim (true: only once the mission is completed) or a skip: the next mission of the pack.
    void GetNextMission(bool checkCompleted);
    void UpdateMissionGoal(const std::string& id, int32_t index, int64_t progress);
    void OnGameStarted();  // one more run for every open goal
    // Judges again what the goals read from the profile, once this state is the live one.
    void RejudgeGoals();

    bool IsMissionCompleted() const;      // there is a mission and every live goal is completed
    bool IsCurrentMissionActive() const;  // now >= activationTime
    bool IsMissionUnlocked() const;       // false without a configuration
    bool IsCurrentMissionGoalCompleted(int32_t index) const;     // its saved progress is negative
    int64_t GetCurrentMissionGoalProgress(int32_t index) const;  // 0 when absent
    int32_t GoalRacesForIndex(int32_t index) const;              // 0 out of range
    static int64_t MISSION_TIME();                               // seconds between two missions' issue times

    std::string currentMissionId;
    std::shared_ptr<MissionConfig> currentMissionConfig;
    std::unique_ptr<Mission> currentMission;
    std::vector<int64_t> goalProgress;  // empty: absent; -1: completed
    std::vector<int32_t> goalRaces;     // empty: absent
    int64_t activationTime = 0;         // UTC seconds
    int64_t spawnTime = 0;              // UTC seconds at which the mission was issued

  private:
    // The first mission of the pack, issued now; none on an empty pack or without configuration.
    void IssueFirst();
    void ClearMission();
};

}  // namespace Missions
