/*
 * Moves a road object by its own speed, the player's speed and a fading impulse, and keeps its
 * health and its node's placement. A step adds the displacement to mLoc and then writes mLoc and
 * the face angle to the node, so a position given by SetLoc alone shows on the node only once a
 * step or KeepInsideBoundary has run. The speed queries share their formulas with the step but
 * change nothing. A pooled object passes through MonoReset first, and its spin and damage must be
 * set after that call.
 */
#include "entities/entity.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/widget.h"
#include "framework/utils.h"
#include "race/background.h"
#include "race/game.h"

namespace Entities {

using engine::Mathf;

void Entity::OnUpdate(float dt, float /*avatarSpeedY*/) {
    // With mTimeK at its default 0 the object neither moves nor ages, though its impulse still
    // shrinks with every call.
    const float t = dt * mTimeK;
    mAge += t;

    // Trigonometry only for a turned displacement.
    const bool turned = !Mathf::Approximately(mMoveAngle, 0.0f);
    float s = 0, c = 1;
    if (turned) {
        s = std::sin(mMoveAngle * Mathf::PI / 180.0f);
        c = std::cos(mMoveAngle * Mathf::PI / 180.0f);
    }

    // The clamp bounds the relative speed only; the impulse rides on top and decays per step,
    // and acceleration takes effect from the next step.
    const float rx =
        FinalSpeed(mSpeed.x, mAvatarSpeed.x, mAvatarSpeedK.x, mSpeedMin.x, mSpeedMax.x, mImpulse.x);
    // The factor applies per call, whatever dt is: with 0.5 an impulse of 8 becomes 4, then 2. A
    // different step rate therefore changes how far a push carries.
    mImpulse.x *= mImpulseStopK.x;
    mSpeed.x += t * mAccel.x;
    const float dx = rx * t;

    const float ry =
        FinalSpeed(mSpeed.y, mAvatarSpeed.y, mAvatarSpeedK.y, mSpeedMin.y, mSpeedMax.y, mImpulse.y);
    mImpulse.y *= mImpulseStopK.y;
    mSpeed.y += t * mAccel.y;
    const float dy = ry * t;

    if (!turned) {
        mLoc.x += dx;
        mLoc.y += dy;
    } else {
        // A positive angle turns counterclockwise: at 90 degrees s is 1 and c is 0, so a step of
        // (0, 2) moves the object by (-2, 0).
        mLoc.x += c * dx - s * dy;
        mLoc.y += s * dx + c * dy;
    }

    mFaceAngle += t * mSpin;
    SetFaceAngle(mFaceAngle);

    engine::Transform& tr = transform();
    // Depth is set to 0 on every step, so a z given to the node elsewhere does not last.
    tr.localPosition = {mLoc.x, mLoc.y, 0};
    mLoc = {tr.localPosition.x, tr.localPosition.y};
}

float Entity::FinalSpeed(float speed, float avatarSpeed, float avatarSpeedK, float lo, float hi,
                         float impulse) const {
    // With speed 10, player's speed 30, share 1 and bounds -15 to 40, the relative speed -20 is
    // raised to -15; an impulse of 5 then gives -10.
    return Mathf::Clamp(speed - avatarSpeed * avatarSpeedK, lo, hi) + impulse;
}

float Entity::CalcFinalSpeedX() const {
    return FinalSpeed(mSpeed.x, mAvatarSpeed.x, mAvatarSpeedK.x, mSpeedMin.x, mSpeedMax.x, mImpulse.x);
}

float Entity::CalcFinalSpeedY() const {
    return FinalSpeed(mSpeed.y, mAvatarSpeed.y, mAvatarSpeedK.y, mSpeedMin.y, mSpeedMax.y, mImpulse.y);
}

float Entity::SpeedOverRoad(float speed, float avatarSpeed, float avatarSpeedK, float lo, float hi,
                            float impulse, bool addImpulse) const {
    // The own speed is returned as stored, with neither the bounds nor the player's speed applied.
    if (!addImpulse) return speed;
    // The bounds are compared with the own speed plus the unshared part of the player's speed.
    float a = speed + avatarSpeed * (1.0f - avatarSpeedK);
    if (a < lo)
        a = lo + avatarSpeed;
    else if (a > hi)
        a = hi + avatarSpeed;
    return a + impulse;
}

float Entity::GetSpeedX(bool addImpulse) const {
    return SpeedOverRoad(mSpeed.x, mAvatarSpeed.x, mAvatarSpeedK.x, mSpeedMin.x, mSpeedMax.x, mImpulse.x,
                         addImpulse);
}

float Entity::GetSpeedY(bool addImpulse) const {
    return SpeedOverRoad(mSpeed.y, mAvatarSpeed.y, mAvatarSpeedK.y, mSpeedMin.y, mSpeedMax.y, mImpulse.y,
                         addImpulse);
}

bool Entity::OnDamage(float d) {
    // With 50 hit points and 40 damage, a hit of 25 stops at 50 and reports death. Zero or
    // negative damage changes nothing, but the answer still tells whether the object is dead.
    if (d > 0) damageValue = Mathf::Clamp(damageValue + d, 0.0f, hitPoints);
    return damageValue >= hitPoints;
}

float Entity::GetHealth() const {
    // AddDamageValue may carry the damage past the hit points, hence the floor at 0.
    return std::max(hitPoints - damageValue, 0.0f);
}

void Entity::SetLocAndTransform(float px, float py) {
    mLoc = {px, py};
    engine::Transform& tr = transform();
    tr.localPosition = {px, py, tr.localPosition.z};
}

void Entity::SetFaceAngle(float val) {
    mFaceAngle = val;
    transform().SetLocalRotationZ(val);
}

void Entity::SetRot(float a) {
    transform().SetLocalRotationZ(a);
}

void Entity::SetScale(float scale) {
    transform().localScale = {scale, scale, scale};
}

void Entity::SetScale(float sx, float sy) {
    engine::Transform& tr = transform();
    tr.localScale = {sx, sy, tr.localScale.z};
}

float Entity::GetTop() const {
    return transform().localPosition.y + mSize.y / 2;
}

bool Entity::IsVisible() const {
    return mLoc.y - mSize.y / 2 < Game::MAX_Y;
}

void Entity::KeepInsideBoundary() {
    const BackgroundManager* background = BackgroundManager::Instance();
    if (!background) return;  // no road to keep to
    const float half = static_cast<float>(background->Width()) / 2;
    float x = mLoc.x;
    // The collider's half width keeps its edges on the road: a width of 10 and a collider of 2
    // limit x to -4..4.
    if (mLoc.x > half - colWidth / 2)
        x = half - colWidth / 2;
    else if (transform().localPosition.x < colWidth / 2 - half)
        x = colWidth / 2 - half;
    SetLocAndTransform(x, mLoc.y);
}

bool Entity::IsCollideRadius(float x, float y, float rad) const {
    // Squared distances avoid a root; a point exactly at the radius is outside.
    return (x - mLoc.x) * (x - mLoc.x) + (y - mLoc.y) * (y - mLoc.y) < rad * rad;
}

void Entity::SetTexture(engine::UITexture* texture, const std::string& file) {
    if (!texture) return;
    // The name without its extension (as Utils::StripExtensions), without a copy.
    const std::string_view name(file);
    // Without a dot rfind gives npos, the largest value, so min keeps the whole name.
    texture->SetTexturePath(name.substr(0, std::min(name.rfind('.'), name.size())));
}

void Entity::WarmTexture(const std::string& file) {
    if (file.empty()) return;
    auto texture = engine::Resources::LoadTexture(file.substr(0, std::min(file.rfind('.'), file.size())));
    if (engine::Engine* e = engine::Engine::Current(); texture && e && e->renderer()) e->renderer()->Prepare(texture);
}

void Entity::PrepareTexture(const std::string& file) {
    if (!file.empty()) engine::Resources::PrepareTexture(file.substr(0, std::min(file.rfind('.'), file.size())));
}

void Entity::SetColor(engine::Widget* tex, float r, float g, float b, float a) {
    if (tex) tex->color = engine::Color(r, g, b, a);
}

void Entity::SetColor(engine::Widget* tex, const std::vector<float>& color) {
    if (color.size() < 4) return;  // configuration colours are four values
    SetColor(tex, color[0], color[1], color[2], color[3]);
}

void Entity::SetColliderSize(engine::BoxCollider* collider, float width, float height) {
    // The size is remembered even without a collider, as the boundary clamp relies on it.
    if (collider) collider->size = {width, height};
    colWidth = width;
    colHeight = height;
}

void Entity::MonoReset(engine::Widget* tex, engine::Widget* left, engine::Widget* right) {
    for (engine::Widget* w : {tex, left, right})
        if (w) w->color = engine::Color::white();
    engine::Transform& tr = transform();
    tr.localScale = engine::Vector3::one();
    tr.SetRotationZ(0);
    mSpin = 0;
    damageValue = 0;
    mAge = 0;
    markAsDelete = false;
    // From here every EntityRef taken earlier reads as none, so take references to the object
    // after its reset.
    ++initGeneration;
}

}  // namespace Entities
