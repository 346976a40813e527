// The run controller in "GameScene": set-up, start, the frame's order and list walks, pause,
// counters, the onboarding start and the pool warm-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/chest_records.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "entities/barricade.h"
#include "entities/effects.h"
#include "entities/game_constants.h"
#include "entities/hazard.h"
#include "entities/lane.h"
#include "entities/pickup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/boot_content.h"
#include "framework/game_manager.h"
#include "framework/local_store_key.h"
#include "framework/qp_pool_manager.h"
#include "profile/player_schema.h"
#include "race/avatar.h"
#include "race/background.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/game_scene.h"
#include "race/spawner.h"
#include "race/tap_to_start.h"
#include "support/run_fixture.h"

using engine::Vector2;

namespace zvtest {
namespace {

// Noted entities are built by AddComponent and hold no reference to the fixture, so they reach its
// list through this pointer. It is null between tests, and OnUpdate uses it unchecked: such an
// entity must be stepped only while the fixture is up.
std::vector<std::string>* gSteps = nullptr;

// Road entities that note when the run steps them.
template <class Base>
struct Noted : Base {
    std::string name;
    // Replaces the base type's step without calling it, so a noted entity neither moves nor
    // removes itself and the lists keep their contents while the order is recorded.
    void OnUpdate(float, float) override { gSteps->push_back(name); }
};

// Entity steps, touch events and score events all write into the one list, so a single comparison
// checks their order across a frame.
class RunController : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        gSteps = &steps;
    }
    void TearDown() override {
        // The base goes first, so an entity stepped while the scene is taken down would still find
        // a valid list.
        RunFixture::TearDown();
        gSteps = nullptr;
    }

    // Puts the entity straight into the manager's list rather than through a spawn method, so no
    // configuration is needed and the order of the calls is the order in the list.
    template <class Base>
    Noted<Base>* Add(std::vector<Base*>& list, const std::string& name) {
        auto* e = engine::GameObject::Create(name)->AddComponent<Noted<Base>>();
        e->name = name;
        list.push_back(e);
        return e;
    }
    void ListenToScores() {
        // The value goes into the note with the event's name, so a test checks order and amount
        // together.
        ZVActionManager::Game::AvatarDistance.Add(
            this, "distance", [this](int64_t d) { steps.push_back("distance " + std::to_string(d)); });
        ZVActionManager::Game::AvatarScore.Add(
            this, "score", [this](int64_t s) { steps.push_back("score " + std::to_string(s)); });
    }
    // Swapping with an empty list hands over the notes and clears them at once, so each call
    // returns just what came in since the last one.
    std::vector<std::string> TakeSteps() {
        std::vector<std::string> out;
        out.swap(steps);
        return out;
    }
    // A finger held still in the lower half until the run's record reports the press.
    void Hold(Vector2 road) {
        FingerDown(0, ScreenOf(road));
        // The press is not expected on the first frame, hence up to 30 tries. Input is an optional
        // that is still empty after loading, so the run must have started before this is called.
        for (int i = 0; i < 30 && !game().Input->down; ++i) Step();
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(game().Input->down);
    }

    std::vector<std::string> steps;
};

using Steps = std::vector<std::string>;

TEST_F(RunController, SetUpTakesTheScreenFromTheAnchorsAndWaitsForTheTap) {
    BootAndLoad();
    // The bounds are static members of Game, set while the scene loads and symmetric around zero:
    // half the road's height or width to each side.
    EXPECT_FLOAT_EQ(Game::MAX_Y, GameScene::kRoadHeight / 2);
    EXPECT_FLOAT_EQ(Game::MIN_Y, -GameScene::kRoadHeight / 2);
    EXPECT_FLOAT_EQ(Game::MAX_X, GameScene::kRoadWidth / 2);
    EXPECT_FLOAT_EQ(Game::MIN_X, -GameScene::kRoadWidth / 2);
    EXPECT_FALSE(game().backgroundType.empty());
    EXPECT_EQ(game().tplPickups.size(), 11u);
    // Waiting for the tap is a state of its own: the run is not paused, yet it has no input record
    // and counts no distance.
    EXPECT_FALSE(game().pause());
    EXPECT_FALSE(game().Input.has_value());
    EXPECT_FALSE(game().distanceCounterEnabled);
    Step(30);
    EXPECT_FALSE(game().started);  // the onboarding is over: the run waits for the tap
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    EXPECT_TRUE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_TRUE(game().distanceCounterEnabled);
    EXPECT_TRUE(game().durationCounterEnabled);
    EXPECT_FALSE(engine_->Find("TapToStart"));  // the overlay is gone
}

