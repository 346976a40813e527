// The road and weapon records: defaults and required keys, integer rounding, the copy rules of
// projectiles, hit markers and sprite sets, and the barricade's layouts by theme.
#include <gtest/gtest.h>

#include <string>

#include "config/effect_configs.h"
#include "config/pickup_configs.h"
#include "config/projectile_configs.h"
#include "config/road_set_pieces.h"
#include "config/turret_configs.h"
#include "config/vehicle_configs.h"
#include "platform/errors.h"
#include "platform/json_node.h"

namespace {

using platform::JSONNode;

JSONNode Json(const char* text) { return JSONNode::Parse(text); }

// The valid warning, with four colours of four components each. The broken texts below start from
// it and spoil one thing at a time.
const char* kWarning = R"({"colorUp":[1,1,1,1],"colorDown":[1,0,0,1],"targetColorUp":[1,1,0,1],"targetColorDown":[0,0,1,1]})";

// The warning has no defaults to fall back on, unlike most records tested in this file. A text
// fails if the object is missing, if one colour is missing, or if a colour has three components
// where four are needed.
TEST(RoadRecordsTest, MissileWarningNeedsAllFourColours) {
    const std::string full = std::string(R"({"warning":)") + kWarning + "}";
    const MissileTemplateConfig ok = MissileTemplateConfig::FromJSON(Json(full.c_str()));
    EXPECT_EQ(ok.warning.targetColorDown, engine::Color(0, 0, 1, 1));
    EXPECT_EQ(ok.warning.colorDown, engine::Color(1, 0, 0, 1));

    const char* broken[] = {
        R"({})",  // no warning at all
        R"({"warning":{"colorUp":[1,1,1,1],"colorDown":[1,0,0,1],"targetColorUp":[1,1,0,1]}})",
        R"({"warning":{"colorUp":[1,1,1],"colorDown":[1,0,0,1],"targetColorUp":[1,1,0,1],"targetColorDown":[0,0,1,1]}})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(MissileTemplateConfig::FromJSON(Json(text)), platform::JsonError);
    }
}

TEST(RoadRecordsTest, WholeNumbersRoundHalvesToEven) {
    const struct {
        double value;
        float startScale;
        int32_t maxCards;
    } cases[] = {{0.5, 0, 0}, {1.5, 2, 2}, {2.5, 2, 2}, {3.5, 4, 4}};
    // The node is built from doubles, so the readers get exact halves. Rounding halves up would
    // give 1 for 0.5 and 3 for 2.5, where 0 and 2 are expected. The scale is held as a float but
    // is rounded to a whole number as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        JSONNode js;
        js.Set("startScale", c.value).Set("maxCards", c.value);
        EXPECT_EQ(Line::FromJSON(js).startScale, c.startScale);
        EXPECT_EQ(MainWeaponLevelConfig::FromJSON(js).maxCards, c.maxCards);
        EXPECT_EQ(VehicleArmorConfig::FromJSON(js).maxCards, c.maxCards);
        EXPECT_EQ(PickupConfig::FromJSON(js).maxCards, c.maxCards);
    }
}

