// Test fixture for combat on the road: a started run of plain traffic with spawning off and the
// road cleared, so each test places its own cars, shots and pickups. Cars stand still unless a
// test moves them.
//
//   Entities::Vehicle* car = Car(0, 200, 100);   // 100 hit points at road (0, 200)
//   Entities::Projectile* shot = entities().SpawnProjectileWithLocalPosition(Shot(40), 0, 200, 0);
//   Step();                                       // contact, then the hit
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "config/projectile_configs.h"
#include "support/run_fixture.h"

struct EnemyConfig;
struct PickupConfig;
namespace Entities {
class Vehicle;
}

namespace zvtest {

class CombatFixture : public RunFixture {
  protected:
    void SetUp() override;
    // The configuration texts written over the shipped ones: plain traffic (TrafficTexts).
    virtual std::map<std::string, std::string> Texts() const;

    // A copy of a shipped sedan that stands still, with these hit points and no drops.
    static std::shared_ptr<EnemyConfig> CarConfig(int32_t hitPoints = 100);
    // A car of the configuration (CarConfig() when none) with its centre at road (x, y).
    Entities::Vehicle* Car(float x, float y, std::shared_ptr<EnemyConfig> config = nullptr);
    // A still shot 20 x 40 with this damage and no explosion or hit marker.
    static ProjectileConfig Shot(float damage);
    // A plain pickup template: 40 x 40, no speed, collectable at once.
    static std::shared_ptr<PickupConfig> PickupOf(const char* type = "currency");
};

}  // namespace zvtest
