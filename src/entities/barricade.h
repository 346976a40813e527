// A road block across one lane: flat decals and obstacle pieces, some of them turning, each piece
// with its own collision (ObstacleCollision). It keeps its lane closed to traffic, waits at its
// spawn point until the lane below holds no car, then scrolls with the road, and goes back to the
// pool once the whole block has left the bottom of the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "entities/entity.h"

class ObstacleCollision;
class QPSimplePoolable;
struct BarricadeData;
namespace engine {
class UITexture;
}

namespace Entities {

class EntityShadow;

class Barricade : public Entity {
  public:
    static constexpr float kPoolY = -640;  // pooled once below this, lowered by YLimit
    static constexpr float kLaneBlockTime = 1;

    // ---- template data: one shadow per widget, one collision per obstacle widget (on its node)
    std::vector<engine::UITexture*> decals;
    std::vector<engine::UITexture*> obstacles;  // each node also holds a TweenRotation
    std::vector<EntityShadow*> decalShadows;
    std::vector<EntityShadow*> obstacleShadows;
    std::vector<ObstacleCollision*> obstacleCollisions;

    // ---- state
    const BarricadeData* config = nullptr;  // the variant for the run's background
    bool done = false;  // left the screen and back in the pool
    bool move = false;  // the lane below is clear: it moves with the road
    int32_t lane = -1;
    float YLimit = 0;   // the last laid obstacle's local y plus its height
    QPSimplePoolable* poolable = nullptr;
    bool triggeredDestroyEvent = false;  // BarricadeDestroyed has been raised for this use

    const std::vector<ObstacleCollision*>& GetCollision() const { return obstacleCollisions; }  // area damage

    void Init(const BarricadeData& variant, float x, float y, int32_t laneIndex);
    // The barricade's frame, not the base kinematic step: pooling, the lane block, the move.
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnDestroy() override;  // destroyed while on the road, it leaves the live list as a pooled one does
    // Pools the barricade once it has left the screen; true when it is done.
    bool isDone();
    // Raises BarricadeDestroyed on the first call only, however many pieces are destroyed.
    void TriggerDestroyedEvent();
    // No piece was run into by the player's vehicle and none was destroyed.
    bool Avoided() const;
};

}  // namespace Entities
