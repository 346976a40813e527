/*
 * Reads a vehicle's record and the level tables of its parts: main weapon, armor, side weapon and
 * paint. The vehicle itself holds only the names of the texts with those tables; each part type
 * has its own reader for one record and a ToArr for the whole table, which gives shared pointers.
 * The two weapon types can also be copied from a pointer and written back to JSON. Rules used by
 * several readers are constants at the top.
 */
#include "config/vehicle_configs.h"

#include "config/config_reading.h"
#include "config/config_writing.h"

using platform::JSONNode;
using platform::JSONObject;

using namespace ConfigRules;

namespace {

// Shared by the drawn and the collision sizes of the vehicle, so 0 is refused for all four.
constexpr auto kSize = Num::Positive().Because("the car is drawn and collides at this size");
// Zero is allowed, so a level may ask for no cards.
constexpr auto kCards = Num::NotNegative().Because("cards the next upgrade needs");
// Used by both weapons. It has to exclude 0, not just negatives, because of the division.
constexpr auto kDelay =
    Num::Positive().Because("the time between two shots; the damage estimate divides by it");

}  // namespace

// Each field takes the name of a text, not its content; the levels are loaded in a separate step.
// The JSON keys are shorter than the field names: "armor" fills armorConfigFile.
ConfigFiles ConfigFiles::FromJSON(const JSONObject& js) {
    const Reader r(js, "ConfigFiles");
    constexpr auto file = Txt::Refers(Ref::Text).Because("the part's levels are read from this text");
    ConfigFiles f;
    f.mainWeaponConfigFile = r.Text("mainWeapon", file);
    f.armorConfigFile = r.Text("armor", file);
    f.sideWeaponConfigFile = r.Text("sideWeapon", file);
    f.turretConfigFile = r.Text("turret", file);
    f.paintConfigFile = r.Text("paint", file);
    return f;
}

VehicleConfig VehicleConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "VehicleConfig");
    VehicleConfig v;
    v.id = r.Text("id", Txt::NotEmpty().Because("the key of the vehicle and of its part tables"));
    v.name = r.Text("name", Txt::NotEmpty().Because("the garage shows it"));
    v.description = r.Text("ds", Txt::Any());
    // The hit points a car drives with come from "hitPoints" of its armor level, so changing this
    // value doesn't make it tougher.
    v.hitPoints = r.Int("hp", Num::Unused());
    v.configFiles = r.Record<ConfigFiles>("configFiles");
    v.spriteName = r.Text("spriteName", Txt::Names(Asset::Sprite));
    v.shieldVFX = r.Records<ShieldVFX>("shieldVFX", Items::Any());
    v.speedMax = r.Floats("speedMax", Items::Pair());
    v.shadow = r.Record<Shadow>("shadow");
    v.cost = r.Record<DataStructures::Cost>("cost");
    v.collisionWidth = r.Int("collisionWidth", kSize);
    v.sideweaponOffset = r.Floats("sideweaponOffset", Items::Pair());
    v.explosion = r.Record<ExplosionConfig>("explosion");
    v.width = r.Int("width", kSize);
    v.mass = r.Int("mass", Num::Positive().Because("collision impulses are shared by mass"));
    v.speedMin = r.Floats("speedMin", Items::Pair());
    v.version = r.Int("version", Num::Unused());
    v.collisionHeight = r.Int("collisionHeight", kSize);
    v.speed = r.Floats("speed", Items::Pair());
    v.turretOffset = r.Floats("turretOffset", Items::Any(), Num::Unused());
    v.height = r.Int("height", kSize);
    v.accel = r.Floats("accel", Items::Pair());
    v.secretScoreK = r.Float("secretScoreK", Num::Unused());
    // The size tests keep the index in range if an array came back without its two entries. Equal
    // limits pass. With speedMin {0, 200} and speedMax {100, 150}, entry 0 passes and entry 1
    // fails, as 150 is below 200 and no speed could satisfy both.
    for (size_t axis = 0; axis < 2 && axis < v.speedMin.size() && axis < v.speedMax.size(); ++axis)
        r.Check("speedMax", v.speedMax[axis] >= v.speedMin[axis], [&] {
            return std::string("entry ") + std::to_string(axis) + " must be at least that of \"speedMin\"" +
                   " (the car's speed is kept between them)";
        });
    return v;
}

// Null leaves a default level. Cost and projectile are rebuilt through their own pointer
// constructors, so their copy rules hold here too. A field added to the class must be added to
// this list as well.
MainWeaponLevelConfig::MainWeaponLevelConfig(const MainWeaponLevelConfig* other) {
    if (!other) return;
    delay = other->delay;
    spin = other->spin;
    doubleDelta = other->doubleDelta;
    maxCards = other->maxCards;
    width = other->width;
    height = other->height;
    collisionWidth = other->collisionWidth;
    collisionHeight = other->collisionHeight;
    cost = DataStructures::Cost(&other->cost);
    projectile = ProjectileConfig(&other->projectile);
}

