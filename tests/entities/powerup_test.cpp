// Powerups on a started run: their time under power time and on a restart, the picture's blink,
// the score factors the vehicle reads from them, the magnet's ring, and the dash's burst, warning,
// ram shot and contacts.
#include "entities/powerup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/pickup_configs.h"
#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/ui_texture.h"
#include "entities/barricade.h"
#include "entities/game_constants.h"
#include "entities/pickup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "race/avatar.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Powerup;
using Entities::PowerupDash;
using Entities::PowerupMagnet;
using PowerUps = GameConstants::PowerUps;
// Exercises powerups on a started run, calling OnUpdate directly where exact times matter and
// stepping whole frames where the vehicle, contacts or pooling take part. Templates come from
// small builders, and a powerup counts as held once it is in avatar().powerUps, the map that
// durations and score factors depend on. The dash tests also share avatar().speedBurst and record
// three game events. As this state lies outside the powerup itself, the fixtures reset it around
// each test.
constexpr float kFrame = 1.0f / 60;

class Powerups : public CombatFixture {
  protected:
    // Clears the held powerups and the damage before the base teardown, while the run is still
    // there to reach the avatar. IsLogEnabled is static, so a test that turned it on would
    // otherwise leave it on for later tests.
    void TearDown() override {
        avatar().powerUps.clear();
        avatar().SetDamageValue(0);
        Utils::IsLogEnabled = false;
        CombatFixture::TearDown();
    }
    // The 1.5 in moreTimeScaler is what the duration checks rely on: a template of 10 lasts 15
    // while power time is held.
    static TplPowerup Tpl(float duration, const char* texture = "Powerups/Test") {
        TplPowerup t;
        t.duration = duration;
        t.moreTimeScaler = 1.5f;
        t.texture = texture;
        t.width = 96;
        t.height = 160;
        return t;
    }
    // A powerup the vehicle holds under this type (stepped by the vehicle from the next frame).
    Powerup* Hold(const char* type, const TplPowerup& t) {
        Powerup* p = entities().Powerup(t, 0, 0, &avatar());
        // Written straight into the map, so a powerup already held under this type is simply
        // replaced there.
        avatar().powerUps[type] = p;
        return p;
    }
};

TEST_F(Powerups, ADurationIsLongerUnderPowerTimeAndARestartBeginsItAgainWithTheNewTemplate) {
    Powerup* plain = entities().Powerup(Tpl(10), 0, 0, &avatar());
    EXPECT_FLOAT_EQ(plain->duration, 10);
    // Held only after the first powerup was made, so that one keeps its plain 10 and the next gets
    // 10 x 1.5 = 15.
    Hold(PowerUps::PowerTime, Tpl(1000));
    Powerup* longer = entities().Powerup(Tpl(10), 0, 0, &avatar());
    EXPECT_FLOAT_EQ(longer->duration, 15);

    // a restart, not a new powerup: the same object, its time from 0 with the new template's length
    plain->OnUpdate(9, 0);
    EXPECT_FALSE(plain->isDone());
    TplPowerup next = Tpl(8);
    next.scoreK = 3;
    // The template's 8 is scaled again on a restart: 8 x 1.5 = 12.
    plain->ResetPowerup(next);
    EXPECT_FLOAT_EQ(plain->GetAge(), 0);
    EXPECT_FLOAT_EQ(plain->duration, 12);  // the run's vehicle holds power time
    EXPECT_FLOAT_EQ(plain->config.scoreK, 3);
    // 11.9 is just short of 12 and the next 0.2 passes it. Had the earlier age of 9 been kept, the
    // powerup would already be done here.
    plain->OnUpdate(11.9f, 0);
    EXPECT_FALSE(plain->isDone());
    plain->OnUpdate(0.2f, 0);
    EXPECT_TRUE(plain->isDone());

    // With power time no longer held, the same powerup restarts at the template's unscaled length.
    avatar().powerUps.clear();
    plain->ResetPowerup(Tpl(10));
    EXPECT_FLOAT_EQ(plain->duration, 10);
}

