// The daily challenge's day clock (the 19:30 UTC start and the roll-over on a fixed clock) and its unlock.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "platform/clock.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

using DataSchema::DailyChallengeData;

// Gives the Unix time in seconds of a UTC date and time, so the tests can state moments and
// expected day starts as readable dates.
int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
    return platform::Clock::ToUnixTimestamp(platform::DateTime::FromParts(year, month, day, hour, minute, second));
}

// Tests build their own DailyChallengeData, set the clock with At and compare the fields
// afterwards. The store starts without a saved profile, so the presence of its key shows whether a
// call saved.
class DailyChallengeTest : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        LocalStorage::ResetForTests();
        PlayerData::ResetForTests();
        ZVActionManager::ResetForTests();
        // a loaded profile, so saves go through; nothing is stored yet
        UseShippedResources();
        CreateDataManager();
        LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME).DeleteKey(LocalStoreKey::PlayerData);
        // Clears the hub a second time, after loading, so that the listeners left are those of the
        // objects a test creates. The test of a discarded object relies on this when it expects
        // empty slots.
        ZVActionManager::ResetForTests();
    }
    void TearDown() override {
        ZVActionManager::ResetForTests();
        PlayerData::ResetForTests();
        LocalStorage::ResetForTests();
        engine_.reset();
        ConfigFixture::TearDown();
    }
    static void At(int64_t t) { platform::Clock::SetFixed(static_cast<double>(t)); }
    LocalStorage& store() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }
};

TEST_F(DailyChallengeTest, DayStartsAtTheLast1930Utc) {
    struct Case {
        int64_t now, start;
    };
    // The start keeps the seconds of the current time: 20:00:45 gives 19:30:45 the same day, and
    // 18:10:05, being before 19:30, gives 19:30:05 the day before.
    const Case cases[] = {
        {Utc(2023, 11, 14, 20, 0, 45), Utc(2023, 11, 14, 19, 30, 45)},
        {Utc(2023, 11, 14, 18, 10, 5), Utc(2023, 11, 13, 19, 30, 5)},
        {Utc(2023, 11, 14, 19, 30, 20), Utc(2023, 11, 14, 19, 30, 20)},  // during 19:30 itself
        {Utc(2023, 11, 14, 0, 0, 0), Utc(2023, 11, 13, 19, 30, 0)},
    };
    for (const Case& c : cases) {
        At(c.now);
        DailyChallengeData daily;
        daily.InitDailyTimeStamp();
        EXPECT_EQ(daily.dailyTimeStamp, c.start) << c.now;
    }
}

TEST_F(DailyChallengeTest, RollOverTable) {
    const int64_t T = Utc(2023, 11, 14, 19, 30, 0);
    struct Case {
        int64_t elapsed;
        int32_t progress;  // -1: the last day was completed
        int64_t newStart;  // after T
        int32_t streak, newProgress;
    };
    // The two limits differ: exactly 86400 seconds is still the same day, but exactly 172800
    // already counts as a missed one. The start moves by whole days, so 200000 seconds, about 2.3
    // days, moves it by 2 * 86400 = 172800 and the time of day is kept.
    const Case cases[] = {
        {86400, -1, 0, 3, -1},                       // still the same day
        {86401, -1, 86400, 3, 0},                    // next day, completed: streak stays
        {90000, -1, 86400, 3, 0},
        {172799, -1, 86400, 3, 0},
        {172800, -1, 172800, 0, 0},                  // a whole day missed
        {200000, -1, 172800, 0, 0},
        {86401, 4, 86400, 0, 0},                     // last day not completed
        {3 * 86400 + 5000, -1, 3 * 86400, 0, 0},     // several days
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        DailyChallengeData daily;
        daily.dailyTimeStamp = T;
        daily.dailyStreak = 3;
        daily.dailyProgress = c.progress;
        // Games played and the gem reward are given non-zero values to show that a roll-over
        // leaves them alone.
        daily.dailyGamePlayed = 2;
        daily.dailyRewardGem = 5;
        At(T + c.elapsed);
        daily.UpdateDaily(false);
        EXPECT_EQ(daily.dailyTimeStamp, T + c.newStart);
        EXPECT_EQ(daily.dailyStreak, c.streak);
        EXPECT_EQ(daily.dailyProgress, c.newProgress);
        EXPECT_EQ(daily.dailyGamePlayed, 2);
        EXPECT_EQ(daily.dailyRewardGem, 5);
    }
}

TEST_F(DailyChallengeTest, SavesOnlyOnANewDayWhenAsked) {
    const int64_t T = Utc(2023, 11, 14, 19, 30, 0);
    DailyChallengeData daily;
    daily.dailyTimeStamp = T;
    // Only 100 seconds in, so no new day begins and nothing is saved even though saving is asked
    // for.
    At(T + 100);
    daily.UpdateDaily(true);
    EXPECT_FALSE(store().HasKey(LocalStoreKey::PlayerData));
    At(T + 86401);
    // Rolls over without saving and moves the start to T + 86400.
    daily.UpdateDaily(false);
    EXPECT_FALSE(store().HasKey(LocalStoreKey::PlayerData));
    // This is 86401 seconds after the moved start, just past the limit, so another day begins and
    // this time the save is made.
    At(T + 2 * 86400 + 1);
    daily.UpdateDaily(true);
    EXPECT_TRUE(store().HasKey(LocalStoreKey::PlayerData));
}

