/*
 * Converts small visual and sound records from JSON, and some of them back. A FromJSON opens a
 * Reader under the record's name, takes each member by key with a rule for its range, length or
 * reference, and returns the struct by value; larger records pull in smaller ones through Record
 * and Records. Rules that span several members, such as start against stop, are checked after
 * those members have been read. Where a ToJSON exists it writes the keys its FromJSON reads, so a
 * member added to one must be added to the other.
 */
#include "config/effect_configs.h"

#include <utility>

#include "config/config_reading.h"
#include "config/config_writing.h"
#include "engine/art_names.h"

using platform::JSONObject;
using namespace ConfigRules;

namespace {

constexpr auto kSound = Txt::Refers(Ref::Sound);
// This rule governs the list as a whole and kChannel each number in it, so colours that are drawn
// pass both.
constexpr auto kColour = Items::Colour();
constexpr auto kChannel = Num::Fraction().Because("colour channels run from 0 to 1");
constexpr auto kTime = Num::NotNegative().Because("a time in seconds");

}  // namespace

Sounds Sounds::FromJSON(const JSONObject& js) {
    const Reader r(js, "Sounds");
    Sounds s;
    // Neither list has a minimum length, so a record may have a start sound, a loop, both or none.
    s.start = r.Texts("start", Items::Any(), kSound);
    s.loop = r.Texts("loop", Items::Any(), kSound);
    return s;
}

JSONObject Sounds::ToJSON() const {
    JSONObject js;
    // An empty list is still written, as an empty array, so both keys are present in the output.
    js.Set("start", ConfigWriting::Array(start));
    js.Set("loop", ConfigWriting::Array(loop));
    return js;
}

DamageTypeSound DamageTypeSound::FromJSON(const JSONObject& js) {
    const Reader r(js, "DamageTypeSound");
    DamageTypeSound s;
    s.start = r.Texts("start", Items::AtLeast(1).Because("a collision plays the first"), kSound);
    return s;
}

ExplosionDamageConfig ExplosionDamageConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ExplosionDamageConfig");
    ExplosionDamageConfig d;
    d.start = r.Float("start", kTime);
    d.stop = r.Float("stop", kTime);
    d.vehicleVal = r.Float("vehicleVal", Num::NotNegative().Because("damage per frame"));
    d.avatarVal = r.Float("avatarVal", Num::Unused());
    // This compares two members, so it must follow both reads. A start of 0.2 with a stop of 0.1
    // breaks the rule, which is reported under "stop"; equal times pass.
    r.Check("stop", d.stop >= d.start, "must be at least \"start\" (the damage lasts from start to stop)");
    return d;
}

JSONObject ExplosionDamageConfig::ToJSON() const {
    JSONObject js;
    js.Set("start", start);
    js.Set("stop", stop);
    js.Set("vehicleVal", vehicleVal);
    js.Set("avatarVal", avatarVal);
    return js;
}

ExplosionConfig ExplosionConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ExplosionConfig");
    ExplosionConfig e;
    e.width = r.Int("width", Num::NotNegative());
    e.height = r.Int("height", Num::NotNegative());
    // Two values or none: a single number breaks the rule, since x and y grow separately. The
    // values are whole numbers here, while a hit marker takes fractions.
    e.growth = r.Ints("growth", Items::Pair().OrEmpty().Because("scale per second x, y"));
    // The duration counts on from fadeStart instead of covering the whole life: 0.5 and 0.3 let
    // the explosion grow until age 0.8. A duration shorter than fadeStart is therefore valid.
    e.fadeStart = r.Float("fadeStart", kTime);
    e.duration = r.Float("duration", kTime);
    e.sounds = r.Record<Sounds>("sounds");
    // Without the key the optional stays empty, which means no area damage; a record of zeros
    // would be a different state and would be written back by ToJSON.
    if (r.Has("damage")) e.damage = r.Record<ExplosionDamageConfig>("damage");
    e.texture = r.Text("texture", Txt::Unused());
    // The key is tested first so that an absent colour keeps the shared default array instead of
    // being overwritten by the result of a read.
    if (r.Has("color")) e.color = r.Floats("color", Items::Any(), Num::Unused());
    if (r.Has("colorRnd")) e.colorRnd = r.Floats("colorRnd", Items::Any(), Num::Unused());
    e.spin = r.Int("spin", Num::Unused());
    e.spinRnd = r.Int("spinRnd", Num::Unused());
    e.angleRnd = r.Int("angleRnd", Num::Unused());
    e.growthRnd = r.Ints("growthRnd", Items::Any(), Num::Unused());
    e.avatarSpeedK = r.Float("avatarSpeedK", Num::Unused());
    return e;
}

