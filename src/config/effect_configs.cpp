#include "config/effect_configs.h"

#include <utility>

#include "config/config_reading.h"
#include "config/config_writing.h"
#include "engine/art_names.h"

using platform::JSONObject;

Sounds Sounds::FromJSON(const JSONObject& js) {
    Sounds s;
    s.start = js.GetStringArray("start");
    s.loop = js.GetStringArray("loop");
    return s;
}

JSONObject Sounds::ToJSON() const {
    JSONObject js;
    js.Set("start", ConfigWriting::Array(start));
    js.Set("loop", ConfigWriting::Array(loop));
    return js;
}

DamageTypeSound DamageTypeSound::FromJSON(const JSONObject& js) {
    DamageTypeSound s;
    s.start = js.GetStringArray("start");
    return s;
}

ExplosionDamageConfig ExplosionDamageConfig::FromJSON(const JSONObject& js) {
    ExplosionDamageConfig d;
    d.start = js.GetFloat("start");
    d.stop = js.GetFloat("stop");
    d.vehicleVal = js.GetFloat("vehicleVal");
    d.avatarVal = js.GetFloat("avatarVal");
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
    ExplosionConfig e;
    e.width = js.GetInt("width");
    e.height = js.GetInt("height");
    e.growth = js.GetIntArray("growth");
    e.fadeStart = js.GetFloat("fadeStart");
    e.duration = js.GetFloat("duration");
    e.sounds = Sounds::FromJSON(js.GetObject("sounds"));
    if (js.HasValue("damage")) e.damage = ExplosionDamageConfig::FromJSON(js.GetObject("damage"));
    e.texture = js.GetString("texture");
    if (js.HasValue("color")) e.color = js.GetFloatArray("color");
    if (js.HasValue("colorRnd")) e.colorRnd = js.GetFloatArray("colorRnd");
    e.spin = js.GetInt("spin");
    e.spinRnd = js.GetInt("spinRnd");
    e.angleRnd = js.GetInt("angleRnd");
    e.growthRnd = js.GetIntArray("growthRnd");
    e.avatarSpeedK = js.GetFloat("avatarSpeedK");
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
    if (!other) return;
    *this = *other;  // std::vector copies, so the growth array is the copy's own
}

HitMarkerConfig HitMarkerConfig::FromJSON(const JSONObject& js) {
    HitMarkerConfig h;
    h.texture = js.GetString("texture");
    h.width = js.GetInt("width");
    h.height = js.GetInt("height");
    h.duration = js.GetFloat("duration");
    h.fadeStart = js.GetFloat("fadeStart");
    h.growth = js.GetFloatArray("growth");
    h.spin = js.GetFloat("spin");
    h.spinRnd = js.GetFloat("spinRnd");
    h.angleRnd = js.GetFloat("angleRnd");
    h.avatarSpeedK = js.GetInt("avatarSpeedK");
    return h;
}

JSONObject HitMarkerConfig::ToJSON() const {
    JSONObject js;
    js.Set("texture", texture);
    js.Set("width", width);
    js.Set("height", height);
    js.Set("duration", duration);
    js.Set("fadeStart", fadeStart);
    js.Set("growth", ConfigWriting::Array(growth));
    js.Set("spin", spin);
    js.Set("spinRnd", spinRnd);
    js.Set("angleRnd", angleRnd);
    js.Set("avatarSpeedK", avatarSpeedK);
    return js;
}

Key Key::FromJSON(const JSONObject& js) {
    Key k;
    k.time = js.GetFloat("time");
    k.scale = js.GetFloat("scale");
    k.alpha = js.GetFloat("alpha");
    k.speed = js.GetFloat("speed");
    return k;
}

ScoreFlyoutConfig ScoreFlyoutConfig::FromJSON(const JSONObject& js) {
    ScoreFlyoutConfig f;
    f.speed = js.GetIntArray("speed");
    f.speedRnd = js.GetIntArray("speedRnd");
    f.duration = js.GetFloat("duration");
    f.size = js.GetInt("size");
    f.color = js.GetFloatArray("color");
    f.keys = ConfigReading::ReadRecords<Key>(js, "keys");
    return f;
}

Shadow Shadow::FromJSON(const JSONObject& js) {
    Shadow s;
    s.texture = js.GetString("texture");
    s.width = js.GetInt("width");
    s.height = js.GetInt("height");
    s.color = js.GetFloatArray("color");
    s.offset = js.GetIntArray("offset");
    s.layer = js.GetInt("layer");
    s.avatarSpeedK = js.GetInt("avatarSpeedK");
    return s;
}

GenericTextureData::GenericTextureData(std::string texture_, float width_, float height_, std::vector<float> color_)
    : texture(std::move(texture_)), width(width_), height(height_), color(std::move(color_)) {}

GenericTextureData GenericTextureData::FromJSON(const JSONObject& js) {
    GenericTextureData g;
    g.texture = js.GetString("texture");
    g.width = js.GetFloat("width");
    g.height = js.GetFloat("height");
    g.color = js.GetFloatArray("color");
    return g;
}

HealthBarTemplate HealthBarTemplate::FromJSON(const JSONObject& js) {
    HealthBarTemplate h;
    h.width = js.GetInt("width");
    h.height = js.GetInt("height");
    h.frame = GenericTextureData::FromJSON(js.GetObject("frame"));
    h.layer = js.GetInt("layer");
    h.healthBG = GenericTextureData(ZV_SPRITE("FX", "softSquare"), static_cast<float>(h.width),
                                    static_cast<float>(h.height),
                                    {30.0f / 255.0f, 11.0f / 255.0f, 66.0f / 255.0f, 0.5f});
    return h;
}

ShieldVFX ShieldVFX::FromJSON(const JSONObject& js) {
    ShieldVFX s;
    s.offset = js.GetFloatArray("offset");
    s.color = js.GetFloatArray("color");
    s.texture = js.GetString("texture");
    s.rotOffset = js.GetFloat("rotOffset");
    s.width = js.GetInt("width");
    s.height = js.GetInt("height");
    s.layer = js.GetInt("layer");
    s.avatarSpeedK = js.GetFloat("avatarSpeedK");
    return s;
}

Damage Damage::FromJSON(const JSONObject& js) {
    Damage d;
    d.start = js.GetInt("start");
    d.avatarVal = js.GetInt("avatarVal");
    d.stop = js.GetFloat("stop");
    d.vehicleVal = js.GetInt("vehicleVal");
    return d;
}
