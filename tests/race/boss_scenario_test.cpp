// The boss encounter on a started run: the clear-road wait and the warning, the arrival and
// descent, the fight's strafing and waves, the speed hold and restore, the kill and the exit,
// and a revive in the middle of the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "config/enemy_configs.h"
#include "config/scenario_configs.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "entities/barricade.h"
#include "entities/game_constants.h"
#include "entities/hazard.h"
#include "entities/marker.h"
#include "entities/projectile.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/game_scene.h"
#include "race/marker_manager.h"
#include "race/scenarios.h"
#include "race/spawner.h"
#include "screens/run/boss_scenario_overlay.h"
#include "screens/run/respawn_ring.h"
#include "screens/run/zv_ui_widget.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Boss = GameScenarioBoss;
// The saved counter under this key is seeded with 7 by the whole-encounter test, which expects it
// to read 0 once the tank is armed, well before the kill.
constexpr const char* kBossGames = Vireo::MiscellaneousSchema::BossGames;

// Runs the encounter inside a started combat run. Tests hand a Boss to the director through Start,
// advance it with Step, and read its state through the raw pointer they get back. Sixty steps make
// one second, so step counts below convert directly to time.
class BossScenario : public CombatFixture {
  protected:
    // The listener and the seed come after the base SetUp: the run exists by then, and random
    // draws made while it was built cannot shift the strafes and waves that follow the seed.
    void SetUp() override {
        CombatFixture::SetUp();
        avatar().ToggleCollider(false);  // the tank's shells and the barricades pass the player by
        ZVActionManager::Game::BossKill.Add(this, "t", [this] { ++kills; });
        engine::Random::InitState(4711);
        Utils::IsLogEnabled = true;  // the sound player's lines tell which sounds played
    }
    // Undoes the two global changes before the base fixture goes. The kill listener captures this,
    // so leaving it registered would let a later BossKill write into a destroyed fixture, and the
    // log flag would carry over into other tests.
    void TearDown() override {
        ZVActionManager::Game::BossKill.Remove(this, "t");
        Utils::IsLogEnabled = false;
        CombatFixture::TearDown();
    }

    // A clearTime of 0 lets a test meet the tank within two steps. The exitTime is the span
    // between the kill, or the tank's departure, and the moment the director lets the scenario go.
    static std::shared_ptr<ScenarioBossConfig> Settings(float clearTime, float exitTime = 3) {
        auto c = std::make_shared<ScenarioBossConfig>();
        c->clearScreenTime = clearTime;
        c->exitScenarioTime = exitTime;
        return c;
    }
    // The encounter run by the director, as a picked scenario is.
    Boss* Start(float clearTime, float exitTime = 3) {
        auto boss = std::make_unique<Boss>(Settings(clearTime, exitTime));
        // The pointer is taken before the move because the director owns the encounter afterwards.
        // It may be dereferenced while Running(b) holds; once the scenario has ended it is good
        // for comparison and nothing else.
        Boss* b = boss.get();
        director().scenario = std::move(boss);
        return b;
    }
    static GameDirector& director() { return *GameDirector::Instance(); }
    static GameSpawner& spawner() { return *GameSpawner::Instance(); }
    // Compares addresses without touching the object, so it can still be asked after the director
    // has dropped the encounter.
    bool Running(const Boss* b) const { return director().scenario.get() == b; }
    // Steps until the tank has come down and strafes.
    void StepToFight(Boss* b) {
        // The limit of 600 steps is ten seconds. The assertion below leaves this helper and not
        // the test, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE before they use
        // the tank.
        for (int i = 0; i < 600 && b->strafeState == Boss::BOSS_STRAFE_SLEEP; ++i) Step();
        ASSERT_NE(b->strafeState, Boss::BOSS_STRAFE_SLEEP) << "the tank never reached its stop height";
    }
    int SoundCount(const std::string& id) const {
        int n = 0;
        // Each match adds 1 as a converted bool. The search is for a prefix, so an id that begins
        // a longer id counts both, and the result is a total over the lines held in the log, not
        // since the last call.
        for (const auto& line : log_->lines()) n += line.text.find("[AudioManager] sfx " + id) != std::string::npos;
        return n;
    }

