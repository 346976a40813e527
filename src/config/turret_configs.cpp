#include "config/turret_configs.h"

#include "config/config_reading.h"
#include "config/config_writing.h"

using platform::JSONNode;
using platform::JSONObject;

TurretTemplate::TurretTemplate(const TurretTemplate* other) {
    if (!other) return;
    factory = other->factory;
    shootPosMax = other->shootPosMax;
    collisionWidth = other->collisionWidth;
    collisionHeight = other->collisionHeight;
    bulletDelay = other->bulletDelay;
    bulletCount = other->bulletCount;
    width = other->width;
    height = other->height;
    shootAngleMax = other->shootAngleMax;
    shootDelay = other->shootDelay;
    maxTurnRate = other->maxTurnRate;
    faceAndShoot = other->faceAndShoot;
    texture = other->texture;
    glowTime = other->glowTime;
    sweepTime = other->sweepTime;
    sweepArc = other->sweepArc;
    beamCooldown = other->beamCooldown;
    beamPulseFreq = other->beamPulseFreq;
    beamPulseWidth = other->beamPulseWidth;
    beamPulseAlpha = other->beamPulseAlpha;
    glowOffset = other->glowOffset;
    glowScale = other->glowScale;
    pivot = other->pivot;
    bulletDelta = other->bulletDelta;
    projectile = ProjectileConfig(&other->projectile);
    angleLimit = AngleLimit(&other->angleLimit);
    powerup = TplPowerup(&other->powerup);
    cost = DataStructures::Cost(&other->cost);
    beamVFX = vfxConfig(&other->beamVFX);
    glowVFX = GlowVFX(&other->glowVFX);
}

TurretTemplate TurretTemplate::FromJSON(const JSONObject& js) {
    TurretTemplate t;
    t.factory = js.GetString("factory");
    t.texture = js.GetString("texture");
    t.width = js.GetInt("width");
    t.height = js.GetInt("height");
    t.pivot = js.GetFloatArray("pivot");
    t.layer = js.GetInt("layer");
    t.collisionWidth = js.GetInt("collisionWidth");
    t.collisionHeight = js.GetInt("collisionHeight");
    t.projOffset = js.GetFloatArray("projOffset");
    t.maxTurnRate = js.GetInt("maxTurnRate");
    t.faceAndShoot = js.GetBool("faceAndShoot");
    t.shootAngleMax = js.GetInt("shootAngleMax");
    t.angleLimit = AngleLimit::FromJSON(js.GetObject("angleLimit"));
    t.projectile = ProjectileConfig::FromJSON(js.GetObject("projectile"));
    t.bulletCount = js.GetInt("bulletCount");
    t.bulletDelay = js.GetFloat("bulletDelay");
    t.shootDelay = js.GetFloat("shootDelay");
    t.shootPosMax = js.GetInt("shootPosMax");
    t.bulletDelta = js.GetFloatArray("bulletDelta");
    t.glowVFX = GlowVFX::FromJSON(js.GetObject("glowVFX"));
    t.glowOffset = js.GetFloatArray("glowOffset");
    t.glowScale = js.GetFloatArray("glowScale");
    t.glowTime = js.GetFloat("glowTime");
    t.recoilOffset = js.GetFloat("recoilOffset");
    t.recoilTime = js.GetFloat("recoilTime");
    t.recoilReturnTime = js.GetFloat("recoilReturnTime");
    t.beamVFX = vfxConfig::FromJSON(js.GetObject("beamVFX"));
    t.sweepTime = js.GetFloat("sweepTime");
    t.sweepArc = js.GetFloat("sweepArc");
    t.beamCooldown = js.GetFloat("beamCooldown");
    t.beamPulseFreq = js.GetFloat("beamPulseFreq");
    t.beamPulseWidth = js.GetFloat("beamPulseWidth");
    t.beamPulseAlpha = js.GetFloat("beamPulseAlpha");
    t.powerup = TplPowerup::FromJSON(js.GetObject("tplPowerup"));
    t.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    t.maxCards = js.GetInt("maxCards");
    return t;
}

JSONObject TurretTemplate::ToJSON() const {
    JSONObject js;
    js.Set("factory", factory);
    js.Set("texture", texture);
    js.Set("width", width);
    js.Set("height", height);
    js.Set("pivot", ConfigWriting::Array(pivot));
    js.Set("layer", layer);
    js.Set("collisionWidth", collisionWidth);
    js.Set("collisionHeight", collisionHeight);
    js.Set("projOffset", ConfigWriting::Array(projOffset));
    js.Set("maxTurnRate", maxTurnRate);
    js.Set("faceAndShoot", faceAndShoot);
    js.Set("shootAngleMax", shootAngleMax);
    js.Set("angleLimit", angleLimit.ToJSON());
    js.Set("projectile", projectile.ToJSON());
    js.Set("bulletCount", bulletCount);
    js.Set("bulletDelay", bulletDelay);
    js.Set("shootDelay", shootDelay);
    js.Set("shootPosMax", shootPosMax);
    js.Set("bulletDelta", ConfigWriting::Array(bulletDelta));
    js.Set("glowVFX", glowVFX.ToJSON());
    js.Set("glowOffset", ConfigWriting::Array(glowOffset));
    js.Set("glowScale", ConfigWriting::Array(glowScale));
    js.Set("glowTime", glowTime);
    js.Set("recoilOffset", recoilOffset);
    js.Set("recoilTime", recoilTime);
    js.Set("recoilReturnTime", recoilReturnTime);
    js.Set("beamVFX", beamVFX.ToJSON());
    js.Set("sweepTime", sweepTime);
    js.Set("sweepArc", sweepArc);
    js.Set("beamCooldown", beamCooldown);
    js.Set("beamPulseFreq", beamPulseFreq);
    js.Set("beamPulseWidth", beamPulseWidth);
    js.Set("beamPulseAlpha", beamPulseAlpha);
    js.Set("tplPowerup", powerup.ToJSON());
    js.Set("cost", cost.ToJSON());
    return js;
}

std::vector<TurretTemplate> TurretTemplate::ToArray(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<TurretTemplate>(elements, "level");
}

std::vector<std::pair<float, float>> TurretTemplate::BulletDeltaPairs() const {
    std::vector<std::pair<float, float>> pairs;
    for (size_t i = 0; i + 1 < bulletDelta.size(); i += 2) pairs.emplace_back(bulletDelta[i], bulletDelta[i + 1]);
    return pairs;
}

TurretConfig TurretConfig::FromJSON(const JSONObject& js) {
    TurretConfig c;
    c.template_ = TurretTemplate::FromJSON(js.GetObject("template"));
    c.offset = js.GetIntArray("offset");
    return c;
}
