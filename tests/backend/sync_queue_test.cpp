// The upload queue against the fake backend: the stored document, the 30 s passes, race and
// activity records per day, the purge and the entry points.
#include <gtest/gtest.h>

#include "support/tracked_analytic_utils.h"
#include "backend/backend_fixture.h"
#include "backend/backend_test_screen.h"
#include "backend/kestrel_sync_manager.h"
#include "engine/scene.h"
#include "engine/ui/grid.h"
#include "framework/boot_content.h"

namespace zvtest {
namespace {

class SyncQueue : public BackendFixture {
  protected:
    // The game object owns the component, so this pointer dangles once that object is destroyed. A
    // test that restarts the queue has to call CreateQueue again before touching it.
    KestrelSyncManager* queue = nullptr;

    void SetUp() override {
        BackendFixture::SetUp();
        TrackedAnalyticUtils::Install();
        SyncProfile::ResetForTests();
    }
    void TearDown() override {
        BackendFixture::TearDown();
        KestrelSyncManager::ResetForTests();
    }
    // Steps no frame, so a caller that wants the component's start to run steps one itself. The
    // restart test compares the document straight after this call, which means the stored queue
    // must already be loaded while the component is being added.
    void CreateQueue() {
        queue = engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>();
    }
    // Signing in comes first, so the managers and the queue find a token in place when they start.
    // With signedIn false the same objects run without one, which is how a test gets passes that
    // must not upload.
    void Start(bool signedIn = true) {
        if (signedIn) SignIn();
        CreateManagers();
        CreateQueue();
        StepFrames(1);
    }
    std::vector<std::string> Uploads(const std::string& code) const { return backend.Uploads(code); }
    platform::JsonDict Document() { return platform::ParseJson(queue->ToJSONString()); }
    // Names come back in the order the events were tracked, so tests can compare both the set of
    // events and their sequence.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& e : TrackedAnalyticUtils::Tracked()) names.push_back(e.name);
        return names;
    }
};

// Two things are checked: a new component rebuilds exactly the text its predecessor held, and a
// damaged document costs only its damaged parts.
TEST_F(SyncQueue, DocumentSurvivesARestartAndBrokenEntriesAreSkipped) {
    CreateQueue();
    StepFrames(1);
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 100);
    KestrelSyncManager::AddRaceSyncTask();
    const std::string before = queue->ToJSONString();
    engine::Destroy(queue->gameObject());
    StepFrames(1);
    CreateQueue();
    EXPECT_EQ(queue->ToJSONString(), before);

    platform::JsonDict doc = platform::ParseJson(before);
    // No task kind has the code 99, so the whole list under it is dropped and no empty entry is
    // left behind.
    doc["99"] = platform::JsonValue::array({1});
    // This entry sits beside an intact one under the same code, but its data has only "l" and
    // lacks "c", "a" and "t". It alone must go. The queue already holds the intact item when the
    // document is read, so a size of 1 also shows that loading does not add a second copy.
    doc["01"].push_back(platform::ParseJson(R"({"data":{"l":1}})"));
    queue->FromDictionary(doc);
    ASSERT_EQ(queue->KestrelSyncTasks.count("99"), 0u);
    EXPECT_EQ(queue->KestrelSyncTasks["01"].size(), 1u);
    EXPECT_EQ(queue->RaceSyncTasks.size(), 1u);
}

// The item queued while signed out is not lost: it stays through the first 31 s, which cover a
// whole 30 s interval, and is the one uploaded after signing in.
TEST_F(SyncQueue, PassesEvery30SecondsOnlyWhenLoggedInAndOutsideTheGame) {
    Start(false);
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 100);
    StepSeconds(31);
    EXPECT_TRUE(Uploads("01").empty());

    SignIn();
    GameManager::ResetForTests();
    StepSeconds(31);
    ASSERT_TRUE(Until([&] { return Uploads("01").size() == 1; }));
    // The body is a bare array of records, and the keys are compared in order, so reordering the
    // fields of the item record would fail here.
    EXPECT_EQ(Keys(platform::ParseJson(Uploads("01")[0])[0]), (std::vector<std::string>{"l", "c", "a", "t"}));
    // The server records the request before the client handles the answer, hence the second wait.
    // Success must erase the code's map entry, not leave an empty list under it.
    EXPECT_TRUE(Until([&] { return queue->KestrelSyncTasks.count("01") == 0; }));
}

