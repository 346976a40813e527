/*
 * Turns the JSON of the base and ability files of the four drone kinds into structs and checks the
 * values on the way. Each FromJSON wraps its object in a Reader, reads the keys under a rule, and
 * only then runs the checks that compare several fields or look inside nested lists. The base
 * structs have no common parent, so ReadShared fills the fields they have in common through a
 * template. The RateOfFire methods compute from the current fields, so their result changes once
 * set-up replaces a bullet count or a delay.
 */
#include "config/drone_ability_configs.h"

#include "config/config_reading.h"
#include "framework/utils.h"
#include "platform/numbers.h"

using platform::JSONNode;
using platform::JSONObject;

using namespace ConfigRules;

namespace {

// The constant itself never changes: where a key calls kTime.Because(...), the more precise reason
// goes into that key's rule alone.
constexpr auto kTime = Num::NotNegative().Because("a time in seconds");

// Computed in single precision, as the drones do.
int32_t RoundedRate(int32_t bulletCount, float shootDelay, float bulletDelay) {
    // Converting the count first keeps the product and the division below in float; an integer
    // division would drop the fraction before rounding.
    const float count = static_cast<float>(bulletCount);
    // One cycle is a single pause plus one bullet delay per bullet. For 5 bullets, a pause of 0.75
    // and a bullet delay of 0.25, that is 5 / (0.75 + 1.25) = 2.5, which rounds half to even, to
    // 2.
    const float rate = count / (shootDelay + bulletDelay * count);
    return platform::RoundToInt32(rate);
}

// A required list of lists of number arrays (one list per rarity).
std::vector<std::vector<std::vector<float>>> RequiredNestedFloats(const JSONObject& js, std::string_view key) {
    // Builds the lists without checking any length. The callers do that afterwards, because laser
    // beams need triples and missile pods need pairs.
    std::vector<std::vector<std::vector<float>>> out;
    for (const auto& row : ConfigReading::RequiredRows(js, key)) {
        std::vector<std::vector<float>> entries;
        for (const auto& entry : row.AsArray()) entries.push_back(ConfigReading::FloatsOf(entry));
        out.push_back(std::move(entries));
    }
    return out;
}

// The keys every drone's base shares: where it flies, its respawn timers, its look when it goes.
template <class Base>
void ReadShared(const Reader& r, Base& d) {
    // Relies on every base struct using the same names and types for these fields; renaming one in
    // a single struct breaks the build of that kind's reader.
    d.offset = r.Floats("offset", Items::Pair().Because("the mount's x, y beside the car"));
    d.speedMin = r.Floats("speedMin", Items::Pair());
    d.speedMax = r.Floats("speedMax", Items::Pair());
    d.respawnCDRange =
        r.Floats("respawnCDRange", Items::Pair().Because("[min, max] of the respawn timers"), kTime);
    // The size test keeps the comparison from indexing a list that is too short. Equal entries
    // pass, which gives a fixed respawn time.
    if (d.respawnCDRange.size() == 2)
        r.Check("respawnCDRange", d.respawnCDRange[0] <= d.respawnCDRange[1],
                "entry 0 must be at most entry 1 (a range from min to max)");
    d.explosion = r.template Record<ExplosionConfig>("explosion");
    d.width = r.Int("width", Num::NotNegative());
    d.height = r.Int("height", Num::NotNegative());
    d.texture = r.Text("texture", Txt::Unused());  // set from the drone's texture file
    d.hitPoints = r.Int("hitPoints", Num::Unused());
    d.collisionWidth = r.Int("collisionWidth", Num::Unused());
    d.collisionHeight = r.Int("collisionHeight", Num::Unused());
    d.splitProp = r.Flag("splitProp");
}

// Entries by rarity or level: the drone takes its own, the last for those beyond.
constexpr auto kByRarity = Items::AtLeast(1).Because("entries by rarity, the last for the rarities beyond");
// At least one entry is needed because the last one stands in for everything beyond the list: with
// 3 entries, level 7 uses the third. It has the same size rule as kByRarity and differs only in
// the reason given.
constexpr auto kByLevel = Items::AtLeast(1).Because("entries by level, the last for the levels beyond");

}  // namespace

// Before set-up has put in the ability table's count and pause, this gives the rate of the base
// file's own numbers.
int32_t DroneGunBaseConfig::RateOfFire() const { return RoundedRate(bulletCount, shootDelay, bulletDelay); }

