// The main-thread queue's owed answers: as they come by default; with answer frames set, each on
// the frame its expectation fixed, whether the worker answered early or late, in the order expected.
#include "engine/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_fixture.h"

namespace zvtest {
namespace {

using engine::MainThreadQueue;

class OwedAnswers : public EngineFixture {
  protected:
    void TearDown() override {
        MainThreadQueue::SetAnswerFrames(0);
        EngineFixture::TearDown();
    }
    // answers from another thread after `delayMs`, appending `name` to ran when run
    void AnswerLater(const MainThreadQueue::Ticket& owed, std::string name, int delayMs) {
        workers.emplace_back([this, owed, name, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            MainThreadQueue::Answer(owed, [this, name] { ran.push_back(name + "@" + std::to_string(frame())); });
            answered.fetch_add(1);
        });
    }
    void JoinWorkers() {
        for (auto& w : workers) w.join();
        workers.clear();
    }
    std::vector<std::thread> workers;
    std::vector<std::string> ran;
    std::atomic<int> answered{0};
};

TEST_F(OwedAnswers, RunAsTheyComeByDefault) {
    StepFrames(3);
    auto owed = MainThreadQueue::Expect(10);
    AnswerLater(owed, "reply", 0);
    JoinWorkers();
    StepFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"reply@4"});
}

TEST_F(OwedAnswers, FixedFramesHoldEarlyAnswersAndWaitForLateOnes) {
    MainThreadQueue::SetAnswerFrames(6);
    StepFrames(10);
    // expected in frames 10 and 11: early, late (the frames run faster than the worker), early
    auto early = MainThreadQueue::Expect(10);
    auto late = MainThreadQueue::Expect(10);
    StepFrames(1);
    auto next = MainThreadQueue::Expect(10);
    AnswerLater(early, "early", 0);
    AnswerLater(next, "next", 0);
    while (answered.load() < 2) std::this_thread::yield();
    AnswerLater(late, "late", 200);

    StepFrames(5);  // to frame 16
    EXPECT_EQ(ran, (std::vector<std::string>{"early@16", "late@16"}));
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"early@16", "late@16", "next@17"}));
    JoinWorkers();
}

TEST_F(OwedAnswers, AnAnswerPastItsWaitLimitRunsWhenItComes) {
    MainThreadQueue::SetAnswerFrames(2);
    auto owed = MainThreadQueue::Expect(0.05);
    StepFrames(2);  // waits 50 ms at frame 2, then goes on without it
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(log_->ContainsError("did not come within"));
    AnswerLater(owed, "reply", 0);
    JoinWorkers();
    StepFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"reply@3"});
}

TEST_F(OwedAnswers, PostsFromTheMainThreadKeepTheirNextFrame) {
    MainThreadQueue::SetAnswerFrames(6);
    MainThreadQueue::Post([this] { ran.push_back("post@" + std::to_string(frame())); });
    StepFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"post@1"});
}

}  // namespace
}  // namespace zvtest
