/*
 * Runs the short-lived road effects (explosions, floating labels and hit markers) and the health
 * bar. An effect's Init clears what its previous use left, takes the new config and resets the
 * motion; OnUpdate then animates it until its time is up. At the end it leaves its EntityManager
 * list first and goes back to the pool second, and OnDestroy also clears the list entry so that no
 * pointer to a dead object stays there. The health bar works differently: OnDamage computes its
 * fill, and OnUpdate only applies the position.
 */
#include "entities/effects.h"

#include <algorithm>
#include <cmath>

#include "config/enemy_configs.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/widget.h"
#include "entities/visual.h"
#include "framework/qp_pool_manager.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"

namespace Entities {

using engine::Mathf;

namespace {
// Shared by the effects: own motion only, wide bounds, time scale 1.
void FreeMotion(Entity& e, float avatarShareY) {
    e.SetTimeK(1);
    e.SetAvatarSpeed(0, 0);
    // Explosion passes 1 here, Flyout and HitMarker pass 0.
    e.SetAvatarSpeedK(0, avatarShareY);
    e.SetSpeedMin(-10000, -10000);
    e.SetSpeedMax(10000, 10000);
    e.SetAccel(0, 0);
    e.SetImpulse(0, 0);
    e.SetMoveAngle(0);
}

// Scale growth per second; a flipped effect keeps its x scale negative while it grows.
template <class Growth>
void Grow(Entity& e, const Growth& growth, bool flipHoriz, float dt) {
    // A growth list with fewer than two values leaves the scale as it is.
    if (growth.size() < 2) return;
    const engine::Vector3 s = e.transform().localScale;
    // Growth is added to the size without its sign, which is put back afterwards. A flipped scale
    // of -1 with growth 2 and dt 0.1 becomes -1.2; added directly it would shrink to -0.8.
    float x = std::fabs(s.x) + static_cast<float>(growth[0]) * dt;
    if (flipHoriz) x = -x;
    e.SetScale(x, s.y + static_cast<float>(growth[1]) * dt);
}

void Pool(QPSimplePoolable* poolable) {
    // Without a poolable component nothing happens here, so the effect has left its list but its
    // object stays.
    if (poolable) poolable->Pool();
}
}  // namespace

float FadeLeft(float age, float fadeStart, float duration) {
    // A fade of no duration is over as soon as it starts (rather than never, through 0 / 0).
    if (duration <= 0) return age >= fadeStart ? 0.0f : 1.0f;
    // The duration counts from fadeStart, not from the effect's start. With fadeStart 2 and
    // duration 4 the result is 1 up to age 2, 0.75 at age 3 and 0 at age 6. It goes negative after
    // that, so callers compare with 0 rather than test for equality.
    return 1 - std::max((age - fadeStart) / duration, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Explosion

void Explosion::Init(const ExplosionConfig& c, float x, float y, bool flip) {
    // Looked up once and kept when the pooled object is used again.
    if (!poolable_) poolable_ = GetComponent<QPSimplePoolable>();
    MonoReset(nullptr);
    // Must be cleared for each use, or a reused explosion would deal no damage.
    damageDone = false;
    config = c;
    engine::Transform& tr = transform();
    tr.localPosition = {x, y, tr.localPosition.z};
    SetLoc(x, y);
    flipHoriz = flip;
    FreeMotion(*this, 1);
    SetSpeed(0, 0);
    if (effectTexture) effectTexture->Init(c.width, c.height, false, false, 1);
    SetSize(static_cast<float>(c.width), static_cast<float>(c.height));
    if (!c.sounds.start.empty())
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(c.sounds.start);
}

void Explosion::OnDestroy() {
    // Only the list entry is dropped: an object being destroyed can't go back to the pool.
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->explosions, this);
}

void Explosion::OnUpdate(float dt, float avatarSpeedY) {
    Entity::OnUpdate(dt, avatarSpeedY);
    if (effectTexture) effectTexture->OnUpdate(dt);

    if (!damageDone && config.damage) {
        const ExplosionDamageConfig& d = *config.damage;
        const float age = GetAge();
        // Both ends are exclusive, and the area damage is applied on every update that falls
        // inside the window, not once. If stop equals start, the window is empty.
        if (age > d.start && age < d.stop) {
            if (Game* game = Game::Instance()) {
                const engine::Vector3 p = transform().localPosition;
                // Half the width at the current scale, so the reach grows with the picture up to
                // kMaxRadius: a width of 200 at scale 1.5 gives 150 before the cap.
                const float radius = std::min(transform().localScale.x * GetWidth() * 0.5f, kMaxRadius);
                game->AreaDamageVehicle(p.x, p.y, radius, d.vehicleVal, d.avatarVal, 0, 0);
            }
        } else if (age >= d.stop && age > d.start) {
            // Once the window has passed, later updates skip the damage block.
            damageDone = true;
        }
    }

    if (FadeLeft(GetAge(), config.fadeStart, config.duration) > 0) {
        Grow(*this, config.growth, flipHoriz, dt);
        return;
    }
    // The fade time is over, but the explosion stays, no longer growing, until its sprite
    // animation has finished too. Without an effectTexture it goes at once.
    if (effectTexture && !effectTexture->IsDone()) return;
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->explosions, this);
    Pool(poolable_);
}

// ---------------------------------------------------------------------------------------------
// Flyout

void Flyout::Init(const ScoreFlyoutConfig& c, const std::string& label, float posX, float posY) {
    if (!poolable_) poolable_ = GetComponent<QPSimplePoolable>();
    MonoReset(text);
    config = c;
    SetLocAndTransform(posX, posY);
    FreeMotion(*this, 0);
    // A random extra from 0 up to the configured value. Missing components count as 0 here and in
    // the lambda below.
    const auto draw = [](const std::vector<int32_t>& v, size_t i) {
        return i < v.size() ? engine::Random::Range(0, v[i]) : 0;
    };
    const auto at = [](const std::vector<int32_t>& v, size_t i) { return i < v.size() ? v[i] : 0; };
    // This speed matters only when the config has no keys; otherwise OnUpdate replaces it with the
    // key's speed before the first move.
    SetSpeed(static_cast<float>(at(c.speed, 0) + draw(c.speedRnd, 0)),
             static_cast<float>(at(c.speed, 1) + draw(c.speedRnd, 1)));
    duration = c.duration;
    // A reused flyout would otherwise start in the middle of its keys.
    keyIndex = 0;
    if (text) {
        text->SetText(label);
        text->fontSize = c.size * 3;
        SetColor(text, c.color);
    }
}

void Flyout::OnDestroy() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->flyOuts, this);
}