    int kills = 0;
};

// Follows one encounter through its whole order: blocked road, warning, arrival, descent, fight,
// kill, exit. Each stage starts from the state the one before it left, so a step added early
// shifts what later checks see.
TEST_F(BossScenario, AWholeEncounterFromTheClearRoadToTheExit) {
    PlayerData::SaveData(kBossGames, int32_t{7}, true);
    spawner().EnableSpawn();
    // This car keeps the road occupied until the test destroys it, so the wait is ended by the
    // test and not by chance.
    Entities::Vehicle* slow = Car(0, 300);
    slow->SetSpeedY(-1);  // so slow down the road that it needs far more than 2 s to leave
    Boss* b = Start(0.5f);
    Step();
    // The value 1.4 is followed to the end: it stands during the wait, is saved at the arrival,
    // gives way to 1 for the fight, and must be back on the last frame of the exit.
    game().SetGameSpeedK(1.4f);  // the director's ramp stands from the first step on
    UI::BossScenarioOverlay* panel = b->Overlay();
    ASSERT_NE(panel, nullptr);
    // A handle turns false when its object is destroyed, so it can show at the end that the panel
    // went with the encounter. The raw pointer could not tell.
    const engine::Handle<UI::BossScenarioOverlay> panelHandle(panel);
    EXPECT_FALSE(spawner().spawnEnabled);
    EXPECT_FALSE(game().durationCounterEnabled);
    EXPECT_GT(b->bossCurrLevel, 0);
    ASSERT_NE(b->bossTemplate, nullptr);

    // the road is not clear: no warning, no countdown
    Step(20);
    EXPECT_EQ(b->warningState(), Boss::WARNING_STATE_NONE);
    EXPECT_FLOAT_EQ(game().gameSpeedK, 1.4f);
    // Still the full 0.5 after 20 steps, a third of a second: the countdown does not run down
    // while something is on the road.
    EXPECT_FLOAT_EQ(b->clearScreenTimer, 0.5f);
    EXPECT_FALSE(director().updateGameSpeedKEnabled);
    slow->DestroyThis();
    // With the car gone, the sign is the one thing left to hold the warning back, so the five
    // steps below test it alone. It has to be hidden again or the warning would not start.
    Entities::Marker* sign = MarkerManager::Instance()->markers.at(0).get();
    sign->isVisible = true;  // a distance sign on the screen holds it too
    Step(5);
    EXPECT_EQ(b->warningState(), Boss::WARNING_STATE_NONE);
    sign->isVisible = false;

    // clear: the warning starts with its sound once and walks its phases, one element after the other
    Step();
    // Start and phase 1 are separate steps: the state changes first, and the sound comes with the
    // next one. Counting 0 and then 1 pins that order.
    EXPECT_EQ(b->warningState(), Boss::WARNING_STATE_START);
    EXPECT_EQ(SoundCount("BossIntroWarning"), 0);
    Step();
    EXPECT_EQ(b->warningState(), Boss::WARNING_STATE_PHASE_1);
    EXPECT_EQ(SoundCount("BossIntroWarning"), 1);
    EXPECT_TRUE(panel->warningOverlay->gameObject()->activeSelf());
    // Collects state changes, not frames: a state that lasts many steps is entered once. The
    // complete walk has six entries, so reaching eight means that states repeat or run out of
    // order.
    std::vector<int> states;
    while (!b->Tank()) {
        Step();
        if (states.empty() || states.back() != b->warningState()) states.push_back(b->warningState());
        ASSERT_LT(states.size(), 8u);
    }
    EXPECT_FLOAT_EQ(panel->warningStrip->transform().localPosition.x, 0);     // 640 - 640
    EXPECT_FLOAT_EQ(panel->warningSkull->transform().localPosition.x, 216);   // 404 - 188
    EXPECT_NEAR(b->canSpawn, b->warningTimer + 0.5f, 1e-5f);

    // arrival: lane 3, above the road, immune, turret off, distance counter off
    Entities::Vehicle* tank = b->Tank();
    EXPECT_EQ(tank->type, 1);
    EXPECT_FLOAT_EQ(tank->GetLocX(), b->ClampedLaneX(3));
    EXPECT_FLOAT_EQ(tank->GetLocY(), game().spawnVehicleY + b->bossTemplate->height / 2.0f);
    EXPECT_TRUE(tank->invincible);
    EXPECT_FALSE(game().distanceCounterEnabled);
    // Saved at the arrival, before the hold starts to pull gameSpeedK towards 1. Saved any later,
    // the exit would restore a half-lowered speed.
    EXPECT_FLOAT_EQ(b->savedGameSpeedK, 1.4f);

    // descent at -250 with the turret off, while the warning plays on
    const float y0 = tank->GetLocY();
    Step(6);
    // Six steps at 250 per second are 25 units. The game speed is moving from 1.4 to 1 during
    // these steps, and the tight tolerance shows that the descent does not scale with it.
    EXPECT_NEAR(tank->GetLocY(), y0 - 250.0f * 6 / 60, 0.01f);
    ASSERT_NE(tank->turret, nullptr);
    EXPECT_FALSE(tank->turret->enabled());
    // Goes on filling the same list, so the phases before and after the arrival are checked as one
    // sequence. Reading back() relies on the loop above having recorded at least one state.
    while (b->warningState() != Boss::WARNING_STATE_CLEAR) {
        Step();
        if (states.back() != b->warningState()) states.push_back(b->warningState());
        ASSERT_LT(states.size(), 8u);
    }
    const std::vector<int> phases = {Boss::WARNING_STATE_PHASE_1, Boss::WARNING_STATE_PHASE_2,
                                     Boss::WARNING_STATE_PHASE_3, Boss::WARNING_STATE_PHASE_4,
                                     Boss::WARNING_STATE_PHASE_5, Boss::WARNING_STATE_CLEAR};
    EXPECT_EQ(states, phases);  // the text pulses in phase 5 until half a second past the arrival
    EXPECT_FLOAT_EQ(panel->warningText->transform().localPosition.x, 1009);  // 543 + 466
    EXPECT_FLOAT_EQ(game().gameSpeedK, 1);  // held at 1 within 30 frames of the arrival

    // armed once at the stop height
    ASSERT_NO_FATAL_FAILURE(StepToFight(b));
    // At or below, not equal: the tank drops about 4.17 units a step (250 / 60), so it can pass
    // the stop height by part of a step.
    EXPECT_LE(tank->GetLocY(), b->stopHeight);
    EXPECT_TRUE(tank->turret->enabled());
    EXPECT_FALSE(tank->invincible);
    EXPECT_EQ(PlayerData::GetSavedIntValue(kBossGames), 0);
    EXPECT_TRUE(b->initTurret);

    // the fight: strafe targets are lanes 0 to 3, never the one already headed for; waves ramp up
    std::set<float> allowed;
    // Lane 4 is left out on purpose. Looking floats up exactly works here because the expected and
    // the chosen positions both come from ClampedLaneX.
    for (int lane = 0; lane < 4; ++lane) allowed.insert(b->ClampedLaneX(lane));
    float target = b->strafeTargetLoc;
    int strafes = 0;
    bool missileBeforeRamp = false;
    const size_t barricadesBefore = entities().barricades.size();
    // Eighteen seconds is long enough for the ramp at 15 s and the missile wave after it, and
    // short enough that a second ramp would be an error, which the count of exactly 1 below would
    // catch.
    for (int i = 0; i < 60 * 18; ++i) {
        // Looked at before the step, so it sees the state the previous step left. A missile on the
        // road while the lower count is still 0 would have come ahead of the ramp.
        if (b->missCountClamp[0] == 0 && !entities().hazards.empty()) missileBeforeRamp = true;
        Step();
        if (b->strafeTargetLoc != target && b->strafeState != Boss::BOSS_STRAFE_IDLE) {
            EXPECT_TRUE(allowed.count(b->strafeTargetLoc)) << b->strafeTargetLoc;
            ++strafes;
        }
        // Refreshed after each step, so one change of target counts as one strafe however long the
        // tank takes to get there.
        target = b->strafeTargetLoc;
    }
    EXPECT_GT(strafes, 2);
    EXPECT_GT(entities().barricades.size() + b->barricade.size(), barricadesBefore);
    EXPECT_FALSE(missileBeforeRamp);
    EXPECT_EQ(b->missCountClamp[0], 1);  // one ramp-up after 15 s of encounter
    EXPECT_FLOAT_EQ(b->missProgressTime, b->bossTemplate->missProgressTime - 1);
    EXPECT_GT(SoundCount("MissileWarning"), 0);  // the first missile wave, after the ramp-up

    // the kill: every missile goes at once, BossKill once, the distance counter back on
    entities().hazards.push_back(entities().SpawnHazard("MISSILE_TEMPLATE_01", 0, Game::MAX_Y, nullptr));
    // Handles are kept apart from the entity list because emptying the list alone would not prove
    // that the missiles themselves were destroyed.
    std::vector<engine::Handle<Entities::Hazard>> missiles(entities().hazards.begin(), entities().hazards.end());
    tank->OnDamage(tank->GetHitPoints());
    game().KillVehicle(tank, 0, true, nullptr, "");
    Step();
    EXPECT_TRUE(entities().hazards.empty());
    EXPECT_TRUE(std::none_of(missiles.begin(), missiles.end(), [](const auto& h) { return bool(h); }));
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(b->exitscenario);
    EXPECT_TRUE(game().distanceCounterEnabled);

    // the exit: the speed at the arrival comes back, then the scenario is done
    float lastK = 0;
    int frames = 0;
    while (Running(b) && frames < 600) {
        // Read before the step, so after the loop lastK is the speed going into the encounter's
        // final step, which is where the restore must be complete.
        lastK = game().gameSpeedK;
        Step();
        ++frames;
    }
    EXPECT_FALSE(Running(b));
    // Three seconds are 180 steps, and the tolerance of 0.05 s allows three either way.
    EXPECT_NEAR(frames / 60.0f, 3, 0.05f);
    EXPECT_FLOAT_EQ(lastK, 1.4f);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(spawner().spawnEnabled);
    EXPECT_TRUE(game().durationCounterEnabled);
    EXPECT_TRUE(director().updateGameSpeedKEnabled);
    EXPECT_FALSE(panelHandle) << "the panel outlives its encounter";
}

