// A pickup on the road (gold, powerups, the daily and bounty tokens). For now it takes its look
// and motion and leaves the road off the bottom of the screen; the fan-out, its elements and the
// contact with the player's vehicle come with the pickups.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/entity.h"

class Avatar;
class QPSimplePoolable;
struct PickupConfig;
namespace engine {
class UITexture;
}

namespace Entities {

class Pickup : public Entity {
  public:
    engine::UITexture* texture = nullptr;

    std::shared_ptr<PickupConfig> config;
    engine::Vector2 speedK{1, 1};
    bool pickable = false;
    bool magnetized = false;  // a magnet is pulling it
    engine::Vector2 magnetDelta{10000, 10000};
    std::string droneMount;
    Avatar* collidedWith = nullptr;  // the player's vehicle once it touched the pickup

    // index is its place among count pickups dropped together; K the dropper's speed factors.
    void Init(std::shared_ptr<PickupConfig> c, float x, float y, int32_t index, int32_t count,
              const std::vector<float>* K);
    void OnUpdate(float dt, float avatarSpeedY) override;

  private:
    QPSimplePoolable* poolable_ = nullptr;
};

}  // namespace Entities