TEST_F(SyncQueue, RecordsAddedInFlightSurviveTheSuccess) {
    Start();
    // A signed-in start posts an activity record, code 13, by itself. Waiting for it puts that
    // traffic out of the way before the pass under test.
    ASSERT_TRUE(Until([&] { return !Uploads("13").empty(); }));
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 100);
    KestrelSyncManager::AddRaceSyncTask();
    StepSeconds(30);  // the next pass posts both; count more while they fly
    // The two calls below only test the in-flight case while the race request is unanswered, so
    // the test stops here if the answer has already come.
    ASSERT_TRUE(queue->isSyncingRaces);
    KestrelSyncManager::AddRaceSyncTask();
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSinkArmorUpgrade, 150);
    ASSERT_TRUE(Until([&] { return !queue->isSyncingRaces && !queue->isSyncing; }));
    // The posted race counted 1 and another was run before the answer. What remains must be a
    // record of 1: a value of 2 would upload the first race again, and an empty map would lose the
    // second. Likewise only the 150 item is left of the two.
    ASSERT_EQ(queue->RaceSyncTasks.size(), 1u);
    EXPECT_EQ(queue->RaceSyncTasks.begin()->second->Record().RacesPlayed, 1);
    EXPECT_EQ(queue->KestrelSyncTasks["01"].size(), 1u);
    EXPECT_EQ(Uploads("07").size(), 1u);  // the start sequence did not post it twice
}

// Races of one day share a record whose counter grows, so two calls give one task with RacesPlayed
// 2. Activity does not count: gaining and losing focus on the same day at the same level still
// leaves a single record.
TEST_F(SyncQueue, DayRaceCountAndOneActivityPerDayAndLevel) {
    CreateQueue();
    StepFrames(1);
    KestrelSyncManager::AddRaceSyncTask();
    KestrelSyncManager::AddRaceSyncTask();
    ASSERT_EQ(queue->RaceSyncTasks.size(), 1u);
    EXPECT_EQ(queue->RaceSyncTasks.begin()->second->Record().RacesPlayed, 2);
    queue->OnApplicationFocus(true);
    queue->OnApplicationFocus(false);
    ASSERT_EQ(queue->ActivityTasks.size(), 1u);
    EXPECT_EQ(queue->ActivityTasks.begin()->second.size(), 1u);
    // Plays through an accepted upload by hand: the day and level are marked as tracked, then the
    // pending record is removed. AddActivityTask must now find the mark and queue nothing, and the
    // emptied day must not linger in the map.
    queue->TrackActivity(Utils::CurrentUTCDayStartTimeStamp(), PlayerData::CurrentPlayerLevel());
    queue->RemoveActivityTask(queue->ActivityTasks.begin()->first, PlayerData::CurrentPlayerLevel());
    queue->AddActivityTask();
    EXPECT_TRUE(queue->ActivityTasks.empty());
}

// The limit is 432000 s, five days of 86400 s. A task exactly that old is dropped and one of
// 431999 s is kept, so the comparison includes the boundary. Each task takes its timestamp from
// the clock at the moment it is added, which is why the clock is moved before each call.
TEST_F(SyncQueue, PurgeDropsTasksFiveDaysOldAtTheBoundary) {
    CreateQueue();
    const double now = kFixedNow;
    platform::Clock::SetFixed(now - 432000);
    KestrelSyncManager::AddAdSyncTask(AdEventSource::FreeChest);
    platform::Clock::SetFixed(now - 431999);
    KestrelSyncManager::AddAdSyncTask(AdEventSource::FreeChest2x);
    platform::Clock::SetFixed(now);
    queue->PurgeObsoleteTasks();
    ASSERT_EQ(queue->KestrelSyncTasks["09"].size(), 1u);
    EXPECT_EQ(queue->KestrelSyncTasks["09"][0]->TimeStamp, static_cast<int64_t>(now) - 431999);
    EXPECT_TRUE(queue->isDirty);
}

TEST_F(SyncQueue, PurgeDropsTheAcceptedActivitiesOfPastDays) {
    CreateQueue();
    const int64_t today = Utils::CurrentUTCDayStartTimeStamp();
    const int64_t yesterday = today - 86400;
    const int32_t level = PlayerData::CurrentPlayerLevel();
    const auto key = [](int64_t day, int32_t l) { return KestrelSyncManager::ActivityKey(day, l); };
    queue->TrackedActivities = {key(today, level),           key(yesterday, level), key(yesterday, 4),
                                key(today - 86400 * 400, 1), "not-a-key",           key(today + 86400, 9)};
    // yesterday's level-5 record is not accepted yet: its day keeps a list
    queue->ActivityTasks[std::to_string(yesterday)].push_back(
        std::make_unique<KestrelSyncActivityTask>(ActivitySyncData(5, yesterday, "1.0")));
    // Yesterday's two keys and the one from 400 days back go. The pending level-5 record is a
    // different matter: it is only a day old and was never accepted, so the purge has to leave it
    // for upload.
    queue->PurgeObsoleteTasks();
    // today's and later days' keys stay, and what does not read as a key
    EXPECT_EQ(queue->TrackedActivities,
              (std::vector<std::string>{key(today, level), "not-a-key", key(today + 86400, 9)}));
    ASSERT_EQ(queue->ActivityTasks.size(), 1u);
    EXPECT_EQ(queue->ActivityTasks.begin()->second.size(), 1u);
    queue->AddActivityTask();  // today's accepted record is still never queued again
    EXPECT_EQ(queue->ActivityTasks.count(std::to_string(today)), 0u);
}

