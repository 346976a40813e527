// The sync hooks: the upload records' view of the profile, and the hub events the profile
// answers (purchases, experience, chests, levels, league, missions, runs).
#include "profile/player_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "analytics/analytics_events.h"
#include "backend/kestrel_sync_manager.h"
#include "config/chest_records.h"
#include "config/data_manager.h"
#include "config/drone_configs.h"
#include "config/player_level_config.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "framework/vector2_int.h"
#include "meta/mission_data.h"
#include "meta/unclaimed_reward_data.h"
#include "profile/achievement_data.h"
#include "profile/drone_data.h"
#include "profile/player_data_detail.h"
#include "profile/player_schema.h"
#include "profile/vehicle_data.h"
#include "race/game.h"

using Misc = Vireo::MiscellaneousSchema;
using platform::JSONNode;
using player_data_detail::Numbered;

namespace {

// Links the profile to the rest of the game in two directions. ConnectSyncProfile fills the slots
// through which upload records read it, and WireEvents attaches the handlers that answer hub
// events. The handlers change the state behind s() or queue upload tasks built from it, and some
// do both. Init unsubscribes before it subscribes, so that running it again does not register the
// handlers twice. Most changes here stay in memory until something calls Save.
SyncVehicle VehicleForSync(const DataSchema::VehicleData* vehicle) {
    return vehicle ? vehicle->ToSync() : SyncVehicle{};
}

}  // namespace

// The upload records read the profile through these slots.
void PlayerData::ConnectSyncProfile() {
    // The lambdas capture nothing and look the profile up when called, so they stay valid after
    // TakeOver deletes the old state and puts another in its place.
    SyncProfile::PlayerResourceHandler = [] {
        const auto& wallet = ResourceHandler();
        return SyncWallet{wallet.CurrentGold(), wallet.TotalAccumulatedGold(), wallet.CurrentGems(),
                          wallet.TotalAccumulatedGems()};
    };
    SyncProfile::GetSpinCount = [](ChestType type) { return GetSpinCount(type); };
    SyncProfile::TotalSpinCount = [] { return TotalSpinCount(); };
    SyncProfile::FirstLaunchTime = [] { return GetSavedLongValue(Misc::FirstLaunchTime); };
    SyncProfile::CurrentVehicle = [] { return VehicleForSync(CurrentVehicle()); };
    SyncProfile::GetAchievementById = [](const std::string& id) -> std::optional<SyncAchievement> {
        const DataSchema::AchievementData* record = GetAchievementById(id);
        // An id without a record gives an empty optional, so the reader can tell it from a record
        // at rank 0.
        if (!record) return std::nullopt;
        return SyncAchievement{record->Id, record->ShortId(), record->Rank};
    };
    SyncProfile::GetPlayerDroneById = [](int32_t n) -> std::optional<SyncDrone> {
        // Upload records number the drones while the profile keys them by text: 3 becomes "D3".
        const DataSchema::DroneData* drone = GetPlayerDroneById(Numbered('D', n));
        if (!drone) return std::nullopt;
        return drone->ToSync();
    };
}

// One list for adding and removing, so the two can never disagree.
void PlayerData::WireEvents(bool add) {
    // The auto parameters let one lambda serve events with different handler signatures. Remove
    // gets the same function pointer that Add got, which is what identifies the handler.
    const auto hook = [add](auto& event, auto handler) {
        if (add)
            event.Add(handler);
        else
            event.Remove(handler);
    };
    using PD = ZVActionManager::PlayerDataEvents;
    hook(PD::PurchaseCar, &PlayerData::OnPurchaseCar);
    hook(PD::GrantPlayerXp, &PlayerData::OnGrantPlayerXP);
    hook(PD::UpdatePlayerSavedValue, &PlayerData::OnUpdatePlayerSavedValue);
    hook(PD::UpdateChestSpinCount, &PlayerData::UpdateSpinCount);
    hook(PD::UpdatePlayerOwnedItems, &PlayerData::UpdatePlayerOwnedItems);
    hook(PD::UpdateChestRewardClaim, &PlayerData::UpdateChestRewardClaims);
    hook(PD::RewardClaimFinished, &PlayerData::RewardClaimFinished);
    // OnGrantPlayerXP raises this event itself, so a level gained there comes back to
    // OnPlayerLevelledUp through the hub.
    hook(PD::PlayerLevelledUp, &PlayerData::OnPlayerLevelledUp);
    hook(PD::UpdateBountyCollected, &PlayerData::UpdateBountyCollectedCount);
    hook(PD::UpdatePlayerLeague, &PlayerData::UpdatePlayerLeague);
    hook(ZVActionManager::MissionEvents::MissionGoalCompleted, &PlayerData::OnMissionGoalCompleted);
    hook(ZVActionManager::MissionEvents::MissionCompleted, &PlayerData::OnMissionCompleted);
    hook(ZVActionManager::Game::GameOver, &PlayerData::OnGameOver);
    hook(ZVActionManager::Game::GameStarted, &PlayerData::OnGameStarted);
    hook(ZVActionManager::Game::AvatarRevive, &PlayerData::OnRevive);
}

