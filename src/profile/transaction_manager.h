// The one first-in first-out transaction queue: at most one transaction started per late-frame step.
//
// What a transaction grants and the state that records it reach the store file in one write: the
// queue holds the game store's writes while a transaction runs, and for as long as transactions
// that belong with it are still waiting. A transaction queued while another one runs (from its
// Execute, its finished callback or a handler of an event it raises) belongs with that one, so a
// purchase and the grant its callback queues land together; callers join several transactions of
// their own with a WriteGroup:
//
//   {
//       Managers::TransactionManager::WriteGroup together(GameManager::TransactionManager());
//       queue->QueueTransaction(markDone);   // both run in their own frames, as ever,
//       queue->QueueTransaction(payReward);  // but the file is written once, after the second
//   }
//
// A kill before that write loses the whole group, never a part of it.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.h"
#include "profile/abstract_transaction.h"

namespace Managers {

class TransactionManager : public engine::Behaviour {
    struct Group;

public:
    // Every store write from its start until the last transaction queued while it lived has run
    // reaches the file in one write. Inside a running transaction it joins that transaction's
    // group; nested, the outer one's. A null queue makes it a plain batch of the scope's writes.
    class WriteGroup {
      public:
        explicit WriteGroup(TransactionManager* queue);
        ~WriteGroup();
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

      private:
        TransactionManager* queue_;
        std::shared_ptr<Group> group_;
        std::shared_ptr<Group> outer_;
        bool batched_ = false;  // no queue: the scope holds the store itself
    };

    void QueueTransaction(std::shared_ptr<Transactions::AbstractTransaction> transaction);
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // Whether the store's writes are held for a group now (for tests and the save path).
    bool HoldsWrites() const { return holding_; }

    std::deque<std::shared_ptr<Transactions::AbstractTransaction>> ToProcess;
    bool IsExecuting = false;

private:
    struct Group {
        int waiting = 0;     // queued or running members
        int scopes = 0;      // open WriteGroup scopes
        bool held = false;   // its writes are being held
    };

    engine::Routine ExecuteTransaction();
    void Finish(Transactions::AbstractTransaction& t, bool ok);
    std::shared_ptr<Group> GroupOf(const Transactions::AbstractTransaction* t);
    void Hold(const std::shared_ptr<Group>& group);
    void Done(const Transactions::AbstractTransaction* t);
    void ReleaseFinishedGroups();  // writes once no held group has anything left to run
    void ReleaseAll();

    std::unordered_map<const Transactions::AbstractTransaction*, std::shared_ptr<Group>> groups_;
    std::vector<std::shared_ptr<Group>> held_;
    std::shared_ptr<Group> running_;  // the group of the transaction being executed or finished
    std::shared_ptr<Group> scope_;    // the innermost open WriteGroup's group
    bool holding_ = false;
};

}  // namespace Managers
