/*
 * Runs the player's current mission. A Mission owns goal objects built by name from its
 * configuration; MissionData owns the Mission and the progress, race counts and times that are
 * saved. Progress arrives through the UpdateMissionGoal event, and a value below 0 marks a
 * completed goal. Mission::Activate reads that mark, so progress must be restored or cleared
 * before a mission is activated. IssueFirst, FromJSON and GetNextMission share one path: drop the
 * old mission, set id and configuration, build the new one, set the times, activate.
 */
#include "meta/mission_data.h"

#include <stdexcept>

#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/mission_goals.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace Missions {

using Misc = Vireo::MiscellaneousSchema;

// ---- Mission

Mission::Mission(MissionData* data_, std::shared_ptr<MissionConfig> config)
    : template_(std::move(config)), data(data_) {
    // Without a configuration the mission has no goals, and IsCompleted is then true because there
    // is nothing left to fail.
    if (!template_) return;
    for (size_t i = 0; i < template_->goals.size(); ++i) {
        const MissionGoalConfig& goal = template_->goals[i];
        // An unknown factory leaves a null entry instead of being skipped, so a goal's position
        // here stays equal to its index in the saved progress. Code that walks the goals has to
        // test for null.
        goals.push_back(GetMissionGoalImplementation(this, goal, static_cast<int32_t>(i)));
        longname += "_" + goal.factory;
    }
}

// Destroying the owned goals needs the full MissionGoal type, which mission_goals.h provides here.
Mission::~Mission() = default;

namespace {
// Gives each goal class a creating function of the same signature, so that its address fits the
// table below.
template <class Kind>
std::unique_ptr<MissionGoal> Make(Mission* m, const MissionGoalConfig& c, int32_t i) {
    return std::make_unique<Kind>(m, c, i);
}
using Factory = std::unique_ptr<MissionGoal> (*)(Mission*, const MissionGoalConfig&, int32_t);
struct Kind {
    const char* name;
    Factory make;
};
// The names are matched exactly against the factory text of the mission configuration, so renaming
// one here breaks the missions that use it. A new goal class needs a row here to be created.
constexpr Kind kKinds[] = {
    {"MissionGoalGold", &Make<MissionGoalGold>},
    {"MissionGoalKill", &Make<MissionGoalKill>},
    {"MissionGoalPickup", &Make<MissionGoalPickup>},
    {"MissionGoalDistance", &Make<MissionGoalDistance>},
    {"MissionGoalMultiplier", &Make<MissionGoalMultiplier>},
    {"MissionGoalDie", &Make<MissionGoalDie>},
    {"MissionGoalSideswipe", &Make<MissionGoalSideswipe>},
    {"MissionGoalAvoidMissile", &Make<MissionGoalAvoidMissile>},
    {"MissionGoalScore", &Make<MissionGoalScore>},
    {"MissionGoalDestroyBarricade", &Make<MissionGoalDestroyBarricade>},
    {"MissionGoalUpgrade", &Make<MissionGoalUpgrade>},
    {"MissionGoalAvoidBarricade", &Make<MissionGoalAvoidBarricade>},
    {"MissionGoalAvoidPickups", &Make<MissionGoalAvoidPickups>},
    {"MissionGoalCollectPickups", &Make<MissionGoalCollectPickups>},
    {"MissionGoalChangeLanes", &Make<MissionGoalChangeLanes>},
    {"MissionGoalPickupStack", &Make<MissionGoalPickupStack>},
    {"MissionGoalAvoidLanes", &Make<MissionGoalAvoidLanes>},
    {"MissionGoalKillAll", &Make<MissionGoalKillAll>},
    {"MissionGoalBoostKill", &Make<MissionGoalBoostKill>},
    {"MissionGoalDestroyMissile", &Make<MissionGoalDestroyMissile>},
    {"MissionGoalAvoidDamage", &Make<MissionGoalAvoidDamage>},
    {"MissionGoalPickupTimed", &Make<MissionGoalPickupTimed>},
    {"MissionGoalEnd", &Make<MissionGoalEnd>},
};
}  // namespace

