/*
 * Turns JSON records into enemy vehicle templates and the small parts they carry. Each FromJSON
 * follows one pattern: a Reader wraps the JSON object, reads name a key together with the rule for
 * its value, and the filled struct is returned by value. EnemyConfig::FromJSON builds on the other
 * two by nesting their records. Rules that span two fields are separate checks and have to come
 * after both fields are read. The copying constructor bypasses JSON and builds a partial template
 * that shares data with its source.
 */
#include "config/enemy_configs.h"

#include "config/config_reading.h"

using platform::JSONObject;
using namespace ConfigRules;

namespace {

constexpr auto kSize = Num::Positive().Because("the vehicle is drawn, placed and collides at this size");
// This rule covers only the number of entries. Their order is checked separately, by the loop over
// Ordered at the end of EnemyConfig::FromJSON.
constexpr auto kDelays = Items::Pair().OrEmpty().Because("a [min, max] range the boss draws from");
constexpr auto kLanes = Items::Exactly(5).OrEmpty().Because("one flag per lane");

// [min, max] and [min, max) pairs: the draw needs min <= max.
template <class T>
void Ordered(const Reader& r, std::string_view key, const std::vector<T>& range) {
    // Only a full pair is compared, so an optional range that was left empty passes. Equal ends
    // pass as well: [2, 2] is accepted and [3, 2] is not.
    if (range.size() == 2)
        r.Check(key, range[0] <= range[1], "entry 0 must be at most entry 1 (a range from min to max)");
}

}  // namespace

EnemyVehicleProp EnemyVehicleProp::FromJSON(const JSONObject& js) {
    const Reader r(js, "EnemyVehicleProp");
    EnemyVehicleProp p;
    p.texture = r.Text("texture", Txt::Names(Asset::Picture));
    // Zero is accepted for a prop, whereas the vehicle itself has to meet kSize.
    p.width = r.Int("width", Num::NotNegative());
    p.height = r.Int("height", Num::NotNegative());
    p.delta = r.Floats("delta", Items::Pair().OrEmpty().Because("x, y from the vehicle's centre"));
    // The first rule governs how many entries there are, the second the value of each entry.
    p.color = r.Floats("color", Items::Colour().OrEmpty(), Num::Fraction());
    p.layer = r.Int("layer", Num::Unused());
    p.spin = r.Float("spin", Num::Any());
    p.avatarSpeedK = r.Float("avatarSpeedK", Num::Unused());
    return p;
}

HealthBarConfig HealthBarConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "HealthBarConfig");
    HealthBarConfig h;
    // The member ends in an underscore because "template" is a C++ keyword; the JSON key has no
    // underscore.
    h.template_ = r.Record<HealthBarTemplate>("template");
    h.offset = r.Ints("offset", Items::Pair().Because("x, y of the bar from its vehicle"));
    return h;
}

// Members not assigned here keep their in-class defaults, so texture, width, hitPoints and type
// have to be filled in after the copy. The health bar and explosion are shared pointers: a change
// made through the copy shows in the source template too.
EnemyConfig::EnemyConfig(const EnemyConfig* other) {
    // A null source gives a plain default template, in which avatarSpeedK stays 0 instead of
    // becoming 1.
    if (!other) return;
    speed = other->speed;
    speedRnd = other->speedRnd;
    speedMin = other->speedMin;
    speedMinRnd = other->speedMinRnd;
    speedMax = other->speedMax;
    speedMaxRnd = other->speedMaxRnd;
    accel = other->accel;
    healthBar = other->healthBar;
    damageTypeSound = other->damageTypeSound;
    explosion = other->explosion;
    mass = other->mass;
    collisionWidth = other->collisionWidth;
    collisionHeight = other->collisionHeight;
    useLevelSpeed = other->useLevelSpeed;
    useAvatarStartSpeed = other->useAvatarStartSpeed;
    // The one value set without regard to the source: at 1 the whole of the player's forward speed
    // carries the copy along. avatarSpeedKRnd is not copied and stays 0.
    avatarSpeedK = 1;
}

