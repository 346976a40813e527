// The base of every object that moves on the road: a logical position with a small kinematic
// model (own speed, bounds, a share of the player's speed, acceleration, a decaying impulse, move
// and face angles, spin), health, a removed mark, and helpers for the object's widgets.
//
// Entities are stepped only by their owners' OnUpdate calls (the run controller, the player's
// vehicle for its parts), never by the engine's update pass. Positions are road units (the entity
// parent's local space), times seconds, angles degrees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class BoxCollider;
class UITexture;
class Widget;
}  // namespace engine

namespace Entities {

class Entity : public engine::Behaviour {
  public:
    // ---- virtual slots
    virtual void Reset() {}
    // The kinematic step; the base does not read avatarSpeedY.
    virtual void OnUpdate(float dt, float avatarSpeedY);
    // The own speed without the impulse, or the speed over the road with it.
    virtual float GetSpeedY(bool addImpulse) const;
    // Adds positive damage, clamped to the hit points; true when the object is now dead.
    virtual bool OnDamage(float d);
    // Destruction of a piece of a larger object (a missile's collider, a barricade piece) by a
    // shot or a blast; the piece itself says what that does. Other entities ignore it.
    virtual void OnDestruct() {}

    // ---- kinematics
    float mAge = 0;    // scaled seconds stepped; 0 after MonoReset
    float mTimeK = 0;  // time scale of the steps; initialisers of moving objects set 1
    engine::Vector2 mLoc;
    engine::Vector2 mAvatarSpeed;   // the player's speed last handed to it
    engine::Vector2 mAvatarSpeedK;  // per axis, the share of mAvatarSpeed taken off the own speed
    engine::Vector2 mSpeed;
    engine::Vector2 mSpeedMin, mSpeedMax;  // bounds of the relative speed
    engine::Vector2 mAccel;
    engine::Vector2 mImpulse;       // added after the clamp; decays every step
    engine::Vector2 mImpulseStopK;  // per-step factor of the impulse
    float mMoveAngle = 0;           // the step's displacement is turned by it
    float mFaceAngle = 0;           // rotation of the node
    float mSpin = 0;                // degrees per second added to the face angle
    engine::Vector2 mSize;
    float mMass = 0;

    // ---- health and bookkeeping
    float hitPoints = 0;
    float damageValue = 0;
    bool markAsDelete = false;  // killed or collected
    int32_t score = 0;
    float colWidth = 0, colHeight = 0;  // of the box collider, kept for the boundary clamp
    float rocketTargetPenalty = 0;      // +1000 per homing rocket aiming at it
    // Counts the object's set-ups (MonoReset): a pooled object taken again is another object to
    // whoever remembered it, such as a shot's contacts or a rocket's target.
    uint32_t initGeneration = 0;

    // ---- plain accessors
    void SetLoc(float px, float py) { mLoc = {px, py}; }
    void SetLocX(float px) { mLoc.x = px; }
    void SetLocY(float py) { mLoc.y = py; }
    float GetLocX() const { return mLoc.x; }
    float GetLocY() const { return mLoc.y; }
    void SetAge(float age) { mAge = age; }
    float GetAge() const { return mAge; }
    void SetTimeK(float k) { mTimeK = k; }
    float GetTimeK() const { return mTimeK; }
    void SetSpeed(float sx, float sy) { mSpeed = {sx, sy}; }
    void SetSpeedX(float sx) { mSpeed.x = sx; }
    void SetSpeedY(float sy) { mSpeed.y = sy; }
    engine::Vector2 GetSpeed() const { return mSpeed; }
    void SetSpeedMin(float sx, float sy) { mSpeedMin = {sx, sy}; }
    void SetSpeedMinX(float sx) { mSpeedMin.x = sx; }
    void SetSpeedMinY(float sy) { mSpeedMin.y = sy; }
    float GetSpeedMinX() const { return mSpeedMin.x; }
    float GetSpeedMinY() const { return mSpeedMin.y; }
    void SetSpeedMax(float sx, float sy) { mSpeedMax = {sx, sy}; }
    void SetSpeedMaxX(float sx) { mSpeedMax.x = sx; }
    void SetSpeedMaxY(float sy) { mSpeedMax.y = sy; }
    float GetSpeedMaxX() const { return mSpeedMax.x; }
    float GetSpeedMaxY() const { return mSpeedMax.y; }
    void SetAvatarSpeed(float sx, float sy) { mAvatarSpeed = {sx, sy}; }
    void SetAvatarSpeedX(float sx) { mAvatarSpeed.x = sx; }
    void SetAvatarSpeedY(float sy) { mAvatarSpeed.y = sy; }
    float GetAvatarSpeedX() const { return mAvatarSpeed.x; }
    float GetAvatarSpeedY() const { return mAvatarSpeed.y; }
    void SetAvatarSpeedK(float x, float y) { mAvatarSpeedK = {x, y}; }
    void SetAvatarSpeedKX(float x) { mAvatarSpeedK.x = x; }
    void SetAvatarSpeedKY(float y) { mAvatarSpeedK.y = y; }
    float GetAvatarSpeedKX() const { return mAvatarSpeedK.x; }
    float GetAvatarSpeedKY() const { return mAvatarSpeedK.y; }
    void SetAccel(float ax, float ay) { mAccel = {ax, ay}; }
    void SetAccelX(float ax) { mAccel.x = ax; }
    void SetAccelY(float ay) { mAccel.y = ay; }
    float GetAccelX() const { return mAccel.x; }
    float GetAccelY() const { return mAccel.y; }
    void SetImpulse(float ix, float iy) { mImpulse = {ix, iy}; }
    void SetImpulseX(float ix) { mImpulse.x = ix; }
    void SetImpulseY(float iy) { mImpulse.y = iy; }
    float GetImpulseX() const { return mImpulse.x; }
    float GetImpulseY() const { return mImpulse.y; }
    void SetImpulseStopK(float ix, float iy) { mImpulseStopK = {ix, iy}; }
    void SetImpulseStopKX(float ix) { mImpulseStopK.x = ix; }
    void SetImpulseStopKY(float iy) { mImpulseStopK.y = iy; }
    float GetImpulseStopKX() const { return mImpulseStopK.x; }
    float GetImpulseStopKY() const { return mImpulseStopK.y; }
    void SetMoveAngle(float val) { mMoveAngle = val; }
    float GetMoveAngle() const { return mMoveAngle; }
    float GetFaceAngle() const { return mFaceAngle; }
    void SetSpin(float val) { mSpin = val; }
    float GetSpin() const { return mSpin; }
    void SetSize(float w, float h) { mSize = {w, h}; }
    void SetWidth(float w) { mSize.x = w; }
    void SetHeight(float h) { mSize.y = h; }
    float GetWidth() const { return mSize.x; }
    float GetHeight() const { return mSize.y; }
    void SetMass(float m) { mMass = m; }
    float GetMass() const { return mMass; }
    void SetHitPoints(float points) { hitPoints = points; }
    float GetHitPoints() const { return hitPoints; }
    float GetHealthMax() const { return hitPoints; }
    float GetDamageValue() const { return damageValue; }
    void SetDamageValue(float newVal) { damageValue = newVal; }
    void SetScore(int32_t s) { score = s; }
    int32_t GetScore() const { return score; }
    void UpdateDeleteStatus(bool status) { markAsDelete = status; }
    bool DeleteMe() const { return markAsDelete; }
    float GetColliderWidth() const { return colWidth; }
    float GetColliderHeight() const { return colHeight; }
    engine::Vector2 GetColliderSize() const { return {colWidth, colHeight}; }