JSONObject ExplosionConfig::ToJSON() const {
    JSONObject js;
    js.Set("width", width);
    js.Set("height", height);
    js.Set("growth", ConfigWriting::Array(growth));
    js.Set("fadeStart", fadeStart);
    js.Set("duration", duration);
    js.Set("sounds", sounds.ToJSON());
    if (damage) js.Set("damage", damage->ToJSON());
    js.Set("texture", texture);
    // The default holds four zeros and so is not empty: a record read without the key writes them
    // out, and only an empty list is left out.
    if (!color.empty()) js.Set("color", ConfigWriting::Array(color));
    if (!colorRnd.empty()) js.Set("colorRnd", ConfigWriting::Array(colorRnd));
    js.Set("spin", spin);
    js.Set("spinRnd", spinRnd);
    js.Set("angleRnd", angleRnd);
    js.Set("growthRnd", ConfigWriting::Array(growthRnd));
    js.Set("avatarSpeedK", avatarSpeedK);
    return js;
}

HitMarkerConfig::HitMarkerConfig(const HitMarkerConfig* other) {
    // A null source is allowed and leaves every member at its default.
    if (!other) return;
    *this = *other;  // std::vector copies, so the growth array is the copy's own
}

HitMarkerConfig HitMarkerConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "HitMarkerConfig");
    HitMarkerConfig h;
    h.texture = r.Text("texture", Txt::Names(Asset::Picture));
    h.width = r.Int("width", Num::NotNegative());
    h.height = r.Int("height", Num::NotNegative());
    h.duration = r.Float("duration", kTime);
    h.fadeStart = r.Float("fadeStart", kTime);
    h.growth = r.Floats("growth", Items::Pair().OrEmpty().Because("scale per second x, y"));
    // The spin may have either sign, while spinRnd and angleRnd must be zero or more.
    h.spin = r.Float("spin", Num::Any());
    h.spinRnd = r.Float("spinRnd", Num::NotNegative());
    h.angleRnd = r.Float("angleRnd", Num::NotNegative());
    h.avatarSpeedK = r.Int("avatarSpeedK", Num::Unused());
    return h;
}

JSONObject HitMarkerConfig::ToJSON() const {
    JSONObject js;
    js.Set("texture", texture);
    js.Set("width", width);
    js.Set("height", height);
    js.Set("duration", duration);
    js.Set("fadeStart", fadeStart);
    // Empty growth is written as an empty array, which FromJSON accepts again because its pair
    // rule allows an empty list.
    js.Set("growth", ConfigWriting::Array(growth));
    js.Set("spin", spin);
    js.Set("spinRnd", spinRnd);
    js.Set("angleRnd", angleRnd);
    js.Set("avatarSpeedK", avatarSpeedK);
    return js;
}

Key Key::FromJSON(const JSONObject& js) {
    const Reader r(js, "Key");
    Key k;
    // A key can't see its neighbours, so the order of times is checked by ScoreFlyoutConfig once
    // the whole list is there.
    k.time = r.Float("time", kTime);
    k.scale = r.Float("scale", Num::NotNegative());
    k.alpha = r.Float("alpha", Num::Fraction().Because("a factor on the text's alpha"));
    k.speed = r.Float("speed", Num::Any());
    return k;
}

ScoreFlyoutConfig ScoreFlyoutConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ScoreFlyoutConfig");
    ScoreFlyoutConfig f;
    // Exactly two values are needed here; unlike growth, an empty list is not allowed.
    f.speed = r.Ints("speed", Items::Pair());
    f.speedRnd =
        r.Ints("speedRnd", Items::Pair(), Num::NotNegative().Because("the range of a random addition"));
    f.duration = r.Float("duration", Num::Positive().Because("the fly-out's life"));
    f.size = r.Int("size", Num::Positive().Because("the font size of the text"));
    f.color = r.Floats("color", kColour, kChannel);
    f.keys = r.Records<Key>("keys", Items::AtLeast(1).Because("the fly-out starts at the first key"));
    // Starting at 1 gives each key a predecessor and skips lists of one key or none without
    // indexing them. Equal times pass.
    for (size_t i = 1; i < f.keys.size(); ++i)
        if (f.keys[i].time < f.keys[i - 1].time) {
            // The comparison has already failed, so Check gets a plain false and the message text
            // is built only in that case. Times 0, 0.3, 0.2, 0.1 report keys[2].time.
            r.Check("keys[" + std::to_string(i) + "].time", false,
                    "must be at least the time of the key before (keys are in order of time)");
            // Only the first key out of order is reported; later ones are often just a consequence
            // of it.
            break;
        }
    return f;
}