TEST(RoadRecordsTest, PowerupColourDefaultsToWhiteAndSoundsOnlyWhenPresent) {
    const TplPowerup plain = TplPowerup::FromJSON(Json("{}"));
    EXPECT_EQ(plain.color.values(), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_FALSE(plain.sounds.has_value());

    const TplPowerup red = TplPowerup::FromJSON(Json(R"({"color":[1,0,0,0.5],"sounds":{}, "invisible":true})"));
    EXPECT_EQ(red.color.values(), (std::vector<float>{1, 0, 0, 0.5f}));
    // An empty "sounds" object counts as present. The optional then holds a sound set with empty
    // lists, which is a different state from having none, as in the plain record above.
    ASSERT_TRUE(red.sounds.has_value());
    EXPECT_TRUE(red.sounds->start.empty());
    EXPECT_TRUE(red.invisble);

    // a pickup without "sounds" still holds a sound set, with nothing in it
    const PickupConfig pickup = PickupConfig::FromJSON(Json(R"({"lvl":3})"));
    EXPECT_TRUE(pickup.sounds.start.empty());
    EXPECT_TRUE(pickup.sounds.loop.empty());
    // The level comes from the key "lvl", not "level".
    EXPECT_EQ(pickup.level, 3);
}

TEST(RoadRecordsTest, SoundTableRefusesARepeatedId) {
    // The list of rows becomes a map by id. The second row has nothing but its id and is still
    // accepted, so the other keys are optional.
    const auto table = AudioConfig::ToList(Json(R"({"MasterVolumeConfig":[
        {"id":"EngineLoop","filename":"resources/Audio/EngineLoop.wav","vol":0.5},{"id":"NovaFire"}]})"));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("EngineLoop")->filename, "resources/Audio/EngineLoop.wav");
    EXPECT_FLOAT_EQ(table.at("EngineLoop")->volume, 0.5f);

    // A repeated id makes the whole table fail, so one row cannot silently replace another.
    EXPECT_THROW(AudioConfig::ToList(Json(R"({"MasterVolumeConfig":[{"id":"EngineLoop"},{"id":"EngineLoop"}]})")),
                 platform::JsonError);
}

// The copy treats its parts in three ways: the projectile's own arrays are shared, the hit marker
// is made anew, and the explosion is left out.
TEST(RoadRecordsTest, ProjectileCopyHasNoExplosionANewHitMarkerAndSharedArrays) {
    const ProjectileConfig source = ProjectileConfig::FromJSON(Json(R"({
        "factory":"Rocket","damage":4,"speed":[0,900],"color":[1,0,0,1],"accel":[0,500],
        "explosion":{"width":64},"hitMarker":{"width":40,"height":20,"growth":[2,3]}})"));
    // Both effects must exist in the source, or the checks on the copy would prove nothing: a null
    // explosion in the copy could simply come from a source without one.
    ASSERT_NE(source.explosion, nullptr);
    ASSERT_NE(source.hitMarker, nullptr);

    const ProjectileConfig copy(&source);
    EXPECT_EQ(copy.explosion, nullptr);
    EXPECT_EQ(copy.factory, "Rocket");
    EXPECT_FLOAT_EQ(copy.damage, 4);
    EXPECT_TRUE(copy.speed.SharesWith(source.speed));
    EXPECT_TRUE(copy.color.SharesWith(source.color));
    EXPECT_TRUE(copy.accel.SharesWith(source.accel));
    ASSERT_NE(copy.hitMarker, nullptr);
    EXPECT_NE(copy.hitMarker, source.hitMarker);
    EXPECT_EQ(copy.hitMarker->width, 40);
    EXPECT_EQ(copy.hitMarker->height, 20);
    EXPECT_EQ(copy.hitMarker->growth, source.hitMarker->growth);
    // The hit marker's growth has equal values in separate storage, so changing it in the copy
    // leaves the source alone. The projectile's speed, colour and accel above are shared with the
    // source.
    EXPECT_NE(copy.hitMarker->growth.data(), source.hitMarker->growth.data());

    // a read projectile always has both effects, with all defaults when the keys are missing
    const ProjectileConfig bare = ProjectileConfig::FromJSON(Json("{}"));
    ASSERT_NE(bare.explosion, nullptr);
    EXPECT_FALSE(bare.explosion->damage.has_value());
    ASSERT_NE(bare.hitMarker, nullptr);
    EXPECT_TRUE(bare.speed.empty());
}

// The flat list is read two values at a time. From [1,2,3,4,5] come (1,2) and (3,4), and the 5 has
// no partner and is dropped. An empty list gives no pairs.
TEST(RoadRecordsTest, BulletDeltaIgnoresAnOddLastValue) {
    const TurretTemplate odd = TurretTemplate::FromJSON(Json(R"({"bulletDelta":[1,2,3,4,5]})"));
    const std::vector<std::pair<float, float>> pairs = {{1, 2}, {3, 4}};
    EXPECT_EQ(odd.BulletDeltaPairs(), pairs);
    EXPECT_TRUE(TurretTemplate::FromJSON(Json("{}")).BulletDeltaPairs().empty());
}

