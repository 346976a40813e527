// Short-lived road effects and the health bar over an enemy car. Explosions (an animated blast,
// optionally with a window of area damage), score fly-outs (texts animated by key frames) and hit
// markers (a spinning flash on a struck car) come from the pool through the entity manager, are
// stepped by the run controller and go back to the pool themselves when done. The health bar is
// a part of the enemy car's template, driven by the car.
#pragma once

#include <memory>
#include <string>

#include "config/effect_configs.h"
#include "entities/entity.h"
#include "entities/entity_ref.h"

struct HealthBarConfig;
class QPSimplePoolable;
namespace engine {
class Label;
class Sprite;
class UITexture;
class Widget;
}  // namespace engine

namespace Entities {

class ZVPlaySpriteAnim;

// What is left of an effect's fade: 1 − max((age − fadeStart) / duration, 0); at most 0 once the
// fade is over (also for a fade of no duration).
float FadeLeft(float age, float fadeStart, float duration);

class Explosion : public Entity {
  public:
    static constexpr float kMaxRadius = 1000000;  // of the area damage

    // Room for a usual blast's lists and names: a pooled one set up again copies its
    // configuration without allocating.
    Explosion() {
        config.growth.reserve(4);
        config.growthRnd.reserve(4);
        config.sounds.start.reserve(4);
        config.sounds.loop.reserve(4);
        config.texture.reserve(63);
    }

    ZVPlaySpriteAnim* effectTexture = nullptr;  // the blast's frames, template data
    ExplosionConfig config;
    bool flipHoriz = false;   // mirrored left to right
    bool damageDone = false;  // the area-damage window is over

    // x, y in road units.
    void Init(const ExplosionConfig& c, float x, float y, bool flip);
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnDestroy() override;  // destroyed while on the road, it leaves the live list as a pooled one does

  private:
    QPSimplePoolable* poolable_ = nullptr;
};

class Flyout : public Entity {
  public:
    // Room for a usual style's lists: a pooled text set up again copies its style without allocating.
    Flyout() {
        config.speed.reserve(2);
        config.speedRnd.reserve(2);
        config.color.reserve(4);
        config.keys.reserve(8);
    }

    engine::Label* text = nullptr;
    ScoreFlyoutConfig config;
    float duration = 0;  // seconds the text lives
    int keyIndex = 0;    // the current key frame

    // posX, posY in road units.
    void Init(const ScoreFlyoutConfig& c, const std::string& label, float posX, float posY);
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnDestroy() override;  // destroyed while on the road, it leaves the live list as a pooled one does

  private:
    QPSimplePoolable* poolable_ = nullptr;
};

class HitMarker : public Entity {
  public:
    // Room for any marker's record, made with the pooled object: a marker set up mid-run copies
    // its record without allocating.
    HitMarker() {
        template_.texture.reserve(96);
        template_.growth.reserve(2);
    }
    engine::UITexture* texture = nullptr;
    HitMarkerConfig template_;  // "template"
    bool flipHoriz = false;
    float angle = 0;  // current rotation in degrees
    float age = 0;    // seconds since Init

    // x, y in scene coordinates; the marker sits under the struck car's node.
    void Init(const HitMarkerConfig& config, float x, float y);
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnDestroy() override;  // a marker destroyed with its car leaves the live list

  private:
    void LeaveRoad();
    QPSimplePoolable* poolable_ = nullptr;
};

class HealthBar : public Entity {
  public:
    // ---- template data
    engine::Sprite* texture = nullptr;   // the fill
    engine::Widget* widget = nullptr;    // the whole bar, whose alpha shows or hides it
    engine::UITexture* Frame = nullptr;  // optional frame around the bar
    engine::Sprite* FrameBG = nullptr;   // background behind the fill

    // ---- state
    std::shared_ptr<HealthBarConfig> config;
    float damageOffset = 0;           // x shift of the fill that keeps its left end in place
    engine::Vector3 updatedPosition;  // local position given to the fill at every step
    EntityRef<Entity> parent;         // the car whose health it shows, while it is that car

    // At the configured offset on the car, with its fill, frame and background from the template.
    void Init(std::shared_ptr<HealthBarConfig> c, Entity* p);
    void OnUpdate(float dt, float avatarSpeedY) override;
    // Called by the car after its own damage: shows the bar, shrinks the fill toward its left end
    // and colours it by the health left; true.
    bool OnDamage(float d) override;
    void Show();
    void Hide();
};

}  // namespace Entities
