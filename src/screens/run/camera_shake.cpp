#include "screens/run/camera_shake.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/time.h"

namespace UI {

void CameraShake::Awake() {
    instance = this;
    // from now on, or the first frame's delta would be the whole uptime
    _timeAtCurrentFrame = _timeAtLastFrame = engine::Time::realtimeSinceStartup();
}

void CameraShake::Update() {
    const float t = engine::Time::realtimeSinceStartup();
    _fakeDelta = t - _timeAtLastFrame;
    _timeAtCurrentFrame = _timeAtLastFrame = t;
}

void CameraShake::OnDisable() {
    // the routine dies with the object: leave the camera where it rests, not off-centre
    if (shaking_) transform().localPosition = _originalPos;
    shaking_ = false;
    routine_ = {};
}

void CameraShake::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraShake::Shake(float duration, float amount) {
    CameraShake* shake = instance;
    if (!shake || !shake->gameObject()->activeInHierarchy()) return;
    // a shake over a shake keeps the first rest position, so the camera comes back centred
    if (!shake->IsShaking()) shake->_originalPos = shake->transform().localPosition;
    shake->StopRoutine(shake->routine_);
    shake->shaking_ = true;
    shake->routine_ = shake->StartRoutine("Shake", shake->ShakeRoutine(duration, amount));
}

void CameraShake::TestShake() {
    Shake(2, 4);
}

engine::Routine CameraShake::ShakeRoutine(float duration, float amount) {
    float remaining = duration;
    while (remaining > 0) {
        transform().localPosition = _originalPos + engine::Random::insideUnitSphere() * amount;
        remaining -= _fakeDelta;
        co_await engine::NextFrame();
    }
    transform().localPosition = _originalPos;
    shaking_ = false;
}

void CameraShakeEffect::OnEnable() {
    CameraShake::Shake(Duration, Amount);
}

}  // namespace UI