// Uses one speed below 1 and one above, so the hold has to move up in one pass and down in the
// other, and the restore the opposite way.
TEST_F(BossScenario, TheGameSpeedOfTheArrivalIsRestoredUpOrDown) {
    for (const float k0 : {0.8f, 1.4f}) {
        SCOPED_TRACE(k0);
        // Needed in both passes, because the end of an encounter switches the director's ramp back
        // on and the ramp would then change k0 before the arrival saves it.
        director().DisableUpdateSpeedK();
        game().SetGameSpeedK(k0);
        Boss* b = Start(0, 1);
        Step(2);
        ASSERT_NE(b->Tank(), nullptr);
        // One step more than the 30 frames within which the hold reaches 1.
        Step(31);
        EXPECT_FLOAT_EQ(game().gameSpeedK, 1);
        game().KillVehicle(b->Tank(), 0, true, nullptr, "");
        float lastK = 0;
        while (Running(b)) {
            lastK = game().gameSpeedK;
            Step();
        }
        EXPECT_FLOAT_EQ(lastK, k0);
        // Ending the encounter enables spawning again. Cars left from the first pass would keep
        // the road occupied, and the second pass could not meet its tank in two steps.
        spawner().DisableSpawn();  // the traffic the encounter gave back
        // A copy, so that destroying cars cannot disturb the list being walked.
        const std::vector<Entities::Vehicle*> cars = entities().vehicles;
        for (Entities::Vehicle* v : cars) v->DestroyThis();
    }
    EXPECT_EQ(kills, 2);
}

