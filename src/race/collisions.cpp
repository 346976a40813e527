/*
 * Works out how two overlapping road objects part, and handles the end of missile and barricade
 * piece colliders. The solver changes neither object: it returns displacements, positions, speeds
 * and impulses for its caller to apply. A collider needs Init first, which stores its template and
 * clears its flags. Its OnDestruct then sets off the explosion and drops and switches the object
 * off, once until the next Init.
 */
#include "race/collisions.h"

#include <cmath>

#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "entities/barricade.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"

namespace {

// The screen position in road units: the scene position through the entity parent.
engine::Vector2 RoadPositionOf(const engine::Transform& t) {
    // Without an entity manager the scene position is used unconverted.
    const engine::Vector3 world = t.position();
    const EntityManager* em = EntityManager::Instance();
    return (em ? em->ConvertFromWorldToEntity(world) : world).xy();
}

// The sign of 0 counts as +1, so objects at the same place still part.
float SignOrPlus(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

// A drop needs both lists filled; if either is empty, nothing is spawned.
bool Present(const std::vector<int32_t>& list, const std::vector<float>& speedK) {
    return !list.empty() && !speedK.empty();
}

void DropAt(const std::vector<int32_t>& list, const std::vector<float>& speedK, engine::Vector2 at) {
    if (!Present(list, speedK)) return;
    if (Game* game = Game::Instance()) game->SpawnPickupFromList(list, at.x, at.y, &speedK);
}

void ExplodeAt(const ExplosionConfig& explosion, engine::Vector2 at) {
    if (EntityManager* em = EntityManager::Instance()) em->SpawnExplosion(explosion, at.x, at.y, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// solver

float Collisions::CalcCollisionSpeed(float spd1, float mass1, float spd2, float mass2) {
    // Masses 1 and 3 with speeds 8 and 0 give (-2 * 8 + 0) / 4 = -4: the lighter object bounces
    // back. The masses must not add up to 0.
    return ((mass1 - mass2) * spd1 + 2 * mass2 * spd2) / (mass1 + mass2);
}

bool Collisions::IsAvatar(const Entities::Entity* e) {
    return e && e->GetComponent<Avatar>() != nullptr;
}

std::optional<CollisionData> Collisions::GenerateCollisionData(const Entities::Entity* e0,
                                                               const Entities::Entity* e1) {
    if (!e0 || !e1 || e0 == e1) return std::nullopt;
    const engine::Vector2 p0 = RoadPositionOf(e0->transform());
    const engine::Vector2 p1 = RoadPositionOf(e1->transform());
    const float w0 = e0->GetWidth(), w1 = e1->GetWidth();
    const float h0 = e0->GetHeight(), h1 = e1->GetHeight();

    const float halfW = (w0 + w1) / 2, halfH = (h0 + h1) / 2;
    const float dx = p1.x - p0.x;
    // Comparing squares covers both signs of dx. The negated test also turns away a NaN distance,
    // which a plain "greater or equal" would let through.
    if (!(dx * dx < halfW * halfW)) return std::nullopt;
    const float dy = p1.y - p0.y;
    if (!(dy * dy < halfH * halfH)) return std::nullopt;

    float m0 = e0->GetMass(), m1 = e1->GetMass();
    // Two massless objects would share by 0 / 0; they part as equals instead.
    if (!(m0 + m1 > 0)) m0 = m1 = 1;
    const engine::Vector2 u0(e0->GetSpeedX(true), e0->GetSpeedY(true));
    const engine::Vector2 u1(e1->GetSpeedX(true), e1->GetSpeedY(true));

    // The overlap, signed against the direction to the second object. Half widths adding up to 100
    // and dx = 80 give px = 80 - 100 = -20.
    const float px = dx - SignOrPlus(dx) * halfW;
    const float py = dy - SignOrPlus(dy) * halfH;
    // With masses 1 and 3, f is 0.75: for px = -20 the first object moves by -15 and the second by
    // +5, so their distance grows from 80 to exactly 100.
    const float f = m1 / (m0 + m1);  // the lighter object moves more

    // Pulling apart along y, they can only have met side by side.
    const bool sideBySide = std::fabs(px) < std::fabs(py) || (u1.y - u0.y) * dy > 0;
    CollisionData::Rows expel{}, loc{}, speed{}, impulse{};
    // The axis with the smaller overlap wins, and a tie goes to y. The speed test overrides this:
    // with dy = 50 and the second object 6 faster, 6 * 50 is above 0, so x is taken even when the
    // y overlap is smaller.
    if (sideBySide) {
        // The exchange keeps total momentum: masses 1 and 3 at speeds 8 and 0 leave at -4 and 4,
        // and -4 + 12 is still 8. Speeds along y pass through unchanged.
        const float s0 = ((m0 - m1) * u0.x + 2 * m1 * u1.x) / (m0 + m1);
        const float s1 = (2 * m0 * u0.x + (m1 - m0) * u1.x) / (m0 + m1);
        expel = {{{f * px, 0}, {-(1 - f) * px, 0}}};
        loc = {{{p0.x + f * px, p0.y}, {p1.x - (1 - f) * px, p1.y}}};
        speed = {{{s0, u0.y}, {s1, u1.y}}};
        impulse = {{{s0 - u0.x, 0}, {s1 - u1.x, 0}}};
        return CollisionData(CollisionType::X, expel, loc, speed, impulse);
    }
    // The same sharing and exchange along y, with x positions and speeds left as they were.
    const float s0 = ((m0 - m1) * u0.y + 2 * m1 * u1.y) / (m0 + m1);
    const float s1 = (2 * m0 * u0.y + (m1 - m0) * u1.y) / (m0 + m1);
    expel = {{{0, f * py}, {0, -(1 - f) * py}}};
    loc = {{{p0.x, p0.y + f * py}, {p1.x, p1.y - (1 - f) * py}}};
    speed = {{{u0.x, s0}, {u1.x, s1}}};
    impulse = {{{0, s0 - u0.y}, {0, s1 - u1.y}}};
    return CollisionData(CollisionType::Y, expel, loc, speed, impulse);
}

// ---------------------------------------------------------------------------------------------
// a missile's collider

void HazardCollision::Init(const MissileTemplateData& data) {
    onDestructCalled = false;
    avatarCollided = false;
    // Only the address is kept, so the template must outlive its use by this collider.
    config = &data;
    SetColliderSize(collider, static_cast<float>(data.collisionWidth),
                    static_cast<float>(data.collisionHeight));
}

engine::Vector2 HazardCollision::RoadPosition() const {
    return RoadPositionOf(transform());
}

// Unlike OnDestruct, a hit on the player gives no drops and doesn't raise MissileDestroyed.
void HazardCollision::OnAvatarCollide() {
    avatarCollided = true;
    if (config) ExplodeAt(config->explosion, RoadPosition());
    gameObject()->SetActive(false);
}

void HazardCollision::OnDestruct() {
    // Two shots in one frame, or a shot and a blast, destroy one missile.
    if (onDestructCalled) return;
    // Set before the drops, explosion and event, so a call that comes back here from one of them
    // ends at the check above.
    onDestructCalled = true;
    const engine::Vector2 q = RoadPosition();
    if (config) {
        DropAt(config->specialDropList, config->specialDropSpeedK, q);
        ExplodeAt(config->explosion, q);
    }
    gameObject()->SetActive(false);
    // Raised last, when the collider has already been switched off.
    if (auto& e = ZVActionManager::Game::MissileDestroyed) e.Invoke();
}

// ---------------------------------------------------------------------------------------------
// a barricade piece's collider

void ObstacleCollision::Init(const Obstacle& o, Entities::Barricade* p, int32_t width, int32_t height) {
    onDestructCalled = false;
    avatarContact = false;
    // The tag depends on the piece's own collision sizes, not on the width and height passed in
    // for the box. One zero size is enough to make it scenery.
    const bool solid = o.collisionWidth != 0 && o.collisionHeight != 0;
    gameObject()->tag = solid ? GameConstants::Tags::Barricade : GameConstants::Tags::None;
    parent = p;
    SetColliderSize(boxCollider, static_cast<float>(width), static_cast<float>(height));
    config = &o;
    SetMass(kMass);
    // A piece 80 high is given a size of 40; its width is kept whole.
    SetSize(static_cast<float>(o.width), static_cast<float>(o.height) * 0.5f);
}

void ObstacleCollision::Update() {
    // Undo the barricade's scale and rotation only; its offset stays in, which leaves the road
    // position while the entity parent sits at the scene origin.
    const engine::GameObject* space = parent ? parent->gameObject() : gameObject()->parent();
    const engine::Vector3 world = transform().position();
    // Without a barricade the parent node's space is used, and without that the world position
    // itself.
    inverseLoc = space ? space->transform().InverseTransformVector(world) : world;
    SetLoc(inverseLoc.x, inverseLoc.y);
}

void ObstacleCollision::SetSpeed() {
    // The player's speed, scaled per axis, is taken off the piece's own, then held within the
    // limits. A speed of 100 against a player's 600 at factor 1 gives -500 if the minimum allows
    // it.
    mSpeed.x = engine::Mathf::Clamp(mSpeed.x - mAvatarSpeed.x * mAvatarSpeedK.x, mSpeedMin.x, mSpeedMax.x);
    mSpeed.y = engine::Mathf::Clamp(mSpeed.y - mAvatarSpeed.y * mAvatarSpeedK.y, mSpeedMin.y, mSpeedMax.y);
}

void ObstacleCollision::OnDestruct() {
    if (onDestructCalled) {
        Utils::LogError("[ObstacleCollision] calling destruct again");
        return;
    }
    onDestructCalled = true;
    // Drops and explosion use the logical location, which Update takes from the node.
    const engine::Vector2 at = mLoc;
    if (config) {
        ExplodeAt(config->explosion, at);
        DropAt(config->specialDropList, config->specialDropSpeedK, at);
    }
    // The barricade is told while the piece is still switched on.
    if (parent) parent->TriggerDestroyedEvent();
    gameObject()->SetActive(false);
}
