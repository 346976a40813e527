/*
 * Subscribes on enable and removes the same object and method pair on disable, so no subscription
 * outlasts the enabled state.
 */
#include "screens/shell/zv_alert.h"

#include "framework/action_manager.h"

namespace UI {

void ZVAlert::OnEnable() {
    ZVActionManager::GameInit::OnManagersInitComplete.Add(this, &ZVAlert::OnManagersInitComplete);
}

void ZVAlert::OnDisable() {
    ZVActionManager::GameInit::OnManagersInitComplete.Remove(this, &ZVAlert::OnManagersInitComplete);
}

}  // namespace UI
