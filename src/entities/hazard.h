// A missile strike on the road. For now it only takes its template and place; the warning line,
// the missile and its sequence come with the hazards.
#pragma once

#include <memory>

#include "entities/entity.h"

struct MissileTemplateConfig;
namespace engine {
class GameObject;
}

namespace Entities {

class Hazard : public Entity {
  public:
    std::shared_ptr<MissileTemplateConfig> config;
    engine::GameObject* target = nullptr;  // the node the missile tracks
    Entity* collision = nullptr;           // the missile's hit piece; none until the missile is built

    Entity* GetCollision() const { return collision; }  // read by area damage

    void Init(std::shared_ptr<MissileTemplateConfig> c, float x, float y, engine::GameObject* tgt);
    void OnUpdate(float dt, float avatarSpeedY) override;
};

}  // namespace Entities
