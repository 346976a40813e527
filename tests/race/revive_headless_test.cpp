// A run that ends twice, headless and seeded: plain traffic, a finger above the road's line (it
// steers, it does not fire) drives the vehicle into the nearest car ahead until it dies. The test
// then does what the revive offer does: places the revive ring at the vehicle and raises the
// revive. Driven into traffic again, the vehicle dies a second time, and the run is declared over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/random.h"
#include "engine/ui/ui_texture.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "meta/vehicle_kill_data.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/run/respawn_ring.h"
#include "screens/run/revive_method.h"
#include "screens/run/revive_popup.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

class ReviveHeadless : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        using G = ZVActionManager::Game;
        G::AvatarDead.Add(this, "t", [this](double at) { deaths.push_back(at); });
        G::GameOver.Add(this, "t", [this] { ++gameOvers; });
        G::EnemyVehicleKilled.Add(this, "t", [this](const Missions::VehicleKillData& d) {
            if (std::find(d.deathT.begin(), d.deathT.end(), "area") != d.deathT.end()) ++blasted;
        });
    }
    void TearDown() override {
        using G = ZVActionManager::Game;
        G::AvatarDead.Remove(this, "t");
        G::GameOver.Remove(this, "t");
        G::EnemyVehicleKilled.Remove(this, "t");
        AppData::ResetForTests();
        RunFixture::TearDown();
    }

    // Steers toward the nearest car coming down ahead, frame by frame, until AvatarDead (at most
    // two minutes of frames).
    void DriveIntoTraffic() {
        const float roadY = 200;  // above the road's line: no shots clear the way
        float fingerX = 0;
        FingerDown(0, ScreenOf({fingerX, roadY}));
        const size_t before = deaths.size();
        int frames = 0;
        for (; frames < 120 * 60 && deaths.size() == before; ++frames) {
            const Avatar& a = avatar();
            const float x = a.transform().localPosition.x;
            const float y = game().GetAvatarLocY();
            const Entities::Vehicle* target = nullptr;
            for (const Entities::Vehicle* v : entities().vehicles)
                if (v->GetLocY() > y && (!target || v->GetLocY() < target->GetLocY())) target = v;
            if (target && !a.IsDead()) {
                fingerX += std::clamp((target->GetLocX() - x) * 0.1f, -8.0f, 8.0f);
                fingerX = std::clamp(fingerX, Game::MIN_X, Game::MAX_X);
            }
            FingerMove(0, ScreenOf({fingerX, roadY}));
            Step();
        }
        FingerUp(0);
        Step();
    }

    std::vector<double> deaths;
    int gameOvers = 0;
    int blasted = 0;
};

