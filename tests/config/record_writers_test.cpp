// The records that write themselves back as JSON (every reader key, less the ones a writer leaves
// out) and the copy rules of power-ups, glows, aim limits and weapon levels.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "config/effect_configs.h"
#include "config/pickup_configs.h"
#include "config/projectile_configs.h"
#include "config/road_set_pieces.h"
#include "config/turret_configs.h"
#include "config/vehicle_configs.h"
#include "platform/json_node.h"

namespace {

using platform::JSONNode;

// Key order is the writer's own: records compare as unordered JSON.
nlohmann::json Plain(const JSONNode& node) {
    // Both sides of a comparison end up as nlohmann values, parsed from the text the writer really
    // gives. Numbers are compared exactly: a field read from 0.1 must be written so that it parses
    // back to the same double, and 0.10000000149011612 would not match.
    return nlohmann::json::parse(node.ToString());
}
nlohmann::json Plain(const std::string& text) {
    return nlohmann::json::parse(text);
}

// These texts are built at start-up in the order they stand, and the longer ones splice in the
// shorter ones. A text must stay below every text it uses, or it would be joined from a string
// that is not yet built.
const std::string kSounds = R"({"start":["Boom1","Boom2"],"loop":["Hum"]})";
const std::string kDamage = R"({"start":0.1,"stop":0.3,"vehicleVal":5,"avatarVal":2})";
const std::string kHitMarker =
    R"({"texture":"fx/hit.png","width":40,"height":20,"duration":0.3,"fadeStart":0.2,
    "growth":[2,3],"spin":90,"spinRnd":30,"angleRnd":45,"avatarSpeedK":1})";
// The spliced parts bring only their own braces, so the keys and commas around each seam belong to
// the literals on either side. A comma lost there breaks every text that nests the explosion:
// projectile, power-up, turret and both weapons.
const std::string kExplosion = R"({"width":64,"height":48,"growth":[10,12],"fadeStart":0.25,"duration":0.5,
    "sounds":)" + kSounds + R"(,"damage":)" +
                               kDamage + R"(,"texture":"fx/boom.png","color":[1,0.5,0,1],
    "colorRnd":[0,0.25,0,0],"spin":3,"spinRnd":4,"angleRnd":5,"growthRnd":[1,2],"avatarSpeedK":0.75})";
// It carries both an explosion and a hit marker, because the copy tests need a source that has
// both to show that one is dropped and the other renewed.
const std::string kProjectile = R"({"factory":"Rocket","texture":"shots/rocket.png","width":12,"height":24,
    "collisionWidth":10,"collisionHeight":20,"speed":[0,900],"damage":4.5,"damageAvatar":3,"color":[1,0,0,1],
    "fxPrefab":"Trail","fxPrefabOffset":[0,-8],"fxPrefabRotation":180,"explosion":)" +
                                kExplosion + R"(,"hitMarker":)" + kHitMarker +
                                R"(,"scaleRate":[-2,-2],"homing":true,
    "homingDelay":0.2,"turnDelay":0.1,"maxTurnRate":240,"accelDelay":0.5,"accel":[0,500],"overrideTarget":true,
    "splitProp":true})";
// The zero gem price is spelled out on purpose. The written record is compared key for key, so a
// text without "gem" would not equal a cost written with "gem":0.
const std::string kCost = R"({"gold":250,"gem":0})";
const std::string kPowerup = R"({"type":"powerup_speed_burst","moreTimeScaler":1.5,"warningDuration":2,
    "warningCount":3,"warningColor":[1,0.5,0.5,1],"warningScale":1.25,"texture":"fx/boost.png","offset":[0,10],
    "width":80,"height":120,"massBurst":2,"speedBurst":300,"layer":4,"invisible":true,"factory":"Boost",
    "sounds":)" + kSounds + R"(,"cost":)" +
                             kCost + R"(,"tplProjectile":)" + kProjectile + R"(,"duration":6,
    "radius":150,"color":[1,0,0,0.5],"pulseTime":0.75,"spin":45,"scoreK":2,"disableBoostPickup":true})";
