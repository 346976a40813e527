// Base of every transaction: an ordered list of changes applied together by the transaction queue.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "profile/abstract_change.h"
#include "platform/json_node.h"

namespace Transactions {

class AbstractTransaction {
public:
    using FinishedCallback = std::function<void(bool)>;

    virtual ~AbstractTransaction() = default;

    std::vector<std::unique_ptr<Changes::AbstractChange>> Changes;
    bool HasExecuted = false;
    FinishedCallback finishedCallback;  // false when refused or failed, true after it ran

    // True when every change can run (checked in order, stopping at the first refusal).
    virtual bool CanExecute();
    // Applies every change once; a second call does nothing.
    virtual void Execute();
    virtual void ToJSON(platform::JSONNode& js) const;
    virtual void Init(const platform::JSONNode& js) = 0;
    virtual const char* TypeName() const = 0;  // e.g. "Transactions.AddXpTransaction"
};

}  // namespace Transactions
