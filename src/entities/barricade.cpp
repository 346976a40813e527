#include "entities/barricade.h"

#include "framework/utils.h"

namespace Entities {

void Barricade::Init(const BarricadeData& variant, float x, float y, int32_t laneIndex) {
    MonoReset(nullptr);
    config = &variant;
    lane = laneIndex;
    SetLocAndTransform(x, y);
    Utils::Log("[Barricade] barricades are not built yet");
}

void Barricade::OnUpdate(float, float) {}

}  // namespace Entities
