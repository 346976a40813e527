// The upload queue against a backend that fails in every way a network does: 503, 429, a cut
// connection and a stalled reply, before or after the server stored the records, across five
// restarts that reload the queue from the store file. No record is lost, and one reaches the
// server twice only when an answer was lost after the server had stored it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "backend/backend_fixture.h"
#include "backend/kestrel_sync_manager.h"
#include "backend/www_request_executor.h"

namespace zvtest {
namespace {

// What the server does with one upload.
enum class Outcome {
    Unavailable,
    TooMany,
    CutBeforeStoring,
    StallBeforeStoring,
    CutAfterStoring,
    StallAfterStoring,
    Ok
};

class UploadFaultTest : public BackendFixture {
  protected:
    KestrelSyncManager* queue = nullptr;
    std::mutex mutex;
    std::map<int, int> applied;          // record id -> times the server stored it
    std::set<int> answerLostAfterStore;  // ids of a request stored but never answered
    size_t requests = 0;
    std::set<Outcome> seen;
    bool healthy = false;  // the last passes get a server that answers

    void SetUp() override {
        BackendFixture::SetUp();
        WWWRequestExecutor::timeoutSeconds = 1;  // a stalled reply times out quickly
        backend.server().Route("POST", "/v1/resources",
                               [this](const RecordedRequest& r) { return Serve(r); });
    }
    void TearDown() override {
        WWWRequestExecutor::timeoutSeconds = WWWRequestExecutor::kTimeoutSeconds;
        BackendFixture::TearDown();
        KestrelSyncManager::ResetForTests();
    }

    static std::vector<int> Ids(const std::string& body) {
        std::vector<int> ids;
        for (const auto& record : platform::ParseJson(body)) ids.push_back(record.at("a").get<int>());
        return ids;
    }

    CannedReply Serve(const RecordedRequest& request) {
        static const Outcome script[] = {Outcome::Unavailable,
                                         Outcome::CutAfterStoring,
                                         Outcome::TooMany,
                                         Outcome::StallBeforeStoring,
                                         Outcome::Ok,
                                         Outcome::CutBeforeStoring,
                                         Outcome::StallAfterStoring,
                                         Outcome::Unavailable,
                                         Outcome::Ok};
        std::lock_guard<std::mutex> lock(mutex);
        const Outcome outcome = healthy ? Outcome::Ok : script[requests++ % std::size(script)];
        seen.insert(outcome);
        const std::vector<int> ids = Ids(request.body);
        const bool stores = outcome == Outcome::Ok || outcome == Outcome::CutAfterStoring ||
                            outcome == Outcome::StallAfterStoring;
        if (stores)
            for (const int id : ids) ++applied[id];
        if (outcome == Outcome::CutAfterStoring || outcome == Outcome::StallAfterStoring)
            answerLostAfterStore.insert(ids.begin(), ids.end());
        switch (outcome) {
            case Outcome::Unavailable:
                return CannedReply::Status(503);
            case Outcome::TooMany:
                return CannedReply::Status(429);
            case Outcome::CutBeforeStoring:
            case Outcome::CutAfterStoring:
                return CannedReply::Reset();
            case Outcome::StallBeforeStoring:
                return CannedReply::Status(503).Delayed(1.5);
            case Outcome::StallAfterStoring:
                return CannedReply::Json("{}").Delayed(1.5);
            case Outcome::Ok:
                return CannedReply::Json("{}");
        }
        return CannedReply::Status(500);
    }

    void CreateQueue() {
        queue = engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>();
        StepFrames(1);
    }
    // One 30 s pass, and its answer.
    void Pass() {
        StepSeconds(31);
        ASSERT_TRUE(Until([&] { return !queue->isSyncing; }, 15));
    }
    size_t Pending() const {
        const auto it = queue->KestrelSyncTasks.find("01");
        return it == queue->KestrelSyncTasks.end() ? 0 : it->second.size();
    }
};

TEST_F(UploadFaultTest, NoRecordIsLostAndNoneAppliedTwiceUnlessItsAnswerWasLost) {
    SignIn();
    CreateManagers();
    CreateQueue();
    int next = 1;
    for (int session = 0; session < 6; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        for (int i = 0; i < 4; ++i)
            KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, next++);
        for (int pass = 0; pass < 4; ++pass) Pass();
        if (session == 5) break;
        // a restart: the queue comes back from the store file alone
        const size_t pending = Pending();
        engine::Destroy(queue->gameObject());
        StepFrames(1);
        LocalStorage::ResetForTests();
        CreateQueue();
        EXPECT_EQ(Pending(), pending) << "the stored queue holds what was not uploaded";
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        healthy = true;
    }
    for (int pass = 0; pass < 3 && Pending() > 0; ++pass) Pass();
    EXPECT_EQ(Pending(), 0u);

    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(seen.size(), 7u) << "every kind of fault came round";
    for (int id = 1; id < next; ++id) {
        EXPECT_GE(applied[id], 1) << "record " << id << " was lost";
        if (!answerLostAfterStore.count(id)) {
            EXPECT_EQ(applied[id], 1) << "record " << id << " was applied twice";
        }
    }
    EXPECT_FALSE(answerLostAfterStore.empty());
}


// The queue against the test backend (which drops a record whose identity it already stored)
// answering in every way that is not "taken": a redirect, a 204, an empty 200, an HTML 200 (empty
// and with a page), a cut connection and an answer lost after storing. Only what the backend took
// leaves the queue; nothing is stored twice.
class UploadReplyTest : public BackendFixture {
  protected:
    KestrelSyncManager* queue = nullptr;