void Flyout::OnUpdate(float dt, float avatarSpeedY) {
    const float age = GetAge();
    const std::vector<Key>& keys = config.keys;
    if (!keys.empty()) {
        keyIndex = std::clamp(keyIndex, 0, static_cast<int>(keys.size()) - 1);
        // Moves on by at most one key per update, so after a long step it takes several updates to
        // catch up. Meanwhile t is clamped to 1 and the values don't overshoot.
        if (keyIndex + 1 < static_cast<int>(keys.size()) && age > keys[keyIndex + 1].time) ++keyIndex;
        const Key& k = keys[static_cast<size_t>(keyIndex)];
        float alpha = k.alpha, scale = k.scale, speed = k.speed;
        // Values are blended towards the next key: scale 1 at time 0 and scale 2 at time 0.5 give
        // 1.5 at age 0.25. At the last key there is nothing to blend with and its values hold.
        if (keyIndex + 1 < static_cast<int>(keys.size())) {
            const Key& n = keys[static_cast<size_t>(keyIndex + 1)];
            // Two keys with the same time would divide by zero, so that case becomes a jump to the
            // later key.
            const float span = n.time - k.time;
            const float t =
                span > 0 ? Mathf::Clamp((age - k.time) / span, 0.0f, 1.0f) : (age >= n.time ? 1.0f : 0.0f);
            alpha = Mathf::Lerp(k.alpha, n.alpha, t);
            scale = Mathf::Lerp(k.scale, n.scale, t);
            speed = Mathf::Lerp(k.speed, n.speed, t);
        }
        // The label's own alpha is multiplied in: a key alpha below 1 fades the text step by step.
        if (text) text->SetAlpha(text->alpha() * alpha);
        SetScale(scale);
        SetSpeed(0, speed);
    }
    Entity::OnUpdate(dt, avatarSpeedY);
    if (GetAge() > duration) {
        if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->flyOuts, this);
        Pool(poolable_);
    }
}

// ---------------------------------------------------------------------------------------------
// HitMarker

void HitMarker::Init(const HitMarkerConfig& config, float x, float y) {
    if (!poolable_) poolable_ = GetComponent<QPSimplePoolable>();
    MonoReset(texture);
    // The marker keeps its own age because its OnUpdate doesn't call Entity::OnUpdate. For the
    // same reason the spin is applied there by hand.
    age = 0;
    template_ = config;
    engine::Transform& tr = transform();
    // x and y are world coordinates, while mLoc is read back from the local position, which
    // differs when the marker hangs under a car.
    tr.SetPosition({x, y, tr.position().z});
    mLoc = {tr.localPosition.x, tr.localPosition.y};
    flipHoriz = false;
    FreeMotion(*this, 0);
    SetSpeed(0, 0);
    SetSpin(config.spin + engine::Random::Range(0.0f, config.spinRnd));
    angle = engine::Random::Range(0.0f, config.angleRnd);
    SetFaceAngle(angle);
    SetTexture(texture, config.texture);
    if (texture) texture->SetDimensions(config.width, config.height);
    SetSize(static_cast<float>(config.width), static_cast<float>(config.height));
}

