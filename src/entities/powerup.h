// Timed powerups that ride on the player's vehicle: the plain kind (double shot, score
// multiplier, double score, power time), the magnet with its pulsing ring and the dash, a speed
// burst that ends in an invincible ram shot. The vehicle steps each one with its own step time,
// moves it to itself and pools it once it reports itself done.
#pragma once

#include "config/pickup_configs.h"
#include "engine/routine.h"
#include "entities/entity.h"
#include "entities/entity_ref.h"

class Avatar;
class QPSimplePoolable;
namespace engine {
class Collider;
class UITexture;
}  // namespace engine

namespace Entities {

class Powerup : public Entity {
  public:
    engine::UITexture* texture = nullptr;
    TplPowerup config;
    float duration = 0;                    // seconds it lasts
    QPSimplePoolable* poolable = nullptr;  // taken from the object at the first Init

    // ---- virtual slots
    virtual void Init(const TplPowerup& c, float x, float y, Avatar* avatar);
    virtual bool isDone() const { return mAge > duration; }
    virtual bool isInvisible() const { return config.invisble; }

    // Restarts a running powerup with a new template: its time begins again.
    void ResetPowerup(const TplPowerup& c);

  protected:
    void SetUp(const TplPowerup& c, const Avatar* avatar);
    void ShowTexture(const TplPowerup& c);  // texture and size, then a one-frame blink

  private:
    engine::Routine Blink();
    engine::RoutineHandle blink_;
};

// The double shot: what it changes is the vehicle's, while its type is held.
class PowerupDouble : public Powerup {};

class PowerupMagnet : public Powerup {
  public:
    EntityRef<Avatar> owner;
    float _pulseTimer = 0;  // seconds into the ring's current pulse

    void Init(const TplPowerup& c, float x, float y, Avatar* avatar) override;
    bool isDone() const override { return duration >= 0 && mAge > duration; }  // negative: the whole run
    // The ring shrinks and fades from full size to nothing once per pulse while the owner lives.
    void OnUpdate(float dt, float avatarSpeedY) override;
};

class PowerupDash : public Powerup {
  public:
    enum class DASH_STATE { STATE_ACCEL = 0, STATE_DECEL = 1 };
    static constexpr float kBurstBlend = 0.1f;  // share of the target burst taken per frame
    static constexpr float kDecelFrames = 6;    // the burst dies away in this many frames

    EntityRef<Avatar> owner;
    DASH_STATE state = DASH_STATE::STATE_ACCEL;
    bool DoCollisions = true;  // rams cars, barricade pieces and missiles

    void Init(const TplPowerup& c, float x, float y, Avatar* avatar) override;
    // Done at once when the owner is dead (or gone); otherwise once the ram is fired, the burst
    // has died away and the time is up.
    bool isDone() const override;
    // Builds the owner's burst, blinks its warning near the end and fires the ram shot at it;
    // then lets the burst die away.
    void OnUpdate(float dt, float avatarSpeedY) override;
    // Cars, barricade pieces and missiles while it rams; pickups it collects whether or not they
    // are collectable yet.
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void Ram();
    void Warn(float age);
    void Collect(engine::GameObject* node);
};

}  // namespace Entities
