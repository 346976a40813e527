/*
 * Converts the JSON of pickups, power-ups, consumables and sounds into config records, and
 * power-ups back into JSON. Each FromJSON opens a Reader under the record's name and takes every
 * field together with the rule it must meet. A power-up is read under loose rules first, because
 * its own text does not decide its kind; the pickup or consumable that owns it then passes it to
 * CheckPowerup with its own type for the stricter ones. PickupConfig::ToArr and
 * AudioConfig::ToList work a level up, turning a whole array into shared records.
 */
#include "config/pickup_configs.h"

#include "config/config_reading.h"
#include "config/config_writing.h"
#include "platform/errors.h"

using platform::JSONObject;
using namespace ConfigRules;

TplPowerup::TplPowerup(const TplPowerup* other) {
    // A null source is allowed and leaves every field at its default.
    if (!other) return;
    *this = *other;  // SharedArray fields and texts stay shared
    // The cost and the projectile are rebuilt from the source after the assignment; done before
    // it, they would be overwritten by the plain memberwise copy.
    cost = DataStructures::Cost(&other->cost);
    tplProjectile = ProjectileConfig(&other->tplProjectile);
}

// Which keys a power-up reads depends on who starts it; its owners check those.
TplPowerup TplPowerup::FromJSON(const JSONObject& js) {
    // The rules here have to suit every kind of power-up. A moreTimeScaler or pulseTime of 0
    // passes at this point, for instance, and is refused later by CheckPowerup for the kinds that
    // multiply or divide by it.
    const Reader r(js, "TplPowerup");
    TplPowerup p;
    p.type = r.Text("type", Txt::Unused());
    p.moreTimeScaler = r.Float("moreTimeScaler", Num::NotNegative().Because("a factor on the duration"));
    p.warningDuration = r.Float("warningDuration", Num::NotNegative());
    p.warningCount = r.Int("warningCount", Num::NotNegative());
    // May be empty here, since only a speed boost pulses in this colour; CheckPowerup demands the
    // four entries for that kind.
    p.warningColor = r.Floats("warningColor", Items::Colour().OrEmpty(), Num::Fraction());
    p.warningScale = r.Float("warningScale", Num::NotNegative());
    p.texture = r.Text("texture", Txt::Names(Asset::Picture));
    p.offset = r.Floats("offset", Items::Any(), Num::Unused());
    p.width = r.Float("width", Num::NotNegative());
    p.height = r.Float("height", Num::NotNegative());
    p.massBurst = r.Int("massBurst", Num::Unused());
    p.speedBurst = r.Int("speedBurst", Num::NotNegative().Because("the car's extra speed"));
    p.layer = r.Int("layer", Num::Unused());
    p.invisble = r.Flag("invisible");
    p.factory = r.Text("factory", Txt::Unused());
    // Tested first so that a missing key leaves the optional unset, which ToJSON relies on to
    // leave the key out again.
    if (r.Has("sounds")) p.sounds = r.Record<Sounds>("sounds");
    p.cost = r.Record<DataStructures::Cost>("cost");
    // the shot a speed boost fires at its end: its owner checks it where it is one
    p.tplProjectile = r.Record<ProjectileConfig>("tplProjectile", false);
    p.duration = r.Float("duration", Num::Any());  // a magnet's negative duration lasts the run
    p.radius = r.Float("radius", Num::Unused());
    // Without the key the field keeps the opaque white it was initialised with. That array is
    // shared between power-ups, so it must not be written through this field.
    if (r.Has("color")) p.color = r.Floats("color", Items::Colour(), Num::Fraction());
    p.pulseTime = r.Float("pulseTime", Num::NotNegative());
    p.spin = r.Float("spin", Num::Any());
    p.scoreK = r.Float("scoreK", Num::NotNegative().Because("a score multiplier"));
    p.disableBoostPickup = r.Flag("disableBoostPickup");
    return p;
}

// Writes the same keys that FromJSON reads, so a new field needs a line in both. Mind that the
// field invisble goes under the key "invisible".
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
    // Written even when the colour came from the default, so a power-up read without "color" comes
    // out with an explicit white.
    js.Set("color", ConfigWriting::Array(color));
    js.Set("pulseTime", pulseTime);
    js.Set("spin", spin);
    js.Set("scoreK", scoreK);
    js.Set("disableBoostPickup", disableBoostPickup);
    return js;
}

