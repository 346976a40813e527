// What the missions' dodge goals hear from the road in a run: a missile counts as dodged only when
// it neither hit the player's vehicle nor was shot down, and a barricade counts once, whether it
// was passed or smashed, and not at all when the player ran into it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "config/player_level_config.h"
#include "config/road_set_pieces.h"
#include "engine/physics.h"
#include "entities/barricade.h"
#include "entities/hazard.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "meta/mission_goal.h"
#include "profile/player_data.h"
#include "race/avatar.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Barricade;
using Entities::Hazard;
constexpr float kDt = 1.0f / 64;
constexpr int kLane = 2;

class DodgeGoals : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // missions count from the first level here, and the two dodge goals are the mission
        DataManager::Instance()->playerLevelConfig->MISSION_UNLOCK_LEVEL = 1;
        auto config = std::make_shared<MissionConfig>();
        config->id = "900";
        for (const char* factory : {"MissionGoalAvoidMissile", "MissionGoalAvoidBarricade"}) {
            MissionGoalConfig g;
            g.factory = factory;
            g.objective = 100;
            g.bannerText = factory;
            config->goals.push_back(g);
        }
        Missions::MissionData& m = PlayerData::CurrentMission();
        m.currentMission.reset();
        m.currentMissionId = config->id;
        m.currentMissionConfig = config;
        m.goalProgress = {0, 0, 0};
        m.currentMission = std::make_unique<Missions::Mission>(&m, config);
        m.currentMission->Activate(Utils::CurrentUTCTimestamp() - 10);
    }
    static int64_t Dodged(size_t goal) {
        return PlayerData::CurrentMission().currentMission->goals[goal]->cumulativeScore();
    }

    // a missile from the top of the screen, stepped until it has left the bottom
    enum class Strike { Untouched, HitThePlayer, ShotDown };
    void FlyMissile(Strike fate) {
        auto c = std::make_shared<MissileTemplateConfig>(
            *DataManager::Instance()->GetMissileTemplateConfig("MISSILE_TEMPLATE_01"));
        c->delayLine = 0;
        c->delayObject = 0.1f;
        Hazard* h = entities().SpawnHazard("MISSILE_TEMPLATE_01", 0, Game::MAX_Y, nullptr);
        ASSERT_NE(h, nullptr);
        h->Init(c, 0, Game::MAX_Y, nullptr);
        entities().hazards.push_back(h);
        while (h->currentState != Hazard::MISSILE_DOING_STATE) h->OnUpdate(kDt, 0);
        if (fate == Strike::HitThePlayer) avatar().OnTriggerEnter(*h->collision->collider);
        if (fate == Strike::ShotDown) h->collision->OnDestruct();
        for (int i = 0; i < 800 && !entities().hazards.empty(); ++i) h->OnUpdate(kDt, 0);
        ASSERT_TRUE(entities().hazards.empty());
    }

    // a barricade of two pieces, scrolled past the bottom
    enum class Block { Passed, Smashed, RunInto };
    void PassBarricade(Block fate) {
        BarricadeData d;
        for (const float dx : {-60.0f, 60.0f}) {
            Obstacle o;
            o.delta = {dx, 0};
            o.width = o.height = 80;
            o.collisionWidth = 80;
            o.collisionHeight = 40;
            o.damageToAvatar = {1, 1};
            d.obstacles.push_back(o);
        }
        Barricade* b = entities().SpawnBarricade("BARRICADE_TEMPLATE_01", 0, 300, kLane);
        ASSERT_NE(b, nullptr);
        b->Init(d, game().GetLaneLocX(kLane), 300, kLane);
        entities().barricades.push_back(b);
        if (fate == Block::Smashed)
            for (ObstacleCollision* piece : b->obstacleCollisions)
                if (piece) piece->OnDestruct();
        if (fate == Block::RunInto) {
            b->SetLocAndTransform(avatar().transform().localPosition.x + 60, game().GetAvatarLocY());
            b->obstacleCollisions[0]->Update();
            avatar().OnTriggerEnter(*b->obstacleCollisions[0]->boxCollider);
            ASSERT_TRUE(b->obstacleCollisions[0]->avatarContact);
        }
        b->SetLocAndTransform(b->GetLocX(), -2000);
        b->OnUpdate(kDt, 0);
        ASSERT_TRUE(b->done);
    }
};

TEST_F(DodgeGoals, AMissileThatHitTheVehicleOrWasShotDownIsNoDodge) {
    FlyMissile(Strike::Untouched);
    EXPECT_EQ(Dodged(0), 1);
    FlyMissile(Strike::ShotDown);
    EXPECT_EQ(Dodged(0), 1);
    FlyMissile(Strike::HitThePlayer);
    EXPECT_TRUE(avatar().IsDead()) << "a missile always kills";
    EXPECT_EQ(Dodged(0), 1) << "the missile that ended the run is no dodged missile";
}

TEST_F(DodgeGoals, ABarricadeCountsOncePassedOrSmashedAndNotWhenRunInto) {
    PassBarricade(Block::Passed);
    EXPECT_EQ(Dodged(1), 1);
    PassBarricade(Block::Smashed);
    EXPECT_EQ(Dodged(1), 2) << "one barricade, one count";
    PassBarricade(Block::RunInto);
    EXPECT_EQ(Dodged(1), 2);
}

}  // namespace
}  // namespace zvtest