// Content is registered but the boot sequence is skipped, then the game scene is loaded directly.
// The run must notice and hand over to the splash within three frames.
TEST_F(RunController, AnUnbootedRunGoesBackToTheSplash) {
    UseShippedResources();
    ::Boot::RegisterContent();
    engine_->LoadSceneNow(GameConstants::Scenes::GAME);
    Step(3);
    EXPECT_EQ(engine_->activeSceneName(), GameConstants::Scenes::SPLASH);
}

TEST_F(RunController, TheFrameStepsTheRoadInItsOrder) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    // Without a finger already held, OnKeepHold would not fire in the one frame that is compared,
    // and the touch step would have no note.
    ASSERT_NO_FATAL_FAILURE(Hold({0, -300}));
    ZVActionManager::Controls::OnKeepHold[0].Add(
        this, "kit", [this](const Zelvana::TCKTouchData&) { steps.push_back("kit"); });
    // A kill score other than zero makes the two totals differ: at a distance score of 12 the
    // notes read "distance 12" and "score 19".
    game().killScore = 7;
    ListenToScores();
    EntityManager& em = entities();
    Add(em.explosions, "explosion");
    Add(em.hitmarkers, "hit marker");
    Add(em.pickups, "pickup");
    Add(em.hazards, "hazard");
    Add(em.projectiles, "shot");
    // Two cars and two barricades show the direction of the walk: both lists are stepped from the
    // back, so the second one added is noted first. The lists with a single entry show only their
    // place in the frame.
    Add(em.vehicles, "car 1");
    Add(em.vehicles, "car 2");
    Add(em.barricades, "barricade 1");
    Add(em.barricades, "barricade 2");
    Add(em.flyOuts, "fly-out");
    const float age = GameSpawner::Instance()->age;
    Step();
    // Read after the step because the frame itself adds distance before it sends the events.
    const std::string d = std::to_string(game().distanceScore);
    EXPECT_EQ(TakeSteps(), (Steps{"kit", "distance " + d, "score " + std::to_string(game().distanceScore + 7),
                                  "explosion", "hit marker", "pickup", "hazard", "shot", "car 2", "car 1",
                                  "barricade 2", "barricade 1", "fly-out"}));
    EXPECT_GT(GameSpawner::Instance()->age, age);  // the spawner closes the frame
}

// Shots are walked forwards by index. When the one in slot 0 leaves, the next slides into slot 0
// while the walk goes on to slot 1, which now holds the last. So the middle shot misses one frame,
// and the others are neither skipped nor stepped twice.
TEST_F(RunController, AnEntityLeavingDuringItsStepMovesTheNextIntoItsSlotForNextFrame) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    EntityManager& em = entities();
    ProjectileConfig still;  // no speed: only the one placed past the top edge leaves
    Entities::Projectile* leaving = em.SpawnProjectileWithLocalPosition(still, 0, Game::MAX_Y + 10, 0);
    Entities::Projectile* next = em.SpawnProjectileWithLocalPosition(still, 0, 0, 0);
    Entities::Projectile* last = em.SpawnProjectileWithLocalPosition(still, 10, 0, 0);
    ASSERT_TRUE(leaving && next && last);
    Step();
    ASSERT_EQ(em.projectiles, (std::vector<Entities::Projectile*>{next, last}));
    EXPECT_FALSE(leaving->gameObject()->activeSelf());  // back in the pool
    // An age of zero is the proof of the skipped step; the last shot, stepped in the same frame,
    // is one frame old.
    EXPECT_FLOAT_EQ(next->GetAge(), 0);                 // moved into the free slot, not stepped
    EXPECT_FLOAT_EQ(last->GetAge(), static_cast<float>(kFrame));
    Step();
    EXPECT_FLOAT_EQ(next->GetAge(), static_cast<float>(kFrame));
}

