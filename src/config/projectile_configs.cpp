/*
 * Reads shots and the small sprite records of turrets, drones and missiles from JSON, and writes
 * shots, effect sets and glows back. A FromJSON opens a Reader on its object under the record's
 * name, then takes the keys one at a time together with the rules for their counts and ranges. A
 * rule that spans two fields runs after both have been read. ToJSON repeats the key names of
 * FromJSON, so a renamed key has to change in both. The constructors that take a pointer accept
 * null and then keep the members' defaults.
 */
#include "config/projectile_configs.h"

#include <utility>

#include "config/config_rules.h"
#include "config/config_writing.h"

using platform::JSONObject;
using namespace ConfigRules;

// Member-wise assignment does most of the work, but it also copies the two shared pointers, so the
// explosion and the hit marker are put right afterwards. A null source leaves an empty shot with
// sizes and damage of 0.
ProjectileConfig::ProjectileConfig(const ProjectileConfig* other) {
    if (!other) return;
    *this = *other;  // SharedArray copies share their arrays with the source
    // After the assignment both shots point at one explosion. The reset lets go of this copy's
    // reference, and the source keeps its own.
    explosion.reset();
    // Replaces the pointer shared with the source, so that a change to the copy's marker does not
    // show in the source. A source without a marker needs no step, because the assignment has
    // already copied the null.
    if (other->hitMarker) hitMarker = std::make_shared<HitMarkerConfig>(other->hitMarker.get());
}

ProjectileConfig ProjectileConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ProjectileConfig");
    // One rule for the three delays below; 0 is allowed and means no wait.
    constexpr auto time = Num::NotNegative().Because("a time in seconds");
    ProjectileConfig p;
    p.factory = r.Text("factory", Txt::Any());  // "Rocket" or a plain shot
    p.texture = r.Text("texture", Txt::Names(Asset::Picture));
    p.width = r.Float("width", Num::NotNegative());
    p.height = r.Float("height", Num::NotNegative());
    // A 0 is stored as read and not replaced by the width here, so ToJSON writes 0 back and the
    // code that builds the collider has to make the substitution. The same goes for the height.
    p.collisionWidth = r.Int("collisionWidth", Num::NotNegative().Because("0 takes the width"));
    p.collisionHeight = r.Int("collisionHeight", Num::NotNegative().Because("0 takes the height"));
    p.speed = r.Floats("speed", Items::Pair().Because("the shot's velocity x, y"));
    p.damage = r.Float("damage", Num::NotNegative().Because("a negative damage would heal"));
    p.damageAvatar = r.Float("damageAvatar", Num::NotNegative().Because("a negative damage would heal"));
    p.color = r.Floats("color", Items::Colour().OrEmpty(), Num::Fraction());
    p.fxPrefab = r.Text("fxPrefab", Txt::Names(Asset::Template));
    p.fxPrefabOffset = r.Floats("fxPrefabOffset", Items::Any());
    p.fxPrefabRotation = r.Float("fxPrefabRotation", Num::Any());
    // Both pointers are set for every shot read from JSON. Null comes from default construction
    // or, for the explosion, from the copying constructor.
    p.explosion = std::make_shared<ExplosionConfig>(r.Record<ExplosionConfig>("explosion"));
    p.hitMarker = std::make_shared<HitMarkerConfig>(r.Record<HitMarkerConfig>("hitMarker"));
    p.scaleRate = r.Floats("scaleRate", Items::Pair().OrEmpty().Because("scale per second x, y"));
    p.homing = r.Flag("homing");
    p.homingDelay = r.Float("homingDelay", time);
    p.turnDelay = r.Float("turnDelay", time);
    p.maxTurnRate = r.Float("maxTurnRate", Num::NotNegative());
    p.accelDelay = r.Float("accelDelay", time);
    p.accel = r.Floats("accel", Items::Pair().OrEmpty());
    // Must follow the reads of both fields. With accelDelay 0.5 and an empty accel, the first half
    // is false and the size is 0, so the check fails with "not 0". With accelDelay 0 the list may
    // stay empty.
    r.Check("accel", p.accelDelay <= 0 || p.accel.size() == 2, [&] {
        return "needs 2 entries whenever \"accelDelay\" is above 0, not " + std::to_string(p.accel.size());
    });
    p.overrideTarget = r.Flag("overrideTarget");
    p.splitProp = r.Flag("splitProp");
    return p;
}

JSONObject ProjectileConfig::ToJSON() const {
    JSONObject js;
    js.Set("factory", factory);
    js.Set("texture", texture);
    js.Set("width", width);
    js.Set("height", height);
    js.Set("collisionWidth", collisionWidth);
    js.Set("collisionHeight", collisionHeight);
    js.Set("speed", ConfigWriting::Array(speed));
    js.Set("damage", damage);
    js.Set("damageAvatar", damageAvatar);
    js.Set("color", ConfigWriting::Array(color));
    js.Set("fxPrefab", fxPrefab);
    js.Set("fxPrefabOffset", ConfigWriting::Array(fxPrefabOffset));
    js.Set("fxPrefabRotation", fxPrefabRotation);
    // A copied shot has a null explosion, so the key is left out and the pointer is not
    // dereferenced.
    if (explosion) js.Set("explosion", explosion->ToJSON());
    if (hitMarker) js.Set("hitMarker", hitMarker->ToJSON());
    js.Set("scaleRate", ConfigWriting::Array(scaleRate));
    js.Set("homing", homing);
    js.Set("homingDelay", homingDelay);
    js.Set("turnDelay", turnDelay);
    js.Set("maxTurnRate", maxTurnRate);
    js.Set("accelDelay", accelDelay);
    js.Set("accel", ConfigWriting::Array(accel));
    js.Set("overrideTarget", overrideTarget);
    js.Set("splitProp", splitProp);
    return js;
}