std::unique_ptr<MissionGoal> Mission::GetMissionGoalImplementation(Mission* mission,
                                                                   const MissionGoalConfig& config,
                                                                   const int32_t index) {
    for (const Kind& kind : kKinds)
        if (config.factory == kind.name) return kind.make(mission, config, index);
    Utils::LogError("NO FACTORY FOR " + config.factory);
    return nullptr;
}

void Mission::Activate(const int64_t activationTime) {
    // A second call is ignored until Deactivate, so goals are not activated twice.
    if (active) return;
    active = true;
    for (size_t i = 0; i < goals.size(); ++i) {
        MissionGoal* goal = goals[i].get();
        if (!goal) continue;
        // A goal already finished in the saved progress is only marked; activating it would start
        // it anew.
        if (data && data->IsCurrentMissionGoalCompleted(static_cast<int32_t>(i)))
            goal->MarkAsCompleted();
        else
            goal->Activate(activationTime);
    }
}

void Mission::OnGoalCompleted(MissionGoal* goal) {
    if (auto& e = ZVActionManager::MissionEvents::MissionGoalCompleted) e.Invoke(goal);
    if (!completed && IsCompleted()) {
        // Set before the event is raised, so a goal reported again, even by a listener during the
        // event, does not complete the mission twice.
        completed = true;
        if (auto& e = ZVActionManager::MissionEvents::MissionCompleted) e.Invoke(this);
    }
}

bool Mission::IsCompleted() const {
    // A null goal counts as not completed, so a mission with an unknown goal kind cannot complete.
    for (const auto& goal : goals)
        if (!goal || !goal->IsCompleted()) return false;
    return true;
}

void Mission::Deactivate() {
    // Allows a later Activate; the completed flag stays, so the completion event is not raised
    // again.
    active = false;
    for (const auto& goal : goals)
        if (goal) goal->Deactivate();
}

// ---- MissionData

MissionData::MissionData() {
    // These events call back into this object, so each Add needs the matching Remove in the
    // destructor.
    ZVActionManager::Game::GameStarted.Add(this, &MissionData::OnGameStarted);
    ZVActionManager::PlayerDataEvents::UpdateMissionGoal.Add(this, &MissionData::UpdateMissionGoal);
    ZVActionManager::PlayerDataEvents::SkipMission.Add(this, &MissionData::GetNextMission);
}

MissionData::~MissionData() {
    ZVActionManager::Game::GameStarted.Remove(this, &MissionData::OnGameStarted);
    ZVActionManager::PlayerDataEvents::UpdateMissionGoal.Remove(this, &MissionData::UpdateMissionGoal);
    ZVActionManager::PlayerDataEvents::SkipMission.Remove(this, &MissionData::GetNextMission);
    currentMission.reset();  // its goals stop listening before this state goes
}

void MissionData::Init() {
    goalProgress.assign(kGoals, 0);
    IssueFirst();
}

void MissionData::IssueFirst() {
    ClearMission();
    DataManager* dm = DataManager::Instance();
    if (!dm) {
        engine::Debug::LogError("MissionData: no configuration; no mission issued");
        return;
    }
    try {
        // The lookup throws out_of_range on an empty pack; it is caught so that the game goes on
        // without a mission.
        currentMissionConfig = dm->GetFirstMission();
    } catch (const std::out_of_range&) {
        engine::Debug::LogError("MissionData: the mission pack is empty; no mission issued");
        return;
    }
    if (!currentMissionConfig) return;
    // Set before activation, since UpdateMissionGoal drops progress that comes under another id.
    currentMissionId = currentMissionConfig->id;
    currentMission = std::make_unique<Mission>(this, currentMissionConfig);
    // Both times are now, so the first mission counts at once, unlike later ones that may have to
    // wait.
    spawnTime = activationTime = Utils::CurrentUTCTimestamp();
    currentMission->Activate(activationTime);
}