TEST_F(RunController, PauseFreezesTheRoadAndTheCounters) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    // The finger goes down before the pause, so that the pause has a held touch to release.
    ASSERT_NO_FATAL_FAILURE(Hold({0, -300}));
    Step(30);
    ListenToScores();
    game().SetPause(true);
    EXPECT_FALSE(game().Input->down);  // the held touch is let go
    const float duration = game().duration;
    const int64_t distance = game().distance;
    const float since = avatar().timeSinceDamage;
    // The first background holder stands for the road's scrolling: if it keeps its height, the
    // road is not moving.
    Entities::Entity* holder = BackgroundManager::Instance()->TextureParents[0];
    const float roadY = holder->transform().localPosition.y;
    const float age = GameSpawner::Instance()->age;
    Step(20);
    EXPECT_FLOAT_EQ(game().duration, duration);
    EXPECT_EQ(game().distance, distance);
    EXPECT_FLOAT_EQ(game().avatarSpeedY, 0);
    EXPECT_FLOAT_EQ(avatar().timeSinceDamage, since);  // the avatar is not stepped
    EXPECT_FLOAT_EQ(holder->transform().localPosition.y, roadY);
    EXPECT_NEAR(GameSpawner::Instance()->age, age + 20 * kFrame, 1e-4);  // engine time goes on
    EXPECT_FALSE(game().Input->down);  // touches while paused change nothing
    // the events still come, with the values standing
    const std::string d = std::to_string(game().distanceScore);
    // No kill score has been added here, so the score equals the distance score and both notes
    // carry the same number.
    const Steps frame{"distance " + d, "score " + d};
    const Steps seen = TakeSteps();
    // Two events in each of the 20 paused frames make 40 notes.
    ASSERT_EQ(seen.size(), 40u);
    EXPECT_EQ(Steps(seen.end() - 2, seen.end()), frame);
    game().SetPause(false);
    FingerUp(0);
    Step(5);
    EXPECT_GT(game().distance, distance);
}

TEST_F(RunController, DistanceThenScoreOnlyWhileCountingAndAlive) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ListenToScores();
    Step(10);
    EXPECT_EQ(TakeSteps(), Steps{});  // before the start the counter is off
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    // Drops whatever was noted while the run was starting, so the next comparison holds one frame
    // only.
    TakeSteps();
    game().killScore = 5;
    Step();
    const std::string d = std::to_string(game().distanceScore);
    EXPECT_EQ(TakeSteps(), (Steps{"distance " + d, "score " + std::to_string(game().distanceScore + 5)}));
    game().DisableDistanceCounter();
    Step(3);
    EXPECT_EQ(TakeSteps(), Steps{});
    game().EnableDistanceCounter();

    // a dead avatar stops both, and the run-end screen is reported once per run
    avatar().SetDamageValue(avatar().GetHitPoints());
    const float duration = game().duration;
    Step(3);
    EXPECT_EQ(TakeSteps(), Steps{});
    EXPECT_FLOAT_EQ(game().duration, duration);
    EXPECT_TRUE(game().gameOver);
    EXPECT_EQ(AnalyticsEvents::ui_name, "game_over");
    // A marker that a second report would overwrite with "game_over". It is still there after the
    // second death below, which shows that the report is not repeated.
    AnalyticsEvents::ui_name = "elsewhere";
    // Taking the damage away makes the avatar alive again without raising the revive event, and
    // both counters resume at the next frame.
    avatar().SetDamageValue(0);
    Step();
    EXPECT_EQ(TakeSteps().size(), 2u);
    avatar().SetDamageValue(avatar().GetHitPoints());
    Step(2);
    EXPECT_EQ(AnalyticsEvents::ui_name, "elsewhere");
    EXPECT_TRUE(game().gameOver);
}

TEST_F(RunController, DistanceCountsWholeUnitsOfEachFrame) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    for (int i = 0; i < 20; ++i) {
        const int64_t before = game().distance;
        Step();
        // Each frame is rounded down by itself and the fraction is not carried over. At a speed of
        // 630 a frame moves 10.5 units and adds 10, so two frames add 20, not 21.
        const float frame = static_cast<float>(kFrame) * game().avatarSpeedY;
        EXPECT_EQ(game().distance - before, static_cast<int64_t>(std::floor(frame)));
        // The score is worked out from the total distance, not summed frame by frame, so its own
        // rounding does not build up: a distance of 109 gives 10.
        EXPECT_EQ(game().distanceScore, static_cast<int64_t>(0.1f * static_cast<float>(game().distance)));
    }
    // a frame that moves less than one unit adds nothing
    const int64_t slow = game().distance;
    game().timeFactor = 0.001f;
    Step(10);
    EXPECT_EQ(game().distance, slow);
    // nor does a frame moving backwards
    game().timeFactor = 1;
    // Rounding down alone would turn a backward frame into a negative whole number and lower the
    // distance. The impulse is large enough to outweigh the forward speed, and the ASSERT below
    // confirms that it did.
    avatar().collisionImpulse.y = -100000;
    Step();
    ASSERT_LT(game().avatarSpeedY, 0);
    EXPECT_EQ(game().distance, slow);
}

