#include "config/road_set_pieces.h"

#include <utility>

#include "config/config_reading.h"

using platform::JSONNode;
using platform::JSONObject;

Tile Tile::FromJSON(const JSONObject& js) {
    Tile t;
    t.height = js.GetInt("height");
    t.width = js.GetInt("width");
    t.texture = js.GetString("texture");
    return t;
}

std::vector<Tile> Tile::List(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<Tile>(elements, "tile");
}

BackgroundTemplateConfig BackgroundTemplateConfig::FromJSON(const JSONObject& js) {
    BackgroundTemplateConfig b;
    b.avatarSpeedMax = js.GetFloat("avatarSpeedMax");
    b.type = js.GetString("type");
    b.music = js.GetString("music");
    b.tile = Tile::List(js.GetArray("tile"));
    return b;
}

std::vector<std::shared_ptr<BackgroundTemplateConfig>> BackgroundTemplateConfig::List(const std::vector<JSONNode>& elements) {
    std::vector<std::shared_ptr<BackgroundTemplateConfig>> out;
    for (const auto& e : elements)
        out.push_back(std::make_shared<BackgroundTemplateConfig>(FromJSON(ConfigReading::RequireObject(e, "BackgroundTemplates"))));
    return out;
}

Obstacle Obstacle::FromJSON(const JSONObject& js) {
    Obstacle o;
    o.specialDropList = js.GetIntArray("specialDropList");
    o.collisionWidth = js.GetInt("collisionWidth");
    o.collisionHeight = js.GetInt("collisionHeight");
    o.damageToAvatar = js.GetFloatArray("damageToAvatar");
    o.delta = js.GetFloatArray("delta");
    o.avatarSpeedK = js.GetFloat("avatarSpeedK");
    o.explosion = ExplosionConfig::FromJSON(js.GetObject("explosion"));
    o.barricade = js.GetBool("barricade");
    o.specialDropSpeedK = js.GetFloatArray("specialDropSpeedK");
    o.avatarSpeedKRnd = js.GetFloat("avatarSpeedKRnd");
    o.height = js.GetInt("height");
    o.width = js.GetInt("width");
    o.texture = js.GetString("texture");
    o.spin = js.GetFloat("spin");
    return o;
}

std::vector<Obstacle> Obstacle::ToArray(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<Obstacle>(elements, "obstacles");
}

Decal Decal::FromJSON(const JSONObject& js) {
    Decal d;
    d.color = js.GetFloatArray("color");
    d.width = js.GetInt("width");
    d.avatarSpeedKRnd = js.GetFloat("avatarSpeedKRnd");
    d.height = js.GetInt("height");
    d.texture = js.GetString("texture");
    d.delta = js.GetFloatArray("delta");
    d.avatarSpeedK = js.GetFloat("avatarSpeedK");
    return d;
}

std::vector<Decal> Decal::ToArray(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<Decal>(elements, "decals");
}

BarricadeData BarricadeData::FromJSON(const JSONObject& js) {
    BarricadeData d;
    d.obstacles = Obstacle::ToArray(js.GetArray("obstacles"));
    d.waitLaneClear = js.GetBool("waitLaneClear");
    d.decals = Decal::ToArray(js.GetArray("decals"));
    return d;
}

BarricadeConfig BarricadeConfig::FromJSON(const JSONObject& js) {
    BarricadeConfig c;
    for (size_t i = 0; i < kThemeKeys.size(); ++i) {
        c.data[i] = BarricadeData::FromJSON(js.GetObject(kThemeKeys[i]));
        c.data[i].type = kThemeKeys[i];
    }
    return c;
}