TEST_F(Powerups, APictureBlinksOffForOneFrameAndATemplateWithoutOneShowsNothing) {
    Powerup* shown = entities().Powerup(Tpl(10), 30, 40, &avatar());
    EXPECT_EQ(shown->transform().localPosition.xy(), engine::Vector2(30, 40));
    EXPECT_EQ(shown->texture->width(), 96);
    EXPECT_EQ(shown->texture->height(), 160);
    // The picture is off from creation until the next frame has run, and a restart repeats this.
    EXPECT_FALSE(shown->texture->enabled());
    Step();
    EXPECT_TRUE(shown->texture->enabled());
    shown->ResetPowerup(Tpl(10));  // blinks again
    EXPECT_FALSE(shown->texture->enabled());
    Step();
    EXPECT_TRUE(shown->texture->enabled());

    Powerup* hidden = entities().Powerup(Tpl(10, ""), 0, 0, &avatar());
    EXPECT_FALSE(hidden->texture->enabled());
    // A picture that was merely blinking would be back after one frame, so two are stepped to tell
    // the cases apart.
    Step(2);
    EXPECT_FALSE(hidden->texture->enabled());
    // a restart without a picture leaves the widget as it is
    hidden->ResetPowerup(Tpl(10, ""));
    Step();
    EXPECT_FALSE(hidden->texture->enabled());
}

TEST_F(Powerups, TheScoreFactorIsTheMultipliersTimesTwoForDoubleScoreAndOneWithoutEither) {
    // The factor is the multiplier, or 1 without one, doubled by double score. The pickup factor
    // ignores double score and is -1 when no multiplier is held. With a multiplier of 2 and double
    // score they are 4 and 2.
    struct Case {
        float scoreK;  // 0: no multiplier held
        bool doubleScore;
        float factor, pickupK;
    };
    for (const Case& c :
         {Case{0, false, 1, -1}, Case{2, false, 2, 2}, Case{2, true, 4, 2}, Case{0, true, 2, -1}}) {
        // Each case starts with nothing held, or the multiplier of the case before would still
        // count.
        avatar().powerUps.clear();
        if (c.scoreK > 0) {
            TplPowerup t = Tpl(100);
            t.scoreK = c.scoreK;
            Hold(PowerUps::ScorePowerup, t);
        }
        if (c.doubleScore) Hold(PowerUps::DoubleScorePowerup, Tpl(100));
        EXPECT_FLOAT_EQ(avatar().GetScoreK(), c.factor) << c.scoreK << " " << c.doubleScore;
        EXPECT_FLOAT_EQ(avatar().GetCurrentPickupK(), c.pickupK) << c.scoreK << " " << c.doubleScore;
        Step();
        EXPECT_FLOAT_EQ(game().scoreK, c.factor) << "the run reads it every frame";
    }
}

