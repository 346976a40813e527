// The player's two guns: the main gun firing straight up from the vehicle's nose, and the side
// weapon, a textured mount firing two shots per volley at configured offsets and angles. The
// player's vehicle steps them only while the player may shoot.
#pragma once

#include <memory>
#include <vector>

#include "entities/entity.h"
#include "entities/entity_ref.h"

class Avatar;
struct MainWeaponLevelConfig;
struct VehicleSideWeaponConfig;
namespace engine {
class UITexture;
}

namespace Entities {

class AvatarMainWeapon : public Entity {
  public:
    static constexpr float BULLET_SPAWN_OFFSET = 50;  // shots start this far above the vehicle
    static constexpr float kFireThreshold = 0.001f;   // a timer at or below this fires

    float shootDelay = 0;  // seconds until the next volley
    std::shared_ptr<MainWeaponLevelConfig> config;
    EntityRef<Avatar> owner;

    void Init(std::shared_ptr<MainWeaponLevelConfig> c, Avatar* a);
    // The firing step; the timer restarts at the full delay (no carry-over).
    void OnUpdate(float dt, bool burstMode);
    using Entity::OnUpdate;
};

class AvatarSideWeapon : public Entity {
  public:
    std::shared_ptr<VehicleSideWeaponConfig> config;  // none while disabled: it does not fire
    engine::UITexture* texture = nullptr;
    float shootDelay = 0;

    void Init(std::shared_ptr<VehicleSideWeaponConfig> c, const std::vector<float>& offset, bool desaturate);
    // The firing step; the mount itself does not move.
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnDisable() override;
};

}  // namespace Entities