const std::string kGlow = R"({"texture":"fx/glow.png","width":27,"height":16})";
// "priority" is left out here although the writer gives it. The expected values add it as 0, both
// for the sprite set alone and for the one nested in the turret as "beamVFX".
const std::string kSpriteSet = R"({"offset":[[1,2],[3,4]],"texture":["a.png","b.png"],"width":8,"height":6,
    "scale":[1.5,2],"color":[1,1,1,0.5],"layer":2})";
const std::string kAngle = R"({"min":-45,"max":45})";
// The turret nests nearly every other record of this file, so one comparison also runs their
// writers from inside a parent. It holds the projectile twice: directly, and again within its
// power-up.
const std::string kTurret = R"({"factory":"TurretNova","texture":"turret.png","width":32,"height":48,
    "pivot":[0,4],"layer":7,"collisionWidth":30,"collisionHeight":40,"projOffset":[0,12],"maxTurnRate":180,
    "faceAndShoot":true,"shootAngleMax":15,"angleLimit":)" +
                            kAngle + R"(,"projectile":)" + kProjectile +
                            R"(,"bulletCount":3,"bulletDelay":0.1,"shootDelay":1.5,"shootPosMax":400,
    "bulletDelta":[1,2,3,4],"glowVFX":)" +
                            kGlow + R"(,"glowOffset":[0,9],"glowScale":[2,2],"glowTime":0.4,
    "recoilOffset":6,"recoilTime":0.2,"recoilReturnTime":0.3,"beamVFX":)" +
                            kSpriteSet + R"(,"sweepTime":2,
    "sweepArc":60,"beamCooldown":1,"beamPulseFreq":0.5,"beamPulseWidth":0.2,"beamPulseAlpha":0.3,
    "tplPowerup":)" + kPowerup +
                            R"(,"cost":)" + kCost + R"(,"maxCards":3})";
const std::string kMainWeapon = R"({"delay":0.15,"spin":2,"doubleDelta":[-10,10],"cost":)" + kCost +
                                R"(,"projectile":)" + kProjectile + R"(,"maxCards":4})";
const std::string kSideWeapon = R"({"delay":0.6,"shootDelta":[-20,10,20,10],"shootAngle":[80,100],"width":16,
    "height":24,"texture":"side.png","projectile":)" +
                                kProjectile + R"(,"cost":)" + kCost + R"(,"maxCards":5})";

// R needs a static FromJSON and a ToJSON. Each instance is a plain function with the same
// signature, which lets records of unrelated types share one table of cases.
template <class R>
JSONNode ReadWrite(const JSONNode& js) {
    return R::FromJSON(js).ToJSON();
}