// Calls NewStrafeTarget directly, 100 times from each of the five lanes, and checks both the
// choice and the direction that goes with it. Starting from lane 1, lanes 2 and 3 must give R and
// lane 0 must give L.
TEST_F(BossScenario, StrafeTargetsAreLanesZeroToThreeNeverTheCurrentOne) {
    Boss* b = Start(0);
    Step(2);
    std::vector<float> lanes;
    for (int lane = 0; lane < 5; ++lane) lanes.push_back(b->ClampedLaneX(lane));
    for (int from = 0; from < 5; ++from) {
        SCOPED_TRACE(from);
        std::set<float> seen;
        for (int i = 0; i < 100; ++i) {
            // Set again before each draw, because NewStrafeTarget overwrites it with its result.
            b->strafeTargetLoc = lanes[static_cast<size_t>(from)];
            b->NewStrafeTarget();
            const float x = b->strafeTargetLoc;
            EXPECT_NE(x, lanes[static_cast<size_t>(from)]);
            EXPECT_NE(x, lanes[4]);
            EXPECT_EQ(b->strafeState, x > lanes[static_cast<size_t>(from)] ? Boss::BOSS_STRAFE_R : Boss::BOSS_STRAFE_L);
            seen.insert(x);
        }
        // Lane 4 can be left but not chosen: from there lanes 0 to 3 are all open, while from one
        // of those the current lane drops out and three remain.
        EXPECT_EQ(seen.size(), from == 4 ? 4u : 3u);
    }
}

