// A missile strike on the road: a blinking warning sign near the top of the screen, then a target
// line down the road, then the missile falling down it; the strike removes itself once the missile
// has left the bottom of the screen. A strike with a target follows it sideways for a while.
// The hit itself is the collision piece the strike carries (HazardCollision).
#pragma once

#include <memory>

#include "engine/handle.h"
#include "entities/entity.h"

class HazardCollision;
class QPSimplePoolable;
struct MissileTemplateConfig;
namespace engine {
class GameObject;
class UITexture;
}  // namespace engine

namespace Entities {

class EntityShadow;
class ZVPlaySpriteAnim;

class Hazard : public Entity {
  public:
    static constexpr float kFallAccel = -1200;       // the missile speeds up down the road
    static constexpr float kFallHeading = 180;       // the missile's nose points down the road
    static constexpr float kSoundRandomMax = 0.25f;  // the strike's sound comes a little late

    enum HazardMissileState : int {
        WARNING_START_STATE = 0,
        WARNING_DOING_STATE = 1,
        WARNING_DONE_STATE = 2,
        LINE_START_STATE = 3,
        LINE_DOING_STATE = 4,
        LINE_DONE_STATE = 5,
        MISSILE_START_STATE = 6,
        MISSILE_DOING_STATE = 7,
        MISSILE_DONE_STATE = 8,
    };

    // ---- template data
    engine::UITexture* fire = nullptr;  // set up and kept hidden: the missile frames include the flame
    ZVPlaySpriteAnim* missile = nullptr;
    engine::UITexture* warning = nullptr;
    engine::UITexture* line = nullptr;
    EntityShadow* warningShadow = nullptr;
    EntityShadow* lineShadow = nullptr;
    EntityShadow* missileShadow = nullptr;
    EntityShadow* fireShadow = nullptr;
    HazardCollision* collision = nullptr;

    // ---- state
    std::shared_ptr<MissileTemplateConfig> config;
    engine::Handle<engine::GameObject> target;  // the node the strike follows sideways, or none
    HazardMissileState currentState = WARNING_START_STATE;
    float age = 0;
    float delayObject = 0;
    float delayTarget = 0;
    float delayLine = 0;
    float trackTargetTime = 0;
    float stateTime = 0;
    float changeStateTime = 0;  // the warning's current half-period
    float direction = 1;        // > 0: the down half of the blink; every strike opens on it
    float changeStateTimeMin = 0;
    QPSimplePoolable* poolable = nullptr;
    bool playSound = false;
    float random = 0;  // extra delay of the sound

    HazardCollision* GetCollision() const { return collision; }  // read by area damage

    void Init(std::shared_ptr<MissileTemplateConfig> c, float x, float y, engine::GameObject* tgt);
    // The strike's sequence for one frame; not the base kinematic step (the node does not move in
    // y, only the missile falls from it).
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnDestroy() override;  // destroyed while on the road, it leaves the live list as a pooled one does
    // The missile neither hit the player's vehicle nor was destroyed.
    bool Avoided() const;

  private:
    void Blink(float dt);
    void FadeLineIn();
    void FadeLineOut();
    void MoveMissile(float dt, float avatarSpeedY);
    void Finish();

    bool finished_ = false;
};

}  // namespace Entities
