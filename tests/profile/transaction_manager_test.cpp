// The transaction queue: first in first out, one start per late-frame step, refusals and errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/time.h"
#include "profile/transaction_manager.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Drives a TransactionManager frame by frame and checks when each queued transaction starts and
// what it reports. Make builds a transaction around one NoteChange; the change writes its line
// when applied and the finished callback writes the outcome. Both write to one Journal whose lines
// begin with the frame number, so a single vector comparison covers order and timing. Changes and
// callbacks keep a raw pointer to the Journal, so it must outlive every transaction that uses it.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(std::to_string(Time::frameCount()) + ":" + s); }
};

class NoteChange : public Transactions::Changes::AbstractChange {
public:
    NoteChange(Journal* j, std::string name, bool ok = true, bool throws = false)
        : j_(j), name_(std::move(name)), ok_(ok), throws_(throws) {}
    // The throw comes before the journal line, so a failing change leaves no "apply" entry, only
    // the callback's "false".
    void Execute() override {
        if (throws_) throw std::runtime_error("cannot apply " + name_);
        j_->Add("apply " + name_);
    }
    bool CanExecute() override { return ok_; }

private:
    Journal* j_;
    std::string name_;
    bool ok_, throws_;
};

class TestTransaction : public Transactions::AbstractTransaction {
public:
    void Init(const platform::JSONNode&) override {}
    const char* TypeName() const override { return "Transactions.TestTransaction"; }
};

std::shared_ptr<TestTransaction> Make(Journal* j, const std::string& name, bool ok = true, bool throws = false) {
    auto t = std::make_shared<TestTransaction>();
    t->Changes.push_back(std::make_unique<NoteChange>(j, name, ok, throws));
    // The name is captured by value because the callback runs frames after Make has returned.
    t->finishedCallback = [j, name](bool r) { j->Add(name + (r ? " true" : " false")); };
    return t;
}

class Queue : public EngineFixture {
protected:
    Journal j;
    Managers::TransactionManager* q = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        q = GameObject::Create("q")->AddComponent<Managers::TransactionManager>();
    }
};

struct Queuer : Behaviour {
    std::function<void()> once;
    void Update() override {
        if (once) {
            // Moved to a local and cleared before the call, so the work runs in one Update only; a
            // moved-from std::function is not guaranteed to be empty.
            auto f = std::move(once);
            once = nullptr;
            f();
        }
    }
};

TEST_F(Queue, RunsOnePerLateFrameInQueueOrderAlsoWhenQueuedFromUpdate) {
    // Uses up frame 1, so the queuer's first Update falls in frame 2.
    StepFrames(1);
    auto* queuer = GameObject::Create("u")->AddComponent<Queuer>();
    queuer->once = [&] {
        q->QueueTransaction(Make(&j, "a"));
        q->QueueTransaction(Make(&j, "b"));
        q->QueueTransaction(Make(&j, "c"));
    };
    StepFrames(4);
    // Queued during frame 2's Update: the first runs in that frame's late step.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"2:apply a", "2:a true", "3:apply b", "3:b true", "4:apply c",
                                                 "4:c true"}));
}

TEST_F(Queue, RefusedTransactionAppliesNothingAndErrorsDoNotBlockTheQueue) {
    auto refused = std::make_shared<TestTransaction>();
    refused->Changes.push_back(std::make_unique<NoteChange>(&j, "first", true));
    // The first change would agree, so the missing "apply first" line shows that the refusal is
    // found before anything is applied.
    refused->Changes.push_back(std::make_unique<NoteChange>(&j, "second", false));
    refused->finishedCallback = [this](bool r) { j.Add(std::string("refused ") + (r ? "true" : "false")); };
    q->QueueTransaction(refused);
    q->QueueTransaction(Make(&j, "boom", true, true));
    q->QueueTransaction(Make(&j, "after"));
    StepFrames(3);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"1:refused false", "2:boom false", "3:apply after", "3:after true"}));
    EXPECT_TRUE(log_->ContainsError("cannot apply boom"));
    // The flag has to come down after a throw as well, or the queue would look busy forever.
    EXPECT_FALSE(q->IsExecuting);
}

TEST_F(Queue, EmptyTransactionRunsAndExecuteTwiceAppliesOnce) {
    auto empty = std::make_shared<TestTransaction>();
    bool result = false;
    empty->finishedCallback = [&](bool r) { result = r; };
    q->QueueTransaction(empty);
    StepFrames(1);
    EXPECT_TRUE(result);
    auto t = Make(&j, "x");
    t->Execute();
    t->Execute();
    // The one line is "apply x": the second Execute adds nothing, and a direct Execute does not
    // call the finished callback, which would add "x true".
    EXPECT_EQ(j.lines.size(), 1u);
}

TEST_F(Queue, TransactionQueuedFromACallbackRunsAfterThoseAlreadyWaiting) {
    auto first = Make(&j, "first");
    first->finishedCallback = [&](bool) {
        j.Add("first done");
        // Joins the queue in frame 1 behind "waiting", so it runs in frame 3 rather than 2.
        q->QueueTransaction(Make(&j, "late"));
    };
    q->QueueTransaction(first);
    q->QueueTransaction(Make(&j, "waiting"));
    StepFrames(3);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"1:apply first", "1:first done", "2:apply waiting", "2:waiting true",
                                                 "3:apply late", "3:late true"}));
}

}  // namespace
}  // namespace zvtest
