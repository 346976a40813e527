#include "entities/barricade.h"

#include "framework/action_manager.h"
#include "framework/utils.h"

namespace Entities {

void Barricade::Init(const BarricadeData& variant, float x, float y, int32_t laneIndex) {
    MonoReset(nullptr);
    config = &variant;
    lane = laneIndex;
    triggeredDestroyEvent = false;
    SetLocAndTransform(x, y);
    Utils::Log("[Barricade] barricades are not built yet");
}

void Barricade::OnUpdate(float, float) {}

void Barricade::TriggerDestroyedEvent() {
    if (triggeredDestroyEvent) return;
    triggeredDestroyEvent = true;
    if (auto& e = ZVActionManager::Game::BarricadeDestroyed) e.Invoke();
}

}  // namespace Entities
