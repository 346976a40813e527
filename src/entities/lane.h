// One of the five lanes of the road: its centre, the two timers the lane spawner reads, and the
// enemy cars driving in it.
#pragma once

#include <vector>

#include "entities/entity.h"

namespace Entities {

class Vehicle;

class Lane : public Entity {
  public:
    float LocX = 0;    // x of the lane's centre in road units
    float delay = 0;   // game-speed time since a car last spawned in it
    float delay2 = 0;  // game-speed time with none of its cars above y = -50
    std::vector<Vehicle*> vehicles;

    // The node's local x becomes xPos (y and depth kept), both timers set, no cars.
    void Init(float xPos, float d1, float d2);
};

}  // namespace Entities
