/*
 * Runs queued transactions one after another and keeps the store's writes in a batch until the
 * groups they belong to are finished. A group counts its waiting transactions and open scopes, and
 * is finished when both reach zero. Queueing and scopes raise the counts; the end of a transaction
 * or scope lowers them and then tries the release. All held groups share one store batch, so
 * BeginBatch and EndBatch are paired through a single flag.
 */
#include "profile/transaction_manager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "analytics/analytics_events.h"
#include "engine/log.h"
#include "framework/local_storage.h"
#include "platform/save_worker.h"

namespace Managers {

namespace {
LocalStorage& GameStore() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }
}  // namespace

// ---- write groups

TransactionManager::WriteGroup::WriteGroup(TransactionManager* queue) : queue_(queue) {
    if (!queue_) {
        GameStore().BeginBatch();
        batched_ = true;
        return;
    }
    // A running transaction's group wins over an open scope's, and only without either is a new
    // one made.
    group_ = queue_->running_ ? queue_->running_ : queue_->scope_ ? queue_->scope_ : std::make_shared<Group>();
    outer_ = queue_->scope_;
    queue_->scope_ = group_;
    ++group_->scopes;
    // Held from here on, so writes made before the first transaction runs are in the batch too.
    queue_->Hold(group_);
}

TransactionManager::WriteGroup::~WriteGroup() {
    if (batched_) {
        GameStore().EndBatch();
        return;
    }
    // Restoring the outer scope relies on scopes closing in reverse order of opening. The queue
    // must outlive the scope, since it is used here.
    queue_->scope_ = outer_;
    --group_->scopes;
    queue_->ReleaseFinishedGroups();
}

// ---- queue

void TransactionManager::QueueTransaction(std::shared_ptr<Transactions::AbstractTransaction> transaction) {
    if (!transaction) return;
    std::shared_ptr<Group> group = running_ ? running_ : scope_ ? scope_ : std::make_shared<Group>();
    ++group->waiting;
    groups_[transaction.get()] = std::move(group);
    ToProcess.push_back(std::move(transaction));
}

void TransactionManager::LateUpdate() {
    // A transaction may take many frames to finish; IsExecuting keeps a second from starting
    // meanwhile.
    if (!ToProcess.empty() && !IsExecuting) StartRoutine(ExecuteTransaction());
}

void TransactionManager::OnDestroy() { ReleaseAll(); }

// What is held in memory when the game quits still reaches the file, before the game exits.
void TransactionManager::OnApplicationQuit() {
    // The batch must end before the flush, or the held writes would not be part of it.
    ReleaseAll();
    platform::SaveWorker::Shared().FlushAll();
}

// ToProcess is public, so a transaction may be in it without a group. It then gets its own,
// counted as one waiting member so that Done balances.
std::shared_ptr<TransactionManager::Group> TransactionManager::GroupOf(const Transactions::AbstractTransaction* t) {
    const auto it = groups_.find(t);
    if (it != groups_.end()) return it->second;
    auto group = std::make_shared<Group>();
    group->waiting = 1;
    groups_[t] = group;
    return group;
}

// The held flag keeps a group from being listed twice, and holding_ keeps the batch from being
// opened twice.
void TransactionManager::Hold(const std::shared_ptr<Group>& group) {
    if (!group->held) {
        group->held = true;
        held_.push_back(group);
    }
    if (holding_) return;
    holding_ = true;
    GameStore().BeginBatch();
}

void TransactionManager::Done(const Transactions::AbstractTransaction* t) {
    const auto it = groups_.find(t);
    if (it == groups_.end()) return;
    --it->second->waiting;
    groups_.erase(it);
}

// A finished group leaves the list, but its writes stay in the batch while another group is still
// held.
void TransactionManager::ReleaseFinishedGroups() {
    std::erase_if(held_, [](const std::shared_ptr<Group>& g) {
        if (g->waiting > 0 || g->scopes > 0) return false;
        g->held = false;
        return true;
    });
    if (!held_.empty() || !holding_) return;
    holding_ = false;
    GameStore().EndBatch();
}

void TransactionManager::ReleaseAll() {
    for (const auto& g : held_) g->held = false;
    held_.clear();
    if (!holding_) return;
    holding_ = false;
    GameStore().EndBatch();
}

void TransactionManager::Finish(Transactions::AbstractTransaction& t, bool ok) {
    if (!t.finishedCallback) return;
    // A throwing callback must not leave the queue marked busy for ever.
    try {
        t.finishedCallback(ok);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[TransactionManager] finished callback failed: ") + e.what());
    } catch (...) {
        engine::Debug::LogError("[TransactionManager] finished callback failed");
    }
}

engine::Routine TransactionManager::ExecuteTransaction() {
    IsExecuting = true;
    // This copy keeps the transaction alive after the pop and across the frames it waits.
    std::shared_ptr<Transactions::AbstractTransaction> t = ToProcess.front();
    ToProcess.pop_front();
    const std::shared_ptr<Group> group = GroupOf(t.get());
    Hold(group);
    // Finish comes before Done so that what the callback queues is counted first. A lone purchase
    // has waiting 1; its callback queues a grant, making 2; Done brings it to 1 and the batch
    // stays open until the grant has run.
    const auto end = [&](bool ok) {
        running_ = group;  // what the callback queues belongs with this transaction
        Finish(*t, ok);
        running_.reset();
        Done(t.get());
        ReleaseFinishedGroups();
        IsExecuting = false;
    };

    running_ = group;
    bool runnable = false;
    bool failed = false;
    try {
        runnable = t->CanExecute();
        if (runnable) t->Execute();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[TransactionManager] ") + t->TypeName() + " failed: " + e.what());
        failed = true;
    } catch (...) {
        engine::Debug::LogError(std::string("[TransactionManager] ") + t->TypeName() + " failed");
        failed = true;
    }
    // Cleared before waiting, so what unrelated code queues in later frames does not join this
    // group.
    running_.reset();
    if (failed || !runnable) {
        end(false);
        co_return;
    }
    while (!t->HasExecuted) co_await engine::NextFrame();
    end(true);
}

}  // namespace Managers