// Only the texture and the size are held to a real rule; the remaining fields are read with Unused
// or without a limit on their length.
PickupElement PickupElement::FromJSON(const JSONObject& js) {
    const Reader r(js, "PickupElement");
    PickupElement e;
    e.speed = r.Floats("speed", Items::Any(), Num::Unused());
    e.speedRnd = r.Floats("speedRnd", Items::Any(), Num::Unused());
    e.accel = r.Floats("accel", Items::Any(), Num::Unused());
    e.spin = r.Float("spin", Num::Unused());
    e.spinRnd = r.Float("spinRnd", Num::Unused());
    e.texture = r.Text("texture", Txt::Names(Asset::Picture));  // a sprite name or a texture path
    e.width = r.Float("width", Num::NotNegative());
    e.height = r.Float("height", Num::NotNegative());
    e.offset = r.Floats("offset", Items::Any(), Num::Unused());
    e.priority = r.Int("priority", Num::Unused());
    e.blend = r.Text("blend", Txt::Unused());
    return e;
}

namespace {

// The power-up a pickup or a consumable starts reads the keys of its kind.
void CheckPowerup(const Reader& r, const std::string& kind, const TplPowerup& p) {
    // The tests are not exclusive, and one kind can pass through several. "powerup_scoreK" needs a
    // positive moreTimeScaler, a positive duration and a scoreK above 1, while "currency" or
    // "wrench" matches none of them. Field names carry the "tplPowerup." prefix because r is the
    // owner's reader, not the power-up's.
    if (kind == "powerup_speed_burst") {
        r.Check("tplPowerup.warningColor", p.warningColor.size() >= 4,
                "needs at least 4 entries: a speed boost pulses its warning in this colour");
        r.CheckNumber("tplPowerup.duration", p.duration, Num::Positive().Because("how long the boost lasts"));
        const FieldScope powerup("tplPowerup");
        const JSONObject object = r.json().GetObject("tplPowerup");  // the reader keeps a reference
        // TplPowerup::FromJSON reads the projectile with false as its last argument, as most kinds
        // never fire it. A speed boost does, so it is read again here without that argument, and
        // the result is dropped because only the checks matter.
        const Reader tpl(object, "TplPowerup");
        tpl.OpenMembers();  // a second look: its fields were read with the pickup
        (void)tpl.Record<ProjectileConfig>("tplProjectile");
    }
    // every power-up but the power-time one itself starts stretched while power-time runs
    if (kind.rfind("powerup_", 0) == 0 && kind != "powerup_powertime")
        r.CheckNumber("tplPowerup.moreTimeScaler", p.moreTimeScaler,
                      Num::Positive().Because("its duration is multiplied by it while power-time runs"));
    if (kind == "powerup_magnet") {
        r.CheckNumber("tplPowerup.pulseTime", p.pulseTime,
                      Num::Positive().Because("the magnet's pulse divides by it"));
        // The sign is left free on purpose: 8 is a timed magnet and -1 one that lasts the run, but
        // 0 would be neither.
        r.Check("tplPowerup.duration", p.duration != 0, "must not be 0 (negative lasts the whole run)");
    }
    // Pickups and consumables share this test. "powerup_double" and "powerup_scoreK" can only come
    // from a pickup, "powerup_double_score" and "powerup_powertime" only from a consumable, as
    // their kKinds lists show.
    if (kind == "powerup_double" || kind == "powerup_scoreK" || kind == "powerup_double_score" ||
        kind == "powerup_powertime")
        r.CheckNumber("tplPowerup.duration", p.duration,
                      Num::Positive().Because("how long the power-up lasts"));
    if (kind == "powerup_scoreK")
        r.CheckNumber("tplPowerup.scoreK", p.scoreK,
                      Num::Above(1).Because("the score multiplier the pickup gives"));
}

}  // namespace

PickupConfig PickupConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "PickupConfig");
    // what collecting does; keys 9 to 11 (revive, mystery, bounty) never come from the chart
    static constexpr std::string_view kKinds[] = {
        "currency",       "daily",          "wrench", "powerup_magnet", "powerup_speed_burst",
        "powerup_double", "powerup_scoreK", "bounty", "revive",         "mystery"};
    PickupConfig p;
    // Read before the other fields because the type later selects the stricter rules for value and
    // for the power-up.
    p.type = r.Text("type", Txt::OneOf(kKinds).Because("what collecting the pickup does"));
    p.pickableDelay = r.Float("pickableDelay", Num::NotNegative().Because("seconds"));
    p.speed = r.Floats("speed", Items::Pair());
    p.speedRnd =
        r.Floats("speedRnd", Items::Pair(), Num::NotNegative().Because("the range of a random addition"));
    p.accel = r.Floats("accel", Items::Pair());
    p.texture = r.Text("texture", Txt::Shows(Asset::Picture).Because("the pickup on the road"));
    p.width = r.Float("width", Num::Positive().Because("the pickup is collected and bounces at this size"));
    p.height = r.Float("height", Num::Positive().Because("the pickup is collected at this size"));
    // Read for every type, even those that start no power-up; CheckPowerup then looks only at the
    // kinds it knows.
    p.tplPowerup = r.Record<TplPowerup>("tplPowerup");
    p.level = r.Int("lvl", Num::NotNegative());
    p.element1 = r.Record<PickupElement>("element1");
    p.element2 = r.Record<PickupElement>("element2");
    // Only the general lower bound applies here, as the meaning of the number depends on the type.
    // The two tests further down narrow it: 0 is accepted for a wrench but not for currency, and
    // 150 for currency but not for a wrench.
    p.value = r.Float("value", Num::NotNegative());
    p.sounds = r.Record<Sounds>("sounds");
    p.maxCards = r.Int("maxCards", Num::NotNegative().Because("cards the next upgrade needs"));
    p.cost = r.Record<DataStructures::Cost>("cost");
    if (p.type == "currency") r.CheckNumber("value", p.value, Num::Positive().Because("the gold it adds"));
    if (p.type == "wrench")
        r.CheckNumber("value", p.value, Num::Between(0, 100).Because("per cent repaired"));
    // The kind comes from the pickup's own type; the type stored inside the power-up is not
    // consulted.
    CheckPowerup(r, p.type, p.tplPowerup);
    return p;
}

