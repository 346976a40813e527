#include "config/vehicle_configs.h"

#include "config/config_reading.h"
#include "config/config_writing.h"

using platform::JSONNode;
using platform::JSONObject;

namespace {

template <class T>
std::vector<std::shared_ptr<T>> SharedRecords(const std::vector<JSONNode>& elements, std::string_view key) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(elements.size());
    for (const auto& e : elements) out.push_back(std::make_shared<T>(T::FromJSON(ConfigReading::RequireObject(e, key))));
    return out;
}

}  // namespace

ConfigFiles ConfigFiles::FromJSON(const JSONObject& js) {
    ConfigFiles f;
    f.mainWeaponConfigFile = js.GetString("mainWeapon");
    f.armorConfigFile = js.GetString("armor");
    f.sideWeaponConfigFile = js.GetString("sideWeapon");
    f.turretConfigFile = js.GetString("turret");
    f.paintConfigFile = js.GetString("paint");
    return f;
}

VehicleConfig VehicleConfig::FromJSON(const JSONObject& js) {
    VehicleConfig v;
    v.id = js.GetString("id");
    v.name = js.GetString("name");
    v.description = js.GetString("ds");
    v.hitPoints = js.GetInt("hp");
    v.configFiles = ConfigFiles::FromJSON(js.GetObject("configFiles"));
    v.spriteName = js.GetString("spriteName");
    v.shieldVFX = ConfigReading::ReadRecords<ShieldVFX>(js, "shieldVFX");
    v.speedMax = js.GetFloatArray("speedMax");
    v.shadow = Shadow::FromJSON(js.GetObject("shadow"));
    v.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    v.collisionWidth = js.GetInt("collisionWidth");
    v.sideweaponOffset = js.GetFloatArray("sideweaponOffset");
    v.explosion = ExplosionConfig::FromJSON(js.GetObject("explosion"));
    v.width = js.GetInt("width");
    v.mass = js.GetInt("mass");
    v.speedMin = js.GetFloatArray("speedMin");
    v.version = js.GetInt("version");
    v.collisionHeight = js.GetInt("collisionHeight");
    v.speed = js.GetFloatArray("speed");
    v.turretOffset = js.GetFloatArray("turretOffset");
    v.height = js.GetInt("height");
    v.accel = js.GetFloatArray("accel");
    v.secretScoreK = js.GetFloat("secretScoreK");
    return v;
}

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

MainWeaponLevelConfig MainWeaponLevelConfig::FromJSON(const JSONObject& js) {
    MainWeaponLevelConfig m;
    m.delay = js.GetFloat("delay");
    m.spin = js.GetInt("spin");
    m.doubleDelta = js.GetFloatArray("doubleDelta");
    m.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    m.projectile = ProjectileConfig::FromJSON(js.GetObject("projectile"));
    m.maxCards = js.GetInt("maxCards");
    return m;
}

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
    return SharedRecords<MainWeaponLevelConfig>(elements, "level");
}

VehicleArmorConfig VehicleArmorConfig::FromJSON(const JSONObject& js) {
    VehicleArmorConfig a;
    a.width = js.GetFloat("width");
    a.height = js.GetFloat("height");
    a.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    a.hitPoints = js.GetFloat("hitPoints");
    a.texture = js.GetString("texture");
    a.maxCards = js.GetInt("maxCards");
    return a;
}

std::vector<std::shared_ptr<VehicleArmorConfig>> VehicleArmorConfig::ToArr(const std::vector<JSONNode>& elements) {
    return SharedRecords<VehicleArmorConfig>(elements, "level");
}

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
    VehicleSideWeaponConfig s;
    s.delay = js.GetFloat("delay");
    s.shootDelta = js.GetFloatArray("shootDelta");
    s.shootAngle = js.GetFloatArray("shootAngle");
    s.width = js.GetInt("width");
    s.height = js.GetInt("height");
    s.texture = js.GetString("texture");
    s.projectile = ProjectileConfig::FromJSON(js.GetObject("projectile"));
    s.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    s.maxCards = js.GetInt("maxCards");
    return s;
}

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
    return SharedRecords<VehicleSideWeaponConfig>(elements, "level");
}

VehiclePaintConfig VehiclePaintConfig::FromJSON(const JSONObject& js) {
    VehiclePaintConfig p;
    p.splitProp = js.GetBool("splitProp");
    p.width = js.GetFloat("width");
    p.height = js.GetFloat("height");
    p.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    p.texture = js.GetString("texture");
    return p;
}

std::vector<std::shared_ptr<VehiclePaintConfig>> VehiclePaintConfig::ToArr(const std::vector<JSONNode>& elements) {
    return SharedRecords<VehiclePaintConfig>(elements, "variants");
}
