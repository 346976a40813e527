// Queued upload tasks: a record with its endpoint, creation time and id, stored as an envelope.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend/kestrel_api.h"
#include "backend/sync_data.h"

enum class KestrelSyncTaskType {
    ItemSyncTask = 0,
    LevelSyncTask = 1,
    MissionSyncTask = 2,
    AchievementSyncTask = 3,
    VehicleSyncTask = 4,
    DroneSyncTask = 5,
    RaceSyncTask = 6,
    ReviveSyncTask = 7,
    AdSyncTask = 8,
    DailyRewardSyncTask = 9,
    DailyChallengeSyncTask = 10,
    GachaSyncTask = 11,
    VehiclePartSyncTask = 12,
};

class KestrelSyncTask {
  public:
    using AnalyticsURL = KestrelAPI::EndPoints::AnalyticsURL;

    struct JsonKeys {
        static constexpr const char* Data = "data";
        static constexpr const char* IsSynced = "isSynced";
        static constexpr const char* TimeStamp = "timestamp";
        static constexpr const char* TaskId = "taskId";
    };

    virtual ~KestrelSyncTask() = default;
    KestrelSyncTask(const KestrelSyncTask&) = delete;
    KestrelSyncTask& operator=(const KestrelSyncTask&) = delete;

    virtual platform::JsonDict ToDictionary() const;  // the stored envelope

    // The kind of an upload code; a code without an endpoint has none (JsonError).
    static KestrelSyncTaskType TaskTypeFromUrlCode(const std::string& code);
    // A task of the code's kind rebuilt from a stored envelope; JsonError for a broken one.
    static std::unique_ptr<KestrelSyncTask> Create(const platform::JsonDict& dict, const std::string& code);

    std::unique_ptr<ISyncData> Data;  // owned
    const AnalyticsURL* _URL = nullptr;
    bool IsSynced = false;  // nothing sets it; the start-up purge drops a task that reads true
    int64_t TimeStamp = 0;  // creation time; the purge age is measured on it
    std::string TaskId;

  protected:
    KestrelSyncTask(const AnalyticsURL& url, std::unique_ptr<ISyncData> data);
    KestrelSyncTask(const AnalyticsURL& url, const platform::JsonDict& envelope);  // Data left to the kind
    static const platform::JsonDict& StoredData(const platform::JsonDict& envelope);
};

// One kind's task: its record type and endpoint.
template <class R, const KestrelAPI::EndPoints::AnalyticsURL& (*Url)()>
class KestrelSyncTaskOf : public KestrelSyncTask {
  public:
    explicit KestrelSyncTaskOf(R record) : KestrelSyncTask(Url(), std::make_unique<R>(std::move(record))) {}
    explicit KestrelSyncTaskOf(const platform::JsonDict& envelope) : KestrelSyncTask(Url(), envelope) {
        Data = std::make_unique<R>(StoredData(envelope));
    }
    R& Record() { return static_cast<R&>(*Data); }
    const R& Record() const { return static_cast<const R&>(*Data); }
};

using URLs = KestrelAPI::EndPoints::AnalyticsURL;

class KestrelSyncItemTask : public KestrelSyncTaskOf<ItemSyncData, &URLs::ResourcesURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
    KestrelSyncItemTask(int32_t reason, int32_t amount);  // the level is read here
};
class KestrelSyncLevelTask : public KestrelSyncTaskOf<LevelSyncData, &URLs::LevelUpUrl> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncMissionTask : public KestrelSyncTaskOf<MissionSyncData, &URLs::MissionsURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncAchievementTask : public KestrelSyncTaskOf<AchievementSyncData, &URLs::AchievementsURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncVehicleTask : public KestrelSyncTaskOf<VehicleSyncData, &URLs::VehicleURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncDroneTask : public KestrelSyncTaskOf<DroneSyncData, &URLs::DroneURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncRaceTask : public KestrelSyncTaskOf<RaceSyncData, &URLs::RaceURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
    explicit KestrelSyncRaceTask(int32_t level);  // count 1, today's day start
    void IncrementRaceCount() { ++Record().RacesPlayed; }
};
class KestrelSyncReviveTask : public KestrelSyncTaskOf<ReviveSyncData, &URLs::ReviveURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncAdTask : public KestrelSyncTaskOf<AdSyncData, &URLs::AdUrl> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncDailyRewardTask : public KestrelSyncTaskOf<DailyRewardSyncData, &URLs::DailyRewardsURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncDailyChallengeTask : public KestrelSyncTaskOf<DailyChallengeSyncData, &URLs::DailyChallengeURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncGachaTask : public KestrelSyncTaskOf<GachaSyncData, &URLs::GachaURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
class KestrelSyncActivityTask : public KestrelSyncTaskOf<ActivitySyncData, &URLs::ActivityURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
    int32_t Level() const { return Record().Level; }
};
class KestrelSyncVehiclePartTask : public KestrelSyncTaskOf<VehiclePartSyncData, &URLs::VehiclePartURL> {
  public:
    using KestrelSyncTaskOf::KestrelSyncTaskOf;
};
