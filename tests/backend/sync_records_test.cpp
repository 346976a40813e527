// Upload records and task envelopes: round trips, bodies and task kinds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "backend/kestrel_sync_task.h"
#include "support/platform_fixture.h"

namespace zvtest {
namespace {

using URL = KestrelAPI::EndPoints::AnalyticsURL;

// Holds a factory instead of a finished task because a braced list copies its elements into the
// vector, and a unique_ptr cannot be copied. It also means each task is built inside the loop,
// under the trace naming its code.
struct Kind {
    const char* code;
    std::function<std::unique_ptr<KestrelSyncTask>()> make;
};

class SyncRecords : public PlatformFixture {};

// Each task is written to its envelope, rebuilt from that envelope alone and written again; both
// writings must agree. The level record holds 4000000000, above the signed 32-bit limit of
// 2147483647, so narrowing that field on the way back would show.
TEST_F(SyncRecords, EveryKindSurvivesItsEnvelope) {
    const std::vector<Kind> kinds = {
        {"01", [] { return std::make_unique<KestrelSyncItemTask>(21030, 250); }},
        {"02", [] { return std::make_unique<KestrelSyncLevelTask>(LevelSyncData(5, 1, 2, 3, 4000000000LL, 5, 6, 7, 8, 9, 10, 11, {"car", 1, 2, 3, 4})); }},
        {"03", [] { return std::make_unique<KestrelSyncMissionTask>(MissionSyncData(3, 7, 2, 1, 4, 0, 5, 1, 6, 99)); }},
        {"04", [] { return std::make_unique<KestrelSyncAchievementTask>(AchievementSyncData(3, "as", 0, 0)); }},
        {"05", [] { return std::make_unique<KestrelSyncVehicleTask>(VehicleSyncData(3, "v1", false, 50, 1, 2, 3, 4)); }},
        {"06", [] { return std::make_unique<KestrelSyncDroneTask>(DroneSyncData(3, 1, "d1", 2, 1, 1)); }},
        {"07", [] { return std::make_unique<KestrelSyncRaceTask>(4); }},
        {"08", [] { return std::make_unique<KestrelSyncReviveTask>(ReviveSyncData(3, 1, 2)); }},
        {"09", [] { return std::make_unique<KestrelSyncAdTask>(AdSyncData(3, 6)); }},
        {"10", [] { return std::make_unique<KestrelSyncDailyRewardTask>(DailyRewardSyncData(3, 13, 10, 2)); }},
        {"11", [] { return std::make_unique<KestrelSyncDailyChallengeTask>(DailyChallengeSyncData(3, 4, 0)); }},
        {"12", [] { return std::make_unique<KestrelSyncGachaTask>(GachaSyncData(3, 2, 5, 9, 13, 10, 5, 0)); }},
        {"13", [] { return std::make_unique<KestrelSyncActivityTask>(ActivitySyncData(3, 86400, "1.2.3")); }},
        {"14", [] { return std::make_unique<KestrelSyncVehiclePartTask>(VehiclePartSyncData(3, "v1", "a", 4, "c", 70)); }},
    };
    std::set<std::string> ids;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.code);
        const auto task = kind.make();
        ASSERT_EQ(task->_URL->URLCode, kind.code);
        const platform::JsonDict envelope = task->ToDictionary();
        EXPECT_FALSE(envelope["isSynced"].get<bool>());
        EXPECT_EQ(envelope["timestamp"].get<int64_t>(), static_cast<int64_t>(kFixedNow));
        EXPECT_EQ(task->TaskId.size(), 36u);
        // The set spans the whole loop, and insert reports false for a value it already has, so
        // two tasks sharing an id fail here whatever their kinds.
        EXPECT_TRUE(ids.insert(task->TaskId).second);
        // the activity code reads back as an item, so rebuild activity records by their own class
        const std::unique_ptr<KestrelSyncTask> back =
            std::string(kind.code) == "13" ? std::make_unique<KestrelSyncActivityTask>(envelope)
                                           : KestrelSyncTask::Create(envelope, kind.code);
        EXPECT_EQ(back->ToDictionary(), envelope);
        // Comparing the serialized text of the data also pins the order of its keys, which is the
        // form the record takes in an upload.
        EXPECT_EQ(platform::SerializeJSON(back->Data->ToDictionary()), platform::SerializeJSON(envelope["data"]));
    }
}

TEST_F(SyncRecords, KeysAndValuesFollowTheRecordTables) {
    // The exact text fixes key order as well as values. No time is passed in: "t" is the fixture's
    // fixed clock, 1700000000.
    EXPECT_EQ(platform::SerializeJSON(ItemSyncData(2, 21030, 250).ToDictionary()),
              R"({"l":2,"c":21030,"a":250,"t":1700000000})");
    // Both trailing arguments are 0, yet "r" is written as 1.
    EXPECT_EQ(AchievementSyncData(1, "as", 0, 0).ToDictionary()["r"], 1);
    const auto evolution = DroneSyncData(1, 1, "d", 2, 1, 1).ToDictionary();
    EXPECT_EQ(evolution["a"], "e");
    EXPECT_EQ(evolution["m"], 1);
    EXPECT_EQ(DroneSyncData(1, 0, "d", 2, 2, 5).ToDictionary()["a"], "u");
    // A creation time of 0 gets no special treatment and counts from the epoch. 1700000000 / 86400
    // is about 19675.9, and the part day is cut off, giving 19675.
    EXPECT_EQ(DaysSinceCreation(1700000000, 0), 1700000000 / 86400);
}

// Reading must throw, not fill gaps with defaults. The cases are a record without its "t", text
// where "s" needs a number, an envelope with nothing but empty data, and code "15", one past the
// last kind. The second expects only std::exception, so the type thrown for a wrong value type is
// left open.
TEST_F(SyncRecords, BrokenStoredRecordsAreErrors) {
    EXPECT_THROW(ItemSyncData(platform::ParseJson(R"({"l":1,"c":2,"a":3})")), platform::JsonError);
    EXPECT_THROW(ReviveSyncData(platform::ParseJson(R"({"l":1,"s":"x","v":3,"t":4})")), std::exception);
    EXPECT_THROW(KestrelSyncTask::Create(platform::ParseJson(R"({"data":{}})"), "01"), platform::JsonError);
    EXPECT_THROW(KestrelSyncTask::TaskTypeFromUrlCode("15"), platform::JsonError);
}

TEST_F(SyncRecords, TaskKindsOfCodes) {
    EXPECT_EQ(KestrelSyncTask::TaskTypeFromUrlCode("01"), KestrelSyncTaskType::ItemSyncTask);
    // Code 13 shares the item kind with 01. Giving it a kind of its own would change this line and
    // make the special case in the round-trip test unnecessary.
    EXPECT_EQ(KestrelSyncTask::TaskTypeFromUrlCode("13"), KestrelSyncTaskType::ItemSyncTask);
    EXPECT_EQ(KestrelSyncTask::TaskTypeFromUrlCode("14"), KestrelSyncTaskType::VehiclePartSyncTask);
    EXPECT_EQ(KestrelSyncTask::TaskTypeFromUrlCode("07"), KestrelSyncTaskType::RaceSyncTask);
}

}  // namespace
}  // namespace zvtest
