// The upload queue's journal: records replayed and compacted when the queue opens, a torn last line
// skipped with a log line, a save costing one line however long the queue, the older stored
// document moved in once, and the lines written after the profile change they belong with.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "backend/backend_fixture.h"
#include "backend/kestrel_sync_manager.h"
#include "backend/record_journal.h"
#include "framework/json_local_storage.h"
#include "platform/files.h"
#include "platform/save_worker.h"
#include "support/tracked_analytic_utils.h"

namespace zvtest {
namespace {

using platform::Files;
using platform::SaveWorker;

// A final newline adds no empty entry, and an unterminated tail still counts as a line: "a\nb\n"
// and "a\nb" both give two entries. Blank lines in the middle are kept as empty strings. The tests
// depend on this when they compare the size of the result with a number of records.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::vector<std::string> Ids(const std::vector<RecordJournal::Record>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.id);
    return out;
}

TEST(RecordJournalReplay, ChangesReplayToTheLiveRecordsInTheOrderFirstPut) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> ids;
        size_t skipped;
    };
    // The second put for "a" has the same id and a different value, so the cases can tell a
    // record's place in the order from its latest state.
    const std::string a = RecordJournal::PutLine("a", 1), a2 = RecordJournal::PutLine("a", 2);
    const std::string b = RecordJournal::PutLine("b", 1), c = RecordJournal::PutLine("c", 1);
    // In the repeated put, "a" keeps its place ahead of "b". A removal gives the place up, so a
    // later put of "a" lands after "b". Five characters of b's line plus a newline make one bad
    // line, which costs one skip and leaves c's line readable.
    const std::vector<Case> cases = {
        {"empty", "", {}, 0},
        {"puts", a + b + c, {"a", "b", "c"}, 0},
        {"a repeated put keeps the first place", a + b + a2, {"a", "b"}, 0},
        {"removed", a + b + RecordJournal::RemoveLine("a"), {"b"}, 0},
        {"removed then put again goes last", a + b + RecordJournal::RemoveLine("a") + a2, {"b", "a"}, 0},
        {"removing the unknown", RecordJournal::RemoveLine("z") + b, {"b"}, 0},
        {"torn last line", a + b + c.substr(0, c.size() / 2), {"a", "b"}, 1},
        {"half a line then a retry's own line", a + b.substr(0, 5) + "\n" + c, {"a", "c"}, 1},
        {"lines that are no change", a + "[1]\n{\"put\":3,\"record\":1}\n{\"x\":1}\n" + c, {"a", "c"}, 3},
    };
    for (const Case& k : cases) {
        const RecordJournal::Replay replay = RecordJournal::ReplayText(k.text, "test");
        EXPECT_EQ(Ids(replay.records), k.ids) << k.name;
        EXPECT_EQ(replay.skipped, k.skipped) << k.name;
    }
    // The table compares ids only, so an outdated value would pass there. Here "a" is put with 1
    // and then with 2, and the first record must hold 2.
    const auto replay = RecordJournal::ReplayText(a + b + a2, "test");
    EXPECT_EQ(replay.records[0].value, 2);  // the later state of a record
}

// Each test opens the queue itself, so it can prepare the journal file or the store first, and can
// close and reopen to stand for a restart.
class UploadJournal : public BackendFixture {
  protected:
    // Set by Open and null again after Close. The component belongs to its game object, so nothing
    // here deletes it.
    KestrelSyncManager* queue = nullptr;

