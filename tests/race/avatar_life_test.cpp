// The player's vehicle in a run: pickups and the wrench, trigger contacts by tag, damage, the
// slow-motion death and the revive, on a started run with spawning off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/pickup_configs.h"
#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/ui/ui_texture.h"
#include "entities/barricade.h"
#include "entities/effects.h"
#include "entities/game_constants.h"
#include "entities/pickup.h"
#include "entities/powerup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/collisions.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/scenarios.h"
#include "race/spawner.h"
#include "support/combat_fixture.h"

using engine::Vector2;

namespace zvtest {
namespace {

class AvatarLife : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        using G = ZVActionManager::Game;
        G::AvatarDamaged.Add(this, "count", [this] { ++damaged; });
        G::AvatarSideSwipe.Add(this, "count", [this](const std::string& what) { swipes.push_back(what); });
        G::AvatarDead.Add(this, "count", [this](double at) { dead.push_back(at); });
        // Nothing has touched the vehicle since the run started.
        avatar().timeSinceCollide = 1;
    }
    void TearDown() override {
        using G = ZVActionManager::Game;
        G::AvatarDamaged.Remove(this, "count");
        G::AvatarSideSwipe.Remove(this, "count");
        G::AvatarDead.Remove(this, "count");
        Utils::IsLogEnabled = false;
        CombatFixture::TearDown();
    }

    // The vehicle's place on the road, as the collision solver sees it.
    static Vector2 At() { return {avatar().transform().localPosition.x, game().GetAvatarLocY()}; }
    static float Damage() { return avatar().GetDamageValue(); }

    // A car beside the vehicle, its trigger box and its size overlapping the vehicle's right edge.
    Entities::Vehicle* CarAtTheSide(int32_t hitPoints = 1000000) {
        Entities::Vehicle* car = Car(At().x, At().y, CarConfig(hitPoints));
        if (!car) return nullptr;
        const float reach = std::min(avatar().GetWidth() + car->GetWidth(),
                                     avatar().GetColliderWidth() + car->GetColliderWidth());
        const float dx = reach / 2 - 4;
        car->SetLocAndTransform(At().x + dx, At().y);
        return car;
    }
    ObstacleCollision* Piece(Vector2 at, const Obstacle& o) {
        auto* b = engine::GameObject::Create("barricade", entities().entityParent.get())
                      ->AddComponent<Entities::Barricade>();
        b->transform().localPosition = {at.x, at.y, 0};
        auto* go = engine::GameObject::Create("piece", b->gameObject());
        auto* piece = go->AddComponent<ObstacleCollision>();
        piece->boxCollider = go->AddComponent<engine::BoxCollider>();
        piece->Init(o, b, o.collisionWidth, o.collisionHeight);
        return piece;
    }
    static Obstacle PieceConfig() {
        Obstacle o;
        o.collisionWidth = o.collisionHeight = 40;
        o.width = 80;
        o.height = 80;
        o.damageToAvatar = {3, 7};  // side hit, head-on
        return o;
    }
    HazardCollision* Missile(Vector2 at) {
        auto* go = engine::GameObject::Create("missile", entities().entityParent.get());
        go->tag = GameConstants::Tags::Hazard;
        go->transform().localPosition = {at.x, at.y, 0};
        auto* m = go->AddComponent<HazardCollision>();
        m->collider = go->AddComponent<engine::BoxCollider>();
        return m;
    }
    Entities::Projectile* EnemyShot(Vector2 at, float damageAvatar) {
        Entities::Projectile* shot = entities().SpawnProjectileWithLocalPosition(Shot(0), at.x, at.y, 180);
        shot->SetObjectTag(GameConstants::Tags::EnemyProjectile);
        shot->damageAvatar = damageAvatar;
        return shot;
    }
    // Steps until AvatarDead (at most 3 s) and answers the frames it took.
    int StepUntilDead() {
        int frames = 0;
        while (dead.empty() && frames < 180) {
            Step();
            ++frames;
        }
        return frames;
    }

    int damaged = 0;
    std::vector<std::string> swipes;
    std::vector<double> dead;
};

