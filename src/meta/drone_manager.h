// The drone manager: the drone tables and per-drone configuration caches (filled by Init, which the
// configuration load calls on the static instance).
#pragma once

#include "engine/behaviour.h"

class DroneManager : public engine::Behaviour {
public:
    static DroneManager* Instance() { return instance_; }
    void OnEnable() override;
    void OnDestroy() override;

    void Init();
    bool initialised() const { return initialised_; }

private:
    static inline DroneManager* instance_ = nullptr;
    bool initialised_ = false;
};
