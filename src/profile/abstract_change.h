// One atomic step of a transaction.
#pragma once

namespace Transactions::Changes {

class AbstractChange {
public:
    virtual ~AbstractChange() = default;
    virtual void Execute() = 0;
    virtual bool CanExecute() { return true; }
};

}  // namespace Transactions::Changes
