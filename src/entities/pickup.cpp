/*
 * Throws a dropped pickup onto the road and steps it until it leaves the screen. Init clears what
 * a pooled pickup kept from its last use, then works out its throw from the config, the dropper's
 * factors and its place in the drop. OnUpdate lets the base class move it first and then corrects
 * the result at the road edges. Touching the player is only recorded in collidedWith; nothing here
 * collects the pickup.
 */
#include "entities/pickup.h"

#include <algorithm>
#include <cmath>

#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/tween/tweener.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/qp_pool_manager.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace Entities {

using engine::Mathf;
using engine::Random;

namespace {
float At(const std::vector<float>& a, size_t i) {
    return i < a.size() ? a[i] : 0.0f;
}

void Show(engine::Widget* w, bool on) {
    if (w) w->gameObject()->SetActive(on);
}
}  // namespace

void Pickup::Init(std::shared_ptr<PickupConfig> c, float x, float y, int32_t index, int32_t count,
                  const std::vector<float>* K) {
    if (!poolable_) poolable_ = GetComponent<QPSimplePoolable>();
    collidedWith = nullptr;
    droneMount.clear();
    MonoReset(texture);
    config = std::move(c);
    SetLocAndTransform(x, y);
    pickable = magnetized = false;
    magnetDelta = {10000, 10000};
    speedK = K && K->size() >= 2 ? engine::Vector2((*K)[0], (*K)[1]) : engine::Vector2(1, 1);
    // Both overlays are hidden before the config is looked at, so a reused pickup cannot show
    // those of its last config.
    Show(element1, false);
    Show(element2, false);
    if (!config) return;
    const PickupConfig& p = *config;

    SetTexture(texture, p.texture);
    if (texture) texture->SetDimensions(static_cast<int>(p.width), static_cast<int>(p.height));
    SetAvatarSpeedK(0, 1);
    SetTimeK(1);
    // The random part is added on top of the base speed: 100 with a speedRnd of 50 gives 100 to
    // 150.
    const float sx = At(p.speed, 0) + Random::Range(0.0f, At(p.speedRnd, 0));
    const float sy = At(p.speed, 1) + Random::Range(0.0f, At(p.speedRnd, 1));
    SetAccel(At(p.accel, 0), At(p.accel, 1));
    SetSpeedMin(-10000, -10000);
    SetSpeedMax(10000, 10000);
    SetSize(p.width, p.height);

    // Fan-out: the drops of one kill spread across [lo, hi] by their place among them, turned
    // inward near an edge. A drop counted alone (or with no ordinary count beside a special one)
    // keeps its own throw: spreading over no places would divide by zero.
    float vx = sx * speedK.x;
    if (count > 1) {
        float lo = At(p.speed, 0) * speedK.x;
        float hi = At(p.speed, 0) + At(p.speedRnd, 0) * speedK.x;
        // Near the left edge the outward limit shrinks with the room left, and the inward one
        // grows. With MIN_X at -300 and x at -270, lo is raised to at least 2 * -30 = -60 and hi
        // is multiplied by 1.5.
        if (x < 0.7f * Game::MIN_X) {
            lo = std::max(2 * (Game::MIN_X - x), lo);
            hi *= 1.5f;
        } else if (x > 0.7f * Game::MAX_X) {
            hi = std::min(2 * (Game::MAX_X - x), hi);
            lo *= 1.5f;
        }
        // index counts from 1. Each drop gets a slot 1 / count wide and lands at random in the
        // first 80 percent of it, so neighbours keep apart: of four, the first gets a share of 0
        // to 0.2 and the last 0.75 to 0.95. The clamp covers an index outside 1 to count.
        const float share =
            (Random::value() * 0.8f + static_cast<float>(index) - 1) / static_cast<float>(count);
        vx = Mathf::Lerp(lo, hi, Mathf::Clamp(share, 0.0f, 1.0f));
    }
    SetSpeed(vx, sy * speedK.y);

    if (element1 && !p.element1.texture.empty()) {
        element1->spriteName = p.element1.texture;
        element1->SetDimensions(static_cast<int>(p.element1.width), static_cast<int>(p.element1.height));
        Show(element1, true);
    }
    if (element2 && !p.element2.texture.empty()) {
        SetTexture(element2, p.element2.texture);
        element2->SetDimensions(static_cast<int>(p.element2.width), static_cast<int>(p.element2.height));
        element2->transform().localScale = engine::Vector3::zero();
        Show(element2, true);
        if (element2Tween) {
            // A reused tween may stand at its end, so it is rewound before it plays.
            element2Tween->ResetToBeginning();
            element2Tween->PlayForward();
        }
    }
}

void Pickup::OnUpdate(float dt, float avatarSpeedY) {
    Entity::OnUpdate(dt, avatarSpeedY);
    if (!config) return;
    // Once true it stays true, even if the pickup later moves up again.
    if (!pickable) pickable = GetAge() > config->pickableDelay || mSpeed.y < 0;

    // Road edges: slowed within two widths, put back and bounced at half speed once past by half.
    const float w = config->width;
    const engine::Vector3 pos = transform().localPosition;
    float px = pos.x;
    if (Game::MIN_X > px - 2 * w) {
        if (Game::MIN_X > px - w / 2) {
            // fabs makes the speed point inward whatever its sign was; a plain negation would send
            // a pickup already heading back out again. With MIN_X at -300 and a width of 40,
            // slowing begins below -220 and the bounce below -280, where px is put back to -280.
            mSpeed.x = std::fabs(mSpeed.x) * kBounceK;
            px = Game::MIN_X + w / 2;
        } else {
            mSpeed.x *= kEdgeSlowK;
        }
    } else if (Game::MAX_X < px + 2 * w) {
        if (Game::MAX_X < px + w / 2) {
            mSpeed.x = -std::fabs(mSpeed.x) * kBounceK;
            px = Game::MAX_X - w / 2;
        } else {
            mSpeed.x *= kEdgeSlowK;
        }
    }
    SetLocAndTransform(px, pos.y);

    if (pos.y + GetHeight() / 2 < Game::MIN_Y) {
        // Listeners are told while the pickup is still listed and out of the pool, so they can
        // still read it.
        if (auto& e = ZVActionManager::Game::PickupMissed) e.Invoke(this);
        if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->pickups, this);
        if (poolable_) poolable_->Pool();
    }
}

void Pickup::OnDestroy() {
    if (EntityManager* em = EntityManager::Instance()) RemoveFromList(em->pickups, this);
}

void Pickup::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (!go->CompareTag(GameConstants::Tags::Player)) return;
    if (auto* avatar = go->GetComponent<Avatar>()) collidedWith = avatar;
}

}  // namespace Entities
