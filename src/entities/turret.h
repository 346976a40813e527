// The base of every turret, on enemy cars and on the player's vehicle. For now a turret takes its
// configuration and place on its mount; aiming and firing come with the turret kinds.
#pragma once

#include <memory>
#include <string>

#include "entities/entity.h"

struct TurretConfig;
namespace engine {
class UITexture;
}

namespace Entities {

class Turret : public Entity {
  public:
    static constexpr const char* TURRET_SHOOT_SLEEP = "sleep";

    engine::UITexture* texture = nullptr;  // the turret's look
    std::shared_ptr<TurretConfig> config;
    std::string state;
    float angle = 0;
    bool targetType = false;  // an enemy turret (aims at the player)

    // a = 180 and isEnemy true on enemy cars, a = 0 and false on the player's vehicle.
    virtual void Init(std::shared_ptr<TurretConfig> t, float a, bool isEnemy);
    virtual void SetPosition();  // the place on the mount
    void SetRot(float a);
    // The turret step with the owner's time; fires only while canShoot.
    virtual void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot);
    using Entity::OnUpdate;
};

}  // namespace Entities