TEST_F(AvatarLife, TheWrenchRepairsItsShareOfTheHitPointsDownToNone) {
    const float H = avatar().GetHitPoints();
    ASSERT_GT(H, 0);
    struct Case {
        float damageBefore, value, damageAfter;
    };
    for (const Case& c : {Case{0, 25, 0}, Case{0.5f * H, 25, 0.25f * H}, Case{0.9f * H, 100, 0},
                          Case{0.1f * H, 25, 0}, Case{0.5f * H, 0, 0.5f * H}}) {
        avatar().SetDamageValue(c.damageBefore);
        auto wrench = PickupOf(GameConstants::PowerUps::WrenchPowerup);
        wrench->value = c.value;
        avatar().OnPickUp(*wrench);
        EXPECT_NEAR(Damage(), c.damageAfter, 1e-3) << c.damageBefore << " " << c.value;
    }
    EXPECT_FALSE(avatar().ContainsPowerup(GameConstants::PowerUps::WrenchPowerup));  // nothing runs on
}

TEST_F(AvatarLife, CollectedGoldRaisesTheRunsCurrencyByItsWholeValue) {
    std::vector<Entities::Pickup*> collected;
    ZVActionManager::Game::AvatarPickup.Add(this, "got",
                                            [&](Entities::Pickup* p) { collected.push_back(p); });
    const int32_t before = game().currency;
    auto gold = PickupOf(GameConstants::PowerUps::CoinPowerup);
    gold->value = 12.9f;
    Entities::Pickup* p = entities().SpawnPickup(gold, At().x, At().y, 0, 1, nullptr);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 10 && collected.empty(); ++i) Step();
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0], p);
    EXPECT_EQ(game().currency, before + 12);
    EXPECT_TRUE(entities().pickups.empty());
    Step(5);
    EXPECT_EQ(collected.size(), 1u);  // collected once
    EXPECT_EQ(game().currency, before + 12);
    ZVActionManager::Game::AvatarPickup.Remove(this, "got");
}

TEST_F(AvatarLife, ACarContactPushesHurtsAndRaisesASideSwipeOnlyPastTheMinimumTime) {
    Utils::IsLogEnabled = true;  // the crash sound is a log line of the stand-in audio
    Entities::Vehicle* car = CarAtTheSide();
    ASSERT_NE(car, nullptr);
    const std::shared_ptr<EnemyConfig> config = car->config;
    ASSERT_GE(config->damageToAvatar.size(), 1u);
    const float sideDamage = static_cast<float>(config->damageToAvatar[0]);
    ASSERT_GT(sideDamage, 0);
    struct Case {
        float sinceLast;
        bool counts;
    };
    for (const Case& c : {Case{0, false}, Case{0.04f, false}, Case{0.05f, false}, Case{0.06f, true}}) {
        engine::LogCapture log;
        avatar().SetDamageValue(0);
        avatar().collideMove = {};
        avatar().forceResetMove = false;
        avatar().hitSlowTimer = 3;
        avatar().timeSinceCollide = c.sinceLast;
        swipes.clear();
        damaged = 0;
        const float carDamage = car->GetDamageValue();
        avatar().OnTriggerEnter(*car->boxCollider);
        if (!c.counts) {
            EXPECT_FLOAT_EQ(Damage(), 0) << c.sinceLast;
            EXPECT_EQ(damaged, 0);
            EXPECT_TRUE(swipes.empty());
            EXPECT_EQ(avatar().collideMove, Vector2());
            EXPECT_FLOAT_EQ(car->GetDamageValue(), carDamage);  // the car is not hit either
            EXPECT_FALSE(log.Contains("sfx"));
            continue;
        }
        EXPECT_FLOAT_EQ(Damage(), sideDamage);
        EXPECT_EQ(damaged, 1);
        EXPECT_EQ(swipes, std::vector<std::string>{"vehicle"});
        EXPECT_LT(avatar().collideMove.x, 0);  // pushed away from the car on its right
        EXPECT_FLOAT_EQ(avatar().collideMove.y, 0);
        EXPECT_FLOAT_EQ(avatar().timeSinceCollide, 0);
        EXPECT_FLOAT_EQ(avatar().hitSlowTimer, 0);
        EXPECT_TRUE(avatar().forceResetMove);
        EXPECT_GT(car->GetDamageValue(), carDamage);  // the car took its side of the hit
        EXPECT_TRUE(log.Contains("sfx " + config->damageTypeSound[0].start[0]));
    }
    // the counted contact restarts the clock: one right after it is ignored
    avatar().OnTriggerEnter(*car->boxCollider);
    EXPECT_FLOAT_EQ(Damage(), sideDamage);
}

