// A seeded headless run whose scenario chart holds only the boss: the boss is unlocked and due,
// the finger holds below the road's line (the guns fire) and steers under the tank, and the run
// fights the encounter through to the kill and its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "config/data_manager.h"
#include "config/economy_tables.h"
#include "config/player_level_config.h"
#include "engine/random.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/scenarios.h"
#include "race/spawner.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

class BossHeadless : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        ZVActionManager::Game::BossKill.Add(this, "t", [this] { ++kills; });
    }
    void TearDown() override {
        ZVActionManager::Game::BossKill.Remove(this, "t");
        RunFixture::TearDown();
    }
    int kills = 0;
};

TEST_F(BossHeadless, ASeededRunMeetsTheBossFightsItAndKillsIt) {
    std::map<std::string, std::string> texts = TrafficTexts();
    using Json = nlohmann::ordered_json;
    texts["MAP01_SCENARIO_CHART"] =
        Json{{"ScenarioCharts", {{{"duration", 1000000}, {"template", {"TEMPLATE_SCENARIO_BOSS"}}, {"odds", {1}}}}}}
            .dump();
    UseTexts(texts);
    ASSERT_NO_FATAL_FAILURE(Boot());
    DataManager::Instance()->playerLevelConfig->BOSS_UNLOCK_LEVEL = 1;
    PlayerData::SaveData(Vireo::MiscellaneousSchema::BossGames, int32_t{9}, true);
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    engine::Random::InitState(20261219);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);  // the fight, not the player's survival, is under test

    GameDirector& director = *GameDirector::Instance();
    const GameScenarioBoss* boss = nullptr;
    bool fought = false;
    float fingerX = 0;
    const float roadY = -200;  // below the road's line: the guns fire
    FingerDown(0, ScreenOf({fingerX, roadY}));
    int frames = 0;
    for (; frames < 240 * 60; ++frames) {
        if (!boss) boss = dynamic_cast<const GameScenarioBoss*>(director.scenario.get());
        if (boss && director.scenario.get() != boss) break;  // the encounter is over
        const Entities::Vehicle* tank = boss ? boss->Tank() : nullptr;
        if (tank && boss->strafeState != GameScenarioBoss::BOSS_STRAFE_SLEEP) fought = true;
        if (tank) {
            const float x = avatar().transform().localPosition.x;
            fingerX = std::clamp(fingerX + std::clamp((tank->GetLocX() - x) * 0.2f, -8.0f, 8.0f), Game::MIN_X,
                                 Game::MAX_X);
        }
        FingerMove(0, ScreenOf({fingerX, roadY}));
        Step();
    }
    FingerUp(0);
    Step();

    ASSERT_NE(boss, nullptr) << "the chart never brought the boss";
    EXPECT_TRUE(fought) << "the tank never came down to fight";
    EXPECT_EQ(kills, 1) << "the boss was not killed";
    EXPECT_EQ(director.scenario, nullptr) << "the encounter did not end";
    EXPECT_EQ(PlayerData::GetSavedIntValue(Vireo::MiscellaneousSchema::BossGames), 0);
    EXPECT_TRUE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_TRUE(game().distanceCounterEnabled);
    EXPECT_TRUE(game().durationCounterEnabled);
}

}  // namespace
}  // namespace zvtest
