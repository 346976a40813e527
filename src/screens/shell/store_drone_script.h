// The drone body display: the two halves of a drone's body drawn from its texture for a mount side;
// the right half is mirrored by its template, both anchored at the inner edge.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace DataSchema {
class DroneData;
}
namespace engine {
class UITexture;
}

namespace UI {

class StoreDroneScript : public engine::Behaviour {
  public:
    // scene data
    engine::UITexture* Body = nullptr;
    engine::UITexture* BodyLeft = nullptr;
    engine::UITexture* BodyRight = nullptr;
    int MaxBodyHeight = 200;  // the tallest the halves may be drawn

    DataSchema::DroneData* Drone = nullptr;  // the drone shown
    std::string DroneId;                     // finds it again in a replaced profile

    // Shows the halves with the drone's left texture ("left") or right one (any other side).
    void SetBody(const std::string& side);

    // An evolution redraws the body for the drone's own side.
    void OnEnable() override;
    void OnDisable() override;
    void OnEvo();
};

}  // namespace UI
