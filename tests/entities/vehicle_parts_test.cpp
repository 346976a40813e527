// The player's vehicle parts: lanes, paint, armour, shadow and the two guns.
#include <gtest/gtest.h>

#include "config/data_manager.h"
#include "config/effect_configs.h"
#include "config/vehicle_configs.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/lane.h"
#include "entities/powerup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "entities/weapons.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/run_fixture.h"

using engine::GameObject;
using engine::UITexture;

namespace zvtest {
namespace {

// Tests on this fixture build one part by hand on a fresh node, wire its widgets and call its Init
// directly, with no run loaded. The guns read the player's profile and spawn real shots, so they
// use the Guns fixture below.
class Parts : public EngineFixture {};

TEST_F(Parts, ALaneTakesItsCentreAndTimers) {
    auto* lane = GameObject::Create("lane")->AddComponent<Entities::Lane>();
    lane->transform().localPosition = {0, 30, 2};
    // A null entry is enough to make the list non-empty. Init has to drop it without following the
    // pointer, which would crash here.
    lane->vehicles.push_back(nullptr);
    lane->Init(-240, 0, 0);
    EXPECT_FLOAT_EQ(lane->LocX, -240);
    // Init supplies x alone; the y of 30 and the depth of 2 set beforehand must survive it.
    EXPECT_EQ(lane->transform().localPosition, engine::Vector3(-240, 30, 2));
    EXPECT_FLOAT_EQ(lane->delay, 0);
    EXPECT_FLOAT_EQ(lane->delay2, 0);
    EXPECT_TRUE(lane->vehicles.empty());
}

TEST_F(Parts, PaintShowsTheHalvesOfASplitTextureOrTheWholeOne) {
    auto* go = GameObject::Create("paint");
    auto* paint = go->AddComponent<Entities::VehiclePaintJob>();
    // Init receives only a configuration and a flag, so the three widgets have to be in place
    // before it is called.
    paint->unSplitTexture = GameObject::Create("whole", go)->AddComponent<UITexture>();
    paint->leftTexture = GameObject::Create("left", go)->AddComponent<UITexture>();
    paint->rightTexture = GameObject::Create("right", go)->AddComponent<UITexture>();
    auto config = std::make_shared<VehiclePaintConfig>();
    config->texture = "resources/Vehicle/Body.png";
    config->width = 65;
    config->height = 128;
    config->splitProp = true;
    paint->Init(config, true);
    EXPECT_FALSE(paint->unSplitTexture->gameObject()->activeSelf());
    ASSERT_TRUE(paint->leftTexture->gameObject()->activeSelf());
    // Half of 65 is 32.5 and the widget gets 32. The halves share the width only: each keeps the
    // full height of 128.
    EXPECT_EQ(paint->leftTexture->width(), 32);
    EXPECT_EQ(paint->rightTexture->height(), 128);
    EXPECT_EQ(paint->leftTexture->texturePath, "resources/Vehicle/Body");
    EXPECT_EQ(paint->rightTexture->color, engine::Color(0, 0, 0, 0.5f));
    config->splitProp = false;
    // The same component is set up again with the split switched off. Init therefore has to set
    // the active state of the whole texture and of the halves each time, or those of the previous
    // use would stay.
    paint->Init(config, false);
    EXPECT_TRUE(paint->unSplitTexture->gameObject()->activeSelf());
    EXPECT_FALSE(paint->leftTexture->gameObject()->activeSelf());
    EXPECT_EQ(paint->unSplitTexture->width(), 65);
    paint->HideTextures();
    // Hiding is checked by alpha, apart from the active states that choose between the whole
    // texture and its halves.
    EXPECT_FLOAT_EQ(paint->unSplitTexture->alpha(), 0);
    paint->ShowTextures();
    EXPECT_FLOAT_EQ(paint->unSplitTexture->alpha(), 1);
}

TEST_F(Parts, ArmourWithoutATextureHidesItsNode) {
    auto* go = GameObject::Create("armor");
    auto* armor = go->AddComponent<Entities::VehicleArmor>();
    armor->texture = go->AddComponent<UITexture>();
    auto config = std::make_shared<VehicleArmorConfig>();
    armor->Init(config, false);
    // A configuration that names no texture switches the whole node off, so the next Init with a
    // texture must switch it on again.
    EXPECT_FALSE(go->activeSelf());
    config->texture = "resources/Vehicle/Armor.png";
    config->width = 70.9f;
    config->height = 130;
    armor->Init(config, false);
    EXPECT_TRUE(go->activeSelf());
    // The fraction is cut, not rounded: 70.9 gives 70.
    EXPECT_EQ(armor->texture->width(), 70);
    // A null configuration is valid input and ends like one without a texture.
    armor->Init(nullptr, false);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(Parts, AShadowWithoutConfigurationIsScaledAwayAndComesBackWithItsOwnAlpha) {
    auto* go = GameObject::Create("shadow");
    go->AddComponent<UITexture>();
    auto* shadow = go->AddComponent<Entities::EntityShadow>();
    // Nothing here assigns the component's shadow widget; it has to find the one on its own node.
    shadow->Init(nullptr);
    EXPECT_EQ(go->transform().localScale, engine::Vector3::zero());
    Shadow config;
    config.texture = "resources/Shadow/Shadow_Soft.png";
    config.width = 64;
    config.height = 128;
    config.color = {0, 0, 0, 0.45f};
    config.offset = {6, -12};
    shadow->Init(&config);
    // Without this reset to full scale, a node once set up with null would stay invisible under a
    // valid configuration.
    EXPECT_EQ(go->transform().localScale, engine::Vector3::one());
    EXPECT_EQ(go->transform().localPosition, engine::Vector3(6, -12, 0));
    EXPECT_EQ(shadow->shadow->width(), 64);
    shadow->HideShadow();
    EXPECT_FLOAT_EQ(shadow->shadow->alpha(), 0);
    shadow->ShowShadow();
    EXPECT_FLOAT_EQ(shadow->shadow->alpha(), 0.45f);
}

class Guns : public RunFixture {
  protected:
    // The vehicle's main gun with a level of the given delay and double-shot offsets.
    Entities::AvatarMainWeapon& Gun(float delay) {
        // The player's current level is copied, so the delay and offsets set below do not reach
        // the configuration that the profile points to.
        auto level =
            std::make_shared<MainWeaponLevelConfig>(*PlayerData::CurrentVehicle()->MainWeapon.Config);
        level->delay = delay;
        level->doubleDelta = {-20, 20};
        avatar().mainWeapon->Init(level, &avatar());
        return *avatar().mainWeapon;
    }
};

TEST_F(Guns, TheMainGunFiresOnItsFirstStepThenEveryDelay) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    Entities::AvatarMainWeapon& gun = Gun(0.2f);
    std::vector<int> fired;
    for (int step = 1; step <= 25; ++step) {
        const size_t before = entities().projectiles.size();
        // Only the gun is stepped, not the run, so a longer list after the call means that this
        // step fired.
        gun.OnUpdate(static_cast<float>(kFrame), false);
        if (entities().projectiles.size() > before) fired.push_back(step);
    }
    // The first shot needs no wait; the next ones come 12 steps apart, which is 0.2 s at 60 frames
    // a second.
    EXPECT_EQ(fired, (std::vector<int>{1, 13, 25}));
    // This shot left on step 25, the last one, and has not been moved since, so its place is still
    // the spawn point.
    Entities::Projectile* shot = entities().projectiles.back();
    EXPECT_FLOAT_EQ(shot->GetLocY(),
                    game().GetAvatarLocY() + Entities::AvatarMainWeapon::BULLET_SPAWN_OFFSET);
    EXPECT_FLOAT_EQ(shot->GetLocX(), avatar().transform().localPosition.x);
}

TEST_F(Guns, UnderDoubleShotAVolleyIsTwoShotsAroundTheVehicle) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    Entities::AvatarMainWeapon& gun = Gun(0.2f);
    auto* held = GameObject::Create("double")->AddComponent<Entities::Powerup>();
    // The entry under this key turns the volley into two shots, placed by the offsets of -20 and
    // 20 from Gun.
    avatar().powerUps["powerup_double"] = held;
    gun.OnUpdate(static_cast<float>(kFrame), true);
    ASSERT_EQ(entities().projectiles.size(), 2u);
    const float x = avatar().transform().localPosition.x;
    EXPECT_FLOAT_EQ(entities().projectiles[0]->GetLocX(), x - 20);
    EXPECT_FLOAT_EQ(entities().projectiles[1]->GetLocX(), x + 20);
    // The true passed to OnUpdate as its second argument arrives at the shot as its speed burst.
    EXPECT_TRUE(entities().projectiles[0]->speedBurst);
    avatar().powerUps.clear();
}

TEST_F(Guns, ASideWeaponEnabledAgainWithoutInitDoesNotFire) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    Entities::AvatarSideWeapon* side = avatar().sideWeapon;
    side->gameObject()->SetActive(true);
    std::shared_ptr<VehicleSideWeaponConfig> level =
        DataManager::Instance()->GetVehicleSideWeaponConfig("V1", 1);
    ASSERT_NE(level, nullptr);
    side->Init(level, {0, 10}, false);
    side->OnUpdate(static_cast<float>(kFrame), 0);
    EXPECT_EQ(entities().projectiles.size(), 2u);  // two shots per volley
    side->gameObject()->SetActive(false);
    side->gameObject()->SetActive(true);
    // A whole second passes in one update and the count stays at 2. Enabling the node does not arm
    // the weapon again, so code that takes it back into use must call Init.
    side->OnUpdate(1, 0);
    EXPECT_EQ(entities().projectiles.size(), 2u);
}

}  // namespace
}  // namespace zvtest
