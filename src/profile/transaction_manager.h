// The one first-in first-out transaction queue: at most one transaction started per late-frame step.
#pragma once

#include <deque>
#include <memory>

#include "engine/behaviour.h"
#include "profile/abstract_transaction.h"

namespace Managers {

class TransactionManager : public engine::Behaviour {
public:
    void QueueTransaction(std::shared_ptr<Transactions::AbstractTransaction> transaction);
    void LateUpdate() override;

    std::deque<std::shared_ptr<Transactions::AbstractTransaction>> ToProcess;
    bool IsExecuting = false;

private:
    engine::Routine ExecuteTransaction();
    static void Finish(Transactions::AbstractTransaction& t, bool ok);
};

}  // namespace Managers
