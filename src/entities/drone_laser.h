// The laser drone: while the finger is down it runs a fixed beam cycle on two clocks. After a
// cool-down a fan of thin minor beams grows at its angles, sweeps to straight up while firing,
// and retracts; then one wide major beam fires straight up with a pulsing width, alternating
// muzzle flashes and a sound loop, and fades. The beams are sprites; invisible shots spawned
// every bulletDelay carry their damage.
#pragma once

#include <string>
#include <vector>

#include "config/drone_ability_configs.h"
#include "entities/drone.h"

namespace Entities {

class ZVVisualProp;

class DroneLaser : public Drone {
  public:
    static constexpr float BEAM_EXTEND_TIME = 1.0f / 3;
    static constexpr float BEAM_RETRACT_TIME = 0.1f;
    static constexpr float BEAM_HOLD_TIME = 1.0f / 30;
    static constexpr float BEAM_COOLDOWN = 1.25f;
    static constexpr float BEAM_PULSE_FREQ = 1;
    static constexpr float BEAM_PULSE_WIDTH = 0.4f;
    static constexpr float BEAM_PULSE_ALPHA = 0.6f;
    static constexpr const char* BEAM_STATE_ALL_OFF = "all-off";
    static constexpr const char* BEAM_STATE_MINOR_EXTEND = "minor-extend";
    static constexpr const char* BEAM_STATE_MINOR_ROT = "minor-rotate";
    static constexpr const char* BEAM_STATE_MINOR_RETURN = "minor-return";
    static constexpr const char* BEAM_STATE_ALL_PAUSE = "all-pause";
    static constexpr const char* BEAM_STATE_MAJOR_EXTEND = "major-extend";
    static constexpr const char* BEAM_STATE_MAJOR_PULSE = "major-pulse";
    static constexpr const char* BEAM_STATE_MAJOR_FADE = "major-fade";
    static constexpr const char* kLoopKey = "LaserDroneLoop";

    std::vector<ZVVisualProp*> beamMinors;          // set in the template; the first bulletCount are used
    ZVVisualProp* muzzleFlash[2] = {nullptr, nullptr};  // set in the template
    ZVVisualProp* beamMajor = nullptr;               // set in the template
    ZVVisualProp* glow = nullptr;                    // set in the template
    ZVVisualProp* spark = nullptr;                   // set in the template
    float shootTimer = 0;   // master clock: down to 0, held there through the major beam
    float bulletTimer = 0;  // to the next damage shot
    int32_t bulletCounter = 0;
    float beamWTimer = 1;   // width pulse clock
    float beamLTimer = 0;   // length animation clock
    float beamMajorTimer = 0;  // left of the major beam; the full duration while none runs
    bool muzzleGlowFlip = false;
    float muzzleFlashTimer = 0;
    bool beamLoopSFX = false;
    DroneLaserBaseConfig config;  // the base configuration after set-up
    std::string beamState = BEAM_STATE_ALL_OFF;

    void Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t garageIndex,
              Entity* droneParent, const platform::JSONObject& visData, const DroneStatConfig& stats,
              std::shared_ptr<DroneTextureConfig> texConfig) override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Drone::OnUpdate;
    void HideAndSpawnExplosion() override;
    void ShowDrone() override;
    void OnDisable() override;  // the loop ends with the drone

    void UpdateShoot(float dt, bool burstOn, bool canShoot);
    void UpdateBeam(float dt, bool burstOn, bool canShoot);
    void UpdateBeamLength(float dt, const std::string& state);
    void UpdateBeamPulse(float dt, const std::string& state);
    void UpdateBeamRotation(float dt, const std::string& state);
    void UpdateGlow(float dt, bool canShoot);
    void UpdateMuzzleFlash(float dt);
    void Shoot(bool burstOn);

    // The minor beams set up from the data (no more than the template holds).
    size_t UsedMinors() const { return usedMinors_; }

  private:
    void ResetCycle(float extra);
    void StartLoop();
    void StopLoop();
    void HideAll();
    std::vector<ZVVisualProp*> Sprites() const;

    size_t usedMinors_ = 0;
    std::vector<float> minorAngles_;
    bool hidden_ = false;  // the vehicle was destroyed: nothing is drawn until it revives
};

}  // namespace Entities