// A field added here does not reach the bounty copy by itself, because the constructor above lists
// its members by hand.
EnemyConfig EnemyConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "EnemyConfig");
    EnemyConfig e;
    // look
    e.texture = r.Text("texture", Txt::Names(Asset::Picture));
    e.splitProp = r.Flag("splitProp");
    e.width = r.Int("width", kSize);
    e.height = r.Int("height", kSize);
    // The shadow, health bar, blades, warning logo and explosion are read without a Has test, so
    // their pointers are set in every template returned from here.
    e.shadow = std::make_shared<Shadow>(r.Record<Shadow>("shadow"));
    e.healthBar = std::make_shared<HealthBarConfig>(r.Record<HealthBarConfig>("healthBar"));
    e.blade = std::make_shared<EnemyVehicleProp>(r.Record<EnemyVehicleProp>("blade"));
    e.shadowBlade = std::make_shared<EnemyVehicleProp>(r.Record<EnemyVehicleProp>("shadowBlade"));
    e.warningLogo = std::make_shared<WarningLogo>(r.Record<WarningLogo>("warningLogo"));
    e.layer = r.Int("layer", Num::Unused());
    e.scale = r.Has("scale") ? r.Floats("scale", Items::Any(), Num::Unused()) : std::vector<float>{1, 1};

    // motion
    const auto pair = [&r](const char* key) {
        // A missing key is legal and means 0 on both axes. A key that is present must bring both
        // entries, since this rule has no OrEmpty.
        return r.Has(key) ? r.Floats(key, Items::Pair()) : std::vector<float>{0, 0};
    };
    e.speed = pair("speed");
    e.speedRnd = pair("speedRnd");
    // the default leaves the speed practically unlimited downward
    e.speedMin = r.Has("speedMin") ? r.Floats("speedMin", Items::Pair()) : std::vector<float>{-10000, -10000};
    e.speedMinRnd = pair("speedMinRnd");
    e.speedMax = r.Ints("speedMax", Items::Pair().OrEmpty().Because("applied only when given"));
    e.speedMaxRnd = r.Ints("speedMaxRnd", Items::Pair().OrEmpty());
    // A limit needs its random part: speedMax [4, 9] without speedMaxRnd fails, while leaving out
    // both passes.
    r.Check("speedMaxRnd", e.speedMax.empty() || e.speedMaxRnd.size() == 2, [&] {
        return "needs 2 entries whenever \"speedMax\" is given, not " + std::to_string(e.speedMaxRnd.size());
    });
    e.accel = pair("accel");
    e.avatarSpeedK = r.Float("avatarSpeedK", Num::Any());
    e.avatarSpeedKRnd =
        r.Int("avatarSpeedKRnd", Num::NotNegative().Because("the range of a random addition"));
    e.useLevelSpeed = r.Flag("useLevelSpeed");
    e.useAvatarStartSpeed = r.Flag("useAvatarStartSpeed");
    e.useAvatarStartSpeedDelta = r.Float("useAvatarStartSpeedDelta", Num::Any());

    // collisions
    e.collisionWidth = r.Int("collisionWidth", kSize);
    e.collisionHeight = r.Int("collisionHeight", kSize);
    e.mass = r.Int("mass", Num::Positive().Because("collision impulses are shared by mass"));
    e.damageToAvatar = r.Ints("damageToAvatar", Items::Pair().Because("side, front or rear collisions"),
                              Num::NotNegative().Because("damage dealt to the player"));
    e.damageTypeSound = r.Records<DamageTypeSound>("damageTypeSound",
                                                   Items::Pair().Because("side, front or rear collisions"));
    e.avatarHitDamage = r.Floats("avatarHitDamage", Items::Any(),
                                 Num::Fraction().Because("the share of its hit points a ram takes"));
    e.avatarImpulseMinY = r.Int("avatarImpulseMinY", Num::Any());
    e.avatarImpulseMaxY = r.Int("avatarImpulseMaxY", Num::Any());
    // Equal bounds pass and pin the impulse to one value. With the bounds reversed, no value could
    // lie between them.
    r.Check("avatarImpulseMaxY", e.avatarImpulseMinY <= e.avatarImpulseMaxY,
            "must be at least \"avatarImpulseMinY\" (the impulse is clamped between them)");

    // health, score and kind
    e.hitPoints = r.Int("hitPoints", Num::Positive().Because("a vehicle of 0 hit points cannot be fought"));
    e.score = r.Int("score", Num::NotNegative());
    e.type = r.Text("type", Txt::NotEmpty().Because("the kind kill goals count"));
    e.explosion = std::make_shared<ExplosionConfig>(r.Record<ExplosionConfig>("explosion"));
    // The Has test keeps the pointer null for an enemy without a turret, so code using
    // turretConfig has to allow for null. The same goes for onHitSound.
    if (r.Has("turret")) e.turretConfig = std::make_shared<TurretConfig>(r.Record<TurretConfig>("turret"));
    if (r.Has("onHitSound")) e.onHitSound = std::make_shared<Sounds>(r.Record<Sounds>("onHitSound"));

    // drops
    constexpr auto count = Num::NotNegative().Because("a number of pickups");
    constexpr auto key = Num::PickupKey().Because("pickups are named by their keys 1 to 11");
    // The upper end is excluded: [1, 3] stands for 1 or 2 pickups.
    e.drop = r.Ints("drop", Items::Pair().OrEmpty().Because("a [min, max) number of pickups"), count);
    Ordered(r, "drop", e.drop);
    e.dropIndex = r.Ints("dropIndex", Items::Any(), key);
    e.specialDropOdds = r.Float("specialDropOdds", Num::Fraction().Because("a chance"));
    e.specialDrop =
        r.Ints("specialDrop", Items::Pair().OrEmpty().Because("a [min, max) number of pickups"), count);
    // At odds of 0 the count may be left out. At odds of 0.25 an empty specialDrop fails, and the
    // message reports 0 entries.
    r.Check("specialDrop", e.specialDropOdds <= 0 || e.specialDrop.size() == 2, [&] {
        return "needs 2 entries whenever \"specialDropOdds\" is above 0, not " +
               std::to_string(e.specialDrop.size());
    });
    Ordered(r, "specialDrop", e.specialDrop);
    e.specialDropIndex = r.Ints("specialDropIndex", Items::Any(), key);
    e.specialAdditive = r.Flag("specialAdditive");

    // boss attacks: read for every template, used for the boss alone
    constexpr auto time = Num::NotNegative().Because("a time in seconds");
    e.barrStartTime = r.Floats("barrStartTime", kDelays, time);
    e.barrRepeatDelay = r.Floats("barrRepeatDelay", kDelays, time);
    e.barrSpawnDelay = r.Floats("barrSpawnDelay", kDelays, time);
    e.barrCountLimit = r.Ints("barrCountLimit", Items::Pair().OrEmpty(), count);
    e.barrLaneLimit = r.Flags("barrLaneLimit", kLanes);
    e.barrTemplate = r.Text("barrTemplate", Txt::Refers(Ref::Barricade).OrEmpty());
    e.barrBossLaneBlock = r.Flag("barrBossLaneBlock");
    e.barrProgressTime = r.Float("barrProgressTime", time);
    e.missStartTime = r.Floats("missStartTime", kDelays, time);
    e.missRepeatDelay = r.Floats("missRepeatDelay", kDelays, time);
    e.missSpawnDelay = r.Floats("missSpawnDelay", kDelays, time);
    e.missCountDelay = r.Floats("missCountDelay", Items::Any(), Num::Unused());
    e.missLaneLimit = r.Flags("missLaneLimit", kLanes);
    e.missProgressTime = r.Float("missProgressTime", time);
    // The table holds pointers to the members, so no vector is copied. Only the first entry spells
    // out std::pair, which fixes the element type for the rest. That type points to float vectors,
    // so barrCountLimit, a vector of integers, needs its own call after the loop.
    for (const auto& [k, range] : {std::pair{"barrStartTime", &e.barrStartTime},
                                   {"barrRepeatDelay", &e.barrRepeatDelay},
                                   {"barrSpawnDelay", &e.barrSpawnDelay},
                                   {"missStartTime", &e.missStartTime},
                                   {"missRepeatDelay", &e.missRepeatDelay},
                                   {"missSpawnDelay", &e.missSpawnDelay}})
        Ordered(r, k, *range);
    Ordered(r, "barrCountLimit", e.barrCountLimit);
    return e;
}