DroneGunBaseConfig DroneGunBaseConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneGunBaseConfig");
    DroneGunBaseConfig d;
    d.shadow = r.Record<Shadow>("shadow");
    d.bulletDelta = r.Ints("bulletDelta", Items::Any(), Num::Unused());
    d.priority = r.Int("priority", Num::Unused());
    d.projectile = r.Record<ProjectileConfig>("projectile");
    d.layer = r.Int("layer", Num::Unused());
    d.bulletCount = r.Int("bulletCount", Num::Unused());  // the ability table's by level
    d.shootDelay = r.Float("shootDelay", Num::Unused());
    // Unlike the count and the pause above, this value has no counterpart in the gun's ability
    // struct, so the base file's number goes into RateOfFire.
    d.bulletDelay = r.Float("bulletDelay", kTime.Because("the time between a burst's bullets"));
    ReadShared(r, d);
    return d;
}

DroneGunAbilityConfig DroneGunAbilityConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneGunAbilityConfig");
    DroneGunAbilityConfig a;
    a.bulletCount = r.Ints("bulletCount", kByLevel, Num::Positive().Because("bullets per burst"));
    a.shootDelay = r.Floats("shootDelay", kByLevel, kTime.Because("the pause between bursts"));
    for (const auto& row : ConfigReading::RequiredRows(js, "texture")) {
        // A non-text element still takes up a place as an empty string. Skipping it would shift
        // the later textures to the wrong levels.
        std::vector<std::string> textures;
        // an element that is not text reads as no texture
        for (const auto& e : row.AsArray()) textures.push_back(e.IsString() ? e.AsString() : std::string());
        a.texture.push_back(std::move(textures));
    }
    // The checks run once all rows are stored, first on the number of rarities, then on each row's
    // levels and each single texture.
    r.CheckSize("texture", a.texture.size(), kByRarity);
    for (size_t i = 0; i < a.texture.size(); ++i) {
        // Builds the path of the element, such as "texture[1][0]", so that a message points at the
        // exact rarity and level.
        const std::string row = "texture[" + std::to_string(i) + "]";
        r.CheckSize(row, a.texture[i].size(), kByLevel);
        for (size_t j = 0; j < a.texture[i].size(); ++j)
            r.CheckText(row + "[" + std::to_string(j) + "]", a.texture[i][j], Txt::Shows(Asset::Picture));
    }
    return a;
}

// The count here is the number of minor beams and the bullet delay is the time between damage
// pulses, yet the formula is the gun's.
int32_t DroneLaserBaseConfig::RateOfFire() const { return RoundedRate(bulletCount, shootDelay, bulletDelay); }

// Leaves projectileM null, since no key feeds it; code that needs the main beam's template has to
// run after set-up has built it.
DroneLaserBaseConfig DroneLaserBaseConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneLaserBaseConfig");
    DroneLaserBaseConfig d;
    d.shadow = r.Record<Shadow>("shadow");
    d.beamMajor = r.Record<Beam>("beamMajor");
    d.bulletDelta = r.Floats("bulletDelta", Items::Any(), Num::Unused());
    d.speedRot = r.Ints("speedRot", Items::Any(), Num::Unused());
    d.projectile = r.Record<ProjectileConfig>("projectile");
    d.muzzleFlash = r.Record<MuzzleAnimData>("muzzleFlash");
    d.beamMinor = r.Record<Beam>("beamMinor");
    d.mainBeamDuration = r.Float("mainBeamDuration", Num::Unused());  // the ability table's by rarity
    d.muzzleGlow = r.Record<MuzzleAnimData>("muzzleGlow");
    d.muzzleSpark = r.Record<MuzzleAnimData>("muzzleSpark");
    d.bulletCount = r.Int("bulletCount", Num::Unused());  // the ability table's "beamCount"
    d.shootDelay = r.Float("shootDelay", kTime.Because("the timing of the firing cycle"));
    d.bulletDelay = r.Float("bulletDelay", kTime.Because("the time between two damage pulses"));
    ReadShared(r, d);
    return d;
}

