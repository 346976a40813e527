/*
 * Builds the road's themes, barricades, missile hazards and turret limits from JSON, with the
 * rules their later use depends on. Larger records read smaller ones through the Reader: a
 * barricade reads a layout per theme, a layout reads its obstacles and decals, and a hazard reads
 * its sign, line and missile. Checks that compare fields come after the reads they depend on,
 * mostly to keep later divisions and list accesses valid. A theme's type and the barricade layouts
 * are tied together by the same eight theme names.
 */
#include "config/road_set_pieces.h"

#include <utility>

#include "config/config_reading.h"

using platform::JSONNode;
using platform::JSONObject;
using namespace ConfigRules;

namespace {

// Shared by the sign, the line and the hazard, for whole-number and fractional fields alike.
constexpr auto kTime = Num::NotNegative().Because("a time in seconds");
constexpr auto kDropKey = Num::PickupKey().Because("pickups are named by their keys 1 to 11");

// A colour read by position: each channel from 0 to 1.
void Channels(const Reader& r, std::string_view key, const engine::Color& c) {
    // ReadColor takes the colour straight from the JSON object, past the Reader's own range rules,
    // so the channels are packed into a list and checked here. The list has four entries by
    // construction, which is why its count needs no rule.
    r.CheckList(key, std::vector<float>{c.r, c.g, c.b, c.a}, Items::Any(), Num::Fraction());
}

}  // namespace

Tile Tile::FromJSON(const JSONObject& js) {
    const Reader r(js, "Tile");
    Tile t;
    t.height = r.Int("height", Num::Unused());
    t.width = r.Int("width", Num::Unused());
    t.texture = r.Text("texture", Txt::Shows(Asset::Picture).Because("the road's texture"));
    return t;
}

std::vector<Tile> Tile::List(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<Tile>(elements, "tile");
}

BackgroundTemplateConfig BackgroundTemplateConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "BackgroundTemplateConfig");
    // The same names as BarricadeConfig::kThemeKeys, and the two lists must change together. A
    // name added only here would pass as a theme without having a barricade layout; one added only
    // there would be a layout that no theme could select.
    static constexpr std::string_view kThemes[] = {"freewayV2", "snowV2", "iceV2",  "iceV1",
                                                   "freewayV1", "dirtV2", "sandV1", "sandV2"};
    BackgroundTemplateConfig b;
    b.avatarSpeedMax = r.Float("avatarSpeedMax", Num::Unused());
    b.type = r.Text("type", Txt::OneOf(kThemes).Because("a barricade takes the layout of the run's theme"));
    b.music = r.Text("music", Txt::Names(Asset::Clip));
    // An empty list would make the modulo divide by zero. With 3 tiles, road slot 7 shows tile 7 %
    // 3 = 1.
    b.tile = r.Records<Tile>("tile", Items::AtLeast(1).Because("the road shows tile i modulo the count"));
    return b;
}

std::vector<std::shared_ptr<BackgroundTemplateConfig>> BackgroundTemplateConfig::List(const std::vector<JSONNode>& elements) {
    // Returns the themes behind shared pointers, so several holders can refer to one theme without
    // copying its tiles.
    return ConfigReading::SharedRecords<BackgroundTemplateConfig>(elements, "BackgroundTemplates");
}

Obstacle Obstacle::FromJSON(const JSONObject& js) {
    const Reader r(js, "Obstacle");
    Obstacle o;
    o.specialDropList = r.Ints("specialDropList", Items::Any(), kDropKey);
    o.collisionWidth = r.Int("collisionWidth", Num::NotNegative());
    o.collisionHeight = r.Int("collisionHeight", Num::NotNegative());
    o.damageToAvatar =
        r.Floats("damageToAvatar", Items::Any(), Num::NotNegative().Because("damage dealt to the player"));
    // Runs after the sizes and the damage list are read. A 120 by 60 piece with one damage entry
    // fails with "not 1", while a 120 by 0 piece is scenery and may leave the list empty.
    if (o.collisionWidth != 0 && o.collisionHeight != 0)
        r.Check("damageToAvatar", o.damageToAvatar.size() >= 2, [&] {
            return "needs 2 entries for a solid piece (side and head-on hits), not " +
                   std::to_string(o.damageToAvatar.size());
        });
    o.delta = r.Floats("delta", Items::Pair().Because("x, y from the barricade's placement point"));
    o.avatarSpeedK = r.Float("avatarSpeedK", Num::Unused());
    o.explosion = r.Record<ExplosionConfig>("explosion");
    o.barricade = r.Flag("barricade");
    o.specialDropSpeedK = r.Floats("specialDropSpeedK", Items::Any());
    o.avatarSpeedKRnd = r.Float("avatarSpeedKRnd", Num::Unused());
    o.height = r.Int("height", Num::NotNegative());
    o.width = r.Int("width", Num::NotNegative());
    o.texture = r.Text("texture", Txt::Names(Asset::Picture));
    o.spin = r.Float("spin", Num::Any());
    return o;
}

