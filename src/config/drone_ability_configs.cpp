#include "config/drone_ability_configs.h"

#include "config/config_reading.h"
#include "framework/utils.h"
#include "platform/numbers.h"

using platform::JSONNode;
using platform::JSONObject;

namespace {

// Computed in single precision, as the drones do.
int32_t RoundedRate(int32_t bulletCount, float shootDelay, float bulletDelay) {
    const float count = static_cast<float>(bulletCount);
    const float rate = count / (shootDelay + bulletDelay * count);
    return platform::RoundToInt32(rate);
}

// A required list of lists of number arrays (one list per rarity).
std::vector<std::vector<std::vector<float>>> RequiredNestedFloats(const JSONObject& js, std::string_view key) {
    std::vector<std::vector<std::vector<float>>> out;
    for (const auto& row : ConfigReading::RequiredRows(js, key)) {
        std::vector<std::vector<float>> entries;
        for (const auto& entry : row.AsArray()) entries.push_back(ConfigReading::FloatsOf(entry));
        out.push_back(std::move(entries));
    }
    return out;
}

}  // namespace

int32_t DroneGunBaseConfig::RateOfFire() const { return RoundedRate(bulletCount, shootDelay, bulletDelay); }

DroneGunBaseConfig DroneGunBaseConfig::FromJSON(const JSONObject& js) {
    DroneGunBaseConfig d;
    d.shadow = Shadow::FromJSON(js.GetObject("shadow"));
    d.hitPoints = js.GetInt("hitPoints");
    d.bulletDelta = js.GetIntArray("bulletDelta");
    d.speedMin = js.GetFloatArray("speedMin");
    d.priority = js.GetInt("priority");
    d.texture = js.GetString("texture");
    d.speedMax = js.GetFloatArray("speedMax");
    d.collisionWidth = js.GetInt("collisionWidth");
    d.projectile = ProjectileConfig::FromJSON(js.GetObject("projectile"));
    d.layer = js.GetInt("layer");
    d.explosion = ExplosionConfig::FromJSON(js.GetObject("explosion"));
    d.width = js.GetInt("width");
    d.bulletCount = js.GetInt("bulletCount");
    d.collisionHeight = js.GetInt("collisionHeight");
    d.splitProp = js.GetBool("splitProp");
    d.respawnCDRange = js.GetFloatArray("respawnCDRange");
    d.height = js.GetInt("height");
    d.shootDelay = js.GetFloat("shootDelay");
    d.offset = js.GetFloatArray("offset");
    d.bulletDelay = js.GetFloat("bulletDelay");
    return d;
}

DroneGunAbilityConfig DroneGunAbilityConfig::FromJSON(const JSONObject& js) {
    DroneGunAbilityConfig a;
    a.bulletCount = js.GetIntArray("bulletCount");
    a.shootDelay = js.GetFloatArray("shootDelay");
    for (const auto& row : ConfigReading::RequiredRows(js, "texture")) {
        std::vector<std::string> textures;
        // an element that is not text reads as no texture
        for (const auto& e : row.AsArray()) textures.push_back(e.IsString() ? e.AsString() : std::string());
        a.texture.push_back(std::move(textures));
    }
    return a;
}

int32_t DroneLaserBaseConfig::RateOfFire() const { return RoundedRate(bulletCount, shootDelay, bulletDelay); }

DroneLaserBaseConfig DroneLaserBaseConfig::FromJSON(const JSONObject& js) {
    DroneLaserBaseConfig d;
    d.shadow = Shadow::FromJSON(js.GetObject("shadow"));
    d.beamMajor = Beam::FromJSON(js.GetObject("beamMajor"));
    d.hitPoints = js.GetInt("hitPoints");
    d.bulletDelta = js.GetFloatArray("bulletDelta");
    d.speedRot = js.GetIntArray("speedRot");
    d.projectile = ProjectileConfig::FromJSON(js.GetObject("projectile"));
    d.speedMin = js.GetFloatArray("speedMin");
    d.muzzleFlash = MuzzleAnimData::FromJSON(js.GetObject("muzzleFlash"));
    d.beamMinor = Beam::FromJSON(js.GetObject("beamMinor"));
    d.mainBeamDuration = js.GetFloat("mainBeamDuration");
    d.muzzleGlow = MuzzleAnimData::FromJSON(js.GetObject("muzzleGlow"));
    d.texture = js.GetString("texture");
    d.speedMax = js.GetFloatArray("speedMax");
    d.muzzleSpark = MuzzleAnimData::FromJSON(js.GetObject("muzzleSpark"));
    d.collisionWidth = js.GetInt("collisionWidth");
    d.bulletCount = js.GetInt("bulletCount");
    d.explosion = ExplosionConfig::FromJSON(js.GetObject("explosion"));
    d.width = js.GetInt("width");
    d.shootDelay = js.GetFloat("shootDelay");
    d.collisionHeight = js.GetInt("collisionHeight");
    d.splitProp = js.GetBool("splitProp");
    d.respawnCDRange = js.GetFloatArray("respawnCDRange");
    d.height = js.GetInt("height");
    d.offset = js.GetFloatArray("offset");
    d.bulletDelay = js.GetFloat("bulletDelay");
    return d;
}