void PlayerData::SubscribeEvents() {
    WireEvents(true);
}

void PlayerData::UnsubscribeEvents() {
    WireEvents(false);
}

void PlayerData::OnUpdatePlayerSavedValue(const std::string& key, const JSONNode& value) {
    UpdateSavedValue(key, value);
}

void PlayerData::OnPurchaseCar(const std::string& vehicleId) {
    auto& owned = s().OwnedPlayerVehicles;
    // A repeated purchase adds no second entry, yet the upload task and the save below still
    // happen.
    if (std::find(owned.begin(), owned.end(), vehicleId) == owned.end()) owned.push_back(vehicleId);
    KestrelSyncManager::AddVehicleSyncTask(VehicleForSync(GetPlayerVehicleById(vehicleId)));
    Save();  // the price is already saved as spent: keep the vehicle with it
}

bool PlayerData::ValidateLevelUp() {
    const DataManager* dm = DataManager::Instance();
    if (!dm || !dm->playerLevelConfig) return false;
    // The maximum is exclusive: with a maximum of 10, level 8 may rise to 9, but level 9 stays
    // where it is.
    return s().CurrentPlayerLevel + 1 < dm->playerLevelConfig->MAX_PLAYER_LEVEL;
}

void PlayerData::OnGrantPlayerXP(int64_t xp) {
    State& st = s();
    // Experience is added before the configuration check, so a grant still counts when no level
    // table is loaded.
    st.CurrentPlayerXP += xp;
    const DataManager* dm = DataManager::Instance();
    if (!dm || !dm->playerLevelConfig) return;
    // The threshold is that of the next level: a player at level 4 is measured against the entry
    // for 5.
    const int64_t required = dm->playerLevelConfig->GetExpRequired(st.CurrentPlayerLevel + 1);
    if (st.CurrentPlayerXP < required) return;
    // At the top level the experience is kept and goes on growing, because the reset below is not
    // reached.
    if (!ValidateLevelUp()) return;
    // One call gives at most one level. With 90 held, 250 granted and 100 required, the total of
    // 340 still raises the level once and ends at 0.
    st.CurrentPlayerLevel += 1;
    RecordLevelReward(st.CurrentPlayerLevel);
    // Raised after the level and its reward are recorded but before the experience is reset, so
    // listeners see the new level together with the old experience.
    if (auto& e = ZVActionManager::PlayerDataEvents::PlayerLevelledUp) e.Invoke(st.CurrentPlayerLevel);
    st.CurrentPlayerXP = 0;  // what went past the requirement is dropped
}

void PlayerData::UpdateSpinCount(ChestType chestType) {
    State& st = s();
    // The chest names differ from the counter names: heroic counts as rare and free as common.
    // GetSpinCount uses the same pairing, so change both together. Other types are not counted.
    switch (chestType) {
        case ChestType::free: st.CommonSpinCount += 1; break;
        case ChestType::heroic: st.RareSpinCount += 1; break;
        case ChestType::epic: st.EpicSpinCount += 1; break;
        case ChestType::legendary: st.LegendarySpinCount += 1; break;
        default: break;
    }
}

void PlayerData::UpdatePlayerOwnedItems(const std::string& id) {
    // A missing id starts at 0, so the first item of its kind gives 1.
    s().ownedItems[id] += 1;
}

void PlayerData::UpdateChestRewardClaims(const std::string& chestId, const Models::ChestRewardItem& item) {
    // This list lives outside State, so TakeOver does not discard rewards still waiting to be
    // claimed.
    unclaimedRewards_.push_back(std::make_unique<Missions::UnclaimedRewardData>(chestId, item));
}

void PlayerData::RewardClaimFinished(const std::string& uniqueId) {
    // An id that matches nothing removes nothing, but the onboarding recheck below is still
    // raised.
    std::erase_if(unclaimedRewards_, [&uniqueId](const auto& r) { return r->unique_id == uniqueId; });
    if (auto& e = ZVActionManager::PlayerDataEvents::RecheckOnboarding) e.Invoke();
}

