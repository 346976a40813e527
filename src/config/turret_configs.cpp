/*
 * Reads turret templates and their mounts from JSON, writes templates back and copies them by the
 * template's own rule. Reading goes field by field: a general rule is applied to each value first,
 * then stricter checks that depend on the turret's kind, so the kind has to be known before them.
 * Nested records such as the projectile and the cost are read, written and copied by their own
 * types.
 */
#include "config/turret_configs.h"

#include <algorithm>

#include "config/config_reading.h"
#include "config/config_writing.h"

using platform::JSONNode;
using platform::JSONObject;
using namespace ConfigRules;

// A null source gives a default template. Only this pointer form leaves fields out; an ordinary
// copy by value takes all members. A new field has to be added here by hand, or copies will carry
// its default.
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
    // From here on the nested records go through their own pointer constructors, so each applies
    // its own copy rule instead of plain assignment.
    projectile = ProjectileConfig(&other->projectile);
    angleLimit = AngleLimit(&other->angleLimit);
    powerup = TplPowerup(&other->powerup);
    cost = DataStructures::Cost(&other->cost);
    beamVFX = vfxConfig(&other->beamVFX);
    glowVFX = GlowVFX(&other->glowVFX);
}

TurretTemplate TurretTemplate::FromJSON(const JSONObject& js) {
    const Reader r(js, "TurretTemplate");
    // the kinds the game builds as "Prefabs/{0}Prefab"; an enemy's empty kind becomes "TurretShoot"
    static constexpr std::string_view kKinds[] = {"TurretShoot", "TurretMagnet", "TurretNova", "TurretLaser",
                                                  "TurretTank"};
    constexpr auto time = Num::NotNegative().Because("a time in seconds");
    TurretTemplate t;
    // Read first because the checks below branch on it. An empty kind is accepted and gets none of
    // the kind-specific checks.
    t.factory = r.Text("factory", Txt::OneOf(kKinds).OrEmpty());
    t.texture = r.Text("texture", Txt::Names(Asset::Picture));
    t.width = r.Int("width", Num::NotNegative());
    t.height = r.Int("height", Num::NotNegative());
    // Two entries or none at this point; the kinds that sit at their pivot are held to two further
    // down.
    t.pivot = r.Floats("pivot", Items::Pair().OrEmpty().Because("the turret's x, y on its carrier"));
    t.layer = r.Int("layer", Num::Unused());
    t.collisionWidth = r.Int("collisionWidth", Num::Unused());
    t.collisionHeight = r.Int("collisionHeight", Num::Unused());
    t.projOffset = r.Floats("projOffset", Items::Any(), Num::Unused());
    t.maxTurnRate = r.Int("maxTurnRate", Num::NotNegative().Because("degrees per second; 0 turns at 360"));
    t.faceAndShoot = r.Flag("faceAndShoot");
    t.shootAngleMax = r.Int("shootAngleMax", Num::NotNegative().Because("an aiming error in degrees"));
    t.angleLimit = r.Record<AngleLimit>("angleLimit");
    // a magnet fires nothing, and the boss set-up gives the tank its shell from a text of its own
    const bool fires = t.factory != "TurretMagnet" && t.factory != "TurretTank";
    // An empty kind counts as firing, since only the magnet and the tank are excluded.
    t.projectile = r.Record<ProjectileConfig>("projectile", fires);
    t.bulletCount = r.Int("bulletCount", Num::NotNegative());
    t.bulletDelay = r.Float("bulletDelay", time);
    t.shootDelay = r.Float("shootDelay", time);
    // Needs both values, so it follows their reads. With bulletCount 3 a shootDelay of 0 fails, as
    // the bursts would have no pause; with bulletCount 0 it passes, because nothing is fired.
    if (t.bulletCount > 0)
        r.CheckNumber("shootDelay", t.shootDelay, Num::Positive().Because("the pause between two bursts"));
    t.shootPosMax = r.Int("shootPosMax", Num::Any());
    t.bulletDelta = r.Floats("bulletDelta", Items::Any());  // shots past its pairs leave from the last
    t.glowVFX = r.Record<GlowVFX>("glowVFX");
    t.glowOffset = r.Floats("glowOffset", Items::Pair().OrEmpty());
    t.glowScale = r.Floats("glowScale", Items::Pair().OrEmpty());
    // The reads above let empty arrays through, which suits kinds without this glow; a nova or
    // tank turret needs both x and y.
    if (t.factory == "TurretNova" || t.factory == "TurretTank") {
        r.Check("glowOffset", t.glowOffset.size() == 2, "needs 2 entries for a nova or tank turret's glow");
        r.Check("glowScale", t.glowScale.size() == 2, "needs 2 entries for a nova or tank turret's glow");
    }
    if (t.factory == "TurretLaser" || t.factory == "TurretMagnet" || t.factory == "TurretTank")
        r.Check("pivot", t.pivot.size() == 2,
                [&] { return "needs 2 entries: a " + t.factory + " sits at its pivot"; });
    t.glowTime = r.Float("glowTime", time);
    t.recoilOffset = r.Float("recoilOffset", Num::Any());
    t.recoilTime = r.Float("recoilTime", time);
    t.recoilReturnTime = r.Float("recoilReturnTime", time);
    t.beamVFX = r.Record<vfxConfig>("beamVFX");
    t.sweepTime = r.Float("sweepTime", time);
    t.sweepArc = r.Float("sweepArc", Num::Any());
    t.beamCooldown = r.Float("beamCooldown", time);
    // Holds a period in seconds, so a larger value means a slower pulse.
    t.beamPulseFreq = r.Float("beamPulseFreq", time);
    t.beamPulseWidth = r.Float("beamPulseWidth", Num::Any());
    t.beamPulseAlpha = r.Float("beamPulseAlpha", Num::Fraction());
    // The general rules allow 0 and an empty texture for turrets without a beam. A laser needs a
    // picture to draw and two periods above 0, since a sweep or pulse of length 0 has no phase.
    if (t.factory == "TurretLaser") {
        r.Check("beamVFX.texture", !t.beamVFX.texture.empty(), "needs at least 1 entry: the laser's beam");
        r.Check("sweepTime", t.sweepTime > 0, "must be above 0 for a laser turret (the period of its sweep)");
        r.Check("beamPulseFreq", t.beamPulseFreq > 0,
                "must be above 0 for a laser turret (the period of its pulse)");
    }
    t.powerup = r.Record<TplPowerup>("tplPowerup", t.factory == "TurretMagnet");  // the magnet's alone
    t.cost = r.Record<DataStructures::Cost>("cost");
    t.maxCards = r.Int("maxCards", Num::NotNegative().Because("cards the next upgrade needs"));
    return t;
}

// The keys must stay the ones FromJSON reads, such as "tplPowerup" for powerup. The shadow and
// barrel set in code are not written, so a tank boss turret loses them on the way through JSON.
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

// Comparing i + 1 with the size also covers an empty array, where size() - 1 would wrap around.
// {4, 0, -4, 0, 9} gives (4, 0) and (-4, 0).
std::vector<std::pair<float, float>> TurretTemplate::BulletDeltaPairs() const {
    std::vector<std::pair<float, float>> pairs;
    for (size_t i = 0; i + 1 < bulletDelta.size(); i += 2) pairs.emplace_back(bulletDelta[i], bulletDelta[i + 1]);
    return pairs;
}

// The offset is assigned even though the field is optional, so a mount read here has one, and a
// missing offset marks a mount built in code.
TurretConfig TurretConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "TurretConfig");
    TurretConfig c;
    c.template_ = r.Record<TurretTemplate>("template");
    c.offset = r.Ints("offset", Items::Pair().Because("the turret's x, y on the vehicle"));
    return c;
}