// Width, height and the collision sizes are not taken from the text, so they keep the values a new
// object starts with.
MainWeaponLevelConfig MainWeaponLevelConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "MainWeaponLevelConfig");
    MainWeaponLevelConfig m;
    m.delay = r.Float("delay", kDelay);
    m.spin = r.Int("spin", Num::Unused());
    m.doubleDelta = r.Floats("doubleDelta", Items::Pair().Because("the two shots of double shot"));
    m.cost = r.Record<DataStructures::Cost>("cost");
    m.projectile = r.Record<ProjectileConfig>("projectile");
    m.maxCards = r.Int("maxCards", kCards);
    return m;
}

// Includes maxCards, which the side weapon's and the turret's ToJSON leave out.
JSONObject MainWeaponLevelConfig::ToJSON() const {
    JSONObject js;
    js.Set("delay", delay);
    js.Set("spin", spin);
    js.Set("width", width);
    js.Set("height", height);
    js.Set("collisionWidth", collisionWidth);
    js.Set("collisionHeight", collisionHeight);
    js.Set("doubleDelta", ConfigWriting::Array(doubleDelta));
    js.Set("cost", cost.ToJSON());
    js.Set("projectile", projectile.ToJSON());
    js.Set("maxCards", maxCards);
    return js;
}

std::vector<std::shared_ptr<MainWeaponLevelConfig>> MainWeaponLevelConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<MainWeaponLevelConfig>(elements, "level");
}

// Width and height may be 0 here, unlike the vehicle's own sizes; hit points may not, since a car
// would start with none.
VehicleArmorConfig VehicleArmorConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "VehicleArmorConfig");
    VehicleArmorConfig a;
    a.width = r.Float("width", Num::NotNegative());
    a.height = r.Float("height", Num::NotNegative());
    a.cost = r.Record<DataStructures::Cost>("cost");
    a.hitPoints = r.Float("hitPoints", Num::Positive().Because("the car's hit points at this level"));
    a.texture = r.Text("texture", Txt::Names(Asset::Picture));
    a.maxCards = r.Int("maxCards", kCards);
    return a;
}

std::vector<std::shared_ptr<VehicleArmorConfig>> VehicleArmorConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<VehicleArmorConfig>(elements, "level");
}

// Follows the main weapon's rule: null gives defaults, plain fields are assigned, and cost and
// projectile are built anew from the source's.
VehicleSideWeaponConfig::VehicleSideWeaponConfig(const VehicleSideWeaponConfig* other) {
    if (!other) return;
    delay = other->delay;
    shootDelta = other->shootDelta;
    shootAngle = other->shootAngle;
    width = other->width;
    height = other->height;
    texture = other->texture;
    maxCards = other->maxCards;
    cost = DataStructures::Cost(&other->cost);
    projectile = ProjectileConfig(&other->projectile);
}

VehicleSideWeaponConfig VehicleSideWeaponConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "VehicleSideWeaponConfig");
    VehicleSideWeaponConfig s;
    s.delay = r.Float("delay", kDelay);
    // Shot i starts at entries 2i and 2i + 1 and flies along shootAngle[i]. With {-10, 5, 10, 5}
    // and angles {-15, 15}, the first shot leaves (-10, 5) at -15 and the second (10, 5) at 15.
    // Both lengths are fixed because a volley has two shots.
    s.shootDelta =
        r.Floats("shootDelta", Items::Exactly(4).Because("x0, y0, x1, y1 of the volley's two shots"));
    s.shootAngle = r.Floats("shootAngle", Items::Pair().Because("one direction per shot"));
    s.width = r.Int("width", Num::NotNegative());
    s.height = r.Int("height", Num::NotNegative());
    s.texture = r.Text("texture", Txt::Names(Asset::Picture));
    s.projectile = r.Record<ProjectileConfig>("projectile");
    s.cost = r.Record<DataStructures::Cost>("cost");
    s.maxCards = r.Int("maxCards", kCards);
    return s;
}

// maxCards is not written, so the card count of a level is lost in a round trip through this form.
JSONObject VehicleSideWeaponConfig::ToJSON() const {
    JSONObject js;
    js.Set("delay", delay);
    js.Set("shootDelta", ConfigWriting::Array(shootDelta));
    js.Set("shootAngle", ConfigWriting::Array(shootAngle));
    js.Set("width", width);
    js.Set("height", height);
    js.Set("texture", texture);
    js.Set("projectile", projectile.ToJSON());
    js.Set("cost", cost.ToJSON());
    return js;
}

std::vector<std::shared_ptr<VehicleSideWeaponConfig>> VehicleSideWeaponConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<VehicleSideWeaponConfig>(elements, "level");
}

// Has no card count, unlike the weapon and armor levels: a paint carries just its price, its look
// and its size.
VehiclePaintConfig VehiclePaintConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "VehiclePaintConfig");
    VehiclePaintConfig p;
    p.splitProp = r.Flag("splitProp");
    p.width = r.Float("width", Num::Positive().Because("the body and a rival's car are drawn at this size"));
    p.height =
        r.Float("height", Num::Positive().Because("the body and a rival's car are drawn at this size"));
    p.cost = r.Record<DataStructures::Cost>("cost");
    p.texture = r.Text("texture", Txt::Shows(Asset::Picture).Because("the car's body"));
    return p;
}

// Passes "variants" where the other tables pass "level", since paints are alternatives, not steps
// of an upgrade.
std::vector<std::shared_ptr<VehiclePaintConfig>> VehiclePaintConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<VehiclePaintConfig>(elements, "variants");
}