// An amount of zero or less is refused before anything happens: no record in the queue and no
// analytics event.
TEST_F(SyncQueue, ItemEntryPointAmountsAndHooks) {
    CreateQueue();
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 0);
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, -3);
    EXPECT_TRUE(queue->JournalRecords().empty());
    EXPECT_TRUE(TrackedAnalyticUtils::Tracked().empty());
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {11000, "GemsGained"}, {11051, "GemsGained"}, {12000, "GemsSpent"}, {21030, "CoinsGained"},
        {22051, "CoinsSpent"}, {22052, ""},          {31000, "KeysGained"}, {32051, "KeysSpent"}, {10999, ""},
    };
    // In the table the first digit goes with the currency and the second with gained (1) or spent
    // (2). The edges matter: 22051 still has a name while 22052 has none, and 10999, just below
    // 11000, has none either. An empty name stands for no event.
    for (const auto& [reason, name] : cases) EXPECT_EQ(KestrelSyncManager::ItemEventName(reason), name) << reason;
    KestrelSyncManager::AddItemSyncTask(static_cast<ResourceChangeReason>(21032), 250);
    ASSERT_EQ(Names(), (std::vector<std::string>{"CoinsGained"}));
    // The event carries the reason's name, not its number: 21032 goes in and "CoinsSourceLevelUp"
    // comes out.
    EXPECT_EQ(TrackedAnalyticUtils::Tracked()[0].parameters.at("Reason"), "CoinsSourceLevelUp");
}

TEST_F(SyncQueue, TestScreenHasItsTwentyButtonsAndRaceQueuesNothing) {
    Boot::RegisterContent();
    engine_->LoadSceneNow(KestrelAPITester::kSceneName);
    StepFrames(2);
    auto* tester = engine_->FindObjectOfType<KestrelAPITester>();
    ASSERT_NE(tester, nullptr);
    std::vector<std::string> labels;
    for (engine::GameObject* child : tester->grid->gameObject()->children())
        labels.push_back(child->GetComponent<AnalyticsButton>()->Label());
    EXPECT_EQ(labels, (std::vector<std::string>{"Register", "Login", "Player Get", "Player Set", "Achievement",
                                                "AdAnalytics", "DailyChallenge", "DroneUpgrade", "DroneEvolution",
                                                "GachaAnalytics", "LevelUp", "Mission", "CoinsGained", "CoinsSpent",
                                                "GemsGaines", "GemsSpent", "Revive", "Race", "DailyReward",
                                                "Vehicle"}));
    // The queue has to exist before the race button's action runs, otherwise an empty map would
    // prove nothing about the button.
    CreateQueue();
    tester->RaceTest();
    EXPECT_TRUE(queue->RaceSyncTasks.empty());
}

TEST_F(SyncQueue, ScriptedGrantsAndALevelUpReachTheServerOnce) {
    Start();
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 100);
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::GemsSourceInAppPurchase, 20);
    KestrelSyncManager::AddLevelSyncTask(2, 3, 4, 500, 9000, 10, 20, 30, 40, 1, 60, Utils::CurrentUTCTimestamp(), {});
    KestrelSyncManager::AddRaceSyncTask();
    for (int pass = 0; pass < 3; ++pass) StepSeconds(31);
    ASSERT_TRUE(Until([&] { return queue->KestrelSyncTasks.empty() && queue->RaceSyncTasks.empty(); }));
    // Another 61 s span two more intervals after the queue has drained, time enough for a record
    // sent twice to show up in the counts.
    StepSeconds(61);
    // Records are counted inside the bodies instead of counting requests, since one upload may
    // carry several records: the two items can arrive together or apart and still add up to 2.
    size_t items = 0;
    for (const auto& body : Uploads("01")) items += platform::ParseJson(body).size();
    size_t levels = 0;
    for (const auto& body : Uploads("02")) levels += platform::ParseJson(body).size();
    size_t races = 0;
    for (const auto& body : Uploads("07")) races += platform::ParseJson(body).size();
    EXPECT_EQ(items, 2u);
    EXPECT_EQ(levels, 1u);
    EXPECT_EQ(races, 1u);
    // Each entry point tracks one event at the call, in call order, and the later uploads add
    // none.
    EXPECT_EQ(Names(), (std::vector<std::string>{"CoinsGained", "GemsGained", "LevelUp", "RaceStarted"}));
}

}  // namespace
}  // namespace zvtest