TEST_F(AvatarLife, ACarTouchingTheVehicleOnTheRoadIsACollision) {
    Entities::Vehicle* car = CarAtTheSide();
    ASSERT_NE(car, nullptr);
    Step(2);  // the contact is found by the physics step of the next frame
    EXPECT_FLOAT_EQ(Damage(), static_cast<float>(car->config->damageToAvatar[0]));
    EXPECT_EQ(swipes, std::vector<std::string>{"vehicle"});
}

TEST_F(AvatarLife, EveryBarricadeContactCountsAndHurtsOnlyAboveTwentyUnitsPerSecond) {
    const Obstacle o = PieceConfig();
    Avatar& a = avatar();
    a.SetSpeedMin(0, 0);
    struct Case {
        const char* what;
        float dx;      // piece beside (half a width off) or straight ahead
        float speedY;  // the vehicle's forward speed
        float damage;  // per contact
        float nudgeX;  // collideMove.x after one contact
    };
    const float side = (a.GetWidth() + static_cast<float>(o.width)) / 2 - 4;
    for (const Case& c : {
             Case{"side hit", side, 100, 3, -4 - 20},
             Case{"head-on, slow", 0, 10, 0, 20},  // no health lost, still nudged 20 to the right
             Case{"head-on", 0, 100, 7, 20},
             Case{"side hit at high speed counts head-on", side, 2500, 7, -4 - 20},
         }) {
        SCOPED_TRACE(c.what);
        a.SetDamageValue(0);
        a.collisionImpulse = {};
        a.SetSpeed(5, c.speedY);
        ASSERT_FLOAT_EQ(a.GetSpeedY(true), c.speedY);
        swipes.clear();
        const auto contact = [&](ObstacleCollision* piece) {
            a.collideMove = {};
            a.UpdateLoc();  // where it stands without pushes
            const float x0 = a.transform().localPosition.x;
            a.OnTriggerEnter(*piece->boxCollider);
            EXPECT_NEAR(a.collideMove.x, c.nudgeX, 1e-3);
            EXPECT_FLOAT_EQ(a.GetSpeed().x, 0);
            EXPECT_NEAR(a.transform().localPosition.x - x0, c.nudgeX, 1e-3);  // placed again at once
            EXPECT_TRUE(a.forceResetMove);
        };
        a.collideMove = {};
        a.UpdateLoc();
        ObstacleCollision* piece = Piece({At().x + c.dx, At().y + (c.dx == 0 ? 30.0f : 0.0f)}, o);
        contact(piece);
        EXPECT_FLOAT_EQ(Damage(), c.damage);
        // no minimum time between barricade contacts: back in place, the next one counts too
        contact(piece);
        EXPECT_FLOAT_EQ(Damage(), 2 * c.damage);
        EXPECT_EQ(swipes, (std::vector<std::string>{"barricade", "barricade"}));
        piece->gameObject()->parent()->SetActive(false);
    }
}

