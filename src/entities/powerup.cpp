#include "entities/powerup.h"

#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "race/avatar.h"
#include "race/game.h"

namespace Entities {

void Powerup::SetUp(const TplPowerup& c, const Avatar* avatar) {
    config = c;
    duration = c.duration;
    if (avatar && avatar->ContainsPowerup(GameConstants::PowerUps::PowerTime)) duration *= c.moreTimeScaler;
    SetAvatarSpeedK(0, 0);
    SetTimeK(1);
    SetSpin(c.spin);
}

void Powerup::Init(const TplPowerup& c, float x, float y, Avatar* avatar) {
    MonoReset(texture);
    duration = 0;
    engine::Transform& tr = transform();
    tr.localPosition = {x, y, tr.localPosition.z};
    SetUp(c, avatar);
    if (!texture) return;
    texture->SetEnabled(!c.texture.empty());
    if (c.texture.empty()) return;
    SetTexture(texture, c.texture);
    texture->SetDimensions(static_cast<int>(c.width), static_cast<int>(c.height));
}

void Powerup::ResetPowerup(const TplPowerup& c) {
    const Game* game = Game::Instance();
    SetAge(0);
    SetUp(c, game ? game->avatar : nullptr);
    if (texture && !c.texture.empty()) {
        SetTexture(texture, c.texture);
        texture->SetDimensions(static_cast<int>(c.width), static_cast<int>(c.height));
    }
}

void PowerupMagnet::Init(const TplPowerup& c, float x, float y, Avatar* avatar) {
    Powerup::Init(c, x, y, avatar);
    owner = avatar;
}

void PowerupDash::Init(const TplPowerup& c, float x, float y, Avatar* avatar) {
    Powerup::Init(c, x, y, avatar);
    owner = avatar;
    state = DASH_STATE::STATE_ACCEL;
    DoCollisions = true;
}

bool PowerupDash::isDone() const {
    if (owner && owner->IsDead()) return true;
    return state == DASH_STATE::STATE_DECEL && owner && engine::Mathf::Approximately(owner->speedBurst, 0) &&
           mAge > duration;
}

}  // namespace Entities
