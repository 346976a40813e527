#include "entities/visual.h"

#include "config/effect_configs.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/entity.h"

namespace Entities {

void EntityShadow::Init(const Shadow* config) {
    shadow = GetComponent<engine::UITexture>();
    engine::Transform& tr = transform();
    if (!config) {
        tr.localScale = engine::Vector3::zero();
        return;
    }
    tr.localScale = engine::Vector3::one();
    Entity::SetTexture(shadow, config->texture);
    if (shadow) shadow->SetDimensions(config->width, config->height);
    Entity::SetColor(shadow, config->color);
    prevAlpha = config->color.size() >= 4 ? config->color[3] : (shadow ? shadow->alpha() : 1.0f);
    const float ox = config->offset.size() > 0 ? static_cast<float>(config->offset[0]) : 0;
    const float oy = config->offset.size() > 1 ? static_cast<float>(config->offset[1]) : 0;
    tr.localPosition = {ox, oy, 0};
}

void EntityShadow::HideShadow() {
    if (shadow) shadow->SetAlpha(0);
}

void EntityShadow::ShowShadow() {
    if (shadow) shadow->SetAlpha(prevAlpha);
}

}  // namespace Entities