void HitMarker::OnUpdate(float dt, float) {
    // A marker whose car went back to the pool goes with it, not onto the car's next use.
    if (!gameObject()->activeInHierarchy()) {
        LeaveRoad();
        return;
    }
    age += dt;
    angle += GetSpin() * dt;
    SetFaceAngle(angle);
    // Tested before growing, so a marker whose time is up leaves without another change of size.
    if (FadeLeft(age, template_.fadeStart, template_.duration) <= 0) {
        LeaveRoad();
        return;
    }
    Grow(*this, template_.growth, flipHoriz, dt);
}

void HitMarker::LeaveRoad() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->hitmarkers, this);
    Pool(poolable_);
}

void HitMarker::OnDestroy() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->hitmarkers, this);
}

// ---------------------------------------------------------------------------------------------
// HealthBar

void HealthBar::Init(std::shared_ptr<HealthBarConfig> c, Entity* p) {
    config = std::move(c);
    parent = p;
    // Both frames start hidden and are shown again below only if the config names a texture for
    // them, so a reused bar doesn't keep an old frame.
    if (Frame) Frame->gameObject()->SetActive(false);
    if (FrameBG) FrameBG->gameObject()->SetActive(false);
    updatedPosition = {0, 0, 0};
    // A bar without a config stays without a frame, and OnDamage does nothing for it beyond Show.
    if (!config) return;
    engine::Transform& tr = transform();
    if (config->offset.size() >= 2)
        tr.localPosition = {static_cast<float>(config->offset[0]), static_cast<float>(config->offset[1]),
                            tr.localPosition.z};
    const HealthBarTemplate& t = config->template_;
    if (texture) {
        texture->spriteName = t.texture;
        texture->SetDimensions(t.width, t.height);
    }
    if (Frame && !t.frame.texture.empty()) {
        Frame->gameObject()->SetActive(true);
        SetTexture(Frame, t.frame.texture);
        Frame->SetDimensions(static_cast<int>(t.frame.width), static_cast<int>(t.frame.height));
        SetColor(Frame, t.frame.color);
    }
    if (FrameBG && !t.healthBG.texture.empty()) {
        FrameBG->gameObject()->SetActive(true);
        FrameBG->spriteName = t.healthBG.texture;
        FrameBG->SetDimensions(static_cast<int>(t.healthBG.width), static_cast<int>(t.healthBG.height));
        SetColor(FrameBG, t.healthBG.color);
    }
}

void HealthBar::OnUpdate(float, float) {
    // OnDamage scales the fill at once, but the matching shift takes effect here, on the next
    // update.
    if (texture) texture->transform().localPosition = updatedPosition;
}

// The amount passed in is ignored: the fill comes from the parent's own damage value, which must
// therefore be updated before this call.
bool HealthBar::OnDamage(float) {
    Show();
    if (!parent || !config) return true;
    const float max = parent->GetHitPoints();
    // A parent with no hit points counts as fully damaged, which avoids a division by zero.
    const float f = max > 0 ? parent->GetDamageValue() / max : 1.0f;
    const float width = texture ? static_cast<float>(texture->width()) : 0.0f;
    // Shifting by half the lost width keeps the left edge of a centred fill in place. For a width
    // of 100 and 30 of 100 damage, the scale is 0.7 and the offset -15, so the fill runs from -50
    // to 20 instead of -50 to 50.
    damageOffset = f * -0.5f * width;
    const float h = 1 - f;
    if (texture) {
        engine::Transform& tr = texture->transform();
        tr.localScale = {h, 1, tr.localScale.z};
    }
    updatedPosition.x = damageOffset;
    const HealthBarTemplate& t = config->template_;
    // The limits belong to the lower colour: exactly 0.5 left shows colorHalf, and exactly 0.25
    // shows colorEmpty.
    if (texture) SetColor(texture, (h > 0.5f ? t.colorFull : h > 0.25f ? t.colorHalf : t.colorEmpty).values());
    return true;
}

void HealthBar::Show() {
    if (widget) widget->SetAlpha(1);
}

void HealthBar::Hide() {
    if (widget) widget->SetAlpha(0);
}

}  // namespace Entities