DroneLaserAbilityConfig DroneLaserAbilityConfig::FromJSON(const JSONObject& js) {
    DroneLaserAbilityConfig a;
    a.glow = js.GetStringArray("glow");
    a.beamMajor = js.GetStringArray("beamMajor");
    a.beamMajorDuration = js.GetFloatArray("beamMajorDuration");
    a.muzzleFlash = js.GetStringArray("muzzleFlash");
    a.impact = js.GetStringArray("impact");
    a.beamMajorWidth = js.GetFloatArray("beamMajorWidth");
    a.beamOffset = RequiredNestedFloats(js, "beamOffset");
    a.projectile = js.GetStringArray("projectile");
    a.beamMinor = js.GetStringArray("beamMinor");
    for (const auto& row : ConfigReading::RequiredRows(js, "muzzleFlashScale")) {
        std::vector<int32_t> scale;
        for (const auto& n : row.AsArray()) scale.push_back(n.AsInt());
        a.muzzleFlashScale.push_back(std::move(scale));
    }
    a.beamCount = js.GetIntArray("beamCount");
    return a;
}

float DroneMissileBaseConfig::RateOfFire() const {
    const float count = static_cast<float>(bulletCount);
    return count / (bulletDelay * count + respawnCDRange.at(0));
}

DroneMissileBaseConfig DroneMissileBaseConfig::FromJSON(const JSONObject& js) {
    DroneMissileBaseConfig d;
    d.hitPoints = js.GetInt("hitPoints");
    d.bulletDelta = Utils::GetListOfArrayFromJSON(js, "bulletDelta");
    d.proxyShadow = Shadow::FromJSON(js.GetObject("proxyShadow"));
    d.speedMin = js.GetFloatArray("speedMin");
    d.priority = js.GetInt("priority");
    d.projectile = ProjectileConfig::FromJSON(js.GetObject("projectile"));
    d.texture = js.GetString("texture");
    d.speedMax = js.GetFloatArray("speedMax");
    d.bulletCount = js.GetInt("bulletCount");
    d.collisionWidth = js.GetInt("collisionWidth");
    d.proxy = vfxConfig::FromJSON(js.GetObject("proxy"));
    d.layer = js.GetInt("layer");
    d.explosion = ExplosionConfig::FromJSON(js.GetObject("explosion"));
    d.width = js.GetInt("width");
    d.vfx = vfxConfig::FromJSON(js.GetObject("vfx"));
    d.collisionHeight = js.GetInt("collisionHeight");
    d.splitProp = js.GetBool("splitProp");
    d.respawnCDRange = js.GetFloatArray("respawnCDRange");
    d.height = js.GetInt("height");
    d.shootDelay = js.GetFloat("shootDelay");
    d.offset = js.GetFloatArray("offset");
    d.bulletDelay = js.GetFloat("bulletDelay");
    return d;
}

DroneMissileAbilityConfig DroneMissileAbilityConfig::FromJSON(const JSONObject& js) {
    DroneMissileAbilityConfig a;
    a.pos = RequiredNestedFloats(js, "pos");
    a.glow = js.GetStringArray("glow");
    return a;
}

DroneBoostBaseConfig DroneBoostBaseConfig::FromJSON(const JSONObject& js) {
    DroneBoostBaseConfig d;
    d.shadow = Shadow::FromJSON(js.GetObject("shadow"));
    d.hitPoints = js.GetInt("hitPoints");
    d.pip_on = vfxConfig::FromJSON(js.GetObject("pip_on"));
    d.chargeThreshold = js.GetFloat("chargeThreshold");
    d.speedMin = js.GetFloatArray("speedMin");
    d.pip_off = vfxConfig::FromJSON(js.GetObject("pip_off"));
    d.priority = js.GetInt("priority");
    d.texture = js.GetString("texture");
    d.speedMax = js.GetFloatArray("speedMax");
    d.tplPowerup = TplPowerup::FromJSON(js.GetObject("tplPowerup"));
    d.collisionWidth = js.GetInt("collisionWidth");
    d.readyvfx = vfxConfig::FromJSON(js.GetObject("readyvfx"));
    d.layer = js.GetInt("layer");
    d.explosion = ExplosionConfig::FromJSON(js.GetObject("explosion"));
    d.width = js.GetInt("width");
    d.initTime = js.GetFloat("initTime");
    d.vfx = vfxConfig::FromJSON(js.GetObject("vfx"));
    d.splitProp = js.GetBool("splitProp");
    d.respawnCDRange = js.GetFloatArray("respawnCDRange");
    d.height = js.GetInt("height");
    d.abilityCooldown = js.GetFloat("abilityCooldown");
    d.offset = js.GetFloatArray("offset");
    d.collisionHeight = js.GetInt("collisionHeight");
    return d;
}

DroneBoostAbilityConfig DroneBoostAbilityConfig::FromJSON(const JSONObject& js) {
    DroneBoostAbilityConfig a;
    a.off = js.GetFloatArray("off");
    a.on = js.GetFloatArray("on");
    a.standby = js.GetFloatArray("standby");
    return a;
}
