#include "config/enemy_configs.h"

#include "config/config_reading.h"

using platform::JSONObject;

EnemyVehicleProp EnemyVehicleProp::FromJSON(const JSONObject& js) {
    EnemyVehicleProp p;
    p.texture = js.GetString("texture");
    p.width = js.GetInt("width");
    p.height = js.GetInt("height");
    p.delta = js.GetFloatArray("delta");
    p.color = js.GetFloatArray("color");
    p.layer = js.GetInt("layer");
    p.spin = js.GetFloat("spin");
    p.avatarSpeedK = js.GetFloat("avatarSpeedK");
    return p;
}

HealthBarConfig HealthBarConfig::FromJSON(const JSONObject& js) {
    HealthBarConfig h;
    h.template_ = HealthBarTemplate::FromJSON(js.GetObject("template"));
    h.offset = js.GetIntArray("offset");
    return h;
}

EnemyConfig::EnemyConfig(const EnemyConfig* other) {
    if (!other) return;
    speed = other->speed;
    speedRnd = other->speedRnd;
    speedMin = other->speedMin;
    speedMinRnd = other->speedMinRnd;
    speedMax = other->speedMax;
    speedMaxRnd = other->speedMaxRnd;
    accel = other->accel;
    healthBar = other->healthBar;
    damageTypeSound = other->damageTypeSound;
    explosion = other->explosion;
    mass = other->mass;
    collisionWidth = other->collisionWidth;
    collisionHeight = other->collisionHeight;
    useLevelSpeed = other->useLevelSpeed;
    useAvatarStartSpeed = other->useAvatarStartSpeed;
    avatarSpeedK = 1;
}

EnemyConfig EnemyConfig::FromJSON(const JSONObject& js) {
    EnemyConfig e;
    // look
    e.texture = js.GetString("texture");
    e.splitProp = js.GetBool("splitProp");
    e.width = js.GetInt("width");
    e.height = js.GetInt("height");
    e.shadow = std::make_shared<Shadow>(Shadow::FromJSON(js.GetObject("shadow")));
    e.healthBar = std::make_shared<HealthBarConfig>(HealthBarConfig::FromJSON(js.GetObject("healthBar")));
    e.blade = std::make_shared<EnemyVehicleProp>(EnemyVehicleProp::FromJSON(js.GetObject("blade")));
    e.shadowBlade = std::make_shared<EnemyVehicleProp>(EnemyVehicleProp::FromJSON(js.GetObject("shadowBlade")));
    e.warningLogo = std::make_shared<WarningLogo>(WarningLogo::FromJSON(js.GetObject("warningLogo")));
    e.layer = js.GetInt("layer");
    e.scale = js.HasValue("scale") ? js.GetFloatArray("scale") : std::vector<float>{1, 1};

    // motion
    const auto pair = [&js](const char* key) {
        return js.HasValue(key) ? js.GetFloatArray(key) : std::vector<float>{0, 0};
    };
    e.speed = pair("speed");
    e.speedRnd = pair("speedRnd");
    // the default leaves the speed practically unlimited downward
    e.speedMin = js.HasValue("speedMin") ? js.GetFloatArray("speedMin") : std::vector<float>{-10000, -10000};
    e.speedMinRnd = pair("speedMinRnd");
    e.speedMax = js.GetIntArray("speedMax");
    e.speedMaxRnd = js.GetIntArray("speedMaxRnd");
    e.accel = pair("accel");
    e.avatarSpeedK = js.GetFloat("avatarSpeedK");
    e.avatarSpeedKRnd = js.GetInt("avatarSpeedKRnd");
    e.useLevelSpeed = js.GetBool("useLevelSpeed");
    e.useAvatarStartSpeed = js.GetBool("useAvatarStartSpeed");
    e.useAvatarStartSpeedDelta = js.GetFloat("useAvatarStartSpeedDelta");

    // collisions
    e.collisionWidth = js.GetInt("collisionWidth");
    e.collisionHeight = js.GetInt("collisionHeight");
    e.mass = js.GetInt("mass");
    e.damageToAvatar = js.GetIntArray("damageToAvatar");
    e.damageTypeSound = ConfigReading::ReadRecords<DamageTypeSound>(js, "damageTypeSound");
    e.avatarHitDamage = js.GetFloatArray("avatarHitDamage");
    e.avatarImpulseMinY = js.GetInt("avatarImpulseMinY");
    e.avatarImpulseMaxY = js.GetInt("avatarImpulseMaxY");

    // health, score and kind
    e.hitPoints = js.GetInt("hitPoints");
    e.score = js.GetInt("score");
    e.type = js.GetString("type");
    e.explosion = std::make_shared<ExplosionConfig>(ExplosionConfig::FromJSON(js.GetObject("explosion")));
    if (js.HasValue("turret")) e.turretConfig = std::make_shared<TurretConfig>(TurretConfig::FromJSON(js.GetObject("turret")));
    if (js.HasValue("onHitSound")) e.onHitSound = std::make_shared<Sounds>(Sounds::FromJSON(js.GetObject("onHitSound")));

    // drops
    e.drop = js.GetIntArray("drop");
    e.dropIndex = js.GetIntArray("dropIndex");
    e.specialDropOdds = js.GetFloat("specialDropOdds");
    e.specialDrop = js.GetIntArray("specialDrop");
    e.specialDropIndex = js.GetIntArray("specialDropIndex");
    e.specialAdditive = js.GetBool("specialAdditive");

    // boss attacks
    e.barrStartTime = js.GetFloatArray("barrStartTime");
    e.barrRepeatDelay = js.GetFloatArray("barrRepeatDelay");
    e.barrSpawnDelay = js.GetFloatArray("barrSpawnDelay");
    e.barrCountLimit = js.GetIntArray("barrCountLimit");
    e.barrLaneLimit = js.GetBoolArray("barrLaneLimit");
    e.barrTemplate = js.GetString("barrTemplate");
    e.barrBossLaneBlock = js.GetBool("barrBossLaneBlock");
    e.barrProgressTime = js.GetFloat("barrProgressTime");
    e.missStartTime = js.GetFloatArray("missStartTime");
    e.missRepeatDelay = js.GetFloatArray("missRepeatDelay");
    e.missSpawnDelay = js.GetFloatArray("missSpawnDelay");
    e.missCountDelay = js.GetFloatArray("missCountDelay");
    e.missLaneLimit = js.GetBoolArray("missLaneLimit");
    e.missProgressTime = js.GetFloat("missProgressTime");
    return e;
}