DroneLaserAbilityConfig DroneLaserAbilityConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneLaserAbilityConfig");
    constexpr auto texture = Txt::Shows(Asset::Picture);
    DroneLaserAbilityConfig a;
    a.glow = r.Texts("glow", kByRarity, texture);
    a.beamMajor = r.Texts("beamMajor", kByRarity, texture);
    a.beamMajorDuration =
        r.Floats("beamMajorDuration", kByRarity, Num::Positive().Because("how long the main beam fires"));
    a.muzzleFlash = r.Texts("muzzleFlash", kByRarity, texture);
    a.impact = r.Texts("impact", kByRarity, texture);
    a.beamMajorWidth =
        r.Floats("beamMajorWidth", kByRarity, Num::Positive().Because("the main beam's width"));
    // Stored without checks for now: how many triples a rarity needs is known only after
    // "beamCount" has been read further down.
    a.beamOffset = RequiredNestedFloats(js, "beamOffset");
    a.projectile = r.Texts("projectile", Items::Any(), Txt::Unused());
    a.beamMinor = r.Texts("beamMinor", kByRarity, texture);
    for (const auto& row : ConfigReading::RequiredRows(js, "muzzleFlashScale")) {
        std::vector<int32_t> scale;
        for (const auto& n : row.AsArray()) scale.push_back(n.AsInt());
        a.muzzleFlashScale.push_back(std::move(scale));
    }
    a.beamCount = r.Ints("beamCount", kByRarity, Num::Positive().Because("the minor beams"));
    r.CheckSize("beamOffset", a.beamOffset.size(), kByRarity);
    r.CheckSize("muzzleFlashScale", a.muzzleFlashScale.size(), kByRarity);
    // Each rarity needs an x and a y scale, which the size check on the outer list cannot see.
    for (size_t i = 0; i < a.muzzleFlashScale.size(); ++i)
        r.CheckSize("muzzleFlashScale[" + std::to_string(i) + "]", a.muzzleFlashScale[i].size(),
                    Items::Pair());
    // each rarity's beams take their triples [x, y, angle] from that rarity's list
    for (size_t i = 0; i < a.beamOffset.size(); ++i) {
        const std::string row = "beamOffset[" + std::to_string(i) + "]";
        for (size_t j = 0; j < a.beamOffset[i].size(); ++j)
            r.CheckSize(row + "[" + std::to_string(j) + "]", a.beamOffset[i][j].size(),
                        Items::Exactly(3).Because("x, y and the angle a beam sweeps from"));
        // With an empty "beamCount" the index below would be computed from size() - 1, which
        // wraps, so the comparison is left out.
        if (!a.beamCount.empty()) {
            // Rarities beyond the list use its last count, as the by-rarity rule says. With
            // "beamCount" [2, 3] and four rows of offsets, rows 2 and 3 both need 3 triples.
            const int32_t beams = a.beamCount[std::min(i, a.beamCount.size() - 1)];
            // A negative count is raised to 0 first, because cast to size_t it would become a huge
            // number. More triples than beams are accepted.
            r.Check(row, a.beamOffset[i].size() >= static_cast<size_t>(std::max(beams, 0)), [&] {
                return "needs a triple for each of the rarity's " + std::to_string(beams) +
                       " beams (\"beamCount\"), not " + std::to_string(a.beamOffset[i].size());
            });
        }
    }
    return a;
}

// Differs from the gun and the laser: the first respawn entry takes the place of the shoot delay,
// and the result stays a fraction. With 3 rockets, a bullet delay of 0.5 and a first entry of 0.5,
// it is 3 / (1.5 + 0.5) = 1.5. An empty range makes at(0) throw.
float DroneMissileBaseConfig::RateOfFire() const {
    const float count = static_cast<float>(bulletCount);
    return count / (bulletDelay * count + respawnCDRange.at(0));
}

DroneMissileBaseConfig DroneMissileBaseConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneMissileBaseConfig");
    DroneMissileBaseConfig d;
    d.bulletDelta =
        Utils::GetListOfArrayFromJSON(js, "bulletDelta");  // required; the pods' offsets replace it
    d.proxyShadow = r.Record<Shadow>("proxyShadow");
    d.priority = r.Int("priority", Num::Unused());
    d.projectile = r.Record<ProjectileConfig>("projectile");
    d.bulletCount = r.Int("bulletCount", Num::Unused());  // the number of pods
    d.proxy = r.Record<vfxConfig>("proxy");
    d.layer = r.Int("layer", Num::Unused());
    d.vfx = r.Record<vfxConfig>("vfx");
    d.shootDelay = r.Float("shootDelay", kTime.Because("the pause before the next salvo"));
    d.bulletDelay = r.Float("bulletDelay", kTime.Because("the time between a salvo's rockets"));
    ReadShared(r, d);
    // Must follow ReadShared, which fills the range. The pod count is not known yet, so the check
    // uses one rocket: if neither value is negative and their sum is above 0, the divisor in
    // RateOfFire is above 0 for any count from 1 up. Entries of 0 and 0.1 pass, 0 and 0 do not.
    if (d.respawnCDRange.size() == 2)
        r.CheckNumber("respawnCDRange[0]", d.respawnCDRange[0] + d.bulletDelay,
                      Num::Positive().Because("with \"bulletDelay\", the rate of fire divides by it"));
    return d;
}