    void SetUp() override {
        BackendFixture::SetUp();
        WWWRequestExecutor::timeoutSeconds = 1;
    }
    void TearDown() override {
        WWWRequestExecutor::timeoutSeconds = WWWRequestExecutor::kTimeoutSeconds;
        BackendFixture::TearDown();
        KestrelSyncManager::ResetForTests();
    }
    void Pass() {
        StepSeconds(31);
        ASSERT_TRUE(Until([&] { return !queue->isSyncing; }, 15));
    }
    size_t Pending() const {
        const auto it = queue->KestrelSyncTasks.find("01");
        return it == queue->KestrelSyncTasks.end() ? 0 : it->second.size();
    }
    std::map<int, int> Stored() const {
        std::map<int, int> times;  // record amount -> times stored
        for (const std::string& body : backend.Uploads("01"))
            for (const auto& record : platform::ParseJson(body)) ++times[record.at("a").get<int>()];
        return times;
    }
};

CannedReply Html(std::string body) {
    CannedReply r = CannedReply::Status(200, std::move(body));
    r.contentType = "text/html; charset=utf-8";
    return r;
}

TEST_F(UploadReplyTest, OnlyTheBackendsOwnAnswerDeliversAndNothingIsStoredTwice) {
    SignIn();
    CreateManagers();
    queue = engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>();
    StepFrames(1);
    Pass();  // the start's activity and profile go first

    CannedReply redirect = CannedReply::Status(302);
    redirect.headers.push_back({"Location", "http://portal.invalid/login"});
    struct Case {
        const char* name;
        CannedReply reply;
        bool afterStoring;  // the backend stored the records, then the answer went astray
        bool delivered;     // what the queue may count as taken
    };
    const Case cases[] = {
        {"302", redirect, false, false},
        {"204", CannedReply::Status(204), true, true},
        {"empty 200", CannedReply::Status(200), true, true},
        {"empty HTML 200", Html(""), false, false},
        {"HTML 200 page", Html("<html><body>Sign in to the network</body></html>"), false, false},
        {"reset", CannedReply::Reset(), false, false},
        {"answer lost after storing", CannedReply::Reset(), true, false},
    };
    int next = 1;
    size_t lost = 0, twice = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int first = next;
        for (int i = 0; i < 4; ++i) KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, next++);
        const engine::LogCapture log;
        if (c.afterStoring)
            backend.FaultAfterHandling("POST", "/resources", c.reply, 1);
        else
            backend.Fault("POST", "/resources", c.reply, 1);
        Pass();
        EXPECT_EQ(Pending(), c.delivered ? 0u : 4u);
        if (!c.delivered && c.reply.status < 400 && !c.reply.reset && c.reply.body.empty()) {
            // a page with a body does not parse as the backend's JSON: refused before this check
            EXPECT_TRUE(log.Contains("not the backend's answer: the upload is kept for the next try"));
        }
        Pass();  // the backend answers as itself
        EXPECT_EQ(Pending(), 0u);
        const std::map<int, int> stored = Stored();
        for (int id = first; id < next; ++id) {
            const auto it = stored.find(id);
            if (it == stored.end()) {
                ++lost;
            } else if (it->second > 1) {
                ++twice;
            }
        }
    }
    std::printf("upload replies: %d records, %zu lost, %zu stored twice, %zu resent and dropped by the backend\n",
                next - 1, lost, twice, backend.DroppedRecords());
    EXPECT_EQ(lost, 0u);
    EXPECT_EQ(twice, 0u);
    EXPECT_EQ(backend.DroppedRecords(), 4u) << "the lost answer's four records came again and were dropped";
}

TEST_F(UploadReplyTest, EveryUploadNamesItsRecordsInBodyOrderAndTheBodyStaysTheBareRecords) {
    SignIn();
    CreateManagers();
    queue = engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>();
    StepFrames(1);
    Pass();
    for (int i = 1; i <= 3; ++i) KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, i);
    std::vector<std::string> ids;
    for (const auto& task : queue->KestrelSyncTasks.at("01")) ids.push_back(task->TaskId);
    Pass();
    const std::vector<RecordedRequest> posts = backend.Requests("POST", "/resources");
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back().Header("X-Record-Ids"), ids[0] + "," + ids[1] + "," + ids[2]);
    const platform::JsonValue body = platform::ParseJson(posts.back().body);
    ASSERT_EQ(body.size(), 3u);
    for (const auto& record : body) EXPECT_FALSE(record.contains("taskId"));
}

}  // namespace
}  // namespace zvtest

namespace zvtest {
namespace {

// A queue grown long while the player was offline drains in uploads small enough for any
// server's header limit: one upload naming every record overran it and failed for ever.
TEST_F(UploadReplyTest, ALongQueueDrainsInUploadsOfAtMostAHundredRecords) {
    SignIn();
    CreateManagers();
    queue = engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>();
    StepFrames(1);
    Pass();
    const size_t before = backend.Requests("POST", "/resources").size();
    for (int i = 1; i <= 450; ++i) KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, i);
    Pass();
    EXPECT_EQ(Pending(), 0u);
    const std::vector<RecordedRequest> posts = backend.Requests("POST", "/resources");
    ASSERT_EQ(posts.size() - before, 5u);
    for (size_t i = before; i < posts.size(); ++i) {
        EXPECT_LE(platform::ParseJson(posts[i].body).size(), KestrelSyncManager::kMaxRecordsPerUpload);
        EXPECT_LE(posts[i].Header("X-Record-Ids").value_or("").size(), 4096u);
    }
    EXPECT_EQ(Stored().size(), 450u);
}

}  // namespace
}  // namespace zvtest