Warning Warning::FromJSON(const JSONObject& js) {
    Warning w;
    w.duration = js.GetFloat("duration");
    w.changeStateTimeMin = js.GetFloat("changeStateTimeMin");
    w.targetColorUp = ConfigReading::ReadColor(js, "targetColorUp");
    w.scaleUp = js.GetFloat("scaleUp");
    w.layer = js.GetInt("layer");
    w.colorUp = ConfigReading::ReadColor(js, "colorUp");
    w.width = js.GetInt("width");
    w.changeStateTime = js.GetFloat("changeStateTime");
    w.changeStateTimeAccelK = js.GetFloat("changeStateTimeAccelK");
    w.colorDown = ConfigReading::ReadColor(js, "colorDown");
    w.scaleDown = js.GetFloat("scaleDown");
    w.height = js.GetInt("height");
    w.targetColorDown = ConfigReading::ReadColor(js, "targetColorDown");
    w.delay = js.GetInt("delay");
    w.texture = js.GetString("texture");
    return w;
}

Line Line::FromJSON(const JSONObject& js) {
    Line l;
    l.spin = js.GetFloat("spin");
    l.color = js.GetFloatArray("color");
    l.layer = js.GetInt("layer");
    l.width = js.GetInt("width");
    l.overTime = js.GetFloat("overTime");
    l.fadeoutTime = js.GetFloat("fadeoutTime");
    l.readyTime = js.GetFloat("readyTime");
    l.height = js.GetInt("height");
    l.startScale = static_cast<float>(js.GetInt("startScale"));
    l.delay = js.GetFloat("delay");
    l.texture = js.GetString("texture");
    return l;
}

MissileTemplateData MissileTemplateData::FromJSON(const JSONObject& js) {
    MissileTemplateData m;
    m.shadow = Shadow::FromJSON(js.GetObject("shadow"));
    m.specialDropList = js.GetIntArray("specialDropList");
    m.collisionWidth = js.GetInt("collisionWidth");
    m.layer = js.GetInt("layer");
    m.explosion = ExplosionConfig::FromJSON(js.GetObject("explosion"));
    m.width = js.GetInt("width");
    m.collisionHeight = js.GetInt("collisionHeight");
    m.avatarSpeedK = js.GetFloat("avatarSpeedK");
    m.specialDropSpeedK = js.GetFloatArray("specialDropSpeedK");
    m.speed = js.GetIntArray("speed");
    m.height = js.GetInt("height");
    m.fire = Fire::FromJSON(js.GetObject("fire"));
    m.delay = js.GetFloat("delay");
    m.texture = js.GetString("texture");
    return m;
}

MissileTemplateConfig MissileTemplateConfig::FromJSON(const JSONObject& js) {
    MissileTemplateConfig m;
    m.delayLine = js.GetInt("delayLine");
    m.trackTargetK = js.GetFloat("trackTargetK");
    m.layer = js.GetInt("layer");
    m.line = Line::FromJSON(js.GetObject("line"));
    m.delayObject = js.GetFloat("delayObject");
    m.templateData = MissileTemplateData::FromJSON(js.GetObject("object"));
    m.warning = Warning::FromJSON(js.GetObject("warning"));
    m.delayWarning = js.GetInt("delayWarning");
    m.trackTargetTime = js.GetFloat("trackTargetTime");
    return m;
}

WarningLogo WarningLogo::FromJSON(const JSONObject& js) {
    WarningLogo w;
    w.width = js.GetFloat("width");
    w.height = js.GetFloat("height");
    w.texture = js.GetString("texture");
    return w;
}

AngleLimit::AngleLimit(const AngleLimit* other) {
    if (!other) return;
    min = other->min;
    max = other->max;
}

AngleLimit AngleLimit::FromJSON(const JSONObject& js) {
    AngleLimit a;
    a.min = js.GetInt("min");
    a.max = js.GetInt("max");
    return a;
}

JSONObject AngleLimit::ToJSON() const {
    JSONObject js;
    js.Set("min", min);
    js.Set("max", max);
    return js;
}

Barrel::Barrel(int32_t width_, int32_t height_, std::string texture_, float offsetX_, float offsetY_)
    : width(width_), height(height_), texture(std::move(texture_)), offsetX(offsetX_), offsetY(offsetY_) {}