DroneMissileAbilityConfig DroneMissileAbilityConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneMissileAbilityConfig");
    DroneMissileAbilityConfig a;
    a.pos = RequiredNestedFloats(js, "pos");
    a.glow = r.Texts("glow", kByRarity, Txt::Shows(Asset::Picture));
    r.CheckSize("pos", a.pos.size(), kByRarity);
    // Rows may differ in length, so a higher rarity can have more pods than a lower one; only the
    // pairs inside a row have a fixed size.
    for (size_t i = 0; i < a.pos.size(); ++i) {
        const std::string row = "pos[" + std::to_string(i) + "]";
        r.CheckSize(row, a.pos[i].size(),
                    Items::AtLeast(1).Because("one pair per pod: the rockets of a salvo"));
        for (size_t j = 0; j < a.pos[i].size(); ++j)
            r.CheckSize(row + "[" + std::to_string(j) + "]", a.pos[i][j].size(),
                        Items::Pair().Because("a pod's x, y"));
    }
    return a;
}

DroneBoostBaseConfig DroneBoostBaseConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneBoostBaseConfig");
    DroneBoostBaseConfig d;
    d.shadow = r.Record<Shadow>("shadow");
    d.pip_on = r.Record<vfxConfig>("pip_on");
    d.chargeThreshold = r.Float("chargeThreshold", Num::Unused());  // the stat table's by level
    d.pip_off = r.Record<vfxConfig>("pip_off");
    d.priority = r.Int("priority", Num::Unused());
    d.tplPowerup = r.Record<TplPowerup>("tplPowerup");
    d.readyvfx = r.Record<vfxConfig>("readyvfx");
    d.layer = r.Int("layer", Num::Unused());
    d.initTime = r.Float("initTime", kTime);
    d.vfx = r.Record<vfxConfig>("vfx");
    d.abilityCooldown = r.Float("abilityCooldown", kTime);
    // Has to run before this function returns but not before the checks below, which look only at
    // the boost drone's own sprites.
    ReadShared(r, d);
    // the chevrons take the texture of their own index; the ready sprite and the pips the first
    r.Check("vfx.texture", d.vfx.texture.size() >= d.vfx.offset.size(), [&] {
        return "needs a texture for each of the " + std::to_string(d.vfx.offset.size()) +
               " chevrons (\"offset\"), not " + std::to_string(d.vfx.texture.size());
    });
    // Both lists are tested because the ready sprite needs a place and a picture; one without the
    // other is reported.
    r.Check("readyvfx", !d.readyvfx.offset.empty() && !d.readyvfx.texture.empty(),
            "needs an \"offset\" and a \"texture\": the sprite shown while charged");
    // The pairs hold pointers, so no sprite config is copied. Only the first pair spells out its
    // type, and the loop takes the element type from it. Pips without offsets need no texture, as
    // there is nothing to place.
    for (const auto& [key, pips] : {std::pair{"pip_on", &d.pip_on}, {"pip_off", &d.pip_off}})
        r.Check(std::string(key) + ".texture", pips->offset.empty() || !pips->texture.empty(),
                "needs at least 1 entry: every pip shows the first");
    return d;
}

DroneBoostAbilityConfig DroneBoostAbilityConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneBoostAbilityConfig");
    // One rule serves all three lists, so the colours for not charged, charged and standby keep
    // the same channel order and length.
    constexpr auto colour = Items::Colour().Because("red, green, blue, alpha of the chevrons");
    DroneBoostAbilityConfig a;
    a.off = r.Floats("off", colour, Num::Fraction());
    a.on = r.Floats("on", colour, Num::Fraction());
    a.standby = r.Floats("standby", colour, Num::Fraction());
    return a;
}
