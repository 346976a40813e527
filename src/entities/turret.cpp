#include "entities/turret.h"

#include "engine/game_object.h"

namespace Entities {

void Turret::Init(std::shared_ptr<TurretConfig> t, float a, bool isEnemy) {
    config = std::move(t);
    state = TURRET_SHOOT_SLEEP;
    SetFaceAngle(a);
    angle = a;
    targetType = isEnemy;
}

void Turret::SetPosition() {
    transform().localPosition = engine::Vector3::zero();
}

void Turret::SetRot(float a) {
    transform().SetLocalRotationZ(a);
    angle = a;
}

void Turret::OnUpdate(float /*dt*/, float /*avatarSpeedY*/, bool /*burstOn*/, bool /*canShoot*/) {}

}  // namespace Entities