// The shipped barricades laid on the vehicle's line and driven into head-on through the run's own
// trigger contacts, at the lowest, a middle and the top forward speed: the solid piece ahead hurts
// the vehicle by its head-on damage whatever the speed. The boxes meet some units before the
// solver sees the two overlap, more than a slow vehicle closes in a frame: the contact is asked
// about again each frame the boxes stay together, and counts once.
TEST_F(AvatarLife, AShippedBarricadeDrivenIntoHeadOnHurtsAtEverySpeed) {
    Avatar& a = avatar();
    GameSpawner::Instance()->DisableSpawn();
    for (const char* id : {"BARRICADE_TEMPLATE_01", "BARRICADE_TEMPLATE_02", "BARRICADE_TEMPLATE_03"}) {
        for (const float speed : {310.0f, 520.0f, 840.0f}) {
            SCOPED_TRACE(std::string(id) + " at " + std::to_string(static_cast<int>(speed)));
            a.SetDamageValue(0);
            a.collideMove = {};
            a.collisionImpulse = {};
            a.SetSpeed(0, speed);
            swipes.clear();
            // the piece the vehicle meets head-on: the solid one nearest the vehicle's line
            Entities::Barricade* b = entities().SpawnBarricade(id, 0, Game::MAX_Y, 2);
            ASSERT_NE(b, nullptr);
            entities().barricades.push_back(b);
            const Obstacle* ahead = nullptr;
            float x = 0;
            for (const Obstacle& o : b->config->obstacles)
                if (o.collisionWidth != 0 && o.collisionHeight != 0 &&
                    (!ahead || std::fabs(o.delta[0]) < std::fabs(ahead->delta[0]))) {
                    ahead = &o;
                    x = o.delta[0];
                }
            ASSERT_NE(ahead, nullptr);
            b->SetLocAndTransform(a.transform().localPosition.x - x, Game::MAX_Y);  // on the vehicle's line
            ASSERT_EQ(ahead->damageToAvatar.size(), 2u);
            ASSERT_LT(ahead->damageToAvatar[1], a.GetHealthMax());
            for (int i = 0; i < 60 * 8 && !b->done; ++i) {
                a.SetSpeed(0, speed);  // held: no finger, no shots
                Step();
            }
            EXPECT_TRUE(b->done) << "the barricade never left the road";
            EXPECT_FALSE(swipes.empty()) << "the vehicle drove through the barricade";
            EXPECT_GE(a.GetDamageValue(), ahead->damageToAvatar[1]);
        }
    }
    a.SetDamageValue(0);
}

TEST_F(AvatarLife, MissilesKillAtOnceShotsHurtAndWhileDeadNoContactCounts) {
    Entities::Vehicle* car = CarAtTheSide();
    ObstacleCollision* piece = Piece({At().x, At().y + 30}, PieceConfig());
    HazardCollision* missile = Missile(At());
    Entities::Projectile* shot = EnemyShot(At(), 15);
    ASSERT_TRUE(car && shot);

    avatar().OnTriggerEnter(*shot->boxCollider);
    EXPECT_FLOAT_EQ(Damage(), 15);
    EXPECT_FALSE(shot->onRoad());  // the shot ends on the vehicle
    EXPECT_EQ(damaged, 1);
    EXPECT_TRUE(dead.empty());

    avatar().OnTriggerEnter(*missile->collider);
    EXPECT_TRUE(avatar().IsDead());  // whatever health was left
    EXPECT_FALSE(missile->gameObject()->activeSelf());
    EXPECT_EQ(damaged, 2);

    // dead: cars, pieces, missiles and shots pass without effect
    Entities::Projectile* second = EnemyShot(At(), 15);
    HazardCollision* another = Missile(At());
    const float carDamage = car->GetDamageValue();
    const engine::Vector2 move = avatar().collideMove;
    avatar().timeSinceCollide = 1;
    for (engine::Collider* other : std::vector<engine::Collider*>{car->boxCollider, piece->boxCollider,
                                                                  another->collider, second->boxCollider})
        avatar().OnTriggerEnter(*other);
    EXPECT_EQ(damaged, 2);
    EXPECT_TRUE(swipes.empty());
    EXPECT_FLOAT_EQ(car->GetDamageValue(), carDamage);
    EXPECT_EQ(avatar().collideMove, move);
    EXPECT_TRUE(another->gameObject()->activeSelf());
    EXPECT_TRUE(second->onRoad());
}

