// One vehicle of the garage's carousel: a non-driving avatar drawn from the vehicle's state.
#pragma once

#include <string>

#include "engine/behaviour.h"

class Avatar;

namespace DataSchema {
class VehicleData;
}

namespace UI {

class StoreVehicleScript : public engine::Behaviour {
  public:
    // The vehicle shown: a raw pointer into the profile, which makes its states anew when it is
    // loaded again; Refresh looks it up by id before each use.
    DataSchema::VehicleData* Vehicle = nullptr;
    std::string VehicleId;
    Avatar* VehicleAvatar = nullptr;  // scene data

    void OnEnable() override;
    void OnDisable() override;
    // The avatar again from the vehicle's configuration and its parts', without drones.
    void UpdateBody();
    DataSchema::VehicleData* Refresh();  // the profile's state of VehicleId (kept when no id is set)
};

}  // namespace UI