    void SetUp() override {
        BackendFixture::SetUp();
        TrackedAnalyticUtils::Install();
        SyncProfile::ResetForTests();
    }
    void TearDown() override {
        // The observers capture locals of the test body by reference, and those are gone by the
        // time this runs. Clearing the observer first keeps a write during the base teardown from
        // calling into them.
        Files::SetReplaceObserverForTests(nullptr);
        BackendFixture::TearDown();
        KestrelSyncManager::ResetForTests();
    }
    void Open() { queue = engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>(); }
    // Needs an open queue. The frame after Destroy lets the engine act on the removal before
    // another queue is opened on the same journal.
    void Close() {
        engine::Destroy(queue->gameObject());
        StepFrames(1);
        queue = nullptr;
    }
    std::string Journal() {
        // Saves go through the worker, so reading without this wait could catch the file before
        // its last lines. A journal that does not exist reads as empty text.
        SaveWorker::Shared().Wait();
        return Files::ReadAllText(KestrelSyncManager::JournalPath()).value_or("");
    }
    void WriteJournal(const std::string& text) {
        Files::ProductPath(AnalyticsEvents::APP_NAME);
        // This replaces what the file held. The temporary stream closes at the end of the
        // statement, so the bytes are written before the test opens the queue, and binary mode
        // keeps the newlines as given.
        std::ofstream(KestrelSyncManager::JournalPath(), std::ios::binary) << text;
    }
    // a frame in which `change` runs in a behaviour's update, as the game's saves come
    void InFrame(std::function<void()> change) {
        // The object stays in the scene after its first update. Clearing the function there keeps
        // later frames from making the same change again.
        struct Once : engine::Behaviour {
            std::function<void()> change;
            void Update() override {
                if (change) change();
                change = nullptr;
            }
        };
        // The change is assigned before the frame is stepped, so that frame's update finds it.
        // When InFrame returns, the frame holding the change is over.
        engine::GameObject::Create("change")->AddComponent<Once>()->change = std::move(change);
        StepFrames(1);
    }
    static void Queue(int n) {
        for (int i = 0; i < n; ++i) KestrelSyncManager::AddAdSyncTask(AdEventSource::FreeChest);
    }
};

TEST_F(UploadJournal, TheQueueComesBackFromItsJournalAndTheStoreHoldsNoneOfIt) {
    Open();
    StepFrames(1);
    Queue(3);
    KestrelSyncManager::AddRaceSyncTask();
    KestrelSyncManager::AddRaceSyncTask();
    const std::string before = queue->ToJSONString();
    Close();
    // The lower bound is three chest puts and two race puts. It is no exact count, because the
    // start adds an activity record of its own.
    EXPECT_FALSE(Store().HasKey(KestrelSyncManager::kStoreKey));
    // four records, the race one put twice (its count changed)
    EXPECT_GE(Lines(Journal()).size(), 5u);

    Open();
    EXPECT_EQ(queue->ToJSONString(), before);
    EXPECT_EQ(Lines(Journal()).size(), queue->JournalRecords().size());  // compacted: each record once
}

TEST_F(UploadJournal, ASaveWithALongQueueAppendsOnlyItsOwnLine) {
    Open();
    StepFrames(1);
    Queue(1000);
    const std::string before = Journal();
    std::vector<std::string> replaced;
    // Set only after the thousand records are on disk, so the list holds just the whole-file
    // replacements made from here on.
    Files::SetReplaceObserverForTests([&](const std::string& path, std::string_view) { replaced.push_back(path); });
    InFrame([] { KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 100); });
    const std::string after = Journal();
    // Journal() has waited for the worker, so a rewrite of the journal would be in the list by
    // now.
    EXPECT_TRUE(std::find(replaced.begin(), replaced.end(), KestrelSyncManager::JournalPath()) == replaced.end());
    // This has to stop the test on failure: a shorter file would make the substr below throw.
    ASSERT_EQ(after.compare(0, before.size(), before), 0);  // the old lines untouched
    const std::vector<std::string> added = Lines(after.substr(before.size()));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(added[0].find("\"t/01/"), std::string::npos);
}

TEST_F(UploadJournal, DeliveredRecordsAreRemovedByLineAndStayGoneAfterARestart) {
    SignIn();
    CreateManagers();
    Open();
    StepFrames(1);
    Queue(2);
    GameManager::ResetForTests();
    StepSeconds(31);
    // Delivery takes the "09" key out of the map altogether rather than leaving an empty list
    // under it.
    ASSERT_TRUE(Until([&] { return queue->KestrelSyncTasks.count("09") == 0; }));
    // Both queued records travel in a single upload.
    EXPECT_EQ(backend.Uploads("09").size(), 1u);
    StepFrames(1);
    Close();
    // Read before the queue opens again, because opening compacts the journal and would drop the
    // remove lines along with the records they cancel.
    EXPECT_NE(Journal().find("\"remove\":\"t/09/"), std::string::npos);
    Open();
    EXPECT_EQ(queue->KestrelSyncTasks.count("09"), 0u);
}

