// The kill record carried by the hub's enemy-kill slot.
#pragma once

#include <string>
#include <vector>

namespace Entities {
class Vehicle;
}

namespace Missions {

class VehicleKillData {
public:
    VehicleKillData(Entities::Vehicle* vehicle, std::vector<std::string> death, double time, double lastDmgTime)
        : v(vehicle), deathT(std::move(death)), time(time), lastDmgTime(lastDmgTime) {}

    Entities::Vehicle* v;             // the killed car, valid during the raise
    std::vector<std::string> deathT;  // death tags of the kill
    double time;                      // run time of the kill
    double lastDmgTime;               // seconds since the player's vehicle last took damage
};

}  // namespace Missions
