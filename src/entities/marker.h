// A roadside distance sign: a signboard standing at a road distance, its texture chosen by the
// run's background. The signs are placed at their start distances once the run's background is
// known after the run starts; the distance-marker manager moves them, fades them once passed and
// re-arms each at its next distance.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/art_names.h"
#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class UITexture;
}

namespace Entities {

class Marker : public engine::Behaviour {
  public:
    // ---- scene data
    engine::UITexture* marker = nullptr;  // the signboard
    int32_t start = 0;                    // the sign's first distance in a run

    // ---- state
    bool isVisible = false;      // within the screen's reach (the marker manager sets it)
    bool done = true;            // passed and faded out, waiting to be re-armed; true until first placed
    bool markerSpawned = false;  // the distance fly-outs of this placement have been shown
    int64_t distance = 0;        // road distance, in distance-score units
    float alpha = 0;             // fade-out countdown from 1 once passed; below 0 the sign is done
    bool set = false;            // placed at its start distance in this run
    // background type -> the signboard's texture
    const std::map<std::string, std::string> backgroundLoc = {
        {"freewayV1", ZV_TEXTURE("resources/Background/Background01/Signboard_01")},
        {"freewayV2", ZV_TEXTURE("resources/Background/Background02/Signboard_02")},
        {"iceV1", ZV_TEXTURE("resources/Background/Background03/Signboard_03")},
        {"iceV2", ZV_TEXTURE("resources/Background/Background04/Signboard_04")},
        {"sandV1", ZV_TEXTURE("resources/Background/Background05/Signboard_05")},
        {"sandV2", ZV_TEXTURE("resources/Background/Background06/Signboard_06")},
        {"dirtV2", ZV_TEXTURE("resources/Background/Background02/Signboard_02")},
        {"snowV2", ZV_TEXTURE("resources/Background/Background04/Signboard_04")},
    };

    // ---- lifecycle
    void OnEnable() override;  // hears GameStarted
    void OnDisable() override;

    // (Re)starts the wait for the run's background type, then places the sign at its start.
    void Init();
    // Re-arms the sign at its next distance (set is left as it is).
    void Init(int64_t dist);

  private:
    engine::Routine SetBackgroundMarker();
    bool SetSignboard();  // false for a background type without a signboard
    engine::RoutineHandle setRoutine_;
};

}  // namespace Entities
