// The player's vehicle: set-up from the profile, previews, steering, lift, firing area and speed.
#include "race/avatar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "config/turret_configs.h"
#include "config/vehicle_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "entities/weapons.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"
#include "profile/vehicle_data.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/game_scene.h"
#include "support/run_fixture.h"

using engine::Vector2;

namespace zvtest {
namespace {

// The helpers here drive whole frames through the run fixture, so each test sees the vehicle as
// the game loop leaves it, with touches arriving through the input record and not by direct calls.
class AvatarTest : public RunFixture {
  protected:
    // The run started and a finger held still at a road point until the run's record has it.
    void StartAndHold(Vector2 road) {
        // A fatal assertion inside a helper returns only from that helper. The wrapper stops the
        // caller too, so a run that failed to start is not steered.
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        FingerDown(0, ScreenOf(road));
        // The press is polled for at most 30 frames, because the record does not have to show it
        // at once. The assertion after the loop tells a timeout from success.
        for (int i = 0; i < 30 && !game().Input->down; ++i) Step();
        ASSERT_TRUE(game().Input->down);
        Step();  // the vehicle anchors to the press
    }
    // Local position, so differences between two readings are comparable with finger travel in
    // road units.
    static float X() { return avatar().transform().localPosition.x; }
};

TEST_F(AvatarTest, TheRunsVehicleIsBuiltFromTheCurrentVehicleAndItsParts) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    const DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
    ASSERT_NE(v, nullptr);
    Avatar& a = avatar();
    EXPECT_EQ(a.config, v->Config);
    EXPECT_FLOAT_EQ(a.GetHitPoints(), v->Armor.Config->hitPoints);
    EXPECT_FLOAT_EQ(a.GetSpeed().y, v->Config->speed[1]);
    EXPECT_FLOAT_EQ(a.GetSpeedMaxY(), v->Config->speedMax[1]);
    EXPECT_FLOAT_EQ(a.GetColliderWidth(), static_cast<float>(v->Config->collisionWidth));
    EXPECT_EQ(a.mainWeapon->config, v->MainWeapon.Config);
    // The hit test below finds full steering from 0.6 onwards, so a start value this large means a
    // new vehicle is not slowed.
    EXPECT_FLOAT_EQ(a.hitSlowTimer, 100000);
    EXPECT_NEAR(a.timeSinceDamage, 1000, 0.1);  // stepped since, without damage
    EXPECT_TRUE(entities().avatarInit);
    EXPECT_FALSE(a.boxCollider->enabled());  // on when the run starts
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    EXPECT_TRUE(a.boxCollider->enabled());
}

TEST_F(AvatarTest, SteeringTravelFollowsTheSensitivity) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    struct Case {
        float sensitivity, gain;
    };
    // The gain is one plus the sensitivity: at 0.33 a finger travel of 60 must move the vehicle 60
    // * 1.33 = 79.8.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{0.33f, 1.33f}}) {
        Managers::SettingsManager::Sensitivity = c.sensitivity;
        // The scene is loaded anew for each case, after the setting is written, so no position or
        // anchor carries over from the previous sensitivity.
        ASSERT_NO_FATAL_FAILURE(LoadGameScene());
        ASSERT_NO_FATAL_FAILURE(StartAndHold({0, -300}));
        const float x0 = X();
        // Ten moves of 6 units, one per frame, end 60 units from the press point.
        for (int i = 1; i <= 10; ++i) {
            FingerMove(0, ScreenOf({6.0f * i, -300}));
            Step();
        }
        // Two more frames let the last move reach the vehicle before its position is read.
        Step(2);
        EXPECT_NEAR(X() - x0, 60 * c.gain, 1e-2) << c.sensitivity;
        // Lifting the finger ends this press, so the next case begins with a fresh one and a new
        // anchor.
        FingerUp(0);
        Step();
    }
}

