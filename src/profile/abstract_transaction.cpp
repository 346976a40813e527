/*
 * Checks and applies a transaction's changes in list order; Execute does not call CanExecute
 * itself.
 */
#include "profile/abstract_transaction.h"

namespace Transactions {

bool AbstractTransaction::CanExecute() {
    for (auto& c : Changes)
        if (!c->CanExecute()) return false;
    // An empty list also ends here, so it can execute.
    return true;
}

void AbstractTransaction::Execute() {
    if (HasExecuted) return;
    for (auto& c : Changes) c->Execute();
    HasExecuted = true;
}

void AbstractTransaction::ToJSON(platform::JSONNode& js) const { js.Set("ChangeType", TypeName()); }

}  // namespace Transactions