TEST_F(RunController, AnOnboardingStepStartsTheRunWithoutATapAndHoldsTrafficBack) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad(OnboardStep::Welcome));
    OnboardingManager& onboarding = *OnboardingManager::Instance();
    // The step handed to BootAndLoad is the last one finished, so the one running is its
    // successor. The store follows the same rule: it reads "TapShoot" once SwipeMove is running.
    EXPECT_EQ(onboarding.CurrentStepRunning(), OnboardStep::TapShoot);
    EXPECT_TRUE(onboarding.IsStepRunning());
    Step();  // one frame after set-up, without a tap
    EXPECT_TRUE(game().started);
    EXPECT_FALSE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_FALSE(game().distanceCounterEnabled);
    EXPECT_FALSE(game().durationCounterEnabled);

    // holding the finger to shoot ends the first step and shows the swipe
    ASSERT_NO_FATAL_FAILURE(Hold({0, -300}));
    Step(2);
    EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::OnboardStep), "TapShoot");
    EXPECT_EQ(onboarding.CurrentStepRunning(), OnboardStep::SwipeMove);
    EXPECT_FALSE(game().distanceCounterEnabled);

    // steering past +85 and past -85 ends it and lets the run go
    for (float x = 0; x <= 90; x += 5) {
        // The loop counts in the vehicle's travel and divides by 1.33 to get the finger's: for 90
        // the finger goes to about 67.7. The last value, 90, lies past the 85 that the step asks
        // for.
        FingerMove(0, ScreenOf({x / 1.33f, -300}));
        Step();
    }
    // One side alone does not finish the step; it is still running after the swing to the right.
    EXPECT_TRUE(onboarding.IsStepRunning());
    for (float x = 90; x >= -90; x -= 5) {
        FingerMove(0, ScreenOf({x / 1.33f, -300}));
        Step();
    }
    Step();
    EXPECT_FALSE(onboarding.IsStepRunning());
    EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::OnboardStep), "SwipeMove");
    EXPECT_TRUE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_TRUE(game().distanceCounterEnabled);
    EXPECT_TRUE(game().durationCounterEnabled);

    // the next run waits for its tap
    FingerUp(0);
    // Loads the scene again without a new boot, so the finished onboarding carries over and this
    // run no longer starts by itself.
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    Step(20);
    EXPECT_FALSE(game().started);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
}

TEST_F(RunController, PendingChestRewardsAloneWaitForTheTapAndThenRunNormally) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // The reward is claimed after the boot but before the scene loads, so the run finds it pending
    // during its set-up.
    ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim.Invoke(
        "C1", Models::ChestRewardItem(CaseRewardType::Gem, "77", 3, ""));
    // The onboarding counts as running because of the reward, yet the run must not take that for a
    // tutorial step: it neither starts by itself nor holds traffic and counters back.
    ASSERT_TRUE(OnboardingManager::Instance()->IsRunning());
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    Step(20);
    EXPECT_FALSE(game().started);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    EXPECT_TRUE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_TRUE(game().distanceCounterEnabled);
    EXPECT_TRUE(game().durationCounterEnabled);
    Step(10);
    EXPECT_GT(game().distance, 0);
}