TEST_F(DailyChallengeTest, FutureOrMissingStartIsReplaced) {
    const int64_t now = Utc(2023, 11, 14, 22, 0, 0);
    At(now);
    DailyChallengeData daily;
    daily.FromJSON(platform::JSONNode::Parse("{}"));  // no state saved: the clock starts
    EXPECT_EQ(daily.dailyTimeStamp, Utc(2023, 11, 14, 19, 30, 0));
    // A start later than the clock is recomputed from the current time instead of being counted as
    // elapsed days, and the streak of 4 survives.
    daily.dailyTimeStamp = now + 5000;  // the device clock moved back
    daily.dailyStreak = 4;
    daily.UpdateDaily(false);
    EXPECT_EQ(daily.dailyTimeStamp, Utc(2023, 11, 14, 19, 30, 0));
    EXPECT_EQ(daily.dailyStreak, 4);
}

TEST_F(DailyChallengeTest, JsonAndHubEvents) {
    const int64_t T = Utc(2023, 11, 14, 19, 30, 0);
    // Ten seconds after the saved start, so the loaded state is neither in the future nor due for
    // a roll-over and should be written back unchanged.
    At(T + 10);
    DailyChallengeData daily;
    daily.FromJSON(platform::JSONNode::Parse(R"({"t":)" + std::to_string(T) + R"(,"s":1,"p":-1,"r":3,"g":2,"c":40})"));
    platform::JSONNode profile;
    // FromJSON reads the inner object, while ToJSON adds it to the profile under the key "h".
    daily.ToJSON(profile);
    EXPECT_EQ(profile.ToString(), R"({"h":{"t":)" + std::to_string(T) + R"(,"s":1,"p":-1,"r":3,"g":2,"c":40}})");

    // The values are, in order, streak, progress, games played, gem reward and gold reward. Zeros
    // are applied like other values and do not mean "leave as is".
    ZVActionManager::PlayerDataEvents::UpdateDailyChallengeData.Invoke(std::vector<int32_t>{2, -1, 0, 5, 0});
    EXPECT_EQ(daily.dailyStreak, 2);
    EXPECT_EQ(daily.dailyProgress, -1);
    EXPECT_EQ(daily.dailyGamePlayed, 0);
    EXPECT_EQ(daily.dailyRewardGem, 5);
    EXPECT_EQ(daily.dailyRewardGold, 0);
    // The update changes the object in memory and does not write the profile.
    EXPECT_FALSE(store().HasKey(LocalStoreKey::PlayerData));

    // The update left gold at 0, so it is set again to make the clearing below visible.
    daily.dailyRewardGold = 9;
    ZVActionManager::PlayerDataEvents::DailyChallengeRewardCollected.Invoke();
    EXPECT_EQ(daily.dailyRewardGem, 0);
    EXPECT_EQ(daily.dailyRewardGold, 0);
    EXPECT_EQ(daily.dailyStreak, 2);
}

TEST_F(DailyChallengeTest, UnlockedFromTheDailyUnlockLevelOn) {
    const int32_t unlock = DataManager::Instance()->playerLevelConfig->DAILY_UNLOCK_LEVEL;
    // Keeps unlock - 1 at 1 or more, so the lowest level tried is a real player level.
    ASSERT_GT(unlock, 1);
    for (const int32_t level : {unlock - 1, unlock, unlock + 1}) {
        SCOPED_TRACE(level);
        // Takes the current profile, changes its level and loads it back, so the unlock is judged
        // on a level that came through the normal load.
        platform::JSONNode profile = PlayerData::ToJSON();
        profile.Set(Vireo::NewPlayerSchema::Level, level);
        ASSERT_TRUE(PlayerData::FromJSON(profile));
        EXPECT_EQ(PlayerData::DailyChallengeData().IsDailyChallengeUnlocked(), level >= unlock);
        EXPECT_EQ(PlayerData::DailyChallengeData().IsDailyChallengeUnlocked(),
                  DataManager::Instance()->IsDailyUnlocked());
    }
    // before the level table is read it stays locked, and says why
    const auto levels = std::move(DataManager::Instance()->playerLevelConfig);
    EXPECT_FALSE(PlayerData::DailyChallengeData().IsDailyChallengeUnlocked());
    EXPECT_TRUE(log_->Contains("[DailyChallengeData] no level table yet"));
    // Puts the table back for whatever still uses the data manager. The checks above are EXPECTs,
    // so a failure there does not skip this.
    DataManager::Instance()->playerLevelConfig = levels;
}

// The object registers itself on two hub slots and must leave both when destroyed; otherwise a
// later Invoke would call into a dead object. An empty slot tests as false.
TEST_F(DailyChallengeTest, DiscardedStateStopsListening) {
    { DailyChallengeData gone; }
    EXPECT_FALSE(ZVActionManager::PlayerDataEvents::UpdateDailyChallengeData);
    EXPECT_FALSE(ZVActionManager::PlayerDataEvents::DailyChallengeRewardCollected);
}

}  // namespace
}  // namespace zvtest