TEST_F(AvatarLife, AFatalHitSlowsTheRunAndOneSecondLaterPausesItAndRaisesAvatarDead) {
    Avatar& a = avatar();
    Step(3);
    const float since = a.timeSinceDamage;
    EXPECT_FALSE(a.OnDamage(0));
    EXPECT_EQ(damaged, 1);  // raised for nothing too, without resetting the clock
    EXPECT_FLOAT_EQ(a.timeSinceDamage, since);
    EXPECT_FALSE(a.OnDamage(10));
    EXPECT_EQ(damaged, 2);
    EXPECT_FLOAT_EQ(a.timeSinceDamage, 0);

    const size_t explosions = entities().explosions.size();
    EXPECT_TRUE(a.OnDamage(a.GetHitPoints()));
    EXPECT_EQ(damaged, 3);
    EXPECT_FLOAT_EQ(a.timeK, 0);
    EXPECT_FLOAT_EQ(a.vehiclePaint->unSplitTexture->alpha(), 0);
    EXPECT_FLOAT_EQ(a.vehicleArmor->texture->alpha(), 0);
    EXPECT_EQ(entities().explosions.size(), explosions + 1);
    EXPECT_FALSE(a.OnDamage(10));  // already dead: nothing more
    EXPECT_EQ(damaged, 3);

    const float duration = game().duration;
    Step(30);
    EXPECT_TRUE(dead.empty());
    EXPECT_FALSE(game().pause());
    EXPECT_GT(game().timeFactor, 0);
    EXPECT_LT(game().timeFactor, 0.75f);         // slow motion
    EXPECT_FLOAT_EQ(game().duration, duration);  // the run's clock stopped with the vehicle
    const int frames = 30 + StepUntilDead();
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_DOUBLE_EQ(dead[0], static_cast<double>(duration));
    EXPECT_TRUE(game().pause());
    EXPECT_FLOAT_EQ(game().timeFactor, 0);
    Step(120);
    EXPECT_EQ(dead.size(), 1u);
}

TEST_F(AvatarLife, AReviveRestoresTheVehicleAndTheDirectorRecoversFromThreeQuartersOverFifteenSeconds) {
    Avatar& a = avatar();
    GameDirector& director = *GameDirector::Instance();
    GameSpawner& spawner = *GameSpawner::Instance();
    a.OnDamage(FLT_MAX);
    StepUntilDead();
    ASSERT_EQ(dead.size(), 1u);

    // what the revive offer's ring does when it is placed, then the offer's revive
    spawner.DisableSpawn();
    ZVActionManager::Game::AvatarRevive.Invoke(ReviveMethod::Gems, 2);
    game().RunReturnToNormalTime();
    EXPECT_FALSE(a.IsDead());
    EXPECT_FLOAT_EQ(a.GetHealth(), a.GetHitPoints());
    EXPECT_FLOAT_EQ(a.timeK, 1);
    EXPECT_FALSE(game().pause());
    EXPECT_FLOAT_EQ(a.vehiclePaint->unSplitTexture->alpha(), 1);
    EXPECT_FLOAT_EQ(a.vehicleArmor->texture->alpha(), 1);
    EXPECT_TRUE(spawner.spawnEnabled);
    EXPECT_FLOAT_EQ(director.reviveSlowGameSpeedK, GameDirector::REVIVE_SLOW_GAMESPEED_K);

    spawner.DisableSpawn();  // an empty road for the recovery
    const float duration = game().duration;
    Step(60);
    EXPECT_FLOAT_EQ(game().timeFactor, 1);
    EXPECT_GT(game().duration, duration);  // the run goes on
    EXPECT_NEAR(director.reviveSlowGameSpeedK, 0.75f + 1.0f / 60, 1e-4);
    Step(14 * 60 + 1);
    EXPECT_FLOAT_EQ(director.reviveSlowGameSpeedK, 1);
    EXPECT_FLOAT_EQ(game().gameSpeedK, director.gameSpeedK);

    // during a boss fight a revive leaves spawning off
    a.OnDamage(FLT_MAX);
    StepUntilDead();
    director.scenario = std::make_unique<GameScenarioBoss>(nullptr);
    ZVActionManager::Game::AvatarRevive.Invoke(ReviveMethod::Ad, 1);
    EXPECT_FALSE(a.IsDead());
    EXPECT_FALSE(spawner.spawnEnabled);
    director.scenario.reset();
}

