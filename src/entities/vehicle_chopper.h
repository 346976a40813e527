// The daily challenge's helicopter: an enemy vehicle that flies a rail of way points, leg by leg,
// on two manually advanced tweens (place and rotation), its rotor and the rotor's shadow spinning.
#pragma once

#include <memory>
#include <vector>

#include "config/scenario_configs.h"
#include "entities/vehicle.h"

namespace engine {
class Tween;
}

namespace Entities {

class ZVVisualProp;

class VehicleChopper : public Vehicle {
  public:
    // scene data of the template
    ZVVisualProp* blade = nullptr;
    ZVVisualProp* shadowBlade = nullptr;

    std::vector<RailConfig> rail;  // way points; times are arrival times from the rail's start
    int railIndex = 0;             // the way point being flown to
    float railTime = 0;            // time on the current leg
    std::shared_ptr<engine::Tween> railActionLoc, railActionRot;  // the current leg
    float bladeSpin = 0;                                          // degrees

    // a is not used: the rail's first way point gives the rotation.
    void Init(std::shared_ptr<EnemyConfig> enemy, float x, float y, int32_t a, std::vector<RailConfig> rails);
    // Starts the leg to the next way point; false when there is none.
    bool NextRailPoint();
    // Flies the rail; no car step. At the end of the rail, or dead, it leaves the road and is destroyed.
    void OnUpdate(float dt, float avatarSpeedY) override;

  private:
    void KillLeg();
    void Remove();
};

}  // namespace Entities