std::vector<Obstacle> Obstacle::ToArray(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<Obstacle>(elements, "obstacles");
}

Decal Decal::FromJSON(const JSONObject& js) {
    const Reader r(js, "Decal");
    Decal d;
    d.color = r.Floats("color", Items::Any(), Num::Unused());
    d.width = r.Int("width", Num::Unused());
    d.avatarSpeedKRnd = r.Float("avatarSpeedKRnd", Num::Unused());
    d.height = r.Int("height", Num::Unused());
    d.texture = r.Text("texture", Txt::Names(Asset::Picture));
    d.delta = r.Floats("delta", Items::Pair().Because("x, y from the barricade's placement point"));
    d.avatarSpeedK = r.Float("avatarSpeedK", Num::Unused());
    return d;
}

std::vector<Decal> Decal::ToArray(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<Decal>(elements, "decals");
}

// Leaves type empty, because the layout does not know which theme key it was read under;
// BarricadeConfig::FromJSON fills it in.
BarricadeData BarricadeData::FromJSON(const JSONObject& js) {
    const Reader r(js, "BarricadeData");
    BarricadeData d;
    d.obstacles = r.Records<Obstacle>("obstacles", Items::Any());
    d.waitLaneClear = r.Flag("waitLaneClear");
    d.decals = r.Records<Decal>("decals", Items::Any());
    return d;
}

BarricadeConfig BarricadeConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "BarricadeConfig");
    BarricadeConfig c;
    // The index links key and slot: i = 2 reads "iceV2" into data[2]. Reordering kThemeKeys
    // therefore moves the layouts too, and the array size of data must match the number of keys.
    for (size_t i = 0; i < kThemeKeys.size(); ++i) {
        c.data[i] = r.Record<BarricadeData>(kThemeKeys[i]);
        // Has to come after the read, which assigns the whole record and would wipe a type set
        // earlier.
        c.data[i].type = kThemeKeys[i];
    }
    return c;
}

Warning Warning::FromJSON(const JSONObject& js) {
    const Reader r(js, "Warning");
    Warning w;
    w.duration = r.Float("duration", Num::Unused());
    w.changeStateTimeMin = r.Float("changeStateTimeMin", kTime);
    // Each of the four colours takes two steps under the same key: ReadColor fetches it, then
    // Channels checks that its parts lie from 0 to 1. A new colour needs both.
    w.targetColorUp = ConfigReading::ReadColor(js, "targetColorUp");
    Channels(r, "targetColorUp", w.targetColorUp);
    w.scaleUp = r.Float("scaleUp", Num::NotNegative());
    w.layer = r.Int("layer", Num::Unused());
    w.colorUp = ConfigReading::ReadColor(js, "colorUp");
    Channels(r, "colorUp", w.colorUp);
    w.width = r.Int("width", Num::NotNegative());
    w.changeStateTime = r.Float("changeStateTime", kTime);
    w.changeStateTimeAccelK = r.Float("changeStateTimeAccelK", Num::NotNegative());
    w.colorDown = ConfigReading::ReadColor(js, "colorDown");
    Channels(r, "colorDown", w.colorDown);
    w.scaleDown = r.Float("scaleDown", Num::NotNegative());
    w.height = r.Int("height", Num::NotNegative());
    w.targetColorDown = ConfigReading::ReadColor(js, "targetColorDown");
    Channels(r, "targetColorDown", w.targetColorDown);
    w.delay = r.Int("delay", Num::Unused());
    w.texture = r.Text("texture", Txt::Names(Asset::Picture));
    return w;
}

Line Line::FromJSON(const JSONObject& js) {
    const Reader r(js, "Line");
    Line l;
    l.spin = r.Float("spin", Num::Unused());
    l.color =
        r.Floats("color", Items::Colour().Because("the line's tint while it grows in"), Num::Fraction());
    l.layer = r.Int("layer", Num::Unused());
    l.width = r.Int("width", Num::NotNegative());
    l.overTime = r.Float("overTime", kTime);
    l.fadeoutTime = r.Float("fadeoutTime", kTime);
    l.readyTime = r.Float("readyTime", kTime);
    l.height = r.Int("height", Num::NotNegative());
    l.startScale = static_cast<float>(r.Int("startScale", Num::NotNegative()));
    l.delay = r.Float("delay", kTime);
    l.texture = r.Text("texture", Txt::Names(Asset::Picture));
    // Strictly above, since equal times would give a divisor of 0. With delay 0.5 and readyTime
    // 0.8 the grow-in lasts 0.3 seconds. A line whose times are all 0 fails this check and the
    // next one.
    r.Check("readyTime", l.readyTime > l.delay,
            "must be above \"delay\" (the grow-in divides by readyTime - delay)");
    // Strict for the same reason: fadeoutTime 1.5 and overTime 2 give a fade of 0.5 seconds, and
    // equal times would divide by 0.
    r.Check("overTime", l.overTime > l.fadeoutTime,
            "must be above \"fadeoutTime\" (the fade divides by overTime - fadeoutTime)");
    return l;
}