TEST_F(ReviveHeadless, ASeededRunDiesIsRevivedByTheRingDiesAgainAndEnds) {
    UseTexts(TrafficTexts());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    // This test plays the revive offer's part itself.
    engine_->FindObjectOfType<UI::RevivePopup>()->SetEnabled(false);
    engine::Random::InitState(20240624);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    Avatar& a = avatar();
    GameDirector& director = *GameDirector::Instance();
    GameSpawner& spawner = *GameSpawner::Instance();

    // first life
    DriveIntoTraffic();
    ASSERT_EQ(deaths.size(), 1u) << "the vehicle never met the traffic";
    EXPECT_TRUE(a.IsDead());
    EXPECT_TRUE(game().pause());
    EXPECT_DOUBLE_EQ(deaths[0], static_cast<double>(game().duration));
    const float firstLife = game().duration;
    EXPECT_GT(firstLife, 0);
    Step(30);  // the offer takes its time; the run stays paused
    EXPECT_FLOAT_EQ(game().duration, firstLife);
    EXPECT_EQ(deaths.size(), 1u);

    // the revive offer: the ring at the vehicle, then the revive
    engine::GameObject* ringObject = engine::GameObject::Create("RespawnRing", entities().entityParent.get());
    ringObject->transform().SetPosition(a.transform().position());
    auto* ring = ringObject->AddComponent<RespawnRing>();
    ring->ringTexture = ringObject->AddComponent<engine::UITexture>();
    const engine::Handle<RespawnRing> ringHandle(ring);
    EXPECT_FALSE(spawner.spawnEnabled);  // the ring clears the road first
    ZVActionManager::Game::AvatarRevive.Invoke(ReviveMethod::Gems, 1);
    EXPECT_FALSE(a.IsDead());
    EXPECT_FALSE(game().pause());
    EXPECT_TRUE(spawner.spawnEnabled);
    EXPECT_FLOAT_EQ(director.reviveSlowGameSpeedK, GameDirector::REVIVE_SLOW_GAMESPEED_K);
    int ringFrames = 0;
    while (ringHandle && ringFrames < 120) {
        Step();
        ++ringFrames;
    }
    EXPECT_FALSE(ringHandle) << "the ring stays on the road";
    EXPECT_GT(blasted, 0);                  // the cars on the screen went with it
    EXPECT_LE(ringFrames, 35);              // half a second to the screen's height
    EXPECT_FLOAT_EQ(game().timeFactor, 1);  // the slow motion of the death is over
    EXPECT_GT(game().duration, firstLife);  // the run goes on
    EXPECT_FALSE(a.IsDead());

    // second life
    DriveIntoTraffic();
    ASSERT_EQ(deaths.size(), 2u) << "the revived vehicle never met the traffic";
    EXPECT_GT(deaths[1], deaths[0]);
    EXPECT_GT(director.reviveSlowGameSpeedK, GameDirector::REVIVE_SLOW_GAMESPEED_K);  // recovering
    EXPECT_TRUE(game().pause());

    // the offer's clock runs out
    const int64_t gold = game().currency;
    ZVActionManager::Game::GameOver.Invoke();
    EXPECT_EQ(gameOvers, 1);
    const AppData& results = *AppData::Instance();
    EXPECT_EQ(results.lastGameTime, static_cast<int64_t>(std::floor(game().duration)));
    EXPECT_EQ(results.lastGameGold, gold);
    EXPECT_EQ(results.lastGameScore, results.lastGameDistance + results.lastGameBonus + results.lastGameKill);
    EXPECT_GT(results.lastGameDistance, 0);
    Step(10);
    EXPECT_TRUE(results.proceedWithUI);  // the award went through
    EXPECT_EQ(deaths.size(), 2u);
}

// The player steers with one finger, dies, and taps the offer with a second finger while the
// first stays down: the revived vehicle drives on from where it died, frame by frame, and the
// first finger steers it again once the second is lifted.
TEST_F(ReviveHeadless, AVehicleRevivedUnderTwoFingersDrivesOnFromWhereItDied) {
    UseTexts(TrafficTexts());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine_->FindObjectOfType<UI::RevivePopup>()->SetEnabled(false);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    GameSpawner::Instance()->DisableSpawn();  // an empty road: nothing but the steering moves it
    Avatar& a = avatar();
    auto x = [&a] { return a.transform().localPosition.x; };

    const float fingerY = -300;
    FingerDown(0, ScreenOf({0, fingerY}));
    Step(20);
    for (int i = 1; i <= 30; ++i) {
        FingerMove(0, ScreenOf({5.0f * i, fingerY}));
        Step();
    }
    Step(30);
    const float steered = x();
    ASSERT_GT(steered, 100) << "the finger did not steer the vehicle";

    a.OnDamage(9000000);
    for (int i = 0; i < 120 && deaths.empty(); ++i) Step();
    ASSERT_EQ(deaths.size(), 1u);
    FingerDown(1, ScreenOf({0, 200}));  // the second finger, on the offer
    Step(10);
    const float diedAt = x();
    EXPECT_NEAR(diedAt, steered, 1);

    ZVActionManager::Game::AvatarRevive.Invoke(ReviveMethod::Gems, 1);
    float last = diedAt;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        ASSERT_LT(std::fabs(x() - last), 2) << "the vehicle jumped at frame " << frame << " after the revive";
        last = x();
    }
    EXPECT_NEAR(x(), diedAt, 2);

    // the second finger lifts: the first one, moved, steers again from here
    FingerUp(1);
    Step(5);
    for (int i = 1; i <= 20; ++i) {
        FingerMove(0, ScreenOf({150.0f - 5.0f * i, fingerY}));
        Step();
    }
    Step(30);
    EXPECT_LT(x(), diedAt - 50) << "the first finger no longer steers";
    EXPECT_GT(x(), diedAt - 400);
    FingerUp(0);
    Step();
}

}  // namespace
}  // namespace zvtest
