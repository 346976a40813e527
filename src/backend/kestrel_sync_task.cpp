/*
 * Builds upload tasks and turns them into the stored envelope and back. A new task takes its
 * creation time and id in the first base constructor. A stored one enters through Create, which
 * maps its upload code to a kind and hands the envelope to that kind's constructor; the base part
 * then reads the bookkeeping fields before the kind rebuilds its record through StoredData. Broken
 * envelopes and unknown codes leave as JsonError, so code restoring a list must catch per entry if
 * one bad task is not to end the whole load.
 */
#include "backend/kestrel_sync_task.h"

#include "framework/utils.h"
#include "platform/crypto.h"
#include "platform/errors.h"
#include "profile/player_data.h"

// Only the address of the endpoint is kept, so it must outlive the task.
KestrelSyncTask::KestrelSyncTask(const AnalyticsURL& url, std::unique_ptr<ISyncData> data)
    : Data(std::move(data)), _URL(&url), TimeStamp(Utils::CurrentUTCTimestamp()), TaskId(platform::NewGuid()) {}

// Data is still null when this returns; the kind's constructor fills it from the same envelope.
KestrelSyncTask::KestrelSyncTask(const AnalyticsURL& url, const platform::JsonDict& envelope) : _URL(&url) {
    if (!envelope.is_object()) throw platform::JsonError("A task envelope is not an object");
    const platform::DictReader reader(&envelope);
    // Presence is checked for all three keys before any is read, so an envelope without taskId
    // fails with that key named in the error.
    for (const char* key : {JsonKeys::IsSynced, JsonKeys::TimeStamp, JsonKeys::TaskId})
        if (!reader.Find(key)) throw platform::JsonError(std::string("Missing envelope key '") + key + "'");
    TaskId = reader.GetAsString(JsonKeys::TaskId);
    TimeStamp = reader.GetLong(JsonKeys::TimeStamp);
    IsSynced = reader.GetBool(JsonKeys::IsSynced);
}

// The result is a reference, not a copy, so use it while the envelope lives; the kind's
// constructor passes it straight to the record.
const platform::JsonDict& KestrelSyncTask::StoredData(const platform::JsonDict& envelope) {
    const platform::DictReader reader(&envelope);
    const platform::JsonDict* data = reader.GetDictionary(JsonKeys::Data);
    if (!data) throw platform::JsonError("A task envelope holds no record");
    return *data;
}

platform::JsonDict KestrelSyncTask::ToDictionary() const {
    platform::JsonDict out = platform::JsonDict::object();
    // A task without a record still writes an object here, so the data key is present in each
    // envelope.
    out[JsonKeys::Data] = Data ? Data->ToDictionary() : platform::JsonDict::object();
    out[JsonKeys::IsSynced] = IsSynced;
    out[JsonKeys::TimeStamp] = TimeStamp;
    out[JsonKeys::TaskId] = TaskId;
    return out;
}

KestrelSyncTaskType KestrelSyncTask::TaskTypeFromUrlCode(const std::string& code) {
    const AnalyticsURL* url = AnalyticsURL::UrlWithCode(code);
    if (!url) throw platform::JsonError("'" + code + "' is no upload code");
    static const std::pair<const char*, KestrelSyncTaskType> kinds[] = {
        {AnalyticsURL::LevelAnalyticsCode, KestrelSyncTaskType::LevelSyncTask},
        {AnalyticsURL::MissionAnalyticsCode, KestrelSyncTaskType::MissionSyncTask},
        {AnalyticsURL::AchievementAnalyticsCode, KestrelSyncTaskType::AchievementSyncTask},
        {AnalyticsURL::VehicleAnalyticsCode, KestrelSyncTaskType::VehicleSyncTask},
        {AnalyticsURL::DroneAnalyticsCode, KestrelSyncTaskType::DroneSyncTask},
        {AnalyticsURL::RaceAnalyticsCode, KestrelSyncTaskType::RaceSyncTask},
        {AnalyticsURL::ReviveAnalyticsCode, KestrelSyncTaskType::ReviveSyncTask},
        {AnalyticsURL::AdAnalyticsCode, KestrelSyncTaskType::AdSyncTask},
        {AnalyticsURL::DailyRewardAnalyticsCode, KestrelSyncTaskType::DailyRewardSyncTask},
        {AnalyticsURL::DailyChallengeAnalyticsCode, KestrelSyncTaskType::DailyChallengeSyncTask},
        {AnalyticsURL::GachaAnalyticsCode, KestrelSyncTaskType::GachaSyncTask},
        {AnalyticsURL::VehiclePartAnalyticsCode, KestrelSyncTaskType::VehiclePartSyncTask},
    };
    for (const auto& [kindCode, kind] : kinds)
        if (url->URLCode == kindCode) return kind;
    // An endpoint missing from the table counts as an item task. A new kind therefore needs a row
    // above as well as a case in Create, or its envelopes would be read as item records.
    return KestrelSyncTaskType::ItemSyncTask;
}

std::unique_ptr<KestrelSyncTask> KestrelSyncTask::Create(const platform::JsonDict& dict, const std::string& code) {
    switch (TaskTypeFromUrlCode(code)) {
        case KestrelSyncTaskType::ItemSyncTask: return std::make_unique<KestrelSyncItemTask>(dict);
        case KestrelSyncTaskType::LevelSyncTask: return std::make_unique<KestrelSyncLevelTask>(dict);
        case KestrelSyncTaskType::MissionSyncTask: return std::make_unique<KestrelSyncMissionTask>(dict);
        case KestrelSyncTaskType::AchievementSyncTask: return std::make_unique<KestrelSyncAchievementTask>(dict);
        case KestrelSyncTaskType::VehicleSyncTask: return std::make_unique<KestrelSyncVehicleTask>(dict);
        case KestrelSyncTaskType::DroneSyncTask: return std::make_unique<KestrelSyncDroneTask>(dict);
        case KestrelSyncTaskType::RaceSyncTask: return std::make_unique<KestrelSyncRaceTask>(dict);
        case KestrelSyncTaskType::ReviveSyncTask: return std::make_unique<KestrelSyncReviveTask>(dict);
        case KestrelSyncTaskType::AdSyncTask: return std::make_unique<KestrelSyncAdTask>(dict);
        case KestrelSyncTaskType::DailyRewardSyncTask: return std::make_unique<KestrelSyncDailyRewardTask>(dict);
        case KestrelSyncTaskType::DailyChallengeSyncTask:
            return std::make_unique<KestrelSyncDailyChallengeTask>(dict);
        case KestrelSyncTaskType::GachaSyncTask: return std::make_unique<KestrelSyncGachaTask>(dict);
        case KestrelSyncTaskType::VehiclePartSyncTask: return std::make_unique<KestrelSyncVehiclePartTask>(dict);
    }
    // Reached only if a kind has no case above.
    throw platform::JsonError("'" + code + "' has no task kind");
}

KestrelSyncItemTask::KestrelSyncItemTask(int32_t reason, int32_t amount)
    : KestrelSyncTaskOf(ItemSyncData(PlayerData::CurrentPlayerLevel(), reason, amount)) {}

// The count starts at 1 because the race that creates the record is itself counted: three races in
// a day give 1, then two increments to 3.
KestrelSyncRaceTask::KestrelSyncRaceTask(int32_t level)
    : KestrelSyncTaskOf(RaceSyncData(level, 1, Utils::CurrentUTCDayStartTimeStamp())) {}
