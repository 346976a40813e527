// The collision solver that pushes two touching road objects apart (the player's vehicle against a
// car or a barricade piece, two cars), and the two colliders that stand for parts of larger
// objects: a missile's and a barricade piece's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "entities/entity.h"

struct MissileTemplateData;
struct Obstacle;
namespace engine {
class BoxCollider;
}
namespace Entities {
class Barricade;
}

enum class CollisionType : int32_t {
    NONE = 0,
    X = 1,  // met side by side
    Y = 2,  // met front to back
};

// The result of one two-object collision. Row 0 belongs to the first object given to the solver,
// row 1 to the second; column 0 is x, column 1 is y.
struct CollisionData {
    using Rows = std::array<std::array<float, 2>, 2>;

    CollisionData(CollisionType type_, const Rows& expel, const Rows& newLoc, const Rows& newSpeed,
                  const Rows& impulse)
        : type(type_),
          entityExpel(expel),
          entityNewLoc(newLoc),
          entityNewSpeed(newSpeed),
          entityImpulse(impulse) {}

    CollisionType type = CollisionType::NONE;
    Rows entityExpel{};     // displacement that separates the object from the other
    Rows entityNewLoc{};    // its road position after that displacement
    Rows entityNewSpeed{};  // its speed after the collision (no reader)
    Rows entityImpulse{};   // new speed - old speed
};

class Collisions {
  public:
    // Overlap of the objects' sizes around their screen positions (in road units), the axis they
    // met along, the mass-shared separation and a one-dimensional elastic exchange of speeds along
    // that axis. None when either is missing, both are the same, or they do not overlap (touching
    // edges do not).
    static std::optional<CollisionData> GenerateCollisionData(const Entities::Entity* e0,
                                                              const Entities::Entity* e1);
    // The first object's new speed in a one-dimensional elastic collision.
    static float CalcCollisionSpeed(float spd1, float mass1, float spd2, float mass2);
    static bool IsAvatar(const Entities::Entity* e);
};

// The collider of a missile: its blast on the player's vehicle, or its destruction when shot down.
class HazardCollision : public Entities::Entity {
  public:
    // ---- scene data
    engine::BoxCollider* collider = nullptr;

    // ---- state
    const MissileTemplateData* config = nullptr;  // the missile template, shared with its hazard
    bool onDestructCalled = false;
    bool avatarCollided = false;  // it hit the player's vehicle: the missile was not avoided

    void Init(const MissileTemplateData& data);
    // The missile hit the player's vehicle: its explosion, and the collider goes.
    void OnAvatarCollide();
    // Shot down: drops, explosion, the collider goes and MissileDestroyed is raised; once only.
    void OnDestruct() override;

  private:
    engine::Vector2 RoadPosition() const;
};

// The collider of one barricade piece: half the piece's height is what the solver overlaps.
class ObstacleCollision : public Entities::Entity {
  public:
    static constexpr float kMass = 1000000;  // a piece barely moves; the other object takes the push

    // ---- scene data
    engine::BoxCollider* boxCollider = nullptr;

    // ---- state
    const Obstacle* config = nullptr;  // the piece, shared with its barricade's variant
    engine::Vector3 inverseLoc;        // the world position in the barricade's space, as a vector
    Entities::Barricade* parent = nullptr;
    bool onDestructCalled = false;
    bool avatarContact = false;  // the player's vehicle ran into it: its barricade was not avoided

    // lifecycle
    void Update() override;  // the logical location follows the node (engine step, not the run's)

    // A piece without both collision sizes is scenery, tagged "None", and is passed through.
    void Init(const Obstacle& o, Entities::Barricade* p, int32_t width, int32_t height);
    // Called by the barricade every frame after it handed the piece the player's speed.
    void SetSpeed();
    using Entities::Entity::SetSpeed;
    // Explosion, drops, the barricade's destroyed event, and the piece goes; once only.
    void OnDestruct() override;
};
