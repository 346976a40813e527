// A pickup on the road: gold, powerups, the wrench, the daily and bounty tokens. Dropped several
// at a time by destroyed cars, missiles and barricade pieces, pickups fan out sideways from the
// drop point, bounce off the road edges, become collectable after a delay or once they fall back,
// can be pulled by the magnet (Game::UpdatePickupMagLoc) and are missed off the bottom of the
// screen. Collecting is the run controller's pickup step, once the player's vehicle touched one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entities/entity.h"
#include "entities/entity_ref.h"

class Avatar;
class QPSimplePoolable;
struct PickupConfig;
namespace engine {
class Collider;
class Sprite;
class TweenScale;
class UITexture;
}  // namespace engine

namespace Entities {

class Pickup : public Entity {
  public:
    static constexpr float kEdgeSlowK = 0.975f;  // per frame near a road edge
    static constexpr float kBounceK = 0.5f;      // share of the x speed kept by a bounce

    // ---- template data
    engine::UITexture* texture = nullptr;
    engine::Sprite* element1 = nullptr;           // optional overlay sprite, by name from the atlas
    engine::UITexture* element2 = nullptr;        // optional overlay texture that pops in
    engine::TweenScale* element2Tween = nullptr;  // its pop-in

    // ---- state
    std::shared_ptr<PickupConfig> config;
    engine::Vector2 speedK{1, 1};  // the dropper's speed factors
    bool pickable = false;
    bool magnetized = false;                    // a magnet is pulling it
    engine::Vector2 magnetDelta{10000, 10000};  // its offset from the pulling magnet
    std::string droneMount;                     // the pulling magnet's name; the vehicle's is ""
    EntityRef<Avatar> collidedWith;             // the player's vehicle once it touched the pickup

    // index is its place among count pickups dropped together; K the dropper's speed factors
    // (x, y), none or fewer than two for (1, 1).
    void Init(std::shared_ptr<PickupConfig> c, float x, float y, int32_t index, int32_t count,
              const std::vector<float>* K);
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;  // destroyed while on the road, it leaves the live list as a pooled one does

  private:
    QPSimplePoolable* poolable_ = nullptr;
};

}  // namespace Entities
