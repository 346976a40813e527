#include "entities/effects.h"

#include "config/effect_configs.h"
#include "config/enemy_configs.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/widget.h"
#include "framework/qp_pool_manager.h"
#include "race/entity_manager.h"

namespace Entities {

void TimedEffect::Begin(float x, float y, bool scenePosition, float life) {
    if (!poolable_) poolable_ = GetComponent<QPSimplePoolable>();
    engine::Transform& tr = transform();
    if (scenePosition)
        tr.SetPosition({x, y, tr.position().z});
    else
        tr.localPosition = {x, y, tr.localPosition.z};
    mLoc = {tr.localPosition.x, tr.localPosition.y};
    SetTimeK(1);
    SetSpeed(0, 0);
    SetAvatarSpeed(0, 0);
    SetAvatarSpeedK(0, 0);
    SetSpeedMin(-10000, -10000);
    SetSpeedMax(10000, 10000);
    SetAccel(0, 0);
    SetImpulse(0, 0);
    SetMoveAngle(0);
    life_ = life;
}

void TimedEffect::OnUpdate(float dt, float avatarSpeedY) {
    Entity::OnUpdate(dt, avatarSpeedY);
    if (mAge >= life_) {
        LeaveRoad();
        Pool();
    }
}

void TimedEffect::Pool() {
    if (poolable_) poolable_->Pool();
}

void Explosion::Init(const ExplosionConfig& config, float x, float y, bool flipHoriz) {
    MonoReset(texture);
    SetTexture(texture, config.texture);
    if (texture) texture->SetDimensions(config.width, config.height);
    SetSize(static_cast<float>(config.width), static_cast<float>(config.height));
    Begin(x, y, false, config.fadeStart + config.duration);
    if (flipHoriz) SetScale(-1, 1);
}

void Explosion::LeaveRoad() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->explosions, this);
}

void HitMarker::Init(const HitMarkerConfig& config, float x, float y) {
    MonoReset(texture);
    SetTexture(texture, config.texture);
    if (texture) texture->SetDimensions(config.width, config.height);
    SetSize(static_cast<float>(config.width), static_cast<float>(config.height));
    Begin(x, y, true, config.fadeStart + config.duration);
}

void HitMarker::LeaveRoad() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->hitmarkers, this);
}

void Flyout::Init(const ScoreFlyoutConfig& config, const std::string& label, float x, float y) {
    MonoReset(nullptr);
    if (text) {
        text->SetText(label);
        text->fontSize = config.size * 3;
        SetColor(text, config.color);
    }
    Begin(x, y, false, config.duration);
}

void Flyout::LeaveRoad() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->flyOuts, this);
}

void HealthBar::Init(std::shared_ptr<HealthBarConfig> c, Entity* p) {
    config = std::move(c);
    parent = p;
    if (!config) return;
    engine::Transform& tr = transform();
    if (config->offset.size() >= 2)
        tr.localPosition = {static_cast<float>(config->offset[0]), static_cast<float>(config->offset[1]),
                            tr.localPosition.z};
    if (widget) widget->SetDimensions(config->template_.width, config->template_.height);
}

void HealthBar::OnUpdate(float, float) {}

bool HealthBar::OnDamage(float) {
    Show();
    return true;
}

void HealthBar::Show() {
    if (widget) widget->SetAlpha(1);
}

void HealthBar::Hide() {
    if (widget) widget->SetAlpha(0);
}

}  // namespace Entities