    // ---- motion and health
    void AddImpulse(float ix, float iy) { mImpulse = mImpulse + engine::Vector2(ix, iy); }
    void AddImpulseX(float ix) { mImpulse.x += ix; }
    void AddImpulseY(float iy) { mImpulse.y += iy; }
    void AddDamageValue(float damage) { damageValue += damage; }  // not clamped
    float GetHealth() const;
    bool IsDead() const { return hitPoints <= damageValue; }
    float CalcFinalSpeedX() const;  // the relative speed of the axis, as the step computes it
    float CalcFinalSpeedY() const;
    float GetSpeedX(bool addImpulse) const;

    // ---- placement
    void SetLocAndTransform(float px, float py);  // depth kept
    void SetFaceAngle(float val);
    void SetRot(float a);  // the node only: the next step's face angle replaces it
    void SetScale(float scale);
    void SetScale(float sx, float sy);  // depth scale kept
    float GetTop() const;               // node's local y + height / 2
    // The lower edge has come onto the screen (the lower bound is not tested).
    bool IsVisible() const;
    // Keeps the object inside the road's width (the background's Width), y unchanged.
    void KeepInsideBoundary();
    bool IsCollideRadius(float x, float y, float rad) const;

    // ---- looks
    // Loads the texture resource named by the file without its extension; a missing one leaves
    // the widget without a main texture.
    static void SetTexture(engine::UITexture* texture, const std::string& file);
    // Loads the picture SetTexture would show, so that its first showing in a run frame loads
    // nothing (the cache keeps it until the next scene load).
    static void WarmTexture(const std::string& file);
    // Starts decoding that picture off the frame, for a scene about to show it.
    static void PrepareTexture(const std::string& file);
    static void SetColor(engine::Widget* tex, float r, float g, float b, float a);
    static void SetColor(engine::Widget* tex, const std::vector<float>& color);  // nothing unless 4 values
    void SetColliderSize(engine::BoxCollider* collider, float width, float height);
    // The common reset of a pooled object taken again: present widgets white, scale 1, world
    // rotation 0, spin, damage and age 0, removed mark cleared.
    void MonoReset(engine::Widget* tex, engine::Widget* left = nullptr, engine::Widget* right = nullptr);

  private:
    float FinalSpeed(float speed, float avatarSpeed, float avatarSpeedK, float lo, float hi,
                     float impulse) const;
    float SpeedOverRoad(float speed, float avatarSpeed, float avatarSpeedK, float lo, float hi, float impulse,
                        bool addImpulse) const;
};

// Drops the first occurrence of an entity from a live list (entities leave their lists themselves).
template <class T>
void RemoveFromList(std::vector<T*>& list, const T* e) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == e) {
            list.erase(it);
            return;
        }
}

}  // namespace Entities