TEST_F(AvatarTest, AFingerAboveTheRoadLineSteersButDoesNotFire) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(StartAndHold({0, 200}));
    const float x0 = X();
    const float speed = avatar().GetSpeed().y;
    // The finger covers 0.5 * 60 = 30 units at a constant height of 200, so it stays outside the
    // firing area throughout. The vehicle must travel further than those 30.
    for (int i = 1; i <= 60; ++i) {
        FingerMove(0, ScreenOf({0.5f * i, 200}));
        Step();
    }
    EXPECT_GT(X(), x0 + 30);  // it steers
    EXPECT_FALSE(avatar().input.validArea);
    EXPECT_TRUE(entities().projectiles.empty());
    EXPECT_FLOAT_EQ(avatar().mainWeapon->shootDelay, 0);  // the gun was never stepped
    EXPECT_NEAR(avatar().touchDeltaY, Avatar::kRestLift, 0.5);
    EXPECT_FLOAT_EQ(avatar().GetSpeed().y, speed);  // no speeding up either
    // below the line it fires, lifts and speeds up
    FingerMove(0, ScreenOf({30, -100}));
    // Sixty frames give the lift time to come within 1 of its full value and the gun time to fire.
    Step(60);
    EXPECT_TRUE(avatar().input.validArea);
    EXPECT_FALSE(entities().projectiles.empty());
    EXPECT_NEAR(avatar().touchDeltaY, Avatar::kRestLift + Avatar::AVATAR_TOUCH_DELTA_Y, 1);
    EXPECT_GT(avatar().GetSpeed().y, speed);
}

TEST_F(AvatarTest, AHitCostsSteeringForAMomentThenBringsItBackLinearly) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(StartAndHold({0, -300}));
    FingerMove(0, ScreenOf({40, -300}));  // past the drag distance: every frame reports
    Step(3);
    struct Case {
        float sinceHit;  // when the frame begins
        float share;     // of the way to the finger the smoothed position moves
    };
    float fingerX = 40;
    // Steering is lost up to 0.05 after a hit and is whole again from 0.6. Between them the share
    // is linear: (0.325 - 0.05) / (0.6 - 0.05) = 0.5.
    for (const Case& c : {Case{0, 0}, Case{0.05f, 0}, Case{0.325f, 0.5f}, Case{0.6f, 1}, Case{3, 1}}) {
        fingerX += 20;
        FingerMove(0, ScreenOf({fingerX, -300}));
        // The timer is written just before the step, so earlier frames cannot shift the case's
        // starting value.
        avatar().hitSlowTimer = c.sinceHit;
        const float before = avatar().input.inSmoothPos.x;
        Step();
        const float finger = game().Input->lastDownPt.x;
        ASSERT_NEAR(finger, fingerX, 1e-3);
        // Starting from a smoothed 40, the fingers at 60 and 80 leave it there, the finger at 100
        // brings it halfway to 70, and the one at 120 is reached in full.
        EXPECT_NEAR(avatar().input.inSmoothPos.x, before + (finger - before) * c.share, 1e-3) << c.sinceHit;
    }
}

TEST_F(AvatarTest, AStepWithoutTimeMeasuresNoLateralSpeed) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    avatar().SetSpeedX(5);
    avatar().transform().localPosition.x += 10;
    // Lateral speed is distance over time, and a zero step would divide 10 by 0. The old speed of
    // 5 is kept, while prevX still moves up so the jump is not counted in a later frame.
    avatar().OnUpdate(0, nullptr);
    EXPECT_TRUE(std::isfinite(avatar().GetSpeed().x));
    EXPECT_FLOAT_EQ(avatar().GetSpeed().x, 5);
    EXPECT_FLOAT_EQ(avatar().prevX, avatar().transform().localPosition.x);
}

