#include "entities/pickup.h"

#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace Entities {

namespace {
float At(const std::vector<float>& a, size_t i) {
    return i < a.size() ? a[i] : 0.0f;
}
}  // namespace

void Pickup::Init(std::shared_ptr<PickupConfig> c, float x, float y, int32_t, int32_t,
                  const std::vector<float>* K) {
    if (!poolable_) poolable_ = GetComponent<QPSimplePoolable>();
    collidedWith = nullptr;
    droneMount.clear();
    MonoReset(texture);
    config = std::move(c);
    SetLocAndTransform(x, y);
    pickable = magnetized = false;
    magnetDelta = {10000, 10000};
    speedK = K && K->size() >= 2 ? engine::Vector2((*K)[0], (*K)[1]) : engine::Vector2(1, 1);
    if (!config) return;
    SetTexture(texture, config->texture);
    if (texture) texture->SetDimensions(static_cast<int>(config->width), static_cast<int>(config->height));
    SetAvatarSpeedK(0, 1);
    SetTimeK(1);
    SetSpeed((At(config->speed, 0) + engine::Random::Range(0.0f, At(config->speedRnd, 0))) * speedK.x,
             (At(config->speed, 1) + engine::Random::Range(0.0f, At(config->speedRnd, 1))) * speedK.y);
    SetAccel(At(config->accel, 0), At(config->accel, 1));
    SetSpeedMin(-10000, -10000);
    SetSpeedMax(10000, 10000);
    SetSize(config->width, config->height);
}

void Pickup::OnUpdate(float dt, float avatarSpeedY) {
    Entity::OnUpdate(dt, avatarSpeedY);
    if (transform().localPosition.y >= Game::MIN_Y - GetHeight() / 2) return;
    UpdateDeleteStatus(true);  // the pickup step drops marked pickups from the live list
    if (auto& e = ZVActionManager::Game::PickupMissed) e.Invoke(this);
    if (poolable_) poolable_->Pool();
}

}  // namespace Entities
