// The upload queue against a backend that fails in every way a network does: 503, 429, a cut
// connection and a stalled reply, before or after the server stored the records, across five
// restarts that reload the queue from the store file. No record is lost, and one reaches the
// server twice only when an answer was lost after the server had stored it.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zvtest