Shadow Shadow::FromJSON(const JSONObject& js) {
    const Reader r(js, "Shadow");
    Shadow s;
    s.texture = r.Text("texture", Txt::Names(Asset::Picture));
    s.width = r.Int("width", Num::NotNegative());
    s.height = r.Int("height", Num::NotNegative());
    // A shadow must have a full colour, whereas GenericTextureData also takes an empty list.
    s.color = r.Floats("color", kColour, kChannel);
    s.offset = r.Ints("offset", Items::Pair().Because("x, y relative to its entity"));
    s.layer = r.Int("layer", Num::Unused());
    s.avatarSpeedK = r.Int("avatarSpeedK", Num::Unused());
    return s;
}

// The text and the colour list are taken by value and moved in, so a caller passing temporaries
// pays for no extra copy.
GenericTextureData::GenericTextureData(std::string texture_, float width_, float height_, std::vector<float> color_)
    : texture(std::move(texture_)), width(width_), height(height_), color(std::move(color_)) {}

GenericTextureData GenericTextureData::FromJSON(const JSONObject& js) {
    const Reader r(js, "GenericTextureData");
    GenericTextureData g;
    g.texture = r.Text("texture", Txt::Names(Asset::Picture));
    g.width = r.Float("width", Num::NotNegative());
    g.height = r.Float("height", Num::NotNegative());
    g.color = r.Floats("color", kColour.OrEmpty(), kChannel);
    return g;
}

HealthBarTemplate HealthBarTemplate::FromJSON(const JSONObject& js) {
    const Reader r(js, "HealthBarTemplate");
    HealthBarTemplate h;
    h.width = r.Int("width", Num::NotNegative());
    h.height = r.Int("height", Num::NotNegative());
    h.frame = r.Record<GenericTextureData>("frame");
    h.layer = r.Int("layer", Num::Unused());
    // The background is built from the bar's own size, so width and height must be read before
    // this: a bar of 120 by 10 gets a background of 120 by 10. The colour is 30, 11, 66 out of
    // 255, about 0.12, 0.04, 0.26, at half opacity.
    h.healthBG = GenericTextureData(ZV_SPRITE("FX", "softSquare"), static_cast<float>(h.width),
                                    static_cast<float>(h.height),
                                    {30.0f / 255.0f, 11.0f / 255.0f, 66.0f / 255.0f, 0.5f});
    return h;
}

// Read and kept; nothing in the game uses it.
ShieldVFX ShieldVFX::FromJSON(const JSONObject& js) {
    const Reader r(js, "ShieldVFX");
    ShieldVFX s;
    // Lists of any length are accepted here, so code that starts to use them can't count on two
    // offsets or four channels.
    s.offset = r.Floats("offset", Items::Any(), Num::Unused());
    s.color = r.Floats("color", Items::Any(), Num::Unused());
    s.texture = r.Text("texture", Txt::Unused());
    s.rotOffset = r.Float("rotOffset", Num::Unused());
    s.width = r.Int("width", Num::Unused());
    s.height = r.Int("height", Num::Unused());
    s.layer = r.Int("layer", Num::Unused());
    s.avatarSpeedK = r.Float("avatarSpeedK", Num::Unused());
    return s;
}

// Its reader has no caller: explosions use ExplosionDamageConfig.
Damage Damage::FromJSON(const JSONObject& js) {
    const Reader r(js, "Damage");
    Damage d;
    // Here start is a whole number and stop a fraction, and the two are not compared, unlike in
    // ExplosionDamageConfig.
    d.start = r.Int("start", Num::Unused());
    d.avatarVal = r.Int("avatarVal", Num::Unused());
    d.stop = r.Float("stop", Num::Unused());
    d.vehicleVal = r.Int("vehicleVal", Num::Unused());
    return d;
}
