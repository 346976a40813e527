// Short-lived road effects: explosions, hit markers and score fly-outs, and the health bar over an
// enemy car. For now each effect shows its texture or text where it was spawned and leaves the
// road once its configured life is over; growth, fading, spin, area damage and fly-out key frames
// come with combat. The bar sits at its place on the car and shows from the car's first damage;
// its fill, frame and colours come with combat too.
#pragma once

#include <memory>
#include <string>

#include "entities/entity.h"

struct ExplosionConfig;
struct HealthBarConfig;
struct HitMarkerConfig;
struct ScoreFlyoutConfig;
class QPSimplePoolable;
namespace engine {
class Label;
class UITexture;
class Widget;
}  // namespace engine

namespace Entities {

// What the three share: a life in scaled seconds, then out of its live list and back to the pool.
class TimedEffect : public Entity {
  public:
    void OnUpdate(float dt, float avatarSpeedY) override;

  protected:
    void Begin(float x, float y, bool scenePosition, float life);
    virtual void LeaveRoad() = 0;
    void Pool();
    float life_ = 0;

  private:
    QPSimplePoolable* poolable_ = nullptr;
};

class Explosion : public TimedEffect {
  public:
    engine::UITexture* texture = nullptr;
    void Init(const ExplosionConfig& config, float x, float y, bool flipHoriz);

  protected:
    void LeaveRoad() override;
};

class HitMarker : public TimedEffect {
  public:
    engine::UITexture* texture = nullptr;
    void Init(const HitMarkerConfig& config, float x, float y);  // x, y in scene coordinates

  protected:
    void LeaveRoad() override;
};

class Flyout : public TimedEffect {
  public:
    engine::Label* text = nullptr;
    void Init(const ScoreFlyoutConfig& config, const std::string& label, float x, float y);

  protected:
    void LeaveRoad() override;
};

class HealthBar : public Entity {
  public:
    engine::Widget* widget = nullptr;  // the whole bar, whose alpha shows or hides it
    std::shared_ptr<HealthBarConfig> config;
    Entity* parent = nullptr;  // the car whose health it shows

    // At the configured offset on the car.
    void Init(std::shared_ptr<HealthBarConfig> c, Entity* p);
    void OnUpdate(float dt, float avatarSpeedY) override;
    bool OnDamage(float d) override;  // shows the bar; true
    void Show();
    void Hide();
};

}  // namespace Entities
