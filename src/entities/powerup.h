// Timed powerups that ride on the player's vehicle: the plain kind (double shot, score
// multiplier, double score, power time), the magnet and the dash. For now they keep their template
// and time; the blink, the magnet's ring and the dash's ram come with the powerups.
#pragma once

#include "config/pickup_configs.h"
#include "entities/entity.h"

class Avatar;
namespace engine {
class UITexture;
}

namespace Entities {

class Powerup : public Entity {
  public:
    engine::UITexture* texture = nullptr;
    TplPowerup config;
    float duration = 0;  // seconds it lasts

    virtual void Init(const TplPowerup& c, float x, float y, Avatar* avatar);
    virtual bool isDone() const { return mAge > duration; }
    virtual bool isInvisible() const { return config.invisble; }
    // Restarts a running powerup with a new template.
    void ResetPowerup(const TplPowerup& c);

  protected:
    void SetUp(const TplPowerup& c, const Avatar* avatar);
};

class PowerupMagnet : public Powerup {
  public:
    Avatar* owner = nullptr;
    void Init(const TplPowerup& c, float x, float y, Avatar* avatar) override;
    bool isDone() const override { return duration >= 0 && mAge > duration; }  // negative: the whole run
};

class PowerupDash : public Powerup {
  public:
    enum class DASH_STATE { STATE_ACCEL = 0, STATE_DECEL = 1 };
    Avatar* owner = nullptr;
    DASH_STATE state = DASH_STATE::STATE_ACCEL;
    bool DoCollisions = true;

    void Init(const TplPowerup& c, float x, float y, Avatar* avatar) override;
    bool isDone() const override;
};

}  // namespace Entities