// The tank stands in lane 0 and heads for lane 3 with its own barricade in lane 2. One step must
// pull the target back to lane 1, the last lane before the barricade.
TEST_F(BossScenario, ATankHeadingForItsOwnBarricadeStopsAtTheNeighbouringLane) {
    Boss* b = Start(0);
    ASSERT_NO_FATAL_FAILURE(StepToFight(b));
    ASSERT_TRUE(b->barrLaneBlock);
    Entities::Vehicle* tank = b->Tank();
    tank->SetLocAndTransform(b->ClampedLaneX(0), tank->GetLocY());
    Entities::Barricade* wall = entities().SpawnBarricade("BARRICADE_TEMPLATE_01", b->ClampedLaneX(2), Game::MAX_Y, 2);
    ASSERT_NE(wall, nullptr);
    entities().barricades.push_back(wall);
    // The barricade is entered in two places: the entity list that the run works with, and the
    // encounter's own map by lane, which marks it as the tank's.
    b->barricade[2] = wall;
    b->strafeTargetLoc = b->ClampedLaneX(3);
    b->strafeState = Boss::BOSS_STRAFE_R;
    Step();
    EXPECT_FLOAT_EQ(b->strafeTargetLoc, b->ClampedLaneX(1));
    for (int i = 0; i < 300 && b->strafeState == Boss::BOSS_STRAFE_R; ++i) Step();
    EXPECT_EQ(b->strafeState, Boss::BOSS_STRAFE_IDLE);
    EXPECT_NEAR(tank->GetLocX(), b->ClampedLaneX(1), 1.5f + 1);
}

