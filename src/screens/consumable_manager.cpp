/*
 * Keeps the live panel reachable through one shared pointer, and hides it at run set-up by scaling
 * it to zero.
 */
#include "screens/consumable_manager.h"

#include "engine/game_object.h"
#include "framework/utils.h"

void ConsumableManager::Awake() {
    instance_ = this;
}

void ConsumableManager::OnDestroy() {
    // A newer panel may have registered already; its pointer must survive this one's end.
    if (instance_ == this) instance_ = nullptr;
}

void ConsumableManager::Init() {
    transform().localScale = engine::Vector3::zero();
    Utils::Log("[ConsumableManager] the boosters panel is not built yet");
}