void MissionData::ClearMission() {
    // The mission goes first, while its configuration and id are still in place.
    currentMission.reset();
    currentMissionConfig.reset();
    currentMissionId.clear();
}

void MissionData::ToJSON(platform::JSONNode& store) const {
    platform::JSONNode m = store.WriteObject("m");
    // 0 stands for no mission; FromJSON answers it by issuing the first one.
    int32_t id = 0;
    if (!currentMissionId.empty()) {
        try {
            id = std::stoi(currentMissionId);
        } catch (const std::exception&) {
            id = 0;  // mission ids are whole numbers; anything else cannot be written
        }
    }
    m.Set("i", id);
    platform::JSONNode goals = m.WriteArray("g");
    // Writes kGoals entries whatever the vectors hold, with 0 for missing ones, so the saved list
    // has a fixed length even before the race counts exist.
    for (int32_t k = 0; k < kGoals; ++k) {
        platform::JSONNode g = goals.AddObject();
        g.Set("p", k < static_cast<int32_t>(goalProgress.size()) ? goalProgress[k] : int64_t{0});
        g.Set("r", k < static_cast<int32_t>(goalRaces.size()) ? goalRaces[k] : 0);
        g.EndWrite();
    }
    goals.EndWrite();
    m.Set("a", activationTime);
    m.Set("s", spawnTime);
    m.EndWrite();
}

void MissionData::FromJSON(const DataSchema::SavedFields& store) {
    const int32_t id = store.Int("i", 0);
    // Both lists are filled before the mission is built, because its activation asks them which
    // goals are done. A shorter saved list leaves the remaining goals at 0.
    goalProgress.assign(kGoals, 0);
    goalRaces.assign(kGoals, 0);
    const std::vector<DataSchema::SavedFields> goals = store.List("g");
    for (int32_t k = 0; k < kGoals && k < static_cast<int32_t>(goals.size()); ++k) {
        const DataSchema::SavedFields& goal = goals[static_cast<size_t>(k)];
        if (!goal.IsObject()) {
            goal.Report("not an object", "the goal starts at 0");
            continue;
        }
        goalProgress[k] = goal.Long("p", 0);  // below 0: completed
        goalRaces[k] = goal.Int("r", 0, 0);
    }
    ClearMission();
    if (id == 0) {
        IssueFirst();
        return;
    }
    // ToJSON writes the id as a number while the pack is searched by text, so it is turned back:
    // 12 becomes "12".
    const std::string savedId = std::to_string(id);
    DataManager* dm = DataManager::Instance();
    std::shared_ptr<MissionConfig> config = dm ? dm->GetMissionConfigById(savedId) : nullptr;
    if (!config) {
        // A mission the pack no longer holds: its progress belongs to another mission, so start over.
        engine::Debug::LogWarning("MissionData: saved mission " + savedId +
                                  " is not in the pack; the first is issued");
        goalProgress.assign(kGoals, 0);
        goalRaces.assign(kGoals, 0);
        IssueFirst();
        return;
    }
    currentMissionId = savedId;
    currentMissionConfig = std::move(config);
    currentMission = std::make_unique<Mission>(this, currentMissionConfig);
    // The saved times are restored, not renewed, so a mission that was still waiting keeps its
    // start time across a restart.
    spawnTime = store.Long("s", 0, 0);
    activationTime = store.Long("a", 0, 0);
    currentMission->Activate(activationTime);
}