// Moves the wave settings away from the template, fires the revive event, and checks that they
// return. The tank must also be immune with its turret off until the ring has gone, then fight on.
TEST_F(BossScenario, AReviveDuringTheFightResetsTheWavesUntilTheRingHasEnded) {
    Boss* b = Start(0);
    ASSERT_NO_FATAL_FAILURE(StepToFight(b));
    Entities::Vehicle* tank = b->Tank();
    const EnemyConfig& t = *b->bossTemplate;
    // These values stand for a fight that has already ramped up. They differ from what the reset
    // must produce, so a field that the reset missed would show.
    b->missCountClamp = {3, 4};
    b->barrCountClamp = {5, 5};
    b->barrRepeatDelay = {3.5f, 3.5f};
    b->barrLaneClamp = {true, false, false, false, false};
    b->missProgressTime = 4;
    b->encounterTimer = 3;

    // The ring is made before the event is invoked, so it is already there when the encounter
    // reacts. The handle then tells when it has ended.
    engine::GameObject* ring = engine::Instantiate(GameScene::kRespawnRing, entities().entityParent.get());
    ring->transform().SetPosition(avatar().transform().position());
    const engine::Handle<RespawnRing> ringHandle(ring->GetComponent<RespawnRing>());
    ZVActionManager::Game::AvatarRevive.Invoke(ReviveMethod::Gems, 1);
    EXPECT_EQ(b->reviveCount, 1);
    // Missiles go back to none, so the player has to live through the ramp again before the next
    // ones, while the barricade counts return to the template's limits.
    EXPECT_EQ(b->missCountClamp, (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(b->barrCountClamp, (std::array<int32_t, 2>{t.barrCountLimit[0], t.barrCountLimit[1]}));
    EXPECT_EQ(b->barrRepeatDelay, (std::array<float, 2>{t.barrRepeatDelay[0], t.barrRepeatDelay[1]}));
    EXPECT_TRUE(b->barrLaneClamp[4]);
    EXPECT_FLOAT_EQ(b->missProgressTime, t.missProgressTime);
    EXPECT_FLOAT_EQ(b->encounterTimer, 0);
    EXPECT_TRUE(tank->invincible);
    EXPECT_FALSE(tank->turret->enabled());
    EXPECT_FALSE(spawner().spawnEnabled);  // no traffic during the fight, revive or not

    for (int i = 0; i < 120 && ringHandle; ++i) Step();
    EXPECT_FALSE(ringHandle);
    EXPECT_TRUE(b->TankAlive()) << "the ring's blast passes the immune tank by";
    EXPECT_FALSE(tank->invincible);
    EXPECT_TRUE(tank->turret->enabled());
    EXPECT_TRUE(Running(b));
}

// A waiting lane either gets its barricade in this step or stays in barrList. Held lanes are those
// under the tank or past its target in the direction of travel.
TEST_F(BossScenario, BarricadesUnderTheTankOrBeyondItsTargetWaitTheirTurn) {
    Boss* b = Start(0);
    ASSERT_NO_FATAL_FAILURE(StepToFight(b));
    Entities::Vehicle* tank = b->Tank();
    b->strafeDelayMax = 1000;  // no strafe of its own while the cases run
    struct Case {
        const char* name;
        int lane;
        Boss::STRAFE_STATE state;
        float speed;
        int targetLane;
        bool held;
    };
    // Rows two and three differ in speed alone: lane 3 is free beside a tank standing in lane 2,
    // but at strafe speed 90 the span counted as the tank's grows enough to hold it.
    const Case cases[] = {
        {"under the tank", 2, Boss::BOSS_STRAFE_IDLE, 0, 2, true},
        {"beside the tank", 3, Boss::BOSS_STRAFE_IDLE, 0, 2, false},
        {"beside, span widened by the strafe", 3, Boss::BOSS_STRAFE_IDLE, 90, 2, true},
        {"beyond the target moving right", 4, Boss::BOSS_STRAFE_R, 0, 3, true},
        {"beyond the target moving left", 0, Boss::BOSS_STRAFE_L, 0, 1, true},
        {"behind the tank moving left", 4, Boss::BOSS_STRAFE_L, 0, 1, false},
    };
    // The cases share one encounter, so everything they depend on is set again. The lane's map
    // entry must go too: the second case leaves a barricade in lane 3, and the third expects none
    // there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tank->SetLocAndTransform(game().GetLaneLocX(2), tank->GetLocY());
        tank->SetSpeedX(0);
        b->strafeState = c.state;
        b->strafeSpeed = c.speed;
        b->strafeTargetLoc = b->ClampedLaneX(c.targetLane);
        b->barrCountClamp = {1, 1};
        b->barrList = {c.lane};
        b->barrListMade = true;
        b->barrTimer = 0;
        b->barricade.erase(c.lane);
        Step();
        EXPECT_EQ(b->barricade.count(c.lane), c.held ? 0u : 1u);
        EXPECT_EQ(b->barrList.empty(), !c.held);
    }
}

TEST_F(BossScenario, ABarricadeRampShorterThanTheMissileRampRepeatsEveryFrameToItsLimits) {
    Boss* b = Start(0);
    ASSERT_NO_FATAL_FAILURE(StepToFight(b));
    b->barrProgressTime = 4;  // its floor: once passed it stays passed
    b->missProgressTime = 10;
    // Starts the timer at the barricade ramp's threshold. Forty steps bring it to about 4.67, past
    // 4 and far short of the missile ramp at 10, so the barricade values reach their limits and
    // the missile counts stay at 0.
    b->encounterTimer = 4;
    Step(40);
    EXPECT_EQ(b->barrRepeatDelay, (std::array<float, 2>{3.5f, 3.5f}));
    EXPECT_EQ(b->barrSpawnInterval, (std::array<float, 2>{0.3f, 0.3f}));
    EXPECT_EQ(b->barrCountClamp, (std::array<int32_t, 2>{5, 5}));
    EXPECT_EQ(b->missCountClamp, (std::array<int32_t, 2>{0, 0}));  // no missile ramp yet
}

TEST_F(BossScenario, ASwitchedOffTurretHoldsItsFire) {
    Boss* b = Start(0);
    ASSERT_NO_FATAL_FAILURE(StepToFight(b));
    Entities::Turret* turret = b->Tank()->turret.get();
    ASSERT_NE(turret, nullptr);
    // Filters by tag, so that the player's own shots are not taken for the tank's.
    const auto shells = [] {
        return std::count_if(entities().projectiles.begin(), entities().projectiles.end(), [](const auto* p) {
            return p->gameObject()->tag == GameConstants::Tags::EnemyProjectile;
        });
    };
    // Off comes first: shells fired in the other pass would still be flying and be counted against
    // the switched-off turret.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        turret->SetEnabled(on);
        // Clears the delay in both passes, so silence in the first comes from the switch and not
        // from a turret still waiting to shoot.
        turret->shootDelay = 0;
        int fired = 0;
        for (int i = 0; i < 240 && fired == 0; ++i) {
            Step();
            fired = static_cast<int>(shells());
        }
        EXPECT_EQ(fired > 0, on);
    }
}

// A tank that leaves must start the exit just as a killed one does, but without raising BossKill.
// The count is checked again after the end, since the exit itself must not raise it either.
TEST_F(BossScenario, ATankThatLeavesTheRoadAliveEndsTheEncounterWithoutAKill) {
    Boss* b = Start(0, 0.5f);
    ASSERT_NO_FATAL_FAILURE(StepToFight(b));
    Entities::Vehicle* tank = b->Tank();
    tank->SetLocAndTransform(tank->GetLocX(), Game::MIN_Y - tank->GetHeight());  // off the bottom
    Step(2);
    EXPECT_TRUE(b->exitscenario);
    EXPECT_EQ(kills, 0);
    // Sixty steps are one second, twice the exit time of 0.5 s set above.
    for (int i = 0; i < 60 && Running(b); ++i) Step();
    EXPECT_FALSE(Running(b));
    EXPECT_EQ(kills, 0);
}

}  // namespace
}  // namespace zvtest