TEST_F(Powerups, TheMagnetsRingShrinksAndFadesOncePerPulseWhileItsOwnerLives) {
    TplPowerup t = Tpl(-1);
    t.pulseTime = 1;
    t.color = {0.4f, 0.8f, 1, 0.8f};
    auto* magnet = entities().MagnetPowerup(t, 0, 0, &avatar());
    EXPECT_EQ(magnet->owner, &avatar());
    // 30 frames are half of the one-second pulse: the scale falls from 1 to 0.5 and alpha from 0.8
    // to 0.4, while the other colour channels stay.
    for (int i = 0; i < 30; ++i) magnet->OnUpdate(kFrame, 0);
    EXPECT_NEAR(magnet->transform().localScale.x, 0.5f, 1e-4);
    EXPECT_NEAR(magnet->texture->color.a, 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(magnet->texture->color.g, 0.8f);
    // One frame more than the other half, because 60 rounded additions of 1/60 may end just short
    // of a full second. The tolerance of 0.02 allows for that extra frame.
    for (int i = 0; i < 31; ++i) magnet->OnUpdate(kFrame, 0);
    EXPECT_NEAR(magnet->transform().localScale.x, 1, 0.02f) << "a new pulse from full size";

    // Damage equal to the hit points kills the owner. The next update then stops the pulse and
    // puts alpha back to the template's 0.8.
    avatar().SetDamageValue(avatar().GetHitPoints());
    magnet->OnUpdate(kFrame, 0);
    EXPECT_FLOAT_EQ(magnet->_pulseTimer, 0);
    EXPECT_FLOAT_EQ(magnet->texture->color.a, 0.8f);

    // a negative duration lasts the whole run; a set one ends
    magnet->OnUpdate(100000, 0);
    EXPECT_FALSE(magnet->isDone());
    // The owner is still dead here, yet the endless magnet above did not end. Unlike the dash, the
    // magnet ends by its time, not by its owner's death.
    auto* timed = entities().MagnetPowerup(Tpl(5), 0, 0, &avatar());
    timed->OnUpdate(5.01f, 0);
    EXPECT_TRUE(timed->isDone());
}

// Records boost kills, collected pickups and collider scale factors from the game's events. The
// burst starts at 0 so that the first values of the acceleration can be worked out exactly.
class Dash : public Powerups {
  protected:
    void SetUp() override {
        Powerups::SetUp();
        ZVActionManager::Game::BoostKill.Add(this, "count", [this] { ++boostKills; });
        ZVActionManager::Game::AvatarPickup.Add(this, "count",
                                                [this](Entities::Pickup* p) { picked.push_back(p); });
        ZVActionManager::Game::avatarScaleCollider.Add(this, "count",
                                                       [this](float k) { scales.push_back(k); });
        avatar().speedBurst = 0;
    }
    // The handlers capture this fixture and the events are static, so they must be removed before
    // the fixture goes, or a later event would call into a dead object.
    void TearDown() override {
        ZVActionManager::Game::BoostKill.Remove(this, "count");
        ZVActionManager::Game::AvatarPickup.Remove(this, "count");
        ZVActionManager::Game::avatarScaleCollider.Remove(this, "count");
        avatar().speedBurst = 0;
        Powerups::TearDown();
    }
    // The ram shot is given a speed of 10, below the vehicle's, so that a test can see it raised
    // to the vehicle's speed when fired.
    static TplPowerup DashTpl(float duration, int32_t burst) {
        TplPowerup t = Tpl(duration);
        t.speedBurst = burst;
        t.tplProjectile = Shot(60);
        t.tplProjectile.speed = {0, 10};  // slower than the vehicle
        return t;
    }
    int boostKills = 0;
    std::vector<Entities::Pickup*> picked;
    std::vector<float> scales;
};

TEST_F(Dash, TheBurstApproachesItsTargetThenTheRamShotGoesAndTheBurstDiesAway) {
    TplPowerup t = DashTpl(1, 60);
    t.disableBoostPickup = true;
    PowerupDash* dash = entities().DashPowerUp(t, 0, 0, &avatar());
    dash->OnUpdate(kFrame, 0);
    // Each update closes a tenth of the gap to the target of 60: 0 + 60 x 0.1 = 6, then 6 + 54 x
    // 0.1 = 11.4.
    EXPECT_FLOAT_EQ(avatar().speedBurst, 6);
    dash->OnUpdate(kFrame, 0);
    EXPECT_FLOAT_EQ(avatar().speedBurst, 11.4f);

    const size_t shots = entities().projectiles.size();
    // Boost drops are switched off by hand, because this dash runs without a warning that would do
    // it. Otherwise the check that the ram turns them on again would prove nothing.
    game().DisablePickup(0);
    dash->OnUpdate(1, 0);  // past its time: the ram
    ASSERT_EQ(entities().projectiles.size(), shots + 1);
    Entities::Projectile* ram = entities().projectiles.back();
    EXPECT_TRUE(ram->invincible);
    EXPECT_TRUE(ram->damageBarricade);
    EXPECT_TRUE(ram->damageMissile);
    EXPECT_FALSE(ram->damageBoss);
    EXPECT_FLOAT_EQ(ram->damage, 60);
    EXPECT_FLOAT_EQ(ram->GetMoveAngle(), 0);
    EXPECT_FLOAT_EQ(ram->GetSpeed().y, avatar().GetSpeedY(false)) << "at least as fast as the vehicle";
    EXPECT_NEAR(ram->transform().position().x, avatar().transform().position().x, 1e-3);
    EXPECT_NEAR(ram->transform().position().y, avatar().transform().position().y, 1e-3);
    EXPECT_EQ(dash->state, PowerupDash::DASH_STATE::STATE_DECEL);
    EXPECT_FLOAT_EQ(dash->texture->color.a, 0);
    EXPECT_TRUE(game().pickupEnabled[0]) << "the boost drops again";
    EXPECT_EQ(scales, std::vector<float>{1});
    EXPECT_FALSE(dash->isDone());

    // The slowing step is a sixth of the template's burst, 60 / 6 = 10, whatever the current
    // value: 25, 15, 5, and then 0 because it stops there rather than going to -5. The dash is
    // done only when the burst reaches 0.
    avatar().speedBurst = 25;
    dash->OnUpdate(kFrame, 0);
    EXPECT_FLOAT_EQ(avatar().speedBurst, 15);
    EXPECT_FALSE(dash->DoCollisions);
    dash->OnUpdate(kFrame, 0);
    EXPECT_FLOAT_EQ(avatar().speedBurst, 5);
    EXPECT_FALSE(dash->isDone());
    dash->OnUpdate(kFrame, 0);
    EXPECT_FLOAT_EQ(avatar().speedBurst, 0);
    EXPECT_TRUE(dash->isDone());
    EXPECT_EQ(entities().projectiles.size(), shots + 1) << "one ram only";

    // a burst below 6 still dies away in six frames
    PowerupDash* small = entities().DashPowerUp(DashTpl(0.01f, 5), 0, 0, &avatar());
    // Here the step is 5 / 6, a fraction. Rounded down to a whole number it would be 0 and the
    // burst would never fall.
    avatar().speedBurst = 5;
    small->OnUpdate(1, 0);
    for (int i = 0; i < 6; ++i) small->OnUpdate(kFrame, 0);
    EXPECT_NEAR(avatar().speedBurst, 0, 1e-5);
    // Six subtractions of 5 / 6 may leave a tiny remainder, so one more update is allowed before
    // the dash must be done.
    small->OnUpdate(kFrame, 0);
    EXPECT_TRUE(small->isDone());
}

TEST_F(Dash, TheWarningSwingsBetweenWhiteAtItsScaleAndItsColourAtFullSize) {
    TplPowerup t = DashTpl(2, 60);
    t.warningDuration = 1;
    t.warningCount = 2;
    t.warningScale = 1.5f;
    t.warningColor = {1, 0.2f, 0, 0.5f};
    t.disableBoostPickup = true;
    PowerupDash* dash = entities().DashPowerUp(t, 0, 0, &avatar());
    // The warning covers the last second of two, so it begins after age 1. At exactly 1 it has not
    // started yet.
    dash->OnUpdate(1, 0);
    EXPECT_TRUE(scales.empty()) << "no warning before its time";
    EXPECT_TRUE(game().pickupEnabled[0]);
    struct Case {
        float step;
        float scale, g, a;  // half-way through a swing: the colour at scale 1; at its ends: white at 1.5
    };
    // Two swings in one second last 0.5 each, so steps of 0.25 land on the middle of the first,
    // its end, and the middle of the second, at ages 1.25, 1.5 and 1.75.
    for (const Case& c : {Case{0.25f, 1, 0.2f, 0.5f}, Case{0.25f, 1.5f, 1, 1}, Case{0.25f, 1, 0.2f, 0.5f}}) {
        dash->OnUpdate(c.step, 0);
        EXPECT_NEAR(dash->transform().localScale.x, c.scale, 1e-3) << dash->GetAge();
        EXPECT_NEAR(dash->texture->color.g, c.g, 1e-3) << dash->GetAge();
        EXPECT_NEAR(dash->texture->color.a, c.a, 1e-3) << dash->GetAge();
        // The collider follows the picture at 0.1 less: 0.9 at scale 1 and 1.4 at scale 1.5.
        EXPECT_NEAR(scales.back(), c.scale - 0.1f, 1e-3);
        EXPECT_FALSE(game().pickupEnabled[0]) << "no boost drops during the warning";
    }
    // At age 1.75 the dash still has time left, so the warning belongs to the accelerating state.
    EXPECT_EQ(dash->state, PowerupDash::DASH_STATE::STATE_ACCEL);
}

TEST_F(Dash, ItsOwnersDeathEndsItAtOnce) {
    PowerupDash* dash = entities().DashPowerUp(DashTpl(5, 60), 0, 0, &avatar());
    // Raises the burst above 0 first, so the 0 below is the work of the death. The dash ends in
    // that same update, without the six slowing frames, and gives the collider its normal size
    // back.
    dash->OnUpdate(kFrame, 0);
    avatar().SetDamageValue(avatar().GetHitPoints());
    dash->OnUpdate(kFrame, 0);
    EXPECT_FLOAT_EQ(avatar().speedBurst, 0);
    EXPECT_FALSE(dash->DoCollisions);
    EXPECT_EQ(scales, std::vector<float>{1});
    EXPECT_TRUE(dash->isDone());
}

TEST_F(Dash, ARammedCarDiesOnceWithBoostKillAndAfterTheRamOnlyPickupsAreTaken) {
    // Taken before both cars are added: with the weak one pooled and the strong one alive, the
    // list holds one more.
    const size_t before = entities().vehicles.size();
    Entities::Vehicle* weak = Car(-150, 300, CarConfig(50));
    Entities::Vehicle* strong = Car(150, 300, CarConfig(200));
    PowerupDash* dash = entities().DashPowerUp(DashTpl(5, 60), -150, 300, &avatar());
    Step();
    EXPECT_FALSE(weak->gameObject()->activeSelf()) << "killed and pooled";
    EXPECT_EQ(entities().vehicles.size(), before + 1);
    EXPECT_EQ(boostKills, 1);
    // The dash has not moved, so a second frame shows that the dead car is not counted again.
    Step();
    EXPECT_EQ(boostKills, 1);

    dash->SetLocAndTransform(150, 300);
    Step();
    // A contact costs 60, which killed the car made with 50 and leaves the one made with 200
    // alive.
    EXPECT_FLOAT_EQ(strong->GetDamageValue(), 60);
    EXPECT_TRUE(strong->gameObject()->activeSelf());
    EXPECT_EQ(boostKills, 1) << "a survivor is no boost kill";

    // a barricade piece and a missile in reach are destroyed
    auto* barricade =
        engine::GameObject::Create("barricade", entities().entityParent.get())->AddComponent<Entities::Barricade>();
    Obstacle o;
    o.collisionWidth = o.collisionHeight = 40;
    auto* pieceNode = engine::GameObject::Create("piece", barricade->gameObject());
    pieceNode->layer = GameConstants::Layers::Obstacle;
    pieceNode->transform().localPosition = {0, 0, 0};
    auto* piece = pieceNode->AddComponent<ObstacleCollision>();
    // The collider is attached before Init is called, for the piece here and for the missile
    // below. Both use the obstacle layer, but only the missile carries the hazard tag.
    piece->boxCollider = pieceNode->AddComponent<engine::BoxCollider>();
    piece->Init(o, barricade, 40, 40);
    MissileTemplateData data;
    data.collisionWidth = data.collisionHeight = 40;
    auto* missileNode = engine::GameObject::Create("missile", entities().entityParent.get());
    missileNode->tag = GameConstants::Tags::Hazard;
    missileNode->layer = GameConstants::Layers::Obstacle;
    missileNode->transform().localPosition = {0, 60, 0};
    auto* missile = missileNode->AddComponent<HazardCollision>();
    missile->collider = missileNode->AddComponent<engine::BoxCollider>();
    missile->Init(data);
    // Midway between the piece at height 0 and the missile at 60, so one frame touches both.
    dash->SetLocAndTransform(0, 30);
    Step();
    EXPECT_TRUE(piece->onDestructCalled);
    EXPECT_TRUE(missile->onDestructCalled);

    // after the ram: cars, pieces and missiles are passed; pickups still taken, collectable or not
    dash->OnUpdate(5.1f, 0);
    ASSERT_EQ(dash->state, PowerupDash::DASH_STATE::STATE_DECEL);
    // The update that fires the ram only enters the slowing state. The test runs one slowing
    // update before it requires contacts to be off.
    dash->OnUpdate(kFrame, 0);
    ASSERT_FALSE(dash->DoCollisions);
    Entities::Vehicle* passed = Car(-150, 100, CarConfig(50));
    auto late = PickupOf();
    // A delay of 100 keeps the pickup uncollectable for the whole test, so taking it shows that
    // the dash does not wait for the delay.
    late->pickableDelay = 100;
    Entities::Pickup* pickup = entities().SpawnPickup(late, -150, 60, 0, 1, nullptr);
    ASSERT_FALSE(pickup->pickable);
    // Halfway between the car at 100 and the pickup at 60. Both are in reach, so the undamaged car
    // was passed through rather than missed.
    dash->SetLocAndTransform(-150, 80);
    Step();
    EXPECT_FLOAT_EQ(passed->GetDamageValue(), 0);
    EXPECT_EQ(boostKills, 1);
    EXPECT_EQ(picked, std::vector<Entities::Pickup*>{pickup});
    EXPECT_FALSE(pickup->gameObject()->activeSelf()) << "pooled";
    EXPECT_EQ(std::count(entities().pickups.begin(), entities().pickups.end(), pickup), 0);
    Step(2);
    EXPECT_EQ(picked.size(), 1u);
}

TEST_F(Dash, ACollectedPickupLeavesTheLiveListAtOnceAndIsTakenOnce) {
    // Left in the list until the run's next pickup step, a pooled pickup could be handed out
    // again by a drop of the same step and be listed twice.
    Utils::IsLogEnabled = true;
    PowerupDash* dash = entities().DashPowerUp(DashTpl(5, 60), 0, 100, &avatar());
    Entities::Pickup* p = entities().SpawnPickup(PickupOf(), 0, 100, 0, 1, nullptr);
    engine::Collider& contact = *p->GetComponent<engine::BoxCollider>();
    // Called directly rather than through a frame, so no pickup step of the run can tidy the list
    // before it is checked.
    dash->OnTriggerEnter(contact);
    EXPECT_EQ(std::count(entities().pickups.begin(), entities().pickups.end(), p), 0);
    EXPECT_TRUE(p->DeleteMe());
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(picked, std::vector<Entities::Pickup*>{p});
    // The pooled pickup is only inactive, so its collider can be passed in again. The second
    // contact finds no live pickup, logs an error and reports nothing; logging was turned on above
    // to make that visible.
    dash->OnTriggerEnter(contact);
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_TRUE(log_->ContainsError("no pickup found"));
}

}  // namespace
}  // namespace zvtest
