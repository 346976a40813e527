#include "meta/drone_manager.h"

void DroneManager::OnEnable() { instance_ = this; }

void DroneManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void DroneManager::Init() { initialised_ = true; }