TEST_F(RunController, TouchesConvertThroughTheCameraAndTheEntityParent) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    engine::Transform& parent = entities().entityParent->transform();
    // A quarter turn, a scale of two and a shifted camera each change the result differently, so
    // leaving out one of them, or undoing them in the wrong order, gives a wrong point.
    parent.SetLocalRotationZ(90);
    parent.localScale = {2, 2, 1};
    engine::Camera::main()->transform().localPosition = {100, 50, 0};
    const Vector2 screen{400, 300};
    // scene: the screen centre shows the camera's place; road: the parent's turn and scale undone
    const Vector2 scene{screen.x - 320 + 100, screen.y - 568 + 50};
    // The screen point (400, 300) becomes (180, -218) in the scene. Undoing the quarter turn gives
    // (-218, -180), and halving that gives (-109, -90) on the road.
    const Vector2 road{scene.y / 2, -scene.x / 2};
    FingerDown(0, screen);
    for (int i = 0; i < 30 && !game().Input->down; ++i) Step();
    ASSERT_TRUE(game().Input->down);
    EXPECT_NEAR(game().Input->firstDownPt.x, road.x, 1e-3);
    EXPECT_NEAR(game().Input->firstDownPt.y, road.y, 1e-3);
    // The way back must return the scene point, so the two conversions are checked as inverses.
    const Vector2 back = entities().ConvertFromEntityToWorldPos(road);
    EXPECT_NEAR(back.x, scene.x, 1e-3);
    EXPECT_NEAR(back.y, scene.y, 1e-3);
    // a release moves the last point and clears the press
    FingerMove(0, {screen.x + 40, screen.y});
    Step();
    FingerUp(0);
    Step();
    EXPECT_FALSE(game().Input->down);
    // Moving 40 to the right on the screen is 40 along the scene's x, which the turned and doubled
    // parent maps to 20 down the road's y.
    EXPECT_NEAR(game().Input->lastDownPt.y, road.y - 20, 1e-3);
    EXPECT_NEAR(game().Input->curPt.y, road.y - 20, 1e-3);
}

TEST_F(RunController, EveryRunTopsThePoolsUpInsteadOfAddingToThem) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    const EntityManager* em = &entities();
    // The template pointers come from the first run's manager and are used again after the reload,
    // so they must still identify the same pools then.
    const std::pair<const engine::Template*, size_t> targets[] = {
        {em->projectileTemplate, 30}, {em->vehicleTemplate, 10},   {em->explosionTemplate, 10},
        {em->pickupTemplate, 30},     {em->barricadeTemplate, 10}, {em->hazardTemplate, 5},
        {em->hitMarkerTemplate, 5},   {em->flyputScoreTemplate, 8}};
    size_t warmed = 0;
    for (const auto& [tpl, count] : targets) {
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(QPPoolManager::instance->CachedCount(*tpl), count) << tpl->path;
        warmed += QPPoolManager::instance->CachedCount(*tpl);
    }
    EXPECT_EQ(warmed, 108u);
    // shots taken and given back, then a second run
    entities().SpawnProjectileWithLocalPosition(ProjectileConfig{}, 0, 0, 0);
    Step(3);
    // The baseline for the second run. An equal count at the end means that the reload created no
    // more objects than it removed, pools included.
    const size_t objects = engine_->objectCount();
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    Step(3);
    // The reload brings a new entity manager, so the old pointer must not be used past this point.
    em = &entities();
    for (const auto& [tpl, count] : targets)
        EXPECT_EQ(QPPoolManager::instance->CachedCount(*tpl), count) << tpl->path;
    EXPECT_EQ(engine_->objectCount(), objects);
}

TEST_F(RunController, RunStartCountsTheSavedRacesButLeavesParkedCounters) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    queue = GameManager::TransactionManager();
    using Misc = Vireo::MiscellaneousSchema;
    // Three starting values cover the rule: -1 marks a parked counter and stays, 0 already counts
    // and becomes 1, and 4 becomes 5.
    PlayerData::SaveData(Misc::AchievementGames, -1, false);
    PlayerData::SaveData(Misc::MissionGames, 0, false);
    PlayerData::SaveData(Misc::BossGames, 4, false);
    RunQueue();
    // These two are not set by the test, so their values are read beforehand and compared as an
    // increase of one.
    const int32_t races = PlayerData::GetSavedIntValue(Misc::TotalRaces);
    const int32_t sinceLevelUp = PlayerData::GetSavedIntValue(Misc::RacesSinceLevelUp);
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    // The queue is run before the saved values are read back, as it was after the test's own
    // saves.
    RunQueue();
    EXPECT_EQ(PlayerData::GetSavedIntValue(Misc::AchievementGames), -1);
    EXPECT_EQ(PlayerData::GetSavedIntValue(Misc::MissionGames), 1);
    EXPECT_EQ(PlayerData::GetSavedIntValue(Misc::BossGames), 5);
    EXPECT_EQ(PlayerData::GetSavedIntValue(Misc::TotalRaces), races + 1);
    EXPECT_EQ(PlayerData::GetSavedIntValue(Misc::RacesSinceLevelUp), sinceLevelUp + 1);
}