TEST_F(UploadJournal, ATornLastLineIsSkippedWithALogLineAndCompactedAway) {
    const std::string good = RecordJournal::PutLine("x/19000_1", true);
    // Twelve characters of the second line, with no newline, stand for a write that was cut short.
    WriteJournal(good + RecordJournal::PutLine("x/19000_2", true).substr(0, 12));
    Open();
    EXPECT_TRUE(log_->Contains("torn last line"));
    EXPECT_EQ(queue->TrackedActivities, (std::vector<std::string>{"19000_1"}));
    // No frame has been stepped since Open, so skipping and compacting are both part of opening
    // the queue. The whole line survives byte for byte.
    EXPECT_EQ(Journal(), good);
}

TEST_F(UploadJournal, AQueueStoredAsOneDocumentMovesIntoTheJournalOnce) {
    // the queue of an older build, under the store key
    Open();
    StepFrames(1);
    Queue(2);
    KestrelSyncManager::AddRaceSyncTask();
    // The queue's own output serves as the stored document, so the reopened queue can be compared
    // with it as text.
    const std::string document = queue->ToJSONString();
    Close();
    // With the journal gone, the document in the store is the only source the next Open can read
    // the records from.
    Files::Delete(KestrelSyncManager::JournalPath());
    Store().SetString(KestrelSyncManager::kStoreKey, document);

    Open();
    EXPECT_EQ(queue->ToJSONString(), document);
    EXPECT_FALSE(Store().HasKey(KestrelSyncManager::kStoreKey));
    const size_t records = queue->JournalRecords().size();  // the activity record of the start too
    EXPECT_EQ(Lines(Journal()).size(), records);
    Close();

    // a kill between the journal's write and the document's removal: both are found, each record kept once
    Store().SetString(KestrelSyncManager::kStoreKey, document);
    // Each record is now in the journal and in the document. Adding instead of merging by id would
    // show as a longer text and more lines than before.
    Open();
    EXPECT_EQ(queue->ToJSONString(), document);
    EXPECT_EQ(Lines(Journal()).size(), records);
    EXPECT_FALSE(Store().HasKey(KestrelSyncManager::kStoreKey));
}

TEST_F(UploadJournal, ARecordReachesTheDiskAfterTheProfileChangeOfItsFrame) {
    Open();
    StepFrames(1);
    const std::string storeFile = Files::Join(Files::ProductPath(AnalyticsEvents::APP_NAME), JSONLocalStorage::FILENAME);
    bool recordBeforeProfile = false;
    int profileWrites = 0;
    Files::SetReplaceObserverForTests([&](const std::string& path, std::string_view) {
        // Other files may be replaced while the observer is set; only the store's own file marks
        // the moment the profile lands.
        if (path != storeFile) return;
        ++profileWrites;
        // the journal as it is when the profile lands: the frame's record is not in it yet
        const std::string text = Files::ReadAllText(KestrelSyncManager::JournalPath()).value_or("");
        if (text.find("\"t/01/") != std::string::npos) recordBeforeProfile = true;
    });
    InFrame([&] {
        Store().SetInt("gold", 350);
        KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 250);
    });
    EXPECT_NE(Journal().find("\"t/01/"), std::string::npos);
    // Without this count the next check could pass for the wrong reason: if the profile were not
    // written, the flag would stay false.
    EXPECT_EQ(profileWrites, 1);
    EXPECT_FALSE(recordBeforeProfile);
}

TEST_F(UploadJournal, ARecordWaitsWhileTheStoreHoldsTheGrantItBelongsWith) {
    Open();
    StepFrames(1);
    InFrame([&] {
        // The open batch keeps the gold change back in the store, and the upload record made in
        // the same frame has to be kept back with it.
        Store().BeginBatch();
        Store().SetInt("gold", 350);
        KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 250);
    });
    StepFrames(2);
    // Three frames have passed since the change began, so the record is held by the batch and not
    // merely by the end of its own frame.
    EXPECT_EQ(Journal().find("\"t/01/"), std::string::npos);
    InFrame([&] { Store().EndBatch(); });
    EXPECT_NE(Journal().find("\"t/01/"), std::string::npos);
}

}  // namespace
}  // namespace zvtest