MissileTemplateData MissileTemplateData::FromJSON(const JSONObject& js) {
    const Reader r(js, "MissileTemplateData");
    MissileTemplateData m;
    m.shadow = r.Record<Shadow>("shadow");
    m.specialDropList = r.Ints("specialDropList", Items::Any(), kDropKey);
    // Both collider sizes must be above 0, unlike an obstacle's, where a 0 turns the piece into
    // scenery.
    m.collisionWidth = r.Int("collisionWidth", Num::Positive().Because("the missile's collider"));
    m.layer = r.Int("layer", Num::Unused());
    m.explosion = r.Record<ExplosionConfig>("explosion");
    m.width = r.Int("width", Num::NotNegative());
    m.collisionHeight = r.Int("collisionHeight", Num::Positive().Because("the missile's collider"));
    m.avatarSpeedK = r.Float("avatarSpeedK", Num::Unused());
    m.specialDropSpeedK = r.Floats("specialDropSpeedK", Items::Any());
    m.speed = r.Ints("speed", Items::Pair().Because("the missile's speed x, y"));
    m.height = r.Int("height", Num::NotNegative());
    m.fire = r.Record<Fire>("fire");
    m.delay = r.Float("delay", Num::Unused());
    m.texture = r.Text("texture", Txt::Unused());
    return m;
}

MissileTemplateConfig MissileTemplateConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "MissileTemplateConfig");
    MissileTemplateConfig m;
    // Whole seconds, whereas delayObject below may have a fraction.
    m.delayLine = r.Int("delayLine", kTime);
    m.trackTargetK = r.Float("trackTargetK", Num::NotNegative());
    m.layer = r.Int("layer", Num::Unused());
    m.line = r.Record<Line>("line");
    m.delayObject = r.Float("delayObject", kTime);
    // The member is templateData but the JSON key is "object"; a search for one name will not find
    // the other.
    m.templateData = r.Record<MissileTemplateData>("object");
    m.warning = r.Record<Warning>("warning");
    m.delayWarning = r.Int("delayWarning", Num::Unused());
    // Being a divisor, it may not be 0, so a hazard that should not follow its target needs
    // trackTargetK 0 instead.
    m.trackTargetTime =
        r.Float("trackTargetTime", Num::Positive().Because("the tracking divides the hazard's age by it"));
    return m;
}

WarningLogo WarningLogo::FromJSON(const JSONObject& js) {
    const Reader r(js, "WarningLogo");
    WarningLogo w;
    w.width = r.Float("width", Num::NotNegative());
    w.height = r.Float("height", Num::NotNegative());
    w.texture = r.Text("texture", Txt::Names(Asset::Picture));
    return w;
}

// A null source leaves both limits at 0.
AngleLimit::AngleLimit(const AngleLimit* other) {
    if (!other) return;
    min = other->min;
    max = other->max;
}

AngleLimit AngleLimit::FromJSON(const JSONObject& js) {
    const Reader r(js, "AngleLimit");
    AngleLimit a;
    a.min = r.Int("min", Num::Between(-360, 360).Because("degrees"));
    a.max = r.Int("max", Num::Between(-360, 360).Because("degrees"));
    // Equal limits pass and leave a single angle. The range does not wrap around: 350 to 10 fails
    // because 350 > 10, and the same arc is written as -10 to 10.
    r.Check("max", a.min <= a.max, "must be at least \"min\" (no angle lies between them)");
    return a;
}

// Writes the two keys FromJSON reads, so limits that passed its checks can be read back unchanged.
JSONObject AngleLimit::ToJSON() const {
    JSONObject js;
    js.Set("min", min);
    js.Set("max", max);
    return js;
}

// Takes its values from code, so none of the range rules above apply to them. The texture is moved
// from the by-value parameter.
Barrel::Barrel(int32_t width_, int32_t height_, std::string texture_, float offsetX_, float offsetY_)
    : width(width_), height(height_), texture(std::move(texture_)), offsetX(offsetX_), offsetY(offsetY_) {}