// Touch handlers are attached while the run is not paused. Repeating either call must change
// nothing: a second handler would process every touch twice, and one left behind would react
// during the pause.
TEST_F(RunController, PauseAddsAndRemovesTheTouchHandlersOnce) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    auto& hold = ZVActionManager::Controls::OnStartHold[0];
    EXPECT_EQ(hold.Count(), 1u);
    game().SetPause(false);
    EXPECT_EQ(hold.Count(), 1u);
    game().SetPause(true);
    game().SetPause(true);
    EXPECT_EQ(hold.Count(), 0u);
    game().SetPause(false);
    EXPECT_EQ(hold.Count(), 1u);
    EXPECT_EQ(ZVActionManager::Controls::OnReleaseDrag[0].Count(), 1u);
}

TEST_F(RunController, LanesSpreadAcrossTheRoadAndTheClosestTakesTheLowerOnATie) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    const float lanes[] = {-256, -128, 0, 128, 256};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(game().GetLaneLocX(i), lanes[i]) << i;
    struct Case {
        float x;
        int lane;
    };
    // 64 lies halfway between lanes 2 and 3, and -192 halfway between 0 and 1; both go to the
    // lower index. 65 is just past the middle and takes lane 3, while 1000 is off the road and
    // takes the outermost lane.
    for (const Case& c : {Case{64, 2}, Case{-192, 0}, Case{65, 3}, Case{1000, 4}, Case{-129, 1}})
        EXPECT_EQ(game().GetClosestLaneTo(c.x), c.lane) << c.x;
    // lane timers: a car above -50 holds its lane's clear timer at 0
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    Entities::Lane* lane = LaneManager::Instance()->GetLane(1);
    const float delay = lane->delay;
    // The car goes into the lane's list but not into the entity manager's, so the run does not
    // drive it and it stays where the test puts it.
    auto* car = engine::GameObject::Create("car")->AddComponent<Entities::Vehicle>();
    car->SetLoc(-128, 0);
    car->SetSize(60, 100);
    lane->vehicles.assign(1, car);  // the lane's own car only, whatever traffic the run has sent so far
    Step();
    EXPECT_FLOAT_EQ(lane->delay2, 0);
    EXPECT_NEAR(lane->delay, delay + kFrame, 1e-2);
    // At -101 even a point half the car's height of 100 further up is at -51, just under the
    // limit, so the clear timer starts to count.
    car->SetLoc(-128, -101);
    Step();
    EXPECT_NEAR(lane->delay2, kFrame, 1e-4);
    lane->vehicles.clear();
}

}  // namespace
}  // namespace zvtest

// DistanceScoreOf is static and works on plain numbers, so no scene is loaded. The samples stay
// under 2^24 = 16,777,216, up to which a float holds every whole number; 123457, for instance,
// gives 12345.
TEST(DistanceScore, SinglePrecisionBelowItsWholeRangeAndStillCountingAboveIt) {
    // below 2^24 the score is the single-precision product the game has always given
    for (int64_t d : {0LL, 7LL, 1000LL, 123457LL, 9999999LL})
        EXPECT_EQ(Game::DistanceScoreOf(d, 0.1f), static_cast<int64_t>(0.1f * static_cast<float>(d))) << d;
    // past it every ten units still add one point, where a float would stall or jump
    const int64_t far = 3'000'000'000LL;
    // The extra 4 comes from the factor: 0.1f is really about 0.1000000015, which over three
    // billion units adds roughly 4.47. An exact tenth would give 300,000,000 and break the match
    // with the scores below the limit.
    EXPECT_EQ(Game::DistanceScoreOf(far, 0.1f), 300'000'004LL);
    // Near three billion neighbouring floats are 256 apart, so ten more units would vanish in a
    // conversion to float. The wider calculation goes from 300,000,004 to 300,000,005.
    EXPECT_EQ(Game::DistanceScoreOf(far + 10, 0.1f) - Game::DistanceScoreOf(far, 0.1f), 1);
}
