// The current timed mission held by the profile: which mission, its three goals' progress and
// race counts, and when it was issued. Mission goals themselves (what counts, the goal objects)
// come with the mission game; this is the saved state they write through the hub.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json_node.h"

class MissionConfig;

namespace Missions {

// One goal of the current mission; its index is its place in the mission.
class MissionGoal {
public:
    explicit MissionGoal(int32_t index) : index(index) {}
    int32_t index;
};

class Mission {
public:
    std::string id;
};

class MissionData {
public:
    static constexpr int32_t kGoals = 3;

    MissionData();  // no mission yet; subscribes to the hub
    ~MissionData();
    MissionData(const MissionData&) = delete;
    MissionData& operator=(const MissionData&) = delete;

    void Init();  // the goal arrays, three zeros each, when absent
    void ToJSON(platform::JSONNode& store) const;    // writes "m"
    void FromJSON(const platform::JSONNode& store);  // the "m" object; an empty id issues the first mission

    int32_t GoalRacesForIndex(int32_t index) const;  // 0 out of range
    bool IsCurrentMissionGoalCompleted(int32_t index) const;  // its saved progress is negative
    bool IsCompleted() const;  // every goal completed

    std::string currentMissionId;
    std::shared_ptr<MissionConfig> currentMissionConfig;
    std::vector<int64_t> goalProgress;
    std::vector<int32_t> goalRaces;
    int64_t activationTime = 0;  // UTC seconds
    int64_t spawnTime = 0;       // UTC seconds at which the mission was issued

private:
    void OnUpdateMissionGoal(const std::string& id, int32_t index, int64_t progress);
    void OnSkipMission(bool checkCompleted);
    void Issue(std::shared_ptr<MissionConfig> config);
};

}  // namespace Missions