TEST_F(AvatarTest, ASecondSetUpLeavesOneTurretPerCopy) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    // The factory name is wrapped to form the template key: "TurretShoot" is looked up as
    // "Prefabs/TurretShootPrefab". Without this registration the mount would stay empty.
    engine::Templates::Register("Prefabs/TurretShootPrefab", [](engine::GameObject& root) {
        root.AddComponent<Entities::Turret>()->texture = root.AddComponent<engine::UITexture>();
    });
    auto turret = std::make_shared<TurretConfig>();
    turret->template_.factory = "TurretShoot";
    const DataSchema::VehicleData& v = *PlayerData::CurrentVehicle();
    // Only the turret and the desaturate flag vary between calls; the other parts stay those of
    // the current vehicle.
    auto setUp = [&](std::shared_ptr<TurretConfig> t, bool desaturate) {
        avatar().Init(v.Config, v.MainWeapon.Config, v.PaintConfig(), v.Armor.Config, v.SideWeapon.Config, t,
                      false, desaturate);
    };
    setUp(turret, true);
    // Desaturating adds a second turret as an overlay, hence two children; without it there is
    // one.
    EXPECT_EQ(avatar().turretParent->childCount(), 2);
    setUp(turret, true);
    Step();
    ASSERT_EQ(avatar().turretParent->childCount(), 2);  // not four
    // The children are fetched after the last rebuild, since a set-up replaces the earlier turrets
    // and older pointers would be stale.
    auto* first = avatar().turretParent->GetChild(0)->GetComponent<Entities::Turret>();
    auto* copy = avatar().turretParent->GetChild(1)->GetComponent<Entities::Turret>();
    EXPECT_EQ(avatar().turret, first);
    // The copy is tinted black at half opacity and sits one depth above the first, so it darkens
    // the turret beneath it.
    EXPECT_EQ(copy->texture->color, engine::Color(0, 0, 0, 0.5f));
    EXPECT_EQ(copy->texture->depth, first->texture->depth + 1);
    EXPECT_FALSE(first->targetType);
    setUp(turret, false);
    EXPECT_EQ(avatar().turretParent->childCount(), 1);
    // without a configuration the mount is switched off; without a template it stays empty, logged
    setUp(nullptr, false);
    EXPECT_FALSE(avatar().turretParent->activeSelf());
    EXPECT_EQ(avatar().turret, nullptr);
    // Logging is switched on before the failing set-up, so the missing template's key can be found
    // in the log.
    Utils::IsLogEnabled = true;
    turret->template_.factory = "TurretUnknown";
    setUp(turret, false);
    EXPECT_EQ(avatar().turretParent->childCount(), 0);
    EXPECT_EQ(avatar().turret, nullptr);
    EXPECT_TRUE(log_->Contains("Prefabs/TurretUnknownPrefab"));
}

TEST_F(AvatarTest, PreviewsShowOnlyWhatTheVehicleHas) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    Avatar& a = avatar();
    const auto paintBefore = a.vehiclePaint->unSplitTexture->texturePath;
    a.InitWithRewardVehicle("V5");  // not owned: nothing changes
    EXPECT_EQ(a.vehiclePaint->unSplitTexture->texturePath, paintBefore);
    EXPECT_EQ(a.config->id, PlayerData::CurrentVehicleId());
    const DataSchema::VehicleData& v = *PlayerData::CurrentVehicle();
    // Null side weapon and turret configurations are valid input: their objects are switched off,
    // including the side weapon's desaturated twin.
    a.Init(v.Config, v.MainWeapon.Config, v.PaintConfig(), v.Armor.Config, nullptr, nullptr, false, false);
    EXPECT_FALSE(a.sideWeapon->gameObject()->activeSelf());
    EXPECT_FALSE(a.sideWeaponDesaturated->gameObject()->activeSelf());
    EXPECT_FALSE(a.turretParent->activeSelf());
    EXPECT_FALSE(a.leftDroneParent->activeSelf());  // previews show no drones
    a.InitWithCurrentVehicle();
    EXPECT_EQ(a.config, v.Config);
    EXPECT_FALSE(a.vehiclePaintDesaturated->gameObject()->activeSelf());
}

TEST_F(AvatarTest, AMountWithoutACurrentDroneStaysEmpty) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    // the new profile has no drones equipped
    EXPECT_EQ(PlayerData::CurrentLeftDrone(), nullptr);
    EXPECT_EQ(avatar().leftDrone, nullptr);
    EXPECT_EQ(avatar().rightDrone, nullptr);
    // An empty mount stays active in a run, unlike in a preview, where the whole mount is switched
    // off.
    EXPECT_TRUE(avatar().leftDroneParent->activeSelf());
    EXPECT_EQ(avatar().leftDroneParent->childCount(), 0);
}

}  // namespace
}  // namespace zvtest