// The source sets recoilTime to 0.2, maxCards to 3 and layer to 7, and the copy has 0 for all
// three. The pointer constructor does not carry over every field, so code that needs one of these
// must take it from the source.
TEST(RoadRecordsTest, TurretCopySharesPositionsAndRenewsNestedRecords) {
    const TurretTemplate source = TurretTemplate::FromJSON(Json(R"({"factory":"TurretNova","pivot":[0,4],
        "bulletDelta":[1,2],"glowOffset":[0,9],"recoilTime":0.2,"maxCards":3,"layer":7,
        "projectile":{"explosion":{}},"angleLimit":{"min":-45,"max":45}})"));
    const TurretTemplate copy(&source);
    EXPECT_EQ(copy.factory, "TurretNova");
    EXPECT_TRUE(copy.pivot.SharesWith(source.pivot));
    EXPECT_TRUE(copy.bulletDelta.SharesWith(source.bulletDelta));
    EXPECT_TRUE(copy.glowOffset.SharesWith(source.glowOffset));
    EXPECT_EQ(copy.projectile.explosion, nullptr);  // the projectile's own copy rule
    EXPECT_EQ(copy.angleLimit.min, -45);
    EXPECT_EQ(copy.recoilTime, 0);
    EXPECT_EQ(copy.maxCards, 0);
    EXPECT_EQ(copy.layer, 0);
}

// A value for "offset" that is not an array reads as no sprites and raises no error, the same as a
// missing key.
TEST(RoadRecordsTest, SpriteSetOffsetsAreArraysOfArrays) {
    const struct {
        const char* text;
        size_t sprites;
    } cases[] = {
        {R"({"offset":[[1,2],[3,4]]})", 2},
        {R"({"offset":5})", 0},
        {R"({})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vfxConfig::FromJSON(Json(c.text)).offset.size(), c.sprites);
    }

    const vfxConfig source = vfxConfig::FromJSON(Json(R"({"offset":[[1,2]],"texture":["a"],"width":8,"height":6,"color":[1,1,1,1]})"));
    // Only the size is checked as kept. Offsets, textures and colour are empty in the copy
    // although the source has all three.
    const vfxConfig copy(&source);
    EXPECT_EQ(copy.width, 8);
    EXPECT_EQ(copy.height, 6);
    EXPECT_TRUE(copy.offset.empty());
    EXPECT_TRUE(copy.texture.empty());
    EXPECT_TRUE(copy.color.empty());
}

// Only "snowV2" is in the text, yet all eight layouts exist, each with its type set. A theme's
// place is fixed by the order of the list and not by the text, so the one given lands at index 1.
TEST(RoadRecordsTest, BarricadeKeepsEightLayoutsInThemeOrder) {
    const BarricadeConfig config = BarricadeConfig::FromJSON(Json(R"({"snowV2":{"obstacles":[{"width":40},{}],
        "decals":[{"texture":"d"}]}})"));
    const char* order[] = {"freewayV2", "snowV2", "iceV2", "iceV1", "freewayV1", "dirtV2", "sandV1", "sandV2"};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(config.data[i].type, order[i]);
    EXPECT_EQ(config.data[1].obstacles.size(), 2u);
    EXPECT_EQ(config.data[1].decals.size(), 1u);

    // the race loop's choice: the first layout of the run's theme, else the first one
    const auto layoutFor = [&config](const std::string& theme) -> const BarricadeData& {
        for (const auto& d : config.data)
            if (d.type == theme) return d;
        return config.data[0];
    };
    EXPECT_TRUE(layoutFor("sandV1").obstacles.empty());  // present, but an empty layout
    EXPECT_EQ(layoutFor("sandV1").type, "sandV1");
    // No layout has the type "moonV1", so the first one is used. "sandV1" is different: it has a
    // layout, and that one is used although it is empty.
    EXPECT_EQ(layoutFor("moonV1").type, "freewayV2");

    // A missing theme is filled in, but one that is present must have the right shape. The first
    // text has an obstacle that is not an object, the second a layout that is not one.
    EXPECT_THROW(BarricadeConfig::FromJSON(Json(R"({"iceV1":{"obstacles":[5]}})")), platform::JsonError);
    EXPECT_THROW(BarricadeConfig::FromJSON(Json(R"({"iceV1":3})")), platform::JsonError);
}

