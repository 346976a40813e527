#include "config/projectile_configs.h"

#include <utility>

#include "config/config_writing.h"

using platform::JSONObject;

ProjectileConfig::ProjectileConfig(const ProjectileConfig* other) {
    if (!other) return;
    *this = *other;  // SharedArray copies share their arrays with the source
    explosion.reset();
    if (other->hitMarker) hitMarker = std::make_shared<HitMarkerConfig>(other->hitMarker.get());
}

ProjectileConfig ProjectileConfig::FromJSON(const JSONObject& js) {
    ProjectileConfig p;
    p.factory = js.GetString("factory");
    p.texture = js.GetString("texture");
    p.width = js.GetFloat("width");
    p.height = js.GetFloat("height");
    p.collisionWidth = js.GetInt("collisionWidth");
    p.collisionHeight = js.GetInt("collisionHeight");
    p.speed = js.GetFloatArray("speed");
    p.damage = js.GetFloat("damage");
    p.damageAvatar = js.GetFloat("damageAvatar");
    p.color = js.GetFloatArray("color");
    p.fxPrefab = js.GetString("fxPrefab");
    p.fxPrefabOffset = js.GetFloatArray("fxPrefabOffset");
    p.fxPrefabRotation = js.GetFloat("fxPrefabRotation");
    p.explosion = std::make_shared<ExplosionConfig>(ExplosionConfig::FromJSON(js.GetObject("explosion")));
    p.hitMarker = std::make_shared<HitMarkerConfig>(HitMarkerConfig::FromJSON(js.GetObject("hitMarker")));
    p.scaleRate = js.GetFloatArray("scaleRate");
    p.homing = js.GetBool("homing");
    p.homingDelay = js.GetFloat("homingDelay");
    p.turnDelay = js.GetFloat("turnDelay");
    p.maxTurnRate = js.GetFloat("maxTurnRate");
    p.accelDelay = js.GetFloat("accelDelay");
    p.accel = js.GetFloatArray("accel");
    p.overrideTarget = js.GetBool("overrideTarget");
    p.splitProp = js.GetBool("splitProp");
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

vfxConfig::vfxConfig(const vfxConfig* other) {
    if (!other) return;
    width = other->width;
    height = other->height;
}

vfxConfig vfxConfig::FromJSON(const JSONObject& js) {
    vfxConfig v;
    v.offset = js.GetFloatArrays("offset");
    v.texture = js.GetStringArray("texture");
    v.width = js.GetInt("width");
    v.height = js.GetInt("height");
    v.scale = js.GetFloatArray("scale");
    v.color = js.GetFloatArray("color");
    v.layer = js.GetInt("layer");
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
    js.Set("priority", priority);
    return js;
}

GlowVFX::GlowVFX(int32_t width_, int32_t height_, std::string texture_)
    : texture(std::move(texture_)), width(width_), height(height_) {}

GlowVFX::GlowVFX(const GlowVFX* other) {
    if (!other) return;
    *this = *other;
}

GlowVFX GlowVFX::FromJSON(const JSONObject& js) {
    return GlowVFX(js.GetInt("width"), js.GetInt("height"), js.GetString("texture"));
}

JSONObject GlowVFX::ToJSON() const {
    JSONObject js;
    js.Set("texture", texture);
    js.Set("width", width);
    js.Set("height", height);
    return js;
}

MuzzleAnimData MuzzleAnimData::FromJSON(const JSONObject& js) {
    MuzzleAnimData m;
    m.texture = js.GetString("texture");
    m.width = js.GetInt("width");
    m.height = js.GetInt("height");
    m.offset = js.GetIntArray("offset");
    m.scale = js.GetIntArray("scale");
    return m;
}

Beam Beam::FromJSON(const JSONObject& js) {
    Beam b;
    b.normalOffset = js.GetFloatArray("offset");
    b.width = static_cast<float>(js.GetInt("width"));
    b.height = static_cast<float>(js.GetInt("height"));
    b.texture = js.GetString("texture");
    b.color = js.GetFloatArray("color");
    b.pulseWidthK = js.GetFloat("pulseWidthK");
    b.pulseAlpha = js.GetFloat("pulseAlpha");
    b.pulseFreq = js.GetInt("pulseFreq");
    b.cooldown = static_cast<float>(js.GetInt("cooldown"));
    return b;
}

Fire Fire::FromJSON(const JSONObject& js) {
    Fire f;
    f.texture = js.GetString("texture");
    f.width = js.GetInt("width");
    f.height = js.GetInt("height");
    f.offset = js.GetFloatArray("offset");
    f.layer = js.GetInt("layer");
    return f;
}
