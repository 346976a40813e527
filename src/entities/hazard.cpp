#include "entities/hazard.h"

#include "framework/utils.h"

namespace Entities {

void Hazard::Init(std::shared_ptr<MissileTemplateConfig> c, float x, float y, engine::GameObject* tgt) {
    MonoReset(nullptr);
    config = std::move(c);
    target = tgt;
    SetLocAndTransform(x, y);
    Utils::Log("[Hazard] missile strikes are not built yet");
}

void Hazard::OnUpdate(float, float) {}

}  // namespace Entities