// ---------------------------------------------------------------------------------------------
// pre-run consumables: paid for when the run starts, switched on once paid

class AvatarConsumables : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    }
    static std::shared_ptr<ConsumableConfig> Shipped(const char* type) {
        for (const auto& c : DataManager::Instance()->GetConsumableConfigs())
            if (c->type == type) return c;
        return nullptr;
    }
    static void Equip(const std::vector<std::shared_ptr<ConsumableConfig>>& list) {
        for (const auto& c : list) {
            ASSERT_NE(c, nullptr);
            AppData::Instance()->EquipConsumable(c);
        }
    }
    // Starts the run and steps until the transaction queue is idle.
    void StartAndPay() {
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        ASSERT_NO_FATAL_FAILURE(PayConsumables());
    }
    void PayConsumables() {
        Managers::TransactionManager* queue = GameManager::TransactionManager();
        ASSERT_NE(queue, nullptr);
        for (int i = 0; i < 30 && (queue->IsExecuting || !queue->ToProcess.empty()); ++i) Step();
        Step();
    }
    static int32_t Gems() { return PlayerData::ResourceHandler().CurrentGems(); }
};

TEST_F(AvatarConsumables, AnUnhandledTypeIsNotChargedAndPowerTimeStartsFirstSoLaterPowerupsLastLonger) {
    using P = GameConstants::PowerUps;
    auto dash = Shipped(P::DashPowerup), powerTime = Shipped(P::PowerTime);
    ASSERT_TRUE(dash && powerTime);
    auto unknown = std::make_shared<ConsumableConfig>(*dash);
    unknown->type = P::MagnetPowerup;  // a powerup, but no consumable of that kind is handled
    unknown->cost.gem = 5;
    ASSERT_NO_FATAL_FAILURE(Equip({dash, unknown, powerTime}));  // power time listed last
    SetWallet(0, 20);
    Utils::IsLogEnabled = true;
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartAndPay());
    Utils::IsLogEnabled = false;

    EXPECT_TRUE(log.ContainsError("NOT HANDLER FOR powerup_magnet"));
    EXPECT_EQ(Gems(), 20 - dash->cost.gem - powerTime->cost.gem);
    EXPECT_FALSE(avatar().ContainsPowerup(P::MagnetPowerup));
    ASSERT_TRUE(avatar().ContainsPowerup(P::PowerTime));
    ASSERT_TRUE(avatar().ContainsPowerup(P::DashPowerup));
    ASSERT_GT(dash->tplPowerup.moreTimeScaler, 1);
    EXPECT_FLOAT_EQ(avatar().GetPowerUp(P::DashPowerup)->duration,
                    dash->tplPowerup.duration * dash->tplPowerup.moreTimeScaler);
}

TEST_F(AvatarConsumables, NothingStartsBeforeItsPaymentAndAFailedPaymentStartsNothing) {
    using P = GameConstants::PowerUps;
    auto doubleScore = Shipped(P::DoubleScorePowerup), dash = Shipped(P::DashPowerup),
         powerTime = Shipped(P::PowerTime);
    ASSERT_TRUE(doubleScore && dash && powerTime);
    ASSERT_NO_FATAL_FAILURE(Equip({doubleScore, dash, powerTime}));
    // enough for the first only: the two after it find the wallet short
    const int32_t gems = doubleScore->cost.gem + std::min(dash->cost.gem, powerTime->cost.gem) - 1;
    SetWallet(0, gems);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    EXPECT_FALSE(avatar().ContainsPowerup(P::DoubleScorePowerup));  // not yet paid
    ASSERT_NO_FATAL_FAILURE(PayConsumables());
    EXPECT_EQ(Gems(), gems - doubleScore->cost.gem);
    EXPECT_TRUE(avatar().ContainsPowerup(P::DoubleScorePowerup));
    EXPECT_FALSE(avatar().ContainsPowerup(P::DashPowerup));
    EXPECT_FALSE(avatar().ContainsPowerup(P::PowerTime));
    EXPECT_FLOAT_EQ(avatar().GetScoreK(), 2);
}

}  // namespace
}  // namespace zvtest
