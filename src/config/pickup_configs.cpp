#include "config/pickup_configs.h"

#include "config/config_reading.h"
#include "config/config_writing.h"
#include "platform/errors.h"

using platform::JSONObject;

TplPowerup::TplPowerup(const TplPowerup* other) {
    if (!other) return;
    *this = *other;  // SharedArray fields and texts stay shared
    cost = DataStructures::Cost(&other->cost);
    tplProjectile = ProjectileConfig(&other->tplProjectile);
}

TplPowerup TplPowerup::FromJSON(const JSONObject& js) {
    TplPowerup p;
    p.type = js.GetString("type");
    p.moreTimeScaler = js.GetFloat("moreTimeScaler");
    p.warningDuration = js.GetFloat("warningDuration");
    p.warningCount = js.GetInt("warningCount");
    p.warningColor = js.GetFloatArray("warningColor");
    p.warningScale = js.GetFloat("warningScale");
    p.texture = js.GetString("texture");
    p.offset = js.GetFloatArray("offset");
    p.width = js.GetFloat("width");
    p.height = js.GetFloat("height");
    p.massBurst = js.GetInt("massBurst");
    p.speedBurst = js.GetInt("speedBurst");
    p.layer = js.GetInt("layer");
    p.invisble = js.GetBool("invisible");
    p.factory = js.GetString("factory");
    if (js.HasValue("sounds")) p.sounds = Sounds::FromJSON(js.GetObject("sounds"));
    p.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    p.tplProjectile = ProjectileConfig::FromJSON(js.GetObject("tplProjectile"));
    p.duration = js.GetFloat("duration");
    p.radius = js.GetFloat("radius");
    if (js.HasValue("color")) p.color = js.GetFloatArray("color");
    p.pulseTime = js.GetFloat("pulseTime");
    p.spin = js.GetFloat("spin");
    p.scoreK = js.GetFloat("scoreK");
    p.disableBoostPickup = js.GetBool("disableBoostPickup");
    return p;
}

JSONObject TplPowerup::ToJSON() const {
    JSONObject js;
    js.Set("type", type);
    js.Set("moreTimeScaler", moreTimeScaler);
    js.Set("warningDuration", warningDuration);
    js.Set("warningCount", warningCount);
    js.Set("warningColor", ConfigWriting::Array(warningColor));
    js.Set("warningScale", warningScale);
    js.Set("texture", texture);
    js.Set("offset", ConfigWriting::Array(offset));
    js.Set("width", width);
    js.Set("height", height);
    js.Set("massBurst", massBurst);
    js.Set("speedBurst", speedBurst);
    js.Set("layer", layer);
    js.Set("invisible", invisble);
    js.Set("factory", factory);
    if (sounds) js.Set("sounds", sounds->ToJSON());
    js.Set("cost", cost.ToJSON());
    js.Set("tplProjectile", tplProjectile.ToJSON());
    js.Set("duration", duration);
    js.Set("radius", radius);
    js.Set("color", ConfigWriting::Array(color));
    js.Set("pulseTime", pulseTime);
    js.Set("spin", spin);
    js.Set("scoreK", scoreK);
    js.Set("disableBoostPickup", disableBoostPickup);
    return js;
}

PickupElement PickupElement::FromJSON(const JSONObject& js) {
    PickupElement e;
    e.speed = js.GetFloatArray("speed");
    e.speedRnd = js.GetFloatArray("speedRnd");
    e.accel = js.GetFloatArray("accel");
    e.spin = js.GetFloat("spin");
    e.spinRnd = js.GetFloat("spinRnd");
    e.texture = js.GetString("texture");
    e.width = js.GetFloat("width");
    e.height = js.GetFloat("height");
    e.offset = js.GetFloatArray("offset");
    e.priority = js.GetInt("priority");
    e.blend = js.GetString("blend");
    return e;
}

PickupConfig PickupConfig::FromJSON(const JSONObject& js) {
    PickupConfig p;
    p.type = js.GetString("type");
    p.pickableDelay = js.GetFloat("pickableDelay");
    p.speed = js.GetFloatArray("speed");
    p.speedRnd = js.GetFloatArray("speedRnd");
    p.accel = js.GetFloatArray("accel");
    p.texture = js.GetString("texture");
    p.width = js.GetFloat("width");
    p.height = js.GetFloat("height");
    p.tplPowerup = TplPowerup::FromJSON(js.GetObject("tplPowerup"));
    p.level = js.GetInt("lvl");
    p.element1 = PickupElement::FromJSON(js.GetObject("element1"));
    p.element2 = PickupElement::FromJSON(js.GetObject("element2"));
    p.value = js.GetFloat("value");
    p.sounds = Sounds::FromJSON(js.GetObject("sounds"));
    p.maxCards = js.GetInt("maxCards");
    p.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    return p;
}

std::vector<std::shared_ptr<PickupConfig>> PickupConfig::ToArr(const JSONObject& js) {
    std::vector<std::shared_ptr<PickupConfig>> out;
    for (const auto& e : js.GetArray("level"))
        out.push_back(std::make_shared<PickupConfig>(FromJSON(ConfigReading::RequireObject(e, "level"))));
    return out;
}

ConsumableConfig ConsumableConfig::FromJSON(const JSONObject& js) {
    ConsumableConfig c;
    c.type = js.GetString("type");
    c.name = js.GetString("name");
    c.desc = js.GetString("desc");
    c.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    c.quantity = js.GetInt("quantity");
    c.duration = js.GetFloat("duration");
    c.tplPowerup = TplPowerup::FromJSON(js.GetObject("tplPowerup"));
    c.spriteName = js.GetString("spriteName");
    return c;
}

AudioConfig AudioConfig::FromJSON(const JSONObject& js) {
    AudioConfig a;
    a.id = js.GetString("id");
    a.filename = js.GetString("filename");
    a.volume = js.GetFloat("vol");
    return a;
}

std::unordered_map<std::string, std::shared_ptr<AudioConfig>> AudioConfig::ToList(const JSONObject& js) {
    std::unordered_map<std::string, std::shared_ptr<AudioConfig>> table;
    for (const auto& e : js.GetArray("MasterVolumeConfig")) {
        auto sound = std::make_shared<AudioConfig>(FromJSON(ConfigReading::RequireObject(e, "MasterVolumeConfig")));
        const std::string id = sound->id;
        if (!table.emplace(id, std::move(sound)).second)
            throw platform::JsonError("Sound id '" + id + "' appears twice in the sound table");
    }
    return table;
}
