#include "profile/transaction_manager.h"

#include <exception>
#include <string>

#include "engine/log.h"

namespace Managers {

void TransactionManager::QueueTransaction(std::shared_ptr<Transactions::AbstractTransaction> transaction) {
    if (transaction) ToProcess.push_back(std::move(transaction));
}

void TransactionManager::LateUpdate() {
    if (!ToProcess.empty() && !IsExecuting) StartRoutine(ExecuteTransaction());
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
    std::shared_ptr<Transactions::AbstractTransaction> t = ToProcess.front();
    ToProcess.pop_front();
    bool runnable = false;
    try {
        runnable = t->CanExecute();
        if (runnable) t->Execute();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[TransactionManager] ") + t->TypeName() + " failed: " + e.what());
        Finish(*t, false);
        IsExecuting = false;
        co_return;
    } catch (...) {
        engine::Debug::LogError(std::string("[TransactionManager] ") + t->TypeName() + " failed");
        Finish(*t, false);
        IsExecuting = false;
        co_return;
    }
    if (!runnable) {
        Finish(*t, false);
        IsExecuting = false;
        co_return;
    }
    while (!t->HasExecuted) co_await engine::NextFrame();
    Finish(*t, true);
    IsExecuting = false;
}

}  // namespace Managers