// The minimum of one level is applied to the array as a whole, before its elements are converted.
std::vector<std::shared_ptr<PickupConfig>> PickupConfig::ToArr(const JSONObject& js) {
    const auto levels =
        RootList(js, "level", Items::AtLeast(1).Because("the run takes a template at every level"));
    return ConfigReading::SharedRecords<PickupConfig>(levels, "level");
}

ConsumableConfig ConsumableConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ConsumableConfig");
    static constexpr std::string_view kKinds[] = {"powerup_speed_burst", "powerup_double_score",
                                                  "powerup_powertime"};
    ConsumableConfig c;
    // This list is narrower than the one for pickups: of these three kinds only the speed boost
    // can also be collected on the road.
    c.type = r.Text("type", Txt::OneOf(kKinds).Because("the power-up started when the run starts"));
    c.name = r.Text("name", Txt::NotEmpty().Because("the card shows it"));
    c.desc = r.Text("desc", Txt::Any());
    c.cost = r.Record<DataStructures::Cost>("cost");
    // A gold price is refused, not ignored. A cost of 0 gold and 5 gems passes, while 10 gold and
    // 5 gems does not.
    r.Check("cost.gold", c.cost.gold == 0, "must be 0: only a consumable's gems are charged");
    r.CheckNumber("cost.gem", c.cost.gem, Num::Positive().Because("the price in gems the run start charges"));
    c.quantity = r.Int("quantity", Num::Unused());
    c.duration = r.Float("duration", Num::Unused());
    c.tplPowerup = r.Record<TplPowerup>("tplPowerup");
    c.spriteName = r.Text("spriteName", Txt::Shows(Asset::Sprite).Because("the card's icon"));
    // Has to follow the reading of both type and tplPowerup, since it compares the one with the
    // other.
    CheckPowerup(r, c.type, c.tplPowerup);
    return c;
}

AudioConfig AudioConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "AudioConfig");
    AudioConfig a;
    a.id = r.Text("id", Txt::NotEmpty().Because("the game plays the sound by it"));
    a.filename = r.Text("filename", Txt::Shows(Asset::Clip).Because("the sound's clip"));
    a.volume = r.Float("vol", Num::Fraction().Because("a volume"));
    return a;
}

std::unordered_map<std::string, std::shared_ptr<AudioConfig>> AudioConfig::ToList(const JSONObject& js) {
    std::unordered_map<std::string, std::shared_ptr<AudioConfig>> table;
    // No minimum is set for the sounds, so an empty array gives an empty table.
    const std::vector<platform::JSONNode> elements = js.GetArray("MasterVolumeConfig");
    for (size_t i = 0; i < elements.size(); ++i) {
        // Comes before the conversion because FromJSON needs an object; a bare number or text in
        // the array is refused here.
        ConfigRules::RequireElementObject(elements[i], "MasterVolumeConfig");
        // A named variable, so that it lives until the end of the iteration and covers both the
        // conversion and the duplicate test.
        const ElementScope element("MasterVolumeConfig", i, &elements[i]);
        auto sound = std::make_shared<AudioConfig>(FromJSON(elements[i]));
        // Copied because sound is moved into the table on the next line, while the error message
        // still needs the id.
        const std::string id = sound->id;
        // emplace leaves an existing entry alone and reports false, which is how a repeated id is
        // noticed instead of silently replacing the first sound.
        if (!table.emplace(id, std::move(sound)).second)
            throw platform::JsonError("Sound id '" + id + "' appears twice in the sound table");
    }
    return table;
}