// The lists stay empty: a copy of a 64 by 32 set with three offsets is 64 by 32 and has no
// offsets, textures, scale or colour of its own.
vfxConfig::vfxConfig(const vfxConfig* other) {
    if (!other) return;
    width = other->width;
    height = other->height;
}

// Which of its entries a sprite set needs depends on its owner; the owners say so.
vfxConfig vfxConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "vfxConfig");
    vfxConfig v;
    // The outer list may hold any number of sprites, while each inner list needs two numbers: [[0,
    // 5], [10, 5]] places two sprites. The texture count is not compared with it, since one
    // texture can serve the whole set.
    v.offset = r.FloatRows("offset", Items::Any(), Items::Pair().Because("one sprite at x, y"));
    v.texture = r.Texts("texture", Items::Any(), Txt::Names(Asset::Picture));
    v.width = r.Int("width", Num::NotNegative());
    v.height = r.Int("height", Num::NotNegative());
    v.scale = r.Floats("scale", Items::Any());
    v.color = r.Floats("color", Items::Colour().OrEmpty(), Num::Fraction());
    v.layer = r.Int("layer", Num::Unused());
    return v;
}

JSONObject vfxConfig::ToJSON() const {
    JSONObject js;
    js.Set("offset", ConfigWriting::Arrays(offset));
    js.Set("texture", ConfigWriting::Array(texture));
    js.Set("width", width);
    js.Set("height", height);
    js.Set("scale", ConfigWriting::Array(scale));
    js.Set("color", ConfigWriting::Array(color));
    js.Set("layer", layer);
    // FromJSON leaves the priority at its default, so a set that was just read writes 0 here.
    js.Set("priority", priority);
    return js;
}

// The texture is taken by value and moved into the member, so a temporary string passed in is not
// copied again.
GlowVFX::GlowVFX(int32_t width_, int32_t height_, std::string texture_)
    : texture(std::move(texture_)), width(width_), height(height_) {}

GlowVFX::GlowVFX(const GlowVFX* other) {
    if (!other) return;
    *this = *other;
}

GlowVFX GlowVFX::FromJSON(const JSONObject& js) {
    const Reader r(js, "GlowVFX");
    // The sizes go into locals first because C++ leaves the evaluation order of constructor
    // arguments open; this way width, height and texture are read in that order.
    const int32_t width = r.Int("width", Num::NotNegative());
    const int32_t height = r.Int("height", Num::NotNegative());
    return GlowVFX(width, height, r.Text("texture", Txt::Names(Asset::Picture)));
}

JSONObject GlowVFX::ToJSON() const {
    JSONObject js;
    js.Set("texture", texture);
    js.Set("width", width);
    js.Set("height", height);
    return js;
}

MuzzleAnimData MuzzleAnimData::FromJSON(const JSONObject& js) {
    const Reader r(js, "MuzzleAnimData");
    MuzzleAnimData m;
    m.texture = r.Text("texture", Txt::Names(Asset::Picture));
    m.width = r.Int("width", Num::NotNegative());
    m.height = r.Int("height", Num::NotNegative());
    m.offset = r.Ints("offset", Items::Any());
    m.scale = r.Ints("scale", Items::Pair().OrEmpty());
    return m;
}

Beam Beam::FromJSON(const JSONObject& js) {
    const Reader r(js, "Beam");
    Beam b;
    // The key "offset" fills normalOffset. The member called offset stays empty after reading.
    b.normalOffset = r.Floats("offset", Items::Pair().OrEmpty().Because("the main beam's x, y"));
    // The JSON value is a whole number while the field is a float; whole numbers up to 16,777,216
    // convert exactly.
    b.width = static_cast<float>(r.Int("width", Num::NotNegative()));
    b.height = static_cast<float>(r.Int("height", Num::NotNegative()));
    b.texture = r.Text("texture", Txt::Names(Asset::Picture));
    b.color = r.Floats("color", Items::Colour().OrEmpty(), Num::Fraction());
    b.pulseWidthK = r.Float("pulseWidthK", Num::Unused());
    b.pulseAlpha = r.Float("pulseAlpha", Num::Unused());
    b.pulseFreq = r.Int("pulseFreq", Num::Unused());
    b.cooldown = static_cast<float>(r.Int("cooldown", Num::Unused()));
    return b;
}

Fire Fire::FromJSON(const JSONObject& js) {
    const Reader r(js, "Fire");
    Fire f;
    f.texture = r.Text("texture", Txt::Names(Asset::Picture));
    f.width = r.Int("width", Num::NotNegative());
    f.height = r.Int("height", Num::NotNegative());
    f.offset = r.Floats("offset", Items::Pair().OrEmpty().Because("the flame's x, y on the missile"));
    f.layer = r.Int("layer", Num::Unused());
    return f;
}
