// The distance signs along the road: each set sign is placed at its distance ahead of the player's
// vehicle, shows its distance as two fly-outs when it comes up, fades once passed and is re-armed
// at its next distance.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/handle.h"
#include "entities/entity.h"

namespace Entities {
class Marker;
}

class MarkerManager : public Entities::Entity {
  public:
    static MarkerManager* Instance() { return instance_; }

    static constexpr float SHOW_BELOW_Y = 960;              // a sign closer than this is on the road
    static constexpr float PASSED_BEHIND = 50;              // this far below the vehicle it starts fading
    static constexpr float FADE_PER_EVENT = 1.0f / 170;     // of the fade counter, at game speed 1
    static constexpr float FLYOUT_X = 200, FLYOUT_Y = 200;  // the distance fly-outs, left and right

    // ---- scene data
    std::vector<engine::Handle<Entities::Marker>> markers;  // in order; the walk stops at the first unset one

    // ---- lifecycle
    void Awake() override;
    void OnEnable() override;  // hears AvatarDistance
    void OnDisable() override;
    void OnDestroy() override;

    // Every distance event; the run's distance score is read instead of the event's value.
    void UpdateMarkers(int64_t dist);
    // The sign's next distance: 1000 -> 5000, 2500 -> 7500, 5000 -> 10000, 7500 -> 15000, then +10000.
    static int64_t NextDistance(int64_t distance);

  private:
    static inline MarkerManager* instance_ = nullptr;
};