TEST(RoadRecordsTest, VehicleDefaultsAndFixedGunSizes) {
    // The short keys "ds" and "hp" fill description and hitPoints. There is no "configFiles"
    // object at all, and the five file names are then empty strings.
    const VehicleConfig vehicle = VehicleConfig::FromJSON(Json(R"({"id":"V1","ds":"fast","hp":7})"));
    EXPECT_EQ(vehicle.description, "fast");
    EXPECT_EQ(vehicle.hitPoints, 7);
    EXPECT_TRUE(vehicle.configFiles.mainWeaponConfigFile.empty());
    EXPECT_TRUE(vehicle.configFiles.armorConfigFile.empty());
    EXPECT_TRUE(vehicle.configFiles.sideWeaponConfigFile.empty());
    EXPECT_TRUE(vehicle.configFiles.turretConfigFile.empty());
    EXPECT_TRUE(vehicle.configFiles.paintConfigFile.empty());

    // The text asks for a width and a collision height of 5 and both are ignored. The gun's sizes
    // cannot be set from data.
    const MainWeaponLevelConfig gun = MainWeaponLevelConfig::FromJSON(Json(R"({"width":5,"collisionHeight":5})"));
    EXPECT_EQ(gun.width, 64);
    EXPECT_EQ(gun.height, 128);
    EXPECT_EQ(gun.collisionWidth, 64);
    EXPECT_EQ(gun.collisionHeight, 128);

    // A missing delay is allowed, but one of the wrong type is an error.
    EXPECT_THROW(MainWeaponLevelConfig::FromJSON(Json(R"({"delay":"soon"})")), platform::JsonError);
}

TEST(RoadRecordsTest, ExplosionAreaDamageIsOptional) {
    // The optional damage tells an explosion that hurts nothing around it from one that has an
    // area. It is set only when the "damage" object is in the text.
    EXPECT_FALSE(ExplosionConfig::FromJSON(Json(R"({"growth":[10,10]})")).damage.has_value());
    const ExplosionConfig e = ExplosionConfig::FromJSON(Json(R"({"damage":{"start":0.1,"stop":0.3,"vehicleVal":5}})"));
    ASSERT_TRUE(e.damage.has_value());
    EXPECT_FLOAT_EQ(e.damage->vehicleVal, 5);
    EXPECT_EQ(e.color.values(), (std::vector<float>{0, 0, 0, 0}));
}

TEST(RoadRecordsTest, HealthBarLookIsFixedButItsSizeAndFrame) {
    // The background's own texture and colour are in the text to show that they are ignored; its
    // width comes from the bar's 80. An empty "frame" object leaves the frame's texture empty.
    const HealthBarTemplate bar = HealthBarTemplate::FromJSON(
        Json(R"({"width":80,"height":8,"frame":{},"background":{"texture":"ignored","color":[1,1,1,1]}})"));
    EXPECT_TRUE(bar.frame.texture.empty());  // no frame drawn
    EXPECT_EQ(bar.texture, "softSquare");
    EXPECT_EQ(bar.healthBG.texture, "softSquare");
    EXPECT_FLOAT_EQ(bar.healthBG.width, 80);
    // The colours are compared as exact floats, so the expected values are written as the same
    // divisions by 255. A rounded decimal such as 0.118 for 30 / 255 would fail.
    EXPECT_EQ(bar.healthBG.color, (std::vector<float>{30.0f / 255.0f, 11.0f / 255.0f, 66.0f / 255.0f, 0.5f}));
    EXPECT_EQ(bar.colorFull.values(), (std::vector<float>{75.0f / 255.0f, 247.0f / 255.0f, 57.0f / 255.0f, 1.0f}));
}

}  // namespace
