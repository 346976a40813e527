// A road barricade. For now it only takes its variant and place and reports its destruction once;
// its pieces, their collisions and the lane it blocks come with the barricades.
#pragma once

#include <cstdint>
#include <vector>

#include "entities/entity.h"

struct BarricadeData;

namespace Entities {

class Barricade : public Entity {
  public:
    const BarricadeData* config = nullptr;  // the variant for the run's background
    int32_t lane = -1;
    std::vector<Entity*> obstacleCollisions;  // one hit piece per obstacle; none until pieces are built

    const std::vector<Entity*>& GetCollision() const { return obstacleCollisions; }  // read by area damage
    bool triggeredDestroyEvent = false;  // BarricadeDestroyed has been raised for this use

    void Init(const BarricadeData& variant, float x, float y, int32_t laneIndex);
    void OnUpdate(float dt, float avatarSpeedY) override;
    // Raises BarricadeDestroyed on the first call only, however many pieces are destroyed.
    void TriggerDestroyedEvent();
};

}  // namespace Entities