// Each text is read and written, then compared with the expected JSON. That is the text itself
// where reader and writer agree on every key, and an adjusted copy where the writer drops a key or
// adds one.
TEST(RecordWritersTest, EachWriterGivesBackWhatItsReaderRead) {
    nlohmann::json mainWeapon = Plain(kMainWeapon);
    // The gun's sizes are not in the text. The record holds 64 by 128 whatever it reads, and the
    // writer gives those values back, so they are added to the expected JSON.
    mainWeapon.update({{"width", 64}, {"height", 128}, {"collisionWidth", 64}, {"collisionHeight", 128}});
    nlohmann::json turret = Plain(kTurret);
    // The text has "maxCards":3, but the turret's writer leaves the key out, and so does the side
    // weapon's below. The main weapon's writer keeps it, so nothing is erased there.
    turret.erase("maxCards");
    turret["beamVFX"]["priority"] = 0;
    nlohmann::json sideWeapon = Plain(kSideWeapon);
    sideWeapon.erase("maxCards");
    nlohmann::json spriteSet = Plain(kSpriteSet);
    spriteSet["priority"] = 0;

    const struct {
        const char* record;
        std::string text;
        nlohmann::json written;  // what the writer gives for the record read from text
        std::function<JSONNode(const JSONNode&)> readWrite;
    } cases[] = {
        {"AngleLimit", kAngle, Plain(kAngle), ReadWrite<AngleLimit>},
        {"TplPowerup", kPowerup, Plain(kPowerup), ReadWrite<TplPowerup>},
        {"TurretTemplate", kTurret, turret, ReadWrite<TurretTemplate>},
        {"ProjectileConfig", kProjectile, Plain(kProjectile), ReadWrite<ProjectileConfig>},
        {"vfxConfig", kSpriteSet, spriteSet, ReadWrite<vfxConfig>},
        {"GlowVFX", kGlow, Plain(kGlow), ReadWrite<GlowVFX>},
        {"ExplosionConfig", kExplosion, Plain(kExplosion), ReadWrite<ExplosionConfig>},
        {"ExplosionDamageConfig", kDamage, Plain(kDamage), ReadWrite<ExplosionDamageConfig>},
        {"HitMarkerConfig", kHitMarker, Plain(kHitMarker), ReadWrite<HitMarkerConfig>},
        {"Sounds", kSounds, Plain(kSounds), ReadWrite<Sounds>},
        {"MainWeaponLevelConfig", kMainWeapon, mainWeapon, ReadWrite<MainWeaponLevelConfig>},
        {"VehicleSideWeaponConfig", kSideWeapon, sideWeapon, ReadWrite<VehicleSideWeaponConfig>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const JSONNode once = c.readWrite(JSONNode::Parse(c.text));
        EXPECT_EQ(Plain(once), c.written);
        // The second pass starts from the written node and not from the text. It catches a value
        // that the writer gives in a form its own reader takes differently. Keys dropped in the
        // first pass are missing on both sides here, so they do not matter.
        EXPECT_EQ(Plain(c.readWrite(once)), Plain(once)) << "read, write, read gives the same record";
    }
}

TEST(RecordWritersTest, OptionalPartsAreWrittenOnlyWhenPresent) {
    const JSONNode explosion = ExplosionConfig::FromJSON(JSONNode::Parse("{}")).ToJSON();
    EXPECT_FALSE(explosion.HasKey("damage"));
    EXPECT_EQ(Plain(explosion.Get("color")), Plain("[0,0,0,0]")) << "the reader's default is a value";
    // A record built in code can have empty colour arrays, which a record read from "{}" does not.
    // An empty array counts as absent and its key is not written, while [0,0,0,0] is a value and
    // is.
    ExplosionConfig bare;
    bare.color.clear();
    bare.colorRnd.clear();
    EXPECT_FALSE(bare.ToJSON().HasKey("color"));
    EXPECT_FALSE(bare.ToJSON().HasKey("colorRnd"));

    const JSONNode powerup = TplPowerup::FromJSON(JSONNode::Parse("{}")).ToJSON();
    EXPECT_FALSE(powerup.HasKey("sounds"));
    EXPECT_EQ(Plain(powerup.Get("color")), Plain("[1,1,1,1]"));

    const ProjectileConfig read = ProjectileConfig::FromJSON(JSONNode::Parse(kProjectile));
    // The copy is made through the constructor that takes a pointer, and that constructor is where
    // the explosion is dropped. After it the writer has no explosion to give, but the hit marker
    // was renewed and is still written.
    const ProjectileConfig copy(&read);
    const JSONNode shot = copy.ToJSON();
    EXPECT_FALSE(shot.HasKey("explosion")) << "a copied shot has none";
    EXPECT_TRUE(shot.HasKey("hitMarker"));
    EXPECT_FALSE(ProjectileConfig().ToJSON().HasKey("hitMarker"));
}

TEST(RecordWritersTest, PowerupCopyRenewsPriceAndShotAndSharesArrays) {
    const TplPowerup source = TplPowerup::FromJSON(JSONNode::Parse(kPowerup));
    // A constructor from a pointer is not the language's copy constructor, so plain copying with =
    // is not what this test covers.
    const TplPowerup copy(&source);
    EXPECT_EQ(copy.type, source.type);
    EXPECT_FLOAT_EQ(copy.duration, 6);
    EXPECT_EQ(copy.speedBurst, 300);
    // The JSON key is "invisible", but the field it fills is spelled invisble. Code has to use the
    // field's spelling and data the key's.
    EXPECT_TRUE(copy.invisble);
    EXPECT_TRUE(copy.offset.SharesWith(source.offset));
    EXPECT_TRUE(copy.warningColor.SharesWith(source.warningColor));
    EXPECT_TRUE(copy.color.SharesWith(source.color));
    // Price and sounds are compared by value only, in contrast to the arrays above, which must be
    // the very same ones.
    EXPECT_EQ(copy.cost, source.cost);
    ASSERT_TRUE(copy.sounds.has_value());
    EXPECT_EQ(copy.sounds->start, source.sounds->start);
    // the shot is a copy by the shot's own rule: same arrays, no explosion, its own hit marker
    EXPECT_TRUE(copy.tplProjectile.speed.SharesWith(source.tplProjectile.speed));
    EXPECT_EQ(copy.tplProjectile.explosion, nullptr);
    ASSERT_NE(copy.tplProjectile.hitMarker, nullptr);
    // The two pointers must differ while the contents agree: the height of 20 comes from the hit
    // marker text.
    EXPECT_NE(copy.tplProjectile.hitMarker, source.tplProjectile.hitMarker);
    EXPECT_EQ(copy.tplProjectile.hitMarker->height, 20);

    // A null source is allowed and gives a default power-up, whose colour is opaque white, just as
    // when "color" is missing from the text.
    EXPECT_EQ(TplPowerup(nullptr).color.values(), (std::vector<float>{1, 1, 1, 1}));
}

TEST(RecordWritersTest, GlowAngleAndWeaponLevelCopies) {
    const GlowVFX glow = GlowVFX::FromJSON(JSONNode::Parse(kGlow));
    const GlowVFX glowCopy(&glow);
    EXPECT_EQ(glowCopy.texture, "fx/glow.png");
    EXPECT_EQ(glowCopy.width, 27);
    EXPECT_EQ(glowCopy.height, 16);
    EXPECT_TRUE(GlowVFX(nullptr).texture.empty());

    const AngleLimit limit = AngleLimit::FromJSON(JSONNode::Parse(kAngle));
    const AngleLimit limitCopy(&limit);
    EXPECT_EQ(limitCopy.min, -45);
    EXPECT_EQ(limitCopy.max, 45);

    const MainWeaponLevelConfig gun = MainWeaponLevelConfig::FromJSON(JSONNode::Parse(kMainWeapon));
    const MainWeaponLevelConfig gunCopy(&gun);
    EXPECT_FLOAT_EQ(gunCopy.delay, 0.15f);
    EXPECT_EQ(gunCopy.spin, 2);
    EXPECT_EQ(gunCopy.maxCards, 4);
    // The width of 64 and the collision height of 128 come from the record's fixed sizes, since
    // the weapon's text names neither.
    EXPECT_EQ(gunCopy.width, 64);
    EXPECT_EQ(gunCopy.collisionHeight, 128);
    EXPECT_EQ(gunCopy.doubleDelta, gun.doubleDelta);
    EXPECT_EQ(gunCopy.cost, gun.cost);
    EXPECT_FLOAT_EQ(gunCopy.projectile.damage, 4.5f);
    // The pointer constructor of the weapon copies its projectile by the projectile's own rule, so
    // the damage of 4.5 survives and the explosion does not.
    EXPECT_EQ(gunCopy.projectile.explosion, nullptr);

    const VehicleSideWeaponConfig side = VehicleSideWeaponConfig::FromJSON(JSONNode::Parse(kSideWeapon));
    const VehicleSideWeaponConfig sideCopy(&side);
    EXPECT_FLOAT_EQ(sideCopy.delay, 0.6f);
    EXPECT_EQ(sideCopy.shootDelta, side.shootDelta);
    EXPECT_EQ(sideCopy.shootAngle, side.shootAngle);
    EXPECT_EQ(sideCopy.texture, "side.png");
    EXPECT_EQ(sideCopy.width, 16);
    // The copy keeps maxCards although the side weapon's writer leaves it out. Copying a record
    // and writing it out to read it again are therefore not interchangeable.
    EXPECT_EQ(sideCopy.maxCards, 5);
    EXPECT_EQ(sideCopy.cost, side.cost);
    EXPECT_TRUE(sideCopy.projectile.speed.SharesWith(side.projectile.speed));
    EXPECT_EQ(sideCopy.projectile.explosion, nullptr);
}

}  // namespace
