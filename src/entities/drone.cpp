#include "entities/drone.h"

#include "engine/ui/ui_texture.h"
#include "entities/visual.h"

namespace Entities {

void Drone::Init(const platform::JSONObject&, const std::string& mount, int32_t, Entity*,
                 const platform::JSONObject&, const DroneStatConfig&, std::shared_ptr<DroneTextureConfig>) {
    mountPoint = mount;
}

void Drone::OnUpdate(float, float, bool, bool) {}

void Drone::HideAndSpawnExplosion() {
    if (shadow) shadow->HideShadow();
    for (engine::UITexture* w : {leftTexture, rightTexture})
        if (w) w->SetAlpha(0);
}

void Drone::ShowDrone() {
    if (shadow) shadow->ShowShadow();
    for (engine::UITexture* w : {leftTexture, rightTexture})
        if (w) w->SetAlpha(1);
}

}  // namespace Entities
