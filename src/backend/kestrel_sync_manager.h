// The offline upload queue: records kept per upload code, with one race record per UTC day and one
// activity record per day and level, uploaded every 30 s while the player is logged in and no race
// runs; and the static entry points through which the game queues.
//
// On disk the queue is a journal of its records' changes beside the game store's file
// (kJournalFile), each line naming the record it changes, so a save with a long offline queue
// costs what changed. The journal is compacted when the queue opens; a queue stored the older way,
// as one document under kStoreKey, is moved into the journal once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/kestrel_sync_task.h"
#include "backend/record_journal.h"
#include "backend/sync_types.h"
#include "engine/behaviour.h"
#include "engine/routine.h"
#include "profile/resource_change_reason.h"

class KestrelSyncManager : public engine::Behaviour {
  public:
    static constexpr const char* kStoreKey = "kestrel-sync-tasks";  // the older form: one document
    static constexpr const char* kJournalFile = "kestrel-sync-tasks.journal";
    static constexpr const char* kRaceSyncTasksKey = "RaceSyncTasks";
    static constexpr const char* kActivitySyncTasksKey = "ActivitySyncTasks";
    static constexpr const char* kTrackedActivitiesKey = "TrackedActivities";
    static constexpr float kSyncInterval = 30.0f;
    // Records per upload: each names its records in a header, which servers cap at a few kB.
    static constexpr size_t kMaxRecordsPerUpload = 100;
    static constexpr int64_t kObsoleteAge = 432000;  // 5 days

    using TaskList = std::vector<std::unique_ptr<KestrelSyncTask>>;
    using ActivityList = std::vector<std::unique_ptr<KestrelSyncActivityTask>>;

    static KestrelSyncManager* Instance() { return _instance; }

    // lifecycle
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    // queueing
    void AddTask(std::unique_ptr<KestrelSyncTask> task);
    void AddRaceSyncTask(int32_t level);
    void AddActivityTask();

    // the stored records
    void Save();  // the changes since the last save go to the journal (at the frame's end in a frame)
    static std::string JournalPath();
    RecordJournal* Journal() { return journal_.get(); }
    // The whole queue as one document (the older stored form; also for tests and fuzzing).
    std::string ToJSONString() const;
    // Replaces the queue by a document's; broken entries are skipped and logged. The journal is
    // rewritten with the result at the next save.
    void FromDictionary(const platform::JsonDict& dict);
    // Every record of the queue under its journal identity, in upload order.
    std::vector<RecordJournal::Record> JournalRecords() const;
    // The document form of journal records.
    static platform::JsonDict DocumentOf(const std::vector<RecordJournal::Record>& records);

    // upkeep
    void PurgeObsoleteTasks();
    void PurgeActivityTasks();
    void PurgeTrackedActivities();
    void RemoveActivityTask(const std::string& dayStart, int32_t level);
    void TrackActivity(int64_t dayStart, int32_t level);
    static std::string ActivityKey(int64_t dayStart, int32_t level);

    // uploads
    engine::Routine UpdateLoop();
    engine::Routine SyncTasks();
    void SyncRaceTasks();
    void SyncActivityTasks();

    // entry points
    static void AddItemSyncTask(ResourceChangeReason reason, int32_t amount);
    static void AddLevelSyncTask(int32_t newLevel, int32_t racesPlayed, int32_t totalRacesPlayed, int32_t maxDistance,
                                 int64_t highScore, int32_t coins, int32_t totalCoins, int32_t gems, int32_t totalGems,
                                 int32_t daysTaken, int64_t minutesPlayed, int64_t time, const SyncVehicle& vehicle);
    static void AddMissionSyncTask(int32_t missionId, MissionState state, MissionGoalProgressState goal1State,
                                   int32_t goal1Races, MissionGoalProgressState goal2State, int32_t goal2Races,
                                   MissionGoalProgressState goal3State, int32_t goal3Races, int64_t startTime);
    static void AddAchievementSyncTask(const SyncAchievement& achievement);
    static void AddVehicleSyncTask(const SyncVehicle& vehicle);
    static void AddDroneSyncTask(const SyncDrone& drone, DroneAction action, DroneActionMethod method, int32_t cost);
    static void AddRaceSyncTask();
    static void AddReviveSyncTask(ReviveMethod method, int32_t value);
    static void AddAdSyncTask(AdEventSource source);
    static void AddDailyRewardSyncTask(DailyRewardType rewardType, int32_t amount, int32_t day);
    static void AddDailyChallengeSyncTask(int32_t challengeId);
    static void AddGachaSyncTask(ChestType chestType, CaseRewardType rewardItem, int32_t amount,
                                 GachaChestSource source);
    static void AddVehiclePartUpgradeTask(const std::string& vehicleId, VehiclePart part, CurrencyType currency,
                                          int32_t cost, const SyncPartState& item);

    // the economy hook of a reason code; empty outside the six ranges
    static std::string ItemEventName(int32_t reason);

    bool isDirty = false;    // the stored document is older than the queue
    bool isSyncing = false;  // a per-code pass runs
    bool isSyncingRaces = false;       // a race upload is in flight
    bool isSyncingActivities = false;  // an activity upload is in flight
    std::map<std::string, TaskList> KestrelSyncTasks;                            // by upload code
    std::map<std::string, std::unique_ptr<KestrelSyncRaceTask>> RaceSyncTasks;  // by day-start text
    std::map<std::string, ActivityList> ActivityTasks;                          // by day-start text
    std::vector<std::string> TrackedActivities;  // activity keys the backend accepted

    static void ResetForTests() { _instance = nullptr; }

  private:
    static void Queue(std::unique_ptr<KestrelSyncTask> task);
    void Load(const platform::JsonDict& dict);
    void OpenJournal();

    // journal identities of the records
    static std::string TaskRecordId(const std::string& code, const std::string& taskId);
    static std::string RaceRecordId(const std::string& day);
    static std::string ActivityRecordId(const std::string& day, int32_t level);
    static std::string TrackedRecordId(const std::string& key);
    void Put(const std::string& id, const platform::JsonValue& value) {
        if (journal_) journal_->Put(id, value);
    }
    void Remove(const std::string& id) {
        if (journal_) journal_->Remove(id);
    }

    std::unique_ptr<RecordJournal> journal_;

    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // upload callbacks check it is still there
    static inline KestrelSyncManager* _instance = nullptr;
};
