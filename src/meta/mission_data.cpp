#include "meta/mission_data.h"

#include <algorithm>

#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/utils.h"

namespace Missions {

MissionData::MissionData() {
    ZVActionManager::PlayerDataEvents::UpdateMissionGoal.Add(this, &MissionData::OnUpdateMissionGoal);
    ZVActionManager::PlayerDataEvents::SkipMission.Add(this, &MissionData::OnSkipMission);
}

MissionData::~MissionData() {
    ZVActionManager::PlayerDataEvents::UpdateMissionGoal.Remove(this, &MissionData::OnUpdateMissionGoal);
    ZVActionManager::PlayerDataEvents::SkipMission.Remove(this, &MissionData::OnSkipMission);
}

void MissionData::Init() {
    goalProgress.resize(kGoals, 0);
    goalRaces.resize(kGoals, 0);
}

void MissionData::ToJSON(platform::JSONNode& store) const {
    platform::JSONNode m;
    int32_t id = 0;
    if (!currentMissionId.empty()) {
        try {
            id = std::stoi(currentMissionId);
        } catch (const std::exception&) {
            id = 0;  // mission ids are whole numbers; anything else cannot be written
        }
    }
    m.Set("i", id);
    platform::JSONNode goals = platform::JSONNode::Array();
    for (int32_t k = 0; k < kGoals; ++k) {
        platform::JSONNode g;
        g.Set("p", k < static_cast<int32_t>(goalProgress.size()) ? goalProgress[k] : int64_t{0});
        g.Set("r", k < static_cast<int32_t>(goalRaces.size()) ? goalRaces[k] : 0);
        goals.Add(std::move(g));
    }
    m.Set("g", std::move(goals));
    m.Set("a", activationTime);
    m.Set("s", spawnTime);
    store.Set("m", std::move(m));
}

void MissionData::FromJSON(const platform::JSONNode& store) {
    const int32_t id = store.GetInt("i");
    goalProgress.assign(kGoals, 0);
    goalRaces.assign(kGoals, 0);
    const std::vector<platform::JSONNode> goals = store.GetArray("g");
    for (int32_t k = 0; k < kGoals && k < static_cast<int32_t>(goals.size()); ++k) {
        goalProgress[k] = goals[k].GetLong("p");
        goalRaces[k] = goals[k].GetInt("r");
    }
    activationTime = store.GetLong("a");
    spawnTime = store.GetLong("s");
    currentMissionId = id == 0 ? std::string() : std::to_string(id);
    currentMissionConfig.reset();

    DataManager* dm = DataManager::Instance();
    if (!dm || dm->missionConfigs.empty()) return;
    if (currentMissionId.empty()) {
        Issue(dm->missionConfigs.front());
        return;
    }
    for (const auto& config : dm->missionConfigs)
        if (config->id == currentMissionId) currentMissionConfig = config;
    if (!currentMissionConfig) {
        // A mission the pack no longer holds: start over from the first one.
        engine::Debug::LogWarning("MissionData: saved mission " + currentMissionId + " is not in the pack");
        Issue(dm->missionConfigs.front());
    }
}

void MissionData::Issue(std::shared_ptr<MissionConfig> config) {
    currentMissionConfig = std::move(config);
    currentMissionId = currentMissionConfig ? currentMissionConfig->id : std::string();
    goalProgress.assign(kGoals, 0);
    goalRaces.assign(kGoals, 0);
    spawnTime = activationTime = Utils::CurrentUTCTimestamp();
}

int32_t MissionData::GoalRacesForIndex(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(goalRaces.size())) return 0;
    return goalRaces[index];
}

bool MissionData::IsCurrentMissionGoalCompleted(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(goalProgress.size())) return false;
    return goalProgress[index] < 0;
}

bool MissionData::IsCompleted() const {
    const int32_t goals = currentMissionConfig ? static_cast<int32_t>(currentMissionConfig->goals.size()) : kGoals;
    for (int32_t k = 0; k < std::min(goals, kGoals); ++k)
        if (!IsCurrentMissionGoalCompleted(k)) return false;
    return true;
}

void MissionData::OnUpdateMissionGoal(const std::string& id, int32_t index, int64_t progress) {
    if (id != currentMissionId || index < 0 || index >= kGoals) return;
    if (goalProgress.size() < static_cast<size_t>(kGoals)) Init();
    goalProgress[index] = progress;
}

void MissionData::OnSkipMission(bool checkCompleted) {
    if (checkCompleted && !IsCompleted()) return;
    DataManager* dm = DataManager::Instance();
    if (!dm || dm->missionConfigs.empty()) return;
    size_t p = 0;
    for (size_t i = 0; i < dm->missionConfigs.size(); ++i)
        if (dm->missionConfigs[i]->id == currentMissionId) {
            p = i;
            break;
        }
    if (p + 1 >= dm->missionConfigs.size()) {
        engine::Debug::Log("MissionData: the last mission of the pack stays current");
        return;
    }
    Issue(dm->missionConfigs[p + 1]);
}

}  // namespace Missions