void MissionData::GetNextMission(const bool checkCompleted) {
    // A skip passes false and replaces the mission in any state; with true, an unfinished mission
    // stays.
    if (checkCompleted && !IsMissionCompleted()) return;
    // With no mission (the pack ran out) there is nothing to replace; the pack's lookup would
    // take an empty id for the first mission and issue the second.
    if (!currentMission) return;
    // Cleared before the next mission is activated; a value below 0 left from the old one would
    // mark a new goal as completed.
    goalProgress.assign(kGoals, 0);
    goalRaces.assign(kGoals, 0);
    PlayerData::SaveData(Misc::MissionGames, int32_t{0}, true);
    DataManager* dm = DataManager::Instance();
    // The lookup goes by the current id, so that id must not be replaced or cleared before this
    // line.
    std::shared_ptr<MissionConfig> next = dm ? dm->GetNextMission(currentMissionId) : nullptr;
    if (!next) {
        ClearMission();
        return;
    }
    currentMission.reset();  // the replaced goals stop counting first
    currentMissionId = next->id;
    currentMissionConfig = std::move(next);
    currentMission = std::make_unique<Mission>(this, currentMissionConfig);
    // Counted from the previous issue time, not clamped: a late claim makes the next mission count at once.
    activationTime = spawnTime + MISSION_TIME();
    // Renewed only after the old value has served for activationTime. Issued at 1000 with a
    // duration of 600, the next mission counts from 1600: claimed at 1200 it waits 400, claimed at
    // 2000 it is already active.
    spawnTime = Utils::CurrentUTCTimestamp();
    currentMission->Activate(activationTime);
    PlayerData::SaveData(Misc::ShowMissionNotification, true, false);
}

void MissionData::UpdateMissionGoal(const std::string& id, const int32_t index, const int64_t progress) {
    // The id check drops updates from a mission that has been replaced, so they cannot touch its
    // successor's progress; an empty list means nothing has been initialised or loaded.
    if (goalProgress.empty() || id != currentMissionId) return;
    if (index < 0 || index >= static_cast<int32_t>(goalProgress.size())) return;
    goalProgress[index] = progress;
}

void MissionData::OnGameStarted() {
    // The counts may still be empty here, since Init fills only the progress. A completed goal
    // stops counting: one finished in the third race stays at 3.
    if (goalRaces.empty()) goalRaces.assign(kGoals, 0);
    for (int32_t k = 0; k < static_cast<int32_t>(goalRaces.size()); ++k)
        if (goalProgress.empty() || !IsCurrentMissionGoalCompleted(k)) ++goalRaces[k];
}

void MissionData::RejudgeGoals() {
    if (!currentMission) return;
    for (const auto& goal : currentMission->goals)
        if (goal) goal->Rejudge();
}

bool MissionData::IsMissionCompleted() const {
    // False without a mission, so GetNextMission(true) does nothing then.
    return currentMission && currentMission->IsCompleted();
}

bool MissionData::IsCurrentMissionActive() const {
    return Utils::CurrentUTCTimestamp() >= activationTime;
}

bool MissionData::IsMissionUnlocked() const {
    const DataManager* dm = DataManager::Instance();
    // without the level table nothing is unlocked: the gate would throw
    return dm && dm->playerLevelConfig && dm->IsMissionsUnlocked();
}

bool MissionData::IsCurrentMissionGoalCompleted(const int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(goalProgress.size())) return false;
    // Only the sign matters; 0 is an unfinished goal without progress.
    return goalProgress[index] < 0;
}

int64_t MissionData::GetCurrentMissionGoalProgress(const int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(goalProgress.size())) return 0;
    // Hands out the stored value as it is, so a completed goal gives a number below 0 that callers
    // must not take for an amount.
    return goalProgress[index];
}

int32_t MissionData::GoalRacesForIndex(const int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(goalRaces.size())) return 0;
    return goalRaces[index];
}

int64_t MissionData::MISSION_TIME() {
    const DataManager* dm = DataManager::Instance();
    // With a duration of 0 the next mission would start at the previous issue time, so without
    // waiting.
    return dm ? dm->mission_duration : 0;
}

}  // namespace Missions