namespace {
// The level record carries the longest distance as a 32-bit number; the profile keeps it in 64.
int32_t MaxDistanceForRecord() {
    const int64_t d = PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::MaxDistance);
    // Clamping comes before the cast so the number cannot wrap: 3000000000 is sent as 2147483647,
    // and a negative distance as 0.
    return static_cast<int32_t>(std::clamp<int64_t>(d, 0, std::numeric_limits<int32_t>::max()));
}
}  // namespace

void PlayerData::OnPlayerLevelledUp(int32_t newLevel) {
    int64_t start = GetSavedLongValue(Misc::LevelUpTime);
    // A saved value that is missing reads as 0, so the first level-up is timed from the first
    // launch instead.
    if (start == 0) start = GetSavedLongValue(Misc::FirstLaunchTime);
    const int64_t now = Utils::CurrentUTCTimestamp();
    // With neither time saved the span is 0, not the whole time since the epoch.
    const int64_t span = start > 0 ? now - start : 0;
    // Only full days count: a span of 200000 gives 2 days, and the same span is sent below as 3333
    // minutes.
    const auto days = static_cast<int32_t>(std::floor(static_cast<float>(span) / 86400.0f));
    const auto& wallet = ResourceHandler();
    KestrelSyncManager::AddLevelSyncTask(newLevel, GetSavedIntValue(Misc::RacesSinceLevelUp),
                                         GetSavedIntValue(Misc::TotalRaces), MaxDistanceForRecord(),
                                         GetSavedLongValue(Misc::HighScore), wallet.CurrentGold(),
                                         wallet.TotalAccumulatedGold(), wallet.CurrentGems(),
                                         wallet.TotalAccumulatedGems(), days, span / 60, now,
                                         VehicleForSync(CurrentVehicle()));
}

void PlayerData::UpdateBountyCollectedCount(int32_t count) {
    // The count replaces the old one and is not added to it.
    s().BountyCollectedCount = count;
}

void PlayerData::UpdatePlayerLeague(Vector2Int placement) {
    s().LeagueIndex = placement.x;
    s().DivisionIndex = placement.y;
}

void PlayerData::OnMissionGoalCompleted(Missions::MissionGoal* goal) {
    if (!goal) return;
    const Missions::MissionData& mission = CurrentMission();
    MissionGoalProgressState states[3];
    bool all = true;
    for (int32_t k = 0; k < 3; ++k) {
        // The goal just reported counts as done even if the mission does not show it yet. If goal
        // 0 was complete and goal 1 arrives now, the states are complete, complete, incomplete,
        // and the mission is sent as incomplete.
        const bool done = k == goal->index || mission.IsCurrentMissionGoalCompleted(k);
        states[k] = done ? MissionGoalProgressState::Complete : MissionGoalProgressState::Incomplete;
        all = all && done;
    }
    // Stays 0 when the mission id does not begin with a number, since from_chars leaves its target
    // untouched on failure.
    int32_t id = 0;
    std::from_chars(mission.currentMissionId.data(), mission.currentMissionId.data() + mission.currentMissionId.size(),
                    id);
    KestrelSyncManager::AddMissionSyncTask(id, all ? MissionState::Complete : MissionState::Incomplete, states[0],
                                           mission.GoalRacesForIndex(0), states[1], mission.GoalRacesForIndex(1),
                                           states[2], mission.GoalRacesForIndex(2), mission.spawnTime);
}

// Nothing to send here: OnMissionGoalCompleted already reports the mission as complete once its
// last goal is done.
void PlayerData::OnMissionCompleted(Missions::Mission*) {}

void PlayerData::OnGameOver() {
    // Whole 64-bit units: a float would lose the last units past 2^24, and an int past 2^31 overflows.
    const int64_t d = Game::Instance() ? Game::Instance()->distanceScore : 0;
    // The record only ever rises; an equal distance queues nothing, and without a game the
    // distance is 0.
    if (GetSavedLongValue(Misc::MaxDistance) < d) SaveData(Misc::MaxDistance, d, true);
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    analytics->isRevived = false;
    analytics->times_revived = 0;
}

void PlayerData::OnGameStarted() {
    KestrelSyncManager::AddRaceSyncTask();
}

void PlayerData::OnRevive(ReviveMethod method, int32_t cost) {
    KestrelSyncManager::AddReviveSyncTask(method, cost);
}
