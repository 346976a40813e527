// The rival's portrait on a bounty car: the rival's sprite or the default one, shown only on a
// rival's car and hidden when the car leaves the road.
#include "race/bounty_portrait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "engine/game_object.h"
#include "engine/ui/sprite.h"
#include "entities/vehicle.h"
#include "race/entity_manager.h"
#include "race/spawner.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

class Portrait : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    }
    static std::shared_ptr<EnemyConfig> Car(const std::string& rival, const std::string& pic) {
        auto c = std::make_shared<EnemyConfig>(
            *DataManager::Instance()->GetEnemyVehicleConfig("TEMPLATE_ENEMY_SEDAN_A"));
        c->turretConfig = nullptr;
        c->mirelId = rival;
        c->profilePic = pic;
        return c;
    }
};

TEST_F(Portrait, ARivalsCarShowsTheRivalsSpriteOrTheDefaultAndOtherCarsNone) {
    struct Case {
        std::string rival, pic;
        bool shown;
        std::string sprite;
    };
    for (const Case& c : {Case{"rival-1", "portrait_07", true, "portrait_07"}, Case{"rival-2", "", true, "1"},
                          Case{"", "portrait_07", false, ""}}) {
        Entities::Vehicle* v = entities().SpawnVehicle(Car(c.rival, c.pic), 0, 200, 0, 2, 1);
        ASSERT_NE(v->portrait, nullptr);
        EXPECT_EQ(v->portrait->gameObject()->activeSelf(), c.shown) << c.rival;
        if (c.shown) {
            EXPECT_EQ(v->portrait->profilePic->spriteName, c.sprite);
            EXPECT_EQ(v->portrait->profilePic->width(), 64);
            EXPECT_EQ(v->portrait->profilePic->height(), 64);
        }
        v->DestroyThis();
        EXPECT_FALSE(v->portrait->gameObject()->activeSelf());  // hidden as the car leaves
    }
}

}  // namespace
}  // namespace zvtest
